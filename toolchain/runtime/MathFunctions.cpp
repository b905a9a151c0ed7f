// The numeric functions.

#include "BuiltinHandlers.h"

#include "Interpreter.h"
#include "Messages.h"

#include <cmath>
#include <limits>

namespace hsp::functions {

namespace {

constexpr double kPi = 3.14159265358979323846;

double D(Interpreter& vm, std::span<Value> args, std::size_t i)
{
    return vm.DoubleArg(args, i, 0.0);
}

} // namespace

void Abs(Interpreter& vm, Function, std::span<Value> args, Value& result)
{
    const std::int32_t v = vm.IntArg(args, 0, 0);
    result.SetInt(v < 0 ? static_cast<std::int32_t>(0u - static_cast<std::uint32_t>(v)) : v);
}

void Absf(Interpreter& vm, Function, std::span<Value> args, Value& result) { result.SetDouble(std::fabs(D(vm, args, 0))); }
void Sin(Interpreter& vm, Function, std::span<Value> args, Value& result) { result.SetDouble(std::sin(D(vm, args, 0))); }
void Cos(Interpreter& vm, Function, std::span<Value> args, Value& result) { result.SetDouble(std::cos(D(vm, args, 0))); }
void Tan(Interpreter& vm, Function, std::span<Value> args, Value& result) { result.SetDouble(std::tan(D(vm, args, 0))); }
void Sqrt(Interpreter& vm, Function, std::span<Value> args, Value& result) { result.SetDouble(std::sqrt(D(vm, args, 0))); }
void Powf(Interpreter& vm, Function, std::span<Value> args, Value& result) { result.SetDouble(std::pow(D(vm, args, 0), D(vm, args, 1))); }
void Expf(Interpreter& vm, Function, std::span<Value> args, Value& result) { result.SetDouble(std::exp(D(vm, args, 0))); }
void Logf(Interpreter& vm, Function, std::span<Value> args, Value& result) { result.SetDouble(std::log(D(vm, args, 0))); }
void Deg2rad(Interpreter& vm, Function, std::span<Value> args, Value& result) { result.SetDouble(D(vm, args, 0) * kPi / 180.0); }
void Rad2deg(Interpreter& vm, Function, std::span<Value> args, Value& result) { result.SetDouble(D(vm, args, 0) * 180.0 / kPi); }

void Atan(Interpreter& vm, Function, std::span<Value> args, Value& result)
{
    const bool two = args.size() >= 2 && args[1].type != ValueType::Default;
    result.SetDouble(two ? std::atan2(D(vm, args, 0), D(vm, args, 1)) : std::atan(D(vm, args, 0)));
}

void Limit(Interpreter& vm, Function, std::span<Value> args, Value& result)
{
    std::int32_t v = vm.IntArg(args, 0, 0);
    const std::int32_t lo = vm.IntArg(args, 1, std::numeric_limits<std::int32_t>::min());
    const std::int32_t hi = vm.IntArg(args, 2, std::numeric_limits<std::int32_t>::max());
    if (v < lo)
        v = lo;
    if (v > hi)
        v = hi;
    result.SetInt(v);
}

void Limitf(Interpreter& vm, Function, std::span<Value> args, Value& result)
{
    double v = D(vm, args, 0);
    const double lo = vm.DoubleArg(args, 1, -std::numeric_limits<double>::infinity());
    const double hi = vm.DoubleArg(args, 2, std::numeric_limits<double>::infinity());
    if (v < lo)
        v = lo;
    if (v > hi)
        v = hi;
    result.SetDouble(v);
}

void Rnd(Interpreter& vm, Function, std::span<Value> args, Value& result)
{
    const std::int32_t range = vm.IntArg(args, 0, 0);
    if (range <= 0)
        vm.Fail(std::string(Messages::kRtBadParameter) + " : rnd(" + std::to_string(range) + ")");
    result.SetInt(static_cast<std::int32_t>(vm.NextRandom() % static_cast<std::uint32_t>(range)));
}

} // namespace hsp::functions
