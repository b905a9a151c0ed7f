// How the runtime tells the studio that started it how the game ended (--report FILE), and
// how a built game reads the files packed into it.

#include "ProcessRunner.h"
#include "ScriptRunner.h"

#include "Compiler.h"
#include "ExeTrailer.h"
#include "FileSource.h"
#include "ObjectFile.h"
#include "StudioReport.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

#ifdef HSP3_RUNTIME

std::string ObjectOf(const std::string& source)
{
    hsp::Compiler compiler(hsptest::SourceCommonFolder());
    hsp::Program program;
    EXPECT_TRUE(compiler.CompileText(source, "Default.hsp", hsptest::SourceCommonFolder(), program))
        << compiler.MessageText();
    return hsp::ObjectFile::Serialize(program);
}

struct ReportCase {
    const char* name;
    const char* source;  // nullptr: no object file at all
    int status;
    const char* report;
};

void PrintTo(const ReportCase& c, std::ostream* os)
{
    *os << c.name;
}

class RuntimeReport : public testing::TestWithParam<ReportCase> {};

TEST_P(RuntimeReport, TellsTheStudioHowTheGameEnded)
{
    const ReportCase& c = GetParam();
    hsptest::TempFolder dir;
    if (c.source != nullptr)
        hsptest::WriteFile(dir.Path() / "obj", ObjectOf(c.source));
    // A report left from the last game is replaced, not added to.
    hsptest::WriteFile(dir.Path() / "game.report", "started\nerror\tDefault.hsp\t9\told\n");
    const auto r = hsptest::RunProcess(HSP3_RUNTIME, {"--frames", "5", "obj", "--report", "game.report"}, dir.Path());
    EXPECT_EQ(r.status, c.status) << r.output;
    EXPECT_EQ(hsptest::ReadFile(dir.Path() / "game.report"), c.report);
}

const ReportCase kReports[] = {
    {"division_by_zero_with_its_line", "a = 5\nb = 0\nmes a\nc = a / b\nstop\n", 1,
     "started\nerror\tDefault.hsp\t4\t0 で割り算をしました\n"},
    {"a_file_the_script_names_is_missing", "\n\nmmload \"absent.wav\", 0\n", 1,
     "started\nerror\tDefault.hsp\t3\tファイル「absent.wav」が見つかりません\n"},
    {"a_game_that_ends_well", "mes 1\nend 0\n", 0, "started\n"},
    {"an_object_that_cannot_be_run", nullptr, 1, "started\nerror\t\t0\tオブジェクトファイル「obj」を読み込めません\n"},
};

INSTANTIATE_TEST_SUITE_P(Table, RuntimeReport, testing::ValuesIn(kReports),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RuntimeReport, ABadReportOptionIsRefused)
{
    hsptest::TempFolder dir;
    hsptest::WriteFile(dir.Path() / "obj", ObjectOf("mes 1\n"));
    const auto r = hsptest::RunProcess(HSP3_RUNTIME, {"--frames", "1", "obj", "--report"}, dir.Path());
    EXPECT_EQ(r.status, 2);
}

// A report file that cannot be written does not keep the game from running.
TEST(RuntimeReport, AGameWithoutItsReportFileStillRuns)
{
    hsptest::TempFolder dir;
    hsptest::WriteFile(dir.Path() / "obj", ObjectOf("end 4\n"));
    const auto r =
        hsptest::RunProcess(HSP3_RUNTIME, {"--frames", "1", "obj", "--report", "no/such/folder/r"}, dir.Path());
    EXPECT_EQ(r.status, 4) << r.output;
}

#endif

// A process of its own that takes a lock of the report file as a studio does, until it is ended.
class ListeningStudio {
public:
    explicit ListeningStudio(const fs::path& report)
    {
        int ready[2];
        EXPECT_EQ(::pipe(ready), 0);
        m_pid = ::fork();
        if (m_pid == 0) {
            const int fd = ::open(report.c_str(), O_RDWR | O_CREAT, 0644);
            struct flock lock {};
            lock.l_type = F_RDLCK;
            lock.l_whence = SEEK_SET;
            lock.l_start = 1;
            lock.l_len = 1;
            const char ok = fd >= 0 && ::fcntl(fd, F_SETLK, &lock) == 0 ? '1' : '0';
            ssize_t ignored = ::write(ready[1], &ok, 1);
            static_cast<void>(ignored);
            ::pause();
            ::_exit(0);
        }
        char ok = '0';
        EXPECT_EQ(::read(ready[0], &ok, 1), 1);
        EXPECT_EQ(ok, '1');
        ::close(ready[0]);
        ::close(ready[1]);
    }
    ~ListeningStudio() { Leave(); }

    void Leave()
    {
        if (m_pid <= 0)
            return;
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
        m_pid = -1;
    }

private:
    pid_t m_pid = -1;
};

// A game whose studio has gone shows its error in its own box; one that a studio listens to
// leaves that to the studio.
TEST(StudioReport, TheGameKnowsWhetherAStudioListens)
{
    hsptest::TempFolder dir;
    const fs::path report = dir.Path() / "game.report";
    hsp::StudioReport alone;
    ASSERT_TRUE(alone.Open(report.string()));
    EXPECT_FALSE(alone.IsStudioListening());

    ListeningStudio studio(report);
    EXPECT_TRUE(alone.IsStudioListening());
    studio.Leave();
    EXPECT_FALSE(alone.IsStudioListening());

    hsp::StudioReport notOpened;
    EXPECT_FALSE(notOpened.IsStudioListening());
}

TEST(StudioReport, ErrorFieldsKeepToTheirLine)
{
    hsptest::TempFolder dir;
    const fs::path report = dir.Path() / "game.report";
    {
        hsp::StudioReport r;
        ASSERT_TRUE(r.Open(report.string()));
        r.AddError("a\tb.hsp", -3, "two\nlines\tand a tab");
    }
    EXPECT_EQ(hsptest::ReadFile(report), "started\nerror\ta b.hsp\t0\ttwo lines and a tab\n");
}

// The files packed into a built game stand in for those that are not on the disk.
class FileSourceTest : public testing::Test {
protected:
    void SetUp() override
    {
        hsptest::WriteFile(m_dir.Path() / "OnDisk.sig", "disk");
        hsp::FileSource::SetPacked({{"OnDisk.sig", "packed"}, {"Jersey.sig", "figure"}, {"jersey.SIG", "other case"},
                                    {"Bgm.mp3", "music"}});
    }
    void TearDown() override { hsp::FileSource::SetPacked({}); }

    hsptest::TempFolder m_dir;
};

TEST_F(FileSourceTest, ThePackedFileIsReadWhenTheDiskHasNone)
{
    struct Row {
        const char* name;
        std::string path;
        hsp::FileSource::Status status;
        const char* bytes;
    };
    const std::string folder = m_dir.Path().string();
    const Row rows[] = {
        {"on the disk the disk wins", folder + "/OnDisk.sig", hsp::FileSource::Status::Ok, "disk"},
        {"backslashes between folders", folder + "\\OnDisk.sig", hsp::FileSource::Status::Ok, "disk"},
        {"not on the disk: the packed file", folder + "/Jersey.sig", hsp::FileSource::Status::Ok, "figure"},
        {"any folder at all", "/no/such/folder\\Jersey.sig", hsp::FileSource::Status::Ok, "figure"},
        {"a bare name", "Bgm.mp3", hsp::FileSource::Status::Ok, "music"},
        {"the exact case first", "x/jersey.SIG", hsp::FileSource::Status::Ok, "other case"},
        {"then any case", "x/BGM.MP3", hsp::FileSource::Status::Ok, "music"},
        {"neither", folder + "/Walk.qua", hsp::FileSource::Status::Missing, ""},
        {"a folder is no file", folder, hsp::FileSource::Status::Missing, ""},
        {"an empty name", "", hsp::FileSource::Status::Missing, ""},
    };
    for (const Row& row : rows) {
        std::string bytes = "stale";
        EXPECT_EQ(hsp::FileSource::Read(row.path, bytes), row.status) << row.name;
        EXPECT_EQ(bytes, row.bytes) << row.name;
        const bool exists = row.status == hsp::FileSource::Status::Ok;
        EXPECT_EQ(hsp::FileSource::Exists(row.path), exists) << row.name;
        EXPECT_EQ(hsp::FileSource::Size(row.path), exists ? static_cast<std::int64_t>(bytes.size()) : -1) << row.name;
    }
}

TEST_F(FileSourceTest, AFileLargerThanAllowedIsNotRead)
{
    std::string bytes;
    EXPECT_EQ(hsp::FileSource::Read(m_dir.Path() / "OnDisk.sig", bytes, 3), hsp::FileSource::Status::TooLarge);
    EXPECT_EQ(hsp::FileSource::Read("Jersey.sig", bytes, 5), hsp::FileSource::Status::TooLarge);
    EXPECT_EQ(bytes, "");
    EXPECT_EQ(hsp::FileSource::Read("Jersey.sig", bytes, 6), hsp::FileSource::Status::Ok);
}

TEST(FileSource, WithoutPackedFilesOnlyTheDiskCounts)
{
    hsp::FileSource::SetPacked({});
    std::string bytes;
    EXPECT_EQ(hsp::FileSource::Read("Jersey.sig", bytes), hsp::FileSource::Status::Missing);
    EXPECT_EQ(hsp::FileSource::Packed("Jersey.sig"), nullptr);
}

#ifdef HSP3_RUNTIME

// A picture of 2 x 2 pixels in the BMP format, 24 bits a pixel.
std::string TinyBmp()
{
    const unsigned char header[] = {'B', 'M', 70, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0,
                                    1, 0, 24, 0, 0, 0, 0, 0, 16, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    std::string bytes(reinterpret_cast<const char*>(header), sizeof header);
    // Two rows of two pixels, each row padded to four bytes.
    bytes += std::string("\x00\x00\xff\x00\xff\x00\x00\x00", 8);
    bytes += std::string("\xff\x00\x00\xff\xff\xff\x00\x00", 8);
    return bytes;
}

// Every command that reads a file the script names goes through the packed files: a built game
// whose sound, note, data and picture are packed runs in an empty folder, and copies one out.
TEST(FileSource, ABuiltGameReadsItsPackedFilesInAnEmptyFolder)
{
    hsptest::TempFolder dir;
    const std::string script = "exist dir_cur + \"\\\\Catch.wav\"\n"
                               "mes strsize\n"
                               "mmload dir_cur + \"\\\\Catch.wav\", 0\n"
                               "notesel n\n"
                               "noteload \"NOTE.TXT\"\n"
                               "mes n\n"
                               "sdim b, 16\n"
                               "bload \"data.bin\", b, 3, 2\n"
                               "mes b\n"
                               "bcopy \"data.bin\", \"copy.bin\"\n"
                               "exist \"copy.bin\"\n"
                               "mes strsize\n"
                               "celload dir_cur + \"\\\\pic.bmp\", 3\n"
                               "mes stat\n"
                               "end 7\n";
    std::vector<hsp::ExeTrailer::File> files{{"start.ax", ObjectOf(script)},
                                             {"Catch.wav", "RIFF0000WAVEdata"},
                                             {"note.txt", "hello"},
                                             {"data.bin", "abcdef"},
                                             {"pic.bmp", TinyBmp()}};
    std::string error;
    ASSERT_TRUE(hsp::ExeTrailer::Build(HSP3_RUNTIME, files, dir.Path() / "game", error)) << error;
    const auto r = hsptest::RunProcess(dir.Path() / "game", {"--frames", "1", "--mes"}, dir.Path());
    EXPECT_EQ(r.status, 7) << r.output;
    EXPECT_EQ(r.output, "16\nhello\ncde\n6\n3\n");
    // The copy is a file of its own on the disk.
    EXPECT_EQ(hsptest::ReadFile(dir.Path() / "copy.bin"), "abcdef");
}

#endif

} // namespace
