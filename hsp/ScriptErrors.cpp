#include "hsp/ScriptErrors.h"

#include "hsp/HspTexts.h"
#include "platform/Encoding.h"

#include <algorithm>
#include <charconv>

namespace {

constexpr std::string_view kSeparator = " : ";
constexpr std::string_view kErrorLabel = "error";
constexpr std::string_view kReportErrorTag = "error";
// Longer reports are cut: a runaway library or game must not fill the box with megabytes.
constexpr std::size_t kMaxLineBytes = 1000;

bool SameName(std::string_view a, std::string_view b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        return lower(x) == lower(y);
    });
}

bool IsScriptName(std::string_view name, const std::vector<std::string>& scriptNames)
{
    return std::any_of(scriptNames.begin(), scriptNames.end(),
                       [name](const std::string& scriptName) { return SameName(name, scriptName); });
}

// The library of this platform writes UTF-8; one built for Windows writes CP932.
std::string AsUtf8(std::string_view text)
{
    if (Encoding::IsValidUtf8(text))
        return std::string(text);
    std::string converted;
    if (Encoding::Cp932ToUtf8(text, converted))
        return converted;
    return Encoding::ReplaceInvalidUtf8(text);
}

std::vector<std::string_view> Lines(std::string_view text)
{
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        std::string_view line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (!line.empty())
            lines.push_back(line.substr(0, kMaxLineBytes));
        start = end + 1;
    }
    return lines;
}

std::optional<int> ReadLineNumber(std::string_view digits)
{
    int value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size() || value < 0)
        return std::nullopt;
    return value;
}

// The text up to the next " : ": the part after it is the line the message is about, which the
// editor shows already.
std::string_view UpToSeparator(std::string_view text)
{
    return text.substr(0, text.find(kSeparator));
}

ScriptError ParseCompilerLine(std::string_view line, const std::vector<std::string>& scriptNames)
{
    ScriptError error;
    // "NAME(LINE) : LABEL : MESSAGE : TEXT"; a name may hold parentheses of its own, so the
    // line number is the one right before the first ") : ".
    const std::size_t close = line.find(")" + std::string(kSeparator));
    const std::size_t open = close == std::string_view::npos ? close : line.rfind('(', close);
    const std::optional<int> number =
        open == std::string_view::npos ? std::nullopt : ReadLineNumber(line.substr(open + 1, close - open - 1));
    std::string_view rest = line;
    if (number) {
        error.file = std::string(line.substr(0, open));
        error.line = *number;
        rest = line.substr(close + 1 + kSeparator.size());
    } else if (const std::size_t at = line.find(kSeparator); at != std::string_view::npos) {
        // "NAME : LABEL : MESSAGE", a message about no line ("hsc3_make : error : ...").
        error.file = std::string(line.substr(0, at));
        rest = line.substr(at + kSeparator.size());
    } else {
        error.message = std::string(line);
        return error;
    }
    const std::size_t labelEnd = rest.find(kSeparator);
    if (labelEnd != std::string_view::npos && rest.substr(0, labelEnd) == kErrorLabel)
        rest = rest.substr(labelEnd + kSeparator.size());
    error.message = std::string(UpToSeparator(rest));
    error.inScript = error.line > 0 && IsScriptName(error.file, scriptNames);
    return error;
}

} // namespace

namespace ScriptErrors {

std::vector<ScriptError> ParseCompilerMessages(std::string_view text, const std::vector<std::string>& scriptNames)
{
    const std::string utf8 = AsUtf8(text);
    std::vector<ScriptError> errors;
    for (const std::string_view line : Lines(utf8))
        errors.push_back(ParseCompilerLine(line, scriptNames));
    return errors;
}

std::vector<ScriptError> ParseRuntimeReport(std::string_view report, const std::vector<std::string>& scriptNames)
{
    const std::string utf8 = AsUtf8(report);
    std::vector<ScriptError> errors;
    for (const std::string_view line : Lines(utf8)) {
        std::vector<std::string_view> fields;
        std::size_t start = 0;
        // The message is the last field and may hold tabs of its own.
        while (fields.size() < 3) {
            const std::size_t tab = line.find('\t', start);
            if (tab == std::string_view::npos)
                break;
            fields.push_back(line.substr(start, tab - start));
            start = tab + 1;
        }
        if (fields.size() < 3 || fields[0] != kReportErrorTag)
            continue;
        ScriptError error;
        error.file = std::string(fields[1]);
        error.line = ReadLineNumber(fields[2]).value_or(0);
        error.message = std::string(line.substr(start));
        error.inScript = error.line > 0 && IsScriptName(error.file, scriptNames);
        errors.push_back(std::move(error));
    }
    return errors;
}

std::string Describe(const ScriptError& error)
{
    if (error.line <= 0)
        return error.message;
    std::string text = std::to_string(error.line) + std::string(HspTexts::kLineLabel) + error.message;
    if (!error.inScript && !error.file.empty())
        text = error.file + " " + text;
    return text;
}

std::string DescribeAll(const std::vector<ScriptError>& errors, std::size_t maxShown)
{
    std::string text;
    const std::size_t shown = std::min(errors.size(), maxShown);
    for (std::size_t i = 0; i < shown; ++i) {
        if (i > 0)
            text += '\n';
        text += Describe(errors[i]);
    }
    if (errors.size() > shown)
        text += '\n' + HspTexts::FillIn(HspTexts::kMoreErrors, std::to_string(errors.size() - shown));
    return text;
}

std::optional<int> FirstScriptLine(const std::vector<ScriptError>& errors)
{
    const auto found =
        std::find_if(errors.begin(), errors.end(), [](const ScriptError& error) { return error.inScript; });
    if (found == errors.end())
        return std::nullopt;
    return found->line;
}

} // namespace ScriptErrors
