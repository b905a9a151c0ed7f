#include "CompileAndRun.h"

#include "Compiler.h"
#include "Host.h"
#include "Interpreter.h"
#include "ObjectFile.h"

#include <cstdlib>
#include <filesystem>

namespace hsptest {

namespace {

class QuietHost : public hsp::Host {
public:
    void Command(hsp::Command, std::span<hsp::Value>, hsp::Interpreter&) override {}
    void E3D(std::int32_t, std::span<hsp::Value>, hsp::Interpreter&) override {}
    bool Poll(hsp::Interpreter&) override { return ++m_nPolls < 4; }
    void Stopped(hsp::Interpreter&) override {}

private:
    int m_nPolls = 0;
};

} // namespace

bool CompileAndRun(const std::string& source)
{
    hsp::Compiler compiler(std::filesystem::path(HSP_TOOLCHAIN_SOURCE_DIR) / "common");
    hsp::Program program;
    if (!compiler.CompileText(source, "fuzz.hsp", "/nonexistent", program)) {
        if (compiler.Errors().empty())
            std::abort();   // a failure must always say why
        return false;
    }
    hsp::Program back;
    if (hsp::ObjectFile::Parse(hsp::ObjectFile::Serialize(program), back) != hsp::ObjectFile::Status::Ok)
        std::abort();
    QuietHost host;
    hsp::Interpreter vm(back, host);
    vm.SetRepeatableRandom(true);
    vm.Run();
    return true;
}

} // namespace hsptest
