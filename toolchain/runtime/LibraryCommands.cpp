#include "LibraryCommands.h"

#include "ArraySort.h"
#include "BuiltinHandlers.h"
#include "ByteBlock.h"
#include "Interpreter.h"
#include "Messages.h"
#include "NoteBuffer.h"
#include "ScriptFolder.h"
#include "TextFunctions.h"
#include "Variable.h"

#include <algorithm>
#include <filesystem>
#include <limits>
#include <system_error>
#include <utility>

namespace hsp {

namespace {

// Makes string element ref's buffer the size it has to memory commands (sdim's size), within
// the program's memory limit.
void MakeRoom(Variable& v, std::size_t element, std::size_t wanted, Interpreter& vm)
{
    const std::size_t now = v.Type() == ValueType::String ? v.StringAt(element).capacity() : wanted;
    if (wanted > now)
        vm.NeedMemory(wanted - now);
}

// The memory of the variable element a reference parameter names.
std::span<std::uint8_t> MemoryOf(const Value& ref, Interpreter& vm)
{
    Variable& v = vm.Referenced(ref);
    const auto element = static_cast<std::size_t>(ref.i);
    MakeRoom(v, element, v.BytesSize(element), vm);
    return v.Bytes(element);
}

[[noreturn]] void FailRange(const Value& ref, std::int64_t offset, std::int64_t count, std::size_t size,
                            Interpreter& vm)
{
    vm.Fail(Messages::Fill(Messages::kRtMemoryRange, {vm.VariableName(vm.Referenced(ref)), std::to_string(offset),
                                                      std::to_string(count), std::to_string(size)}));
}

// The string element that a command writes text into: a variable that is not a string becomes one.
std::string& TextOf(const Value& ref, Interpreter& vm)
{
    Variable& v = vm.Referenced(ref);
    if (v.Type() != ValueType::String) {
        // A plain variable becomes a string; an array keeps its type.
        if (v.Size() != 1)
            vm.Fail(Messages::Fill(Messages::kRtNotString, {vm.VariableName(v)}));
        v.Reset(ValueType::String);
    }
    std::string& s = v.StringAt(static_cast<std::size_t>(ref.i));
    // Memory commands may have left bytes after the text's end; the text is what comes before.
    if (const std::size_t end = s.find('\0'); end != std::string::npos)
        s.resize(end);
    return s;
}

std::string& SelectedNote(Interpreter& vm, const char* command)
{
    NoteTarget& note = vm.Library().note;
    if (!note.var || note.var->Type() != ValueType::String || note.element >= note.var->Size())
        vm.Fail(Messages::Fill(Messages::kRtNoteNotSelected, {command}));
    // The note's text is what comes before a zero byte that memory commands may have left.
    return note.var->TextAt(note.element);
}

// The selected note, for a command that reads it or changes it.
NoteTarget& CheckedNote(Interpreter& vm, const char* command)
{
    NoteTarget& note = vm.Library().note;
    if (!note.var || note.var->Type() != ValueType::String || note.element >= note.var->Size())
        vm.Fail(Messages::Fill(Messages::kRtNoteNotSelected, {command}));
    return note;
}

// The note's text to read. A buffer that memory commands may have left a zero byte in is cut
// to its text first, as the commands that change a note cut it.
std::string_view NoteText(const NoteTarget& note)
{
    if (note.var->MayHoldZeroBytes())
        note.var->TextAt(note.element);
    return std::as_const(*note.var).Text(note.element);
}

// What the note commands know of the note's text, forgotten when anything may have changed the
// variable since: a loop over a note's lines starts each search where the last one ended.
NoteMemo& MemoOf(Interpreter& vm, const NoteTarget& note)
{
    NoteMemo& memo = vm.Library().noteMemo;
    if (memo.var != note.var || memo.element != note.element || memo.changes != note.var->Changes())
        memo = {note.var, note.element, note.var->Changes(), {}, -1};
    return memo;
}

// The note's line count after noteadd (known: the count before, or -1), without counting again
// when the line added holds no break of its own.
std::int32_t LinesAfterAdd(std::int32_t known, std::string_view line, std::int32_t index, bool overwrite)
{
    if (known < 0 || line.find('\n') != std::string_view::npos)
        return -1;
    if (index >= 0 && index < known)
        return overwrite ? known : known + 1;
    return (index < 0 ? known : index) + 1;
}

// Commands that change files or the current folder ask first.
void RequireFileChanges(Interpreter& vm, const char* command)
{
    if (!vm.Library().changesFiles)
        vm.Fail(Messages::Fill(Messages::kRtFilesLocked, {command}));
}

void AssignString(const Value& ref, std::string text, Interpreter& vm)
{
    Value v;
    v.SetString(std::move(text));
    vm.Assign(ref, v);
}

// poke, wpoke and lpoke: width bytes (poke also takes a text).
void PokeBytes(int width, std::span<Value> args, Interpreter& vm)
{
    const std::span<std::uint8_t> block = MemoryOf(args[0], vm);
    const std::int64_t offset = vm.IntArg(args, 1, 0);
    if (width == 1 && args.size() > 2 && args[2].type == ValueType::String) {
        // A text goes in as its bytes, without a closing zero.
        const std::string text = args[2].s;
        if (!ByteBlock::Copy(block, offset, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()}, 0,
                             static_cast<std::int64_t>(text.size())))
            FailRange(args[0], offset, static_cast<std::int64_t>(text.size()), block.size(), vm);
        vm.SetStrsize(static_cast<std::int32_t>(text.size()));
        return;
    }
    const auto value = static_cast<std::uint32_t>(vm.IntArg(args, 2, 0));
    if (!ByteBlock::Write(block, offset, width, value))
        FailRange(args[0], offset, width, block.size(), vm);
}

// Sort modes: 0 smallest first, 1 largest first.
bool Descending(std::span<Value> args, const char* command, Interpreter& vm)
{
    const std::int32_t mode = vm.IntArg(args, 1, 0);
    if (mode != 0 && mode != 1)
        vm.Fail(Messages::Fill(Messages::kRtModeRange, {command, "並べ替えの向き", std::to_string(mode), "0", "1"}));
    return mode == 1;
}

template <typename T>
void Permute(std::vector<T>& values, const std::vector<std::int32_t>& order)
{
    std::vector<T> sorted;
    sorted.reserve(values.size());
    for (const std::int32_t from : order)
        sorted.push_back(std::move(values[static_cast<std::size_t>(from)]));
    values = std::move(sorted);
}

// sortval and sortstr: the whole one-dimensional array, in place.
void SortArray(bool numbers, std::span<Value> args, Interpreter& vm)
{
    const char* command = numbers ? "sortval" : "sortstr";
    Variable& v = vm.Referenced(args[0]);
    const bool descending = Descending(args, command, vm);
    if (v.Dimensions() > 1)
        vm.Fail(Messages::Fill(Messages::kRtSortDimensions, {vm.VariableName(v), command}));
    const bool isNumber = v.Type() == ValueType::Int || v.Type() == ValueType::Double;
    if (numbers && !isNumber)
        vm.Fail(Messages::Fill(Messages::kRtNotNumber, {vm.VariableName(v)}));
    if (!numbers && v.Type() != ValueType::String)
        vm.Fail(Messages::Fill(Messages::kRtNotString, {vm.VariableName(v)}));
    const std::size_t n = v.Size();
    // The order and a copy of the values are held while sorting: they count against the limit.
    vm.NeedMemory(n * (sizeof(std::int32_t) + std::max(sizeof(double), sizeof(std::string))));
    std::vector<std::int32_t> order;
    if (v.Type() == ValueType::Int) {
        std::vector<std::int32_t> values(n);
        for (std::size_t k = 0; k < n; ++k)
            values[k] = v.IntAt(k);
        order = ArraySort::Order(std::span<const std::int32_t>(values), descending);
        Permute(values, order);
        for (std::size_t k = 0; k < n; ++k)
            v.IntAt(k) = values[k];
    } else if (v.Type() == ValueType::Double) {
        std::vector<double> values(n);
        for (std::size_t k = 0; k < n; ++k)
            values[k] = v.DoubleAt(k);
        order = ArraySort::Order(std::span<const double>(values), descending);
        Permute(values, order);
        for (std::size_t k = 0; k < n; ++k)
            v.DoubleAt(k) = values[k];
    } else {
        // Whole buffers move, so each element keeps its sdim size and any bytes after its text.
        std::vector<std::string> values(n);
        for (std::size_t k = 0; k < n; ++k)
            values[k] = std::move(v.StringAt(k));
        order = ArraySort::Order(std::span<const std::string>(values), descending);
        Permute(values, order);
        for (std::size_t k = 0; k < n; ++k)
            v.StringAt(k) = std::move(values[k]);
    }
    vm.Library().sortOrder = std::move(order);
    vm.Library().sorted = true;
}

// peek, wpeek and lpeek: width bytes as a number.
std::int32_t PeekBytes(int width, std::span<Value> args, Interpreter& vm)
{
    const std::span<std::uint8_t> block = MemoryOf(args[0], vm);
    const std::int64_t offset = vm.IntArg(args, 1, 0);
    std::uint32_t value = 0;
    if (!ByteBlock::Read(block, offset, width, value))
        FailRange(args[0], offset, width, block.size(), vm);
    return static_cast<std::int32_t>(value);
}

} // namespace

std::int32_t LibraryCommands::NoteInfo(Interpreter& vm, std::int32_t type)
{
    NoteTarget& note = vm.Library().note;
    if (!note.var || note.var->Type() != ValueType::String || note.element >= note.var->Size())
        return 0;
    // The text before a zero byte, looked at where it is.
    const std::string_view text = std::as_const(*note.var).Text(note.element);
    if (type == 1)
        return static_cast<std::int32_t>(text.size());
    NoteMemo& memo = MemoOf(vm, note);
    if (memo.lines < 0)
        memo.lines = NoteBuffer::LineCount(text);
    return memo.lines;
}

namespace commands {

void Notesel(Interpreter& vm, BuiltinCommand, std::span<Value> args)
{
    Variable& v = vm.Referenced(args[0]);
    TextOf(args[0], vm);
    LibraryState& state = vm.Library();
    if (state.note.var)
        state.previousNotes.push_back(state.note);
    // noteunsel goes back only so far; a program that never calls it must not grow this.
    if (state.previousNotes.size() > 64)
        state.previousNotes.erase(state.previousNotes.begin());
    state.note = {&v, static_cast<std::size_t>(args[0].i)};
}

void Noteunsel(Interpreter& vm, BuiltinCommand, std::span<Value>)
{
    LibraryState& state = vm.Library();
    state.note = state.previousNotes.empty() ? NoteTarget{} : state.previousNotes.back();
    if (!state.previousNotes.empty())
        state.previousNotes.pop_back();
}

void Noteadd(Interpreter& vm, BuiltinCommand, std::span<Value> args)
{
    NoteTarget& target = CheckedNote(vm, "noteadd");
    const std::string line = vm.StringArg(args, 0, "");
    const std::int32_t index = vm.IntArg(args, 1, -1);
    const bool overwrite = vm.IntArg(args, 2, 0) == 1;
    NoteText(target);
    NoteMemo& memo = MemoOf(vm, target);
    std::string& note = target.var->TextAt(target.element);
    // A line far past the end pads the note with a break per missing line: at least that
    // many bytes, asked for before the first of them is written.
    if (index > 0 && static_cast<std::size_t>(index) > note.size())
        vm.NeedMemory(static_cast<std::size_t>(index) - note.size() + line.size());
    NoteBuffer::Add(note, line, index, overwrite, memo.place);
    memo.changes = target.var->Changes();
    memo.lines = LinesAfterAdd(memo.lines, line, index, overwrite);
}

void Notedel(Interpreter& vm, BuiltinCommand, std::span<Value> args)
{
    NoteTarget& target = CheckedNote(vm, "notedel");
    const std::int32_t index = vm.IntArg(args, 0, 0);
    NoteText(target);
    NoteMemo& memo = MemoOf(vm, target);
    NoteBuffer::Delete(target.var->TextAt(target.element), index, memo.place);
    memo.changes = target.var->Changes();
    memo.lines = memo.lines >= 0 && index >= 0 && index < memo.lines ? memo.lines - 1 : memo.lines;
}

void Noteget(Interpreter& vm, BuiltinCommand, std::span<Value> args)
{
    NoteTarget& target = CheckedNote(vm, "noteget");
    const std::int32_t index = vm.IntArg(args, 1, 0);
    const std::string_view text = NoteText(target);
    const std::string line = NoteBuffer::Line(text, index, MemoOf(vm, target).place);
    AssignString(args[0], line, vm);
}

void Noteload(Interpreter& vm, BuiltinCommand, std::span<Value> args)
{
    std::string& note = SelectedNote(vm, "noteload");
    const std::string name = vm.NameArg(args, 0, "");
    const std::int32_t limit = vm.IntArg(args, 1, -1);
    std::error_code ec;
    const auto size = std::filesystem::file_size(ScriptFolder::Resolve(name), ec);
    if (!ec)
        vm.NeedMemory(2 * static_cast<std::size_t>(std::min<std::uintmax_t>(size, Variable::kMaxStringBytes)));
    std::string bytes;
    if (!ScriptFolder::Read(name, 0, limit < 0 ? static_cast<std::int64_t>(Variable::kMaxStringBytes) : limit, bytes))
        vm.Fail(Messages::Fill(Messages::kRtFileMissing, {name}));
    // A note holds the file's bytes as they are, as the program's own texts are bytes.
    vm.SetStrsize(static_cast<std::int32_t>(bytes.size()));
    note = std::move(bytes);
}

void Notesave(Interpreter& vm, BuiltinCommand, std::span<Value> args)
{
    RequireFileChanges(vm, "notesave");
    const std::string name = vm.NameArg(args, 0, "");
    if (!ScriptFolder::Write(name, SelectedNote(vm, "notesave"), -1))
        vm.Fail(Messages::Fill(Messages::kRtFileNotWritten, {name}));
}

void Split(Interpreter& vm, BuiltinCommand, std::span<Value> args)
{
    const std::vector<std::string> parts = TextFunctions::Split(vm.StringArg(args, 0, ""), vm.StringArg(args, 1, ""), vm.Texts());
    const std::size_t targets = args.size() - 2;
    for (std::size_t k = 0; k < parts.size(); ++k) {
        if (k + 1 < targets || (k < targets && parts.size() <= targets)) {
            AssignString(args[2 + k], parts[k], vm);
            continue;
        }
        // Parts beyond the variables go on in the last variable, as its next elements.
        Value ref = args[args.size() - 1];
        ref.i += static_cast<std::int32_t>(k - (targets - 1));
        AssignString(ref, parts[k], vm);
    }
    vm.SetStat(static_cast<std::int32_t>(parts.size()));
}

void Strrep(Interpreter& vm, BuiltinCommand, std::span<Value> args)
{
    std::string& text = TextOf(args[0], vm);
    vm.SetStat(TextFunctions::Replace(text, vm.StringArg(args, 1, ""), vm.StringArg(args, 2, ""), vm.Texts()));
}

void Getstr(Interpreter& vm, BuiltinCommand, std::span<Value> args)
{
    std::int32_t consumed = 0;
    const std::span<std::uint8_t> block = MemoryOf(args[1], vm);
    const std::int32_t separator = args.size() > 3 && args[3].type != ValueType::Default ? vm.ToInt(args[3]) & 0xFF : -1;
    std::string text = TextFunctions::GetStr(block, vm.IntArg(args, 2, 0), separator, vm.IntArg(args, 4, 1024), consumed);
    AssignString(args[0], std::move(text), vm);
    vm.SetStrsize(consumed);
}

void Cnvstow(Interpreter& vm, BuiltinCommand, std::span<Value> args)
{
    const std::vector<std::uint8_t> wide = TextFunctions::ToUtf16(vm.Texts().ToPlatform(vm.StringArg(args, 1, "")));
    Variable& v = vm.Referenced(args[0]);
    // Text goes into a string buffer; a plain number variable becomes one.
    if (v.Type() != ValueType::String && v.Size() == 1)
        v.Reset(ValueType::String);
    if (v.Type() == ValueType::String) {
        MakeRoom(v, static_cast<std::size_t>(args[0].i), wide.size(), vm);
        v.ExpandBytes(static_cast<std::size_t>(args[0].i), wide.size());
    }
    const std::span<std::uint8_t> block = MemoryOf(args[0], vm);
    if (!ByteBlock::Copy(block, 0, wide, 0, static_cast<std::int64_t>(wide.size())))
        FailRange(args[0], 0, static_cast<std::int64_t>(wide.size()), block.size(), vm);
}

void Poke(Interpreter& vm, BuiltinCommand, std::span<Value> args)
{
    PokeBytes(1, args, vm);
}

void Wpoke(Interpreter& vm, BuiltinCommand, std::span<Value> args)
{
    PokeBytes(2, args, vm);
}

void Lpoke(Interpreter& vm, BuiltinCommand, std::span<Value> args)
{
    PokeBytes(4, args, vm);
}

void Memset(Interpreter& vm, BuiltinCommand, std::span<Value> args)
{
    const std::span<std::uint8_t> block = MemoryOf(args[0], vm);
    const std::int64_t offset = vm.IntArg(args, 3, 0);
    const std::int64_t count = vm.IntArg(args, 2, static_cast<std::int32_t>(std::max<std::int64_t>(
                                                           0, static_cast<std::int64_t>(block.size()) - offset)));
    if (!ByteBlock::Fill(block, offset, count, static_cast<std::uint8_t>(vm.IntArg(args, 1, 0))))
        FailRange(args[0], offset, count, block.size(), vm);
}

void Memcpy(Interpreter& vm, BuiltinCommand, std::span<Value> args)
{
    const std::int64_t count = vm.IntArg(args, 2, 0);
    const std::int64_t toOffset = vm.IntArg(args, 3, 0);
    const std::int64_t fromOffset = vm.IntArg(args, 4, 0);
    const std::span<std::uint8_t> from = MemoryOf(args[1], vm);
    if (!ByteBlock::Fits(from.size(), fromOffset, count))
        FailRange(args[1], fromOffset, count, from.size(), vm);
    // Widening the destination may move the source when both are the same string.
    const std::span<std::uint8_t> to = MemoryOf(args[0], vm);
    const std::span<std::uint8_t> source = MemoryOf(args[1], vm);
    if (!ByteBlock::Copy(to, toOffset, source, fromOffset, count))
        FailRange(args[0], toOffset, count, to.size(), vm);
}

void Memexpand(Interpreter& vm, BuiltinCommand, std::span<Value> args)
{
    Variable& v = vm.Referenced(args[0]);
    const std::int32_t size = vm.IntArg(args, 1, 0);
    if (size < 0)
        vm.Fail(std::string(Messages::kRtBadParameter));
    if (static_cast<std::size_t>(size) <= v.Bytes(static_cast<std::size_t>(args[0].i)).size())
        return;
    if (v.Type() != ValueType::String)
        vm.Fail(Messages::Fill(Messages::kRtMemoryNotString, {"memexpand"}));
    MakeRoom(v, static_cast<std::size_t>(args[0].i), static_cast<std::size_t>(size), vm);
    if (!v.ExpandBytes(static_cast<std::size_t>(args[0].i), static_cast<std::size_t>(size)))
        vm.Fail(Messages::Fill(Messages::kRtArrayTooLarge, {vm.VariableName(v)}));
}

void Bload(Interpreter& vm, BuiltinCommand, std::span<Value> args)
{
    const std::string name = vm.NameArg(args, 0, "");
    const std::span<std::uint8_t> block = MemoryOf(args[1], vm);
    const bool sized = args.size() > 2 && args[2].type != ValueType::Default && vm.ToInt(args[2]) >= 0;
    const std::int64_t wanted = sized ? vm.ToInt(args[2]) : static_cast<std::int64_t>(block.size());
    if (wanted > static_cast<std::int64_t>(block.size()))
        FailRange(args[1], 0, wanted, block.size(), vm);
    std::string bytes;
    if (!ScriptFolder::Read(name, vm.IntArg(args, 3, 0), wanted, bytes))
        vm.Fail(Messages::Fill(Messages::kRtFileMissing, {name}));
    std::copy(bytes.begin(), bytes.end(), block.begin());
    vm.SetStrsize(static_cast<std::int32_t>(bytes.size()));
}

void Bsave(Interpreter& vm, BuiltinCommand, std::span<Value> args)
{
    RequireFileChanges(vm, "bsave");
    const std::string name = vm.NameArg(args, 0, "");
    const std::span<std::uint8_t> block = MemoryOf(args[1], vm);
    const bool sized = args.size() > 2 && args[2].type != ValueType::Default && vm.ToInt(args[2]) >= 0;
    const std::int64_t count = sized ? vm.ToInt(args[2]) : static_cast<std::int64_t>(block.size());
    if (count > static_cast<std::int64_t>(block.size()))
        FailRange(args[1], 0, count, block.size(), vm);
    const bool offsetGiven = args.size() > 3 && args[3].type != ValueType::Default && vm.ToInt(args[3]) >= 0;
    const std::string_view bytes(reinterpret_cast<const char*>(block.data()), static_cast<std::size_t>(count));
    if (!ScriptFolder::Write(name, bytes, offsetGiven ? vm.ToInt(args[3]) : -1))
        vm.Fail(Messages::Fill(Messages::kRtFileNotWritten, {name}));
}

void Dirlist(Interpreter& vm, BuiltinCommand, std::span<Value> args)
{
    const std::vector<std::string> names = ScriptFolder::List(vm.NameArg(args, 1, "*.*"), vm.IntArg(args, 2, 0));
    std::string list;
    for (const auto& n : names)
        list += vm.Texts().FromPlatform(n) + "\r\n";
    AssignString(args[0], std::move(list), vm);
    vm.SetStat(static_cast<std::int32_t>(names.size()));
}

void Chdir(Interpreter& vm, BuiltinCommand, std::span<Value> args)
{
    RequireFileChanges(vm, "chdir");
    const std::string name = vm.NameArg(args, 0, "");
    if (!ScriptFolder::ChangeTo(name))
        vm.Fail(Messages::Fill(Messages::kRtFolderNotChanged, {name}));
}

void Mkdir(Interpreter& vm, BuiltinCommand, std::span<Value> args)
{
    RequireFileChanges(vm, "mkdir");
    const std::string name = vm.NameArg(args, 0, "");
    if (!ScriptFolder::MakeFolder(name))
        vm.Fail(Messages::Fill(Messages::kRtFolderNotMade, {name}));
}

void Delete(Interpreter& vm, BuiltinCommand, std::span<Value> args)
{
    RequireFileChanges(vm, "delete");
    const std::string name = vm.NameArg(args, 0, "");
    if (!ScriptFolder::DeleteFile(name))
        vm.Fail(Messages::Fill(Messages::kRtFileNotDeleted, {name}));
}

void Bcopy(Interpreter& vm, BuiltinCommand, std::span<Value> args)
{
    RequireFileChanges(vm, "bcopy");
    const std::string from = vm.NameArg(args, 0, ""), to = vm.NameArg(args, 1, "");
    if (!ScriptFolder::CopyFile(from, to))
        vm.Fail(Messages::Fill(Messages::kRtFileNotCopied, {from, to}));
}

void Sortval(Interpreter& vm, BuiltinCommand, std::span<Value> args)
{
    SortArray(true, args, vm);
}

void Sortstr(Interpreter& vm, BuiltinCommand, std::span<Value> args)
{
    SortArray(false, args, vm);
}

// sortnote: the lines of a note; each line keeps its own break afterwards, as noteadd writes it.
void Sortnote(Interpreter& vm, BuiltinCommand, std::span<Value> args)
{
    const bool descending = Descending(args, "sortnote", vm);
    std::string& text = TextOf(args[0], vm);
    // The lines are held apart and joined again: about twice the text while sorting.
    vm.NeedMemory(2 * text.size() + static_cast<std::size_t>(NoteBuffer::LineCount(text)) * (sizeof(std::string) + 4));
    std::vector<std::string> lines = NoteBuffer::Lines(text);
    std::vector<std::int32_t> order = ArraySort::Order(std::span<const std::string>(lines), descending);
    Permute(lines, order);
    std::string sorted;
    sorted.reserve(text.size() + lines.size());
    for (const auto& line : lines) {
        sorted += line;
        sorted += '\n';
    }
    text = std::move(sorted);
    vm.Library().sortOrder = std::move(order);
    vm.Library().sorted = true;
}

void Sortget(Interpreter& vm, BuiltinCommand, std::span<Value> args)
{
    const LibraryState& state = vm.Library();
    if (!state.sorted)
        vm.Fail(std::string(Messages::kRtSortgetBeforeSort));
    const std::int32_t index = vm.IntArg(args, 1, 0);
    if (index < 0 || static_cast<std::size_t>(index) >= state.sortOrder.size())
        vm.Fail(Messages::Fill(Messages::kRtSortgetIndex, {std::to_string(index), std::to_string(state.sortOrder.size())}));
    vm.AssignInt(args[0], state.sortOrder[static_cast<std::size_t>(index)]);
}

void Onkey(Interpreter& vm, BuiltinCommand, std::span<Value> args)
{
    vm.SetEventHandler(Interpreter::Event::Key, vm.IntArg(args, 0, 0) != 0, args[1]);
}

void Onclick(Interpreter& vm, BuiltinCommand, std::span<Value> args)
{
    vm.SetEventHandler(Interpreter::Event::Click, vm.IntArg(args, 0, 0) != 0, args[1]);
}

void Onexit(Interpreter& vm, BuiltinCommand, std::span<Value> args)
{
    vm.SetEventHandler(Interpreter::Event::Exit, vm.IntArg(args, 0, 0) != 0, args[1]);
}

void Onerror(Interpreter& vm, BuiltinCommand, std::span<Value> args)
{
    vm.SetEventHandler(Interpreter::Event::Error, vm.IntArg(args, 0, 0) != 0, args[1]);
}

} // namespace commands

namespace functions {

void Peek(Interpreter& vm, Function, std::span<Value> args, Value& result)
{
    result.SetInt(PeekBytes(1, args, vm));
}

void Wpeek(Interpreter& vm, Function, std::span<Value> args, Value& result)
{
    result.SetInt(PeekBytes(2, args, vm));
}

void Lpeek(Interpreter& vm, Function, std::span<Value> args, Value& result)
{
    result.SetInt(PeekBytes(4, args, vm));
}

void Noteinfo(Interpreter& vm, Function, std::span<Value> args, Value& result)
{
    result.SetInt(LibraryCommands::NoteInfo(vm, vm.IntArg(args, 0, 0)));
}

void Strtrim(Interpreter& vm, Function, std::span<Value> args, Value& result)
{
    const std::int32_t where = std::clamp(vm.IntArg(args, 1, 0), 0, 3);
    result.SetString(TextFunctions::Trim(vm.StringArg(args, 0, ""), static_cast<TextFunctions::TrimWhere>(where),
                                         vm.IntArg(args, 2, ' '), vm.Texts()));
}

void Cnvwtos(Interpreter& vm, Function, std::span<Value> args, Value& result)
{
    result.SetString(vm.Texts().FromPlatform(TextFunctions::FromUtf16(MemoryOf(args[0], vm))));
}

void Notefind(Interpreter& vm, Function, std::span<Value> args, Value& result)
{
    const std::string what = vm.StringArg(args, 0, "");
    const std::int32_t mode = vm.IntArg(args, 1, 0);
    if (mode < 0 || mode > 2)
        vm.Fail(Messages::Fill(Messages::kRtModeRange, {"notefind", "モード", std::to_string(mode), "0", "2"}));
    result.SetInt(NoteBuffer::FindLine(SelectedNote(vm, "notefind"), what, static_cast<NoteBuffer::Match>(mode)));
}

void Getpath(Interpreter& vm, Function, std::span<Value> args, Value& result)
{
    result.SetString(TextFunctions::PathPart(vm.StringArg(args, 0, ""), vm.IntArg(args, 1, 0), vm.Texts()));
}

} // namespace functions

} // namespace hsp
