// morsilo-walk: walks the tutorial from the command line. Each page name is dispatched as
// the tutorial pane would dispatch a click, the page is written into the HTML folder, and the
// recorded step is printed as one line of JSON. The exit status is 1 when a page could not be
// written (or was refused), 2 when the command line is wrong.

#include "model/ScriptModel.h"
#include "platform/Encoding.h"
#include "tutorial/DispatchPage.h"

#include <cstdio>
#include <fstream>
#include <filesystem>
#include <iostream>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace {

constexpr std::string_view kUsage = "usage: morsilo-walk [--html-dir DIR] [PAGE ...]";

std::string JsonString(std::string_view text)
{
    std::string out = "\"";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        default:
            if (byte < 0x20) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
                out += escaped;
            } else {
                out += c;
            }
        }
    }
    out += '"';
    return out;
}

// Printed names are UTF-8 whatever bytes they came as: a CP932 name (as a Windows program
// would pass it) is converted, and anything else keeps its readable part.
std::string Printable(std::string_view bytes)
{
    if (Encoding::IsValidUtf8(bytes))
        return std::string(bytes);
    std::string utf8;
    if (Encoding::Cp932ToUtf8(bytes, utf8))
        return utf8;
    return Encoding::ReplaceInvalidUtf8(bytes);
}

std::string JsonField(std::string_view name, const std::string& value)
{
    return "\"" + std::string(name) + "\": " + value;
}

std::string JsonWritten(PageWrite pageWrite)
{
    switch (pageWrite) {
    case PageWrite::Written: return "true";
    case PageWrite::Failed: return "false";
    case PageWrite::None: break;
    }
    return "null";
}

std::string StepLine(const std::string& pageName, bool dispatched, PageWrite pageWrite)
{
    const ScriptModel& model = GetScriptModel();
    const bool empty = model.StepCount() == 0;
    const auto field = [&](std::int32_t CHistory::*member) {
        return empty ? std::string("null") : std::to_string(model.LastStep().*member);
    };
    std::string line = "{";
    line += JsonField("page", JsonString(Printable(pageName))) + ", ";
    line += JsonField("dispatched", dispatched ? "true" : "false") + ", ";
    line += JsonField("written", JsonWritten(pageWrite)) + ", ";
    line += JsonField("steps", std::to_string(model.StepCount())) + ", ";
    line += JsonField("kind", field(&CHistory::m_nKind)) + ", ";
    line += JsonField("object", field(&CHistory::m_nObject)) + ", ";
    line += JsonField("mode", field(&CHistory::m_nMode)) + ", ";
    line += JsonField("line", field(&CHistory::m_nLine)) + ", ";
    line += JsonField("count", field(&CHistory::m_nLineCount)) + ", ";
    line += JsonField("menu", model.IsMenuStep() ? "true" : "false") + ", ";
    line += JsonField("objects", std::to_string(model.ObjectCount())) + ", ";
    line += JsonField("current", std::to_string(model.CurrentObject())) + ", ";
    line += JsonField("snippet", JsonString(model.GetSnippet(false)));
    line += "}";
    return line;
}

// The dispatcher neither records nor writes an address of the web, so one is handed on as it is.
bool IsWebAddress(std::string_view page)
{
    return page.find("http://") != std::string_view::npos;
}

// A page is a file name in the HTML folder. A separator, a drive or a folder of its own would
// put the file somewhere else. Characters are stepped through as the dispatcher steps them, so
// that a double-byte character's trail byte is never taken for a backslash.
bool IsPageNameInFolder(std::string_view page)
{
    if (page == "." || page == "..")
        return false;
    const bool utf8 = Encoding::IsValidUtf8(page);
    for (std::size_t i = 0; i < page.size();) {
        const auto byte = static_cast<unsigned char>(page[i]);
        const std::size_t length = utf8 ? Encoding::Utf8CharLength(byte) : Encoding::Cp932CharLength(byte);
        if (length == 1 && (byte == '/' || byte == '\\' || byte == ':' || byte == '\0'))
            return false;
        i += length;
    }
    return true;
}

std::string AddressOf(const std::filesystem::path& dir, const std::string& page)
{
    if (IsWebAddress(page))
        return page;
    std::string name = page;
    if (name.find('.') == std::string::npos)
        name += ".html";
    return (dir / name).string();
}

// Prints the step of one page; false when its page was refused or could not be written.
bool Walk(const std::filesystem::path& dir, const std::string& page)
{
    if (!IsWebAddress(page) && !IsPageNameInFolder(page)) {
        std::cerr << "morsilo-walk: not a page name of the HTML folder: " << Printable(page) << '\n';
        std::cout << StepLine(page, false, PageWrite::Failed) << '\n' << std::flush;
        return false;
    }
    const std::string address = AddressOf(dir, page);
    PageWrite pageWrite = PageWrite::None;
    const bool dispatched = DispatchPage(address, &pageWrite);
    const std::string pageName = ExtractPageName(address).value_or(std::string());
    std::cout << StepLine(pageName, dispatched, pageWrite) << '\n' << std::flush;
    return pageWrite != PageWrite::Failed;
}

// A fresh folder under the system's temporary folder, removed again at exit.
std::optional<std::filesystem::path> MakeTemporaryFolder()
{
    std::error_code error;
    const std::filesystem::path base = std::filesystem::temp_directory_path(error);
    if (error)
        return std::nullopt;
    std::random_device seed;
    std::mt19937_64 random(seed());
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::filesystem::path candidate = base / ("morsilo-walk-" + std::to_string(random()));
        if (std::filesystem::create_directory(candidate, error))
            return candidate;
    }
    return std::nullopt;
}

class TemporaryFolder {
public:
    explicit TemporaryFolder(std::filesystem::path path) : m_path(std::move(path)) {}
    ~TemporaryFolder()
    {
        std::error_code error;
        std::filesystem::remove_all(m_path, error);
    }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

private:
    std::filesystem::path m_path;
};

// Pages are written into the folder; a folder that takes no file is of no use.
bool IsWritableFolder(const std::filesystem::path& dir)
{
    const std::filesystem::path probe = dir / ".morsilo-walk-probe";
    {
        std::ofstream file(probe);
        if (!file)
            return false;
    }
    std::error_code error;
    std::filesystem::remove(probe, error);
    return true;
}

int Fail(std::string_view message)
{
    std::cerr << "morsilo-walk: " << message << '\n';
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    std::optional<std::filesystem::path> htmlDir;
    std::vector<std::string> pages;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--html-dir") {
            if (i + 1 >= argc)
                return Fail("--html-dir needs a folder; " + std::string(kUsage));
            htmlDir = argv[++i];
        } else if (arg.starts_with("--html-dir=")) {
            htmlDir = std::string(arg.substr(std::string_view("--html-dir=").size()));
        } else if (arg == "--") {
            for (++i; i < argc; ++i)
                pages.emplace_back(argv[i]);
        } else if (arg.starts_with("--")) {
            return Fail("unknown option " + std::string(arg) + "; " + std::string(kUsage));
        } else {
            pages.emplace_back(arg);
        }
    }

    std::optional<TemporaryFolder> temporary;
    if (htmlDir) {
        std::error_code error;
        if (htmlDir->empty() || !std::filesystem::is_directory(*htmlDir, error))
            return Fail("not a folder: " + htmlDir->string());
        if (!IsWritableFolder(*htmlDir))
            return Fail("cannot write into " + htmlDir->string());
    } else {
        htmlDir = MakeTemporaryFolder();
        if (!htmlDir)
            return Fail("cannot make a temporary folder");
        temporary.emplace(*htmlDir);
    }

    // A reset model, as the tutorial pane has when it is first shown.
    GetScriptModel().Reset();

    bool allWritten = true;
    if (!pages.empty()) {
        for (const std::string& page : pages)
            allWritten = Walk(*htmlDir, page) && allWritten;
        return allWritten ? 0 : 1;
    }
    std::string line;
    while (std::getline(std::cin, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        allWritten = Walk(*htmlDir, line) && allWritten;
    }
    return allWritten ? 0 : 1;
}
