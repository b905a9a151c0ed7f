#pragma once

#include <array>
#include <cstdint>

namespace hsp {

/// The instructions of the object format. Each is one word followed by its operands (words).
/// Comments give the operands and the effect on the value stack; kOpTable below holds the same
/// facts for the verifier.
enum class Op : std::int32_t {
    PushInt,        // value                 -> v
    PushDouble,     // double index          -> v
    PushString,     // string index          -> v
    PushDefault,    //                       -> omitted
    LoadVar,        // var                   -> v       (element 0)
    LoadElem,       // var, n        i1..in  -> v
    LoadParam,      // param                 -> v
    LoadParamElem,  // param, n      i1..in  -> v
    LoadSys,        // sysvar                -> v
    RefVar,         // var                   -> ref     (whole variable)
    RefElem,        // var, n        i1..in  -> ref
    RefParam,       // param                 -> ref
    RefParamElem,   // param, n      i1..in  -> ref
    Neg,            //               a       -> -a
    Not,            //               a       -> !a
    Add, Sub, Mul, Div, Mod, And, Or, Xor, Eq, Ne, Lt, Gt, Le, Ge, Shl, Shr, // a b -> a op b
    CallFunc,       // func, n       a1..an  -> v
    CallUser,       // function, n   a1..an  -> v       (a function that returns a value)
    Store,          // var           v       ->
    StoreElem,      // var, n        i1..in v ->
    StoreParam,     // param         v       ->
    StoreParamElem, // param, n      i1..in v ->
    Compound,       // var, n, op    i1..in v ->        (a op= v)
    CompoundParam,  // param, n, op  i1..in v ->
    Jmp,            // address
    Jz,             // address       v       ->
    Cmd,            // command, n    a1..an  ->
    ExtCmd,         // 3D command, n a1..an  ->
    CallCmd,        // function, n   a1..an  ->         (a command: returns no value)
    Gosub,          // address
    Return,         // has value     [v]     ->
    End,            //               code    ->
    Stop,           //
    RepeatBegin,    // loop, exit    count start ->
    ForeachBegin,   // loop, exit    ref     ->
    Loop,           // loop
    Break,          // loop, exit
    SetCnt,         // loop          v       ->
    Count_
};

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
    Address,        // the start of an instruction
    Loop,           // a loop's number
    Indexes,        // how many array indexes follow on the stack: 1 to 4
    OptionalIndexes,// the same, 0 to 4
    Args,           // how many arguments are on the stack, checked against the first operand
    BinaryOp,       // an operator instruction (Add to Shr)
    HasValue,       // 0 or 1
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

namespace detail {
using O = Operand;
using F = Flow;
constexpr std::array<Operand, 3> Ops(Operand a = O::Int, Operand b = O::Int, Operand c = O::Int)
{
    return {a, b, c};
}
constexpr OpInfo Binary(Op op, const char* name)
{
    return {op, name, 0, Ops(), 2, 0, 1, F::Next, 0};
}
} // namespace detail

/// The instruction table, indexed by Op.
inline constexpr OpInfo kOpTable[] = {
    {Op::PushInt, "PushInt", 1, detail::Ops(Operand::Int), 0, 0, 1, Flow::Next, 0},
    {Op::PushDouble, "PushDouble", 1, detail::Ops(Operand::Double), 0, 0, 1, Flow::Next, 0},
    {Op::PushString, "PushString", 1, detail::Ops(Operand::String), 0, 0, 1, Flow::Next, 0},
    {Op::PushDefault, "PushDefault", 0, detail::Ops(), 0, 0, 1, Flow::Next, 0},
    {Op::LoadVar, "LoadVar", 1, detail::Ops(Operand::Variable), 0, 0, 1, Flow::Next, 0},
    {Op::LoadElem, "LoadElem", 2, detail::Ops(Operand::Variable, Operand::Indexes), 0, 2, 1, Flow::Next, 0},
    {Op::LoadParam, "LoadParam", 1, detail::Ops(Operand::Param), 0, 0, 1, Flow::Next, 0},
    {Op::LoadParamElem, "LoadParamElem", 2, detail::Ops(Operand::Param, Operand::Indexes), 0, 2, 1, Flow::Next, 0},
    {Op::LoadSys, "LoadSys", 1, detail::Ops(Operand::SysVar), 0, 0, 1, Flow::Next, 0},
    {Op::RefVar, "RefVar", 1, detail::Ops(Operand::Variable), 0, 0, 1, Flow::Next, 0},
    {Op::RefElem, "RefElem", 2, detail::Ops(Operand::Variable, Operand::Indexes), 0, 2, 1, Flow::Next, 0},
    {Op::RefParam, "RefParam", 1, detail::Ops(Operand::Param), 0, 0, 1, Flow::Next, 0},
    {Op::RefParamElem, "RefParamElem", 2, detail::Ops(Operand::Param, Operand::Indexes), 0, 2, 1, Flow::Next, 0},
    {Op::Neg, "Neg", 0, detail::Ops(), 1, 0, 1, Flow::Next, 0},
    {Op::Not, "Not", 0, detail::Ops(), 1, 0, 1, Flow::Next, 0},
    detail::Binary(Op::Add, "Add"),
    detail::Binary(Op::Sub, "Sub"),
    detail::Binary(Op::Mul, "Mul"),
    detail::Binary(Op::Div, "Div"),
    detail::Binary(Op::Mod, "Mod"),
    detail::Binary(Op::And, "And"),
    detail::Binary(Op::Or, "Or"),
    detail::Binary(Op::Xor, "Xor"),
    detail::Binary(Op::Eq, "Eq"),
    detail::Binary(Op::Ne, "Ne"),
    detail::Binary(Op::Lt, "Lt"),
    detail::Binary(Op::Gt, "Gt"),
    detail::Binary(Op::Le, "Le"),
    detail::Binary(Op::Ge, "Ge"),
    detail::Binary(Op::Shl, "Shl"),
    detail::Binary(Op::Shr, "Shr"),
    {Op::CallFunc, "CallFunc", 2, detail::Ops(Operand::Function, Operand::Args), 0, 2, 1, Flow::Next, 0},
    {Op::CallUser, "CallUser", 2, detail::Ops(Operand::UserFunction, Operand::Args), 0, 2, 1, Flow::Call, 0},
    {Op::Store, "Store", 1, detail::Ops(Operand::Variable), 1, 0, 0, Flow::Next, 0},
    {Op::StoreElem, "StoreElem", 2, detail::Ops(Operand::Variable, Operand::Indexes), 1, 2, 0, Flow::Next, 0},
    {Op::StoreParam, "StoreParam", 1, detail::Ops(Operand::Param), 1, 0, 0, Flow::Next, 0},
    {Op::StoreParamElem, "StoreParamElem", 2, detail::Ops(Operand::Param, Operand::Indexes), 1, 2, 0, Flow::Next, 0},
    {Op::Compound, "Compound", 3, detail::Ops(Operand::Variable, Operand::OptionalIndexes, Operand::BinaryOp), 1, 2, 0,
     Flow::Next, 0},
    {Op::CompoundParam, "CompoundParam", 3, detail::Ops(Operand::Param, Operand::OptionalIndexes, Operand::BinaryOp), 1,
     2, 0, Flow::Next, 0},
    {Op::Jmp, "Jmp", 1, detail::Ops(Operand::Address), 0, 0, 0, Flow::Jump, 1},
    {Op::Jz, "Jz", 1, detail::Ops(Operand::Address), 1, 0, 0, Flow::Branch, 1},
    {Op::Cmd, "Cmd", 2, detail::Ops(Operand::Command, Operand::Args), 0, 2, 0, Flow::Next, 0},
    {Op::ExtCmd, "ExtCmd", 2, detail::Ops(Operand::E3D, Operand::Args), 0, 2, 0, Flow::Next, 0},
    {Op::CallCmd, "CallCmd", 2, detail::Ops(Operand::UserFunction, Operand::Args), 0, 2, 0, Flow::Call, 0},
    {Op::Gosub, "Gosub", 1, detail::Ops(Operand::Address), 0, 0, 0, Flow::Subroutine, 1},
    {Op::Return, "Return", 1, detail::Ops(Operand::HasValue), 0, 1, 0, Flow::Exit, 0},
    {Op::End, "End", 0, detail::Ops(), 1, 0, 0, Flow::Exit, 0},
    {Op::Stop, "Stop", 0, detail::Ops(), 0, 0, 0, Flow::Exit, 0},
    {Op::RepeatBegin, "RepeatBegin", 2, detail::Ops(Operand::Loop, Operand::Address), 2, 0, 0, Flow::Branch, 2},
    {Op::ForeachBegin, "ForeachBegin", 2, detail::Ops(Operand::Loop, Operand::Address), 1, 0, 0, Flow::Branch, 2},
    {Op::Loop, "Loop", 1, detail::Ops(Operand::Loop), 0, 0, 0, Flow::Repeat, 0},
    {Op::Break, "Break", 2, detail::Ops(Operand::Loop, Operand::Address), 0, 0, 0, Flow::Jump, 2},
    {Op::SetCnt, "SetCnt", 1, detail::Ops(Operand::Loop), 1, 0, 0, Flow::Next, 0},
};

static_assert(std::size(kOpTable) == static_cast<std::size_t>(Op::Count_), "one row per instruction");
static_assert([] {
    for (std::size_t i = 0; i < std::size(kOpTable); ++i)
        if (kOpTable[i].op != static_cast<Op>(i))
            return false;
    return true;
}(), "rows in the order of Op");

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

} // namespace hsp
