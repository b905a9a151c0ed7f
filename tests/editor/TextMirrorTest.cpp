// The editor's text and the studio core's stay the same through every kind of edit, and the
// core's "changed since saved" follows the editor's undo.

#include "editor/ScriptEditor.h"
#include "editor/TextMirror.h"
#include "tests/editor/ViewFixture.h"
#include "workfile/WorkFile.h"

#include <QApplication>
#include <QClipboard>
#include <QTest>
#include <QTextCursor>

#include <functional>

namespace {

using TextMirrorTest = ViewFixture;

std::string CoreSees(const ScriptEditor& view)
{
    return TextMirror::textOf(*view.document());
}

TEST_F(TextMirrorTest, EveryEditReachesTheCore)
{
    struct Row {
        const char* name;
        std::function<void(ScriptEditor&)> edit;
    };
    const Row rows[] = {
        {"typing", [](ScriptEditor& v) { QTest::keyClicks(&v, QStringLiteral("mes \"a\"")); }},
        {"a new line", [](ScriptEditor& v) { QTest::keyClick(&v, Qt::Key_Return); }},
        {"backspace over a line end",
         [](ScriptEditor& v) {
             QTest::keyClick(&v, Qt::Key_Return);
             QTest::keyClick(&v, Qt::Key_Backspace);
         }},
        {"Japanese and a character outside the basic plane",
         [](ScriptEditor& v) { v.insertPlainText(QStringLiteral("; 日本語 😀\n")); }},
        {"a paste over a selection of lines",
         [](ScriptEditor& v) {
             QTextCursor cursor(v.document());
             cursor.setPosition(2);
             cursor.movePosition(QTextCursor::Down, QTextCursor::KeepAnchor, 2);
             v.setTextCursor(cursor);
             QGuiApplication::clipboard()->setText(QStringLiteral("pasted\r\nlines\r\n"));
             v.paste();
         }},
        {"delete everything", [](ScriptEditor& v) {
             v.selectAll();
             QTest::keyClick(&v, Qt::Key_Delete);
         }},
        {"undo and redo",
         [](ScriptEditor& v) {
             QTest::keyClicks(&v, QStringLiteral("xyz"));
             v.undo();
             v.redo();
             v.undo();
         }},
        {"a whole new text", [](ScriptEditor& v) { v.setPlainText(QStringLiteral("stop\n")); }},
        {"the end of the text removed",
         [](ScriptEditor& v) {
             QTextCursor cursor(v.document());
             cursor.movePosition(QTextCursor::End);
             cursor.movePosition(QTextCursor::PreviousCharacter, QTextCursor::KeepAnchor, 3);
             cursor.removeSelectedText();
         }},
    };
    m_view->setPlainText(QStringLiteral("line 0\nline 1\nline 2\nline 3"));
    m_view->setFocus();
    for (const Row& row : rows) {
        row.edit(*m_view);
        EXPECT_EQ(m_core.text().utf8(), CoreSees(*m_view)) << row.name;
        EXPECT_EQ(m_core.text().length(), static_cast<TextPosition>(m_view->document()->characterCount() - 1)) << row.name;
    }
}

TEST_F(TextMirrorTest, RecolouringIsNoChange)
{
    m_view->setPlainText(QStringLiteral("mes \"x\"\nstop\n"));
    m_core.markSaved("/home/learner/a.mrsd");
    m_view->setColouring(false);
    m_view->setColouring(true);
    EXPECT_FALSE(m_core.isModified());
    EXPECT_EQ(m_core.text().utf8(), "mes \"x\"\nstop\n");
}

TEST_F(TextMirrorTest, UndoingBackToTheSavedTextMakesTheCoreUnchanged)
{
    m_view->setPlainText(QStringLiteral("mes 1"));
    m_core.markSaved("/home/learner/a.mrsd");
    EXPECT_FALSE(m_view->document()->isModified()) << "the save reaches the editor's mark";
    m_view->moveCursor(QTextCursor::End);
    QTest::keyClicks(m_view.get(), QStringLiteral("0"));
    EXPECT_TRUE(m_core.isModified());
    m_view->undo();
    EXPECT_FALSE(m_core.isModified());
    m_view->redo();
    EXPECT_TRUE(m_core.isModified());
}

TEST_F(TextMirrorTest, AnOpenedWorkReplacesTheEditorsTextAndItsUndo)
{
    QTest::keyClicks(m_view.get(), QStringLiteral("typed before"));
    const std::string bytes = WorkFile::MakeBytes("#include \"hspdef.as\"\n日本\n", {});
    WorkFile::Error error;
    ASSERT_TRUE(m_core.openBytes(bytes, "/home/learner/b.mrsd", error)) << error.reason;
    EXPECT_EQ(m_view->toPlainText(), QStringLiteral("#include \"hspdef.as\"\n日本\n"));
    EXPECT_FALSE(m_view->document()->isUndoAvailable()) << "nothing of the old text can come back";
    EXPECT_FALSE(m_view->document()->isModified());

    ASSERT_TRUE(m_core.openRecoveryBytes(bytes, error)) << "recovered work";
    EXPECT_TRUE(m_view->document()->isModified()) << "recovered work is unsaved";
}

} // namespace
