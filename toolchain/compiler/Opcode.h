#pragma once

#include <array>
#include <cstdint>

namespace hsp {

/// What an operand word means, so that the verifier knows how to check it.
enum class Operand : std::uint8_t {
    Int,            // any value
    Double,         // index into the program's doubles
    String,         // index into the program's strings
    Variable,       // index into the program's variables
    Param,          // parameter number of the running user function
    SysVar,         // a system variable
    Function,       // a builtin function
    UserFunction,   // index into the program's functions
    Command,        // a builtin command
    E3D,            // a 3D command number
    Module,         // index into the program's modules
    Address,        // the start of an instruction
    Loop,           // a loop's number
    Indexes,        // how many array indexes follow on the stack: 1 to 4
    OptionalIndexes,// the same, 0 to 4
    Args,           // how many arguments are on the stack, checked against the first operand
    BinaryOp,       // an operator instruction (Add to Shr)
    HasValue,       // 0 or 1
    Label,          // the start of an instruction that an interrupt may jump to, with an empty stack
};

/// Where control goes after an instruction.
enum class Flow : std::uint8_t {
    Next,           // on to the next instruction
    Call,           // into a user function, and back to the next instruction
    Branch,         // to the target operand, or on to the next instruction
    Subroutine,     // to the target operand, and back to the next instruction (gosub)
    Repeat,         // back to the body of the running loop, or on to the next instruction
    Jump,           // to the target operand only
    Exit,           // out of the function, the subroutine or the program
};

// The instructions of the object format, one row each. An instruction is one word followed by
// its operand words. The enum, the verifier's table and the interpreter's step to the next
// instruction are all made from these rows.
//   X(name, operand count, operand kinds (3), pops, counted, pushes, flow, target)
//   pops: values taken from the stack, plus the value of the operand that counted names
//   (1-based, 0 for none); pushes: values left; target: the operand that holds the address
//   control goes to (1-based, 0 for none).
#define HSP_OPCODE_LIST(X)                                                                        \
    /* name          n  operands                              pops cnt push flow        target */ \
    X(PushInt,       1, Int,          Int,             Int,      0, 0, 1, Next,       0) /* value -> v */              \
    X(PushDouble,    1, Double,       Int,             Int,      0, 0, 1, Next,       0) /* double index -> v */       \
    X(PushString,    1, String,       Int,             Int,      0, 0, 1, Next,       0) /* string index -> v */       \
    X(PushDefault,   0, Int,          Int,             Int,      0, 0, 1, Next,       0) /* -> omitted */              \
    X(LoadVar,       1, Variable,     Int,             Int,      0, 0, 1, Next,       0) /* var -> v (element 0) */    \
    X(LoadElem,      2, Variable,     Indexes,         Int,      0, 2, 1, Next,       0) /* var, n  i1..in -> v */     \
    X(LoadParam,     1, Param,        Int,             Int,      0, 0, 1, Next,       0) /* param -> v */              \
    X(LoadParamElem, 2, Param,        Indexes,         Int,      0, 2, 1, Next,       0) /* param, n  i1..in -> v */   \
    X(LoadSys,       1, SysVar,       Int,             Int,      0, 0, 1, Next,       0) /* sysvar -> v */             \
    X(RefVar,        1, Variable,     Int,             Int,      0, 0, 1, Next,       0) /* var -> ref (whole) */      \
    X(RefElem,       2, Variable,     Indexes,         Int,      0, 2, 1, Next,       0) /* var, n  i1..in -> ref */   \
    X(RefParam,      1, Param,        Int,             Int,      0, 0, 1, Next,       0) /* param -> ref */            \
    X(RefParamElem,  2, Param,        Indexes,         Int,      0, 2, 1, Next,       0) /* param, n  i1..in -> ref */ \
    X(Neg,           0, Int,          Int,             Int,      1, 0, 1, Next,       0) /* a -> -a */                 \
    X(Not,           0, Int,          Int,             Int,      1, 0, 1, Next,       0) /* a -> !a */                 \
    X(Add,           0, Int,          Int,             Int,      2, 0, 1, Next,       0) /* a b -> a op b */           \
    X(Sub,           0, Int,          Int,             Int,      2, 0, 1, Next,       0)                               \
    X(Mul,           0, Int,          Int,             Int,      2, 0, 1, Next,       0)                               \
    X(Div,           0, Int,          Int,             Int,      2, 0, 1, Next,       0)                               \
    X(Mod,           0, Int,          Int,             Int,      2, 0, 1, Next,       0)                               \
    X(And,           0, Int,          Int,             Int,      2, 0, 1, Next,       0)                               \
    X(Or,            0, Int,          Int,             Int,      2, 0, 1, Next,       0)                               \
    X(Xor,           0, Int,          Int,             Int,      2, 0, 1, Next,       0)                               \
    X(Eq,            0, Int,          Int,             Int,      2, 0, 1, Next,       0)                               \
    X(Ne,            0, Int,          Int,             Int,      2, 0, 1, Next,       0)                               \
    X(Lt,            0, Int,          Int,             Int,      2, 0, 1, Next,       0)                               \
    X(Gt,            0, Int,          Int,             Int,      2, 0, 1, Next,       0)                               \
    X(Le,            0, Int,          Int,             Int,      2, 0, 1, Next,       0)                               \
    X(Ge,            0, Int,          Int,             Int,      2, 0, 1, Next,       0)                               \
    X(Shl,           0, Int,          Int,             Int,      2, 0, 1, Next,       0)                               \
    X(Shr,           0, Int,          Int,             Int,      2, 0, 1, Next,       0)                               \
    X(CallFunc,      2, Function,     Args,            Int,      0, 2, 1, Next,       0) /* func, n  a1..an -> v */    \
    X(CallUser,      2, UserFunction, Args,            Int,      0, 2, 1, Call,       0) /* function that gives a value */ \
    X(Store,         1, Variable,     Int,             Int,      1, 0, 0, Next,       0) /* var  v -> */               \
    X(StoreElem,     2, Variable,     Indexes,         Int,      1, 2, 0, Next,       0) /* var, n  i1..in v -> */     \
    X(StoreParam,    1, Param,        Int,             Int,      1, 0, 0, Next,       0) /* param  v -> */             \
    X(StoreParamElem,2, Param,        Indexes,         Int,      1, 2, 0, Next,       0) /* param, n  i1..in v -> */   \
    X(Compound,      3, Variable,     OptionalIndexes, BinaryOp, 1, 2, 0, Next,       0) /* var, n, op  i.. v -> (a op= v) */ \
    X(CompoundParam, 3, Param,        OptionalIndexes, BinaryOp, 1, 2, 0, Next,       0) /* param, n, op  i.. v -> */  \
    X(Jmp,           1, Address,      Int,             Int,      0, 0, 0, Jump,       1) /* address */                 \
    X(Jz,            1, Address,      Int,             Int,      1, 0, 0, Branch,     1) /* address  v -> */           \
    X(Cmd,           2, Command,      Args,            Int,      0, 2, 0, Next,       0) /* command, n  a1..an -> */   \
    X(ExtCmd,        2, E3D,          Args,            Int,      0, 2, 0, Next,       0) /* 3D command, n  a1..an -> */ \
    X(CallCmd,       2, UserFunction, Args,            Int,      0, 2, 0, Call,       0) /* a command: no value */     \
    X(Gosub,         1, Address,      Int,             Int,      0, 0, 0, Subroutine, 1) /* address */                 \
    X(Return,        1, HasValue,     Int,             Int,      0, 1, 0, Exit,       0) /* has value  [v] -> */       \
    X(End,           0, Int,          Int,             Int,      1, 0, 0, Exit,       0) /* code -> */                 \
    X(Stop,          0, Int,          Int,             Int,      0, 0, 0, Exit,       0)                               \
    X(RepeatBegin,   2, Loop,         Address,         Int,      2, 0, 0, Branch,     2) /* loop, exit  count start -> */ \
    X(ForeachBegin,  2, Loop,         Address,         Int,      1, 0, 0, Branch,     2) /* loop, exit  ref -> */      \
    X(Loop,          1, Loop,         Int,             Int,      0, 0, 0, Repeat,     0) /* loop */                    \
    X(Break,         2, Loop,         Address,         Int,      0, 0, 0, Jump,       2) /* loop, exit */              \
    X(SetCnt,        1, Loop,         Int,             Int,      1, 0, 0, Next,       0) /* loop  v -> */              \
    X(Dup,           0, Int,          Int,             Int,      1, 0, 2, Next,       0) /* v -> v v */                \
    X(Pop,           0, Int,          Int,             Int,      1, 0, 0, Next,       0) /* v -> */                    \
    X(NewMod,        1, Module,       Int,             Int,      1, 0, 1, Next,       0) /* module  ref -> ref to the new element */ \
    X(CallTerm,      0, Int,          Int,             Int,      1, 0, 0, Next,       0) /* ref -> (runs its #modterm) */ \
    X(DelMod,        0, Int,          Int,             Int,      1, 0, 0, Next,       0) /* ref -> */                  \
    X(PushLabel,     1, Label,        Int,             Int,      0, 0, 1, Next,       0) /* address -> label (a value, or a command's label parameter) */ \
    X(JmpLabel,      0, Int,          Int,             Int,      1, 0, 0, Jump,       0) /* label -> (to a label that PushLabel made) */ \
    X(GosubLabel,    0, Int,          Int,             Int,      1, 0, 0, Subroutine, 0) /* label -> (gosub to it) */ \
    X(Alias,         1, Variable,     Int,             Int,      1, 0, 0, Next,       0) /* var  ref -> (dup: var sees that element on) */ \
    X(ForTest,       3, Variable,     Variable,        Address,  1, 0, 0, Branch,     3) /* end, step, exit  ref -> (past the loop unless a first round runs) */ \
    X(ForLoop,       3, Loop,         Variable,        Variable, 1, 0, 0, Repeat,     0) /* loop, end, step  ref -> (ref += step; another round while it runs) */ \
    X(StoreSys,      1, SysVar,       Int,             Int,      1, 0, 0, Next,       0) /* sysvar  v -> (stat or refstr, through a name mref gave them) */

// Instructions that the interpreter makes of a common run of instructions when it loads a
// program, so that the run takes one step. They never appear in an object file: they come after
// Count_, which the verifier refuses. The first word of the run is replaced and the words after
// it stay as they were, so that the run can still be carried out one instruction at a time.
// A "source" is an instruction that pushes one value cheaply: PushInt, LoadVar, LoadParam or
// LoadSys cnt.
//   X(name, words of the run)
#define HSP_FUSED_OPCODE_LIST(X)                                                                  \
    X(SourceBinary,        3) /* source; an operator: the top op= the source's value */            \
    X(SourceBranch,        5) /* source; a comparison; Jz address */                              \
    X(SourceCompound,      6) /* source; Compound var, 0, op */                                   \
    X(SourceStore,         4) /* source; Store var */                                             \
    X(SourceLoadElem,      5) /* source; LoadElem var, 1: the element the source names */         \
    X(SourceReturn,        4) /* source; Return 1: return with the source's value */              \
    X(SourcePairBinary,    5) /* source; source; an operator */                                   \
    X(SourcePairBranch,    7) /* source; source; a comparison; Jz address */                      \
    X(SourcePairStoreElem, 7) /* source; source; StoreElem var, 1: index, then value */           \
    X(CompareBranch,       3) /* a comparison; Jz address */                                      \
    X(ForLoopVar,          6) /* RefVar var; ForLoop loop, end, step */

/// The instructions, in the order of their rows, then the fused runs.
enum class Op : std::int32_t {
#define HSP_OP_ENUM(name, ...) name,
    HSP_OPCODE_LIST(HSP_OP_ENUM)
    Count_,
    HSP_FUSED_OPCODE_LIST(HSP_OP_ENUM)
#undef HSP_OP_ENUM
    FusedEnd_
};

/// One row per instruction: its operands and what it does to the value stack and to control.
struct OpInfo {
    Op op;
    const char* name;
    std::uint8_t operandCount;
    std::array<Operand, 3> operands;
    /// Values taken from the stack: this many, plus the value of the operand countOperand
    /// names (1-based; 0 for none).
    std::uint8_t pops;
    std::uint8_t countOperand;
    /// Values left on the stack.
    std::uint8_t pushes;
    Flow flow;
    /// The operand (1-based) that holds the target address; 0 for none.
    std::uint8_t targetOperand;
};

/// The instruction table, indexed by Op.
inline constexpr OpInfo kOpTable[] = {
#define HSP_OP_ROW(name, n, a, b, c, pops, counted, pushes, flow, target) \
    {Op::name, #name, n, {Operand::a, Operand::b, Operand::c}, pops, counted, pushes, Flow::flow, target},
    HSP_OPCODE_LIST(HSP_OP_ROW)
#undef HSP_OP_ROW
};

static_assert(std::size(kOpTable) == static_cast<std::size_t>(Op::Count_), "one row per instruction");

/// The row of a valid instruction.
constexpr const OpInfo& InfoOf(Op op)
{
    return kOpTable[static_cast<std::size_t>(op)];
}

/// Number of operand words that follow the instruction word.
constexpr int OperandCount(Op op)
{
    return InfoOf(op).operandCount;
}

/// Words from an instruction to the next one: the instruction and its operands.
constexpr int InstructionSize(Op op)
{
    return 1 + InfoOf(op).operandCount;
}

} // namespace hsp
