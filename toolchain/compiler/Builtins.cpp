#include "Builtins.h"

#include <algorithm>
#include <array>
#include <unordered_map>
#include <vector>

namespace hsp {

namespace {

constexpr Signature kCommands[] = {
#define HSP_SIGNATURE_ROW(name, id, minArgs, maxArgs, kinds, handler) \
    {#name, static_cast<std::int32_t>(Command::id), minArgs, maxArgs, kinds},
    HSP_COMMAND_LIST(HSP_SIGNATURE_ROW)
#undef HSP_SIGNATURE_ROW
};

constexpr Signature kFunctions[] = {
#define HSP_SIGNATURE_ROW(name, id, minArgs, maxArgs, kinds, handler) \
    {#name, static_cast<std::int32_t>(Function::id), minArgs, maxArgs, kinds},
    HSP_FUNCTION_LIST(HSP_SIGNATURE_ROW)
#undef HSP_SIGNATURE_ROW
};

constexpr std::string_view kSysVars[] = {
#define HSP_NAME_ROW(name, id) #name,
    HSP_SYSVAR_LIST(HSP_NAME_ROW)
#undef HSP_NAME_ROW
};

static_assert(std::size(kCommands) == static_cast<std::size_t>(Command::Count_));
static_assert(std::size(kFunctions) == static_cast<std::size_t>(Function::Count_));
static_assert(std::size(kSysVars) == static_cast<std::size_t>(SysVar::Count_));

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

constexpr std::string_view kKeywords[] = {
    "if", "else", "repeat", "foreach", "loop", "break", "continue", "goto", "gosub", "return", "end",
    "stop", "while", "wend", "do", "until", "for", "next", "switch", "case", "default", "swbreak", "swend",
    "thismod",
};

using Category = BuiltinName::Category;

// Every name once, keywords first, then commands, functions and system variables.
const std::vector<BuiltinName>& SortedNames()
{
    static const std::vector<BuiltinName> names = [] {
        std::vector<BuiltinName> all;
        for (auto k : kKeywords)
            all.push_back({k, Category::Keyword, true});
        for (const auto& s : kCommands)
            all.push_back({s.name, Category::Command, true});
        // print is mes; newmod and delmod the compiler turns into code of its own.
        for (std::string_view compiled : {"print", "newmod", "delmod"})
            all.push_back({compiled, Category::Command, true});
        for (const auto& s : kFunctions)
            all.push_back({s.name, Category::Function, true});
        for (auto s : kSysVars)
            all.push_back({s, Category::SysVar, true});
#define HSP_PLANNED_ROW(name) all.push_back({#name, Category::Command, false});
        HSP_PLANNED_COMMAND_LIST(HSP_PLANNED_ROW)
#undef HSP_PLANNED_ROW
#define HSP_PLANNED_ROW(name) all.push_back({#name, Category::Function, false});
        HSP_PLANNED_FUNCTION_LIST(HSP_PLANNED_ROW)
#undef HSP_PLANNED_ROW
#define HSP_PLANNED_ROW(name) all.push_back({#name, Category::SysVar, false});
        HSP_PLANNED_SYSVAR_LIST(HSP_PLANNED_ROW)
#undef HSP_PLANNED_ROW
        std::stable_sort(all.begin(), all.end(), [](const BuiltinName& a, const BuiltinName& b) {
            return a.category == b.category ? false : a.category < b.category;
        });
        return all;
    }();
    return names;
}

// What one name is, found with one lookup: every identifier the compiler reads asks.
using Entry = BuiltinInfo;

const std::unordered_map<std::string_view, Entry>& Index()
{
    static const std::unordered_map<std::string_view, Entry> index = [] {
        std::unordered_map<std::string_view, Entry> ix;
        for (const auto& n : SortedNames())
            ix[n.name].name = &n;
        for (const auto& c : kCommands)
            ix[c.name].command = &c;
        ix["print"].command = &kCommands[static_cast<std::size_t>(Command::Mes)];
        for (const auto& f : kFunctions)
            ix[f.name].function = &f;
        for (std::size_t i = 0; i < std::size(kSysVars); ++i)
            ix[kSysVars[i]].sysVar = static_cast<int>(i);
        return ix;
    }();
    return index;
}

const Entry* EntryOf(std::string_view name)
{
    const auto& ix = Index();
    const auto it = ix.find(name);
    return it == ix.end() ? nullptr : &it->second;
}

} // namespace

const BuiltinInfo* Builtins::Lookup(std::string_view name)
{
    return EntryOf(name);
}

const Signature* Builtins::FindCommand(std::string_view name)
{
    const Entry* e = EntryOf(name);
    return e ? e->command : nullptr;
}

const Signature* Builtins::FindFunction(std::string_view name)
{
    const Entry* e = EntryOf(name);
    return e ? e->function : nullptr;
}

int Builtins::FindSysVar(std::string_view name)
{
    const Entry* e = EntryOf(name);
    return e ? e->sysVar : -1;
}

const Signature& Builtins::CommandAt(Command id)
{
    return kCommands[static_cast<std::size_t>(id)];
}

const Signature& Builtins::FunctionAt(Function id)
{
    return kFunctions[static_cast<std::size_t>(id)];
}

std::string_view Builtins::SysVarName(SysVar id)
{
    return kSysVars[static_cast<std::size_t>(id)];
}

const Signature* Builtins::FindE3D(std::int32_t id)
{
    if (id < 1 || id >= static_cast<std::int32_t>(E3DCommand::Count_))
        return nullptr;
    return &kE3D[static_cast<std::size_t>(id - 1)];
}

const BuiltinName* Builtins::Find(std::string_view name)
{
    const Entry* e = EntryOf(name);
    return e ? e->name : nullptr;
}

std::span<const BuiltinName> Builtins::All()
{
    return SortedNames();
}

bool Builtins::IsKeyword(std::string_view name)
{
    const Entry* e = EntryOf(name);
    return e && e->name && e->name->category == BuiltinName::Category::Keyword;
}

bool Builtins::IsReserved(std::string_view name)
{
    return Find(name) != nullptr;
}

char Builtins::KindAt(const Signature& s, int i)
{
    if (s.kinds.empty())
        return 'e';
    const std::size_t k = static_cast<std::size_t>(i) < s.kinds.size() ? static_cast<std::size_t>(i) : s.kinds.size() - 1;
    return s.kinds[k];
}

} // namespace hsp
