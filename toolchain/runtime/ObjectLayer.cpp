#include "ObjectLayer.h"

#include "PictureButton.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

#include <algorithm>

namespace hsp {

ObjectLayer::ObjectLayer(QWidget* window)
    : m_window(window)
{
}

ObjectLayer::~ObjectLayer()
{
    Clear(0, -1);
}

void ObjectLayer::SetSize(QSize size, int space)
{
    m_size = QSize(std::max(1, size.width()), std::max(1, size.height()));
    m_space = std::max(0, space);
}

void ObjectLayer::SetMode(int mode, bool tab)
{
    m_fontMode = mode & 3;
    m_useColours = (mode & 4) != 0;
    m_tab = tab;
}

void ObjectLayer::SetColours(QColor text, QColor background)
{
    m_text = text;
    m_background = background;
}

QFont ObjectLayer::ObjectFont() const
{
    if (m_fontMode == 2)
        return m_scriptFont;
    QFont f = m_fontMode == 1 ? QFontDatabase::systemFont(QFontDatabase::GeneralFont) : QFont();
    if (m_fontMode != 1)
        f.setPixelSize(12);
    return f;
}

int ObjectLayer::Place(QWidget* widget, QPoint at, QSize size)
{
    if (static_cast<int>(m_objects.size()) >= kMaxObjects) {
        delete widget;
        return -1;
    }
    if (widget) {
        widget->setFont(ObjectFont());
        widget->setGeometry(QRect(at, size));
        widget->setFocusPolicy(m_tab ? Qt::StrongFocus : Qt::ClickFocus);
        if (m_useColours) {
            QPalette colours = widget->palette();
            for (const QPalette::ColorRole role : {QPalette::Text, QPalette::ButtonText, QPalette::WindowText})
                colours.setColor(role, m_text);
            for (const QPalette::ColorRole role : {QPalette::Base, QPalette::Button, QPalette::Window})
                colours.setColor(role, m_background);
            widget->setPalette(colours);
            widget->setAutoFillBackground(true);
        }
        widget->show();
    }
    m_objects.push_back({widget, true});
    return static_cast<int>(m_objects.size()) - 1;
}

int ObjectLayer::AddButton(QPoint at, QSize size, const QString& text, std::function<void()> clicked,
                           const std::array<QImage, 3>* pictures)
{
    QPushButton* b = nullptr;
    if (m_window) {
        b = pictures ? new PictureButton(text, *pictures, m_window) : new QPushButton(text, m_window);
        QObject::connect(b, &QPushButton::clicked, b, [clicked]() { clicked(); });
    }
    return Place(b, at, size);
}

int ObjectLayer::AddText(QPoint at, QSize size, const QString& text, int maxLength, bool multiLine, bool readOnly,
                         std::function<void(const QString&)> changed)
{
    QWidget* w = nullptr;
    if (m_window) {
        if (multiLine) {
            auto* e = new QPlainTextEdit(text, m_window);
            e->setReadOnly(readOnly);
            QObject::connect(e, &QPlainTextEdit::textChanged, e, [e, changed, maxLength]() {
                QString now = e->toPlainText();
                if (maxLength > 0 && now.size() > maxLength) {
                    // The limit holds for typing and pasting alike.
                    now.truncate(maxLength);
                    e->setPlainText(now);
                    return;
                }
                changed(now);
            });
            w = e;
        } else {
            auto* e = new QLineEdit(text, m_window);
            if (maxLength > 0)
                e->setMaxLength(maxLength);
            QObject::connect(e, &QLineEdit::textChanged, e, [changed](const QString& now) { changed(now); });
            w = e;
        }
    }
    return Place(w, at, size);
}

int ObjectLayer::AddCheck(QPoint at, QSize size, const QString& label, bool checked, std::function<void(bool)> changed)
{
    QCheckBox* c = nullptr;
    if (m_window) {
        c = new QCheckBox(label, m_window);
        c->setChecked(checked);
        QObject::connect(c, &QCheckBox::toggled, c, [changed](bool on) { changed(on); });
    }
    return Place(c, at, size);
}

int ObjectLayer::AddChoice(QPoint at, QSize size, const QStringList& items, int selected, bool dropDown,
                           std::function<void(int)> changed)
{
    QWidget* w = nullptr;
    if (m_window) {
        if (dropDown) {
            auto* c = new QComboBox(m_window);
            c->addItems(items);
            c->setCurrentIndex(selected >= 0 && selected < items.size() ? selected : -1);
            QObject::connect(c, &QComboBox::currentIndexChanged, c, [changed](int i) { changed(i); });
            w = c;
        } else {
            auto* l = new QListWidget(m_window);
            l->addItems(items);
            l->setCurrentRow(selected >= 0 && selected < items.size() ? selected : -1);
            QObject::connect(l, &QListWidget::currentRowChanged, l, [changed](int i) { changed(i); });
            w = l;
        }
    }
    return Place(w, at, size);
}

bool ObjectLayer::Has(int id) const
{
    return id >= 0 && id < static_cast<int>(m_objects.size()) && m_objects[static_cast<std::size_t>(id)].present;
}

QWidget* ObjectLayer::Widget(int id) const
{
    return Has(id) ? m_objects[static_cast<std::size_t>(id)].widget.data() : nullptr;
}

bool ObjectLayer::SetText(int id, const QString& text)
{
    if (!Has(id))
        return false;
    QWidget* w = Widget(id);
    if (auto* b = qobject_cast<QPushButton*>(w))
        b->setText(text);
    else if (auto* l = qobject_cast<QLineEdit*>(w))
        l->setText(text);
    else if (auto* e = qobject_cast<QPlainTextEdit*>(w))
        e->setPlainText(text);
    else if (auto* c = qobject_cast<QCheckBox*>(w))
        c->setText(text);
    else if (auto* c = qobject_cast<QComboBox*>(w)) {
        c->clear();
        c->addItems(text.split('\n', Qt::SkipEmptyParts));
    } else if (auto* l = qobject_cast<QListWidget*>(w)) {
        l->clear();
        l->addItems(text.split('\n', Qt::SkipEmptyParts));
    }
    return true;
}

bool ObjectLayer::SetNumber(int id, int value)
{
    if (!Has(id))
        return false;
    QWidget* w = Widget(id);
    if (auto* c = qobject_cast<QCheckBox*>(w))
        c->setChecked(value != 0);
    else if (auto* c = qobject_cast<QComboBox*>(w))
        c->setCurrentIndex(value >= 0 && value < c->count() ? value : -1);
    else if (auto* l = qobject_cast<QListWidget*>(w))
        l->setCurrentRow(value >= 0 && value < l->count() ? value : -1);
    else
        return SetText(id, QString::number(value));
    return true;
}

bool ObjectLayer::Focus(int id)
{
    if (!Has(id))
        return false;
    if (QWidget* w = Widget(id))
        w->setFocus(Qt::OtherFocusReason);
    return true;
}

bool ObjectLayer::Enable(int id, bool on)
{
    if (!Has(id))
        return false;
    if (QWidget* w = Widget(id))
        w->setEnabled(on);
    return true;
}

bool ObjectLayer::SetSkip(int id, int mode)
{
    if (!Has(id))
        return false;
    QWidget* w = Widget(id);
    if (!w)
        return true;
    const bool tabStops = (mode & 3) == 1;
    w->setFocusPolicy(tabStops ? Qt::StrongFocus : Qt::ClickFocus);
    // In a mesbox that the Tab key stops at, Tab goes on to the next object instead of typing.
    if (auto* e = qobject_cast<QPlainTextEdit*>(w))
        e->setTabChangesFocus(tabStops);
    return true;
}

void ObjectLayer::Clear(int from, int last)
{
    const int end = last < 0 ? static_cast<int>(m_objects.size()) - 1 : std::min(last, static_cast<int>(m_objects.size()) - 1);
    for (int id = std::max(0, from); id <= end; ++id) {
        Object& o = m_objects[static_cast<std::size_t>(id)];
        if (o.widget)
            delete o.widget.data();
        o.present = false;
    }
    // Ids are handed out again once every object after them is gone.
    while (!m_objects.empty() && !m_objects.back().present)
        m_objects.pop_back();
}

} // namespace hsp
