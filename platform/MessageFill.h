#pragma once

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

/// The one way every layer (toolchain, studio core, desktop, browser) puts values into a
/// message text, so that a message reads the same wherever it is shown.
namespace MessageFill {

/// text with each "%s" or "%d" replaced by the next value, in order; a mark after the last value
/// takes the last value again (a page that names its step number in several places gives it
/// once); "%%" is one "%"; any other "%" stays, and so does every mark when no value is given.
/// Values are put in as they are: a "%s" inside a value is never filled.
std::string Fill(std::string_view text, std::span<const std::string_view> values);
inline std::string Fill(std::string_view text, std::initializer_list<std::string_view> values)
{
    return Fill(text, std::span<const std::string_view>(values.begin(), values.size()));
}

} // namespace MessageFill
