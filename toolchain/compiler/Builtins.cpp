#include "Builtins.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace hsp {

namespace {

constexpr Signature kCommands[] = {
#define HSP_SIGNATURE_ROW(name, id, minArgs, maxArgs, kinds, handler) \
    {#name, static_cast<std::int32_t>(BuiltinCommand::id), minArgs, maxArgs, kinds},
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

static_assert(std::size(kCommands) == static_cast<std::size_t>(BuiltinCommand::Count_));
static_assert(std::size(kFunctions) == static_cast<std::size_t>(Function::Count_));
static_assert(std::size(kSysVars) == static_cast<std::size_t>(SysVar::Count_));

constexpr Signature kE3D[] = {
#define HSP_SIGNATURE_ROW(name, number, minArgs, maxArgs, kinds, handler) {"E3D" #name, number, minArgs, maxArgs, kinds},
    HSP_E3D_COMMAND_LIST(HSP_SIGNATURE_ROW)
#undef HSP_SIGNATURE_ROW
};

// A number is where its row stands, so that finding one is an index; numbers start at 1.
constexpr bool NumberedInOrder()
{
    for (std::size_t k = 0; k < std::size(kE3D); ++k)
        if (kE3D[k].id != static_cast<std::int32_t>(k + 1))
            return false;
    return true;
}
static_assert(NumberedInOrder(), "the 3D commands' numbers run 1, 2, 3, ... in the order of their rows");
static_assert(std::size(kE3D) + 1 == static_cast<std::size_t>(E3DCommand::Count_));
// The header writes a number as two hex digits.
static_assert(std::size(kE3D) < 256);

constexpr std::string_view kKeywords[] = {
    "if", "else", "repeat", "foreach", "loop", "break", "continue", "goto", "gosub", "return", "end",
    "stop", "while", "wend", "do", "until", "for", "next", "switch", "case", "default", "swbreak", "swend",
    "thismod", "on", "_break", "_continue", "newlab",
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
        // print is mes; newmod, delmod, dup and mref the compiler turns into code of its own.
        for (std::string_view compiled : {"print", "newmod", "delmod", "dup", "mref"})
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

// The names are fixed once built, so they live in one open-addressed table of a power-of-two
// size, at most half full: a lookup hashes the name once, inline, and most often compares it
// with a single slot.
class NameIndex {
public:
    Entry& Add(std::string_view name)
    {
        if (2 * (m_names.size() + 1) > m_slots.size())
            Grow();
        std::size_t at = Probe(name);
        if (m_slots[at] < 0) {
            m_slots[at] = static_cast<std::int32_t>(m_names.size());
            m_names.push_back(name);
            m_entries.emplace_back();
        }
        return m_entries[static_cast<std::size_t>(m_slots[at])];
    }

    const Entry* Find(std::string_view name) const
    {
        const std::int32_t k = m_slots[Probe(name)];
        return k < 0 ? nullptr : &m_entries[static_cast<std::size_t>(k)];
    }

private:
    static std::size_t Hash(std::string_view name)
    {
        // FNV-1a: names are short, and this is cheaper than the library's hash of a string.
        std::uint64_t h = 14695981039346656037ull;
        for (const char c : name)
            h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
        return static_cast<std::size_t>(h ^ (h >> 29));
    }

    // The slot that holds name, or the empty one where it would go.
    std::size_t Probe(std::string_view name) const
    {
        const std::size_t mask = m_slots.size() - 1;
        for (std::size_t at = Hash(name) & mask;; at = (at + 1) & mask) {
            const std::int32_t k = m_slots[at];
            if (k < 0 || m_names[static_cast<std::size_t>(k)] == name)
                return at;
        }
    }

    void Grow()
    {
        m_slots.assign(m_slots.empty() ? 64 : 2 * m_slots.size(), -1);
        for (std::size_t k = 0; k < m_names.size(); ++k)
            m_slots[Probe(m_names[k])] = static_cast<std::int32_t>(k);
    }

    std::vector<std::int32_t> m_slots;
    std::vector<std::string_view> m_names;
    std::vector<Entry> m_entries;
};

const NameIndex& Index()
{
    static const NameIndex index = [] {
        NameIndex ix;
        for (const auto& n : SortedNames())
            ix.Add(n.name).name = &n;
        for (const auto& c : kCommands)
            ix.Add(c.name).command = &c;
        ix.Add("print").command = &kCommands[static_cast<std::size_t>(BuiltinCommand::Mes)];
        for (const auto& f : kFunctions)
            ix.Add(f.name).function = &f;
        for (std::size_t i = 0; i < std::size(kSysVars); ++i)
            ix.Add(kSysVars[i]).sysVar = static_cast<int>(i);
        return ix;
    }();
    return index;
}

const Entry* EntryOf(std::string_view name)
{
    return Index().Find(name);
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

const Signature& Builtins::CommandAt(BuiltinCommand id)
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

std::span<const Signature> Builtins::E3DCommands()
{
    return kE3D;
}

std::string Builtins::E3DDeclarations()
{
    constexpr char kHex[] = "0123456789ABCDEF";
    std::string lines;
    for (const Signature& s : kE3D) {
        lines += "#cmd ";
        lines += s.name;
        lines += " $";
        lines += kHex[(s.id >> 4) & 0xF];
        lines += kHex[s.id & 0xF];
        lines += '\n';
    }
    return lines;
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
