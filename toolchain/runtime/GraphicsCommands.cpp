#include "GraphicsCommands.h"

#include "FileSource.h"
#include "Interpreter.h"
#include "Messages.h"
#include "RuntimeWindow.h"
#include "ScriptFolder.h"
#include "Variable.h"

#include <QBuffer>
#include <QCursor>
#include <QGuiApplication>
#include <QImageReader>
#include <QImageWriter>
#include <QScreen>

#include <algorithm>
#include <array>
#include <cstdio>

namespace hsp {

namespace {

// Coordinates beyond this cannot mean anything on a screen and would overflow sums of them.
constexpr int kCoordinateLimit = 1 << 20;

int Coord(std::int32_t v)
{
    return std::clamp(v, -kCoordinateLimit, kCoordinateLimit);
}

QString Text(const std::string& s)
{
    return QString::fromStdString(s);
}

QRgb RgbOf(std::int32_t code)
{
    return qRgb((code >> 16) & 0xFF, (code >> 8) & 0xFF, code & 0xFF);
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
    default: v.SetString(text.toStdString()); break;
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

GraphicsCommands::GraphicsCommands(RuntimeWindow* main, bool canDrawText)
    : m_screens(canDrawText)
    , m_main(main)
{
    if (m_main)
        m_main->ShowScreen(&m_screens.Find(0)->image);
}

GraphicsCommands::~GraphicsCommands()
{
    // Objects go before their windows; the main window outlives this and shows its canvas again.
    m_objects.clear();
    if (m_main)
        m_main->ShowScreen(nullptr);
}

RuntimeWindow* GraphicsCommands::WindowOf(int id) const
{
    if (id == 0)
        return m_main;
    const auto it = m_windows.find(id);
    return it == m_windows.end() ? nullptr : it->second.get();
}

RuntimeWindow* GraphicsCommands::ActiveWindow() const
{
    RuntimeWindow* w = WindowOf(m_screens.CurrentId());
    return w ? w : m_main;
}

ObjectLayer* GraphicsCommands::ObjectsOf(int id) const
{
    const auto it = m_objects.find(id);
    return it == m_objects.end() ? nullptr : it->second.get();
}

ObjectLayer& GraphicsCommands::Objects(int id)
{
    auto& slot = m_objects[id];
    if (!slot)
        slot = std::make_unique<ObjectLayer>(WindowOf(id));
    return *slot;
}

bool GraphicsCommands::AnyWindowClosed() const
{
    if (m_main && m_main->IsClosed())
        return true;
    for (const auto& [id, w] : m_windows)
        if (w->IsClosed())
            return true;
    return false;
}

void GraphicsCommands::Shown(int id)
{
    const Screen* s = m_screens.Find(id);
    if (s && s->showsAtOnce)
        if (RuntimeWindow* w = WindowOf(id))
            w->update();
}

void GraphicsCommands::Refresh()
{
    Shown(0);
    for (const auto& [id, w] : m_windows)
        Shown(id);
}

void GraphicsCommands::ShowFrame(const QImage& frame)
{
    Screen* s = m_screens.Find(0);
    if (!s || frame.isNull())
        return;
    PixelCopy::Copy(s->image, QPoint(), frame.format() == QImage::Format_RGB32 ? frame : frame.convertToFormat(QImage::Format_RGB32),
                    frame.rect(), CopyStyle());
    if (m_main)
        m_main->update();
}

int GraphicsCommands::ScreenId(std::span<Value> args, std::size_t i, int fallback, Interpreter& vm) const
{
    const int id = vm.IntArg(args, i, fallback);
    if (id < 0 || id > ScreenSet::kMaxId)
        vm.Fail(Messages::Fill(Messages::kRtScreenId, {std::to_string(id), std::to_string(ScreenSet::kMaxId)}));
    return id;
}

const Screen& GraphicsCommands::SourceScreen(int id, Interpreter& vm)
{
    const Screen* s = m_screens.Find(id);
    if (!s)
        vm.Fail(Messages::Fill(Messages::kRtScreenMissing, {std::to_string(id)}));
    return *s;
}

QImage GraphicsCommands::LoadPicture(const std::string& name, Interpreter& vm) const
{
    const std::filesystem::path path = ScriptFolder::Resolve(name);
    std::error_code ec;
    const bool onDisk = std::filesystem::is_regular_file(path, ec);
    // Not on the disk: a built game reads the picture packed into it.
    const ExeTrailer::File* packed = onDisk ? nullptr : FileSource::Packed(path.string());
    if (!onDisk && packed == nullptr)
        vm.Fail(Messages::Fill(Messages::kRtFileMissing, {name}));
    QByteArray packedBytes;
    QBuffer packedFile(&packedBytes);
    // Qt's readers know BMP, PNG and JPEG by their contents, whatever the file is called.
    QImageReader reader;
    if (packed != nullptr) {
        packedBytes = QByteArray(packed->data.data(), static_cast<qsizetype>(packed->data.size()));
        packedFile.open(QIODevice::ReadOnly);
        reader.setDevice(&packedFile);
    } else {
        reader.setFileName(QString::fromStdString(path.string()));
    }
    reader.setDecideFormatFromContent(true);
    const QSize size = reader.size();
    if (size.width() > ScreenSet::kMaxSize || size.height() > ScreenSet::kMaxSize)
        vm.Fail(Messages::Fill(Messages::kRtScreenSize, {std::to_string(size.width()), std::to_string(size.height()),
                                                         std::to_string(ScreenSet::kMaxSize)}));
    QImage picture = reader.read();
    if (picture.isNull())
        vm.Fail(Messages::Fill(Messages::kRtImageNotRead, {name}));
    return picture;
}

void GraphicsCommands::OpenScreen(std::span<Value> args, Interpreter& vm, Screen::Kind kind)
{
    const int id = ScreenId(args, 0, 0, vm);
    const int w = vm.IntArg(args, 1, 640), h = vm.IntArg(args, 2, 480);
    if (w < 1 || h < 1 || w > ScreenSet::kMaxSize || h > ScreenSet::kMaxSize)
        vm.Fail(Messages::Fill(Messages::kRtScreenSize, {std::to_string(w), std::to_string(h),
                                                         std::to_string(ScreenSet::kMaxSize)}));
    const int mode = vm.IntArg(args, 3, 0);
    Screen& s = m_screens.Create(id, QSize(w, h), kind);
    // A screen made afresh has no objects, and the next ones go on its (perhaps new) window.
    m_objects.erase(id);
    if (kind == Screen::Kind::Buffer || !m_main)
        return;
    // A window for the screen: the main one for 0, a new one for any other id.
    RuntimeWindow* window = WindowOf(id);
    if (!window) {
        auto made = std::make_unique<RuntimeWindow>();
        window = made.get();
        m_windows[id] = std::move(made);
        if (m_onWindow)
            m_onWindow(*window, id);
    }
    // A window of screen can be drawn smaller by the user, up to its screen's size, unless
    // mode 4 fixes its size; mode 8 makes it a tool window. bgscr's windows keep their size.
    const bool resizable = kind == Screen::Kind::Window && !(mode & 4);
    window->SetLargestSize(resizable ? QSize(w, h) : QSize());
    if (kind == Screen::Kind::Borderless)
        window->SetFlags(window->windowFlags() | Qt::FramelessWindowHint);
    else
        window->SetFlags(window->FlagsOfType((mode & 8) != 0 ? Qt::Tool : Qt::Window));
    const QSize client(std::clamp(vm.IntArg(args, 6, w), 1, w), std::clamp(vm.IntArg(args, 7, h), 1, h));
    s.client = client;
    window->SetClientSize(client);
    window->ShowScreen(&s.image);
    window->SetViewOrigin(s.view);
    const int x = vm.IntArg(args, 4, -1), y = vm.IntArg(args, 5, -1);
    if (x >= 0 && y >= 0)
        window->move(x, y);
    // Mode 2 makes the window hidden until gsel shows it.
    if (mode & 2)
        window->hide();
    else
        window->show();
}

// The view stays on the screen: a window never shows past the screen's right or bottom edge.
QPoint GraphicsCommands::ViewWithin(const Screen& s, QPoint wanted)
{
    const QSize shown = s.client.isEmpty() ? s.image.size() : s.client;
    return QPoint(std::clamp(wanted.x(), 0, std::max(0, s.image.width() - shown.width())),
                  std::clamp(wanted.y(), 0, std::max(0, s.image.height() - shown.height())));
}

void GraphicsCommands::MakeObject(hsp::Command id, std::span<Value> args, Interpreter& vm)
{
    const int windowId = m_screens.CurrentId();
    Screen& s = m_screens.Current();
    ObjectLayer& objects = Objects(windowId);
    const QSize size = objects.Size();
    Interpreter* machine = &vm;
    int made = -1;
    int height = size.height();
    // Objects made with objmode's colours write in the current colour.
    objects.SetColours(QColor::fromRgb(s.colour), objects.Background());
    switch (id) {
    case hsp::Command::Button: {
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
            const Screen* from = m_screens.Find(picture.screen);
            if (!from)
                vm.Fail(Messages::Fill(Messages::kRtScreenMissing, {std::to_string(picture.screen)}));
            const QPoint corners[] = {picture.normal, picture.pressed, picture.hover};
            for (std::size_t k = 0; k < pictures.size(); ++k)
                pictures[k] = from->image.copy(QRect(corners[k], size));
        }
        made = objects.AddButton(s.pos, size, Text(vm.StringArg(args, 1, "")),
                                 [machine, label, gosub, next]() { machine->RequestJump(label, gosub, next); },
                                 picture.screen >= 0 ? &pictures : nullptr);
        break;
    }
    case hsp::Command::Input:
    case hsp::Command::Mesbox: {
        const bool box = id == hsp::Command::Mesbox;
        const QSize area(vm.IntArg(args, 1, size.width()), vm.IntArg(args, 2, size.height()));
        height = area.height();
        const Value ref = args[0];
        const int style = box ? vm.IntArg(args, 3, 1) : 1;
        const int limit = vm.IntArg(args, box ? 4 : 3, 0);
        made = objects.AddText(s.pos, area, Text(vm.ToString(ref)), limit, box, (style & 1) == 0,
                               [machine, ref](const QString& now) { WriteBack(*machine, ref, now); });
        break;
    }
    case hsp::Command::Chkbox: {
        const Value ref = args[1];
        made = objects.AddCheck(s.pos, size, Text(vm.StringArg(args, 0, "")), vm.ToInt(ref) != 0,
                                [machine, ref](bool on) { WriteBack(*machine, ref, on ? 1 : 0); });
        break;
    }
    default: {
        const bool dropDown = id == hsp::Command::Combox;
        const Value ref = args[0];
        const int listHeight = vm.IntArg(args, 1, 100);
        const QStringList items = Text(vm.StringArg(args, 2, "")).split('\n', Qt::SkipEmptyParts);
        // A combox is one line high and drops its list down; a listbox shows the list itself.
        const QSize area(size.width(), dropDown ? size.height() : std::max(size.height(), listHeight));
        height = area.height();
        made = objects.AddChoice(s.pos, area, items, vm.ToInt(ref), dropDown,
                                 [machine, ref](int index) { WriteBack(*machine, ref, index); });
        break;
    }
    }
    if (made < 0)
        vm.Fail(Messages::Fill(Messages::kRtTooManyObjects, {std::to_string(ObjectLayer::kMaxObjects)}));
    s.pos.setY(s.pos.y() + objects.Advance(height));
    vm.SetStat(made);
}

bool GraphicsCommands::Run(hsp::Command id, std::span<Value> args, Interpreter& vm)
{
    using C = hsp::Command;
    Screen& s = m_screens.Current();
    const int current = m_screens.CurrentId();
    switch (id) {
    case C::Screen:
        OpenScreen(args, vm, Screen::Kind::Window);
        return true;
    case C::Bgscr:
        OpenScreen(args, vm, Screen::Kind::Borderless);
        return true;
    case C::Buffer:
        OpenScreen(args, vm, Screen::Kind::Buffer);
        return true;
    case C::Gsel: {
        const int target = ScreenId(args, 0, 0, vm);
        if (!m_screens.Select(target))
            vm.Fail(Messages::Fill(Messages::kRtScreenMissing, {std::to_string(target)}));
        const int mode = vm.IntArg(args, 1, 0);
        if (RuntimeWindow* w = WindowOf(target)) {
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
        return true;
    }
    case C::Width: {
        RuntimeWindow* w = WindowOf(current);
        if (!w && m_main)
            vm.Fail(Messages::Fill(Messages::kRtNotAWindow, {std::to_string(current), "width"}));
        const QSize full = s.image.size();
        const QSize now = s.client.isEmpty() ? full : s.client;
        s.client = QSize(std::clamp(vm.IntArg(args, 0, now.width()), 1, full.width()),
                         std::clamp(vm.IntArg(args, 1, now.height()), 1, full.height()));
        // A larger window may now reach past the screen's edge from where groll left the view.
        s.view = ViewWithin(s, s.view);
        if (w) {
            w->SetClientSize(s.client);
            w->SetViewOrigin(s.view);
            const int x = vm.IntArg(args, 2, -1), y = vm.IntArg(args, 3, -1);
            if (x >= 0 && y >= 0)
                w->move(x, y);
        }
        return true;
    }
    case C::Palette:
    case C::Palcolor:
    case C::Getpal: {
        // Screens are full colour: the palette only keeps colours for palcolor and getpal,
        // which both make its entry the drawing colour (ginfo 16 to 18 read it back).
        const int code = vm.IntArg(args, 0, 0);
        if (code < 0 || code > 255)
            vm.Fail(Messages::Fill(Messages::kRtPaletteCode, {std::to_string(code)}));
        QRgb& entry = s.palette[static_cast<std::size_t>(code)];
        if (id == C::Palette) {
            const auto level = [&](std::size_t i) { return std::clamp(vm.IntArg(args, i, 0), 0, 255); };
            entry = qRgb(level(1), level(2), level(3));
        } else {
            s.colour = entry | 0xFF000000u;
        }
        return true;
    }
    case C::Groll:
        s.view = ViewWithin(s, QPoint(vm.IntArg(args, 0, 0), vm.IntArg(args, 1, 0)));
        if (RuntimeWindow* w = WindowOf(current))
            w->SetViewOrigin(s.view);
        return true;
    case C::Title:
        if (RuntimeWindow* w = ActiveWindow())
            w->setWindowTitle(Text(vm.StringArg(args, 0, "")));
        return true;
    case C::Redraw: {
        // 1 shows what was drawn and each drawing from now on; adding 2 only sets the mode.
        const int mode = vm.IntArg(args, 0, 1);
        s.showsAtOnce = (mode & 1) != 0;
        if (s.showsAtOnce && (mode & 2) == 0)
            if (RuntimeWindow* w = WindowOf(current))
                w->update();
        return true;
    }
    case C::Pos:
        s.pos = QPoint(Coord(vm.IntArg(args, 0, s.pos.x())), Coord(vm.IntArg(args, 1, s.pos.y())));
        s.continuesLine = false;
        return true;
    case C::Color:
        s.colour = qRgb(std::clamp(vm.IntArg(args, 0, 0), 0, 255), std::clamp(vm.IntArg(args, 1, 0), 0, 255),
                        std::clamp(vm.IntArg(args, 2, 0), 0, 255));
        return true;
    case C::Rgbcolor:
        s.colour = RgbOf(vm.IntArg(args, 0, 0));
        return true;
    case C::Hsvcolor:
        s.colour = ScreenSet::HsvColour(vm.IntArg(args, 0, 0), vm.IntArg(args, 1, 0), vm.IntArg(args, 2, 0));
        return true;
    case C::Font: {
        QFont f(Text(vm.StringArg(args, 0, "")));
        f.setPixelSize(std::clamp(vm.IntArg(args, 1, 14), 1, 500));
        const int style = vm.IntArg(args, 2, 0);
        f.setBold(style & 1);
        f.setItalic(style & 2);
        f.setUnderline(style & 4);
        f.setStrikeOut(style & 8);
        // Smoothing (16) is what Qt does anyway.
        s.font = f;
        s.decorationWidth = std::clamp(vm.IntArg(args, 3, 1), 1, 32);
        Objects(current).SetScriptFont(f);
        return true;
    }
    case C::Sysfont:
        s.font = ScreenSet::SystemFont(vm.IntArg(args, 0, 0));
        Objects(current).SetScriptFont(s.font);
        return true;
    case C::Mes: {
        const std::string text = vm.StringArg(args, 0, "");
        const int option = vm.IntArg(args, 1, 0);
        if (!m_main && m_printsMes)
            std::printf((option & 1) ? "%s" : "%s\n", text.c_str());
        m_screens.Mes(Text(text), option);
        Shown(current);
        return true;
    }
    case C::Cls:
        m_screens.Cls(vm.IntArg(args, 0, 0));
        if (ObjectLayer* objects = ObjectsOf(current))
            objects->Clear(0, -1);
        Shown(current);
        return true;
    case C::Boxf:
        m_screens.Boxf(QPoint(Coord(vm.IntArg(args, 0, 0)), Coord(vm.IntArg(args, 1, 0))),
                       QPoint(Coord(vm.IntArg(args, 2, s.image.width())), Coord(vm.IntArg(args, 3, s.image.height()))));
        Shown(current);
        return true;
    case C::Line:
        m_screens.Line(QPoint(Coord(vm.IntArg(args, 2, s.pos.x())), Coord(vm.IntArg(args, 3, s.pos.y()))),
                       QPoint(Coord(vm.IntArg(args, 0, 0)), Coord(vm.IntArg(args, 1, 0))));
        Shown(current);
        return true;
    case C::Circle:
        m_screens.Circle(QRect(QPoint(Coord(vm.IntArg(args, 0, 0)), Coord(vm.IntArg(args, 1, 0))),
                               QPoint(Coord(vm.IntArg(args, 2, 0)), Coord(vm.IntArg(args, 3, 0)))),
                         vm.IntArg(args, 4, 1) != 0);
        Shown(current);
        return true;
    case C::Pset:
        m_screens.Pset(QPoint(Coord(vm.IntArg(args, 0, s.pos.x())), Coord(vm.IntArg(args, 1, s.pos.y()))));
        Shown(current);
        return true;
    case C::Pget:
        m_screens.Pget(QPoint(Coord(vm.IntArg(args, 0, s.pos.x())), Coord(vm.IntArg(args, 1, s.pos.y()))));
        return true;
    case C::Gmode:
        s.copy.mode = std::clamp(vm.IntArg(args, 0, 0), 0, 7);
        s.copySize = QSize(std::clamp(vm.IntArg(args, 1, 32), 0, ScreenSet::kMaxSize),
                           std::clamp(vm.IntArg(args, 2, 32), 0, ScreenSet::kMaxSize));
        s.copy.alpha = std::clamp(vm.IntArg(args, 3, 0), 0, 256);
        return true;
    case C::Gcopy: {
        const int from = ScreenId(args, 0, 0, vm);
        SourceScreen(from, vm);
        m_screens.Copy(from, QRect(Coord(vm.IntArg(args, 1, 0)), Coord(vm.IntArg(args, 2, 0)),
                                   Coord(vm.IntArg(args, 3, s.copySize.width())), Coord(vm.IntArg(args, 4, s.copySize.height()))));
        Shown(current);
        return true;
    }
    case C::Gzoom: {
        const int from = ScreenId(args, 2, 0, vm);
        SourceScreen(from, vm);
        const QSize to(Coord(vm.IntArg(args, 0, s.copySize.width())), Coord(vm.IntArg(args, 1, s.copySize.height())));
        const QRect rect(Coord(vm.IntArg(args, 3, 0)), Coord(vm.IntArg(args, 4, 0)),
                         Coord(vm.IntArg(args, 5, s.copySize.width())), Coord(vm.IntArg(args, 6, s.copySize.height())));
        m_screens.Zoom(from, rect, to, vm.IntArg(args, 7, 0) != 0);
        Shown(current);
        return true;
    }
    case C::Grotate: {
        const int from = ScreenId(args, 0, 0, vm);
        SourceScreen(from, vm);
        const QSizeF size(Coord(vm.IntArg(args, 4, s.copySize.width())), Coord(vm.IntArg(args, 5, s.copySize.height())));
        m_screens.Rotate(from, QPoint(Coord(vm.IntArg(args, 1, 0)), Coord(vm.IntArg(args, 2, 0))), vm.DoubleArg(args, 3, 0.0), size);
        Shown(current);
        return true;
    }
    case C::Gsquare: {
        const int from = vm.IntArg(args, 0, 0);
        auto corners = [&](std::size_t i, std::array<QPointF, 4>& out) {
            if (i + 1 >= args.size() || args[i].type != ValueType::Ref || args[i + 1].type != ValueType::Ref)
                return false;
            const Variable& xs = vm.Referenced(args[i]);
            const Variable& ys = vm.Referenced(args[i + 1]);
            for (std::size_t k = 0; k < 4; ++k) {
                Value x, y;
                const std::size_t ix = static_cast<std::size_t>(args[i].i) + k, iy = static_cast<std::size_t>(args[i + 1].i) + k;
                if (ix >= xs.Size() || iy >= ys.Size())
                    vm.Fail(Messages::Fill(Messages::kRtArrayRange, {vm.VariableName(ix >= xs.Size() ? xs : ys) + "(" + std::to_string(k) + ")"}));
                xs.Get(ix, x);
                ys.Get(iy, y);
                out[k] = QPointF(Coord(vm.ToInt(x)), Coord(vm.ToInt(y)));
            }
            return true;
        };
        std::array<QPointF, 4> to{}, source{};
        corners(1, to);
        if (from <= -257) {
            // The gradient form takes the corners' colours from the fourth parameter.
            if (args.size() < 4 || args[3].type != ValueType::Ref)
                vm.Fail(Messages::Fill(Messages::kArgumentMissing, {"gsquare", "4"}));
            const Variable& codes = vm.Referenced(args[3]);
            std::array<QRgb, 4> colours{};
            for (std::size_t k = 0; k < 4; ++k) {
                const std::size_t i = static_cast<std::size_t>(args[3].i) + k;
                if (i >= codes.Size())
                    vm.Fail(Messages::Fill(Messages::kRtArrayRange, {vm.VariableName(codes) + "(" + std::to_string(k) + ")"}));
                Value v;
                codes.Get(i, v);
                colours[k] = RgbOf(vm.ToInt(v));
            }
            m_screens.ShadedSquare(to, colours);
            Shown(current);
            return true;
        }
        if (from >= 0) {
            SourceScreen(from, vm);
            if (!corners(3, source))
                vm.Fail(Messages::Fill(Messages::kArgumentMissing, {"gsquare", "4"}));
        }
        m_screens.Square(from, to, source);
        Shown(current);
        return true;
    }
    case C::Grect:
        m_screens.Grect(QPointF(Coord(vm.IntArg(args, 0, s.pos.x())), Coord(vm.IntArg(args, 1, s.pos.y()))),
                        vm.DoubleArg(args, 2, 0.0),
                        QSizeF(Coord(vm.IntArg(args, 3, s.copySize.width())), Coord(vm.IntArg(args, 4, s.copySize.height()))));
        Shown(current);
        return true;
    case C::Gradf: {
        const QRect rect(Coord(vm.IntArg(args, 0, 0)), Coord(vm.IntArg(args, 1, 0)), Coord(vm.IntArg(args, 2, s.image.width())),
                         Coord(vm.IntArg(args, 3, s.image.height())));
        const std::int32_t own = static_cast<std::int32_t>(s.colour & 0xFFFFFF);
        m_screens.Gradf(rect, vm.IntArg(args, 4, 0) != 0, RgbOf(vm.IntArg(args, 5, own)), RgbOf(vm.IntArg(args, 6, own)));
        Shown(current);
        return true;
    }
    case C::Picload: {
        const QImage picture = LoadPicture(vm.StringArg(args, 0, ""), vm);
        const int mode = vm.IntArg(args, 1, 0);
        m_screens.Picture(picture, mode);
        if (mode != 1)
            if (RuntimeWindow* w = WindowOf(current)) {
                m_screens.Current().client = m_screens.Current().image.size();
                w->SetClientSize(m_screens.Current().image.size());
            }
        Shown(current);
        return true;
    }
    case C::Bmpsave: {
        if (!vm.Library().changesFiles)
            vm.Fail(Messages::Fill(Messages::kRtFilesLocked, {"bmpsave"}));
        const std::string name = vm.StringArg(args, 0, "");
        // 24 bits a pixel whatever the screen holds: the format that every reader of BMP knows.
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "bmp");
        if (!writer.write(s.image.convertToFormat(QImage::Format_RGB888)) ||
            !ScriptFolder::Write(name, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())), -1))
            vm.Fail(Messages::Fill(Messages::kRtFileNotWritten, {name}));
        return true;
    }
    case C::Celload: {
        const QImage picture = LoadPicture(vm.StringArg(args, 0, ""), vm);
        const bool given = args.size() > 1 && args[1].type != ValueType::Default && vm.ToInt(args[1]) >= 0;
        const int target = given ? ScreenId(args, 1, 1, vm) : m_screens.UnusedId();
        if (target < 0)
            vm.Fail(Messages::Fill(Messages::kRtScreenId, {"-1", std::to_string(ScreenSet::kMaxId)}));
        m_screens.LoadCells(target, picture);
        vm.SetStat(target);
        return true;
    }
    case C::Celdiv: {
        const int target = ScreenId(args, 0, 1, vm);
        const Screen& cells = SourceScreen(target, vm);
        const QSize cell(std::clamp(vm.IntArg(args, 1, cells.image.width()), 1, ScreenSet::kMaxSize),
                         std::clamp(vm.IntArg(args, 2, cells.image.height()), 1, ScreenSet::kMaxSize));
        m_screens.CelDiv(target, cell, QPoint(Coord(vm.IntArg(args, 3, 0)), Coord(vm.IntArg(args, 4, 0))));
        return true;
    }
    case C::Celput: {
        const int from = ScreenId(args, 0, 1, vm);
        SourceScreen(from, vm);
        m_screens.CelPut(from, vm.IntArg(args, 1, 0), vm.DoubleArg(args, 2, 1.0), vm.DoubleArg(args, 3, 1.0),
                         vm.DoubleArg(args, 4, 0.0));
        Shown(current);
        return true;
    }
    case C::Mouse: {
        RuntimeWindow* w = ActiveWindow();
        if (!w)
            return true;
        const int x = vm.IntArg(args, 0, 0), y = vm.IntArg(args, 1, 0);
        if (x < 0 || y < 0) {
            w->setCursor(Qt::BlankCursor);
            return true;
        }
        w->unsetCursor();
        QCursor::setPos(w->mapToGlobal(QPoint(x, y)));
        return true;
    }
    case C::Button:
    case C::Input:
    case C::Mesbox:
    case C::Chkbox:
    case C::Combox:
    case C::Listbox:
        MakeObject(id, args, vm);
        return true;
    case C::Objsize: {
        ObjectLayer& objects = Objects(current);
        const QSize now = objects.Size();
        objects.SetSize(QSize(vm.IntArg(args, 0, now.width()), vm.IntArg(args, 1, now.height())), vm.IntArg(args, 2, 0));
        return true;
    }
    case C::Objmode:
        Objects(current).SetMode(vm.IntArg(args, 0, 0), vm.IntArg(args, 1, 1) != 0);
        return true;
    case C::Objprm: {
        ObjectLayer& objects = Objects(current);
        const int object = vm.IntArg(args, 0, 0);
        const bool known = args[1].type == ValueType::String ? objects.SetText(object, Text(args[1].s))
                                                             : objects.SetNumber(object, vm.ToInt(args[1]));
        if (!known)
            vm.Fail(Messages::Fill(Messages::kRtObjectId, {std::to_string(object)}));
        return true;
    }
    case C::Objsel: {
        const int object = vm.IntArg(args, 0, 0);
        if (!Objects(current).Focus(object) && object >= 0)
            vm.Fail(Messages::Fill(Messages::kRtObjectId, {std::to_string(object)}));
        return true;
    }
    case C::Clrobj:
        Objects(current).Clear(vm.IntArg(args, 0, 0), vm.IntArg(args, 1, -1));
        return true;
    case C::Objcolor: {
        ObjectLayer& objects = Objects(current);
        const auto level = [&](std::size_t i) { return std::clamp(vm.IntArg(args, i, 0), 0, 255); };
        objects.SetColours(QColor::fromRgb(s.colour), QColor(level(0), level(1), level(2)));
        return true;
    }
    case C::Objenable:
    case C::Objskip: {
        ObjectLayer& objects = Objects(current);
        const int object = vm.IntArg(args, 0, 0);
        const bool known = id == C::Objenable ? objects.Enable(object, vm.IntArg(args, 1, 1) != 0)
                                              : objects.SetSkip(object, vm.IntArg(args, 1, 2));
        if (!known)
            vm.Fail(Messages::Fill(Messages::kRtObjectId, {std::to_string(object)}));
        return true;
    }
    case C::Objimage: {
        const int from = vm.IntArg(args, 0, -1);
        if (from >= 0)
            ScreenId(args, 0, -1, vm);
        const auto corner = [&](std::size_t i) { return QPoint(vm.IntArg(args, i, 0), vm.IntArg(args, i + 1, 0)); };
        Objects(current).SetButtonPicture({from < 0 ? -1 : from, corner(1), corner(3), corner(5)});
        return true;
    }
    default:
        return false;
    }
}

std::int32_t GraphicsCommands::Info(std::int32_t type) const
{
    const Screen* s = m_screens.Find(m_screens.CurrentId());
    const RuntimeWindow* w = WindowOf(m_screens.CurrentId());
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
    case 3: return m_screens.CurrentId();
    case 4: return w ? w->frameGeometry().left() : 0;
    case 5: return w ? w->frameGeometry().top() : 0;
    case 6: return w ? w->frameGeometry().right() : 0;
    case 7: return w ? w->frameGeometry().bottom() : 0;
    case 8: return s ? s->view.x() : 0;
    case 9: return s ? s->view.y() : 0;
    case 10: return w ? w->frameGeometry().width() : (s ? s->image.width() : 0);
    case 11: return w ? w->frameGeometry().height() : (s ? s->image.height() : 0);
    case 12: return s ? (s->client.isEmpty() ? s->image.width() : s->client.width()) : 0;
    case 13: return s ? (s->client.isEmpty() ? s->image.height() : s->client.height()) : 0;
    case 14: return s ? s->lastText.width() : 0;
    case 15: return s ? s->lastText.height() : 0;
    case 16: return s ? qRed(s->colour) : 0;
    case 17: return s ? qGreen(s->colour) : 0;
    case 18: return s ? qBlue(s->colour) : 0;
    case 19: return 0;
    case 20:
    case 21: {
        const QScreen* screen = gui ? QGuiApplication::primaryScreen() : nullptr;
        if (!screen)
            return type == 20 ? 1920 : 1080;
        return type == 20 ? screen->size().width() : screen->size().height();
    }
    case 22: return s ? s->pos.x() : 0;
    case 23: return s ? s->pos.y() : 0;
    case 24: return m_interruptWindow;
    case 25: return m_screens.UnusedId();
    case 26: return s ? s->image.width() : 0;
    case 27: return s ? s->image.height() : 0;
    default: return 0;
    }
}

} // namespace hsp
