#include "Interpreter.h"

#include "IntegerOps.h"
#include "Messages.h"
#include "ObjectFile.h"
#include "RuntimeError.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <algorithm>
#include <filesystem>
#include <limits>
#include <system_error>

namespace hsp {

namespace {

constexpr std::size_t kMaxCalls = 1024;
constexpr std::size_t kMaxLoops = 256;
constexpr std::size_t kStackReserve = 4096 + 64;
constexpr std::uint32_t kPollInterval = 0x3FFF;

std::int32_t Wrap(std::int64_t v)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(v)));
}

std::string IndexText(const std::string& name, const Value* idx, int n, const Interpreter& vm)
{
    std::string s = name + "(";
    for (int k = 0; k < n; ++k) {
        if (k)
            s += ",";
        s += std::to_string(vm.ToInt(idx[k]));
    }
    return s + ")";
}

// One conversion of a strf format, rebuilt from checked parts so that no script text ever
// reaches the C formatter as a format.
std::string FormatOne(const std::string& flags, int width, int precision, char conv, const Value& v,
                      const Interpreter& vm)
{
    std::string format = "%" + flags;
    if (width >= 0)
        format += std::to_string(width);
    if (precision >= 0)
        format += "." + std::to_string(precision);
    std::string out;
    auto print = [&](auto value) {
        const int len = std::snprintf(nullptr, 0, format.c_str(), value);
        if (len <= 0)
            return;
        out.assign(static_cast<std::size_t>(len) + 1, '\0');
        std::snprintf(out.data(), out.size(), format.c_str(), value);
        out.resize(static_cast<std::size_t>(len));
    };
    switch (conv) {
    case 'd': case 'i': format += 'd'; print(vm.ToInt(v)); break;
    case 'x': case 'X': case 'o': format += conv; print(static_cast<unsigned int>(vm.ToInt(v))); break;
    case 'c': format += 'c'; print(vm.ToInt(v) & 0xFF); break;
    case 's': {
        format += 's';
        const std::string s = vm.ToString(v);
        print(s.c_str());
        break;
    }
    default: format += conv; print(vm.ToDouble(v)); break;
    }
    return out;
}

} // namespace

Interpreter::Interpreter(const Program& program, Host& host)
    : m_program(program)
    , m_host(host)
    , m_code(program.code)
    , m_vars(program.variables.size())
    , m_stack(8192)
{
    // A spare word lets the loop read an operand slot even after the last instruction.
    m_code.push_back(0);
}

Interpreter::~Interpreter() = default;

// ---------------------------------------------------------------------------------------------
// Errors and helpers

void Interpreter::Fail(const std::string& message) const
{
    throw RuntimeError(message);
}

int Interpreter::CurrentLine() const
{
    const LineInfo* l = m_program.LineAt(m_nPc);
    return l ? l->line : 0;
}

std::string Interpreter::WarningText(const std::string& message) const
{
    return LocatedText(Messages::kRtWarningLabel, message);
}

// The form of the compiler's messages: the file and line, the label, the message, the line's text.
std::string Interpreter::LocatedText(std::string_view label, const std::string& message) const
{
    const LineInfo* l = m_program.LineAt(m_nPc);
    const std::string file = l && static_cast<std::size_t>(l->file) < m_program.files.size()
                                 ? m_program.files[static_cast<std::size_t>(l->file)]
                                 : "";
    const std::string text = l ? m_program.lineTexts[static_cast<std::size_t>(l->text)] : "";
    return file + "(" + std::to_string(l ? l->line : 0) + ") : " + std::string(label) + " : " + message + " : " + text;
}

void Interpreter::RequestEnd(int status)
{
    m_bEndRequested = true;
    m_nEndStatus = status;
}

std::string Interpreter::FilePath(const std::string& scriptPath)
{
    std::string p = scriptPath;
    for (char& c : p)
        if (c == '\\')
            c = '/';
    return p;
}

std::string Interpreter::FormatDouble(double d)
{
    char buffer[512];
    const int n = std::snprintf(buffer, sizeof buffer, "%f", d);
    if (n < 0)
        return "0.000000";
    if (static_cast<std::size_t>(n) >= sizeof buffer) {
        std::snprintf(buffer, sizeof buffer, "%g", d);
    }
    return buffer;
}

std::int32_t Interpreter::ToInt(const Value& v) const
{
    switch (v.type) {
    case ValueType::Int: return v.i;
    case ValueType::Double: return TruncateToInt(v.d);
    case ValueType::String: {
        const long long x = std::strtoll(v.s.c_str(), nullptr, 10);
        return Wrap(x);
    }
    case ValueType::Ref: {
        Value tmp;
        if (v.var && static_cast<std::size_t>(v.i) < v.var->Size()) {
            v.var->Get(static_cast<std::size_t>(v.i), tmp);
            return ToInt(tmp);
        }
        return 0;
    }
    default: return 0;
    }
}

double Interpreter::ToDouble(const Value& v) const
{
    switch (v.type) {
    case ValueType::Int: return v.i;
    case ValueType::Double: return v.d;
    case ValueType::String: return std::strtod(v.s.c_str(), nullptr);
    case ValueType::Ref: {
        Value tmp;
        if (v.var && static_cast<std::size_t>(v.i) < v.var->Size()) {
            v.var->Get(static_cast<std::size_t>(v.i), tmp);
            return ToDouble(tmp);
        }
        return 0;
    }
    default: return 0;
    }
}

std::string Interpreter::ToString(const Value& v) const
{
    switch (v.type) {
    case ValueType::Int: return std::to_string(v.i);
    case ValueType::Double: return FormatDouble(v.d);
    case ValueType::String: return v.s;
    case ValueType::Ref: {
        Value tmp;
        if (v.var && static_cast<std::size_t>(v.i) < v.var->Size()) {
            v.var->Get(static_cast<std::size_t>(v.i), tmp);
            return ToString(tmp);
        }
        return {};
    }
    default: return {};
    }
}

std::int32_t Interpreter::IntArg(std::span<Value> args, std::size_t i, std::int32_t fallback) const
{
    return i < args.size() && args[i].type != ValueType::Default ? ToInt(args[i]) : fallback;
}

double Interpreter::DoubleArg(std::span<Value> args, std::size_t i, double fallback) const
{
    return i < args.size() && args[i].type != ValueType::Default ? ToDouble(args[i]) : fallback;
}

std::string Interpreter::StringArg(std::span<Value> args, std::size_t i, const std::string& fallback) const
{
    return i < args.size() && args[i].type != ValueType::Default ? ToString(args[i]) : fallback;
}

Variable& Interpreter::Referenced(const Value& ref) const
{
    if (ref.type != ValueType::Ref || !ref.var)
        Fail(std::string(Messages::kRtParamOmitted));
    return *ref.var;
}

void Interpreter::Assign(const Value& ref, const Value& v)
{
    Variable& var = Referenced(ref);
    Store(var, static_cast<std::size_t>(ref.i), v, VarName(&var));
}

void Interpreter::AssignInt(const Value& ref, std::int32_t v)
{
    if (ref.type == ValueType::Ref && ref.var && ref.var->Type() == ValueType::Int &&
        static_cast<std::size_t>(ref.i) < ref.var->Size()) {
        ref.var->IntAt(static_cast<std::size_t>(ref.i)) = v;
        return;
    }
    Value tmp;
    tmp.SetInt(v);
    Assign(ref, tmp);
}

void Interpreter::AssignDouble(const Value& ref, double v)
{
    if (ref.type == ValueType::Ref && ref.var && ref.var->Type() == ValueType::Double &&
        static_cast<std::size_t>(ref.i) < ref.var->Size()) {
        ref.var->DoubleAt(static_cast<std::size_t>(ref.i)) = v;
        return;
    }
    Value tmp;
    tmp.SetDouble(v);
    Assign(ref, tmp);
}

const std::string& Interpreter::VarName(const Variable* v) const
{
    static const std::string kLocal = "(パラメータ)";
    if (!m_vars.empty() && v >= m_vars.data() && v < m_vars.data() + m_vars.size())
        return m_program.variables[static_cast<std::size_t>(v - m_vars.data())];
    return kLocal;
}

std::uint32_t Interpreter::NextRandom()
{
    m_random ^= m_random >> 12;
    m_random ^= m_random << 25;
    m_random ^= m_random >> 27;
    return static_cast<std::uint32_t>((m_random * 2685821657736338717ULL) >> 32);
}

std::unique_ptr<Variable> Interpreter::NewLocal()
{
    if (!m_freeLocals.empty()) {
        auto v = std::move(m_freeLocals.back());
        m_freeLocals.pop_back();
        v->Reset(ValueType::Int);
        return v;
    }
    return std::make_unique<Variable>();
}

// ---------------------------------------------------------------------------------------------
// Variables

std::size_t Interpreter::Flat(const Variable& v, const Value* idx, int n, bool forWrite, const std::string& name) const
{
    std::size_t flat = 0;
    std::size_t stride = 1;
    for (int k = 0; k < n; ++k) {
        const std::int32_t i = ToInt(idx[k]);
        if (i < 0)
            Fail(Messages::Fill(Messages::kRtNegativeIndex, {IndexText(name, idx, n, *this)}));
        const std::int32_t len = v.Length(k);
        if (i >= len) {
            // Writing past the end of a one-dimensional array makes it longer.
            const bool grows = forWrite && n == 1 && v.Dimensions() == 1;
            if (!grows && !(len == 0 && i == 0))
                Fail(Messages::Fill(Messages::kRtArrayRange, {IndexText(name, idx, n, *this)}));
            if (grows && static_cast<std::size_t>(i) >= Variable::kMaxElements)
                Fail(Messages::Fill(Messages::kRtArrayTooLarge, {name}));
        }
        flat += static_cast<std::size_t>(i) * stride;
        stride *= static_cast<std::size_t>(len > 0 ? len : 1);
    }
    return flat;
}

std::size_t Interpreter::FlatAt(std::int32_t var, const Value* idx, int n, bool forWrite)
{
    const Variable& v = m_vars[static_cast<std::size_t>(var)];
    if (n == 1 && idx[0].type == ValueType::Int && idx[0].i >= 0 && idx[0].i < v.Length(0))
        return static_cast<std::size_t>(idx[0].i);
    return Flat(v, idx, n, forWrite, m_program.variables[static_cast<std::size_t>(var)]);
}

void Interpreter::Load(const Variable& v, std::size_t flat, Value& out) const
{
    if (flat >= v.Size())
        Fail(Messages::Fill(Messages::kRtArrayRange, {VarName(&v) + "(" + std::to_string(flat) + ")"}));
    if (v.Type() == ValueType::String)
        NeedMemory(v.StringAt(flat).size());
    v.Get(flat, out);
}

void Interpreter::Store(Variable& v, std::size_t flat, const Value& value, const std::string& name)
{
    if (flat >= v.Size()) {
        if (v.Dimensions() != 1)
            Fail(Messages::Fill(Messages::kRtArrayRange, {name + "(" + std::to_string(flat) + ")"}));
        if (flat < Variable::kMaxElements)
            NeedMemory(Variable::BytesFor(v.Type(), std::max(flat + 1, 2 * v.Size())));
        if (!v.Grow(flat + 1))
            Fail(Messages::Fill(Messages::kRtArrayTooLarge, {name}));
    }
    ValueType t = value.type;
    if (t == ValueType::Ref || t == ValueType::Default) {
        Value plain;
        if (t == ValueType::Ref)
            Load(*value.var, static_cast<std::size_t>(value.i), plain);
        else
            plain.SetInt(0);
        Store(v, flat, plain, name);
        return;
    }
    // A one-element variable takes the type of what is put in; an array keeps its type.
    if (t != v.Type() && v.Size() == 1)
        v.Reset(t);
    switch (v.Type()) {
    case ValueType::Int: v.IntAt(flat) = t == ValueType::Int ? value.i : ToInt(value); break;
    case ValueType::Double: v.DoubleAt(flat) = t == ValueType::Double ? value.d : ToDouble(value); break;
    default:
        if (t == ValueType::String)
            NeedMemory(value.s.size());
        v.StringAt(flat) = t == ValueType::String ? value.s : ToString(value);
        break;
    }
}

Interpreter::ParamSlot& Interpreter::Param(std::int32_t p)
{
    if (p < 0 || static_cast<std::size_t>(p) >= m_nParamCount)
        Fail(std::string(Messages::kRtBadParameter));
    return m_params[m_nParamBase + static_cast<std::size_t>(p)];
}

void Interpreter::LoadSys(SysVar id, Value& out)
{
    switch (id) {
    case SysVar::Cnt: out.SetInt(m_loops.empty() ? 0 : m_loops.back().cnt); break;
    case SysVar::Stat: out.SetInt(m_nStat); break;
    case SysVar::Refstr: out.SetString(m_refstr); break;
    case SysVar::Refdval: out.SetDouble(m_refdval); break;
    case SysVar::Strsize: out.SetInt(m_nStrsize); break;
    case SysVar::DirCur: {
        std::error_code ec;
        out.SetString(std::filesystem::current_path(ec).string());
        break;
    }
    case SysVar::DirExe: out.SetString(m_dirExe); break;
    case SysVar::Looplev: out.SetInt(static_cast<std::int32_t>(m_loops.size())); break;
    case SysVar::Sublev: out.SetInt(static_cast<std::int32_t>(m_calls.size())); break;
    default: out.SetInt(m_host.SysVarValue(id)); break;
    }
}

// ---------------------------------------------------------------------------------------------
// Operators and functions

void Interpreter::Binary(Op op, Value& a, const Value& b)
{
    if (a.type == ValueType::String) {
        std::string converted;
        if (b.type != ValueType::String)
            converted = ToString(b);
        const std::string& rhs = b.type == ValueType::String ? b.s : converted;
        int r = 0;
        switch (op) {
        case Op::Add: {
            // A string that outgrows its buffer gets one about twice as large.
            const std::size_t size = a.s.size() + rhs.size();
            if (size > a.s.capacity())
                NeedMemory(std::max(size, 2 * a.s.capacity()));
            a.s += rhs;
            return;
        }
        case Op::Eq: r = a.s == rhs; break;
        case Op::Ne: r = a.s != rhs; break;
        case Op::Lt: r = a.s < rhs; break;
        case Op::Gt: r = a.s > rhs; break;
        case Op::Le: r = a.s <= rhs; break;
        case Op::Ge: r = a.s >= rhs; break;
        default: Fail(std::string(Messages::kRtStringOperator));
        }
        a.SetInt(r);
        return;
    }
    if (a.type == ValueType::Double && op <= Op::Mod) {
        const double y = ToDouble(b);
        switch (op) {
        case Op::Add: a.d += y; break;
        case Op::Sub: a.d -= y; break;
        case Op::Mul: a.d *= y; break;
        case Op::Div:
            if (y == 0)
                Fail(std::string(Messages::kRtDivisionByZero));
            a.d /= y;
            break;
        default:
            if (y == 0)
                Fail(std::string(Messages::kRtDivisionByZero));
            a.d = std::fmod(a.d, y);
            break;
        }
        return;
    }
    if (a.type == ValueType::Double && op >= Op::Eq && op <= Op::Ge) {
        const double x = a.d, y = ToDouble(b);
        int r = 0;
        switch (op) {
        case Op::Eq: r = x == y; break;
        case Op::Ne: r = x != y; break;
        case Op::Lt: r = x < y; break;
        case Op::Gt: r = x > y; break;
        case Op::Le: r = x <= y; break;
        default: r = x >= y; break;
        }
        a.SetInt(r);
        return;
    }
    const std::int32_t x = a.type == ValueType::Int ? a.i : ToInt(a);
    const std::int32_t y = ToInt(b);
    std::int32_t r = 0;
    if (!ApplyIntOperator(op, x, y, r))
        Fail(std::string(Messages::kRtDivisionByZero));
    a.SetInt(r);
}

void Interpreter::CallFunction(Function f, Value* args, int n, Value& result)
{
    std::span<Value> a(args, static_cast<std::size_t>(n));
    auto d = [&](std::size_t i) { return DoubleArg(a, i, 0.0); };
    switch (f) {
    case Function::Int: result.SetInt(IntArg(a, 0, 0)); break;
    case Function::Double: result.SetDouble(d(0)); break;
    case Function::Str: result.SetString(StringArg(a, 0, "")); break;
    case Function::Strlen: result.SetInt(static_cast<std::int32_t>(StringArg(a, 0, "").size())); break;
    case Function::Abs: {
        const std::int32_t v = IntArg(a, 0, 0);
        result.SetInt(v < 0 ? static_cast<std::int32_t>(0u - static_cast<std::uint32_t>(v)) : v);
        break;
    }
    case Function::Absf: result.SetDouble(std::fabs(d(0))); break;
    case Function::Sin: result.SetDouble(std::sin(d(0))); break;
    case Function::Cos: result.SetDouble(std::cos(d(0))); break;
    case Function::Tan: result.SetDouble(std::tan(d(0))); break;
    case Function::Atan: result.SetDouble(n >= 2 && a[1].type != ValueType::Default ? std::atan2(d(0), d(1)) : std::atan(d(0))); break;
    case Function::Sqrt: result.SetDouble(std::sqrt(d(0))); break;
    case Function::Limit: {
        std::int32_t v = IntArg(a, 0, 0);
        const std::int32_t lo = IntArg(a, 1, std::numeric_limits<std::int32_t>::min());
        const std::int32_t hi = IntArg(a, 2, std::numeric_limits<std::int32_t>::max());
        if (v < lo) v = lo;
        if (v > hi) v = hi;
        result.SetInt(v);
        break;
    }
    case Function::Limitf: {
        double v = d(0);
        const double lo = DoubleArg(a, 1, -std::numeric_limits<double>::infinity());
        const double hi = DoubleArg(a, 2, std::numeric_limits<double>::infinity());
        if (v < lo) v = lo;
        if (v > hi) v = hi;
        result.SetDouble(v);
        break;
    }
    case Function::Rnd: {
        const std::int32_t range = IntArg(a, 0, 0);
        if (range <= 0)
            Fail(std::string(Messages::kRtBadParameter) + " : rnd(" + std::to_string(range) + ")");
        result.SetInt(static_cast<std::int32_t>(NextRandom() % static_cast<std::uint32_t>(range)));
        break;
    }
    case Function::Length:
    case Function::Length2: {
        const Variable& v = Referenced(a[0]);
        result.SetInt(v.Length(f == Function::Length ? 0 : 1));
        break;
    }
    case Function::Powf: result.SetDouble(std::pow(d(0), d(1))); break;
    case Function::Expf: result.SetDouble(std::exp(d(0))); break;
    case Function::Logf: result.SetDouble(std::log(d(0))); break;
    case Function::Instr: {
        const std::string s = StringArg(a, 0, "");
        const std::int32_t start = n == 3 ? IntArg(a, 1, 0) : 0;
        const std::string what = StringArg(a, n == 3 ? 2 : 1, "");
        if (start < 0 || static_cast<std::size_t>(start) > s.size()) {
            result.SetInt(-1);
            break;
        }
        const std::size_t at = s.find(what, static_cast<std::size_t>(start));
        result.SetInt(at == std::string::npos ? -1 : static_cast<std::int32_t>(at - static_cast<std::size_t>(start)));
        break;
    }
    case Function::Strmid: {
        const std::string s = StringArg(a, 0, "");
        std::int32_t start = IntArg(a, 1, 0);
        const std::int32_t len = IntArg(a, 2, 0);
        if (len <= 0) {
            result.SetString("");
            break;
        }
        if (start < 0)   // -1 takes len characters from the right
            start = static_cast<std::int32_t>(s.size()) - len < 0 ? 0 : static_cast<std::int32_t>(s.size()) - len;
        if (static_cast<std::size_t>(start) >= s.size()) {
            result.SetString("");
            break;
        }
        result.SetString(s.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(len)));
        break;
    }
    case Function::Gettime: {
        const auto now = std::chrono::system_clock::now();
        const std::time_t t = std::chrono::system_clock::to_time_t(now);
        std::tm tm{};
        localtime_r(&t, &tm);
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
        const int values[8] = {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_wday, tm.tm_mday,
                               tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<int>(ms)};
        const std::int32_t which = IntArg(a, 0, 0);
        result.SetInt(which >= 0 && which < 8 ? values[which] : 0);
        break;
    }
    case Function::Deg2rad: result.SetDouble(d(0) * 3.14159265358979323846 / 180.0); break;
    case Function::Rad2deg: result.SetDouble(d(0) * 180.0 / 3.14159265358979323846); break;
    case Function::Strf: {
        const std::string fmt = StringArg(a, 0, "");
        std::string out;
        std::size_t next = 1;
        for (std::size_t i = 0; i < fmt.size(); ++i) {
            if (fmt[i] != '%') {
                out += fmt[i];
                continue;
            }
            std::size_t j = i + 1;
            std::string flags;
            while (j < fmt.size() && std::string("-+ 0#").find(fmt[j]) != std::string::npos && flags.size() < 5)
                flags += fmt[j++];
            int width = -1, precision = -1;
            auto number = [&](int& target) {
                int digits = 0;
                while (j < fmt.size() && fmt[j] >= '0' && fmt[j] <= '9' && digits < 2) {
                    target = (target < 0 ? 0 : target) * 10 + (fmt[j++] - '0');
                    ++digits;
                }
            };
            number(width);
            if (j < fmt.size() && fmt[j] == '.') {
                ++j;
                precision = 0;
                number(precision);
            }
            if (j >= fmt.size()) {
                out += fmt.substr(i);
                break;
            }
            const char conv = fmt[j];
            if (conv == '%') {
                out += '%';
            } else if (std::string("dixXocsfeEgG").find(conv) != std::string::npos) {
                Value none;
                out += FormatOne(flags, width, precision, conv, next < a.size() ? a[next] : none, *this);
                ++next;
            } else {
                out += fmt.substr(i, j - i + 1);
            }
            i = j;
        }
        result.SetString(out);
        break;
    }
    default: result.SetInt(0); break;
    }
}

void Interpreter::RunCommand(Command c, std::span<Value> args)
{
    switch (c) {
    case Command::Randomize: {
        std::uint64_t seed = 0;
        if (!args.empty() && args[0].type != ValueType::Default)
            seed = static_cast<std::uint32_t>(ToInt(args[0]));
        else if (!m_bRepeatableRandom)
            seed = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
        m_random = seed * 0x9E3779B97F4A7C15ULL + 0x853c49e6748fea9bULL;
        if (m_random == 0)
            m_random = 1;
        return;
    }
    case Command::Dim:
    case Command::Ddim:
    case Command::Sdim: {
        Variable& v = Referenced(args[0]);
        const std::size_t first = c == Command::Sdim ? 2 : 1;
        std::array<std::int32_t, 4> lengths{1, 0, 0, 0};
        int dims = 0;
        for (std::size_t i = first; i < args.size() && dims < 4; ++i) {
            const std::int32_t len = IntArg(args, i, 0);
            if (len < 0)
                Fail(std::string(Messages::kRtBadParameter));
            if (len == 0 && dims > 0)
                break;
            lengths[static_cast<std::size_t>(dims++)] = len;
        }
        if (dims == 0)
            dims = 1;
        const ValueType t = c == Command::Dim ? ValueType::Int : c == Command::Ddim ? ValueType::Double : ValueType::String;
        std::size_t elements = 1;
        for (int k = 0; k < dims && elements <= Variable::kMaxElements; ++k)
            elements *= static_cast<std::size_t>(std::max(lengths[static_cast<std::size_t>(k)], 1));
        if (elements <= Variable::kMaxElements)
            NeedMemory(Variable::BytesFor(t, elements));
        if (!v.Dim(t, lengths, dims))
            Fail(Messages::Fill(Messages::kRtArrayTooLarge, {VarName(&v)}));
        return;
    }
    case Command::Logmes:
        std::fprintf(stderr, "%s\n", StringArg(args, 0, "").c_str());
        return;
    case Command::Exist: {
        std::error_code ec;
        const std::filesystem::path p(FilePath(StringArg(args, 0, "")));
        if (std::filesystem::is_regular_file(p, ec)) {
            const auto size = std::filesystem::file_size(p, ec);
            m_nStrsize = ec ? -1 : static_cast<std::int32_t>(std::min<std::uintmax_t>(size, 0x7FFFFFFF));
        } else {
            m_nStrsize = -1;
        }
        return;
    }
    default:
        m_host.Command(c, args, *this);
        return;
    }
}

// ---------------------------------------------------------------------------------------------
// Calls and loops

void Interpreter::Call(std::int32_t function, int n, std::int32_t ret, bool wantsValue)
{
    const FunctionInfo& f = m_program.functions[static_cast<std::size_t>(function)];
    if (f.entry < 0)
        Fail(Messages::Fill(Messages::kFunctionUndefined, {f.name}));
    if (m_calls.size() >= kMaxCalls)
        Fail(std::string(Messages::kRtStackOverflow));
    Value* args = &m_stack[m_nSp - static_cast<std::size_t>(n)];
    const std::size_t base = m_params.size();
    int next = 0;
    for (ParamKind kind : f.params) {
        ParamSlot slot;
        if (kind == ParamKind::Local) {
            slot.owned = NewLocal();
            m_params.push_back(std::move(slot));
            continue;
        }
        const Value* a = next < n && args[next].type != ValueType::Default ? &args[next] : nullptr;
        ++next;
        switch (kind) {
        case ParamKind::Int:
            slot.owned = NewLocal();
            slot.owned->IntAt(0) = a ? ToInt(*a) : 0;
            break;
        case ParamKind::Double:
            slot.owned = NewLocal();
            slot.owned->Reset(ValueType::Double);
            slot.owned->DoubleAt(0) = a ? ToDouble(*a) : 0.0;
            break;
        case ParamKind::Str:
            slot.owned = NewLocal();
            slot.owned->Reset(ValueType::String);
            if (a)
                NeedMemory(a->type == ValueType::String ? a->s.size() : 0);
            slot.owned->StringAt(0) = a ? ToString(*a) : std::string();
            break;
        default:
            if (!a || a->type != ValueType::Ref) {
                m_params.resize(base);
                Fail(std::string(Messages::kRtParamOmitted));
            }
            slot.var = a->var;
            slot.elem = a->i;
            break;
        }
        m_params.push_back(std::move(slot));
    }
    m_nSp -= static_cast<std::size_t>(n);
    m_calls.push_back({ret, function, wantsValue, m_loops.size(), base, m_nParamBase, m_nParamCount});
    m_nParamBase = base;
    m_nParamCount = f.params.size();
    if (m_stack.size() < m_nSp + kStackReserve)
        m_stack.resize(m_nSp + kStackReserve * 2);
}

std::int32_t Interpreter::Return(bool hasValue)
{
    if (m_calls.empty())
        Fail(std::string(Messages::kRtReturnWithoutGosub));
    Value result;
    if (hasValue)
        result = std::move(m_stack[--m_nSp]);
    const CallFrame f = m_calls.back();
    m_calls.pop_back();
    if (f.function >= 0) {
        for (std::size_t i = f.paramBase; i < m_params.size(); ++i)
            if (m_params[i].owned)
                m_freeLocals.push_back(std::move(m_params[i].owned));
        m_params.resize(f.paramBase);
        m_nParamBase = f.savedParamBase;
        m_nParamCount = f.savedParamCount;
    }
    if (m_loops.size() > f.loopBase)
        m_loops.resize(f.loopBase);
    // The call decides what comes back, so that the stack stays as the caller left it whatever
    // the function says of itself.
    if (f.wantsValue) {
        if (hasValue)
            m_stack[m_nSp++] = std::move(result);
        else
            m_stack[m_nSp++].SetInt(0);
    } else if (hasValue) {
        switch (result.type) {
        case ValueType::String: m_refstr = result.s; break;
        case ValueType::Double: m_refdval = result.d; break;
        default: m_nStat = ToInt(result); break;
        }
    }
    return f.ret;
}

std::size_t Interpreter::FindLoop(std::int32_t id, const char* keyword) const
{
    const std::size_t floor = m_calls.empty() ? 0 : m_calls.back().loopBase;
    for (std::size_t i = m_loops.size(); i > floor; --i)
        if (m_loops[i - 1].id == id)
            return i - 1;
    Fail(Messages::Fill(Messages::kRtLoopNotRunning, {keyword}));
}

void Interpreter::RepeatBegin(std::int32_t id, const Value& count, const Value& start, std::int32_t body)
{
    // Entering a loop again (a goto back above it) replaces the old run of it.
    const std::size_t floor = m_calls.empty() ? 0 : m_calls.back().loopBase;
    for (std::size_t i = m_loops.size(); i > floor; --i)
        if (m_loops[i - 1].id == id) {
            m_loops.resize(i - 1);
            break;
        }
    if (m_loops.size() >= kMaxLoops)
        Fail(std::string(Messages::kRtLoopOverflow));
    const std::int32_t first = start.type == ValueType::Default ? 0 : ToInt(start);
    std::int32_t end = -1;
    if (count.type != ValueType::Default) {
        const std::int32_t c = ToInt(count);
        if (c >= 0)
            end = static_cast<std::int32_t>(std::min<std::int64_t>(static_cast<std::int64_t>(first) + c,
                                                                  std::numeric_limits<std::int32_t>::max()));
    }
    m_loops.push_back({id, first, end, body, nullptr});
}

// ---------------------------------------------------------------------------------------------
// The loop

int Interpreter::Run()
{
    try {
        // Execute trusts the code it runs; it runs only code that the verifier has passed.
        if (!ObjectFile::Verify(m_program))
            Fail(std::string(Messages::kRtCodeDamaged));
        return Execute();
    } catch (const RuntimeError& e) {
        m_errorMessage = e.what();
    } catch (const std::bad_alloc&) {
        m_errorMessage = std::string(Messages::kRtOutOfMemory);
    } catch (const std::exception& e) {
        m_errorMessage = e.what();
    }
    m_bFailed = true;
    m_errorText = LocatedText(Messages::kRtErrorLabel, m_errorMessage);
    return 1;
}

void Interpreter::NeedMemory(std::size_t more) const
{
    const std::size_t held = m_memoryMeter ? m_memoryMeter() : 0;
    if (more > m_nMemoryLimit || held > m_nMemoryLimit - more)
        Fail(std::string(Messages::kRtOutOfMemory));
}

bool Interpreter::MayContinue()
{
    if ((++m_nTicks & kPollInterval) != 0)
        return true;
    // What the host or a command took since the last look counts too.
    NeedMemory(0);
    return m_host.Poll(*this) && !m_bEndRequested;
}

int Interpreter::EndStatus() const
{
    return m_bEndRequested ? m_nEndStatus : 0;
}

int Interpreter::Execute()
{
    const std::int32_t* code = m_code.data();
    std::int32_t pc = 0;
    std::uint64_t stepsLeft = m_nStepLimit;
    // Every transfer of control back to an earlier place (or the same one) passes through
    // MayContinue, so that no loop, whichever instruction closes it, keeps the window from
    // answering or the test mode's time guard from acting.
    for (;;) {
        m_nPc = pc;
        if (--stepsLeft == 0) {
            m_bStepLimitReached = true;
            return 0;
        }
        const std::int32_t a = code[pc + 1];
        switch (static_cast<Op>(code[pc])) {
        case Op::PushInt:
            m_stack[m_nSp++].SetInt(a);
            pc += 2;
            break;
        case Op::PushDouble:
            m_stack[m_nSp++].SetDouble(m_program.doubles[static_cast<std::size_t>(a)]);
            pc += 2;
            break;
        case Op::PushString: {
            Value& v = m_stack[m_nSp++];
            v.type = ValueType::String;
            v.s = m_program.strings[static_cast<std::size_t>(a)];
            pc += 2;
            break;
        }
        case Op::PushDefault:
            m_stack[m_nSp++].type = ValueType::Default;
            pc += 1;
            break;
        case Op::LoadVar: {
            const Variable& v = m_vars[static_cast<std::size_t>(a)];
            Value& out = m_stack[m_nSp++];
            if (v.Type() == ValueType::Int)
                out.SetInt(const_cast<Variable&>(v).IntAt(0));
            else
                Load(v, 0, out);
            pc += 2;
            break;
        }
        case Op::LoadElem: {
            const int n = code[pc + 2];
            Value* idx = &m_stack[m_nSp - static_cast<std::size_t>(n)];
            const std::size_t flat = FlatAt(a, idx, n, false);
            Variable& v = m_vars[static_cast<std::size_t>(a)];
            m_nSp -= static_cast<std::size_t>(n);
            Value& out = m_stack[m_nSp++];
            if (v.Type() == ValueType::Int)
                out.SetInt(v.IntAt(flat));
            else
                Load(v, flat, out);
            pc += 3;
            break;
        }
        case Op::LoadParam: {
            ParamSlot& s = Param(a);
            Variable& v = s.owned ? *s.owned : *s.var;
            Load(v, s.owned ? 0 : static_cast<std::size_t>(s.elem), m_stack[m_nSp++]);
            pc += 2;
            break;
        }
        case Op::LoadParamElem: {
            const int n = code[pc + 2];
            ParamSlot& s = Param(a);
            Variable& v = s.owned ? *s.owned : *s.var;
            Value* idx = &m_stack[m_nSp - static_cast<std::size_t>(n)];
            const std::size_t flat = Flat(v, idx, n, false, VarName(&v));
            m_nSp -= static_cast<std::size_t>(n);
            Load(v, flat, m_stack[m_nSp++]);
            pc += 3;
            break;
        }
        case Op::LoadSys:
            LoadSys(static_cast<SysVar>(a), m_stack[m_nSp++]);
            pc += 2;
            break;
        case Op::RefVar: {
            Value& out = m_stack[m_nSp++];
            out.type = ValueType::Ref;
            out.var = &m_vars[static_cast<std::size_t>(a)];
            out.i = 0;
            pc += 2;
            break;
        }
        case Op::RefElem: {
            const int n = code[pc + 2];
            Value* idx = &m_stack[m_nSp - static_cast<std::size_t>(n)];
            const std::size_t flat = FlatAt(a, idx, n, true);
            m_nSp -= static_cast<std::size_t>(n);
            Value& out = m_stack[m_nSp++];
            out.type = ValueType::Ref;
            out.var = &m_vars[static_cast<std::size_t>(a)];
            out.i = static_cast<std::int32_t>(flat);
            pc += 3;
            break;
        }
        case Op::RefParam: {
            ParamSlot& s = Param(a);
            Value& out = m_stack[m_nSp++];
            out.type = ValueType::Ref;
            out.var = s.owned ? s.owned.get() : s.var;
            out.i = s.owned ? 0 : s.elem;
            pc += 2;
            break;
        }
        case Op::RefParamElem: {
            const int n = code[pc + 2];
            ParamSlot& s = Param(a);
            Variable& v = s.owned ? *s.owned : *s.var;
            Value* idx = &m_stack[m_nSp - static_cast<std::size_t>(n)];
            const std::size_t flat = Flat(v, idx, n, true, VarName(&v));
            m_nSp -= static_cast<std::size_t>(n);
            Value& out = m_stack[m_nSp++];
            out.type = ValueType::Ref;
            out.var = &v;
            out.i = static_cast<std::int32_t>(flat);
            pc += 3;
            break;
        }
        case Op::Neg: {
            Value& v = m_stack[m_nSp - 1];
            if (v.type == ValueType::Int)
                v.i = static_cast<std::int32_t>(0u - static_cast<std::uint32_t>(v.i));
            else if (v.type == ValueType::Double)
                v.d = -v.d;
            else
                Fail(std::string(Messages::kRtStringOperator));
            pc += 1;
            break;
        }
        case Op::Not: {
            Value& v = m_stack[m_nSp - 1];
            if (v.type == ValueType::String)
                v.SetInt(v.s.empty() ? 1 : 0);
            else if (v.type == ValueType::Double)
                v.SetInt(v.d == 0 ? 1 : 0);
            else
                v.SetInt(v.i == 0 ? 1 : 0);
            pc += 1;
            break;
        }
        case Op::CallFunc: {
            const int n = code[pc + 2];
            Value* args = &m_stack[m_nSp - static_cast<std::size_t>(n)];
            Value result;
            CallFunction(static_cast<Function>(a), args, n, result);
            m_nSp -= static_cast<std::size_t>(n);
            m_stack[m_nSp++] = std::move(result);
            pc += 3;
            break;
        }
        case Op::CallUser:
        case Op::CallCmd: {
            Call(a, code[pc + 2], pc + 3, static_cast<Op>(code[pc]) == Op::CallUser);
            const std::int32_t entry = m_program.functions[static_cast<std::size_t>(a)].entry;
            if (entry <= pc && !MayContinue())
                return EndStatus();
            pc = entry;
            break;
        }
        case Op::Store:
            --m_nSp;
            {
                Variable& v = m_vars[static_cast<std::size_t>(a)];
                const Value& val = m_stack[m_nSp];
                if (val.type == ValueType::Int && v.Type() == ValueType::Int)
                    v.IntAt(0) = val.i;
                else
                    Store(v, 0, val, m_program.variables[static_cast<std::size_t>(a)]);
            }
            pc += 2;
            break;
        case Op::StoreElem: {
            const int n = code[pc + 2];
            Value* idx = &m_stack[m_nSp - 1 - static_cast<std::size_t>(n)];
            const std::size_t flat = FlatAt(a, idx, n, true);
            Store(m_vars[static_cast<std::size_t>(a)], flat, m_stack[m_nSp - 1], m_program.variables[static_cast<std::size_t>(a)]);
            m_nSp -= static_cast<std::size_t>(n) + 1;
            pc += 3;
            break;
        }
        case Op::StoreParam: {
            ParamSlot& s = Param(a);
            Variable& v = s.owned ? *s.owned : *s.var;
            Store(v, s.owned ? 0 : static_cast<std::size_t>(s.elem), m_stack[m_nSp - 1], VarName(&v));
            --m_nSp;
            pc += 2;
            break;
        }
        case Op::StoreParamElem: {
            const int n = code[pc + 2];
            ParamSlot& s = Param(a);
            Variable& v = s.owned ? *s.owned : *s.var;
            Value* idx = &m_stack[m_nSp - 1 - static_cast<std::size_t>(n)];
            const std::size_t flat = Flat(v, idx, n, true, VarName(&v));
            Store(v, flat, m_stack[m_nSp - 1], VarName(&v));
            m_nSp -= static_cast<std::size_t>(n) + 1;
            pc += 3;
            break;
        }
        case Op::Compound:
        case Op::CompoundParam: {
            const int n = code[pc + 2];
            const Op op = static_cast<Op>(code[pc + 3]);
            Variable* v = nullptr;
            std::size_t flat = 0;
            Value* idx = &m_stack[m_nSp - 1 - static_cast<std::size_t>(n)];
            if (static_cast<Op>(code[pc]) == Op::Compound) {
                v = &m_vars[static_cast<std::size_t>(a)];
                flat = n == 0 ? 0 : FlatAt(a, idx, n, false);
            } else {
                ParamSlot& s = Param(a);
                v = s.owned ? s.owned.get() : s.var;
                flat = n == 0 ? (s.owned ? 0 : static_cast<std::size_t>(s.elem)) : Flat(*v, idx, n, false, VarName(v));
            }
            Value current;
            Load(*v, flat, current);
            Binary(op, current, m_stack[m_nSp - 1]);
            Store(*v, flat, current, VarName(v));
            m_nSp -= static_cast<std::size_t>(n) + 1;
            pc += 4;
            break;
        }
        case Op::Jmp:
            if (a <= pc && !MayContinue())
                return EndStatus();
            pc = a;
            break;
        case Op::Jz: {
            const Value& v = m_stack[--m_nSp];
            bool zero;
            if (v.type == ValueType::Int)
                zero = v.i == 0;
            else if (v.type == ValueType::Double)
                zero = v.d == 0;
            else
                zero = ToInt(v) == 0;
            if (zero && a <= pc && !MayContinue())
                return EndStatus();
            pc = zero ? a : pc + 2;
            break;
        }
        case Op::Cmd: {
            const int n = code[pc + 2];
            RunCommand(static_cast<Command>(a), std::span<Value>(&m_stack[m_nSp - static_cast<std::size_t>(n)], static_cast<std::size_t>(n)));
            m_nSp -= static_cast<std::size_t>(n);
            if (m_bEndRequested)
                return m_nEndStatus;
            pc += 3;
            break;
        }
        case Op::ExtCmd: {
            const int n = code[pc + 2];
            m_host.E3D(a, std::span<Value>(&m_stack[m_nSp - static_cast<std::size_t>(n)], static_cast<std::size_t>(n)), *this);
            m_nSp -= static_cast<std::size_t>(n);
            if (m_bEndRequested)
                return m_nEndStatus;
            pc += 3;
            break;
        }
        case Op::Gosub:
            if (m_calls.size() >= kMaxCalls)
                Fail(std::string(Messages::kRtStackOverflow));
            if (!MayContinue())
                return EndStatus();
            m_calls.push_back({pc + 2, -1, false, m_loops.size(), m_nParamBase, m_nParamBase, m_nParamCount});
            pc = a;
            break;
        case Op::Return: {
            const std::int32_t back = Return(a != 0);
            if (back <= pc && !MayContinue())
                return EndStatus();
            pc = back;
            break;
        }
        case Op::End:
            return ToInt(m_stack[--m_nSp]);
        case Op::Stop:
            m_host.Stopped(*this);
            return EndStatus();
        case Op::RepeatBegin: {
            m_nSp -= 2;
            RepeatBegin(a, m_stack[m_nSp], m_stack[m_nSp + 1], pc + 3);
            const LoopFrame& f = m_loops.back();
            if (f.end >= 0 && f.cnt >= f.end) {
                m_loops.pop_back();
                if (code[pc + 2] <= pc && !MayContinue())
                    return EndStatus();
                pc = code[pc + 2];
            } else {
                pc += 3;
            }
            break;
        }
        case Op::ForeachBegin: {
            const Value& ref = m_stack[--m_nSp];
            Variable& v = Referenced(ref);
            Value omitted;
            omitted.type = ValueType::Default;
            RepeatBegin(a, omitted, omitted, pc + 3);
            m_loops.back().each = &v;
            m_loops.back().cnt = 0;
            if (v.Length(0) > 0) {
                pc += 3;
                break;
            }
            m_loops.pop_back();
            if (code[pc + 2] <= pc && !MayContinue())
                return EndStatus();
            pc = code[pc + 2];
            break;
        }
        case Op::Loop: {
            std::size_t i = m_loops.size() - 1;
            if (m_loops.empty() || m_loops.back().id != a) {
                i = FindLoop(a, "loop");
                m_loops.resize(i + 1);
            }
            LoopFrame& f = m_loops[i];
            ++f.cnt;
            const bool more = f.each ? f.cnt < f.each->Length(0) : (f.end < 0 || f.cnt < f.end);
            if (more) {
                const std::int32_t body = f.body;
                if (body <= pc && !MayContinue())
                    return EndStatus();
                pc = body;
            } else {
                m_loops.pop_back();
                pc += 2;
            }
            break;
        }
        case Op::Break: {
            const std::size_t i = FindLoop(a, "break");
            m_loops.resize(i);
            if (code[pc + 2] <= pc && !MayContinue())
                return EndStatus();
            pc = code[pc + 2];
            break;
        }
        case Op::SetCnt: {
            const std::size_t i = FindLoop(a, "continue");
            m_loops[i].cnt = ToInt(m_stack[--m_nSp]) - 1;
            pc += 2;
            break;
        }
        default: {
            const Op op = static_cast<Op>(code[pc]);
            Value& x = m_stack[m_nSp - 2];
            const Value& y = m_stack[m_nSp - 1];
            if (x.type == ValueType::Int && y.type == ValueType::Int) {
                const std::int32_t l = x.i, r = y.i;
                switch (op) {
                case Op::Add: x.i = static_cast<std::int32_t>(static_cast<std::uint32_t>(l) + static_cast<std::uint32_t>(r)); break;
                case Op::Sub: x.i = static_cast<std::int32_t>(static_cast<std::uint32_t>(l) - static_cast<std::uint32_t>(r)); break;
                case Op::Eq: x.i = l == r; break;
                case Op::Ne: x.i = l != r; break;
                case Op::Lt: x.i = l < r; break;
                case Op::Gt: x.i = l > r; break;
                case Op::Le: x.i = l <= r; break;
                case Op::Ge: x.i = l >= r; break;
                case Op::And: x.i = l & r; break;
                case Op::Or: x.i = l | r; break;
                default: Binary(op, x, y); break;
                }
            } else {
                Binary(op, x, y);
            }
            --m_nSp;
            pc += 1;
            break;
        }
        }
    }
}

} // namespace hsp
