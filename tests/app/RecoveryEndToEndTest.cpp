#include "AppFixture.h"

#include "app/WorkDocument.h"
#include "model/ScriptModel.h"

#include <QDir>
#include <QDirIterator>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <string>

// The real program, started as a learner starts it, walks a few pages (pasting each step's
// code, as the learner does), and is then killed. Started again, it offers the work back.

namespace {

const QStringList kWalk{QStringLiteral("--walk=template,index,add_character,disp_character0")};

class RecoveryEndToEndTest : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        m_recoveryFolderSet = true;
        App().setRecoveryFolder(RecoveryFolder());
    }

    QString DataHome() const { return QString::fromStdString((Scratch() / "data").string()); }
    // Where the program keeps its recovery files under that data folder.
    QString RecoveryFolder() const
    {
        return DataHome() + QStringLiteral("/") + QCoreApplication::organizationName() + QStringLiteral("/") +
               QCoreApplication::applicationName() + QStringLiteral("/recovery");
    }

    QStringList RecoveryFiles() const
    {
        return QDir(RecoveryFolder()).entryList({QStringLiteral("*.mrsd")}, QDir::Files);
    }

    /// Starts the program in a process of its own, with a home of this test's.
    std::unique_ptr<QProcess> StartProgram()
    {
        auto program = std::make_unique<QProcess>();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("HOME"), QString::fromStdString(Scratch().string()));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), DataHome());
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), QString::fromStdString((Scratch() / "config").string()));
        program->setProcessEnvironment(environment);
        program->setProcessChannelMode(QProcess::ForwardedChannels);
        program->start(QStringLiteral(MORSILOSTUDIO_PROGRAM), kWalk);
        EXPECT_TRUE(program->waitForStarted(10'000));
        return program;
    }

    /// The script and steps that the walk leaves, from the same walk run here.
    void WalkHere(QString& script, std::vector<RecordedStep>& steps)
    {
        Start(kWalk);
        script = Editor()->toPlainText();
        steps = Window()->model().History();
        App().shutDown();
    }

    /// Starts the program here again and answers the recovery question.
    void StartAndAnswer(MessageBox::Answer answer)
    {
        m_messages.Answer(answer);
        App().setDataFolders(DataFolders(htmlFolder().string(), defaultFolder().string()));
        ASSERT_TRUE(App().startUp({}));
    }

    /// The questions asked (the compiler library's own message may come besides them).
    std::vector<std::string> Questions() const
    {
        std::vector<std::string> texts;
        for (const MessageBox::Captured& box : m_messages.Boxes()) {
            if (box.kind == "question")
                texts.push_back(box.text);
        }
        return texts;
    }

    static bool CatchesSigterm(qint64 pid)
    {
        std::ifstream status("/proc/" + std::to_string(pid) + "/status");
        for (std::string line; std::getline(status, line);) {
            if (line.rfind("SigCgt:", 0) == 0)
                return (std::stoull(line.substr(7), nullptr, 16) >> (SIGTERM - 1) & 1U) != 0;
        }
        return false;
    }
};

TEST_F(RecoveryEndToEndTest, AfterSigkillTheNextStartRestoresTextAndSteps)
{
    QString script;
    std::vector<RecordedStep> steps;
    WalkHere(script, steps);
    ASSERT_FALSE(script.isEmpty());
    ASSERT_GT(steps.size(), 3U);

    std::unique_ptr<QProcess> program = StartProgram();
    // The recovery file comes a few seconds after the walk's last change.
    ASSERT_TRUE(QTest::qWaitFor([this] { return !RecoveryFiles().isEmpty(); }, 30'000));
    ::kill(static_cast<pid_t>(program->processId()), SIGKILL);
    ASSERT_TRUE(program->waitForFinished(10'000));
    ASSERT_EQ(RecoveryFiles().size(), 1);

    StartAndAnswer(MessageBox::Answer::Yes);
    EXPECT_EQ(Questions(), std::vector<std::string>{"前回、保存されずに終了した作業があります。復元しますか？"});
    EXPECT_EQ(Editor()->toPlainText(), script);
    EXPECT_EQ(Window()->model().History(), steps);
    // The page of the last step shows, and showing it recorded nothing.
    EXPECT_EQ(SourceName(), QStringLiteral("disp_character.html"));
    EXPECT_TRUE(Window()->isWindowModified());
}

TEST_F(RecoveryEndToEndTest, SigtermWritesTheRecoveryFileBeforeTheProgramEnds)
{
    QString script;
    std::vector<RecordedStep> steps;
    WalkHere(script, steps);

    std::unique_ptr<QProcess> program = StartProgram();
    // The handler is set once the walk is done; the signal then comes long before the
    // recovery timer would have written anything.
    ASSERT_TRUE(QTest::qWaitFor([&] { return CatchesSigterm(program->processId()); }, 30'000));
    ASSERT_TRUE(RecoveryFiles().isEmpty());
    ::kill(static_cast<pid_t>(program->processId()), SIGTERM);
    ASSERT_TRUE(program->waitForFinished(10'000));
    EXPECT_EQ(program->exitStatus(), QProcess::NormalExit);
    ASSERT_EQ(RecoveryFiles().size(), 1);

    StartAndAnswer(MessageBox::Answer::Yes);
    EXPECT_EQ(Editor()->toPlainText(), script);
    EXPECT_EQ(Window()->model().History(), steps);
}

TEST_F(RecoveryEndToEndTest, TheWorkOfARunningInstanceIsLeftAlone)
{
    std::unique_ptr<QProcess> running = StartProgram();
    std::unique_ptr<QProcess> killed = StartProgram();
    ASSERT_TRUE(QTest::qWaitFor([this] { return RecoveryFiles().size() == 2; }, 30'000));
    ::kill(static_cast<pid_t>(killed->processId()), SIGKILL);
    ASSERT_TRUE(killed->waitForFinished(10'000));

    // No: the killed one's work goes; the running one's stays, unasked.
    StartAndAnswer(MessageBox::Answer::No);
    EXPECT_EQ(Questions().size(), 1U);
    EXPECT_EQ(RecoveryFiles().size(), 1);
    EXPECT_TRUE(Editor()->toPlainText().isEmpty());

    ::kill(static_cast<pid_t>(running->processId()), SIGTERM);
    ASSERT_TRUE(running->waitForFinished(10'000));
}

} // namespace
