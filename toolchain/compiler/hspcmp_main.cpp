// hspcmp FILE.hsp [OBJECT]: compiles a script from the command line, prints the errors and
// exits with 0 when it compiled, 1 when it did not.

#include "Compiler.h"
#include "ObjectFile.h"
#include "ToolFolder.h"

#include <cstdio>
#include <filesystem>
#include <string>

int main(int argc, char** argv)
{
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: hspcmp FILE.hsp [OBJECT]\n");
        return 2;
    }
    const std::filesystem::path source(argv[1]);
    hsp::Compiler compiler(hsp::ToolFolder::OfExecutable() / "common");
    hsp::Program program;
    if (!compiler.CompileFile(source, source.filename().string(), program)) {
        std::fputs(compiler.MessageText().c_str(), stdout);
        return 1;
    }
    if (argc == 3 && !hsp::ObjectFile::Write(argv[2], program)) {
        std::fprintf(stdout, "%s(0) : error : cannot write %s\n", source.filename().string().c_str(), argv[2]);
        return 1;
    }
    return 0;
}
