#include "studio/CompilerSource.h"

#include "platform/Encoding.h"

#include <algorithm>

namespace {

constexpr std::string_view kCrLf = "\r\n";
constexpr std::string_view kLineSeparator = "\xE2\x80\xA8";      // U+2028
constexpr std::string_view kParagraphSeparator = "\xE2\x80\xA9"; // U+2029

// The editor's text is UTF-8 with '\n' or paragraph separators between lines; a pasted
// text may bring CR LF or a lone CR. Each of them is one line break to the compiler.
std::string WithCrLf(std::string_view script)
{
    std::string text;
    text.reserve(script.size() + script.size() / 16);
    std::size_t i = 0;
    while (i < script.size()) {
        // The text between line breaks goes over whole: a character at a time is a call each.
        const std::size_t mark = std::min(script.find_first_of("\r\n\xE2", i), script.size());
        text.append(script.substr(i, mark - i));
        i = mark;
        if (i == script.size())
            break;
        const char c = script[i];
        if (c == '\r') {
            text += kCrLf;
            i += (i + 1 < script.size() && script[i + 1] == '\n') ? 2 : 1;
        } else if (c == '\n') {
            text += kCrLf;
            ++i;
        } else if (script.compare(i, kLineSeparator.size(), kLineSeparator) == 0
                   || script.compare(i, kParagraphSeparator.size(), kParagraphSeparator) == 0) {
            text += kCrLf;
            i += kParagraphSeparator.size();
        } else {
            text += c;
            ++i;
        }
    }
    return text;
}

// Asked only after the whole text failed to convert, so some line fails: the common case
// converts once.
int FirstFailingLine(std::string_view text)
{
    int line = 1;
    std::size_t start = 0;
    std::string converted;
    while (true) {
        const std::size_t end = text.find(kCrLf, start);
        const std::string_view part = text.substr(start, end == std::string_view::npos ? end : end - start);
        if (!Encoding::Utf8ToCp932(part, converted))
            return line;
        if (end == std::string_view::npos)
            return line;
        start = end + kCrLf.size();
        ++line;
    }
}

} // namespace

bool ToCompilerSource(std::string_view script, std::string& bytes, int& badLine)
{
    const std::string text = WithCrLf(script);
    if (Encoding::Utf8ToCp932(text, bytes))
        return true;
    badLine = FirstFailingLine(text);
    return false;
}
