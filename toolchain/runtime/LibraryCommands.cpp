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

int WidthOf(BuiltinCommand c)
{
    return c == BuiltinCommand::Poke ? 1 : c == BuiltinCommand::Wpoke ? 2 : 4;
}

int WidthOf(Function f)
{
    return f == Function::Peek ? 1 : f == Function::Wpeek ? 2 : 4;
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

void Poke(BuiltinCommand c, std::span<Value> args, Interpreter& vm)
{
    const std::span<std::uint8_t> block = MemoryOf(args[0], vm);
    const std::int64_t offset = vm.IntArg(args, 1, 0);
    if (c == BuiltinCommand::Poke && args.size() > 2 && args[2].type == ValueType::String) {
        // A text goes in as its bytes, without a closing zero.
        const std::string text = args[2].s;
        if (!ByteBlock::Copy(block, offset, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()}, 0,
                             static_cast<std::int64_t>(text.size())))
            FailRange(args[0], offset, static_cast<std::int64_t>(text.size()), block.size(), vm);
        vm.SetStrsize(static_cast<std::int32_t>(text.size()));
        return;
    }
    const int width = WidthOf(c);
    const auto value = static_cast<std::uint32_t>(vm.IntArg(args, 2, 0));
    if (!ByteBlock::Write(block, offset, width, value))
        FailRange(args[0], offset, width, block.size(), vm);
}

void Memset(std::span<Value> args, Interpreter& vm)
{
    const std::span<std::uint8_t> block = MemoryOf(args[0], vm);
    const std::int64_t offset = vm.IntArg(args, 3, 0);
    const std::int64_t count = vm.IntArg(args, 2, static_cast<std::int32_t>(std::max<std::int64_t>(
                                                           0, static_cast<std::int64_t>(block.size()) - offset)));
    if (!ByteBlock::Fill(block, offset, count, static_cast<std::uint8_t>(vm.IntArg(args, 1, 0))))
        FailRange(args[0], offset, count, block.size(), vm);
}

void Memcpy(std::span<Value> args, Interpreter& vm)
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

void Memexpand(std::span<Value> args, Interpreter& vm)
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

void Bload(std::span<Value> args, Interpreter& vm)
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

void Bsave(std::span<Value> args, Interpreter& vm)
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

void Noteload(std::span<Value> args, Interpreter& vm)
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

void Split(std::span<Value> args, Interpreter& vm)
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

void Getstr(std::span<Value> args, Interpreter& vm)
{
    std::int32_t consumed = 0;
    const std::span<std::uint8_t> block = MemoryOf(args[1], vm);
    const std::int32_t separator = args.size() > 3 && args[3].type != ValueType::Default ? vm.ToInt(args[3]) & 0xFF : -1;
    std::string text = TextFunctions::GetStr(block, vm.IntArg(args, 2, 0), separator, vm.IntArg(args, 4, 1024), consumed);
    AssignString(args[0], std::move(text), vm);
    vm.SetStrsize(consumed);
}

void Cnvstow(std::span<Value> args, Interpreter& vm)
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

void Dirlist(std::span<Value> args, Interpreter& vm)
{
    const std::vector<std::string> names = ScriptFolder::List(vm.NameArg(args, 1, "*.*"), vm.IntArg(args, 2, 0));
    std::string list;
    for (const auto& n : names)
        list += vm.Texts().FromPlatform(n) + "\r\n";
    AssignString(args[0], std::move(list), vm);
    vm.SetStat(static_cast<std::int32_t>(names.size()));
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
void SortArray(BuiltinCommand c, std::span<Value> args, Interpreter& vm)
{
    const char* command = c == BuiltinCommand::Sortval ? "sortval" : "sortstr";
    Variable& v = vm.Referenced(args[0]);
    const bool descending = Descending(args, command, vm);
    if (v.Dimensions() > 1)
        vm.Fail(Messages::Fill(Messages::kRtSortDimensions, {vm.VariableName(v), command}));
    const bool isNumber = v.Type() == ValueType::Int || v.Type() == ValueType::Double;
    if (c == BuiltinCommand::Sortval && !isNumber)
        vm.Fail(Messages::Fill(Messages::kRtNotNumber, {vm.VariableName(v)}));
    if (c == BuiltinCommand::Sortstr && v.Type() != ValueType::String)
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

// sortnote: the lines of a note; each line keeps its own break afterwards, as noteadd writes it.
void SortNote(std::span<Value> args, Interpreter& vm)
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

void Sortget(std::span<Value> args, Interpreter& vm)
{
    const LibraryState& state = vm.Library();
    if (!state.sorted)
        vm.Fail(std::string(Messages::kRtSortgetBeforeSort));
    const std::int32_t index = vm.IntArg(args, 1, 0);
    if (index < 0 || static_cast<std::size_t>(index) >= state.sortOrder.size())
        vm.Fail(Messages::Fill(Messages::kRtSortgetIndex, {std::to_string(index), std::to_string(state.sortOrder.size())}));
    vm.AssignInt(args[0], state.sortOrder[static_cast<std::size_t>(index)]);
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

bool LibraryCommands::Run(BuiltinCommand c, std::span<Value> args, Interpreter& vm)
{
    switch (c) {
    case BuiltinCommand::Notesel: {
        Variable& v = vm.Referenced(args[0]);
        TextOf(args[0], vm);
        LibraryState& state = vm.Library();
        if (state.note.var)
            state.previousNotes.push_back(state.note);
        // noteunsel goes back only so far; a program that never calls it must not grow this.
        if (state.previousNotes.size() > 64)
            state.previousNotes.erase(state.previousNotes.begin());
        state.note = {&v, static_cast<std::size_t>(args[0].i)};
        return true;
    }
    case BuiltinCommand::Noteunsel: {
        LibraryState& state = vm.Library();
        state.note = state.previousNotes.empty() ? NoteTarget{} : state.previousNotes.back();
        if (!state.previousNotes.empty())
            state.previousNotes.pop_back();
        return true;
    }
    case BuiltinCommand::Noteadd: {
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
        return true;
    }
    case BuiltinCommand::Notedel: {
        NoteTarget& target = CheckedNote(vm, "notedel");
        const std::int32_t index = vm.IntArg(args, 0, 0);
        NoteText(target);
        NoteMemo& memo = MemoOf(vm, target);
        NoteBuffer::Delete(target.var->TextAt(target.element), index, memo.place);
        memo.changes = target.var->Changes();
        memo.lines = memo.lines >= 0 && index >= 0 && index < memo.lines ? memo.lines - 1 : memo.lines;
        return true;
    }
    case BuiltinCommand::Noteget: {
        NoteTarget& target = CheckedNote(vm, "noteget");
        const std::int32_t index = vm.IntArg(args, 1, 0);
        const std::string_view text = NoteText(target);
        const std::string line = NoteBuffer::Line(text, index, MemoOf(vm, target).place);
        AssignString(args[0], line, vm);
        return true;
    }
    case BuiltinCommand::Noteload:
        Noteload(args, vm);
        return true;
    case BuiltinCommand::Notesave: {
        RequireFileChanges(vm, "notesave");
        const std::string name = vm.NameArg(args, 0, "");
        if (!ScriptFolder::Write(name, SelectedNote(vm, "notesave"), -1))
            vm.Fail(Messages::Fill(Messages::kRtFileNotWritten, {name}));
        return true;
    }
    case BuiltinCommand::Split:
        Split(args, vm);
        return true;
    case BuiltinCommand::Strrep: {
        std::string& text = TextOf(args[0], vm);
        vm.SetStat(TextFunctions::Replace(text, vm.StringArg(args, 1, ""), vm.StringArg(args, 2, ""), vm.Texts()));
        return true;
    }
    case BuiltinCommand::Getstr:
        Getstr(args, vm);
        return true;
    case BuiltinCommand::Cnvstow:
        Cnvstow(args, vm);
        return true;
    case BuiltinCommand::Poke:
    case BuiltinCommand::Wpoke:
    case BuiltinCommand::Lpoke:
        Poke(c, args, vm);
        return true;
    case BuiltinCommand::Memset:
        Memset(args, vm);
        return true;
    case BuiltinCommand::Memcpy:
        Memcpy(args, vm);
        return true;
    case BuiltinCommand::Memexpand:
        Memexpand(args, vm);
        return true;
    case BuiltinCommand::Bload:
        Bload(args, vm);
        return true;
    case BuiltinCommand::Bsave:
        Bsave(args, vm);
        return true;
    case BuiltinCommand::Dirlist:
        Dirlist(args, vm);
        return true;
    case BuiltinCommand::Chdir: {
        RequireFileChanges(vm, "chdir");
        const std::string name = vm.NameArg(args, 0, "");
        if (!ScriptFolder::ChangeTo(name))
            vm.Fail(Messages::Fill(Messages::kRtFolderNotChanged, {name}));
        return true;
    }
    case BuiltinCommand::Mkdir: {
        RequireFileChanges(vm, "mkdir");
        const std::string name = vm.NameArg(args, 0, "");
        if (!ScriptFolder::MakeFolder(name))
            vm.Fail(Messages::Fill(Messages::kRtFolderNotMade, {name}));
        return true;
    }
    case BuiltinCommand::Delete: {
        RequireFileChanges(vm, "delete");
        const std::string name = vm.NameArg(args, 0, "");
        if (!ScriptFolder::DeleteFile(name))
            vm.Fail(Messages::Fill(Messages::kRtFileNotDeleted, {name}));
        return true;
    }
    case BuiltinCommand::Bcopy: {
        RequireFileChanges(vm, "bcopy");
        const std::string from = vm.NameArg(args, 0, ""), to = vm.NameArg(args, 1, "");
        if (!ScriptFolder::CopyFile(from, to))
            vm.Fail(Messages::Fill(Messages::kRtFileNotCopied, {from, to}));
        return true;
    }
    case BuiltinCommand::Sortval:
    case BuiltinCommand::Sortstr:
        SortArray(c, args, vm);
        return true;
    case BuiltinCommand::Sortnote:
        SortNote(args, vm);
        return true;
    case BuiltinCommand::Sortget:
        Sortget(args, vm);
        return true;
    default:
        return false;
    }
}

bool LibraryCommands::Call(Function f, std::span<Value> args, Interpreter& vm, Value& result)
{
    switch (f) {
    case Function::Peek:
    case Function::Wpeek:
    case Function::Lpeek: {
        const std::span<std::uint8_t> block = MemoryOf(args[0], vm);
        const std::int64_t offset = vm.IntArg(args, 1, 0);
        std::uint32_t value = 0;
        if (!ByteBlock::Read(block, offset, WidthOf(f), value))
            FailRange(args[0], offset, WidthOf(f), block.size(), vm);
        result.SetInt(static_cast<std::int32_t>(value));
        return true;
    }
    case Function::Noteinfo:
        result.SetInt(NoteInfo(vm, vm.IntArg(args, 0, 0)));
        return true;
    case Function::Strtrim: {
        const std::int32_t where = std::clamp(vm.IntArg(args, 1, 0), 0, 3);
        result.SetString(TextFunctions::Trim(vm.StringArg(args, 0, ""), static_cast<TextFunctions::TrimWhere>(where),
                                             vm.IntArg(args, 2, ' '), vm.Texts()));
        return true;
    }
    case Function::Cnvwtos:
        result.SetString(vm.Texts().FromPlatform(TextFunctions::FromUtf16(MemoryOf(args[0], vm))));
        return true;
    case Function::Notefind: {
        const std::string what = vm.StringArg(args, 0, "");
        const std::int32_t mode = vm.IntArg(args, 1, 0);
        if (mode < 0 || mode > 2)
            vm.Fail(Messages::Fill(Messages::kRtModeRange, {"notefind", "モード", std::to_string(mode), "0", "2"}));
        result.SetInt(NoteBuffer::FindLine(SelectedNote(vm, "notefind"), what, static_cast<NoteBuffer::Match>(mode)));
        return true;
    }
    case Function::Getpath:
        result.SetString(TextFunctions::PathPart(vm.StringArg(args, 0, ""), vm.IntArg(args, 1, 0), vm.Texts()));
        return true;
    default:
        return false;
    }
}

namespace commands {

void Library(Interpreter& vm, BuiltinCommand id, std::span<Value> args)
{
    LibraryCommands::Run(id, args, vm);
}

void Interrupt(Interpreter& vm, BuiltinCommand id, std::span<Value> args)
{
    const Interpreter::Event e = id == BuiltinCommand::Onkey     ? Interpreter::Event::Key
                                 : id == BuiltinCommand::Onclick ? Interpreter::Event::Click
                                 : id == BuiltinCommand::Onexit  ? Interpreter::Event::Exit
                                                          : Interpreter::Event::Error;
    vm.SetEventHandler(e, vm.IntArg(args, 0, 0) != 0, args[1]);
}

} // namespace commands

namespace functions {

void Library(Interpreter& vm, Function id, std::span<Value> args, Value& result)
{
    if (!LibraryCommands::Call(id, args, vm, result))
        result.SetInt(0);
}

} // namespace functions

} // namespace hsp
