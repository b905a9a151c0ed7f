#include "Builtins.h"

#include <array>

namespace hsp {

namespace {

constexpr std::array<Signature, static_cast<std::size_t>(Command::Count_)> kCommands{{
    {"mes", static_cast<std::int32_t>(Command::Mes), 0, 1, "e"},
    {"pos", static_cast<std::int32_t>(Command::Pos), 0, 2, "e"},
    {"color", static_cast<std::int32_t>(Command::Color), 0, 3, "e"},
    {"cls", static_cast<std::int32_t>(Command::Cls), 0, 1, "e"},
    {"screen", static_cast<std::int32_t>(Command::Screen), 0, 6, "e"},
    {"title", static_cast<std::int32_t>(Command::Title), 1, 1, "e"},
    {"wait", static_cast<std::int32_t>(Command::Wait), 0, 1, "e"},
    {"await", static_cast<std::int32_t>(Command::Await), 0, 1, "e"},
    {"randomize", static_cast<std::int32_t>(Command::Randomize), 0, 1, "e"},
    {"mmload", static_cast<std::int32_t>(Command::Mmload), 1, 3, "e"},
    {"mmplay", static_cast<std::int32_t>(Command::Mmplay), 0, 1, "e"},
    {"mmstop", static_cast<std::int32_t>(Command::Mmstop), 0, 1, "e"},
    {"dialog", static_cast<std::int32_t>(Command::Dialog), 0, 3, "e"},
    {"boxf", static_cast<std::int32_t>(Command::Boxf), 0, 4, "e"},
    {"line", static_cast<std::int32_t>(Command::Line), 0, 4, "e"},
    {"circle", static_cast<std::int32_t>(Command::Circle), 0, 5, "e"},
    {"redraw", static_cast<std::int32_t>(Command::Redraw), 0, 1, "e"},
    {"font", static_cast<std::int32_t>(Command::Font), 0, 3, "e"},
    {"getkey", static_cast<std::int32_t>(Command::Getkey), 2, 2, "ve"},
    {"stick", static_cast<std::int32_t>(Command::Stick), 1, 3, "ve"},
    {"dim", static_cast<std::int32_t>(Command::Dim), 1, 5, "ve"},
    {"ddim", static_cast<std::int32_t>(Command::Ddim), 1, 5, "ve"},
    {"sdim", static_cast<std::int32_t>(Command::Sdim), 1, 6, "ve"},
    {"logmes", static_cast<std::int32_t>(Command::Logmes), 1, 1, "e"},
    {"exist", static_cast<std::int32_t>(Command::Exist), 1, 1, "e"},
    {"picload", static_cast<std::int32_t>(Command::Picload), 1, 2, "e"},
}};

constexpr std::array<Signature, static_cast<std::size_t>(Function::Count_)> kFunctions{{
    {"int", static_cast<std::int32_t>(Function::Int), 1, 1, "e"},
    {"double", static_cast<std::int32_t>(Function::Double), 1, 1, "e"},
    {"str", static_cast<std::int32_t>(Function::Str), 1, 1, "e"},
    {"strlen", static_cast<std::int32_t>(Function::Strlen), 1, 1, "e"},
    {"abs", static_cast<std::int32_t>(Function::Abs), 1, 1, "e"},
    {"absf", static_cast<std::int32_t>(Function::Absf), 1, 1, "e"},
    {"sin", static_cast<std::int32_t>(Function::Sin), 1, 1, "e"},
    {"cos", static_cast<std::int32_t>(Function::Cos), 1, 1, "e"},
    {"tan", static_cast<std::int32_t>(Function::Tan), 1, 1, "e"},
    {"atan", static_cast<std::int32_t>(Function::Atan), 1, 2, "e"},
    {"sqrt", static_cast<std::int32_t>(Function::Sqrt), 1, 1, "e"},
    {"limit", static_cast<std::int32_t>(Function::Limit), 3, 3, "e"},
    {"limitf", static_cast<std::int32_t>(Function::Limitf), 3, 3, "e"},
    {"rnd", static_cast<std::int32_t>(Function::Rnd), 1, 1, "e"},
    {"length", static_cast<std::int32_t>(Function::Length), 1, 1, "v"},
    {"length2", static_cast<std::int32_t>(Function::Length2), 1, 1, "v"},
    {"powf", static_cast<std::int32_t>(Function::Powf), 2, 2, "e"},
    {"expf", static_cast<std::int32_t>(Function::Expf), 1, 1, "e"},
    {"logf", static_cast<std::int32_t>(Function::Logf), 1, 1, "e"},
    {"instr", static_cast<std::int32_t>(Function::Instr), 2, 3, "e"},
    {"strmid", static_cast<std::int32_t>(Function::Strmid), 3, 3, "e"},
    {"gettime", static_cast<std::int32_t>(Function::Gettime), 1, 1, "e"},
    {"deg2rad", static_cast<std::int32_t>(Function::Deg2rad), 1, 1, "e"},
    {"rad2deg", static_cast<std::int32_t>(Function::Rad2deg), 1, 1, "e"},
    {"strf", static_cast<std::int32_t>(Function::Strf), 1, 16, "e"},
}};

constexpr std::array<std::string_view, static_cast<std::size_t>(SysVar::Count_)> kSysVars{
    "cnt", "stat", "refstr", "refdval", "strsize", "dir_cur", "dir_exe", "looplev", "sublev", "mousex",
    "mousey", "hwnd",
};

constexpr std::array<Signature, static_cast<std::size_t>(E3DCommand::Count_) - 1> kE3D{{
    {"E3DInit", 1, 6, 6, "iiiiiI"},
    {"E3DBye", 2, 0, 0, ""},
    {"E3DSigLoad", 3, 2, 4, "sIid"},
    {"E3DSetPos", 4, 4, 4, "iddd"},
    {"E3DGetPos", 5, 4, 4, "iDDD"},
    {"E3DRotateY", 6, 2, 2, "id"},
    {"E3DPosForward", 7, 2, 2, "id"},
    {"E3DAddMotion", 8, 4, 5, "isIId"},
    {"E3DSetMotionKind", 9, 2, 2, "ii"},
    {"E3DSetNewPose", 10, 2, 2, "iI"},
    {"E3DChkInView", 11, 2, 2, "ii"},
    {"E3DChkConflict2", 12, 6, 6, "iiiiII"},
    {"E3DLoadMQOFileAsGround", 13, 3, 5, "sdIii"},
    {"E3DChkConfGround", 14, 12, 12, "iiiddIDDDDDD"},
    {"E3DSetCameraPos", 15, 3, 3, "ddd"},
    {"E3DSetCameraDeg", 16, 2, 2, "dd"},
    {"E3DBeginScene", 17, 1, 2, "ii"},
    {"E3DRender", 18, 5, 8, "iiiiiiii"},
    {"E3DEndScene", 19, 0, 0, ""},
    {"E3DPresent", 20, 1, 1, "i"},
    {"E3DGetKeyboardState", 21, 1, 1, "A"},
    {"E3DWaitbyFPS", 22, 2, 2, "iI"},
}};

constexpr std::array<std::string_view, 23> kKeywords{
    "if", "else", "repeat", "foreach", "loop", "break", "continue", "goto", "gosub", "return", "end",
    "stop", "while", "wend", "do", "until", "for", "next", "switch", "case", "default", "swbreak", "swend",
};

} // namespace

const Signature* Builtins::FindCommand(std::string_view name)
{
    if (name == "print")
        return &kCommands[static_cast<std::size_t>(Command::Mes)];
    for (const auto& s : kCommands)
        if (s.name == name)
            return &s;
    return nullptr;
}

const Signature* Builtins::FindFunction(std::string_view name)
{
    for (const auto& s : kFunctions)
        if (s.name == name)
            return &s;
    return nullptr;
}

int Builtins::FindSysVar(std::string_view name)
{
    for (std::size_t i = 0; i < kSysVars.size(); ++i)
        if (kSysVars[i] == name)
            return static_cast<int>(i);
    return -1;
}

const Signature& Builtins::CommandAt(Command id)
{
    return kCommands[static_cast<std::size_t>(id)];
}

const Signature& Builtins::FunctionAt(Function id)
{
    return kFunctions[static_cast<std::size_t>(id)];
}

const Signature* Builtins::FindE3D(std::int32_t id)
{
    if (id < 1 || id >= static_cast<std::int32_t>(E3DCommand::Count_))
        return nullptr;
    return &kE3D[static_cast<std::size_t>(id - 1)];
}

bool Builtins::IsKeyword(std::string_view name)
{
    for (auto k : kKeywords)
        if (k == name)
            return true;
    return false;
}

bool Builtins::IsReserved(std::string_view name)
{
    return IsKeyword(name) || FindCommand(name) || FindFunction(name) || FindSysVar(name) >= 0;
}

char Builtins::KindAt(const Signature& s, int i)
{
    if (s.kinds.empty())
        return 'e';
    const std::size_t k = static_cast<std::size_t>(i) < s.kinds.size() ? static_cast<std::size_t>(i) : s.kinds.size() - 1;
    return s.kinds[k];
}

} // namespace hsp
