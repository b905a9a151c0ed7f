#pragma once

#include <string>
#include <string_view>

/// The bytes the compiler reads for a script: CP932, every line break (LF, CR LF, a lone CR,
/// U+2028, U+2029) CR LF. False, with badLine set to the 1-based line of the first character
/// that CP932 lacks, when there is one. Both faces compile through it, and the desktop writes
/// an HSP script with it.
bool ToCompilerSource(std::string_view script, std::string& bytes, int& badLine);
