#include "editor/ArrowGutter.h"
#include "editor/ScriptEditor.h"
#include "editor/ScriptHighlighter.h"
#include "model/SnippetCatalogue.h"
#include "tests/editor/Steps.h"
#include "tests/editor/ViewFixture.h"

#include <QPaintEvent>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

#include <vector>

namespace {

using HighlighterTest = ViewFixture;

// The template with a first object, as the tutorial's first steps make it, with a Japanese
// comment and a tab inside a line so that wide glyphs and tab stops are laid out too.
QString TutorialScript()
{
    QString text = QString::fromStdString(SnippetCatalogue::Text(0) + SnippetCatalogue::SnippetFor(kKindAddCharacter, 0));
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text + QStringLiteral("\tmes \"位置\"\t; 日本語のコメント\n\tE3DSigLod x\n");
}

int FormattedBlocks(const QTextDocument& document)
{
    int formatted = 0;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        formatted += block.layout()->formats().isEmpty() ? 0 : 1;
    return formatted;
}

// Where every line and a few characters of each are laid out.
std::vector<QRect> Layout(const ScriptEditor& view)
{
    std::vector<QRect> rects;
    for (QTextBlock block = view.document()->begin(); block.isValid(); block = block.next()) {
        for (int offset : {0, 1, 5, 12, block.length() - 1}) {
            QTextCursor cursor(block);
            cursor.setPosition(block.position() + std::clamp(offset, 0, block.length() - 1));
            rects.push_back(view.cursorRect(cursor));
        }
    }
    return rects;
}

// True when every pixel of the image is a grey (white text on black is drawn in greys).
bool AllGrey(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.red() != c.green() || c.green() != c.blue())
                return false;
        }
    return true;
}

TEST_F(HighlighterTest, ColouringIsOnAtFirstAndTheToggleTakesTheColoursOffAndBack)
{
    m_view->setPlainText(TutorialScript());
    EXPECT_TRUE(m_view->isColouring());
    const int coloured = FormattedBlocks(*m_view->document());
    EXPECT_GT(coloured, 20);

    m_view->setColouring(false);
    EXPECT_FALSE(m_view->isColouring());
    EXPECT_EQ(FormattedBlocks(*m_view->document()), 0);

    m_view->setColouring(true);
    Flush(); // the highlighter colours a document it is given anew on the next turn
    EXPECT_EQ(FormattedBlocks(*m_view->document()), coloured);
}

TEST_F(HighlighterTest, ColouringNeverChangesTheTextItsHistoryOrItsLayout)
{
    m_view->setPlainText(TutorialScript());
    m_view->setColouring(false);
    Flush();
    const QString text = m_view->toPlainText();
    const std::vector<QRect> plain = Layout(*m_view);
    const int lineHeight = m_view->lineHeight();

    m_view->setColouring(true);
    Flush();
    ASSERT_GT(FormattedBlocks(*m_view->document()), 0);
    EXPECT_EQ(m_view->toPlainText(), text);
    EXPECT_EQ(m_view->document()->availableUndoSteps(), 0) << "colouring is nothing to undo";
    EXPECT_FALSE(m_view->document()->isModified());
    EXPECT_EQ(Layout(*m_view), plain);
    EXPECT_EQ(m_view->lineHeight(), lineHeight);
}

TEST_F(HighlighterTest, TheGuttersNumbersAndArrowsKeepTheirPixels)
{
    m_view->resize(400, 40 * m_gutter->lineHeight());
    m_view->setPlainText(TutorialScript());
    Record({kTemplateStep, kHomePage, kAddCharacter});
    m_view->showLastStep();
    m_view->setColouring(false);
    Flush();
    m_view->repaintGutter();
    const QImage plain = GrabGutter();

    m_view->setColouring(true);
    Flush();
    m_view->repaintGutter();
    const QImage coloured = GrabGutter();
    EXPECT_EQ(coloured, plain);
    // The step's red arrow is in the picture compared.
    bool red = false;
    for (int y = 0; y < coloured.height() && !red; ++y)
        red = coloured.pixelColor(20, y) == QColor(255, 0, 0);
    EXPECT_TRUE(red);
}

TEST_F(HighlighterTest, AKnownCommandShowsInColourAndAMisspeltOneInWhite)
{
    m_view->setPlainText(QStringLiteral("E3DSigLoad\nE3DSigLod"));
    m_view->setTextCursor(QTextCursor(m_view->document()->lastBlock())); // caret away from line 0
    m_view->moveCursor(QTextCursor::End);
    Flush();
    const int h = m_view->lineHeight();
    const int width = m_view->fontMetrics().horizontalAdvance(QStringLiteral("E3DSigLoad"));
    const QImage viewport = m_view->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_FALSE(AllGrey(viewport.copy(0, 0, width, h))) << "E3DSigLoad is coloured";
    // Left of the caret's column only: the caret itself is drawn at the end of the text.
    EXPECT_TRUE(AllGrey(viewport.copy(0, h, width - 2 * m_view->fontMetrics().averageCharWidth(), h)))
        << "E3DSigLod stays white";
}

TEST_F(HighlighterTest, TypingRecoloursTheLineAndWhatItOpens)
{
    m_view->setPlainText(QStringLiteral("mes 1\nmes 2\nmes 3"));
    const auto formatsOf = [this](int line) { return m_view->document()->findBlockByNumber(line).layout()->formats(); };
    ASSERT_FALSE(formatsOf(2).isEmpty());

    QTextCursor cursor(m_view->document()->firstBlock());
    cursor.insertText(QStringLiteral("/* "));
    for (int line = 0; line < 3; ++line) {
        const QList<QTextLayout::FormatRange> formats = formatsOf(line);
        ASSERT_EQ(formats.size(), 1) << line;
        EXPECT_EQ(formats[0].format.foreground().color(), ColourOf(ColourRole::Comment)) << line;
    }
    cursor.insertText(QStringLiteral("*/ "));
    EXPECT_EQ(formatsOf(2).size(), 2) << "closing the comment gives mes and 3 their colours back";
}

// Collects the regions painted on a widget.
class PaintRecorder : public QObject {
public:
    explicit PaintRecorder(QWidget* widget) { widget->installEventFilter(this); }
    QRegion m_painted;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            m_painted += static_cast<QPaintEvent*>(event)->region();
        return false;
    }
};

// Colouring the line a key changed must not make the whole pane repaint at every key: in a
// long script that is what typing would wait for.
TEST_F(HighlighterTest, AKeyPressRepaintsItsLineOnly)
{
    m_view->resize(400, 30 * m_gutter->lineHeight());
    m_view->setPlainText(TutorialScript());
    m_view->setFocus();
    QTextCursor cursor(m_view->document()->findBlockByNumber(10));
    cursor.movePosition(QTextCursor::EndOfBlock);
    m_view->setTextCursor(cursor);
    Flush();
    const int h = m_view->lineHeight();
    for (const Qt::Key key : {Qt::Key_X, Qt::Key_Backspace}) {
        PaintRecorder recorder(m_view->viewport());
        QTest::keyClick(m_view.get(), key);
        Flush();
        ASSERT_FALSE(recorder.m_painted.isEmpty());
        EXPECT_LE(recorder.m_painted.boundingRect().height(), 2 * h) << "key " << key;
    }
    // A key that opens a comment does recolour the lines after it, and so repaints them.
    PaintRecorder recorder(m_view->viewport());
    QTest::keyClicks(m_view.get(), QStringLiteral("/*"));
    Flush();
    EXPECT_GT(recorder.m_painted.boundingRect().height(), 10 * h);
}

} // namespace
