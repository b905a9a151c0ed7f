#include "Interpreter.h"

#include "BuiltinHandlers.h"
#include "Arithmetic.h"
#include "CodeFusion.h"
#include "LibraryCommands.h"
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

#if defined(__GNUC__)
#define HSP_UNREACHABLE() __builtin_unreachable()
#elif defined(_MSC_VER)
#define HSP_UNREACHABLE() __assume(false)
#else
#define HSP_UNREACHABLE() std::abort()
#endif

// Arithmetic::IntOperator with + tested first: the operator of most sums and compound
// assignments then takes a branch that is nearly always right instead of the operator
// table's indirect jump.
#if defined(__GNUC__)
[[gnu::always_inline]]
#endif
inline bool IntOperatorAddFirst(Op op, std::int32_t x, std::int32_t y, std::int32_t& result)
{
    if (op == Op::Add) {
        result = static_cast<std::int32_t>(static_cast<std::uint32_t>(x) + static_cast<std::uint32_t>(y));
        return true;
    }
    return Arithmetic::IntOperator(op, x, y, result);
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

// The error numbers that onerror hands on in wparam, by the message that names the error.
struct ErrorNumber {
    std::string_view message;
    std::int32_t number;
};
constexpr ErrorNumber kErrorNumbers[] = {
    {Messages::kRtBadParameter, 3},
    {Messages::kRtStringOperator, 6},
    {Messages::kRtParamOmitted, 5},
    {Messages::kRtArrayRange, 7},
    {Messages::kRtNegativeIndex, 7},
    {Messages::kRtStackOverflow, 9},
    {Messages::kRtLoopOverflow, 9},
    {Messages::kRtReturnWithoutGosub, 10},
    {Messages::kRtLoopNotRunning, 11},
    {Messages::kRtFileMissing, 12},
    {Messages::kRtDivisionByZero, 19},
    {Messages::kRtMemoryRange, 20},
    {Messages::kRtArrayTooLarge, 26},
    {Messages::kRtOutOfMemory, 26},
};

} // namespace

std::int32_t Interpreter::ErrorNumberOf(const std::string& message)
{
    for (const auto& e : kErrorNumbers) {
        // A filled-in message starts with the text before its first value.
        const std::string_view head = e.message.substr(0, e.message.find('%'));
        if (!head.empty() && message.compare(0, head.size(), head) == 0)
            return e.number;
    }
    return 1;
}

Interpreter::Interpreter(const Program& program, Host& host)
    : m_program(program)
    , m_host(host)
    , m_texts(program.textEncoding)
    , m_code(program.code)
    , m_vars(program.variables.size())
    , m_stack(8192)
{
    // A spare word lets the loop read an operand slot even after the last instruction; the
    // end stub follows it (PushInt is 0, so the spare word stays what it was).
    m_endStub = static_cast<std::int32_t>(m_code.size());
    for (const std::int32_t word : {static_cast<std::int32_t>(Op::PushInt), 0, static_cast<std::int32_t>(Op::End), 0})
        m_code.push_back(word);
    CodeFusion::Fuse(m_code, program.code.size(), program.lines);
    m_intsOnly.reserve(program.functions.size());
    for (const FunctionInfo& f : program.functions)
        m_intsOnly.push_back(std::all_of(f.params.begin(), f.params.end(), [](ParamKind k) {
            return k == ParamKind::Int || k == ParamKind::Local;
        }));
    m_places.reserve(m_vars.size());
    for (Variable& v : m_vars)
        m_places.push_back({&v, 0});
}

Interpreter::~Interpreter()
{
    // Instances that hold one another form a ring that no variable reaches any more. Holding
    // all of them first and then emptying their members breaks every ring, and frees a long
    // chain of instances one at a time instead of one inside the other.
    std::vector<std::shared_ptr<ModuleInstance>> alive;
    alive.reserve(m_instances.size());
    for (const std::weak_ptr<ModuleInstance>& instance : m_instances)
        if (std::shared_ptr<ModuleInstance> held = instance.lock())
            alive.push_back(std::move(held));
    for (const std::shared_ptr<ModuleInstance>& instance : alive)
        instance->members.clear();
}

// ---------------------------------------------------------------------------------------------
// Errors and helpers

void Interpreter::Fail(const std::string& message) const
{
    throw RuntimeError(message);
}

int Interpreter::CurrentLine() const
{
    const LineInfo* l = m_program.LineAt(m_pc);
    return l ? l->line : 0;
}

std::string Interpreter::WarningText(const std::string& message) const
{
    return LocatedText(Messages::kRtWarningLabel, message);
}

std::pair<std::string, int> Interpreter::CurrentPlace() const
{
    const LineInfo* l = m_program.LineAt(m_pc);
    const std::string file = l && static_cast<std::size_t>(l->file) < m_program.files.size()
                                 ? m_program.files[static_cast<std::size_t>(l->file)]
                                 : "";
    return {file, l ? l->line : 0};
}

// The form of the compiler's messages: the file and line, the label, the message, the line's text.
std::string Interpreter::LocatedText(std::string_view label, const std::string& message) const
{
    const LineInfo* l = m_program.LineAt(m_pc);
    const auto [file, line] = CurrentPlace();
    const std::string text(l ? m_program.lineTexts[static_cast<std::size_t>(l->text)] : std::string_view());
    return file + "(" + std::to_string(line) + ") : " + std::string(label) + " : " + message + " : " + text;
}

void Interpreter::RequestEnd(int status)
{
    m_endRequested = true;
    m_endStatus = status;
}

std::string Interpreter::FilePath(const std::string& scriptPath)
{
    std::string p = scriptPath;
    for (char& c : p)
        if (c == '\\')
            c = '/';
    return p;
}

std::int32_t Interpreter::ToInt(const Value& v) const
{
    if (v.type != ValueType::Ref)
        return Arithmetic::ToInt(v);
    Value element;
    if (v.var && static_cast<std::size_t>(v.i) < v.var->Size())
        v.var->Get(static_cast<std::size_t>(v.i), element);
    return Arithmetic::ToInt(element);
}

double Interpreter::ToDouble(const Value& v) const
{
    if (v.type != ValueType::Ref)
        return Arithmetic::ToDouble(v);
    Value element;
    if (v.var && static_cast<std::size_t>(v.i) < v.var->Size())
        v.var->Get(static_cast<std::size_t>(v.i), element);
    return Arithmetic::ToDouble(element);
}

std::string Interpreter::ToString(const Value& v) const
{
    if (v.type != ValueType::Ref)
        return Arithmetic::ToString(v);
    Value element;
    element.type = ValueType::Default;
    if (v.var && static_cast<std::size_t>(v.i) < v.var->Size())
        v.var->Get(static_cast<std::size_t>(v.i), element);
    return Arithmetic::ToString(element);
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
    // A reference may name an element past the end of a one-dimensional array (writing there
    // makes the array longer), or one that the variable no longer has: every command that is
    // given the element finds it there.
    Variable& v = *ref.var;
    const auto element = static_cast<std::size_t>(ref.i);
    if (ref.i < 0)
        Fail(Messages::Fill(Messages::kRtArrayRange, {VarName(&v) + "(" + std::to_string(ref.i) + ")"}));
    if (element >= v.Size())
        MakeElement(v, element, VarName(&v));
    return v;
}

void Interpreter::MakeElement(Variable& v, std::size_t element, const std::string& name) const
{
    // The memory is asked for as the variable's storage will grow: to twice its length.
    if (element < Variable::kMaxElements)
        NeedMemory(Variable::BytesFor(v.Type(), std::max(element + 1, 2 * v.Size())));
    if (!v.Grow(element + 1))
        Fail(Messages::Fill(Messages::kRtArrayTooLarge, {name}));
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

const std::string& Interpreter::VariableName(const Variable& v) const
{
    return VarName(&v);
}

const std::string& Interpreter::VarName(const Variable* v) const
{
    static const std::string kLocal = "(パラメータ)";
    if (!m_vars.empty() && v >= m_vars.data() && v < m_vars.data() + m_vars.size())
        return m_program.variables[static_cast<std::size_t>(v - m_vars.data())];
    return kLocal;
}

void Interpreter::SeedRandom(std::uint64_t seed)
{
    m_random = seed * 0x9E3779B97F4A7C15ULL + 0x853c49e6748fea9bULL;
    if (m_random == 0)
        m_random = 1;
}

std::uint32_t Interpreter::NextRandom()
{
    m_random ^= m_random >> 12;
    m_random ^= m_random << 25;
    m_random ^= m_random >> 27;
    return static_cast<std::uint32_t>((m_random * 2685821657736338717ULL) >> 32);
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
            // Writing past the end of an array's last dimension makes it longer there, as
            // writing past the end of a one-dimensional array does.
            const bool grows = forWrite && k == n - 1 && n == v.Dimensions();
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
    const VarPlace& place = m_places[static_cast<std::size_t>(var)];
    const Variable& v = *place.var;
    if (n == 1 && idx[0].type == ValueType::Int && idx[0].i >= 0 &&
        place.base + static_cast<std::size_t>(idx[0].i) < static_cast<std::size_t>(v.Length(0)))
        return place.base + static_cast<std::size_t>(idx[0].i);
    const std::string& name = m_program.variables[static_cast<std::size_t>(var)];
    const std::size_t flat = place.base + Flat(v, idx, n, forWrite, name);
    // Through dup the indexes count from another element: they may pass the end the original
    // has, which only a write to a one-dimensional array may do (it grows).
    if (place.base != 0 && flat >= v.Size() && !(forWrite && v.Dimensions() == 1))
        Fail(Messages::Fill(Messages::kRtArrayRange, {VarName(&v) + "(" + std::to_string(flat) + ")"}));
    return flat;
}

void Interpreter::MakeAlias(std::int32_t var, const Value& ref)
{
    Variable& source = Referenced(ref);
    // A program variable lives as long as the alias. A function's local lives until its
    // function returns: the alias is undone then, so that it never names a variable gone. A
    // module instance's member may go away at any delmod, so it is refused.
    std::size_t local = 0;
    while (local < m_localsUsed && m_locals[local].get() != &source)
        ++local;
    const bool ofProgram = &source >= m_vars.data() && &source < m_vars.data() + m_vars.size();
    if (!ofProgram && local == m_localsUsed)
        Fail(std::string(Messages::kRtDupSource));
    std::erase_if(m_localAliases, [var](const LocalAlias& a) { return a.var == var; });
    m_places[static_cast<std::size_t>(var)] = {&source, static_cast<std::size_t>(ref.i)};
    if (!ofProgram)
        m_localAliases.push_back({var, local});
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
    if (flat >= v.Size())
        MakeElement(v, flat, name);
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
    if ((t == ValueType::Module) != (v.Type() == ValueType::Module))
        Fail(std::string(Messages::kRtModuleMismatch));
    if ((t == ValueType::Label) != (v.Type() == ValueType::Label))
        Fail(std::string(Messages::kRtLabelMismatch));
    switch (v.Type()) {
    case ValueType::Int: v.IntAt(flat) = t == ValueType::Int ? value.i : ToInt(value); break;
    case ValueType::Label: v.IntAt(flat) = value.i; break;
    case ValueType::Double: v.DoubleAt(flat) = t == ValueType::Double ? value.d : ToDouble(value); break;
    case ValueType::Module: v.ModuleAt(flat) = value.mod; break;
    default:
        if (t == ValueType::String) {
            NeedMemory(value.s.size());
            v.SetText(flat, value.s);
        } else {
            v.SetText(flat, ToString(value));
        }
        break;
    }
}

void Interpreter::AddLocal()
{
    m_locals.push_back(std::make_unique<Variable>());
}

void Interpreter::FailBadParameter() const
{
    Fail(std::string(Messages::kRtBadParameter));
}

void Interpreter::LoadSys(SysVar id, Value& out)
{
    switch (id) {
    case SysVar::Cnt: out.SetInt(m_loops.empty() ? 0 : m_loops.back().cnt); break;
    case SysVar::Stat: out.SetInt(m_stat); break;
    case SysVar::Refstr: out.SetString(m_refstr); break;
    case SysVar::Refdval: out.SetDouble(m_refdval); break;
    case SysVar::Strsize: out.SetInt(m_strsize); break;
    case SysVar::DirCur: {
        std::error_code ec;
        out.SetString(m_texts.FromPlatform(std::filesystem::current_path(ec).string()));
        break;
    }
    case SysVar::DirExe: out.SetString(m_texts.FromPlatform(m_dirExe)); break;
    case SysVar::DirCmdline: out.SetString(m_texts.FromPlatform(m_commandLine)); break;
    case SysVar::Looplev: out.SetInt(static_cast<std::int32_t>(m_loops.size())); break;
    case SysVar::Sublev: out.SetInt(static_cast<std::int32_t>(m_calls.size())); break;
    case SysVar::Notemax: out.SetInt(LibraryCommands::NoteInfo(*this, 0)); break;
    case SysVar::Notesize: out.SetInt(LibraryCommands::NoteInfo(*this, 1)); break;
    case SysVar::Iparam: out.SetInt(m_iparam); break;
    case SysVar::Wparam: out.SetInt(m_wparam); break;
    case SysVar::Lparam: out.SetInt(m_lparam); break;
    default: out.SetInt(m_host.SysVarValue(id)); break;
    }
}

// ---------------------------------------------------------------------------------------------
// Operators and functions

void Interpreter::Binary(Op op, Value& a, const Value& b)
{
    // A text that outgrows its buffer gets one about twice as large: ask for that first.
    if (a.type == ValueType::String && op == Op::Add) {
        const std::size_t size = a.s.size() + (b.type == ValueType::String ? b.s.size() : 32);
        if (size > a.s.capacity())
            NeedMemory(std::max(size, 2 * a.s.capacity()));
    }
    switch (Arithmetic::Binary(op, a, b)) {
    case Arithmetic::Fault::None: return;
    case Arithmetic::Fault::DivisionByZero: Fail(std::string(Messages::kRtDivisionByZero));
    case Arithmetic::Fault::StringOperator: Fail(std::string(Messages::kRtStringOperator));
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
    Value* args = &m_stack[m_sp - static_cast<std::size_t>(n)];
    const std::size_t base = m_paramsUsed;
    const std::size_t localBase = m_localsUsed;
    // A parameter that cannot be passed leaves nothing of the call behind.
    auto abandon = [&] {
        m_paramsUsed = base;
        m_localsUsed = localBase;
    };
    std::shared_ptr<ModuleInstance> instance;
    int next = 0;
    if (m_intsOnly[static_cast<std::size_t>(function)]) {
        // The common function of ints and locals takes its values with no more questions.
        for (ParamKind kind : f.params) {
            std::int32_t value = 0;
            if (kind == ParamKind::Int) {
                const Value* a = next < n ? &args[next] : nullptr;
                ++next;
                value = !a || a->type == ValueType::Default ? 0 : a->type == ValueType::Int ? a->i : ToInt(*a);
            }
            PushParam({nullptr, 0, NewLocal(value)});
        }
        m_sp -= static_cast<std::size_t>(n);
        CallFrame& frame = m_calls.emplace_back();
        frame.ret = ret;
        frame.function = function;
        frame.wantsValue = wantsValue;
        frame.loopBase = m_loops.size();
        frame.paramBase = base;
        frame.savedParamBase = m_paramBase;
        frame.savedParamCount = m_paramCount;
        frame.localBase = localBase;
        m_paramBase = base;
        m_paramCount = m_paramsUsed - base;
        if (m_stack.size() < m_sp + kStackReserve)
            m_stack.resize(m_sp + kStackReserve * 2);
        return;
    }
    for (ParamKind kind : f.params) {
        ParamSlot slot;
        if (kind == ParamKind::Local) {
            slot.owned = NewLocal();
            PushParam(slot);
            continue;
        }
        const Value* a = next < n && args[next].type != ValueType::Default ? &args[next] : nullptr;
        ++next;
        switch (kind) {
        case ParamKind::Int:
            slot.owned = NewLocal(a ? ToInt(*a) : 0);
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
            if (a)
                slot.owned->SetText(0, ToString(*a));
            break;
        case ParamKind::Label:
            // A label is taken as it is given; an omitted one is no label, which a jump to
            // it says.
            if (a && a->type != ValueType::Label) {
                abandon();
                Fail(std::string(Messages::kRtNotALabel));
            }
            slot.owned = NewLocal();
            slot.owned->Reset(ValueType::Label);
            if (a)
                slot.owned->IntAt(0) = a->i;
            break;
        case ParamKind::ModVar: {
            // The instance the function works on, then its members, seen under their names.
            instance = a ? InstanceOf(*a, f.module) : nullptr;
            if (!instance) {
                abandon();
                Fail(std::string(a ? Messages::kRtNotAnInstance : Messages::kRtParamOmitted));
            }
            slot.var = a->var;
            slot.elem = a->i;
            PushParam(slot);
            for (Variable& member : instance->members) {
                ParamSlot m;
                m.var = &member;
                PushParam(m);
            }
            continue;
        }
        default:
            if (!a || a->type != ValueType::Ref) {
                abandon();
                Fail(std::string(Messages::kRtParamOmitted));
            }
            slot.var = a->var;
            slot.elem = a->i;
            break;
        }
        PushParam(slot);
    }
    m_sp -= static_cast<std::size_t>(n);
    m_calls.push_back({ret, function, wantsValue, m_loops.size(), base, m_paramBase, m_paramCount, std::move(instance), localBase});
    m_paramBase = base;
    m_paramCount = m_paramsUsed - base;
    if (m_stack.size() < m_sp + kStackReserve)
        m_stack.resize(m_sp + kStackReserve * 2);
}

std::shared_ptr<ModuleInstance> Interpreter::InstanceOf(const Value& ref, std::int32_t module) const
{
    if (ref.type != ValueType::Ref || !ref.var || ref.var->Type() != ValueType::Module ||
        static_cast<std::size_t>(ref.i) >= ref.var->Size())
        return nullptr;
    std::shared_ptr<ModuleInstance> instance = ref.var->ModuleAt(static_cast<std::size_t>(ref.i));
    if (instance && module >= 0 && instance->module != module)
        return nullptr;
    return instance;
}

void Interpreter::NewModule(std::int32_t module, const Value& ref, Value* out)
{
    Variable& v = Referenced(ref);
    if (v.Type() != ValueType::Module)
        v.Reset(ValueType::Module);
    // A new instance takes the first empty element, or a new one at the end.
    std::size_t slot = 0;
    while (slot < v.Size() && v.ModuleAt(slot))
        ++slot;
    if (slot >= v.Size())
        MakeElement(v, slot, VarName(&v));
    auto instance = std::make_shared<ModuleInstance>();
    instance->module = module;
    instance->members.resize(m_program.modules[static_cast<std::size_t>(module)].members.size());
    // The list forgets freed instances each time it has doubled since it last did: at most
    // twice as long as the instances alive, and a constant cost per instance made.
    if (m_instances.size() >= 2 * m_instancesKept + 16) {
        std::erase_if(m_instances, [](const std::weak_ptr<ModuleInstance>& w) { return w.expired(); });
        m_instancesKept = m_instances.size();
    }
    m_instances.push_back(instance);
    v.ModuleAt(slot) = std::move(instance);
    if (out) {
        out->type = ValueType::Ref;
        out->var = &v;
        out->i = static_cast<std::int32_t>(slot);
    }
}

std::int32_t Interpreter::Return(bool hasValue)
{
    if (m_calls.empty())
        Fail(std::string(Messages::kRtReturnWithoutGosub));
    CallFrame& f = m_calls.back();
    if (f.function >= 0) {
        m_paramsUsed = f.paramBase;
        // Aliases of this call's locals go back to their own variables.
        if (!m_localAliases.empty())
            std::erase_if(m_localAliases, [&](const LocalAlias& a) {
                if (a.local < f.localBase)
                    return false;
                m_places[static_cast<std::size_t>(a.var)] = {&m_vars[static_cast<std::size_t>(a.var)], 0};
                return true;
            });
        m_localsUsed = f.localBase;
        m_paramBase = f.savedParamBase;
        m_paramCount = f.savedParamCount;
    }
    if (m_loops.size() > f.loopBase)
        m_loops.resize(f.loopBase);
    const std::int32_t back = f.ret;
    const bool wantsValue = f.wantsValue;
    m_calls.pop_back();
    // The call decides what comes back, so that the stack stays as the caller left it whatever
    // the function says of itself. A function's code runs on a stack of its own above its
    // caller's, which holds nothing but the value it returns: that value is already where the
    // caller wants it.
    if (wantsValue) {
        if (!hasValue)
            m_stack[m_sp++].SetInt(0);
    } else if (hasValue) {
        const Value& result = m_stack[--m_sp];
        switch (result.type) {
        case ValueType::String: m_refstr = result.s; break;
        case ValueType::Double: m_refdval = result.d; break;
        default: m_stat = ToInt(result); break;
        }
    }
    return back;
}

void Interpreter::CompoundAssign(Variable& v, std::size_t flat, Op op, const Value& operand)
{
    if (CompoundInPlace(v, flat, op, operand))
        return;
    Value current;
    Load(v, flat, current);
    Binary(op, current, operand);
    Store(v, flat, current, VarName(&v));
}

bool Interpreter::ForStep(const Value& ref, std::int32_t end, std::int32_t step)
{
    const VarPlace& stepPlace = m_places[static_cast<std::size_t>(step)];
    Value by;
    Load(*stepPlace.var, stepPlace.base, by);
    CompoundAssign(Referenced(ref), static_cast<std::size_t>(ref.i), Op::Add, by);
    return ForRuns(ref, end, step);
}

bool Interpreter::ForRuns(const Value& ref, std::int32_t end, std::int32_t step)
{
    const VarPlace& endPlace = m_places[static_cast<std::size_t>(end)];
    const VarPlace& stepPlace = m_places[static_cast<std::size_t>(step)];
    const Variable& e = *endPlace.var;
    const Variable& s = *stepPlace.var;
    // Code that the verifier passed may still hand over something other than a reference.
    const Variable& v = Referenced(ref);
    const auto element = static_cast<std::size_t>(ref.i);
    if (v.Type() == ValueType::Int && e.Type() == ValueType::Int && s.Type() == ValueType::Int &&
        element < v.Size() && endPlace.base == 0 && stepPlace.base == 0) {
        const std::int32_t x = v.IntAt(element);
        return s.IntAt(0) >= 0 ? x < e.IntAt(0) : x > e.IntAt(0);
    }
    // Any other kind of value compares as the operators compare it.
    Value x, last, by;
    Load(v, element, x);
    Load(e, endPlace.base, last);
    Load(s, stepPlace.base, by);
    auto holds = [this](Value a, Op op, const Value& b) {
        Binary(op, a, b);
        return ToInt(a) != 0;
    };
    Value zero;
    zero.SetInt(0);
    return (holds(by, Op::Ge, zero) && holds(x, Op::Lt, last)) || (holds(by, Op::Lt, zero) && holds(x, Op::Gt, last));
}

bool Interpreter::CompoundInPlace(Variable& v, std::size_t flat, Op op, const Value& operand)
{
    if (flat >= v.Size())
        return false;
    switch (v.Type()) {
    case ValueType::Int:
        if (operand.type != ValueType::Int)
            return false;
        if (!Arithmetic::IntOperator(op, v.IntAt(flat), operand.i, v.IntAt(flat)))
            Fail(std::string(Messages::kRtDivisionByZero));
        return true;
    case ValueType::Double: {
        if ((operand.type != ValueType::Int && operand.type != ValueType::Double) ||
            (op != Op::Add && op != Op::Sub && op != Op::Mul))
            return false;
        const double y = operand.type == ValueType::Int ? operand.i : operand.d;
        double& x = v.DoubleAt(flat);
        x = op == Op::Add ? x + y : op == Op::Sub ? x - y : x * y;
        return true;
    }
    case ValueType::String: {
        if (op != Op::Add)
            return false;
        // Appending in place keeps the text's buffer, which grows to twice its size when it
        // is full: building a text piece by piece costs a constant time per piece.
        std::string converted;
        if (operand.type != ValueType::String)
            converted = Arithmetic::ToString(operand);
        const std::string& text = operand.type == ValueType::String ? operand.s : converted;
        NeedMemory(v.AppendGrowth(flat, text.size()));
        v.AppendText(flat, text);
        return true;
    }
    case ValueType::Default: case ValueType::Ref: case ValueType::Module: case ValueType::Label: return false;
    }
    return false;
}

std::int32_t Interpreter::NextElement(Variable& v, std::int32_t from)
{
    // foreach passes over the empty elements of a module variable.
    if (v.Type() != ValueType::Module)
        return from;
    while (from < v.Length(0) && !v.ModuleAt(static_cast<std::size_t>(from)))
        ++from;
    return from;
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
    if (m_startingForEnd >= 0) {
        const VarPlace& endPlace = m_places[static_cast<std::size_t>(m_startingForEnd)];
        const VarPlace& stepPlace = m_places[static_cast<std::size_t>(m_startingForStep)];
        if (endPlace.var->Type() == ValueType::Int && stepPlace.var->Type() == ValueType::Int && endPlace.base == 0 &&
            stepPlace.base == 0) {
            LoopFrame& f = m_loops.back();
            f.forBounds = true;
            f.forEnd = endPlace.var->IntAt(0);
            f.forStep = stepPlace.var->IntAt(0);
        }
        m_startingForEnd = m_startingForStep = -1;
    }
}

void Interpreter::TakeBackForBounds(const LoopFrame& f, std::int32_t end, std::int32_t step)
{
    if (!f.forBounds)
        return;
    Value v;
    v.SetInt(f.forEnd);
    const VarPlace& endPlace = m_places[static_cast<std::size_t>(end)];
    Store(*endPlace.var, endPlace.base, v, VarName(endPlace.var));
    v.SetInt(f.forStep);
    const VarPlace& stepPlace = m_places[static_cast<std::size_t>(step)];
    Store(*stepPlace.var, stepPlace.base, v, VarName(stepPlace.var));
}

// ---------------------------------------------------------------------------------------------
// The loop

int Interpreter::Run()
{
    std::int32_t start = 0;
    bool resuming = m_paused;
    m_paused = false;
    for (;;) {
        try {
            if (resuming) {
                // A click or key that came during the pause is taken first, as a wait that it
                // cut short would take it.
                resuming = false;
                start = m_pending.empty() ? m_resumeAt : TakePendingJump(m_resumeAt);
            } else if (start == 0 && !ObjectFile::Verify(m_program)) {
                // Execute trusts the code it runs; it runs only code that the verifier has passed.
                Fail(std::string(Messages::kRtCodeDamaged));
            }
            const int status = Execute(start);
            if (m_paused)
                return 0;
            TerminateInstances();
            return status;
        } catch (const RuntimeError& e) {
            m_errorMessage = e.what();
        } catch (const std::bad_alloc&) {
            m_errorMessage = std::string(Messages::kRtOutOfMemory);
        } catch (const std::exception& e) {
            m_errorMessage = e.what();
        }
        const EventHandler& onError = m_events[static_cast<std::size_t>(Event::Error)];
        // An error inside the handler itself ends the program, or it could loop for ever; a
        // program the verifier refused never starts.
        if (!onError.enabled || m_inErrorHandler || m_errorMessage == Messages::kRtCodeDamaged)
            break;
        m_inErrorHandler = true;
        m_iparam = 0;
        m_wparam = ErrorNumberOf(m_errorMessage);
        m_lparam = CurrentLine();
        Unwind();
        m_pending.clear();
        start = onError.address;
    }
    m_failed = true;
    m_errorText = LocatedText(Messages::kRtErrorLabel, m_errorMessage);
    return 1;
}

void Interpreter::TerminateInstances()
{
    // A run cut short by its step limit did not end: its instances are left as they are.
    if (m_stepLimitReached)
        return;
    // The ending runs to its end: no pause, and nothing may jump away from the #modterm code (no
    // click or key waits any more).
    m_ending = true;
    m_pauseRequested = false;
    m_pending.clear();
    for (EventHandler& h : m_events)
        h.enabled = false;
    std::vector<std::shared_ptr<ModuleInstance>> alive;
    for (const std::weak_ptr<ModuleInstance>& instance : m_instances)
        if (std::shared_ptr<ModuleInstance> held = instance.lock())
            alive.push_back(std::move(held));
    for (const std::shared_ptr<ModuleInstance>& instance : alive) {
        const std::int32_t term = m_program.modules[static_cast<std::size_t>(instance->module)].term;
        if (term < 0 || instance->terminated)
            continue;
        instance->terminated = true;
        // The instance is handed to its #modterm as delmod hands it: through an element.
        Variable holder;
        holder.Reset(ValueType::Module);
        holder.ModuleAt(0) = instance;
        Unwind();
        Value& ref = m_stack[m_sp++];
        ref.type = ValueType::Ref;
        ref.var = &holder;
        ref.i = 0;
        Call(term, 1, m_endStub, false);
        Execute(m_program.functions[static_cast<std::size_t>(term)].entry);
        Unwind();
        if (m_stepLimitReached)
            return;
    }
}

void Interpreter::NeedMemory(std::size_t more) const
{
    const std::size_t held = m_memoryMeter ? m_memoryMeter() : 0;
    if (more > m_memoryLimit || held > m_memoryLimit - more)
        Fail(std::string(Messages::kRtOutOfMemory));
}

bool Interpreter::PollHost()
{
    // What the host or a command took since the last look counts too.
    NeedMemory(0);
    return m_host.Poll(*this) && !m_endRequested;
}

int Interpreter::EndStatus() const
{
    return m_endRequested ? m_endStatus : 0;
}

void Interpreter::Unwind()
{
    m_paramsUsed = 0;
    m_localsUsed = 0;
    m_calls.clear();
    m_loops.clear();
    m_paramBase = 0;
    m_paramCount = 0;
    m_sp = 0;
}

void Interpreter::SetEventHandler(Event e, bool gosub, const Value& target)
{
    EventHandler& h = m_events[static_cast<std::size_t>(e)];
    if (target.type == ValueType::Label) {
        h.address = LabelTarget(target);
        h.gosub = gosub;
        h.enabled = true;
        return;
    }
    h.enabled = h.address >= 0 && ToInt(target) != 0;
}

bool Interpreter::HandlesEvent(Event e) const
{
    return m_events[static_cast<std::size_t>(e)].enabled;
}

bool Interpreter::RaiseEvent(Event e, std::int32_t iparam, std::int32_t wparam, std::int32_t lparam)
{
    const EventHandler& h = m_events[static_cast<std::size_t>(e)];
    if (!h.enabled)
        return false;
    // Events come faster than a slow program takes them; a few waiting ones are enough.
    if (m_pending.size() < 16)
        m_pending.push_back({h.address, h.gosub, false, 0, iparam, wparam, lparam});
    return true;
}

std::int32_t Interpreter::LabelTarget(const Value& label) const
{
    Value plain = label;
    if (label.type == ValueType::Ref)
        Load(Referenced(label), static_cast<std::size_t>(label.i), plain);
    if (plain.type != ValueType::Label)
        Fail(std::string(Messages::kRtNotALabel));
    // Every label value starts as a place the object's verifier checked; an element that was
    // never given one holds none.
    if (plain.i < 0 || static_cast<std::size_t>(plain.i) >= m_program.code.size())
        Fail(std::string(Messages::kRtEmptyLabel));
    return plain.i;
}

void Interpreter::RequestJump(const Value& label, bool gosub, std::int32_t statValue)
{
    // A click comes from outside the program's run, where no error can be raised: the command
    // that made the button checked the label.
    if (label.type != ValueType::Label || label.i < 0 || m_pending.size() >= 16)
        return;
    m_pending.push_back({label.i, gosub, true, statValue, m_iparam, m_wparam, m_lparam});
}

std::int32_t Interpreter::TakePendingJump(std::int32_t next)
{
    const PendingJump j = m_pending.front();
    m_pending.pop_front();
    if (j.setsStat)
        m_stat = j.stat;
    m_iparam = j.iparam;
    m_wparam = j.wparam;
    m_lparam = j.lparam;
    if (j.gosub) {
        if (m_calls.size() >= kMaxCalls)
            Fail(std::string(Messages::kRtStackOverflow));
        m_calls.push_back({next, -1, false, m_loops.size(), m_paramBase, m_paramBase, m_paramCount, nullptr});
    }
    return j.address;
}

int Interpreter::Execute(std::int32_t start)
{
    const std::int32_t* code = m_code.data();
    std::int32_t pc = start;
    std::uint64_t stepsLeft = m_stepLimit;
    // The stack and the variables' places as the loop sees them: only a call makes the stack
    // longer, and each one that does takes the new place of its values.
    Value* stack = m_stack.data();
    const VarPlace* const places = m_places.data();
    // The program's own words: what a fused instruction's first word was.
    const std::int32_t* const original = m_program.code.data();
    // The int that the source instruction at pc (see CodeFusion) pushes, when it pushes one
    // without any work: false sends the run the way of its own instructions. Inline, or each
    // fused step would pay a call (the loop is too large for the compiler to inline into).
    auto sourceInt = [&](std::int32_t at, std::int32_t& out)
#if defined(__GNUC__)
        __attribute__((always_inline))
#endif
    {
        // Tests in the order of how often each source comes, rather than a switch's jump.
        const std::int32_t operand = code[at + 1];
        const auto source = static_cast<Op>(original[at]);
        if (source == Op::PushInt) {
            out = operand;
            return true;
        }
        if (source == Op::LoadVar) {
            const VarPlace& place = places[static_cast<std::size_t>(operand)];
            if (place.var->Type() != ValueType::Int || place.base != 0)
                return false;
            out = place.var->IntAt(0);
            return true;
        }
        if (source == Op::LoadSys) {
            if (m_loops.empty())
                return false;
            out = m_loops.back().cnt;
            return true;
        }
        // LoadParam, the only other source.
        if (operand < 0 || static_cast<std::size_t>(operand) >= m_paramCount)
            return false;
        const ParamSlot& s = m_params[m_paramBase + static_cast<std::size_t>(operand)];
        const Variable& v = s.owned ? *s.owned : *s.var;
        const std::size_t element = s.owned ? 0 : static_cast<std::size_t>(s.elem);
        if (v.Type() != ValueType::Int || element >= v.Size())
            return false;
        out = v.IntAt(element);
        return true;
    };
    // Every transfer of control back to an earlier place (or the same one) passes through
    // MayContinue, so that no loop, whichever instruction closes it, keeps the window from
    // answering or the test mode's time guard from acting.
    for (;;) {
        m_pc = pc;
        if (--stepsLeft == 0) {
            m_stepLimitReached = true;
            return 0;
        }
        Op op = static_cast<Op>(code[pc]);
    dispatch:
        // The verifier let only instructions through, and fusion only its own: the switch
        // needs no check of its own.
        if (static_cast<std::uint32_t>(op) >= static_cast<std::uint32_t>(Op::FusedEnd_))
            HSP_UNREACHABLE();
        // Where control goes on when the instruction does not send it elsewhere.
        const std::int32_t next = pc + CodeFusion::kWords[static_cast<std::size_t>(op)];
        const std::int32_t a = code[pc + 1];
        switch (op) {
        case Op::PushInt:
            stack[m_sp++].SetInt(a);
            pc = next;
            break;
        case Op::PushDouble:
            stack[m_sp++].SetDouble(m_program.doubles[static_cast<std::size_t>(a)]);
            pc = next;
            break;
        case Op::PushString: {
            Value& v = stack[m_sp++];
            v.type = ValueType::String;
            v.s = m_program.strings[static_cast<std::size_t>(a)];
            pc = next;
            break;
        }
        case Op::PushDefault:
            stack[m_sp++].type = ValueType::Default;
            pc = next;
            break;
        case Op::LoadVar: {
            const VarPlace& place = places[static_cast<std::size_t>(a)];
            Variable& v = *place.var;
            Value& out = stack[m_sp++];
            if (v.Type() == ValueType::Int && place.base == 0)
                out.SetInt(v.IntAt(0));
            else
                Load(v, place.base, out);
            pc = next;
            break;
        }
        case Op::LoadElem: {
            const int n = code[pc + 2];
            Value* idx = &stack[m_sp - static_cast<std::size_t>(n)];
            const std::size_t flat = FlatAt(a, idx, n, false);
            Variable& v = *places[static_cast<std::size_t>(a)].var;
            m_sp -= static_cast<std::size_t>(n);
            Value& out = stack[m_sp++];
            if (v.Type() == ValueType::Int)
                out.SetInt(v.IntAt(flat));
            else
                Load(v, flat, out);
            pc = next;
            break;
        }
        case Op::LoadParam: {
            ParamSlot& s = Param(a);
            Variable& v = s.owned ? *s.owned : *s.var;
            const std::size_t element = s.owned ? 0 : static_cast<std::size_t>(s.elem);
            if (v.Type() == ValueType::Int && element < v.Size())
                stack[m_sp++].SetInt(v.IntAt(element));
            else
                Load(v, element, stack[m_sp++]);
            pc = next;
            break;
        }
        case Op::LoadParamElem: {
            const int n = code[pc + 2];
            ParamSlot& s = Param(a);
            Variable& v = s.owned ? *s.owned : *s.var;
            Value* idx = &stack[m_sp - static_cast<std::size_t>(n)];
            const std::size_t flat = Flat(v, idx, n, false, VarName(&v));
            m_sp -= static_cast<std::size_t>(n);
            Load(v, flat, stack[m_sp++]);
            pc = next;
            break;
        }
        case Op::LoadSys:
            if (static_cast<SysVar>(a) == SysVar::Cnt && !m_loops.empty())
                stack[m_sp++].SetInt(m_loops.back().cnt);
            else
                LoadSys(static_cast<SysVar>(a), stack[m_sp++]);
            pc = next;
            break;
        case Op::RefVar: {
            Value& out = stack[m_sp++];
            const VarPlace& place = places[static_cast<std::size_t>(a)];
            out.type = ValueType::Ref;
            out.var = place.var;
            out.i = static_cast<std::int32_t>(place.base);
            pc = next;
            break;
        }
        case Op::RefElem: {
            const int n = code[pc + 2];
            Value* idx = &stack[m_sp - static_cast<std::size_t>(n)];
            const std::size_t flat = FlatAt(a, idx, n, true);
            m_sp -= static_cast<std::size_t>(n);
            Value& out = stack[m_sp++];
            out.type = ValueType::Ref;
            out.var = places[static_cast<std::size_t>(a)].var;
            out.i = static_cast<std::int32_t>(flat);
            pc = next;
            break;
        }
        case Op::RefParam: {
            ParamSlot& s = Param(a);
            Value& out = stack[m_sp++];
            out.type = ValueType::Ref;
            out.var = s.owned ? s.owned : s.var;
            out.i = s.owned ? 0 : s.elem;
            pc = next;
            break;
        }
        case Op::RefParamElem: {
            const int n = code[pc + 2];
            ParamSlot& s = Param(a);
            Variable& v = s.owned ? *s.owned : *s.var;
            Value* idx = &stack[m_sp - static_cast<std::size_t>(n)];
            const std::size_t flat = Flat(v, idx, n, true, VarName(&v));
            m_sp -= static_cast<std::size_t>(n);
            Value& out = stack[m_sp++];
            out.type = ValueType::Ref;
            out.var = &v;
            out.i = static_cast<std::int32_t>(flat);
            pc = next;
            break;
        }
        case Op::Neg:
        case Op::Not:
            if (Arithmetic::Unary(op, stack[m_sp - 1]) != Arithmetic::Fault::None)
                Fail(std::string(Messages::kRtStringOperator));
            pc = next;
            break;
        case Op::CallFunc: {
            const int n = code[pc + 2];
            Value* args = &stack[m_sp - static_cast<std::size_t>(n)];
            Value result;
            const auto f = static_cast<Function>(a);
            functions::HandlerOf(f)(*this, f, std::span<Value>(args, static_cast<std::size_t>(n)), result);
            m_sp -= static_cast<std::size_t>(n);
            stack[m_sp++] = std::move(result);
            pc = next;
            break;
        }
        case Op::CallUser:
        case Op::CallCmd: {
            Call(a, code[pc + 2], next, op == Op::CallUser);
            stack = m_stack.data();
            const std::int32_t entry = m_program.functions[static_cast<std::size_t>(a)].entry;
            if (entry <= pc && !MayContinue())
                return EndStatus();
            pc = entry;
            break;
        }
        case Op::Store:
            --m_sp;
            {
                const VarPlace& place = places[static_cast<std::size_t>(a)];
                Variable& v = *place.var;
                const Value& val = stack[m_sp];
                if (val.type == ValueType::Int && v.Type() == ValueType::Int && place.base == 0)
                    v.IntAt(0) = val.i;
                else
                    Store(v, place.base, val, m_program.variables[static_cast<std::size_t>(a)]);
            }
            pc = next;
            break;
        case Op::StoreElem: {
            const int n = code[pc + 2];
            Value* idx = &stack[m_sp - 1 - static_cast<std::size_t>(n)];
            const std::size_t flat = FlatAt(a, idx, n, true);
            Variable& v = *places[static_cast<std::size_t>(a)].var;
            const Value& val = stack[m_sp - 1];
            if (val.type == ValueType::Int && v.Type() == ValueType::Int && flat < v.Size())
                v.IntAt(flat) = val.i;
            else
                Store(v, flat, val, m_program.variables[static_cast<std::size_t>(a)]);
            m_sp -= static_cast<std::size_t>(n) + 1;
            pc = next;
            break;
        }
        case Op::StoreParam: {
            ParamSlot& s = Param(a);
            Variable& v = s.owned ? *s.owned : *s.var;
            Store(v, s.owned ? 0 : static_cast<std::size_t>(s.elem), stack[m_sp - 1], VarName(&v));
            --m_sp;
            pc = next;
            break;
        }
        case Op::StoreParamElem: {
            const int n = code[pc + 2];
            ParamSlot& s = Param(a);
            Variable& v = s.owned ? *s.owned : *s.var;
            Value* idx = &stack[m_sp - 1 - static_cast<std::size_t>(n)];
            const std::size_t flat = Flat(v, idx, n, true, VarName(&v));
            Store(v, flat, stack[m_sp - 1], VarName(&v));
            m_sp -= static_cast<std::size_t>(n) + 1;
            pc = next;
            break;
        }
        case Op::Compound:
        case Op::CompoundParam: {
            const int n = code[pc + 2];
            const Op by = static_cast<Op>(code[pc + 3]);
            Variable* v = nullptr;
            std::size_t flat = 0;
            Value* idx = &stack[m_sp - 1 - static_cast<std::size_t>(n)];
            if (op == Op::Compound) {
                v = places[static_cast<std::size_t>(a)].var;
                flat = n == 0 ? places[static_cast<std::size_t>(a)].base : FlatAt(a, idx, n, false);
            } else {
                ParamSlot& s = Param(a);
                v = s.owned ? s.owned : s.var;
                flat = n == 0 ? (s.owned ? 0 : static_cast<std::size_t>(s.elem)) : Flat(*v, idx, n, false, VarName(v));
            }
            const Value& operand = stack[m_sp - 1];
            // An int put into an int by an operator, the common case, is done here.
            std::int32_t result = 0;
            if (v->Type() == ValueType::Int && operand.type == ValueType::Int && flat < v->Size() &&
                IntOperatorAddFirst(by, v->IntAt(flat), operand.i, result))
                v->IntAt(flat) = result;
            else
                CompoundAssign(*v, flat, by, operand);
            m_sp -= static_cast<std::size_t>(n) + 1;
            pc = next;
            break;
        }
        case Op::Jmp:
            if (a <= pc && !MayContinue())
                return EndStatus();
            pc = a;
            break;
        case Op::Jz: {
            const Value& v = stack[--m_sp];
            bool zero;
            if (v.type == ValueType::Int)
                zero = v.i == 0;
            else if (v.type == ValueType::Double)
                zero = v.d == 0;
            else
                zero = ToInt(v) == 0;
            if (zero && a <= pc && !MayContinue())
                return EndStatus();
            pc = zero ? a : next;
            break;
        }
        case Op::Cmd: {
            const int n = code[pc + 2];
            const auto c = static_cast<BuiltinCommand>(a);
            commands::HandlerOf(c)(*this, c, std::span<Value>(&stack[m_sp - static_cast<std::size_t>(n)], static_cast<std::size_t>(n)));
            m_sp -= static_cast<std::size_t>(n);
            if (m_endRequested)
                return m_endStatus;
            if (m_pauseRequested)
                return PauseAt(next);
            pc = next;
            // Interrupts (buttons, onkey, ...) are taken between statements, where the stack is empty.
            if (!m_pending.empty())
                pc = TakePendingJump(pc);
            break;
        }
        case Op::ExtCmd: {
            const int n = code[pc + 2];
            m_host.E3D(a, std::span<Value>(&stack[m_sp - static_cast<std::size_t>(n)], static_cast<std::size_t>(n)), *this);
            m_sp -= static_cast<std::size_t>(n);
            if (m_endRequested)
                return m_endStatus;
            if (m_pauseRequested)
                return PauseAt(next);
            pc = next;
            break;
        }
        case Op::Gosub:
            if (m_calls.size() >= kMaxCalls)
                Fail(std::string(Messages::kRtStackOverflow));
            if (!MayContinue())
                return EndStatus();
            m_calls.push_back({next, -1, false, m_loops.size(), m_paramBase, m_paramBase, m_paramCount, nullptr});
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
            return ToInt(stack[--m_sp]);
        case Op::Stop:
            m_host.Stopped(*this);
            // A paused stop is run again when the run goes on: it waits once more unless an
            // interrupt came.
            if (!m_endRequested && m_pauseRequested)
                return PauseAt(pc);
            if (m_endRequested || m_pending.empty())
                return EndStatus();
            // A gosub from an interrupt comes back to the stop and waits again.
            pc = TakePendingJump(pc);
            break;
        case Op::PushLabel: {
            Value& v = stack[m_sp++];
            v.type = ValueType::Label;
            v.i = a;
            pc = next;
            break;
        }
        case Op::Alias:
            MakeAlias(a, stack[--m_sp]);
            pc = next;
            break;
        case Op::JmpLabel:
        case Op::GosubLabel: {
            const std::int32_t target = LabelTarget(stack[--m_sp]);
            if (op == Op::GosubLabel) {
                if (m_calls.size() >= kMaxCalls)
                    Fail(std::string(Messages::kRtStackOverflow));
                m_calls.push_back({next, -1, false, m_loops.size(), m_paramBase, m_paramBase, m_paramCount, nullptr});
            }
            if (!MayContinue())
                return EndStatus();
            pc = target;
            break;
        }
        case Op::RepeatBegin: {
            m_sp -= 2;
            RepeatBegin(a, stack[m_sp], stack[m_sp + 1], next);
            const LoopFrame& f = m_loops.back();
            if (f.end >= 0 && f.cnt >= f.end) {
                m_loops.pop_back();
                if (code[pc + 2] <= pc && !MayContinue())
                    return EndStatus();
                pc = code[pc + 2];
            } else {
                pc = next;
            }
            break;
        }
        case Op::ForeachBegin: {
            const Value& ref = stack[--m_sp];
            Variable& v = Referenced(ref);
            Value omitted;
            omitted.type = ValueType::Default;
            RepeatBegin(a, omitted, omitted, next);
            LoopFrame& f = m_loops.back();
            f.each = &v;
            f.cnt = NextElement(v, 0);
            if (f.cnt < v.Length(0)) {
                pc = next;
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
            f.cnt = f.each ? NextElement(*f.each, f.cnt + 1) : f.cnt + 1;
            const bool more = f.each ? f.cnt < f.each->Length(0) : (f.end < 0 || f.cnt < f.end);
            if (more) {
                const std::int32_t body = f.body;
                if (body <= pc && !MayContinue())
                    return EndStatus();
                pc = body;
            } else {
                m_loops.pop_back();
                pc = next;
            }
            break;
        }
        case Op::ForTest: {
            const Value& ref = stack[--m_sp];
            if (ForRuns(ref, a, code[pc + 2])) {
                m_startingForEnd = a;
                m_startingForStep = code[pc + 2];
                pc = next;
                break;
            }
            if (code[pc + 3] <= pc && !MayContinue())
                return EndStatus();
            pc = code[pc + 3];
            break;
        }
        case Op::ForLoop: {
            std::size_t i = m_loops.size() - 1;
            if (m_loops.empty() || m_loops.back().id != a) {
                i = FindLoop(a, "next");
                m_loops.resize(i + 1);
            }
            const Value& ref = stack[--m_sp];
            // A recursive call may have run this for again meanwhile: its own end and step first.
            TakeBackForBounds(m_loops[i], code[pc + 2], code[pc + 3]);
            // A loop over ints, the common case, is counted here.
            const VarPlace& end = places[static_cast<std::size_t>(code[pc + 2])];
            const VarPlace& step = places[static_cast<std::size_t>(code[pc + 3])];
            bool more = false;
            if (ref.type == ValueType::Ref && ref.var && ref.var->Type() == ValueType::Int && end.var->Type() == ValueType::Int &&
                step.var->Type() == ValueType::Int && ref.i >= 0 && static_cast<std::size_t>(ref.i) < ref.var->Size() &&
                end.base == 0 && step.base == 0) {
                const std::int32_t by = step.var->IntAt(0);
                std::int32_t& x = ref.var->IntAt(static_cast<std::size_t>(ref.i));
                // It wraps around as + does.
                x = static_cast<std::int32_t>(static_cast<std::uint32_t>(x) + static_cast<std::uint32_t>(by));
                more = by >= 0 ? x < end.var->IntAt(0) : x > end.var->IntAt(0);
            } else {
                more = ForStep(ref, code[pc + 2], code[pc + 3]);
            }
            if (!more) {
                m_loops.pop_back();
                pc = next;
                break;
            }
            LoopFrame& f = m_loops[i];
            ++f.cnt;
            if (f.body <= pc && !MayContinue())
                return EndStatus();
            pc = f.body;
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
        case Op::Dup:
            stack[m_sp] = stack[m_sp - 1];
            ++m_sp;
            pc = next;
            break;
        case Op::NewMod: {
            const Value ref = stack[--m_sp];
            NewModule(a, ref, &stack[m_sp++]);
            pc = next;
            break;
        }
        case Op::Pop:
            --m_sp;
            pc = next;
            break;
        case Op::CallTerm: {
            // delmod runs the instance's #modterm first, when its module has one.
            const std::shared_ptr<ModuleInstance> instance = InstanceOf(stack[m_sp - 1], -1);
            const std::int32_t term = instance && !instance->terminated
                                          ? m_program.modules[static_cast<std::size_t>(instance->module)].term
                                          : -1;
            if (instance)
                instance->terminated = true;
            if (term < 0) {
                --m_sp;
                pc = next;
                break;
            }
            Call(term, 1, next, false);
            stack = m_stack.data();
            const std::int32_t entry = m_program.functions[static_cast<std::size_t>(term)].entry;
            if (entry <= pc && !MayContinue())
                return EndStatus();
            pc = entry;
            break;
        }
        case Op::DelMod: {
            const Value& ref = stack[--m_sp];
            Variable& v = Referenced(ref);
            if (v.Type() != ValueType::Module)
                Fail(std::string(Messages::kRtNotAnInstance));
            v.ModuleAt(static_cast<std::size_t>(ref.i)) = nullptr;
            pc = next;
            break;
        }
        case Op::StoreSys: {
            // Only stat and refstr: the names mref makes of them.
            const Value& v = stack[--m_sp];
            if (static_cast<SysVar>(a) == SysVar::Stat)
                m_stat = ToInt(v);
            else if (static_cast<SysVar>(a) == SysVar::Refstr)
                m_refstr = ToString(v);
            else
                FailBadParameter();
            pc = next;
            break;
        }
        case Op::SetCnt: {
            const std::size_t i = FindLoop(a, "continue");
            m_loops[i].cnt = ToInt(stack[--m_sp]) - 1;
            pc = next;
            break;
        }
        // The fused runs do what their instructions would for ints, and hand anything else to
        // their first instruction.
        case Op::SourceBinary: {
            Value& x = stack[m_sp - 1];
            std::int32_t y = 0;
            if (x.type != ValueType::Int || !sourceInt(pc, y) ||
                !IntOperatorAddFirst(static_cast<Op>(code[pc + 2]), x.i, y, x.i))
                goto unfused;
            pc = next;
            break;
        }
        case Op::SourceBranch: {
            const Value& x = stack[m_sp - 1];
            std::int32_t y = 0;
            if (x.type != ValueType::Int || !sourceInt(pc, y))
                goto unfused;
            std::int32_t holds = 0;
            Arithmetic::IntOperator(static_cast<Op>(code[pc + 2]), x.i, y, holds);
            --m_sp;
            const std::int32_t target = code[pc + 4];
            if (holds == 0 && target <= pc && !MayContinue())
                return EndStatus();
            pc = holds == 0 ? target : next;
            break;
        }
        case Op::SourceStore: {
            const VarPlace& place = places[static_cast<std::size_t>(code[pc + 3])];
            std::int32_t y = 0;
            if (place.var->Type() != ValueType::Int || place.base != 0 || !sourceInt(pc, y))
                goto unfused;
            place.var->IntAt(0) = y;
            pc = next;
            break;
        }
        case Op::SourceLoadElem: {
            const VarPlace& place = places[static_cast<std::size_t>(code[pc + 3])];
            const Variable& v = *place.var;
            std::int32_t i = 0;
            if (v.Type() != ValueType::Int || !sourceInt(pc, i) || i < 0 ||
                place.base + static_cast<std::size_t>(i) >= static_cast<std::size_t>(v.Length(0)))
                goto unfused;
            stack[m_sp++].SetInt(v.IntAt(place.base + static_cast<std::size_t>(i)));
            pc = next;
            break;
        }
        case Op::SourceReturn: {
            std::int32_t y = 0;
            if (!sourceInt(pc, y))
                goto unfused;
            stack[m_sp++].SetInt(y);
            const std::int32_t back = Return(true);
            if (back <= pc && !MayContinue())
                return EndStatus();
            pc = back;
            break;
        }
        case Op::SourcePairBinary: {
            std::int32_t x = 0, y = 0;
            if (!sourceInt(pc, x) || !sourceInt(pc + 2, y) || !IntOperatorAddFirst(static_cast<Op>(code[pc + 4]), x, y, x))
                goto unfused;
            stack[m_sp++].SetInt(x);
            pc = next;
            break;
        }
        case Op::SourcePairBranch: {
            std::int32_t x = 0, y = 0;
            if (!sourceInt(pc, x) || !sourceInt(pc + 2, y))
                goto unfused;
            std::int32_t holds = 0;
            Arithmetic::IntOperator(static_cast<Op>(code[pc + 4]), x, y, holds);
            const std::int32_t target = code[pc + 6];
            if (holds == 0 && target <= pc && !MayContinue())
                return EndStatus();
            pc = holds == 0 ? target : next;
            break;
        }
        case Op::SourcePairStoreElem: {
            const VarPlace& place = places[static_cast<std::size_t>(code[pc + 5])];
            Variable& v = *place.var;
            std::int32_t i = 0, y = 0;
            if (v.Type() != ValueType::Int || !sourceInt(pc, i) || !sourceInt(pc + 2, y) || i < 0 ||
                place.base + static_cast<std::size_t>(i) >= static_cast<std::size_t>(v.Length(0)))
                goto unfused;
            v.IntAt(place.base + static_cast<std::size_t>(i)) = y;
            pc = next;
            break;
        }
        case Op::CompareBranch: {
            const Value& x = stack[m_sp - 2];
            const Value& y = stack[m_sp - 1];
            if (x.type != ValueType::Int || y.type != ValueType::Int)
                goto unfused;
            std::int32_t holds = 0;
            Arithmetic::IntOperator(static_cast<Op>(original[pc]), x.i, y.i, holds);
            m_sp -= 2;
            const std::int32_t target = code[pc + 2];
            if (holds == 0 && target <= pc && !MayContinue())
                return EndStatus();
            pc = holds == 0 ? target : next;
            break;
        }
        case Op::SourceCompound: {
            const VarPlace& place = places[static_cast<std::size_t>(code[pc + 3])];
            Variable& v = *place.var;
            std::int32_t y = 0;
            if (v.Type() != ValueType::Int || place.base >= v.Size() || !sourceInt(pc, y) ||
                !IntOperatorAddFirst(static_cast<Op>(code[pc + 5]), v.IntAt(place.base), y, v.IntAt(place.base)))
                goto unfused;
            pc = next;
            break;
        }
        case Op::ForLoopVar: {
            const VarPlace& var = places[static_cast<std::size_t>(a)];
            // The loop's own end and step (a recursive call may have run this for again and
            // written over the hidden variables); the unfused way takes them back.
            if (m_loops.empty() || m_loops.back().id != code[pc + 3] || !m_loops.back().forBounds || var.base != 0 ||
                var.var->Type() != ValueType::Int)
                goto unfused;
            const std::int32_t by = m_loops.back().forStep;
            const std::int32_t last = m_loops.back().forEnd;
            std::int32_t& x = var.var->IntAt(0);
            // It wraps around as + does.
            x = static_cast<std::int32_t>(static_cast<std::uint32_t>(x) + static_cast<std::uint32_t>(by));
            if (by >= 0 ? x >= last : x <= last) {
                m_loops.pop_back();
                pc = next;
                break;
            }
            LoopFrame& f = m_loops.back();
            ++f.cnt;
            if (f.body <= pc && !MayContinue())
                return EndStatus();
            pc = f.body;
            break;
        }
        case Op::Add: case Op::Sub: case Op::Mul: case Op::Div: case Op::Mod: case Op::And: case Op::Or:
        case Op::Xor: case Op::Eq: case Op::Ne: case Op::Lt: case Op::Gt: case Op::Le: case Op::Ge: case Op::Shl:
        case Op::Shr: {
            Value& x = stack[m_sp - 2];
            const Value& y = stack[m_sp - 1];
            // Two ints, the common case, skip the conversions.
            if (x.type == ValueType::Int && y.type == ValueType::Int) {
                if (!IntOperatorAddFirst(op, x.i, y.i, x.i))
                    Fail(std::string(Messages::kRtDivisionByZero));
            } else {
                Binary(op, x, y);
            }
            --m_sp;
            pc = next;
            break;
        }
        // Count_ and FusedEnd_ name no instruction: neither the verifier nor fusion lets one
        // through, and no test of the range is left in the dispatch.
        case Op::Count_: case Op::FusedEnd_: HSP_UNREACHABLE();
        }
        continue;
    unfused:
        op = static_cast<Op>(original[pc]);
        goto dispatch;
    }
}

} // namespace hsp
