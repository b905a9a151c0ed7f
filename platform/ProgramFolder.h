#pragma once

#include <string>

/// The folder of the running executable, ending with a path separator; computed anew on
/// every call. Everything installed beside the program is found from here.
std::string GetProgramFolder();
