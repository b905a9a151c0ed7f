#include "ScriptRunner.h"

#include "Builtins.h"
#include "VirtualKeys.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace {

TEST(CommonHeader, KeyConstantsMatchTheRuntimeKeyNames)
{
    std::string script = "#include \"e3dhsp3.as\"\n";
    std::string expected;
    for (int i = 0; i < hsp::VirtualKeys::Count(); ++i) {
        const std::string name(hsp::VirtualKeys::NameAt(i));
        script += "mes " + name + "\n";
        expected += std::to_string(hsp::VirtualKeys::CodeAt(i)) + "\n";
    }
    const auto r = hsptest::RunScript(script);
    ASSERT_TRUE(r.compiled) << r.messages;
    EXPECT_EQ(r.output, expected);
}

TEST(CommonHeader, DeclaresEveryThreeDCommandUnderItsName)
{
    std::string script = "#include \"e3dhsp3.as\"\n";
    for (int id = 1; id < static_cast<int>(hsp::E3DCommand::Count_); ++id) {
        const hsp::Signature* s = hsp::Builtins::FindE3D(id);
        ASSERT_NE(s, nullptr);
        // Too many arguments makes the compiler name the command it resolved.
        bool compiled = true;
        std::string args = "v";
        for (int k = 0; k < s->maxArgs; ++k)
            args += ", v";
        const std::string messages = hsptest::CompileErrors(script + std::string(s->name) + " " + args + "\n", &compiled);
        EXPECT_FALSE(compiled);
        EXPECT_NE(messages.find("命令「" + std::string(s->name) + "」"), std::string::npos) << messages;
    }
}

// The header's #cmd lines are the 3D list's, in its order and with its numbers, which compiled
// objects carry.
TEST(CommonHeader, ItsCmdLinesAreTheThreeDListsOwn)
{
    std::ifstream in(hsptest::SourceCommonFolder() / "e3dhsp3.as", std::ios::binary);
    ASSERT_TRUE(in) << "e3dhsp3.as";
    std::string declared;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.starts_with("#cmd "))
            declared += line + "\n";
    }
    EXPECT_EQ(declared, hsp::Builtins::E3DDeclarations());
}

TEST(CommonHeader, TheListWritesEachNumberAsTheHeaderDoes)
{
    const std::string lines = hsp::Builtins::E3DDeclarations();
    EXPECT_TRUE(lines.starts_with("#cmd E3DInit $01\n#cmd E3DBye $02\n")) << lines;
    EXPECT_NE(lines.find("\n#cmd E3DSetNewPose $0A\n"), std::string::npos) << lines;
    EXPECT_TRUE(lines.ends_with("\n#cmd E3DWaitbyFPS $16\n")) << lines;
}

TEST(CommonHeader, IncludingItTwiceIsHarmless)
{
    bool compiled = false;
    const std::string messages = hsptest::CompileErrors("#include \"e3dhsp3.as\"\n#include \"e3dhsp3.as\"\nmes null\n", &compiled);
    EXPECT_TRUE(compiled) << messages;
}

} // namespace
