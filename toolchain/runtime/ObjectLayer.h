#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPoint>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <array>
#include <functional>
#include <vector>

namespace hsp {

/// The objects of one window (button, input, mesbox, chkbox, combox, listbox) as Qt widgets
/// laid on it. Ids count from 0 per window, as the commands report them in stat; the owner is
/// told of every change through the callbacks given when an object is made.
class ObjectLayer {
public:
    /// Most objects one window may hold.
    static constexpr int kMaxObjects = 1024;

    /// The window the objects sit on (may be null: then nothing is shown, ids still count).
    explicit ObjectLayer(QWidget* window);
    ~ObjectLayer();
    ObjectLayer(const ObjectLayer&) = delete;
    ObjectLayer& operator=(const ObjectLayer&) = delete;

    /// objsize: the size of the next objects and the least height each takes on the page.
    void SetSize(QSize size, int space);
    QSize Size() const { return m_size; }
    /// The height that pos moves down by after an object.
    int Advance(int height) const { return std::max(height, m_space); }
    /// objmode: which font the next objects use (0 the standard one, 1 the GUI one, 2 font's),
    /// plus 4 for the colours of SetColours instead of the style's; tab lets the Tab key move
    /// between them.
    void SetMode(int mode, bool tab);
    /// The text colour (color's) and the background colour (objcolor's) that the next objects
    /// take when objmode asked for colours.
    void SetColours(QColor text, QColor background);
    QColor Background() const { return m_background; }
    /// objimage: where the next buttons' pictures come from (screen -1: the style's buttons).
    struct ButtonPicture {
        int screen = -1;
        QPoint normal, pressed, hover;
    };
    void SetButtonPicture(const ButtonPicture& picture) { m_buttonPicture = picture; }
    const ButtonPicture& GetButtonPicture() const { return m_buttonPicture; }
    /// The font objmode 2 takes.
    void SetScriptFont(const QFont& font) { m_scriptFont = font; }

    /// A button; with pictures (normal, pressed, mouse over) it is drawn from them.
    int AddButton(QPoint at, QSize size, const QString& text, std::function<void()> clicked,
                  const std::array<QImage, 3>* pictures = nullptr);
    /// input (one line) or mesbox (several lines; readOnly for style 0 of mesbox).
    int AddText(QPoint at, QSize size, const QString& text, int maxLength, bool multiLine, bool readOnly,
                std::function<void(const QString&)> changed);
    int AddCheck(QPoint at, QSize size, const QString& label, bool checked, std::function<void(bool)> changed);
    /// combox (a drop-down list) or listbox; items one per line.
    int AddChoice(QPoint at, QSize size, const QStringList& items, int selected, bool dropDown,
                  std::function<void(int)> changed);

    /// objprm: a new text (button, input, mesbox) or item list (combox, listbox).
    bool SetText(int id, const QString& text);
    /// objprm: a new state (chkbox) or selection (combox, listbox); other objects take the number
    /// as text.
    bool SetNumber(int id, int value);
    /// objsel: gives object id the keyboard focus.
    bool Focus(int id);
    /// objenable: lets object id take input or greys it out.
    bool Enable(int id, bool on);
    /// objskip: 1 the Tab key stops at object id; 2 and 3 it passes it by (a click still gives
    /// it the focus).
    bool SetSkip(int id, int mode);
    /// clrobj: removes objects from to last (-1: to the end).
    void Clear(int from, int last);
    /// True when id names an object.
    bool Has(int id) const;
    /// The widget of object id (tests drive them), or null.
    QWidget* Widget(int id) const;
    int Count() const { return static_cast<int>(m_objects.size()); }

private:
    struct Object {
        QPointer<QWidget> widget;
        bool present = false;
    };
    int Place(QWidget* widget, QPoint at, QSize size);
    QFont ObjectFont() const;

    QPointer<QWidget> m_window;
    std::vector<Object> m_objects;
    QSize m_size{64, 24};
    int m_space = 0;
    int m_fontMode = 0;
    bool m_useColours = false;
    QColor m_text{Qt::black};
    QColor m_background{Qt::white};
    ButtonPicture m_buttonPicture;
    bool m_tab = true;
    QFont m_scriptFont;
};

} // namespace hsp
