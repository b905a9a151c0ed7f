#include "E3DMessages.h"

#include "MessageFill.h"  // platform/MessageFill.h: the one filler of every layer

#include <vector>

namespace e3d::Messages {

std::string Fill(std::string_view text, std::initializer_list<std::string_view> values)
{
    return MessageFill::Fill(text, values);
}

std::string FillNumbers(std::string_view text, std::initializer_list<long long> numbers)
{
    std::vector<std::string> words;
    for (const long long number : numbers)
        words.push_back(std::to_string(number));
    const std::vector<std::string_view> values(words.begin(), words.end());
    return MessageFill::Fill(text, values);
}

} // namespace e3d::Messages
