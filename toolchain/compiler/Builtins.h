#pragma once

#include <cstdint>
#include <string_view>

namespace hsp {

/// The runtime's own commands.
enum class Command : std::int32_t {
    Mes, Pos, Color, Cls, Screen, Title, Wait, Await, Randomize, Mmload, Mmplay, Mmstop, Dialog,
    Boxf, Line, Circle, Redraw, Font, Getkey, Stick, Dim, Ddim, Sdim, Logmes, Exist, Picload, Count_
};

/// The runtime's own functions.
enum class Function : std::int32_t {
    Int, Double, Str, Strlen, Abs, Absf, Sin, Cos, Tan, Atan, Sqrt, Limit, Limitf, Rnd, Length, Length2,
    Powf, Expf, Logf, Instr, Strmid, Gettime, Deg2rad, Rad2deg, Strf, Count_
};

/// System variables.
enum class SysVar : std::int32_t {
    Cnt, Stat, Refstr, Refdval, Strsize, DirCur, DirExe, Looplev, Sublev, Mousex, Mousey, Hwnd, Count_
};

/// The 3D commands that #cmd can name, by their number.
enum class E3DCommand : std::int32_t {
    Init = 1, Bye, SigLoad, SetPos, GetPos, RotateY, PosForward, AddMotion, SetMotionKind, SetNewPose,
    ChkInView, ChkConflict2, LoadMQOFileAsGround, ChkConfGround, SetCameraPos, SetCameraDeg, BeginScene,
    Render, EndScene, Present, GetKeyboardState, WaitbyFPS, Count_
};

/// The shape of a command's or function's parameters.
struct Signature {
    std::string_view name;
    std::int32_t id;
    int minArgs;
    int maxArgs;
    /// One letter per parameter (the last repeats): 'e' a value, 'v' a variable (the command
    /// writes it). For 3D commands: 'i' int, 'd' double, 's' text, 'I'/'D' an int/double the
    /// command writes, 'A' an int array the command fills.
    std::string_view kinds;
};

/// Lookup of the built-in names of the language.
class Builtins {
public:
    /// The command named name (lower case), or null.
    static const Signature* FindCommand(std::string_view name);
    static const Signature* FindFunction(std::string_view name);
    /// The system variable's number, or -1.
    static int FindSysVar(std::string_view name);
    static const Signature& CommandAt(Command id);
    static const Signature& FunctionAt(Function id);
    /// The 3D command with this number, or null.
    static const Signature* FindE3D(std::int32_t id);
    /// True for the language's keywords (if, repeat, ...).
    static bool IsKeyword(std::string_view name);
    /// True when name is taken by the language (keyword, command, function, system variable).
    static bool IsReserved(std::string_view name);
    /// The kind letter of parameter index i (0-based) of a signature.
    static char KindAt(const Signature& s, int i);
};

} // namespace hsp
