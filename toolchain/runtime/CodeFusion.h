#pragma once

#include "Opcode.h"
#include "Program.h"

#include <array>
#include <cstdint>
#include <vector>

namespace hsp {

/// Turns common runs of a verified program's instructions into the fused instructions the
/// interpreter carries out in one step (a value pushed and used at once, a comparison and its
/// jump, a for loop's variable and its next). Only the first word of a run changes, so the
/// program's own code still tells what each fused instruction stands for.
class CodeFusion {
public:
    /// Words from each instruction (a fused one too) to the next one, by its number: read at
    /// every step of the interpreter's loop, so a table of bytes.
    static constexpr auto kWords = [] {
        std::array<std::uint8_t, static_cast<std::size_t>(Op::FusedEnd_)> words{};
        for (std::size_t op = 0; op < static_cast<std::size_t>(Op::Count_); ++op)
            words[op] = static_cast<std::uint8_t>(InstructionSize(static_cast<Op>(op)));
#define HSP_FUSED_WORDS(name, size) words[static_cast<std::size_t>(Op::name)] = size;
        HSP_FUSED_OPCODE_LIST(HSP_FUSED_WORDS)
#undef HSP_FUSED_WORDS
        return words;
    }();

    /// Rewrites code, whose first programWords words are the program's verified code, in place.
    /// A run never spans the start of a line, so that an error in it names its own line.
    static void Fuse(std::vector<std::int32_t>& code, std::size_t programWords, const std::vector<LineInfo>& lines);
};

} // namespace hsp
