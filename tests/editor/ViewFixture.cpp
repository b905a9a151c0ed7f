#include "tests/editor/ViewFixture.h"

#include "model/ScriptModel.h"
#include "platform/qt/Clipboard.h"

#include <QApplication>
#include <QClipboard>
#include <QScrollBar>
#include <QTextBlock>

void ViewFixture::SetUp()
{
    Clipboard::SetClipboardAvailableForTesting(true);
    QGuiApplication::clipboard()->clear();
    m_view = std::make_unique<ScriptEditor>(m_core);
    QObject::connect(m_view.get(), &ScriptEditor::cameOverToPaste, [this] {
        m_pane.m_pasted = true;
        ++m_pane.m_calls;
    });
    m_view->resize(400, 300);
    m_view->show();
    m_gutter = m_view->gutter();
    Flush();
}

void ViewFixture::TearDown()
{
    m_view.reset();
    Clipboard::SetClipboardAvailableForTesting(true);
    QGuiApplication::clipboard()->clear();
}

void ViewFixture::Record(const std::vector<Edit>& edits)
{
    for (const Edit& edit : edits)
        m_core.recordStepQuietly(edit.object, edit.kind, edit.mode, edit.lineCount);
}

void ViewFixture::ReportErrorAt(int line)
{
    m_core.showErrors({ScriptError{"hsptmp", line, "x", true}});
}

QString ViewFixture::NumberedLines(int count)
{
    QStringList lines;
    for (int i = 0; i < count; ++i)
        lines << QStringLiteral("line %1").arg(i);
    return lines.join(u'\n');
}

int ViewFixture::LineStart(int line) const
{
    return m_view->document()->findBlockByNumber(line).position();
}

void ViewFixture::ScrollTo(int line)
{
    m_view->verticalScrollBar()->setValue(line);
}

void ViewFixture::Flush()
{
    QApplication::processEvents();
    QApplication::sendPostedEvents();
}

QImage ViewFixture::GrabGutter() const
{
    return m_gutter->grab().toImage().convertToFormat(QImage::Format_RGB32);
}
