#include "CompileAndRun.h"

#include "Compiler.h"
#include "Host.h"
#include "Interpreter.h"
#include "ObjectFile.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace hsptest {

namespace {

class QuietHost : public hsp::Host {
public:
    void Command(hsp::BuiltinCommand, std::span<hsp::Value>, hsp::Interpreter&) override {}
    void E3D(std::int32_t, std::span<hsp::Value>, hsp::Interpreter&) override {}
    bool Poll(hsp::Interpreter&) override { return ++m_polls < 4; }
    void Stopped(hsp::Interpreter&) override {}

private:
    int m_polls = 0;
};

} // namespace

CompileAndRunReport CheckCompileAndRun(const std::string& source)
{
    CompileAndRunReport report;
    hsp::Compiler compiler(std::filesystem::path(HSP_TOOLCHAIN_SOURCE_DIR) / "common");
    hsp::Program program;
    if (!compiler.CompileText(source, "fuzz.hsp", "/nonexistent", program)) {
        if (compiler.Errors().empty())
            report.fault = "the compiler refused the source without saying why";
        return report;
    }
    report.compiled = true;
    hsp::Program back;
    if (hsp::ObjectFile::Parse(hsp::ObjectFile::Serialize(program), back) != hsp::ObjectFile::Status::Ok) {
        report.fault = "the object file of a compiled source does not read back";
        return report;
    }
    QuietHost host;
    hsp::Interpreter vm(back, host);
    vm.SetRepeatableRandom(true);
    // A moment: a bounded number of instructions, and no string or array that copying at each
    // of them would make slow.
    vm.SetStepLimit(200'000);
    vm.SetMemoryLimit(64u << 10, nullptr);
    // Random programs must not write, delete or move around in the folder they run in.
    vm.Library().changesFiles = false;
    vm.Run();
    return report;
}

bool CompileAndRun(const std::string& source)
{
    const CompileAndRunReport report = CheckCompileAndRun(source);
    if (!report.fault.empty()) {
        std::fprintf(stderr, "%s\n", report.fault.c_str());
        std::abort();
    }
    return report.compiled;
}

} // namespace hsptest
