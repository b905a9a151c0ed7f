#include "GraphicsCommands.h"

#include "BmpFile.h"
#include "FileSource.h"
#include "Interpreter.h"
#include "Messages.h"
#include "ScriptFolder.h"
#include "SystemPalette.h"
#include "Variable.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>

namespace hsp {

namespace {

int Coord(std::int32_t v)
{
    return std::clamp(v, -ScreenSet::kMaxCoordinate, ScreenSet::kMaxCoordinate);
}

Rgb RgbOf(std::int32_t code)
{
    return MakeRgb((code >> 16) & 0xFF, (code >> 8) & 0xFF, code & 0xFF);
}

} // namespace

GraphicsCommands::GraphicsCommands(WindowLayer& windows, TextPainter* text, PictureDecoder* pictures)
    : m_windows(windows)
    , m_pictures(pictures)
    , m_screens(text)
{
    // Screen 0 exists from the start; its window shows it.
    Screen& main = m_screens.Current();
    WindowLayer::Request request;
    request.size = main.image.size();
    request.client = main.image.size();
    request.fromStart = true;
    m_windows.ScreenMade(0, main, request);
}

GraphicsCommands::~GraphicsCommands()
{
    m_windows.ForgetScreens();
}

void GraphicsCommands::Shown(int id)
{
    const Screen* s = m_screens.Find(id);
    if (s && s->showsAtOnce)
        m_windows.Update(id);
}

void GraphicsCommands::Refresh()
{
    for (int id = 0; id <= ScreenSet::kMaxId; ++id)
        if (m_windows.HasWindow(id))
            Shown(id);
}

void GraphicsCommands::ShowFrame(const PixelImage& frame)
{
    Screen* s = m_screens.Find(0);
    if (!s || frame.isNull())
        return;
    PixelCopy::Copy(s->image, Point(), frame, frame.rect(), CopyStyle());
    m_windows.Update(0);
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

PixelImage GraphicsCommands::LoadPicture(const std::string& name, Interpreter& vm) const
{
    // On the disk, or packed into a built game.
    const std::string path = ScriptFolder::Resolve(name).string();
    std::string bytes;
    switch (FileSource::Read(path, bytes, kMaxPictureFileBytes)) {
    case FileSource::Status::Ok: break;
    case FileSource::Status::Missing: vm.Fail(Messages::Fill(Messages::kRtFileMissing, {name}));
    case FileSource::Status::Unreadable:
    case FileSource::Status::TooLarge: vm.Fail(Messages::Fill(Messages::kRtImageNotRead, {name}));
    }
    PixelImage picture;
    Size size;
    if (m_pictures && m_pictures->ReadSize(bytes, size) &&
        (size.width() > ScreenSet::kMaxSize || size.height() > ScreenSet::kMaxSize))
        vm.Fail(Messages::Fill(Messages::kRtScreenSize, {std::to_string(size.width()), std::to_string(size.height()),
                                                         std::to_string(ScreenSet::kMaxSize)}));
    if (!m_pictures || !m_pictures->Decode(bytes, picture) || picture.isNull())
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
    // The pixels count against the memory limit before they are taken.
    if (const Screen* old = m_screens.Find(id); !old || old->image.size() != Size(w, h))
        vm.NeedMemory(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * sizeof(Rgb));
    WindowLayer::Request request;
    request.kind = kind;
    request.mode = vm.IntArg(args, 3, 0);
    request.size = Size(w, h);
    request.client = Size(std::clamp(vm.IntArg(args, 6, w), 1, w), std::clamp(vm.IntArg(args, 7, h), 1, h));
    request.at = Point(vm.IntArg(args, 4, -1), vm.IntArg(args, 5, -1));
    Screen& s = m_screens.Create(id, Size(w, h), kind);
    m_windows.ScreenMade(id, s, request);
}

// The view stays on the screen: a window never shows past the screen's right or bottom edge.
Point GraphicsCommands::ViewWithin(const Screen& s, Point wanted)
{
    const Size shown = s.client.isEmpty() ? s.image.size() : s.client;
    return Point(std::clamp(wanted.x(), 0, std::max(0, s.image.width() - shown.width())),
                 std::clamp(wanted.y(), 0, std::max(0, s.image.height() - shown.height())));
}

void GraphicsCommands::MakeWindow(std::span<Value> args, Interpreter& vm)
{
    OpenScreen(args, vm, Screen::Kind::Window);
}

void GraphicsCommands::MakeBorderless(std::span<Value> args, Interpreter& vm)
{
    OpenScreen(args, vm, Screen::Kind::Borderless);
}

void GraphicsCommands::MakeBuffer(std::span<Value> args, Interpreter& vm)
{
    OpenScreen(args, vm, Screen::Kind::Buffer);
}

void GraphicsCommands::Gsel(std::span<Value> args, Interpreter& vm)
{
    const int target = ScreenId(args, 0, 0, vm);
    if (!m_screens.Select(target))
        vm.Fail(Messages::Fill(Messages::kRtScreenMissing, {std::to_string(target)}));
    m_windows.SelectWindow(target, vm.IntArg(args, 1, 0));
}

void GraphicsCommands::Width(std::span<Value> args, Interpreter& vm)
{
    Screen& s = m_screens.Current();
    const int current = m_screens.CurrentId();
    const bool hasWindow = m_windows.HasWindow(current);
    if (!hasWindow && m_windows.ShowsWindows())
        vm.Fail(Messages::Fill(Messages::kRtNotAWindow, {std::to_string(current), "width"}));
    const Size full = s.image.size();
    const Size now = s.client.isEmpty() ? full : s.client;
    s.client = Size(std::clamp(vm.IntArg(args, 0, now.width()), 1, full.width()),
                    std::clamp(vm.IntArg(args, 1, now.height()), 1, full.height()));
    // A larger window may now reach past the screen's edge from where groll left the view.
    s.view = ViewWithin(s, s.view);
    if (hasWindow) {
        m_windows.SetClientSize(current, s.client);
        m_windows.SetViewOrigin(current, s.view);
        const int x = vm.IntArg(args, 2, -1), y = vm.IntArg(args, 3, -1);
        if (x >= 0 && y >= 0)
            m_windows.MoveWindow(current, Point(x, y));
    }
}

void GraphicsCommands::Palette(std::span<Value> args, Interpreter& vm)
{
    const auto level = [&](std::size_t i) { return std::clamp(vm.IntArg(args, i, 0), 0, 255); };
    PaletteEntry(args, vm) = MakeRgb(level(1), level(2), level(3));
}

void GraphicsCommands::PaletteColour(std::span<Value> args, Interpreter& vm)
{
    m_screens.Current().colour = PaletteEntry(args, vm) | 0xFF000000u;
}

Rgb& GraphicsCommands::PaletteEntry(std::span<Value> args, Interpreter& vm)
{
    // Screens are full colour: the palette only keeps colours for palcolor and getpal,
    // which both make its entry the drawing colour (ginfo 16 to 18 read it back).
    const int code = vm.IntArg(args, 0, 0);
    if (code < 0 || code > 255)
        vm.Fail(Messages::Fill(Messages::kRtPaletteCode, {std::to_string(code)}));
    return m_screens.Current().palette[static_cast<std::size_t>(code)];
}

void GraphicsCommands::Groll(std::span<Value> args, Interpreter& vm)
{
    Screen& s = m_screens.Current();
    const int current = m_screens.CurrentId();
    s.view = ViewWithin(s, Point(vm.IntArg(args, 0, 0), vm.IntArg(args, 1, 0)));
    m_windows.SetViewOrigin(current, s.view);
}

void GraphicsCommands::Title(std::span<Value> args, Interpreter& vm)
{
    const int current = m_screens.CurrentId();
    m_windows.SetTitle(current, vm.Texts().ToShown(vm.StringArg(args, 0, "")));
}

void GraphicsCommands::Redraw(std::span<Value> args, Interpreter& vm)
{
    Screen& s = m_screens.Current();
    const int current = m_screens.CurrentId();
    // 1 shows what was drawn and each drawing from now on; adding 2 only sets the mode.
    const int mode = vm.IntArg(args, 0, 1);
    s.showsAtOnce = (mode & 1) != 0;
    if (s.showsAtOnce && (mode & 2) == 0)
        m_windows.Update(current);
}

void GraphicsCommands::Pos(std::span<Value> args, Interpreter& vm)
{
    Screen& s = m_screens.Current();
    s.pos = Point(Coord(vm.IntArg(args, 0, s.pos.x())), Coord(vm.IntArg(args, 1, s.pos.y())));
    s.continuesLine = false;
}

void GraphicsCommands::Color(std::span<Value> args, Interpreter& vm)
{
    Screen& s = m_screens.Current();
    s.colour = MakeRgb(std::clamp(vm.IntArg(args, 0, 0), 0, 255), std::clamp(vm.IntArg(args, 1, 0), 0, 255),
                    std::clamp(vm.IntArg(args, 2, 0), 0, 255));
}

void GraphicsCommands::Rgbcolor(std::span<Value> args, Interpreter& vm)
{
    Screen& s = m_screens.Current();
    s.colour = RgbOf(vm.IntArg(args, 0, 0));
}

void GraphicsCommands::Syscolor(std::span<Value> args, Interpreter& vm)
{
    Screen& s = m_screens.Current();
    const int index = vm.IntArg(args, 0, 0);
    if (!SystemPalette::Fallback(index))
        vm.Fail(Messages::Fill(Messages::kRtModeRange, {"syscolor", "番号", std::to_string(index), "0",
                                                        std::to_string(SystemPalette::Count() - 1)}));
    s.colour = m_windows.SystemColour(index);
}

void GraphicsCommands::Hsvcolor(std::span<Value> args, Interpreter& vm)
{
    Screen& s = m_screens.Current();
    s.colour = ScreenSet::HsvColour(vm.IntArg(args, 0, 0), vm.IntArg(args, 1, 0), vm.IntArg(args, 2, 0));
}

void GraphicsCommands::Font(std::span<Value> args, Interpreter& vm)
{
    Screen& s = m_screens.Current();
    const int current = m_screens.CurrentId();
    FontSpec f;
    f.face = FontSpec::Face::Named;
    f.family = vm.Texts().ToPlatform(vm.StringArg(args, 0, ""));
    f.pixelSize = std::clamp(vm.IntArg(args, 1, 14), 1, 500);
    const int style = vm.IntArg(args, 2, 0);
    f.bold = (style & 1) != 0;
    f.italic = (style & 2) != 0;
    f.underline = (style & 4) != 0;
    f.strikeOut = (style & 8) != 0;
    // Smoothing (16) is what the platform's text does anyway.
    s.font = f;
    s.decorationWidth = std::clamp(vm.IntArg(args, 3, 1), 1, 32);
    m_windows.SetObjectFont(current, f);
}

void GraphicsCommands::Sysfont(std::span<Value> args, Interpreter& vm)
{
    Screen& s = m_screens.Current();
    const int current = m_screens.CurrentId();
    s.font = ScreenSet::SystemFont(vm.IntArg(args, 0, 0));
    m_windows.SetObjectFont(current, s.font);
}

void GraphicsCommands::Mes(std::span<Value> args, Interpreter& vm)
{
    const int current = m_screens.CurrentId();
    // Drawn and printed as the platform's text; the program's bytes may be CP932.
    const std::string text = vm.Texts().ToShown(vm.StringArg(args, 0, ""));
    const int option = vm.IntArg(args, 1, 0);
    if (!m_windows.ShowsWindows() && m_printsMes)
        std::printf((option & 1) ? "%s" : "%s\n", text.c_str());
    m_screens.Mes(text, option);
    Shown(current);
}

void GraphicsCommands::Cls(std::span<Value> args, Interpreter& vm)
{
    const int current = m_screens.CurrentId();
    m_screens.Cls(vm.IntArg(args, 0, 0));
    m_windows.ClearObjects(current);
    Shown(current);
}

void GraphicsCommands::Boxf(std::span<Value> args, Interpreter& vm)
{
    Screen& s = m_screens.Current();
    const int current = m_screens.CurrentId();
    m_screens.Boxf(Point(Coord(vm.IntArg(args, 0, 0)), Coord(vm.IntArg(args, 1, 0))),
                   Point(Coord(vm.IntArg(args, 2, s.image.width())), Coord(vm.IntArg(args, 3, s.image.height()))));
    Shown(current);
}

void GraphicsCommands::Line(std::span<Value> args, Interpreter& vm)
{
    Screen& s = m_screens.Current();
    const int current = m_screens.CurrentId();
    m_screens.Line(Point(Coord(vm.IntArg(args, 2, s.pos.x())), Coord(vm.IntArg(args, 3, s.pos.y()))),
                   Point(Coord(vm.IntArg(args, 0, 0)), Coord(vm.IntArg(args, 1, 0))));
    Shown(current);
}

void GraphicsCommands::Circle(std::span<Value> args, Interpreter& vm)
{
    const int current = m_screens.CurrentId();
    m_screens.Circle(Rect(Point(Coord(vm.IntArg(args, 0, 0)), Coord(vm.IntArg(args, 1, 0))),
                           Point(Coord(vm.IntArg(args, 2, 0)), Coord(vm.IntArg(args, 3, 0)))),
                     vm.IntArg(args, 4, 1) != 0);
    Shown(current);
}

void GraphicsCommands::Pset(std::span<Value> args, Interpreter& vm)
{
    Screen& s = m_screens.Current();
    const int current = m_screens.CurrentId();
    m_screens.Pset(Point(Coord(vm.IntArg(args, 0, s.pos.x())), Coord(vm.IntArg(args, 1, s.pos.y()))));
    Shown(current);
}

void GraphicsCommands::Pget(std::span<Value> args, Interpreter& vm)
{
    Screen& s = m_screens.Current();
    m_screens.Pget(Point(Coord(vm.IntArg(args, 0, s.pos.x())), Coord(vm.IntArg(args, 1, s.pos.y()))));
}

void GraphicsCommands::Gmode(std::span<Value> args, Interpreter& vm)
{
    Screen& s = m_screens.Current();
    s.copy.mode = std::clamp(vm.IntArg(args, 0, 0), 0, 7);
    s.copySize = Size(std::clamp(vm.IntArg(args, 1, 32), 0, ScreenSet::kMaxSize),
                       std::clamp(vm.IntArg(args, 2, 32), 0, ScreenSet::kMaxSize));
    s.copy.alpha = std::clamp(vm.IntArg(args, 3, 0), 0, 256);
}

void GraphicsCommands::Gcopy(std::span<Value> args, Interpreter& vm)
{
    Screen& s = m_screens.Current();
    const int current = m_screens.CurrentId();
    const int from = ScreenId(args, 0, 0, vm);
    SourceScreen(from, vm);
    m_screens.Copy(from, Rect(Coord(vm.IntArg(args, 1, 0)), Coord(vm.IntArg(args, 2, 0)),
                               Coord(vm.IntArg(args, 3, s.copySize.width())), Coord(vm.IntArg(args, 4, s.copySize.height()))));
    Shown(current);
}

void GraphicsCommands::Gzoom(std::span<Value> args, Interpreter& vm)
{
    Screen& s = m_screens.Current();
    const int current = m_screens.CurrentId();
    const int from = ScreenId(args, 2, 0, vm);
    SourceScreen(from, vm);
    const Size to(Coord(vm.IntArg(args, 0, s.copySize.width())), Coord(vm.IntArg(args, 1, s.copySize.height())));
    const Rect rect(Coord(vm.IntArg(args, 3, 0)), Coord(vm.IntArg(args, 4, 0)),
                     Coord(vm.IntArg(args, 5, s.copySize.width())), Coord(vm.IntArg(args, 6, s.copySize.height())));
    m_screens.Zoom(from, rect, to, vm.IntArg(args, 7, 0) != 0);
    Shown(current);
}

void GraphicsCommands::Grotate(std::span<Value> args, Interpreter& vm)
{
    Screen& s = m_screens.Current();
    const int current = m_screens.CurrentId();
    const int from = ScreenId(args, 0, 0, vm);
    SourceScreen(from, vm);
    const SizeF size(Coord(vm.IntArg(args, 4, s.copySize.width())), Coord(vm.IntArg(args, 5, s.copySize.height())));
    m_screens.Rotate(from, Point(Coord(vm.IntArg(args, 1, 0)), Coord(vm.IntArg(args, 2, 0))), vm.DoubleArg(args, 3, 0.0), size);
    Shown(current);
}

void GraphicsCommands::Gsquare(std::span<Value> args, Interpreter& vm)
{
    const int current = m_screens.CurrentId();
    const int from = vm.IntArg(args, 0, 0);
    auto corners = [&](std::size_t i, std::array<PointF, 4>& out) {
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
            out[k] = PointF(Coord(vm.ToInt(x)), Coord(vm.ToInt(y)));
        }
        return true;
    };
    std::array<PointF, 4> to{}, source{};
    corners(1, to);
    if (from <= -257) {
        // The gradient form takes the corners' colours from the fourth parameter.
        if (args.size() < 4 || args[3].type != ValueType::Ref)
            vm.Fail(Messages::Fill(Messages::kArgumentMissing, {"gsquare", "4"}));
        const Variable& codes = vm.Referenced(args[3]);
        std::array<Rgb, 4> colours{};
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
        return;
    }
    if (from >= 0) {
        SourceScreen(from, vm);
        if (!corners(3, source))
            vm.Fail(Messages::Fill(Messages::kArgumentMissing, {"gsquare", "4"}));
    }
    m_screens.Square(from, to, source);
    Shown(current);
}

void GraphicsCommands::Grect(std::span<Value> args, Interpreter& vm)
{
    Screen& s = m_screens.Current();
    const int current = m_screens.CurrentId();
    m_screens.Grect(PointF(Coord(vm.IntArg(args, 0, s.pos.x())), Coord(vm.IntArg(args, 1, s.pos.y()))),
                    vm.DoubleArg(args, 2, 0.0),
                    SizeF(Coord(vm.IntArg(args, 3, s.copySize.width())), Coord(vm.IntArg(args, 4, s.copySize.height()))));
    Shown(current);
}

void GraphicsCommands::Gradf(std::span<Value> args, Interpreter& vm)
{
    Screen& s = m_screens.Current();
    const int current = m_screens.CurrentId();
    const Rect rect(Coord(vm.IntArg(args, 0, 0)), Coord(vm.IntArg(args, 1, 0)), Coord(vm.IntArg(args, 2, s.image.width())),
                     Coord(vm.IntArg(args, 3, s.image.height())));
    const std::int32_t own = static_cast<std::int32_t>(s.colour & 0xFFFFFF);
    m_screens.Gradf(rect, vm.IntArg(args, 4, 0) != 0, RgbOf(vm.IntArg(args, 5, own)), RgbOf(vm.IntArg(args, 6, own)));
    Shown(current);
}

void GraphicsCommands::Picload(std::span<Value> args, Interpreter& vm)
{
    const int current = m_screens.CurrentId();
    const PixelImage picture = LoadPicture(vm.NameArg(args, 0, ""), vm);
    const int mode = vm.IntArg(args, 1, 0);
    m_screens.Picture(picture, mode);
    if (mode != 1 && m_windows.HasWindow(current)) {
        m_screens.Current().client = m_screens.Current().image.size();
        m_windows.SetClientSize(current, m_screens.Current().image.size());
    }
    Shown(current);
}

void GraphicsCommands::Bmpsave(std::span<Value> args, Interpreter& vm)
{
    Screen& s = m_screens.Current();
    if (!vm.Library().changesFiles)
        vm.Fail(Messages::Fill(Messages::kRtFilesLocked, {"bmpsave"}));
    const std::string name = vm.NameArg(args, 0, "");
    if (!ScriptFolder::Write(name, BmpFile::Encode(s.image), -1))
        vm.Fail(Messages::Fill(Messages::kRtFileNotWritten, {name}));
}

void GraphicsCommands::Celload(std::span<Value> args, Interpreter& vm)
{
    const PixelImage picture = LoadPicture(vm.NameArg(args, 0, ""), vm);
    const bool given = args.size() > 1 && args[1].type != ValueType::Default && vm.ToInt(args[1]) >= 0;
    const int target = given ? ScreenId(args, 1, 1, vm) : m_screens.UnusedId();
    if (target < 0)
        vm.Fail(Messages::Fill(Messages::kRtScreenId, {"-1", std::to_string(ScreenSet::kMaxId)}));
    m_screens.LoadCells(target, picture);
    vm.SetStat(target);
}

void GraphicsCommands::Celdiv(std::span<Value> args, Interpreter& vm)
{
    const int target = ScreenId(args, 0, 1, vm);
    const Screen& cells = SourceScreen(target, vm);
    const Size cell(std::clamp(vm.IntArg(args, 1, cells.image.width()), 1, ScreenSet::kMaxSize),
                     std::clamp(vm.IntArg(args, 2, cells.image.height()), 1, ScreenSet::kMaxSize));
    m_screens.CelDiv(target, cell, Point(Coord(vm.IntArg(args, 3, 0)), Coord(vm.IntArg(args, 4, 0))));
}

void GraphicsCommands::Celput(std::span<Value> args, Interpreter& vm)
{
    const int current = m_screens.CurrentId();
    const int from = ScreenId(args, 0, 1, vm);
    SourceScreen(from, vm);
    m_screens.CelPut(from, vm.IntArg(args, 1, 0), vm.DoubleArg(args, 2, 1.0), vm.DoubleArg(args, 3, 1.0),
                     vm.DoubleArg(args, 4, 0.0));
    Shown(current);
}

void GraphicsCommands::Mouse(std::span<Value> args, Interpreter& vm)
{
    const int current = m_screens.CurrentId();
    m_windows.MoveMouse(current, Point(vm.IntArg(args, 0, 0), vm.IntArg(args, 1, 0)));
}

std::int32_t GraphicsCommands::Info(std::int32_t type) const
{
    const int current = m_screens.CurrentId();
    if (const std::optional<std::int32_t> fromWindow = m_windows.WindowInfo(type, current))
        return *fromWindow;
    const Screen* s = m_screens.Find(current);
    switch (type) {
    case 2: return -1;
    case 3: return current;
    case 8: return s ? s->view.x() : 0;
    case 9: return s ? s->view.y() : 0;
    case 10: return s ? s->image.width() : 0;
    case 11: return s ? s->image.height() : 0;
    case 12: return s ? (s->client.isEmpty() ? s->image.width() : s->client.width()) : 0;
    case 13: return s ? (s->client.isEmpty() ? s->image.height() : s->client.height()) : 0;
    case 14: return s ? s->lastText.width() : 0;
    case 15: return s ? s->lastText.height() : 0;
    case 16: return s ? Red(s->colour) : 0;
    case 17: return s ? Green(s->colour) : 0;
    case 18: return s ? Blue(s->colour) : 0;
    // Without a desktop to ask, the usual one.
    case 20: return 1920;
    case 21: return 1080;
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
