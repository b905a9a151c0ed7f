#pragma once

#include <cstdint>

namespace hsp {

/// The instructions of the object format. Each is one word followed by its operands (words).
/// Comments give the operands and the effect on the value stack.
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
    CallUser,       // function, n   a1..an  -> v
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
    CallCmd,        // function, n   a1..an  ->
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

/// Number of operand words that follow the instruction word.
constexpr int OperandCount(Op op)
{
    switch (op) {
    case Op::PushInt: case Op::PushDouble: case Op::PushString: case Op::LoadVar: case Op::LoadParam:
    case Op::LoadSys: case Op::RefVar: case Op::RefParam: case Op::Store: case Op::StoreParam:
    case Op::Jmp: case Op::Jz: case Op::Gosub: case Op::Return: case Op::Loop: case Op::SetCnt:
        return 1;
    case Op::LoadElem: case Op::LoadParamElem: case Op::RefElem: case Op::RefParamElem: case Op::CallFunc:
    case Op::CallUser: case Op::StoreElem: case Op::StoreParamElem: case Op::Cmd: case Op::ExtCmd:
    case Op::CallCmd: case Op::RepeatBegin: case Op::ForeachBegin: case Op::Break:
        return 2;
    case Op::Compound: case Op::CompoundParam:
        return 3;
    default:
        return 0;
    }
}

} // namespace hsp
