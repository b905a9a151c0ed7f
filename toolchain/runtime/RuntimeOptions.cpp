#include "RuntimeOptions.h"

#include <charconv>

namespace hsp {

namespace {

// A whole decimal number within [lo, hi], nothing before or after it.
bool ReadNumber(const std::string& text, unsigned long long lo, unsigned long long hi, unsigned long long& out)
{
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end && !text.empty() && out >= lo && out <= hi;
}

} // namespace

const char* RuntimeOptions::Usage()
{
    return "usage: hsp3 [--memory-limit MB] [--report FILE] OBJECT\n"
           "       hsp3 --frames N [--keys FRAME:KEY,...] [--dump FILE] [--screenshot FILE] [--mes] [--timeout SECONDS] [--memory-limit MB] [--report FILE] OBJECT\n"
           "  --frames N    runs N frames without a window (a frame ends at E3DPresent, redraw 1,\n"
           "                await or wait: the first of them the program reaches)\n"
           "  --keys LIST   presses keys from given frames on: 10:VK_UP,30:-VK_UP,40:ESC\n"
           "  --dump FILE   writes every model's position per frame as JSON\n"
           "  --screenshot FILE saves screen 0 after the last frame as PNG\n"
           "  --mes         prints the text of mes on the standard output\n"
           "  --timeout S   stops a program whose frame takes longer than S seconds (20)\n"
           "  --report FILE tells the studio that started the game how it ended (see StudioReport.h)\n";
}

bool RuntimeOptions::Parse(const std::vector<std::string>& args, bool needObject)
{
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size())
                return false;
            out = args[++i];
            return true;
        };
        std::string text;
        unsigned long long n = 0;
        if (a == "--frames") {
            if (!value(text) || !ReadNumber(text, 0, 100000000, n))
                return false;
            frames = static_cast<int>(n);
        } else if (a == "--memory-limit") {
            if (!value(text) || !ReadNumber(text, kMinMemoryMegabytes, kMaxMemoryMegabytes, n))
                return false;
            memoryLimit = static_cast<std::size_t>(n) << 20;
        } else if (a == "--timeout") {
            if (!value(text) || !ReadNumber(text, 1, 86400, n))
                return false;
            frameTimeout = static_cast<int>(n);
        } else if (a == "--mes") {
            printMes = true;
        } else if (a == "--keys") {
            if (!value(keys))
                return false;
        } else if (a == "--dump") {
            if (!value(dump))
                return false;
        } else if (a == "--screenshot") {
            if (!value(screenshot) || screenshot.empty())
                return false;
        } else if (a == "--report") {
            if (!value(report) || report.empty())
                return false;
        } else if (a.rfind("--", 0) == 0) {
            return false;
        } else if (needObject && object.empty()) {
            object = a;
        } else {
            scriptArguments += (scriptArguments.empty() ? "" : " ") + a;
        }
    }
    return !needObject || !object.empty();
}

} // namespace hsp
