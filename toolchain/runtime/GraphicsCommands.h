#pragma once

#include "Builtins.h"
#include "PictureDecoder.h"
#include "ScreenSet.h"
#include "TextPainter.h"
#include "Value.h"
#include "WindowLayer.h"

#include <cstdint>
#include <span>
#include <string>

namespace hsp {

class Interpreter;

/// The screen, drawing and object commands: screens and buffers (ScreenSet) and what the
/// platform adds to them through its window layer (the windows that show screens, their
/// objects). Without windows (test mode) every command still draws into its screen.
class GraphicsCommands {
public:
    /// text draws mes (null: mes only moves the position), pictures reads picload's and
    /// celload's files (null: they fail with the file's name). All three outlive this.
    GraphicsCommands(WindowLayer& windows, TextPainter* text, PictureDecoder* pictures);
    ~GraphicsCommands();
    GraphicsCommands(const GraphicsCommands&) = delete;
    GraphicsCommands& operator=(const GraphicsCommands&) = delete;

    /// The handlers of the Draw rows of BuiltinTable.h. screen, bgscr and buffer are
    /// MakeWindow, MakeBorderless and MakeBuffer; palcolor and getpal are both PaletteColour.
                                void MakeWindow(std::span<Value> args, Interpreter& vm);
    void MakeBorderless(std::span<Value> args, Interpreter& vm);
    void MakeBuffer(std::span<Value> args, Interpreter& vm);
    void Gsel(std::span<Value> args, Interpreter& vm);
    void Width(std::span<Value> args, Interpreter& vm);
    void Groll(std::span<Value> args, Interpreter& vm);
    void Title(std::span<Value> args, Interpreter& vm);
    void Redraw(std::span<Value> args, Interpreter& vm);
    void Pos(std::span<Value> args, Interpreter& vm);
    void Color(std::span<Value> args, Interpreter& vm);
    void Rgbcolor(std::span<Value> args, Interpreter& vm);
    void Syscolor(std::span<Value> args, Interpreter& vm);
    void Hsvcolor(std::span<Value> args, Interpreter& vm);
    void Font(std::span<Value> args, Interpreter& vm);
    void Sysfont(std::span<Value> args, Interpreter& vm);
    void Mes(std::span<Value> args, Interpreter& vm);
    void Cls(std::span<Value> args, Interpreter& vm);
    void Boxf(std::span<Value> args, Interpreter& vm);
    void Line(std::span<Value> args, Interpreter& vm);
    void Circle(std::span<Value> args, Interpreter& vm);
    void Pset(std::span<Value> args, Interpreter& vm);
    void Pget(std::span<Value> args, Interpreter& vm);
    void Gmode(std::span<Value> args, Interpreter& vm);
    void Gcopy(std::span<Value> args, Interpreter& vm);
    void Gzoom(std::span<Value> args, Interpreter& vm);
    void Grotate(std::span<Value> args, Interpreter& vm);
    void Gsquare(std::span<Value> args, Interpreter& vm);
    void Grect(std::span<Value> args, Interpreter& vm);
    void Gradf(std::span<Value> args, Interpreter& vm);
    void Picload(std::span<Value> args, Interpreter& vm);
    void Bmpsave(std::span<Value> args, Interpreter& vm);
    void Celload(std::span<Value> args, Interpreter& vm);
    void Celdiv(std::span<Value> args, Interpreter& vm);
    void Celput(std::span<Value> args, Interpreter& vm);
    void Mouse(std::span<Value> args, Interpreter& vm);
    void Palette(std::span<Value> args, Interpreter& vm);
    void PaletteColour(std::span<Value> args, Interpreter& vm);
    /// What an object command works on: the current screen and its window.
    WindowLayer::ObjectTarget CurrentObjectTarget() { return {m_screens.CurrentId(), m_screens.Current(), m_screens}; }
    /// ginfo(type).
    std::int32_t Info(std::int32_t type) const;
    /// The window whose key, click or closing the program's interrupt handler was called for
    /// last (ginfo 24).
    void SetInterruptWindow(int id) { m_interruptWindow = id; }
    /// Puts a 3D frame on screen 0 and shows it.
    void ShowFrame(const PixelImage& frame);
    /// Shows what was drawn on every window that shows drawing at once (before waiting).
    void Refresh();
    /// Test mode prints what mes shows (--mes); without it mes only moves the position.
    void SetPrintsMes(bool on) { m_printsMes = on; }

    ScreenSet& Screens() { return m_screens; }
    const ScreenSet& Screens() const { return m_screens; }
    WindowLayer& Windows() { return m_windows; }

    /// Largest picture file that picload and celload read.
    static constexpr std::uint64_t kMaxPictureFileBytes = std::uint64_t{256} << 20;

private:
    void OpenScreen(std::span<Value> args, Interpreter& vm, Screen::Kind kind);
    void Shown(int id);
    int ScreenId(std::span<Value> args, std::size_t i, int fallback, Interpreter& vm) const;
    /// wanted, moved so that the window's view of screen s stays on the screen (groll).
    static Point ViewWithin(const Screen& s, Point wanted);
    const Screen& SourceScreen(int id, Interpreter& vm);
    PixelImage LoadPicture(const std::string& name, Interpreter& vm) const;
    /// palette's and palcolor's entry, by the first parameter.
    Rgb& PaletteEntry(std::span<Value> args, Interpreter& vm);

    WindowLayer& m_windows;
    PictureDecoder* m_pictures;
    ScreenSet m_screens;
    bool m_printsMes = false;
    int m_interruptWindow = 0;
};

} // namespace hsp
