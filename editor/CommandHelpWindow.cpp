#include "editor/CommandHelpWindow.h"

#include "editor/CommandHelp.h"
#include "editor/EditorTexts.h"
#include "editor/HspVocabulary.h"
#include "platform/qt/FilledText.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>
#include <string>

namespace {

constexpr int kWindowWidth = 440;

// Faces with Japanese glyphs of their own: lines laid out in a Latin face with the Japanese
// borrowed from another would run into each other.
const QStringList kTextFamilies{"Noto Sans CJK JP", "IPAPGothic", "IPAGothic", "MS UI Gothic"};
const QStringList kUsageFamilies{"Noto Sans Mono CJK JP", "IPAGothic", "MS Gothic", "monospace"};

QString FromView(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

const char* KindText(HspWordKind kind)
{
    switch (kind) {
    case HspWordKind::Keyword: return kHelpKindKeyword;
    case HspWordKind::Command: return kHelpKindCommand;
    case HspWordKind::Function: return kHelpKindFunction;
    case HspWordKind::SystemVariable: return kHelpKindSystemVariable;
    case HspWordKind::Command3D: return kHelpKindCommand3D;
    case HspWordKind::Unknown:
    case HspWordKind::NotYetAvailable: break;
    }
    return "";
}

} // namespace

CommandHelpPage ComposeCommandHelp(const QString& name)
{
    CommandHelpPage page;
    page.name = name;
    if (name.isEmpty()) {
        page.text = QString::fromUtf8(kHelpNoWord);
        return page;
    }
    const std::string ascii = name.toStdString();
    const HspWordKind kind = ClassifyHspWord(ascii);
    page.kind = QString::fromUtf8(KindText(kind));
    const CommandHelpEntry* entry = kind == HspWordKind::Unknown || kind == HspWordKind::NotYetAvailable
                                        ? nullptr
                                        : FindCommandHelp(ascii);
    if (entry != nullptr) {
        page.explained = true;
        page.name = FromView(entry->name);
        page.usage = FromView(entry->usage);
        if (!entry->parameters.empty())
            page.parameters = FromView(entry->parameters).split(u'\n');
        page.text = FromView(entry->summary);
        return page;
    }
    switch (kind) {
    case HspWordKind::Unknown:
        page.text = FilledText(kHelpUnknownName, {name});
        break;
    case HspWordKind::NotYetAvailable:
        page.text = FilledText(kHelpNotYetAvailable, {name});
        break;
    default:
        page.text = FilledText(kHelpNotWritten, {name, page.kind});
        break;
    }
    return page;
}

CommandHelpWindow::CommandHelpWindow(QWidget* parent)
    : QWidget(parent, Qt::Tool)
{
    setWindowTitle(QString::fromUtf8(kHelpWindowTitle));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFixedWidth(kWindowWidth);
    QFont textFont = font();
    textFont.setFamilies(kTextFamilies);
    setFont(textFont);

    m_name = new QLabel(this);
    m_name->setObjectName(QStringLiteral("helpName"));
    QFont nameFont = m_name->font();
    nameFont.setBold(true);
    nameFont.setPointSizeF(nameFont.pointSizeF() * 1.3);
    m_name->setFont(nameFont);
    m_name->setTextFormat(Qt::PlainText);

    m_usage = new QLabel(this);
    m_usage->setObjectName(QStringLiteral("helpUsage"));
    QFont usageFont = textFont;
    usageFont.setFamilies(kUsageFamilies);
    usageFont.setStyleHint(QFont::TypeWriter);
    m_usage->setFont(usageFont);
    m_usage->setTextFormat(Qt::PlainText);
    m_usage->setTextInteractionFlags(Qt::TextSelectableByMouse);

    m_parametersHeading = new QLabel(QString::fromUtf8(kHelpParameters), this);
    QFont headingFont = textFont;
    headingFont.setBold(true);
    m_parametersHeading->setFont(headingFont);

    m_parameters = new QLabel(this);
    m_parameters->setObjectName(QStringLiteral("helpParameters"));
    m_parameters->setTextFormat(Qt::PlainText);
    m_parameters->setWordWrap(true);

    m_text = new QLabel(this);
    m_text->setObjectName(QStringLiteral("helpText"));
    m_text->setTextFormat(Qt::PlainText);
    m_text->setWordWrap(true);

    auto* close = new QPushButton(QString::fromUtf8(kHelpClose), this);
    close->setObjectName(QStringLiteral("helpClose"));
    connect(close, &QPushButton::clicked, this, &QWidget::hide);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(close);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_name);
    layout->addWidget(m_usage);
    layout->addWidget(m_parametersHeading);
    layout->addWidget(m_parameters);
    layout->addWidget(m_text);
    layout->addLayout(buttons);
}

void CommandHelpWindow::showHelp(const QString& name, const QPoint& globalPos)
{
    showPage(ComposeCommandHelp(name));
    adjustSize();
    // Wholly on the screen, however near its edge the caret stands.
    QPoint topLeft = globalPos;
    if (const QScreen* screen = QGuiApplication::screenAt(globalPos)) {
        const QRect room = screen->availableGeometry();
        topLeft.setX(std::clamp(topLeft.x(), room.left(), std::max(room.left(), room.right() - width())));
        topLeft.setY(std::clamp(topLeft.y(), room.top(), std::max(room.top(), room.bottom() - height())));
    }
    move(topLeft);
    show();
    raise();
}

void CommandHelpWindow::showPage(const CommandHelpPage& page)
{
    m_page = page;
    QString heading = page.name;
    if (!page.kind.isEmpty())
        heading += QStringLiteral("　（") + page.kind + QStringLiteral("）");
    m_name->setText(heading);
    m_name->setVisible(!heading.isEmpty());
    m_usage->setText(page.usage);
    m_usage->setVisible(page.explained);
    m_parameters->setText(page.parameters.isEmpty() ? QString::fromUtf8(kHelpNoParameters)
                                                     : page.parameters.join(u'\n'));
    m_parametersHeading->setVisible(page.explained);
    m_parameters->setVisible(page.explained);
    m_text->setText(page.text);
}

void CommandHelpWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        hide();
        return;
    }
    QWidget::keyPressEvent(event);
}
