// strf: a text made from a format and values, as C's printf does it, with every conversion
// checked so that no script text ever reaches the C formatter as a format.

#include "BuiltinHandlers.h"

#include "Interpreter.h"

#include <cstdio>
#include <string_view>

namespace hsp::functions {

namespace {

constexpr std::string_view kFlags = "-+ 0#";
constexpr std::string_view kConversions = "dixXocsfeEgG";

// One conversion, rebuilt from checked parts.
std::string FormatOne(const std::string& flags, int width, int precision, char conv, const Value& v,
                      const Interpreter& vm)
{
    std::string format = "%" + flags;
    if (width >= 0)
        format += std::to_string(width);
    if (precision >= 0)
        format += "." + std::to_string(precision);
    std::string out;
    auto print = [&](auto value) {
        const int len = std::snprintf(nullptr, 0, format.c_str(), value);
        if (len <= 0)
            return;
        out.assign(static_cast<std::size_t>(len) + 1, '\0');
        std::snprintf(out.data(), out.size(), format.c_str(), value);
        out.resize(static_cast<std::size_t>(len));
    };
    switch (conv) {
    case 'd': case 'i': format += 'd'; print(vm.ToInt(v)); break;
    case 'x': case 'X': case 'o': format += conv; print(static_cast<unsigned int>(vm.ToInt(v))); break;
    case 'c': format += 'c'; print(vm.ToInt(v) & 0xFF); break;
    case 's': {
        format += 's';
        const std::string s = vm.ToString(v);
        print(s.c_str());
        break;
    }
    default: format += conv; print(vm.ToDouble(v)); break;
    }
    return out;
}

} // namespace

void Strf(Interpreter& vm, Function, std::span<Value> args, Value& result)
{
    const std::string fmt = vm.StringArg(args, 0, "");
    std::string out;
    std::size_t next = 1;
    for (std::size_t i = 0; i < fmt.size(); ++i) {
        if (fmt[i] != '%') {
            out += fmt[i];
            continue;
        }
        std::size_t j = i + 1;
        std::string flags;
        while (j < fmt.size() && kFlags.find(fmt[j]) != std::string_view::npos && flags.size() < 5)
            flags += fmt[j++];
        int width = -1, precision = -1;
        // Widths and precisions of two digits at most keep one conversion's text small.
        auto number = [&](int& target) {
            int digits = 0;
            while (j < fmt.size() && fmt[j] >= '0' && fmt[j] <= '9' && digits < 2) {
                target = (target < 0 ? 0 : target) * 10 + (fmt[j++] - '0');
                ++digits;
            }
        };
        number(width);
        if (j < fmt.size() && fmt[j] == '.') {
            ++j;
            precision = 0;
            number(precision);
        }
        if (j >= fmt.size()) {
            out += fmt.substr(i);
            break;
        }
        const char conv = fmt[j];
        if (conv == '%') {
            out += '%';
        } else if (kConversions.find(conv) != std::string_view::npos) {
            Value none;
            out += FormatOne(flags, width, precision, conv, next < args.size() ? args[next] : none, vm);
            ++next;
        } else {
            out += fmt.substr(i, j - i + 1);
        }
        i = j;
    }
    result.SetString(out);
}

} // namespace hsp::functions
