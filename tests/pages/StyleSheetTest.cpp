// The installed style sheet as Qt's rich text renders it: written pages show the red and
// the green blocks in their colours, and the rest of the page in neither.

#include "PageTestSupport.h"

#include <QColor>
#include <QGuiApplication>
#include <QString>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

using namespace PageTest;

const std::filesystem::path kHtmlAssets = MORSILO_HTML_ASSETS_DIR;

bool IsRed(const QColor& c)
{
    return c.red() > 150 && c.green() < 80 && c.blue() < 80;
}

bool IsGreen(const QColor& c)
{
    return c.green() > 90 && c.red() < 60 && c.blue() < 80;
}

class RenderedPage : public ModelFixture {
protected:
    // Loads a written page the way the tutorial pane does: CP932 decoded, the linked style
    // sheet handed over as a resource of the page's folder.
    void Load(const std::string& pageName)
    {
        const std::string path = m_folder.File(pageName + ".html");
        std::string utf8;
        const auto bytes = ReadBytes(path);
        ASSERT_TRUE(bytes.has_value());
        ASSERT_TRUE(Encoding::Cp932ToUtf8(*bytes, utf8));
        const auto css = ReadBytes(kHtmlAssets / "style.css");
        ASSERT_TRUE(css.has_value());
        const QUrl base = QUrl::fromLocalFile(QString::fromStdString(path));
        m_document.setBaseUrl(base);
        m_document.addResource(QTextDocument::StyleSheetResource, base.resolved(QUrl("./style.css")),
                               QString::fromUtf8(css->data(), static_cast<qsizetype>(css->size())));
        m_document.setHtml(QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())));
    }

    QColor ColourOf(const QString& text)
    {
        const QTextCursor found = m_document.find(text);
        EXPECT_FALSE(found.isNull()) << text.toStdString();
        return found.charFormat().foreground().color();
    }

    QTextDocument m_document;
};

TEST_F(RenderedPage, RedBlockIsRed)
{
    Walk(m_model, m_folder, {"index", "template", "index", "add_character"});
    Load("add_character");
    EXPECT_TRUE(IsRed(ColourOf("E3DSigLoad pathbuf.0"))) << ColourOf("E3DSigLoad pathbuf.0").name().toStdString();
    const QColor paragraph = ColourOf(QString::fromUtf8("で回転させました"));
    EXPECT_FALSE(IsRed(paragraph) || IsGreen(paragraph)) << paragraph.name().toStdString();
}

TEST_F(RenderedPage, GreenBlockIsGreen)
{
    Walk(m_model, m_folder, {"index", "template", "index", "change_move_camera0"});
    Load("change_move_camera0");
    EXPECT_TRUE(IsGreen(ColourOf("E3DGetPos hsid(0)"))) << ColourOf("E3DGetPos hsid(0)").name().toStdString();
    const QColor heading = ColourOf(QString::fromUtf8("カメラの種類を変更します。"));
    EXPECT_FALSE(IsRed(heading) || IsGreen(heading)) << heading.name().toStdString();
}

TEST_F(RenderedPage, CodeKeepsItsLineBreaksAndTabs)
{
    Walk(m_model, m_folder, {"index", "template", "index", "add_character"});
    Load("add_character");
    EXPECT_FALSE(m_document.find("E3DSetPos hsid(0), 0, 0, 0").isNull());
    EXPECT_TRUE(m_document.toPlainText().contains("\tE3DSetPos hsid(0), 0, 0, 0\n\n\tE3DRotateY"));
}

} // namespace

int main(int argc, char** argv)
{
    // Headless by default: the pages are rendered, never shown.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
