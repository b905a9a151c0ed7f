#include "QtWindowLayer.h"

#include "Interpreter.h"
#include "Messages.h"
#include "QtPixels.h"
#include "QtTextPainter.h"
#include "SystemPalette.h"
#include "Variable.h"

#include <QCoreApplication>
#include <QCursor>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPalette>
#include <QScreen>

#include <algorithm>
#include <array>

namespace hsp {

namespace {

QString Text(const std::string& s)
{
    return QString::fromStdString(s);
}

// A program's text as a widget shows it (the program's bytes may be CP932).
QString Text(const Interpreter& vm, const std::string& s)
{
    return QString::fromStdString(vm.Texts().ToShown(s));
}

// What a widget writes back into the variable it was made with, as that variable's type.
void WriteBack(Interpreter& vm, const Value& ref, const QString& text)
{
    if (!ref.var || static_cast<std::size_t>(ref.i) >= ref.var->Size())
        return;
    Value v;
    switch (ref.var->Type()) {
    case ValueType::Int: v.SetInt(text.trimmed().toInt()); break;
    case ValueType::Double: v.SetDouble(text.trimmed().toDouble()); break;
    default: v.SetString(vm.Texts().FromTyped(text.toStdString())); break;
    }
    try {
        vm.Assign(ref, v);
    } catch (const std::exception&) {
        // A widget's change never stops the program; the variable keeps its value.
    }
}

void WriteBack(Interpreter& vm, const Value& ref, std::int32_t number)
{
    if (!ref.var || static_cast<std::size_t>(ref.i) >= ref.var->Size())
        return;
    try {
        vm.AssignInt(ref, number);
    } catch (const std::exception&) {
    }
}

} // namespace

QtWindowLayer::QtWindowLayer(RuntimeWindow* main)
    : m_main(main)
{
}

QtWindowLayer::~QtWindowLayer()
{
    // Objects go before their windows; the main window outlives this and shows its canvas again.
    m_objects.clear();
    if (m_main)
        m_main->ShowScreen(nullptr);
}

void QtWindowLayer::SetInput(Input input)
{
    m_input = std::move(input);
    if (m_main)
        Watch(*m_main, 0);
    for (const auto& [id, w] : m_windows)
        Watch(*w, id);
}

void QtWindowLayer::Watch(RuntimeWindow& window, int id)
{
    window.SetKeyHandler([this, id](int vk, bool down) {
        if (m_input.key)
            m_input.key(id, vk, down);
    });
    window.SetClickHandler([this, id](int button, QPoint at) {
        if (m_input.click)
            m_input.click(id, button, Point(at.x(), at.y()));
    });
    window.SetCloseFilter([this, id]() { return m_input.close && m_input.close(id); });
}

RuntimeWindow* QtWindowLayer::WindowOf(int id) const
{
    if (id == 0)
        return m_main;
    const auto it = m_windows.find(id);
    return it == m_windows.end() ? nullptr : it->second.get();
}

RuntimeWindow* QtWindowLayer::ActiveWindow(int currentId) const
{
    RuntimeWindow* w = WindowOf(currentId);
    return w ? w : m_main;
}

ObjectLayer* QtWindowLayer::ObjectsOf(int id) const
{
    const auto it = m_objects.find(id);
    return it == m_objects.end() ? nullptr : it->second.get();
}

ObjectLayer& QtWindowLayer::Objects(int id)
{
    auto& slot = m_objects[id];
    if (!slot)
        slot = std::make_unique<ObjectLayer>(WindowOf(id));
    return *slot;
}

bool QtWindowLayer::AnyWindowClosed() const
{
    if (m_main && m_main->IsClosed())
        return true;
    for (const auto& [id, w] : m_windows)
        if (w->IsClosed())
            return true;
    return false;
}

void QtWindowLayer::ForgetScreens()
{
    m_objects.clear();
    if (m_main)
        m_main->ShowScreen(nullptr);
    for (const auto& [id, w] : m_windows)
        w->ShowScreen(nullptr);
}

void QtWindowLayer::ScreenMade(int id, Screen& s, const Request& request)
{
    if (request.fromStart) {
        if (m_main)
            m_main->ShowScreen(&s.image);
        return;
    }
    // A screen made afresh has no objects, and the next ones go on its (perhaps new) window.
    m_objects.erase(id);
    if (request.kind == Screen::Kind::Buffer || !m_main)
        return;
    // A window for the screen: the main one for 0, a new one for any other id.
    RuntimeWindow* window = WindowOf(id);
    if (!window) {
        auto made = std::make_unique<RuntimeWindow>();
        window = made.get();
        m_windows[id] = std::move(made);
        Watch(*window, id);
    }
    const int mode = request.mode;
    const QSize size(request.size.width(), request.size.height());
    // A window of screen can be drawn smaller by the user, up to its screen's size, unless
    // mode 4 fixes its size; mode 8 makes it a tool window. bgscr's windows keep their size.
    const bool resizable = request.kind == Screen::Kind::Window && !(mode & 4);
    window->SetLargestSize(resizable ? size : QSize());
    if (request.kind == Screen::Kind::Borderless)
        window->SetFlags(window->windowFlags() | Qt::FramelessWindowHint);
    else
        window->SetFlags(window->FlagsOfType((mode & 8) != 0 ? Qt::Tool : Qt::Window));
    s.client = request.client;
    window->SetClientSize(QSize(request.client.width(), request.client.height()));
    window->ShowScreen(&s.image);
    window->SetViewOrigin(QPoint(s.view.x(), s.view.y()));
    if (request.at.x() >= 0 && request.at.y() >= 0)
        window->move(request.at.x(), request.at.y());
    // Mode 2 makes the window hidden until gsel shows it.
    if (mode & 2)
        window->hide();
    else
        window->show();
}

bool QtWindowLayer::HasWindow(int id) const
{
    return WindowOf(id) != nullptr;
}

void QtWindowLayer::SelectWindow(int id, int mode)
{
    RuntimeWindow* w = WindowOf(id);
    if (!w)
        return;
    if (mode < 0) {
        w->hide();
    } else if (mode > 0) {
        const Qt::WindowFlags flags = w->windowFlags();
        w->SetFlags(mode == 2 ? flags | Qt::WindowStaysOnTopHint : flags & ~Qt::WindowStaysOnTopHint);
        w->show();
        w->raise();
        w->activateWindow();
    }
}

void QtWindowLayer::SetClientSize(int id, Size client)
{
    if (RuntimeWindow* w = WindowOf(id))
        w->SetClientSize(QSize(client.width(), client.height()));
}

void QtWindowLayer::SetViewOrigin(int id, Point origin)
{
    if (RuntimeWindow* w = WindowOf(id))
        w->SetViewOrigin(QPoint(origin.x(), origin.y()));
}

void QtWindowLayer::MoveWindow(int id, Point at)
{
    if (RuntimeWindow* w = WindowOf(id))
        w->move(at.x(), at.y());
}

void QtWindowLayer::SetTitle(int currentId, const std::string& title)
{
    if (RuntimeWindow* w = ActiveWindow(currentId))
        w->setWindowTitle(Text(title));
}

void QtWindowLayer::Update(int id)
{
    if (RuntimeWindow* w = WindowOf(id))
        w->update();
}

void QtWindowLayer::SetObjectFont(int id, const FontSpec& font)
{
    Objects(id).SetScriptFont(QtTextPainter::FontOf(font));
}

void QtWindowLayer::ClearObjects(int id)
{
    if (ObjectLayer* objects = ObjectsOf(id))
        objects->Clear(0, -1);
}

void QtWindowLayer::MoveMouse(int currentId, Point at)
{
    RuntimeWindow* w = ActiveWindow(currentId);
    if (!w)
        return;
    if (at.x() < 0 || at.y() < 0) {
        w->setCursor(Qt::BlankCursor);
        return;
    }
    w->unsetCursor();
    QCursor::setPos(w->mapToGlobal(QPoint(at.x(), at.y())));
}

Point QtWindowLayer::MousePosition(int currentId) const
{
    const RuntimeWindow* w = ActiveWindow(currentId);
    return w ? Point(w->MousePosition().x(), w->MousePosition().y()) : Point();
}

int QtWindowLayer::TakeWheel(int currentId)
{
    RuntimeWindow* w = ActiveWindow(currentId);
    return w ? w->TakeWheel() : 0;
}

std::optional<std::int32_t> QtWindowLayer::WindowInfo(std::int32_t type, int currentId) const
{
    const RuntimeWindow* w = WindowOf(currentId);
    const bool gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
    switch (type) {
    case 0: return gui ? QCursor::pos().x() : 0;
    case 1: return gui ? QCursor::pos().y() : 0;
    case 2: {
        if (m_main && m_main->isActiveWindow())
            return 0;
        for (const auto& [id, win] : m_windows)
            if (win->isActiveWindow())
                return id;
        return -1;
    }
    case 4: return w ? w->frameGeometry().left() : 0;
    case 5: return w ? w->frameGeometry().top() : 0;
    case 6: return w ? w->frameGeometry().right() : 0;
    case 7: return w ? w->frameGeometry().bottom() : 0;
    case 10: return w ? std::optional<std::int32_t>(w->frameGeometry().width()) : std::nullopt;
    case 11: return w ? std::optional<std::int32_t>(w->frameGeometry().height()) : std::nullopt;
    case 20:
    case 21: {
        const QScreen* screen = gui ? QGuiApplication::primaryScreen() : nullptr;
        if (!screen)
            return std::nullopt;
        return type == 20 ? screen->size().width() : screen->size().height();
    }
    default: return std::nullopt;
    }
}

void QtWindowLayer::ProcessEvents(int maxMilliseconds)
{
    if (maxMilliseconds > 0)
        QCoreApplication::processEvents(QEventLoop::AllEvents, maxMilliseconds);
    else
        QCoreApplication::processEvents();
}

void QtWindowLayer::WaitForEvents()
{
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

namespace {

/// Where each of syscolor's indexes is found in a Qt palette, row for row with SystemPalette;
/// a desktop colour Qt's palette has no role for keeps the palette's fixed colour.
struct PaletteSource {
    QPalette::ColorGroup group;
    std::optional<QPalette::ColorRole> role;
};

const std::array<PaletteSource, SystemPalette::kRows.size()> kPaletteSources{{
    {QPalette::Active, QPalette::Button},          // scroll bar
    {QPalette::Active, std::nullopt},              // desktop
    {QPalette::Active, QPalette::Highlight},       // active title bar
    {QPalette::Inactive, QPalette::Button},        // inactive title bar
    {QPalette::Active, QPalette::Window},          // menu
    {QPalette::Active, QPalette::Base},            // window
    {QPalette::Active, QPalette::Shadow},          // window frame
    {QPalette::Active, QPalette::WindowText},      // menu text
    {QPalette::Active, QPalette::Text},            // window text
    {QPalette::Active, QPalette::HighlightedText}, // title text
    {QPalette::Active, QPalette::Mid},             // active border
    {QPalette::Inactive, QPalette::Midlight},      // inactive border
    {QPalette::Active, QPalette::Dark},            // application workspace
    {QPalette::Active, QPalette::Highlight},       // selection
    {QPalette::Active, QPalette::HighlightedText}, // selected text
    {QPalette::Active, QPalette::Button},          // button face
    {QPalette::Active, QPalette::Mid},             // button shadow
    {QPalette::Disabled, QPalette::Text},          // disabled text
    {QPalette::Active, QPalette::ButtonText},      // button text
    {QPalette::Inactive, QPalette::WindowText},    // inactive title text
    {QPalette::Active, QPalette::Light},           // button highlight
    {QPalette::Active, QPalette::Shadow},          // dark shadow
    {QPalette::Active, QPalette::Midlight},        // light
    {QPalette::Active, QPalette::ToolTipText},     // tooltip text
    {QPalette::Active, QPalette::ToolTipBase},     // tooltip
    {QPalette::Active, std::nullopt},              // unused
    {QPalette::Active, QPalette::Link},            // link
    {QPalette::Active, QPalette::Highlight},       // active title gradient
    {QPalette::Inactive, QPalette::Button},        // inactive title gradient
    {QPalette::Active, QPalette::Highlight},       // menu selection
    {QPalette::Active, QPalette::Window},          // menu bar
}};

} // namespace

Rgb QtWindowLayer::SystemColour(int index) const
{
    const Rgb fixed = SystemPalette::Fallback(index).value_or(MakeRgb(0, 0, 0));
    // Test mode draws the same on every desktop.
    if (!m_main || index < 0 || index >= SystemPalette::Count())
        return fixed;
    const PaletteSource& source = kPaletteSources[static_cast<std::size_t>(index)];
    if (!source.role)
        return fixed;
    const QColor colour = QGuiApplication::palette().color(source.group, *source.role);
    return MakeRgb(colour.red(), colour.green(), colour.blue());
}

int QtWindowLayer::Dialog(int type, const std::string& titleText, const std::string& text)
{
    const QString title = Text(titleText);
    const QString message = Text(text);
    if (type == 2 || type == 3) {
        const auto answer = type == 2 ? QMessageBox::question(m_main, title, message)
                                      : QMessageBox::warning(m_main, title, message, QMessageBox::Yes | QMessageBox::No);
        return answer == QMessageBox::Yes ? 6 : 7;
    }
    if (type == 1)
        QMessageBox::warning(m_main, title, message);
    else
        QMessageBox::information(m_main, title, message);
    return 1;
}

std::optional<std::string> QtWindowLayer::ChooseFile(bool forSave, const std::vector<FileKind>& kinds)
{
    // Qt's form of a kind: "テキスト (*.txt *.log)"; a kind without words shows its patterns.
    QStringList filters;
    for (const FileKind& kind : kinds) {
        QStringList patterns;
        for (const std::string& p : kind.patterns)
            patterns << Text(p);
        const QString joined = patterns.join(u' ');
        filters << (kind.description.empty() ? joined : QStringLiteral("%1 (%2)").arg(Text(kind.description), joined));
    }
    QFileDialog chooser(m_main);
    chooser.setAcceptMode(forSave ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    chooser.setFileMode(forSave ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    chooser.setNameFilters(filters);
    chooser.setDefaultSuffix(Text(FileDialogKinds::DefaultSuffix(kinds)));
    if (chooser.exec() != QDialog::Accepted || chooser.selectedFiles().isEmpty())
        return std::nullopt;
    return chooser.selectedFiles().front().toStdString();
}

ObjectLayer& QtWindowLayer::ObjectsToMake(const ObjectTarget& at)
{
    ObjectLayer& objects = Objects(at.id);
    // Objects made with objmode's colours write in the current colour.
    objects.SetColours(QColor::fromRgb(at.screen.colour), objects.Background());
    return objects;
}

void QtWindowLayer::Placed(const ObjectTarget& at, ObjectLayer& objects, int made, int height, Interpreter& vm)
{
    if (made < 0)
        vm.Fail(Messages::Fill(Messages::kRtTooManyObjects, {std::to_string(ObjectLayer::kMaxObjects)}));
    at.screen.pos.setY(at.screen.pos.y() + objects.Advance(height));
    vm.SetStat(made);
}

void QtWindowLayer::MakeButton(const ObjectTarget& at, std::span<Value> args, Interpreter& vm)
{
    ObjectLayer& objects = ObjectsToMake(at);
    const QSize size = objects.Size();
    Interpreter* machine = &vm;
    const bool gosub = vm.IntArg(args, 0, 0) != 0;
    Value label;
    label.type = ValueType::Label;
    label.i = vm.LabelTarget(args[2]);
    const int next = objects.Count();
    // objimage's pictures are taken now, at the button's size: the button keeps them even
    // when their screen is drawn over or made again.
    const ObjectLayer::ButtonPicture& picture = objects.GetButtonPicture();
    std::array<QImage, 3> pictures;
    if (picture.screen >= 0) {
        const Screen* from = at.screens.Find(picture.screen);
        if (!from)
            vm.Fail(Messages::Fill(Messages::kRtScreenMissing, {std::to_string(picture.screen)}));
        const QPoint corners[] = {picture.normal, picture.pressed, picture.hover};
        for (std::size_t k = 0; k < pictures.size(); ++k)
            pictures[k] = QtPixels::ConstView(from->image).copy(QRect(corners[k], size));
    }
    const int made = objects.AddButton(QPoint(at.screen.pos.x(), at.screen.pos.y()), size, Text(vm, vm.StringArg(args, 1, "")),
                                       [machine, label, gosub, next]() { machine->RequestJump(label, gosub, next); },
                                       picture.screen >= 0 ? &pictures : nullptr);
    Placed(at, objects, made, size.height(), vm);
}

void QtWindowLayer::MakeTextBox(const ObjectTarget& at, bool box, std::span<Value> args, Interpreter& vm)
{
    ObjectLayer& objects = ObjectsToMake(at);
    const QSize size = objects.Size();
    Interpreter* machine = &vm;
    const QSize area(vm.IntArg(args, 1, size.width()), vm.IntArg(args, 2, size.height()));
    const Value ref = args[0];
    const int style = box ? vm.IntArg(args, 3, 1) : 1;
    const int limit = vm.IntArg(args, box ? 4 : 3, 0);
    const int made = objects.AddText(QPoint(at.screen.pos.x(), at.screen.pos.y()), area, Text(vm, vm.ToString(ref)), limit, box,
                                     (style & 1) == 0, [machine, ref](const QString& now) { WriteBack(*machine, ref, now); });
    Placed(at, objects, made, area.height(), vm);
}

void QtWindowLayer::MakeInput(const ObjectTarget& at, std::span<Value> args, Interpreter& vm)
{
    MakeTextBox(at, false, args, vm);
}

void QtWindowLayer::MakeMesbox(const ObjectTarget& at, std::span<Value> args, Interpreter& vm)
{
    MakeTextBox(at, true, args, vm);
}

void QtWindowLayer::MakeChkbox(const ObjectTarget& at, std::span<Value> args, Interpreter& vm)
{
    ObjectLayer& objects = ObjectsToMake(at);
    const QSize size = objects.Size();
    Interpreter* machine = &vm;
    const Value ref = args[1];
    const int made = objects.AddCheck(QPoint(at.screen.pos.x(), at.screen.pos.y()), size, Text(vm, vm.StringArg(args, 0, "")),
                                      vm.ToInt(ref) != 0, [machine, ref](bool on) { WriteBack(*machine, ref, on ? 1 : 0); });
    Placed(at, objects, made, size.height(), vm);
}

void QtWindowLayer::MakeChoice(const ObjectTarget& at, bool dropDown, std::span<Value> args, Interpreter& vm)
{
    ObjectLayer& objects = ObjectsToMake(at);
    const QSize size = objects.Size();
    Interpreter* machine = &vm;
    const Value ref = args[0];
    const int listHeight = vm.IntArg(args, 1, 100);
    const QStringList items = Text(vm, vm.StringArg(args, 2, "")).split('\n', Qt::SkipEmptyParts);
    // A combox is one line high and drops its list down; a listbox shows the list itself.
    const QSize area(size.width(), dropDown ? size.height() : std::max(size.height(), listHeight));
    const int made = objects.AddChoice(QPoint(at.screen.pos.x(), at.screen.pos.y()), area, items, vm.ToInt(ref), dropDown,
                                       [machine, ref](int index) { WriteBack(*machine, ref, index); });
    Placed(at, objects, made, area.height(), vm);
}

void QtWindowLayer::MakeCombox(const ObjectTarget& at, std::span<Value> args, Interpreter& vm)
{
    MakeChoice(at, true, args, vm);
}

void QtWindowLayer::MakeListbox(const ObjectTarget& at, std::span<Value> args, Interpreter& vm)
{
    MakeChoice(at, false, args, vm);
}

void QtWindowLayer::SetObjectSize(const ObjectTarget& at, std::span<Value> args, Interpreter& vm)
{
    ObjectLayer& objects = Objects(at.id);
    const QSize now = objects.Size();
    objects.SetSize(QSize(vm.IntArg(args, 0, now.width()), vm.IntArg(args, 1, now.height())), vm.IntArg(args, 2, 0));
}

void QtWindowLayer::SetObjectMode(const ObjectTarget& at, std::span<Value> args, Interpreter& vm)
{
    Objects(at.id).SetMode(vm.IntArg(args, 0, 0), vm.IntArg(args, 1, 1) != 0);
}

void QtWindowLayer::SetObjectParameter(const ObjectTarget& at, std::span<Value> args, Interpreter& vm)
{
    ObjectLayer& objects = Objects(at.id);
    const int object = vm.IntArg(args, 0, 0);
    const bool known = args[1].type == ValueType::String ? objects.SetText(object, Text(vm, args[1].s))
                                                         : objects.SetNumber(object, vm.ToInt(args[1]));
    if (!known)
        vm.Fail(Messages::Fill(Messages::kRtObjectId, {std::to_string(object)}));
}

void QtWindowLayer::SelectObject(const ObjectTarget& at, std::span<Value> args, Interpreter& vm)
{
    const int object = vm.IntArg(args, 0, 0);
    if (!Objects(at.id).Focus(object) && object >= 0)
        vm.Fail(Messages::Fill(Messages::kRtObjectId, {std::to_string(object)}));
}

void QtWindowLayer::RemoveObjects(const ObjectTarget& at, std::span<Value> args, Interpreter& vm)
{
    Objects(at.id).Clear(vm.IntArg(args, 0, 0), vm.IntArg(args, 1, -1));
}

void QtWindowLayer::SetObjectColours(const ObjectTarget& at, std::span<Value> args, Interpreter& vm)
{
    const auto level = [&](std::size_t i) { return std::clamp(vm.IntArg(args, i, 0), 0, 255); };
    Objects(at.id).SetColours(QColor::fromRgb(at.screen.colour), QColor(level(0), level(1), level(2)));
}

void QtWindowLayer::EnableObject(const ObjectTarget& at, std::span<Value> args, Interpreter& vm)
{
    const int object = vm.IntArg(args, 0, 0);
    if (!Objects(at.id).Enable(object, vm.IntArg(args, 1, 1) != 0))
        vm.Fail(Messages::Fill(Messages::kRtObjectId, {std::to_string(object)}));
}

void QtWindowLayer::SetObjectSkip(const ObjectTarget& at, std::span<Value> args, Interpreter& vm)
{
    const int object = vm.IntArg(args, 0, 0);
    if (!Objects(at.id).SetSkip(object, vm.IntArg(args, 1, 2)))
        vm.Fail(Messages::Fill(Messages::kRtObjectId, {std::to_string(object)}));
}

void QtWindowLayer::SetButtonPicture(const ObjectTarget& at, std::span<Value> args, Interpreter& vm)
{
    const int from = vm.IntArg(args, 0, -1);
    if (from > ScreenSet::kMaxId)
        vm.Fail(Messages::Fill(Messages::kRtScreenId, {std::to_string(from), std::to_string(ScreenSet::kMaxId)}));
    const auto corner = [&](std::size_t i) { return QPoint(vm.IntArg(args, i, 0), vm.IntArg(args, i + 1, 0)); };
    Objects(at.id).SetButtonPicture({from < 0 ? -1 : from, corner(1), corner(3), corner(5)});
}

} // namespace hsp
