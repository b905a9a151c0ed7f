#include "Messages.h"

#include "MessageFill.h"  // platform/MessageFill.h: the one filler of every layer

#include <string>

namespace hsp::Messages {

std::string Fill(std::string_view text, std::initializer_list<std::string_view> values)
{
    return MessageFill::Fill(text, values);
}

} // namespace hsp::Messages
