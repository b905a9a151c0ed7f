// hspcmp [OPTION] FILE.hsp [OBJECT]: compiles a script from the command line, prints the errors
// and exits with 0 when it compiled, 1 when it did not, 2 when the command line is wrong.

#include "Compiler.h"
#include "Messages.h"
#include "ObjectFile.h"
#include "ToolFolder.h"

#include <malloc.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr char kUsage[] =
    "usage: hspcmp [OPTION] FILE.hsp [OBJECT]\n"
    "Compiles an HSP3 script and prints its errors; with OBJECT, writes the object file there.\n"
    "Exits with 0 when the script compiled, 1 when it did not, 2 when the command line is wrong.\n"
    "\n"
    "  -h, --help  print this help and exit\n"
    "  --          take every later word as a file name, even one that starts with '-'\n";

constexpr int kExitDone = 0;
constexpr int kExitNotCompiled = 1;
constexpr int kExitUsage = 2;

struct CommandLine {
    bool help = false;
    bool wrong = false;
    std::vector<std::string> files;
};

CommandLine ReadCommandLine(int argc, char** argv)
{
    CommandLine line;
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view word = argv[i];
        if (!optionsEnded && word == "--") {
            optionsEnded = true;
        } else if (!optionsEnded && (word == "-h" || word == "--help")) {
            line.help = true;
        } else if (!optionsEnded && word.size() > 1 && word.front() == '-') {
            // An option we do not know is a mistake, never a file name to compile.
            line.wrong = true;
        } else {
            line.files.emplace_back(word);
        }
    }
    if (line.files.empty() || line.files.size() > 2)
        line.wrong = true;
    return line;
}

} // namespace

int main(int argc, char** argv)
{
    // The compiler's tables grow by doubling. By default glibc gives each large block a mapping
    // of its own and unmaps it when freed, so every step of growth faults in fresh pages; held
    // in the heap, freed blocks are used again. A run lasts a moment, so nothing is returned.
    mallopt(M_MMAP_THRESHOLD, 64 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
    const CommandLine line = ReadCommandLine(argc, argv);
    if (line.help) {
        std::fputs(kUsage, stdout);
        return kExitDone;
    }
    if (line.wrong) {
        std::fputs(kUsage, stderr);
        return kExitUsage;
    }

    const std::filesystem::path source(line.files[0]);
    const std::string name = source.filename().string();
    hsp::Compiler compiler(hsp::ToolFolder::OfExecutable() / "common");
    hsp::Program program;
    if (!compiler.CompileFile(source, name, program)) {
        std::fputs(compiler.MessageText().c_str(), stdout);
        return kExitNotCompiled;
    }
    if (line.files.size() == 2 && !hsp::ObjectFile::Write(line.files[1], program)) {
        const std::string message = hsp::Messages::Fill(hsp::Messages::kObjectNotWritten, {line.files[1]});
        std::fprintf(stdout, "%s(0) : error : %s\n", name.c_str(), message.c_str());
        return kExitNotCompiled;
    }
    return kExitDone;
}
