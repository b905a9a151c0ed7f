#include "E3DMessages.h"

#include <vector>

namespace e3d::Messages {

std::string Fill(std::string_view text, std::initializer_list<std::string_view> values)
{
    constexpr std::string_view kMark = "%s";
    std::string out;
    out.reserve(text.size() + 32);
    auto next = values.begin();
    std::size_t from = 0;
    for (std::size_t at = text.find(kMark); at != std::string_view::npos; at = text.find(kMark, from)) {
        out.append(text, from, at - from);
        if (next != values.end())
            out.append(*next++);
        from = at + kMark.size();
    }
    out.append(text, from, std::string_view::npos);
    return out;
}

std::string FillNumbers(std::string_view text, std::initializer_list<long long> numbers)
{
    std::vector<std::string> words;
    for (const long long number : numbers)
        words.push_back(std::to_string(number));
    switch (words.size()) {
    case 0: return Fill(text, {});
    case 1: return Fill(text, {words[0]});
    default: return Fill(text, {words[0], words[1]});
    }
}

} // namespace e3d::Messages
