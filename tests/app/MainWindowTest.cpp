#include "AppFixture.h"
#include "app/DocumentFile.h"
#include "app/WorkDocument.h"

#include "app/CommandTable.h"

#include <QKeySequence>
#include "editor/ArrowGutter.h"
#include "editor/ScriptColumn.h"
#include "model/StepKinds.h"
#include "model/ScriptModel.h"
#include "support/ScopedVariable.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QDir>
#include <QFileSystemModel>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QLibraryInfo>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QMimeData>
#include <QSplitter>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>
#include <QWindow>

#include <cstdlib>
#include <fstream>
#include <optional>

namespace {

using MainWindowTest = AppFixture;

int RedPixelsInRows(const QImage& image, int top, int bottom)
{
    int count = 0;
    for (int y = std::max(top, 0); y < std::min(bottom, image.height()); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.red() == 255 && c.green() == 0 && c.blue() == 0)
                ++count;
        }
    }
    return count;
}

// The learner's road from the home page to the first object, through the real window.
TEST_F(MainWindowTest, WalkFromHomeToTheFirstObjectShowsTheRedArrowBesideLine24)
{
    Start();
    EXPECT_EQ(SourceName(), "index.html");
    EXPECT_EQ(Window()->windowTitle(), QStringLiteral("無題[*] - MorsiloStudio for HSP 0.5"));
    EXPECT_FALSE(Window()->isWindowModified());

    // The home page has no code: the click follows the link.
    ClickLink(QStringLiteral("template.html"));
    ASSERT_EQ(SourceName(), "template.html");

    // On the template page a click copies the template, CR LF kept, and stays on the page.
    QTest::mouseClick(Tutorial()->viewport(), Qt::LeftButton, {}, PaneTest::kPlainPoint);
    const std::string copied = QApplication::clipboard()->text().toStdString();
    EXPECT_EQ(copied, Window()->model().GetSnippet(false));
    EXPECT_NE(copied.find("\r\n"), std::string::npos);
    EXPECT_EQ(m_sounds, 1);
    EXPECT_EQ(Window()->statusText(), QStringLiteral("左のスクリプトをクリップボードにコピーしました"));
    ClickLink(QStringLiteral("index.html"));
    ASSERT_EQ(SourceName(), "template.html");

    // A click at the arrow with the template on the clipboard, then the paste.
    QTest::mouseClick(Editor()->viewport(), Qt::LeftButton, {}, QPoint(60, 5));
    EXPECT_TRUE(Tutorial()->isPasted());
    Editor()->setFocus();
    QTest::keyClick(Editor(), Qt::Key_V, Qt::ControlModifier);
    ASSERT_GE(Editor()->document()->blockCount(), 45);

    // Now the link is followed, and from the home page the new object.
    ClickLink(QStringLiteral("index.html"));
    ASSERT_EQ(SourceName(), "index.html");
    ClickLink(QStringLiteral("add_character.html"));
    ASSERT_EQ(SourceName(), "add_character.html");

    ASSERT_EQ(Window()->model().LastStep().kind, kKindAddCharacter);
    EXPECT_EQ(Window()->model().LastStep().line, 23);
    EXPECT_EQ(Editor()->textCursor().blockNumber(), 23);
    EXPECT_FALSE(Editor()->textCursor().hasSelection());
    EXPECT_TRUE(QApplication::clipboard()->text().isEmpty());

    // The red arrow stands beside the number 24 and nowhere else.
    const QImage gutter = Editor()->gutter()->grab().toImage();
    const int h = Editor()->lineHeight();
    const int top = (23 - Editor()->firstVisibleLine()) * h;
    EXPECT_GT(RedPixelsInRows(gutter, top, top + h), 20);
    EXPECT_EQ(RedPixelsInRows(gutter, 0, top) + RedPixelsInRows(gutter, top + h, gutter.height()), 0);
}

// The commands work in the core's working folder; the process's current directory is the
// folder the program was started in, and stays so.
TEST_F(MainWindowTest, StartUpMakesTheDefaultFolderTheWorkingFolder)
{
    std::filesystem::current_path(Scratch());
    Start();
    EXPECT_TRUE(std::filesystem::equivalent(App().core()->workingFolder(), defaultFolder()));
    EXPECT_TRUE(std::filesystem::equivalent(std::filesystem::current_path(), Scratch()));
    EXPECT_EQ(Window()->statusText(), QStringLiteral("レディ"));
}

// The program's icon is given once the window is on the screen, not before: the window and
// the taskbar still get it, in every size.
TEST_F(MainWindowTest, TheShownWindowGetsTheProgramIconInEverySize)
{
    Start();
    QWindow* window = Window()->windowHandle();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(QTest::qWaitFor([window] { return !window->icon().isNull(); }));
    const QList<QSize> expected{{16, 16}, {32, 32}, {48, 48}, {128, 128}, {256, 256}};
    EXPECT_EQ(window->icon().availableSizes(), expected);
    EXPECT_EQ(QApplication::windowIcon().availableSizes(), expected) << "the icon of every later window too";
    EXPECT_FALSE(window->icon().pixmap(QSize(48, 48)).isNull());
}

// The README tells the learner to keep a copy of the script on the clipboard; starting the
// program once emptied it.
TEST_F(MainWindowTest, ACopyOnTheClipboardSurvivesTheStart)
{
    const QString kept = QStringLiteral("; my game\r\nE3DInit\r\n");
    QApplication::clipboard()->setText(kept);
    Start();
    ClickLink(QStringLiteral("template.html"));
    EXPECT_EQ(QApplication::clipboard()->text(), kept);
}

// With HOME pointing at a missing folder the program once made the whole tree; with HOME unset
// it wrote /.local/share/mime and ran the desktop's tool on it.
TEST_F(MainWindowTest, WithoutAHomeTheStartMakesNothingAndRegistersNothing)
{
    const std::filesystem::path missingHome = Scratch() / "no-such-home";
    const bool rootDataExisted = std::filesystem::exists("/.local");
    const std::optional<std::string> homes[] = {missingHome.string(), std::nullopt, std::string("relative/home")};
    for (const std::optional<std::string>& home : homes) {
        const std::string name = home.value_or("unset");
        ScopedVariable homeVariable("HOME", home);
        ScopedVariable data("XDG_DATA_HOME", std::nullopt);
        ScopedVariable config("XDG_CONFIG_HOME", std::nullopt);
        // A file on the command line goes into the recent list, a setting.
        Start({QString::fromStdString((Scratch() / "game.mrsd").string())});

        EXPECT_FALSE(StudioApplication::desktopRegistration().has_value()) << name;
        EXPECT_TRUE(App().recentFiles().isEmpty()) << name;
        EXPECT_FALSE(std::filesystem::exists(missingHome)) << name;
        EXPECT_FALSE(std::filesystem::exists(Scratch() / "Default" / "relative")) << name;
        if (!rootDataExisted) {
            EXPECT_FALSE(std::filesystem::exists("/.local")) << name;
        }
        // The program works on all the same.
        EXPECT_EQ(SourceName(), "index.html") << name;
        App().shutDown();
    }
}

// The click sound opens the audio system, which made a settings folder in the missing home.
TEST_F(MainWindowTest, WithoutAHomeTheClickCopiesInSilence)
{
    const std::filesystem::path missingHome = Scratch() / "no-such-home";
    ScopedVariable homeVariable("HOME", missingHome.string());
    ScopedVariable config("XDG_CONFIG_HOME", std::nullopt);
    App().setDataFolders(DataFolders(htmlFolder().string(), defaultFolder().string()));
    ASSERT_TRUE(App().startUp({}));
    ClickLink(QStringLiteral("template.html"));
    QTest::mouseClick(Tutorial()->viewport(), Qt::LeftButton, {}, PaneTest::kPlainPoint);

    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), Window()->model().GetSnippet(false));
    // The player, a QSoundEffect, comes from the click sound's module: found by its class's name.
    for (const QObject* child : Tutorial()->findChildren<QObject*>())
        EXPECT_STRNE(child->metaObject()->className(), "QSoundEffect");
    EXPECT_FALSE(std::filesystem::exists(missingHome));
}

// With no folder for the pages the tutorial pane stays blank; the learner is told why, once.
TEST_F(MainWindowTest, WhenNoPageCanBeWrittenTheLearnerIsToldOnce)
{
    const std::string nowhere = "/proc/no-such-folder/MorsiloStudioHTML";
    App().setDataFolders(DataFolders(nowhere, defaultFolder().string()));
    ASSERT_TRUE(App().startUp({}));
    Tutorial()->showPage(nowhere + "/template.html");
    Tutorial()->showPage(nowhere + "/add_character.html");
    App().newFile();

    const std::string expected =
        "チュートリアルのページを書き込めるフォルダがないため、左の画面にページを表示できません。\n"
        "書き込めなかったフォルダ: " + nowhere + "/\n"
        "ホーム フォルダ (HOME) があり、書き込めることを確かめてから、もう一度起動してください。";
    // The test program has no compiler library beside it; that box is not the one counted.
    const auto& boxes = m_messages.Boxes();
    EXPECT_EQ(std::count_if(boxes.begin(), boxes.end(),
                            [&](const MessageBox::Captured& box) { return box.kind == "warning" && box.text == expected; }),
              1);
    // Nor does each page that cannot be written say it again.
    EXPECT_EQ(std::count_if(boxes.begin(), boxes.end(),
                            [](const MessageBox::Captured& box) { return box.text.starts_with("ページを書き込めません"); }),
              0);
}

// A folder that takes pages at start and loses them later: each page not written is told.
TEST_F(MainWindowTest, APageThatCannotBeWrittenLaterIsToldWithItsPath)
{
    Start();
    std::filesystem::remove_all(htmlFolder());
    const std::string page = (htmlFolder() / "add_character.html").string();
    Tutorial()->showPage(page);
    ASSERT_EQ(m_messages.Boxes().size(), 1U);
    EXPECT_EQ(m_messages.Boxes()[0].text, "ページを書き込めません: " + page);
    EXPECT_EQ(SourceName(), "index.html");
}

// A work file of a few steps with the script those steps paste, saved where the test says.
QString SaveSmallWork(const std::filesystem::path& path, const QString& script = QStringLiteral("mes \"saved\"\n"))
{
    ScriptModel model;
    model.RecordEdit(-1, kKindIndex, kModeAdd, 0);
    model.RecordEdit(-1, kKindTemplate, kModeAdd, 45);
    model.RecordEdit(-1, kKindIndex, kModeAdd, 0);
    model.RecordEdit(-1, kKindAddCharacter, kModeAdd, 8);
    QString message;
    const QString file = QString::fromStdString(path.string());
    EXPECT_TRUE(DocumentFile::saveWorkFile(file, script, model, message)) << message.toStdString();
    return file;
}

std::string Shown(const std::filesystem::path& path)
{
    return QDir::toNativeSeparators(QString::fromStdString(path.string())).toStdString();
}

TEST_F(MainWindowTest, AWorkFileOnTheCommandLineIsOpened)
{
    const std::filesystem::path file = Scratch() / "game.mrsd";
    SaveSmallWork(file);
    std::filesystem::current_path(Scratch());
    Start({QString::fromStdString(file.string())});

    EXPECT_EQ(Window()->windowTitle(), QStringLiteral("game.mrsd[*] - MorsiloStudio for HSP 0.5"));
    EXPECT_FALSE(Window()->isWindowModified());
    EXPECT_EQ(Editor()->toPlainText(), QStringLiteral("mes \"saved\"\n"));
    EXPECT_EQ(Window()->model().StepCount(), 4);
    EXPECT_EQ(SourceName(), "add_character.html");
    // 実行 finds the sample files: the commands of an opened work, as of a new one, work in the
    // Default folder, and the folder the program was started in stays current.
    EXPECT_TRUE(std::filesystem::equivalent(App().core()->workingFolder(), defaultFolder()));
    EXPECT_TRUE(std::filesystem::equivalent(std::filesystem::current_path(), Scratch()));
    ASSERT_FALSE(App().recentFiles().isEmpty());
    EXPECT_EQ(App().recentFiles().front().toStdString(), file.string());
}

TEST_F(MainWindowTest, AFileOnTheCommandLineThatCannotBeOpenedIsToldAndANewDocumentStarts)
{
    std::ofstream(Scratch() / "script.hsp") << "mes 1\r\n";
    const struct {
        const char* name;
        std::filesystem::path file;
        std::string message;
    } cases[] = {
        {"not a work file", Scratch() / "script.hsp",
         "MorsiloStudio の作業ファイルではありません: " + Shown(Scratch() / "script.hsp")},
        {"missing", Scratch() / "missing.mrsd",
         "ファイルを読み込めません: " + Shown(Scratch() / "missing.mrsd") + "（ファイルが見つかりません）"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        App().setDataFolders(DataFolders(htmlFolder().string(), defaultFolder().string()));
        App().setRecoveryFolder(QString::fromStdString((Scratch() / "recovery").string()));
        m_messages.Clear();
        ASSERT_TRUE(App().startUp({QString::fromStdString(row.file.string())}));
        // (The compiler library's own message about a missing library may come first.)
        ASSERT_FALSE(m_messages.Boxes().empty());
        EXPECT_EQ(m_messages.Boxes().back().kind, "warning");
        EXPECT_EQ(m_messages.Boxes().back().text, row.message);
        EXPECT_EQ(Window()->windowTitle(), QStringLiteral("無題[*] - MorsiloStudio for HSP 0.5"));
        EXPECT_EQ(SourceName(), "index.html");
        EXPECT_TRUE(App().recentFiles().isEmpty());
        App().shutDown();
    }
}

TEST_F(MainWindowTest, TheRecentListKeepsTheFourNewestFirstAndOpensThemFromTheFileMenu)
{
    Start();
    const QString folder = QString::fromStdString(Scratch().string()) + u'/';
    for (const char* name : {"a.mrsd", "b.mrsd", "c.mrsd", "d.mrsd", "e.mrsd"})
        SaveSmallWork(Scratch() / name, QString::fromLatin1(name));
    for (const char* name : {"a.mrsd", "b.mrsd", "c.mrsd", "d.mrsd", "e.mrsd", "c.mrsd"})
        ASSERT_TRUE(App().openDocumentFile(folder + QString::fromLatin1(name)));
    const QStringList expected{folder + "c.mrsd", folder + "e.mrsd", folder + "d.mrsd", folder + "b.mrsd"};
    EXPECT_EQ(App().recentFiles(), expected);

    // The File menu lists them, numbered, and choosing one opens it.
    const std::vector<QAction*>& entries = Window()->recentFileActions();
    ASSERT_EQ(entries.size(), 4U);
    EXPECT_EQ(entries[1]->text(), QStringLiteral("&2 ") + QDir::toNativeSeparators(folder + "e.mrsd"));
    entries[3]->trigger();
    EXPECT_EQ(Editor()->toPlainText(), QStringLiteral("b.mrsd"));
    EXPECT_EQ(Window()->windowTitle(), QStringLiteral("b.mrsd[*] - MorsiloStudio for HSP 0.5"));
    EXPECT_EQ(App().recentFiles().front(), folder + "b.mrsd");
    EXPECT_TRUE(m_messages.Boxes().empty());
}

void Drop(QWidget* target, const QString& file)
{
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(file)});
    const QPoint point(target->width() / 2, target->height() / 2);
    QDragEnterEvent enter(point, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QDropEvent drop(QPointF(point), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    EXPECT_TRUE(drop.isAccepted());
}

TEST_F(MainWindowTest, AFileDroppedOnTheWindowOrTheEditorOpensAfterTheQuestion)
{
    Start();
    const QString work = SaveSmallWork(Scratch() / "dropped.mrsd");
    std::ofstream(Scratch() / "notes.txt") << "not a work file";
    const QString notes = QString::fromStdString((Scratch() / "notes.txt").string());

    for (QWidget* target : {static_cast<QWidget*>(Window()), Editor()->viewport()}) {
        TypeScript(QStringLiteral("keep me"));
        const auto steps = Window()->model().History();
        m_messages.Clear();

        // A file in another format changes nothing and says so, without a question.
        Drop(target, notes);
        ASSERT_EQ(m_messages.Boxes().size(), 1U);
        EXPECT_EQ(m_messages.Boxes()[0].text, "MorsiloStudio の作業ファイルではありません: " + Shown(Scratch() / "notes.txt"));
        EXPECT_EQ(Editor()->toPlainText(), QStringLiteral("keep me"));
        EXPECT_EQ(Window()->model().History(), steps);

        // A work file asks first; キャンセル keeps the script.
        m_messages.Answer(MessageBox::Answer::Cancel);
        Drop(target, work);
        EXPECT_EQ(m_messages.Boxes().back().kind, "save question");
        EXPECT_EQ(Editor()->toPlainText(), QStringLiteral("keep me"));
        EXPECT_EQ(Window()->model().History(), steps);

        m_messages.Answer(MessageBox::Answer::Discard);
        Drop(target, work);
        EXPECT_EQ(Window()->windowTitle(), QStringLiteral("dropped.mrsd[*] - MorsiloStudio for HSP 0.5"));
        EXPECT_EQ(Editor()->toPlainText(), QStringLiteral("mes \"saved\"\n"));
        EXPECT_EQ(Window()->model().StepCount(), 4);
    }
}

struct DiscardCase {
    const char* name;
    const char* script;
    MessageBox::Answer answer;
    bool asked;
    bool discarded;
};

class DiscardTest : public AppFixture, public ::testing::WithParamInterface<DiscardCase> {};

// New lets a changed script go only when the learner says so.
TEST_P(DiscardTest, NewAsksBeforeThrowingTheScriptAway)
{
    const DiscardCase& c = GetParam();
    Start();
    ClickLink(QStringLiteral("template.html"));
    QTest::mouseClick(Tutorial()->viewport(), Qt::LeftButton, {}, PaneTest::kPlainPoint);
    ASSERT_FALSE(QApplication::clipboard()->text().isEmpty());
    TypeScript(QString::fromUtf8(c.script));
    m_messages.Answer(c.answer);
    std::filesystem::current_path(Scratch());

    QTest::keyClick(Window(), Qt::Key_N, Qt::ControlModifier);

    if (c.asked) {
        ASSERT_EQ(m_messages.Boxes().size(), 1U);
        EXPECT_EQ(m_messages.Boxes()[0].kind, "save question");
        EXPECT_EQ(m_messages.Boxes()[0].text, "スクリプトが変更されています。保存しますか？");
    } else {
        EXPECT_TRUE(m_messages.Boxes().empty());
    }
    if (c.discarded) {
        EXPECT_TRUE(Editor()->toPlainText().isEmpty());
        ASSERT_EQ(Window()->model().StepCount(), 1);
        EXPECT_EQ(Window()->model().LastStep().kind, kKindIndex);
        EXPECT_EQ(SourceName(), "index.html");
        EXPECT_TRUE(QApplication::clipboard()->text().isEmpty());
        EXPECT_EQ(Window()->windowTitle(), QStringLiteral("無題[*] - MorsiloStudio for HSP 0.5"));
        EXPECT_FALSE(Window()->isWindowModified());
        // The build commands write their files into the Default folder of every new document.
        EXPECT_TRUE(std::filesystem::equivalent(App().core()->workingFolder(), defaultFolder()));
    } else {
        EXPECT_EQ(Editor()->toPlainText(), QString::fromUtf8(c.script));
        EXPECT_EQ(Window()->model().LastStep().kind, kKindTemplate);
        EXPECT_EQ(SourceName(), "template.html");
        EXPECT_TRUE(std::filesystem::equivalent(std::filesystem::current_path(), Scratch()));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DiscardTest,
    ::testing::Values(DiscardCase{"EmptyScriptGoesWithoutAQuestion", "", MessageBox::Answer::Cancel, false, true},
                      DiscardCase{"ScriptGoesWhenTheLearnerDiscardsIt", "screen 0", MessageBox::Answer::Discard, true, true},
                      DiscardCase{"ScriptStaysWhenTheLearnerCancels", "screen 0", MessageBox::Answer::Cancel, true, false},
                      DiscardCase{"ALineBreakIsAScriptToo", "\n", MessageBox::Answer::Cancel, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The program speaks Japanese only; the question's buttons too.
TEST(ApplicationTest, AQuestionAnswersInJapanese)
{
    const QString translations = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (!QFile::exists(translations + QStringLiteral("/qtbase_ja.qm")))
        GTEST_SKIP() << "Qt's Japanese translation is not installed in " << translations.toStdString();
    QMessageBox box(QMessageBox::Warning, QStringLiteral("MorsiloStudio"), QStringLiteral("?"),
                    QMessageBox::Yes | QMessageBox::No);
    EXPECT_EQ(box.button(QMessageBox::Yes)->text(), QStringLiteral("はい(&Y)"));
    EXPECT_EQ(box.button(QMessageBox::No)->text(), QStringLiteral("いいえ(&N)"));
}

// What the file dialog lists (its type, size and date columns) is Japanese too, whatever the
// language of the desktop the tests run under.
TEST(ApplicationTest, TheFileDialogsColumnsSpeakJapanese)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("sub")));
    QFile file(folder.filePath(QStringLiteral("a.mrsd")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();

    QFileSystemModel files;
    QSignalSpy loaded(&files, &QFileSystemModel::directoryLoaded);
    const QModelIndex root = files.setRootPath(folder.path());
    ASSERT_TRUE(loaded.wait(5000));
    const auto cell = [&](const QString& name, int column) {
        return files.index(files.index(folder.filePath(name)).row(), column, root).data().toString();
    };
    EXPECT_EQ(cell(QStringLiteral("sub"), 2), QStringLiteral("フォルダ"));
    EXPECT_EQ(cell(QStringLiteral("a.mrsd"), 1), QStringLiteral("0 バイト"));
    const QString date = cell(QStringLiteral("a.mrsd"), 3);
    const QString year = QString::number(QFileInfo(file).lastModified().date().year());
    // Japanese dates begin with the year ("2027/01/04 11:40"); English ones name the month.
    EXPECT_TRUE(date.startsWith(year)) << date.toStdString();
    EXPECT_FALSE(date.contains(QRegularExpression(QStringLiteral("[A-Za-z]")))) << date.toStdString();
}

TEST_F(MainWindowTest, ClosingTheWindowAsksForAChangedScript)
{
    Start();
    TypeScript(QStringLiteral("screen 0"));
    EXPECT_TRUE(Window()->isWindowModified());
    m_messages.Answer(MessageBox::Answer::Cancel);
    EXPECT_FALSE(Window()->close());
    EXPECT_TRUE(Window()->isVisible());
    ASSERT_EQ(m_messages.Boxes().size(), 1U);
    EXPECT_EQ(m_messages.Boxes()[0].kind, "save question");
    EXPECT_EQ(m_messages.Boxes()[0].text, "スクリプトが変更されています。保存しますか？");

    // The exit command closes the same way.
    m_messages.Answer(MessageBox::Answer::Discard);
    Window()->commandAction(MenuCommand::Exit)->trigger();
    EXPECT_FALSE(Window()->isVisible());
}

TEST_F(MainWindowTest, ASavedUnchangedScriptClosesWithoutAQuestion)
{
    Start();
    TypeScript(QStringLiteral("screen 0"));
    ASSERT_TRUE(App().workDocument()->saveTo(QString::fromStdString((Scratch() / "saved.mrsd").string())));
    EXPECT_FALSE(Window()->isWindowModified());
    EXPECT_EQ(Window()->windowTitle(), QStringLiteral("saved.mrsd[*] - MorsiloStudio for HSP 0.5"));
    EXPECT_TRUE(Window()->close());
    EXPECT_TRUE(m_messages.Boxes().empty());
}

TEST_F(MainWindowTest, AnEmptyScriptClosesWithoutAQuestion)
{
    Start();
    EXPECT_TRUE(Window()->close());
    EXPECT_TRUE(m_messages.Boxes().empty());
}

// Every label and key text exactly as the learner sees them; "" stands for a separator.
TEST_F(MainWindowTest, TheMainMenuHasEveryItem)
{
    Start();
    const std::vector<std::pair<QString, QStringList>> expected{
        {"ファイル(&F)",
         {"新規作成\tCtrl+N(&N)", "開く(&O)...\tCtrl+O", "上書き保存(&S)\tCtrl+S", "名前を付けて保存(&A)...\tCtrl+Shift+S", "",
          "", "アプリケーションの終了(&X)"}},
        {"編集(&E)",
         {"元に戻す(&U)\tCtrl+Z", "やり直し(&R)\tCtrl+Y", "", "切り取り\tCtrl+X(&T)", "コピー\tCtrl+C(&C)",
          "貼り付け\tCtrl+V(&P)", "", "この手順のコードをコピー", "", "すべて選択(&A)\tCtrl+A", "検索\tCtrl+F(&F)"}},
        {"HSP(&S)", {"コンパイル・実行\tF5", "実行ファイル自動作成", "", "お手本と比べる"}},
        {"表示(&V)", {"ツール バー(&T)", "ステータス バー(&S)", "色分け表示"}},
        {"ヘルプ(&H)", {"目次(&H)", "", "レジストリの削除(&U)", "", "バージョン情報 MorsiloStudio(&A)..."}},
    };
    const QList<QAction*> menus = Window()->menuBar()->actions();
    ASSERT_EQ(menus.size(), static_cast<qsizetype>(expected.size()));
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(menus[i]->text(), expected[i].first);
        QStringList items;
        for (const QAction* item : menus[i]->menu()->actions())
            items.append(item->isSeparator() ? QString() : item->text());
        EXPECT_EQ(items, expected[i].second) << expected[i].first.toStdString();
    }
}

struct PromptCase {
    MenuCommand id;
    const char* statusTip;
    const char* toolTip;
};

// The part before the line break is the status text, the part after it the tool tip.
TEST_F(MainWindowTest, EveryCommandHasItsStatusTextAndToolTip)
{
    Start();
    const std::vector<PromptCase> cases{
        {MenuCommand::CompileRun, "コンパイルして実行", "コンパイル・実行"},
        {MenuCommand::MakeExecutable, "現在のソースから実行ファイル作成", ""},
        {MenuCommand::CompareWithAnswer, "スクリプトとお手本を並べて、ちがう行を見る", "お手本と比べる"},
        {MenuCommand::Cut, "選択範囲を切り取ってクリップボードに保存", "切り取り"},
        {MenuCommand::Copy, "選択範囲をコピーしてクリップボードに保存", "コピー"},
        {MenuCommand::Paste, "クリップボードの内容を貼り付け", "貼り付け"},
        {MenuCommand::CopyStepCode, "いま開いているページの手順のコードを、もう一度クリップボードにコピー", "この手順のコードをコピー"},
        {MenuCommand::Undo, "直前の操作を元に戻す", "元に戻す"},
        {MenuCommand::Redo, "元に戻した操作をやり直す", "やり直し"},
        {MenuCommand::SelectAll, "すべてを選択", "すべて選択"},
        {MenuCommand::NewFile, "新規にファイルを作成", "新規ファイル"},
        {MenuCommand::OpenFile, "保存した作業ファイルを開く", "開く"},
        {MenuCommand::SaveFile, "作業中のスクリプトと手順を作業ファイルに保存", "上書き保存"},
        {MenuCommand::SaveFileAs, "作業ファイルに名前を付けて保存、またはスクリプトだけを HSP スクリプトとして保存", "名前を付けて保存"},
        {MenuCommand::Exit, "アプリケーションを終了し、ファイルの保存を指示", "終了"},
        {MenuCommand::HelpContents, "ヘルプファイルを開きます", "ヘルプファイル"},
        {MenuCommand::Unregister, "レジストリの削除", "レジストリの削除"},
        {MenuCommand::ToggleToolBar, "ツール バーの 表示/非表示", "ツール バーの表示切り替え"},
        {MenuCommand::ToggleStatusBar, "ステータス バーの 表示/非表示", "ステータス バーの表示切り替え"},
        {MenuCommand::NextPane, "次のウィンドウに切り替える", "次のペイン"},
        {MenuCommand::PreviousPane, "前のウィンドウに切り替える", "前のペイン"},
        {MenuCommand::About, "プログラム情報、バージョン、著作権を表示", "バージョン情報"},
        {MenuCommand::Find, "スクリプトの中の文字列を探す", "検索"},
        {MenuCommand::ToggleColouring, "命令や文字列などを色分けしてスクリプトを表示", "色分け表示"},
    };
    for (const PromptCase& c : cases) {
        QAction* action = Window()->commandAction(c.id);
        ASSERT_NE(action, nullptr) << static_cast<int>(c.id);
        EXPECT_EQ(action->statusTip(), QString::fromUtf8(c.statusTip)) << static_cast<int>(c.id);
        // While a command is highlighted its status text is in the message pane; then "レディ".
        action->showStatusText(Window());
        EXPECT_EQ(Window()->statusText(), QString::fromUtf8(c.statusTip)) << static_cast<int>(c.id);
        QStatusTipEvent leave{QString()};
        QApplication::sendEvent(Window(), &leave);
        EXPECT_EQ(Window()->statusText(), QStringLiteral("レディ")) << static_cast<int>(c.id);
        if (c.toolTip[0] != '\0') {
            EXPECT_EQ(action->toolTip(), QString::fromUtf8(c.toolTip)) << static_cast<int>(c.id);
        }
    }
}

TEST_F(MainWindowTest, TheToolbarHasFiveLabelledButtonsOfOneSize)
{
    Start();
    QToolBar* toolbar = Window()->toolBar();
    EXPECT_EQ(toolbar->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
    QStringList labels;
    QSize size;
    int separators = 0;
    for (QAction* action : toolbar->actions()) {
        if (action->isSeparator()) {
            ++separators;
            continue;
        }
        auto* button = qobject_cast<QToolButton*>(toolbar->widgetForAction(action));
        ASSERT_NE(button, nullptr);
        labels.append(button->text());
        EXPECT_FALSE(action->icon().pixmap(16, 16).isNull());
        if (size.isEmpty())
            size = button->size();
        EXPECT_EQ(button->size(), size);
    }
    EXPECT_EQ(labels, (QStringList{"切取", "ｺﾋﾟｰ", "貼付", "実行", "書出"}));
    EXPECT_EQ(separators, 1);
    EXPECT_EQ(toolbar->actions().indexOf(Window()->commandAction(MenuCommand::CompileRun)), 4);

    // The tip a button shows when the pointer rests on it: a command without a tool tip shows
    // none, not its menu label.
    const auto tipOf = [&](MenuCommand id) {
        QToolTip::hideText();
        QWidget* button = toolbar->widgetForAction(Window()->commandAction(id));
        QHelpEvent help(QEvent::ToolTip, QPoint(2, 2), button->mapToGlobal(QPoint(2, 2)));
        QApplication::sendEvent(button, &help);
        const QString shown = QToolTip::isVisible() ? QToolTip::text() : QString();
        QToolTip::hideText();
        return shown;
    };
    EXPECT_EQ(tipOf(MenuCommand::MakeExecutable), QString());
    EXPECT_EQ(tipOf(MenuCommand::Copy), QStringLiteral("コピー"));
    EXPECT_EQ(tipOf(MenuCommand::CompileRun), QStringLiteral("コンパイル・実行"));
}

TEST_F(MainWindowTest, TheStatusBarShowsReadyAndTheLockKeys)
{
    Start();
    EXPECT_EQ(Window()->statusText(), QStringLiteral("レディ"));
    Window()->showLockKeys(LockKeyState{true, false, true});
    const QStatusBar* bar = Window()->statusBar();
    EXPECT_EQ(bar->findChild<QLabel*>(QStringLiteral("CAP"))->text(), QStringLiteral("CAP"));
    EXPECT_EQ(bar->findChild<QLabel*>(QStringLiteral("NUM"))->text(), QString());
    EXPECT_EQ(bar->findChild<QLabel*>(QStringLiteral("SCRL"))->text(), QStringLiteral("SCRL"));
}

TEST_F(MainWindowTest, TheViewMenuShowsAndHidesTheBars)
{
    Start();
    for (const MenuCommand id : {MenuCommand::ToggleToolBar, MenuCommand::ToggleStatusBar}) {
        QWidget* bar = id == MenuCommand::ToggleToolBar ? static_cast<QWidget*>(Window()->toolBar()) : Window()->statusBar();
        QAction* action = Window()->commandAction(id);
        EXPECT_TRUE(action->isChecked());
        action->trigger();
        EXPECT_TRUE(bar->isHidden());
        EXPECT_FALSE(action->isChecked());
        action->trigger();
        EXPECT_FALSE(bar->isHidden());
    }
}

TEST_F(MainWindowTest, ThePanesShareTheWidthAndCannotBeCollapsed)
{
    Start();
    auto* splitter = qobject_cast<QSplitter*>(Window()->centralWidget());
    ASSERT_NE(splitter, nullptr);
    EXPECT_EQ(splitter->widget(0), Tutorial());
    EXPECT_EQ(splitter->widget(1), static_cast<QWidget*>(Window()->scriptColumn()));
    EXPECT_TRUE(splitter->widget(1)->isAncestorOf(Editor()));
    EXPECT_FALSE(splitter->childrenCollapsible());
    Window()->resize(1200, 700);
    QApplication::processEvents();
    EXPECT_NEAR(Tutorial()->width(), Editor()->width(), 1) << "the window starts with the width in halves";

    // Maximised, the left pane takes half the window; restored, the panes keep their halves.
    splitter->setSizes({150, 600});
    Window()->showMaximized();
    ASSERT_TRUE(QTest::qWaitFor([] { return Window()->isMaximized(); }));
    QApplication::processEvents();
    EXPECT_NEAR(Tutorial()->width(), Window()->width() / 2, splitter->handleWidth());
    Window()->showNormal();
    Window()->resize(1000, 700);
    QApplication::processEvents();
    EXPECT_NEAR(Tutorial()->width(), Editor()->width(), 1);
}

// The share of each pane follows the window, and the script keeps room for a line of 40
// characters wherever the window is wide enough for that and a narrow tutorial pane.
TEST_F(MainWindowTest, ThePanesFollowTheWindowAndTheScriptKeepsFortyColumns)
{
    Start();
    QStringList lines;
    for (int i = 0; i < 100; ++i)
        lines.append(QString(40, u'0'));
    Editor()->setPlainText(lines.join(u'\n'));
    const auto resize = [](int width) {
        Window()->resize(width, 500);
        QApplication::processEvents();
    };
    const auto fortyColumnsShow = [] { return Editor()->horizontalScrollBar()->maximum() == 0; };

    resize(1600);
    EXPECT_NEAR(Tutorial()->width(), Editor()->width(), 1) << "1600: halves";
    resize(800);
    EXPECT_NEAR(Tutorial()->width(), Editor()->width(), 1) << "800: still halves";
    EXPECT_TRUE(fortyColumnsShow()) << "800: the editor shows only " << Editor()->width() << " pixels";
    resize(620);
    EXPECT_TRUE(fortyColumnsShow()) << "620: the editor shows only " << Editor()->width() << " pixels";
    EXPECT_GT(Tutorial()->width(), 150) << "620: the tutorial keeps a usable width";
    resize(320);
    EXPECT_GT(Tutorial()->width(), 50) << "320: neither pane disappears";
    EXPECT_GT(Editor()->width(), 50) << "320: neither pane disappears";
    resize(1600);
    EXPECT_NEAR(Tutorial()->width(), Editor()->width(), 1) << "1600 again: halves again";
}

TEST_F(MainWindowTest, AltLeftAndAltRightDoNothingInEitherPane)
{
    Start();
    ClickLink(QStringLiteral("template.html"));
    Editor()->setPlainText(QStringLiteral("line one\nline two"));
    QTextCursor cursor = Editor()->textCursor();
    cursor.setPosition(4);
    Editor()->setTextCursor(cursor);
    const int steps = Window()->model().StepCount();

    for (QWidget* pane : {static_cast<QWidget*>(Tutorial()), static_cast<QWidget*>(Editor())}) {
        pane->setFocus();
        QTest::keyClick(pane, Qt::Key_Left, Qt::AltModifier);
        QTest::keyClick(pane, Qt::Key_Right, Qt::AltModifier);
    }
    EXPECT_EQ(SourceName(), "template.html");
    EXPECT_EQ(Window()->model().StepCount(), steps);
    EXPECT_EQ(Editor()->textCursor().position(), 4);
}

TEST_F(MainWindowTest, F6AndShiftF6MoveBetweenThePanes)
{
    Start();
    Tutorial()->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([] { return Tutorial()->hasFocus(); }));
    QTest::keyClick(Tutorial(), Qt::Key_F6);
    EXPECT_TRUE(Editor()->hasFocus());
    QTest::keyClick(Editor(), Qt::Key_F6, Qt::ShiftModifier);
    EXPECT_TRUE(Tutorial()->hasFocus());
}

TEST_F(MainWindowTest, AtStartTheTutorialPaneHasTheKeyboard)
{
    Start();
    ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::focusWidget() != nullptr; }));
    EXPECT_EQ(QApplication::focusWidget(), Tutorial()) << QApplication::focusWidget()->metaObject()->className();
}

TEST_F(MainWindowTest, CopyOfTheEditMenuActsOnTheActivePane)
{
    Start();
    Editor()->setPlainText(QStringLiteral("E3DInit"));
    Editor()->selectAll();
    Editor()->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([] { return Editor()->hasFocus(); }));
    Window()->commandAction(MenuCommand::Copy)->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("E3DInit"));

    Tutorial()->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([] { return Tutorial()->hasFocus(); }));
    Tutorial()->selectAll();
    Window()->commandAction(MenuCommand::Copy)->trigger();
    EXPECT_TRUE(QApplication::clipboard()->text().contains(QStringLiteral("テンプレートを書く")));
}

TEST_F(MainWindowTest, RemovingTheRegistrationDeletesBothFilesUntilTheNextStart)
{
    Start();
    const DesktopRegistration registration = StudioApplication::desktopRegistration().value();
    ASSERT_TRUE(QFile::exists(registration.mimePackagePath()));
    ASSERT_TRUE(QFile::exists(registration.desktopEntryPath()));

    Window()->commandAction(MenuCommand::Unregister)->trigger();

    EXPECT_FALSE(QFile::exists(registration.mimePackagePath()));
    EXPECT_FALSE(QFile::exists(registration.desktopEntryPath()));
    ASSERT_EQ(m_messages.Boxes().size(), 1U);
    EXPECT_EQ(m_messages.Boxes()[0].text, "レジストリを削除しました。");

    App().shutDown();
    Start();
    EXPECT_TRUE(QFile::exists(registration.mimePackagePath()));
    EXPECT_TRUE(QFile::exists(registration.desktopEntryPath()));
}

TEST_F(MainWindowTest, AboutShowsTheVersionModally)
{
    Start();
    QString caption;
    QStringList texts;
    QStringList buttons;
    bool hasIcon = false;
    bool okIsDefault = false;
    bool okCloses = false;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        caption = dialog->windowTitle();
        for (const QLabel* label : dialog->findChildren<QLabel*>()) {
            if (!label->pixmap().isNull())
                hasIcon = true;
            else
                texts.append(label->text());
        }
        QPushButton* ok = nullptr;
        for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
            buttons.append(button->text());
            ok = button;
        }
        if (ok != nullptr) {
            okIsDefault = ok->isDefault();
            ok->click();
        }
        okCloses = !dialog->isVisible();
        if (!okCloses)
            dialog->reject();
    });
    Window()->commandAction(MenuCommand::About)->trigger();

    EXPECT_EQ(caption, QStringLiteral("バージョン情報 MorsiloStudio"));
    EXPECT_TRUE(hasIcon);
    ASSERT_GE(texts.size(), 2);
    EXPECT_EQ(texts.front(), QStringLiteral("MorsiloStudio for HSP, Version 0.5"));
    // One button, OK, which Enter presses and which closes the box.
    EXPECT_EQ(buttons, QStringList{QStringLiteral("OK")});
    EXPECT_TRUE(okIsDefault);
    EXPECT_TRUE(okCloses);
}

struct AcceleratorCase {
    const char* name;
    QKeyCombination keys;
    MenuCommand id;
};

class AcceleratorTest : public AppFixture, public ::testing::WithParamInterface<AcceleratorCase> {};

// Every key of the window reaches its command, and no two commands claim the same key (Qt
// would then run neither).
TEST_P(AcceleratorTest, TheKeyRunsItsCommand)
{
    Start();
    QAction* action = Window()->commandAction(GetParam().id);
    ASSERT_NE(action, nullptr);
    QSignalSpy triggered(action, &QAction::triggered);
    QTest::keyClick(Window(), GetParam().keys.key(), GetParam().keys.keyboardModifiers());
    EXPECT_EQ(triggered.count(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, AcceleratorTest,
    ::testing::Values(AcceleratorCase{"CtrlN", Qt::CTRL | Qt::Key_N, MenuCommand::NewFile},
                      AcceleratorCase{"CtrlO", Qt::CTRL | Qt::Key_O, MenuCommand::OpenFile},
                      AcceleratorCase{"CtrlS", Qt::CTRL | Qt::Key_S, MenuCommand::SaveFile},
                      AcceleratorCase{"CtrlShiftS", Qt::CTRL | Qt::SHIFT | Qt::Key_S, MenuCommand::SaveFileAs},
                      AcceleratorCase{"CtrlX", Qt::CTRL | Qt::Key_X, MenuCommand::Cut},
                      AcceleratorCase{"ShiftDelete", Qt::SHIFT | Qt::Key_Delete, MenuCommand::Cut},
                      AcceleratorCase{"CtrlC", Qt::CTRL | Qt::Key_C, MenuCommand::Copy},
                      AcceleratorCase{"CtrlInsert", Qt::CTRL | Qt::Key_Insert, MenuCommand::Copy},
                      AcceleratorCase{"CtrlV", Qt::CTRL | Qt::Key_V, MenuCommand::Paste},
                      AcceleratorCase{"ShiftInsert", Qt::SHIFT | Qt::Key_Insert, MenuCommand::Paste},
                      AcceleratorCase{"CtrlZ", Qt::CTRL | Qt::Key_Z, MenuCommand::Undo},
                      AcceleratorCase{"CtrlY", Qt::CTRL | Qt::Key_Y, MenuCommand::Redo},
                      AcceleratorCase{"CtrlA", Qt::CTRL | Qt::Key_A, MenuCommand::SelectAll},
                      AcceleratorCase{"F5", QKeyCombination(Qt::Key_F5), MenuCommand::CompileRun},
                      AcceleratorCase{"F6", QKeyCombination(Qt::Key_F6), MenuCommand::NextPane},
                      AcceleratorCase{"ShiftF6", Qt::SHIFT | Qt::Key_F6, MenuCommand::PreviousPane},
                      AcceleratorCase{"AltLeft", Qt::ALT | Qt::Key_Left, MenuCommand::Back},
                      AcceleratorCase{"AltRight", Qt::ALT | Qt::Key_Right, MenuCommand::Forward},
                      AcceleratorCase{"CtrlF", Qt::CTRL | Qt::Key_F, MenuCommand::Find},
                      AcceleratorCase{"F1", QKeyCombination(Qt::Key_F1), MenuCommand::CommandHelp}),
    [](const auto& info) { return std::string(info.param.name); });

// The command table writes its keys as text, which the browser's page reads too: each one is a
// single key that Qt reads back as written.
TEST(CommandKeysTest, EveryKeyTextIsOneKeyQtReadsBackTheSame)
{
    for (const CommandRow& row : kCommandTable) {
        for (const char* keys : row.keys) {
            if (keys[0] == '\0')
                continue;
            const QKeySequence sequence = QKeySequence::fromString(QString::fromLatin1(keys), QKeySequence::PortableText);
            ASSERT_EQ(sequence.count(), 1) << keys;
            EXPECT_NE(sequence[0].key(), Qt::Key_unknown) << keys;
            EXPECT_EQ(sequence.toString(QKeySequence::PortableText).toStdString(), keys);
        }
    }
}

} // namespace
