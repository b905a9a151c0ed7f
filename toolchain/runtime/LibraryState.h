#pragma once

#include "NoteBuffer.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace hsp {

class Variable;

/// A string element that the memory notepad works on.
struct NoteTarget {
    Variable* var = nullptr;
    std::size_t element = 0;
};

/// What the note commands learnt of a note's text: good while the variable's change count
/// is what it was then.
struct NoteMemo {
    const Variable* var = nullptr;
    std::size_t element = 0;
    std::uint64_t changes = 0;
    /// The start of the line the last command used.
    NoteBuffer::Place place;
    /// The number of lines; -1 when not counted.
    std::int32_t lines = -1;
};

/// What the standard commands keep between calls.
struct LibraryState {
    /// The element notesel chose (var is null before any).
    NoteTarget note;
    NoteMemo noteMemo;
    /// The earlier choices that noteunsel goes back to, latest last.
    std::vector<NoteTarget> previousNotes;
    /// Where each element of the last sort came from (sortget), empty before any sort.
    std::vector<std::int32_t> sortOrder;
    bool sorted = false;
    /// False where a program must not change the file system (the fuzzers run random programs).
    bool changesFiles = true;
};

} // namespace hsp
