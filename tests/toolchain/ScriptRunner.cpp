#include "ScriptRunner.h"

#include <gtest/gtest.h>

namespace hsptest {

std::filesystem::path SourceCommonFolder()
{
    return std::filesystem::path(HSP_TOOLCHAIN_SOURCE_DIR) / "common";
}

void RecordingHost::Command(hsp::BuiltinCommand id, std::span<hsp::Value> args, hsp::Interpreter& vm)
{
    if (id == hsp::BuiltinCommand::Mes)
        output += vm.Texts().ToShown(vm.StringArg(args, 0, "")) + "\n";
}

void RecordingHost::E3D(std::int32_t, std::span<hsp::Value>, hsp::Interpreter&)
{
}

RunResult RunScript(const std::string& source, int pollLimit)
{
    RunResult r;
    hsp::Compiler compiler(SourceCommonFolder());
    hsp::Program program;
    r.compiled = compiler.CompileText(source, "test.hsp", SourceCommonFolder(), program);
    r.messages = compiler.MessageText();
    if (!r.compiled)
        return r;
    RecordingHost host;
    host.pollLimit = pollLimit;
    hsp::Interpreter vm(program, host);
    vm.SetRepeatableRandom(true);
    r.status = vm.Run();
    r.failed = vm.Failed();
    r.error = vm.ErrorText();
    r.output = host.output;
    return r;
}

std::string CompileErrors(const std::string& source, bool* compiled)
{
    hsp::Compiler compiler(SourceCommonFolder());
    hsp::Program program;
    const bool ok = compiler.CompileText(source, "test.hsp", SourceCommonFolder(), program);
    if (compiled)
        *compiled = ok;
    return compiler.MessageText();
}

void ExpectPrints(const ProgramCase& c)
{
    const RunResult r = RunScript(c.source);
    ASSERT_TRUE(r.compiled) << r.messages;
    ASSERT_FALSE(r.failed) << r.error;
    EXPECT_EQ(r.output, c.output);
}

} // namespace hsptest
