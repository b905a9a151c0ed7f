// morsilo-walk: walks the tutorial from the command line. It is a face of the studio core, as
// the window and the browser page are: each page name goes to the core as a click on its link
// would, the core records the step and writes the page into the HTML folder, and the step is
// printed as one line of JSON (with --script, the model answer after the step too). A walk can
// start from a work file, which the core opens as the studio opens it, and end by saving the
// core's work as one. The exit status is 1 when a page could not be written (or was refused), 2
// when the command line is wrong or a file it names cannot be read or written.

#include "model/ScriptModel.h"
#include "platform/Encoding.h"
#include "dispatch/DispatchPage.h"
#include "studio/StudioCore.h"
#include "workfile/WorkFile.h"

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

constexpr std::string_view kUsage =
    "usage: morsilo-walk [--html-dir DIR] [--script] [--open FILE] [--save FILE [--script-file PATH]] [PAGE ...]";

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

std::string StepLine(const ScriptModel& model, const std::string& pageName, bool dispatched, PageWrite pageWrite,
                     bool withScript)
{
    const bool empty = model.StepCount() == 0;
    const auto field = [&](std::int32_t RecordedStep::*member) {
        return empty ? std::string("null") : std::to_string(model.LastStep().*member);
    };
    std::string line = "{";
    line += JsonField("page", JsonString(Printable(pageName))) + ", ";
    line += JsonField("dispatched", dispatched ? "true" : "false") + ", ";
    line += JsonField("written", JsonWritten(pageWrite)) + ", ";
    line += JsonField("steps", std::to_string(model.StepCount())) + ", ";
    line += JsonField("kind", field(&RecordedStep::kind)) + ", ";
    line += JsonField("object", field(&RecordedStep::object)) + ", ";
    line += JsonField("mode", field(&RecordedStep::mode)) + ", ";
    line += JsonField("line", field(&RecordedStep::line)) + ", ";
    line += JsonField("count", field(&RecordedStep::lineCount)) + ", ";
    line += JsonField("menu", model.IsMenuStep() ? "true" : "false") + ", ";
    line += JsonField("objects", std::to_string(model.ObjectCount())) + ", ";
    line += JsonField("current", std::to_string(model.CurrentObject())) + ", ";
    line += JsonField("snippet", JsonString(model.GetSnippet(false)));
    if (withScript)
        line += ", " + JsonField("script", JsonString(model.Answer().Text("\n")));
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
bool Walk(StudioCore& core, const std::filesystem::path& dir, const std::string& page, bool withScript)
{
    if (!IsWebAddress(page) && !IsPageNameInFolder(page)) {
        std::cerr << "morsilo-walk: not a page name of the HTML folder: " << Printable(page) << '\n';
        std::cout << StepLine(core.model(), page, false, PageWrite::Failed, withScript) << '\n' << std::flush;
        return false;
    }
    const std::string address = AddressOf(dir, page);
    // An address the core does not take (one of the web) records nothing and writes no page.
    const bool dispatched = core.navigate(address);
    const PageWrite pageWrite = dispatched ? core.page().write : PageWrite::None;
    const std::string pageName = ExtractPageName(address).value_or(std::string());
    std::cout << StepLine(core.model(), pageName, dispatched, pageWrite, withScript) << '\n' << std::flush;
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

// What the command line asks for.
struct Options {
    std::optional<std::filesystem::path> htmlDir;
    std::optional<std::filesystem::path> openFile;
    std::optional<std::filesystem::path> saveFile;
    std::optional<std::filesystem::path> scriptFile;
    std::vector<std::string> pages;
    bool script = false; ///< every line also holds the model answer after its step
};

// The value of an option given as "--name VALUE" or "--name=VALUE", when argv[i] is that option;
// advances i past a value given as the next word.
// An empty string when the value is missing.
std::optional<std::string> OptionValue(std::string_view option, int argc, char** argv, int& i)
{
    const std::string_view arg = argv[i];
    if (arg == option)
        return i + 1 < argc ? std::string(argv[++i]) : std::string();
    if (arg.starts_with(option) && arg.substr(option.size()).starts_with('='))
        return std::string(arg.substr(option.size() + 1));
    return std::nullopt;
}

// Reads the script to save: its bytes as they are, which must be UTF-8 as the work file holds it.
bool ReadScript(const std::filesystem::path& path, std::string& script, std::string& why)
{
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) {
        why = "no such file: " + path.string();
        return false;
    }
    std::ifstream file(path, std::ios::binary);
    std::string bytes;
    char chunk[64 * 1024];
    while (file.read(chunk, sizeof chunk) || file.gcount() > 0)
        bytes.append(chunk, static_cast<std::size_t>(file.gcount()));
    if (!file.is_open() || file.bad()) {
        why = "cannot read " + path.string();
        return false;
    }
    if (!Encoding::IsValidUtf8(bytes)) {
        why = "the script is not UTF-8: " + path.string();
        return false;
    }
    script = std::move(bytes);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
    const std::pair<std::string_view, std::optional<std::filesystem::path> Options::*> valueOptions[] = {
        {"--html-dir", &Options::htmlDir},
        {"--open", &Options::openFile},
        {"--save", &Options::saveFile},
        {"--script-file", &Options::scriptFile},
    };
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--") {
            for (++i; i < argc; ++i)
                options.pages.emplace_back(argv[i]);
            break;
        }
        if (arg == "--script") {
            options.script = true;
            continue;
        }
        bool matched = false;
        for (const auto& [name, member] : valueOptions) {
            if (const std::optional<std::string> value = OptionValue(name, argc, argv, i)) {
                if (value->empty())
                    return Fail(std::string(name) + " needs a value; " + std::string(kUsage));
                options.*member = *value;
                matched = true;
                break;
            }
        }
        if (matched)
            continue;
        if (arg.starts_with("--"))
            return Fail("unknown option " + std::string(arg) + "; " + std::string(kUsage));
        options.pages.emplace_back(arg);
    }
    if (options.scriptFile && !options.saveFile)
        return Fail("--script-file is the script to save; it needs --save; " + std::string(kUsage));

    std::optional<std::filesystem::path>& htmlDir = options.htmlDir;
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

    // The script saved at the end: the one named, else the opened file's, else none.
    std::string script;
    if (options.scriptFile) {
        std::string why;
        if (!ReadScript(*options.scriptFile, script, why))
            return Fail(why);
        // The core holds what the studio's editor holds, and no more.
        if (ScriptText::lengthOf(script) > StudioCore::kTextLimit)
            return Fail("the script is longer than the studio takes (" + std::to_string(StudioCore::kTextLimit) +
                        " UTF-16 units): " + options.scriptFile->string());
    }

    // The walk's own core: no step and no page, as the tutorial pane's is before it is first
    // shown, or the opened file's work. The walk compiles nothing, so it has no working folder.
    StudioCore core(htmlDir->string(), std::string());
    if (options.openFile) {
        std::string bytes;
        WorkFile::Error error;
        if (!WorkFile::ReadFileBytes(*options.openFile, bytes, error) ||
            !core.openBytes(bytes, options.openFile->string(), error))
            return Fail(WorkFile::OpenFailureMessage(Printable(options.openFile->string()), error));
        std::cout << StepLine(core.model(), "", false, PageWrite::None, options.script) << '\n' << std::flush;
    }
    if (options.scriptFile)
        core.setText(script);

    bool allWritten = true;
    if (!options.pages.empty()) {
        for (const std::string& page : options.pages)
            allWritten = Walk(core, *htmlDir, page, options.script) && allWritten;
    } else {
        std::string line;
        while (std::getline(std::cin, line)) {
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            allWritten = Walk(core, *htmlDir, line, options.script) && allWritten;
        }
    }

    if (options.saveFile) {
        std::string why;
        if (!WorkFile::WriteFileBytes(*options.saveFile, core.saveBytes(), why))
            return Fail(WorkFile::SaveFailureMessage(Printable(options.saveFile->string()), why));
    }
    return allWritten ? 0 : 1;
}
