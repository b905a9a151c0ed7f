#pragma once

#include "model/StepKinds.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class ScriptModel;

/// The file title of an address (no folder, no extension), stepping by characters so that a
/// double-byte character's trail byte is never taken for a separator. Empty when none.
std::optional<std::string> ExtractPageName(std::string_view address);

/// Whether the page name begins with the keyword; on a match, the object number read from
/// what follows it as strtol reads a decimal number (0 when no digits follow).
std::optional<std::int32_t> MatchKeyword(std::string_view pageName, std::string_view keyword);

/// The step kind whose keyword the page name begins with, or null.
const StepKinds::Row* FindKeywordRow(std::string_view pageName);

/// What a dispatch did with the page file at the address.
enum class PageWrite {
    None,    ///< the address names no page that is written (a fixed page, an unknown name, the web)
    Written, ///< the page was written
    Failed,  ///< the page should have been written and could not be
};

/// Records in the model the step that a page stands for and writes the page at the address
/// before it is loaded. False only for an address of the web, which is neither recorded nor
/// written. pageWrite, when given, receives what became of the page file.
bool DispatchPage(ScriptModel& model, const std::string& targetAddress, PageWrite* pageWrite = nullptr);
