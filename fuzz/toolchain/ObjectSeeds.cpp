// hspobj_seeds OUTDIR SCRIPT...: compiles each script and writes the part of its object file
// behind the header into OUTDIR, as seeds for the object fuzzer; so that the seed corpus is
// made from scripts rather than kept as binaries.

#include "Compiler.h"
#include "ObjectFile.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// Scripts that reach what the compiler corpus leaves out: calls inside expressions, recursion,
// subroutines, strings and arrays that grow.
const char* const kScripts[] = {
    "#module\n#defcfunc twice int n\nreturn n * 2\n#deffunc show str s\nmes s\nreturn\n#global\n"
    "a = 1 + twice(20) + twice(twice(1))\nshow \"a=\" + a\n",
    "#module\n#defcfunc fib int n\nif n < 2 : return n\nreturn fib(n - 1) + fib(n - 2)\n#global\nmes fib(12)\n",
    "gosub *sub\nmes stat\nend 3\n*sub\nreturn 7\n",
    "s = \"ab\"\nrepeat 6\ns += s\nloop\nsdim t, 8, 4\nt(3) = s\nforeach t\nmes strlen(t(cnt))\nloop\n",
    "dim a, 2, 3\na(1, 2) = 5\nd = 1.5\nd *= a(1, 2)\nrepeat 3, 1\nif cnt = 2 : continue\nmes d + cnt\nloop\n",
    "a = 3, 1, 2\nsortval a, 1\nsortget k, 0\ns = \"b\", \"a\"\nsortstr s\nnotesel t\nnoteadd \"y\"\nnoteadd \"x\"\n"
    "sortnote t\nmes \"\" + notefind(\"x\", 0) + getpath(\"a\\\\b.c\", 9) + k\n",
    "n = 0\ndo\nn++\nuntil n >= 10\nwhile n > 0 : n -= 3 : wend\nfor i, 0, 5, 2 : mes i : next\nswitch n\ncase -2\nmes \"x\"\nswbreak\nswend\n",
};

bool WriteSeed(const std::filesystem::path& path, const hsp::Program& program)
{
    const std::string bytes = hsp::ObjectFile::Serialize(program);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data() + hsp::ObjectFile::kHeaderSize,
              static_cast<std::streamsize>(bytes.size() - hsp::ObjectFile::kHeaderSize));
    return static_cast<bool>(out);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: hspobj_seeds OUTDIR [SCRIPT...]\n");
        return 2;
    }
    const std::filesystem::path out(argv[1]);
    hsp::Compiler compiler(std::filesystem::path(HSP_TOOLCHAIN_SOURCE_DIR) / "common");
    int written = 0;
    auto seed = [&](const std::string& name, bool compiled, const hsp::Program& program) {
        if (!compiled) {
            std::fprintf(stderr, "hspobj_seeds: %s does not compile:\n%s", name.c_str(), compiler.MessageText().c_str());
            return false;
        }
        if (!WriteSeed(out / (name + ".obj"), program))
            return false;
        ++written;
        return true;
    };
    for (int i = 2; i < argc; ++i) {
        const std::filesystem::path script(argv[i]);
        hsp::Program program;
        const bool ok = compiler.CompileFile(script, script.filename().string(), program);
        if (!seed(script.stem().string(), ok, program))
            return 1;
    }
    int n = 0;
    for (const char* source : kScripts) {
        hsp::Program program;
        const bool ok = compiler.CompileText(source, "seed.hsp", out, program);
        if (!seed("seed" + std::to_string(++n), ok, program))
            return 1;
    }
    std::printf("hspobj_seeds: %d seeds in %s\n", written, out.string().c_str());
    return 0;
}
