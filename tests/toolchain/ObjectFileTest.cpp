#include "ProcessRunner.h"
#include "ScriptRunner.h"

#include "Compiler.h"
#include "ExeTrailer.h"
#include "Crc32.h"
#include "ObjectFile.h"
#include "Opcode.h"
#include "support/FileSizeLimit.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

hsp::Program Compiled(const std::string& source)
{
    hsp::Compiler compiler(hsptest::SourceCommonFolder());
    hsp::Program program;
    EXPECT_TRUE(compiler.CompileText(source, "obj.hsp", hsptest::SourceCommonFolder(), program))
        << compiler.MessageText();
    return program;
}

const char* const kSample = "#include \"e3dhsp3.as\"\n#runtime \"hsp3\"\na = 1.5\ns = \"text\"\nrepeat 3\nmes s + cnt\nloop\n";

TEST(ObjectFile, RoundTripKeepsTheProgram)
{
    const hsp::Program p = Compiled(kSample);
    const std::string bytes = hsp::ObjectFile::Serialize(p);
    EXPECT_EQ(bytes.substr(0, 4), "MSAX");
    hsp::Program back;
    ASSERT_EQ(hsp::ObjectFile::Parse(bytes, back), hsp::ObjectFile::Status::Ok);
    EXPECT_EQ(back.code, p.code);
    EXPECT_EQ(back.strings, p.strings);
    EXPECT_EQ(back.doubles, p.doubles);
    EXPECT_EQ(back.variables, p.variables);
    EXPECT_EQ(back.runtime, "hsp3");
    EXPECT_EQ(back.lineTexts, p.lineTexts);
    ASSERT_EQ(back.lines.size(), p.lines.size());
}

struct SizeCase {
    const char* name;
    const char* source;
};

class ObjectSize : public testing::TestWithParam<SizeCase> {};

std::string FileBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The compiler checks the object's size against the limit, and makes the object's buffer, by
// this count: it must be the size of the bytes to the byte.
TEST_P(ObjectSize, IsTheSizeOfTheBytes)
{
    const hsp::Program p = Compiled(GetParam().source);
    EXPECT_EQ(hsp::ObjectFile::SizeOf(p), hsp::ObjectFile::Serialize(p).size());
}

// Writing sends the object out piece by piece with its checksum counted along: the file holds
// exactly the bytes made in memory.
TEST_P(ObjectSize, IsWrittenAsSerialized)
{
    const hsp::Program p = Compiled(GetParam().source);
    TemporaryFolder folder;
    const auto path = folder.Path() / "start.ax";
    ASSERT_TRUE(hsp::ObjectFile::Write(path, p));
    EXPECT_EQ(FileBytes(path), hsp::ObjectFile::Serialize(p));
}

// A program whose code and line texts run to many times the writer's buffer.
TEST(ObjectFile, LongProgramIsWrittenAsSerialized)
{
    std::string source = "#deffunc show str s\n\tmes s\n\treturn\n";
    for (int n = 0; n < 6000; ++n)
        source += "*at" + std::to_string(n) + "\n\tshow \"line " + std::to_string(n) + "\" + str(" + std::to_string(n) +
                  " * 3)\n\tif " + std::to_string(n) + " = cnt : goto *at0\n";
    const hsp::Program p = Compiled(source);
    ASSERT_GT(hsp::ObjectFile::Serialize(p).size(), 4u * 64u * 1024u);
    TemporaryFolder folder;
    const auto path = folder.Path() / "long.ax";
    ASSERT_TRUE(hsp::ObjectFile::Write(path, p));
    EXPECT_EQ(FileBytes(path), hsp::ObjectFile::Serialize(p));
    hsp::Program back;
    EXPECT_EQ(hsp::ObjectFile::Read(path, back), hsp::ObjectFile::Status::Ok);
}

const SizeCase kSizes[] = {
    {"empty", ""},
    {"texts_doubles_and_runtime", kSample},
    {"functions_with_parameters",
     "#deffunc show int a, str b, var c\n\tmes b\n\treturn\n#defcfunc twice double x\n\treturn x * 2\n"
     "show 1, \"x\", v\nmes twice(2.5)\n"},
    {"modules_with_members",
     "#module counter value, step\n#modinit int start\n\tvalue = start\n\treturn\n#modfunc bump\n"
     "\tvalue += 1\n\treturn\n#global\n#module empty\n#global\nnewmod c, counter, 5\nbump c\n"},
};

INSTANTIATE_TEST_SUITE_P(Table, ObjectSize, testing::ValuesIn(kSizes),
                         [](const testing::TestParamInfo<SizeCase>& info) { return std::string(info.param.name); });

TEST(ObjectFile, DamageAnywhereIsNoticed)
{
    const std::string bytes = hsp::ObjectFile::Serialize(Compiled(kSample));
    for (std::size_t at = 0; at < bytes.size(); at += 7) {
        std::string damaged = bytes;
        damaged[at] = static_cast<char>(damaged[at] ^ 0x20);
        hsp::Program p;
        EXPECT_NE(hsp::ObjectFile::Parse(damaged, p), hsp::ObjectFile::Status::Ok) << "byte " << at;
    }
    hsp::Program p;
    EXPECT_EQ(hsp::ObjectFile::Parse(bytes.substr(0, bytes.size() - 1), p), hsp::ObjectFile::Status::Damaged);
    EXPECT_EQ(hsp::ObjectFile::Parse(bytes + "x", p), hsp::ObjectFile::Status::Damaged);
    EXPECT_EQ(hsp::ObjectFile::Parse("#include \"e3dhsp3.as\"\n", p), hsp::ObjectFile::Status::Foreign);
    std::string otherVersion = bytes;
    otherVersion[4] = 9;
    EXPECT_EQ(hsp::ObjectFile::Parse(otherVersion, p), hsp::ObjectFile::Status::WrongVersion);
}

struct BadCodeCase {
    const char* name;
    std::vector<std::int32_t> code;
};

void PrintTo(const BadCodeCase& c, std::ostream* os)
{
    *os << c.name;
}

class Verifier : public testing::TestWithParam<BadCodeCase> {};

TEST_P(Verifier, RefusesCodeThatCouldMisbehave)
{
    hsp::Program p;
    p.variables = {"a"};
    p.code = GetParam().code;
    EXPECT_FALSE(hsp::ObjectFile::Verify(p));
}

using O = hsp::Op;
constexpr auto W = [](O op) { return static_cast<std::int32_t>(op); };

const BadCodeCase kBadCode[] = {
    {"empty", {}},
    {"unknown_instruction", {999, W(O::Stop)}},
    {"jump_outside", {W(O::Jmp), 100, W(O::Stop)}},
    {"jump_into_operand", {W(O::PushInt), 5, W(O::Store), 0, W(O::Jmp), 1}},
    {"variable_out_of_range", {W(O::LoadVar), 3, W(O::Store), 0, W(O::Stop)}},
    {"pops_more_than_pushed", {W(O::Add), W(O::Stop)}},
    {"jump_with_values_left", {W(O::PushInt), 1, W(O::Jmp), 0}},
    {"falls_off_the_end", {W(O::PushInt), 1, W(O::Store), 0}},
    {"operand_cut_off", {W(O::PushInt)}},
    {"command_argument_count", {W(O::Cmd), 0, 9, W(O::Stop)}},
};

INSTANTIATE_TEST_SUITE_P(Table, Verifier, testing::ValuesIn(kBadCode),
                         [](const auto& info) { return std::string(info.param.name); });

#ifdef HSP3_RUNTIME
TEST(RuntimeObject, DamagedOrForeignObjectIsRefusedClearly)
{
    hsptest::TempFolder dir;
    std::string bytes = hsp::ObjectFile::Serialize(Compiled("mes 1\n"));
    bytes[bytes.size() / 2] = static_cast<char>(bytes[bytes.size() / 2] ^ 1);
    hsptest::WriteFile(dir.Path() / "obj", bytes);
    hsptest::WriteFile(dir.Path() / "text", "hello\n");
    const auto damaged = hsptest::RunProcess(HSP3_RUNTIME, {"--frames", "1", "obj"}, dir.Path());
    EXPECT_EQ(damaged.status, 1);
    EXPECT_EQ(damaged.output, "オブジェクトファイル「obj」が壊れています（コンパイルし直してください）\n");
    const auto foreign = hsptest::RunProcess(HSP3_RUNTIME, {"--frames", "1", "text"}, dir.Path());
    EXPECT_EQ(foreign.status, 1);
    EXPECT_EQ(foreign.output, "「text」はこのランタイムのオブジェクトファイルではありません\n");
    const auto missing = hsptest::RunProcess(HSP3_RUNTIME, {"--frames", "1", "none"}, dir.Path());
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.output, "オブジェクトファイル「none」を読み込めません\n");
}

TEST(RuntimeObject, AttachedObjectRunsFromTheExecutableItself)
{
    hsptest::TempFolder dir;
    hsp::ExeTrailer::File object{"start.ax", hsp::ObjectFile::Serialize(Compiled("mes \"attached\"\nend 3\n"))};
    std::string error;
    ASSERT_TRUE(hsp::ExeTrailer::Build(HSP3_RUNTIME, {object}, dir.Path() / "game", error)) << error;
    const auto r = hsptest::RunProcess(dir.Path() / "game", {"--frames", "1", "--mes"}, dir.Path());
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(r.output, "attached\n");
    // Building from a built executable replaces what was attached, not adds to it.
    hsp::ExeTrailer::File other{"start.ax", hsp::ObjectFile::Serialize(Compiled("mes \"second\"\n"))};
    ASSERT_TRUE(hsp::ExeTrailer::Build(dir.Path() / "game", {other}, dir.Path() / "game2", error)) << error;
    EXPECT_EQ(hsptest::RunProcess(dir.Path() / "game2", {"--frames", "1", "--mes"}, dir.Path()).output, "second\n");
    std::vector<hsp::ExeTrailer::File> files;
    bool present = false;
    ASSERT_TRUE(hsp::ExeTrailer::Read(dir.Path() / "game2", files, present));
    EXPECT_TRUE(present);
    ASSERT_EQ(files.size(), 1u);
}

// A build onto a disk with no room left fails, says so, and leaves the game built before whole
// (the file-size limit of a child stands for the disk).
TEST(RuntimeObject, ABuildThatDoesNotFitKeepsTheGameBuiltBefore)
{
    hsptest::TempFolder dir;
    const std::filesystem::path game = dir.Path() / "hsptmp.exe";
    std::ofstream(game, std::ios::binary) << "the game built before";
    hsp::ExeTrailer::File object{"start.ax", hsp::ObjectFile::Serialize(Compiled("mes \"new\"\n"))};
    const bool refused = RunWithFileSizeLimit(4096, [&] {
        std::string error;
        return !hsp::ExeTrailer::Build(HSP3_RUNTIME, {object}, game, error) && !error.empty();
    });
    EXPECT_TRUE(refused);
    std::ifstream in(game, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), "the game built before");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), std::filesystem::directory_iterator()), 1);
}
#endif

} // namespace

namespace {

TEST(ObjectChecksum, IsTheStandardCrc32AtEveryLength)
{
    EXPECT_EQ(hsp::Crc32::Of("123456789"), 0xCBF43926u);
    EXPECT_EQ(hsp::Crc32::Of(""), 0u);
    // The same bytes folded one at a time, for lengths around the eight-byte steps.
    std::string bytes;
    for (int n = 0; n < 40; ++n) {
        std::uint32_t c = 0xFFFFFFFFu;
        for (unsigned char ch : bytes) {
            c ^= ch;
            for (int k = 0; k < 8; ++k)
                c = (c & 1u) ? (0xEDB88320u ^ (c >> 1)) : (c >> 1);
        }
        EXPECT_EQ(hsp::Crc32::Of(bytes), c ^ 0xFFFFFFFFu) << n << " bytes";
        bytes += static_cast<char>(n * 37 + 11);
    }
}

TEST(ObjectChecksum, GoesOnFromTheChecksumOfTheBytesBefore)
{
    const std::string bytes = "The object goes out piece by piece, 0123456789.";
    for (std::size_t cut = 0; cut <= bytes.size(); ++cut) {
        const std::string_view all(bytes);
        EXPECT_EQ(hsp::Crc32::Of(all.substr(cut), hsp::Crc32::Of(all.substr(0, cut))), hsp::Crc32::Of(all))
            << "cut at " << cut;
    }
}

} // namespace
