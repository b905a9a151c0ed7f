// What the runtime says when a 3D command fails: in Japanese, with the script's file and line,
// the command, the file or the model it was about, and the script's line as written.

#include "ProcessRunner.h"
#include "ScriptRunner.h"

#include "Compiler.h"
#include "ObjectFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

#ifdef HSP3_RUNTIME

struct MessageCase {
    const char* name;
    std::vector<const char*> lines;  // the script after its first line, the #include
    int status;                      // 1: the error stops the game; 0: a warning, the game goes on
    const char* message;             // the whole message of the runtime
};

// A model and a motion that load, a model and a motion that are damaged.
void SeedAssets(const std::filesystem::path& folder)
{
    std::filesystem::copy_file(std::filesystem::path(HSP_ASSETS_DIR) / "Jersey.sig", folder / "Jersey.sig");
    std::filesystem::copy_file(std::filesystem::path(HSP_E3D_TEST_DATA) / "broken.mqo", folder / "broken.mqo");
    hsptest::WriteFile(folder / "broken.qua", "Qua Motion 1.0\r\nframes 4\r\npart body\r\nkey 9 rot 1 0 0\r\n");
}

TEST(RuntimeMessages, AFailed3DCommandIsToldInJapaneseWithTheScriptsLine)
{
    const std::vector<MessageCase> cases{
        {"a model number that names no model", {"E3DSetPos 7, 0, 0, 0"}, 0,
         "Default.hsp(2) : 警告 : 3D 命令「E3DSetPos」が失敗しました : 番号 7 のモデルはありません"
         "（E3DSigLoad で受け取った番号を使ってください） : E3DSetPos 7, 0, 0, 0"},
        {"a model that is no ground", {"E3DSigLoad \"Jersey.sig\", id", "E3DChkConfGround id, id, 1, 1000.0, -5000.0, r, x, y, z, a, b, c"}, 0,
         "Default.hsp(3) : 警告 : 3D 命令「E3DChkConfGround」が失敗しました : 番号 1 のモデルは地面ではありません"
         "（地面は E3DLoadMQOFileAsGround で読み込んでください） : E3DChkConfGround id, id, 1, 1000.0, -5000.0, r, x, y, z, a, b, c"},
        {"a damaged model", {"E3DSigLoad \"broken.mqo\", id"}, 1,
         "Default.hsp(2) : 実行時エラー : 3D 命令「E3DSigLoad」が失敗しました : ファイル「broken.mqo」の 10 行目 : "
         "面が、オブジェクトにない頂点を使っています : E3DSigLoad \"broken.mqo\", id"},
        {"a damaged ground", {"E3DLoadMQOFileAsGround \"broken.mqo\", 1, g"}, 1,
         "Default.hsp(2) : 実行時エラー : 3D 命令「E3DLoadMQOFileAsGround」が失敗しました : ファイル「broken.mqo」の 10 行目 : "
         "面が、オブジェクトにない頂点を使っています : E3DLoadMQOFileAsGround \"broken.mqo\", 1, g"},
        {"a missing motion", {"E3DSigLoad \"Jersey.sig\", id", "E3DAddMotion id, \"Nowhere.qua\", m, f"}, 1,
         "Default.hsp(3) : 実行時エラー : ファイル「Nowhere.qua」が見つかりません : E3DAddMotion id, \"Nowhere.qua\", m, f"},
        {"a damaged motion", {"E3DSigLoad \"Jersey.sig\", id", "E3DAddMotion id, \"broken.qua\", m, f"}, 1,
         "Default.hsp(3) : 実行時エラー : 3D 命令「E3DAddMotion」が失敗しました : ファイル「broken.qua」の 4 行目 : "
         "key のフレーム番号は小さい順に、フレーム数より小さく書いてください : E3DAddMotion id, \"broken.qua\", m, f"},
    };
    for (const MessageCase& c : cases) {
        hsptest::TempFolder folder;
        SeedAssets(folder.Path());
        std::string script = "#include \"e3dhsp3.as\"\r\n";
        for (const char* line : c.lines)
            script += std::string(line) + "\r\n";
        hsp::Compiler compiler(hsptest::SourceCommonFolder());
        hsp::Program program;
        ASSERT_TRUE(compiler.CompileText(script, "Default.hsp", folder.Path(), program)) << c.name << compiler.MessageText();
        ASSERT_TRUE(hsp::ObjectFile::Write(folder.Path() / "obj", program));
        const auto run = hsptest::RunProcess(HSP3_RUNTIME, {"--frames", "1", "obj"}, folder.Path());
        EXPECT_EQ(run.status, c.status) << c.name << "\n" << run.output;
        EXPECT_EQ(run.output, std::string(c.message) + "\n") << c.name;
    }
}

#endif

} // namespace
