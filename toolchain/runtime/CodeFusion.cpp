#include "CodeFusion.h"

#include "Builtins.h"

namespace hsp {

namespace {

bool Is(const std::int32_t* at, Op op)
{
    return *at == static_cast<std::int32_t>(op);
}

// The instructions that push one value with no work of their own: the interpreter takes the
// value straight from their operand.
bool IsSource(const std::int32_t* at)
{
    return Is(at, Op::PushInt) || Is(at, Op::LoadVar) || Is(at, Op::LoadParam) ||
           (Is(at, Op::LoadSys) && at[1] == static_cast<std::int32_t>(SysVar::Cnt));
}

bool IsComparison(const std::int32_t* at)
{
    return *at >= static_cast<std::int32_t>(Op::Eq) && *at <= static_cast<std::int32_t>(Op::Ge);
}

bool IsBinary(const std::int32_t* at)
{
    return *at >= static_cast<std::int32_t>(Op::Add) && *at <= static_cast<std::int32_t>(Op::Shr);
}

// The fused instruction that the run at `at` makes, or Count_ for none. The longest run wins.
Op RunAt(const std::int32_t* at, std::size_t wordsLeft)
{
    auto fits = [wordsLeft](Op fused) { return CodeFusion::kWords[static_cast<std::size_t>(fused)] <= wordsLeft; };
    if (IsSource(at)) {
        if (fits(Op::SourcePairBinary) && IsSource(at + 2)) {
            if (fits(Op::SourcePairBranch) && IsComparison(at + 4) && Is(at + 5, Op::Jz))
                return Op::SourcePairBranch;
            if (fits(Op::SourcePairStoreElem) && Is(at + 4, Op::StoreElem) && at[6] == 1)
                return Op::SourcePairStoreElem;
            if (IsBinary(at + 4))
                return Op::SourcePairBinary;
        }
        if (fits(Op::SourceBranch) && IsComparison(at + 2) && Is(at + 3, Op::Jz))
            return Op::SourceBranch;
        if (fits(Op::SourceCompound) && Is(at + 2, Op::Compound) && at[4] == 0)
            return Op::SourceCompound;
        if (fits(Op::SourceLoadElem) && Is(at + 2, Op::LoadElem) && at[4] == 1)
            return Op::SourceLoadElem;
        if (fits(Op::SourceReturn) && Is(at + 2, Op::Return) && at[3] == 1)
            return Op::SourceReturn;
        if (fits(Op::SourceStore) && Is(at + 2, Op::Store))
            return Op::SourceStore;
        if (fits(Op::SourceBinary) && IsBinary(at + 2))
            return Op::SourceBinary;
    }
    if (fits(Op::CompareBranch) && IsComparison(at) && Is(at + 1, Op::Jz))
        return Op::CompareBranch;
    if (fits(Op::ForLoopVar) && Is(at, Op::RefVar) && Is(at + 2, Op::ForLoop))
        return Op::ForLoopVar;
    return Op::Count_;
}

} // namespace

void CodeFusion::Fuse(std::vector<std::int32_t>& code, std::size_t programWords, const std::vector<LineInfo>& lines)
{
    std::vector<bool> lineStarts(programWords + 1, false);
    for (const LineInfo& line : lines)
        if (line.pc >= 0 && static_cast<std::size_t>(line.pc) <= programWords)
            lineStarts[static_cast<std::size_t>(line.pc)] = true;
    const std::int32_t* words = code.data();
    for (std::size_t pc = 0; pc < programWords;) {
        const Op fused = RunAt(words + pc, programWords - pc);
        const std::size_t size = fused == Op::Count_ ? 0 : kWords[static_cast<std::size_t>(fused)];
        bool withinLine = size > 0;
        for (std::size_t k = 1; k < size; ++k)
            withinLine = withinLine && !lineStarts[pc + k];
        if (withinLine) {
            code[pc] = static_cast<std::int32_t>(fused);
            pc += size;
        } else {
            pc += kWords[static_cast<std::size_t>(code[pc])];
        }
    }
}

} // namespace hsp
