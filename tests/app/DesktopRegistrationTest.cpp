#include "../tutorial/PaneTestSupport.h"

#include "app/DesktopRegistration.h"
#include "support/FileSizeLimit.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <thread>

namespace {

class DesktopRegistrationTest : public ::testing::Test {
protected:
    QString DataHome() const { return QString::fromStdString(m_folder.Path().string()); }
    static QString Read(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    PaneTest::TemporaryFolder m_folder;
};

// On a disk with no room the registration fails and the entries already there stay whole; a
// cut entry would be read by the desktop as if it were all of it.
TEST_F(DesktopRegistrationTest, ARegistrationThatDoesNotFitLeavesTheOldEntriesWhole)
{
    const DesktopRegistration older(DataHome(), QStringLiteral("/old"));
    ASSERT_TRUE(older.install());
    const QString mime = Read(older.mimePackagePath());
    const QString entry = Read(older.desktopEntryPath());
    const DesktopRegistration newer(DataHome(), QStringLiteral("/a/much/longer/folder/of/the/program/morsilostudio"));
    const bool refused = RunWithFileSizeLimit(64, [&] { return !newer.install(); });
    EXPECT_TRUE(refused);
    EXPECT_EQ(Read(older.mimePackagePath()), mime);
    EXPECT_EQ(Read(older.desktopEntryPath()), entry);
}

TEST_F(DesktopRegistrationTest, RegisterWritesTheMimePackageAndTheDesktopEntry)
{
    const DesktopRegistration registration(DataHome(), QStringLiteral("/opt/morsilo/morsilostudio"));
    ASSERT_TRUE(registration.install());

    EXPECT_TRUE(registration.mimePackagePath().startsWith(DataHome() + "/mime/packages/"));
    EXPECT_TRUE(registration.desktopEntryPath().startsWith(DataHome() + "/applications/"));
    const QString mime = Read(registration.mimePackagePath());
    EXPECT_TRUE(mime.contains(QStringLiteral("<glob pattern=\"*.mrsd\"/>")));
    EXPECT_TRUE(mime.contains(QString::fromLatin1(DesktopRegistration::kMimeType)));
    const QString entry = Read(registration.desktopEntryPath());
    EXPECT_TRUE(entry.contains(QStringLiteral("Exec=\"/opt/morsilo/morsilostudio\" %f\n")));
    EXPECT_TRUE(entry.contains(QStringLiteral("MimeType=application/x-morsilostudio-document;\n")));
}

struct ExecCase {
    const char* name;
    const char* executable;
    const char* exec;
};

class ExecQuotingTest : public DesktopRegistrationTest, public ::testing::WithParamInterface<ExecCase> {};

// A path with blanks, quotes, dollars or percent signs must reach the program unchanged.
TEST_P(ExecQuotingTest, KeepsThePathWhole)
{
    const DesktopRegistration registration(DataHome(), QString::fromUtf8(GetParam().executable));
    EXPECT_TRUE(registration.desktopEntryText().contains(QString::fromUtf8(GetParam().exec)));
}

INSTANTIATE_TEST_SUITE_P(
    Paths, ExecQuotingTest,
    ::testing::Values(ExecCase{"Plain", "/usr/lib/morsilostudio/morsilostudio", "Exec=\"/usr/lib/morsilostudio/morsilostudio\" %f"},
                      ExecCase{"Blank", "/home/a b/morsilostudio", "Exec=\"/home/a b/morsilostudio\" %f"},
                      ExecCase{"Japanese", "/home/学習/morsilostudio", "Exec=\"/home/学習/morsilostudio\" %f"},
                      ExecCase{"Specials", "/x/$a`b\"c\\d/m", "Exec=\"/x/\\$a\\`b\\\"c\\\\d/m\" %f"},
                      ExecCase{"Percent", "/x/100%/m", "Exec=\"/x/100%%/m\" %f"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DesktopRegistrationTest, ARegistrationInPlaceIsNotWrittenAgain)
{
    const DesktopRegistration registration(DataHome(), QStringLiteral("/opt/m"));
    ASSERT_TRUE(registration.install());
    const QDateTime written = QFileInfo(registration.desktopEntryPath()).lastModified();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_TRUE(registration.install());
    EXPECT_EQ(QFileInfo(registration.desktopEntryPath()).lastModified(), written);

    // Another program folder is a different registration.
    const DesktopRegistration moved(DataHome(), QStringLiteral("/opt/n"));
    ASSERT_TRUE(moved.install());
    EXPECT_TRUE(Read(moved.desktopEntryPath()).contains(QStringLiteral("\"/opt/n\"")));
}

TEST_F(DesktopRegistrationTest, UnregisterDeletesBothAndCopesWithNothingThere)
{
    const DesktopRegistration registration(DataHome(), QStringLiteral("/opt/m"));
    EXPECT_TRUE(registration.uninstall());
    ASSERT_TRUE(registration.install());
    EXPECT_TRUE(registration.uninstall());
    EXPECT_FALSE(QFile::exists(registration.mimePackagePath()));
    EXPECT_FALSE(QFile::exists(registration.desktopEntryPath()));
}

} // namespace
