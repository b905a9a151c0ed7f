#pragma once

#include "Opcode.h"
#include "Program.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace hsp {

/// Writes a program's code and its tables of texts and doubles (each text and each double
/// once), and keeps count of how large the object grows.
class CodeWriter {
public:
    explicit CodeWriter(Program& program) : m_program(program) {}

    /// The place the next instruction goes.
    std::int32_t Pc() const { return static_cast<std::int32_t>(m_program.code.size()); }
    // The grammar writes an instruction or more for every few tokens: these stay inline.
    void Emit(Op op) { m_program.code.push_back(static_cast<std::int32_t>(op)); }
    void Emit(Op op, std::int32_t a) { Emit(op); m_program.code.push_back(a); }
    void Emit(Op op, std::int32_t a, std::int32_t b) { Emit(op, a); m_program.code.push_back(b); }
    void Emit(Op op, std::int32_t a, std::int32_t b, std::int32_t c) { Emit(op, a, b); m_program.code.push_back(c); }
    /// Emits a jump-like op whose last operand is patched later; returns that operand's place.
    std::int32_t EmitFixup(Op op);
    std::int32_t EmitFixup(Op op, std::int32_t a);
    /// Sets the operand at a place EmitFixup returned; a construct opened only to recover from an
    /// error has no such place (-1).
    void Patch(std::int32_t at, std::int32_t target)
    {
        if (at >= 0)
            m_program.code[static_cast<std::size_t>(at)] = target;
    }

    /// The index of the text s in the program's texts, added when new. line: the line it is
    /// written on, kept for a text beyond ASCII.
    std::int32_t StringIndex(const std::string& s, int line);
    /// The index of d (bit for bit) in the program's doubles, added when new.
    std::int32_t DoubleIndex(double d);
    /// The texts beyond ASCII (index into the program's texts) and the line each came from,
    /// for the message when one has no form in the program's encoding.
    const std::vector<std::pair<std::int32_t, int>>& WideTexts() const { return m_wideTextLines; }

    /// The size of the object file the program makes as it stands.
    std::size_t ObjectBytes();

private:
    Program& m_program;
    std::unordered_map<std::string, std::int32_t> m_stringIndex;
    std::unordered_map<std::uint64_t, std::int32_t> m_doubleIndex;
    std::vector<std::pair<std::int32_t, int>> m_wideTextLines;
    // The bytes of the tables' entries counted so far, and how many of each table that covers.
    std::size_t m_tableBytes = 0;
    std::size_t m_countedStrings = 0;
    std::size_t m_countedLineTexts = 0;
    std::size_t m_countedVariables = 0;
};

} // namespace hsp
