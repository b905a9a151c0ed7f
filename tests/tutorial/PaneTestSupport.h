#pragma once

#include "platform/qt/MessageBox.h"
#include "support/TemporaryFolder.h"

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextFragment>

#include <filesystem>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <system_error>
#include <vector>

namespace PaneTest {

using ::TemporaryFolder;

/// Makes an HTML folder at folder with the installed files (style sheet, template page).
inline void SeedHtmlFolder(const std::filesystem::path& folder)
{
    std::filesystem::create_directories(folder);
    const std::filesystem::path installed = std::filesystem::path(MORSILO_ASSETS_DIR) / "MorsiloStudioHTML";
    for (const auto& entry : std::filesystem::directory_iterator(installed))
        std::filesystem::copy_file(entry.path(), folder / entry.path().filename(),
                                   std::filesystem::copy_options::overwrite_existing);
}

/// Takes every message box while it lives; questions get the answer set here.
class MessageCapture {
public:
    MessageCapture()
    {
        MessageBox::SetSinkForTesting([this](const MessageBox::Captured& box) {
            m_boxes.push_back(box);
            return m_answer;
        });
    }
    ~MessageCapture() { MessageBox::SetSinkForTesting(nullptr); }
    MessageCapture(const MessageCapture&) = delete;
    MessageCapture& operator=(const MessageCapture&) = delete;

    void Answer(MessageBox::Answer answer) { m_answer = answer; }
    const std::vector<MessageBox::Captured>& Boxes() const { return m_boxes; }
    void Clear() { m_boxes.clear(); }

private:
    std::vector<MessageBox::Captured> m_boxes;
    MessageBox::Answer m_answer = MessageBox::Answer::Yes;
};

/// Where a link to href is drawn, in the browser's viewport coordinates.
inline std::optional<QPoint> AnchorPoint(const QTextBrowser& browser, const QString& href)
{
    for (QTextBlock block = browser.document()->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.charFormat().isAnchor() || fragment.charFormat().anchorHref() != href)
                continue;
            QTextCursor cursor(browser.document());
            cursor.setPosition(fragment.position() + 1);
            return browser.cursorRect(cursor).center();
        }
    }
    return std::nullopt;
}

/// A point of every page that is no link: the top-left corner, inside the page margin.
inline constexpr QPoint kPlainPoint{3, 3};

/// How many pixels of an image satisfy a test.
inline int CountPixels(const QImage& image, const std::function<bool(QColor)>& test)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (test(image.pixelColor(x, y)))
                ++count;
        }
    }
    return count;
}

/// Glyphs of the red code blocks.
inline bool IsRedText(QColor c)
{
    return c.red() > 150 && c.green() < 90 && c.blue() < 90;
}

/// Glyphs of the green code blocks.
inline bool IsGreenText(QColor c)
{
    return c.green() > 90 && c.red() < 80 && c.blue() < 100 && c.green() > c.red() + 40;
}

} // namespace PaneTest
