#include "app/RecoveryFile.h"
#include "support/TemporaryFolder.h"

#include <QFileInfo>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

QString Q(const fs::path& path)
{
    return QString::fromStdString(path.string());
}

std::string ReadAll(const QString& path)
{
    std::ifstream file(path.toStdString(), std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// An instance that wrote its recovery file and was then killed: its process ends without
// a destructor running, as after SIGKILL.
QString LeaveRecoveryOfADeadInstance(const QString& folder, const std::string& bytes)
{
    int pipe[2];
    if (::pipe(pipe) != 0)
        return {};
    const pid_t child = ::fork();
    if (child == 0) {
        auto* recovery = new RecoveryFile(folder);
        const bool written = recovery->write(bytes);
        const std::string path = recovery->path().toStdString();
        if (written)
            [[maybe_unused]] const auto sent = ::write(pipe[1], path.data(), path.size());
        ::_exit(written ? 0 : 1);
    }
    ::close(pipe[1]);
    std::string path;
    char buffer[512];
    for (ssize_t got; (got = ::read(pipe[0], buffer, sizeof buffer)) > 0;)
        path.append(buffer, static_cast<std::size_t>(got));
    ::close(pipe[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? QString::fromStdString(path) : QString();
}

TEST(RecoveryFileTest, TwoRunningInstancesNeverShareOrTakeEachOthersFile)
{
    TemporaryFolder folder;
    RecoveryFile first(Q(folder.Path()));
    RecoveryFile second(Q(folder.Path()));
    ASSERT_TRUE(first.write("first"));
    ASSERT_TRUE(second.write("second"));
    EXPECT_NE(first.path(), second.path());
    EXPECT_EQ(ReadAll(first.path()), "first");
    EXPECT_EQ(ReadAll(second.path()), "second");

    // Both run (in this one process, as two instances would in two): neither is left over.
    EXPECT_TRUE(first.takeLeftOvers().empty());
    EXPECT_TRUE(second.takeLeftOvers().empty());
    RecoveryFile third(Q(folder.Path()));
    EXPECT_TRUE(third.takeLeftOvers().empty());
    EXPECT_EQ(ReadAll(first.path()), "first");
}

TEST(RecoveryFileTest, TheFileOfAKilledInstanceIsOfferedToOneInstanceAtATime)
{
    TemporaryFolder folder;
    const QString left = LeaveRecoveryOfADeadInstance(Q(folder.Path()), "work of the day");
    ASSERT_FALSE(left.isEmpty());

    RecoveryFile starting(Q(folder.Path()));
    std::vector<LeftRecovery> offered = starting.takeLeftOvers();
    ASSERT_EQ(offered.size(), 1U);
    EXPECT_EQ(QFileInfo(offered.front().path()).absoluteFilePath(), QFileInfo(left).absoluteFilePath());
    EXPECT_EQ(ReadAll(offered.front().path()), "work of the day");

    // While one instance asks the learner, another starting instance does not offer it too.
    RecoveryFile alsoStarting(Q(folder.Path()));
    EXPECT_TRUE(alsoStarting.takeLeftOvers().empty());

    // Let go without an answer (the question was never answered): offered again next time.
    offered.clear();
    offered = alsoStarting.takeLeftOvers();
    ASSERT_EQ(offered.size(), 1U);

    // Answered: the file and its lock are gone for good.
    offered.front().remove();
    offered.clear();
    EXPECT_FALSE(QFileInfo::exists(left));
    EXPECT_TRUE(starting.takeLeftOvers().empty());
    EXPECT_TRUE(fs::is_empty(folder.Path()));
}

TEST(RecoveryFileTest, ARemovedFileIsNotOfferedAndAFolderIsMadeOnlyWhenWritten)
{
    TemporaryFolder folder;
    const fs::path recoveryFolder = folder.Path() / "data" / "recovery";
    {
        RecoveryFile recovery(Q(recoveryFolder));
        EXPECT_FALSE(fs::exists(recoveryFolder));
        ASSERT_TRUE(recovery.write("typed"));
        EXPECT_TRUE(recovery.exists());
        recovery.remove();
        EXPECT_FALSE(recovery.exists());
    }
    RecoveryFile next(Q(recoveryFolder));
    EXPECT_TRUE(next.takeLeftOvers().empty());
}

TEST(RecoveryFileTest, WithoutAFolderNothingIsWritten)
{
    RecoveryFile recovery{QString()};
    EXPECT_FALSE(recovery.isEnabled());
    EXPECT_FALSE(recovery.write("typed"));
    EXPECT_TRUE(recovery.takeLeftOvers().empty());
}

} // namespace
