#include "MessageFill.h"

namespace MessageFill {

std::string Fill(std::string_view text, std::span<const std::string_view> values)
{
    std::string out;
    out.reserve(text.size() + 32);
    auto next = values.begin();
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const char after = i + 1 < text.size() ? text[i + 1] : '\0';
        if (c == '%' && after == '%') {
            out += '%';
            ++i;
        } else if (c == '%' && (after == 's' || after == 'd') && !values.empty()) {
            out += *next;
            if (next + 1 != values.end())
                ++next;
            ++i;
        } else {
            out += c;
        }
    }
    return out;
}

} // namespace MessageFill
