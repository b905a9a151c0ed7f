#include "support/TemporaryFolder.h"

#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <string>
#include <vector>

// The real program, started as a learner starts it, shows its window without the audio
// libraries: they come with the click sound's module on the first click.

namespace {

std::string MapsOf(qint64 pid)
{
    std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
    return std::string(std::istreambuf_iterator<char>(maps), std::istreambuf_iterator<char>());
}

TEST(StartLoading, TheShownWindowHasNoAudioLibrariesLoaded)
{
    TemporaryFolder home;
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("HOME"), QString::fromStdString(home.Path().string()));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), QString::fromStdString((home.Path() / "data").string()));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), QString::fromStdString((home.Path() / "config").string()));
    environment.insert(QStringLiteral("MORSILO_REPORT_FIRST_WINDOW"), QStringLiteral("1"));
    program.setProcessEnvironment(environment);
    program.setReadChannel(QProcess::StandardError);
    program.start(QStringLiteral(MORSILOSTUDIO_PROGRAM), {});
    ASSERT_TRUE(program.waitForStarted(10'000));
    QByteArray errors;
    while (!errors.contains("first-window-shown") && program.waitForReadyRead(30'000))
        errors += program.readAllStandardError();
    ASSERT_TRUE(errors.contains("first-window-shown")) << errors.toStdString();
    // A moment for what the start leaves until after the first expose.
    program.waitForFinished(1'500);
    const std::string maps = MapsOf(program.processId());
    ::kill(static_cast<pid_t>(program.processId()), SIGKILL);
    program.waitForFinished(10'000);

    ASSERT_NE(maps.find("libQt6Widgets"), std::string::npos) << "not the running program's maps";
    for (const char* audio : {"libQt6Multimedia", "libpulse", "libmorsiloclick"})
        EXPECT_EQ(maps.find(audio), std::string::npos) << audio;
}

} // namespace
