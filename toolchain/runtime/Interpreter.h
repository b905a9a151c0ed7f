#pragma once

#include "Host.h"
#include "LibraryState.h"
#include "Opcode.h"
#include "Program.h"
#include "ProgramText.h"
#include "Value.h"
#include "Variable.h"

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace hsp {

/// Runs a Program, once the verifier has passed it. Runtime errors stop the program with a
/// message that names the script's line; they never crash the process.
class Interpreter {
public:
    /// How many bytes the process holds now.
    using MemoryMeter = std::function<std::size_t()>;

    Interpreter(const Program& program, Host& host);
    ~Interpreter();
    Interpreter(const Interpreter&) = delete;
    Interpreter& operator=(const Interpreter&) = delete;

    /// Runs from the start to end, stop, the window's closing or an error. Returns the exit
    /// status: the value of "end", 0 for stop or a closed window, 1 after an error.
    int Run();
    /// True when the run ended with a runtime error.
    bool Failed() const { return m_failed; }
    /// "NAME(LINE) : 実行時エラー : message : line", after an error.
    const std::string& ErrorText() const { return m_errorText; }
    /// The error's message alone.
    const std::string& ErrorMessage() const { return m_errorMessage; }
    /// The file and line of the script that runs now, or where the run stopped ("" and 0 when
    /// the code there has no line).
    std::pair<std::string, int> CurrentPlace() const;

    /// Ends the program at the next instruction with this status (a host's request).
    void RequestEnd(int status);
    /// A host whose platform may not block (a browser page, whose events come only once control
    /// is back with it) asks this from a wait or from stop: Run returns as soon as the running
    /// command is done, with Paused() true, and the next Run goes on from there, taking first an
    /// interrupt that came in meanwhile. While the program's ending runs (#modterm) it is ignored.
    void RequestPause() { m_pauseRequested = !m_ending; }
    /// True when the last Run returned for a pause rather than the program's end.
    bool Paused() const { return m_paused; }

    /// The events a program can ask to be interrupted by (onkey, onclick, onexit, onerror).
    enum class Event : std::int32_t { Key, Click, Exit, Error, Count_ };
    /// onkey and the like: a label sets the handler ("gosub" form when gosub), a number turns
    /// a set handler off (0) or on again (1).
    void SetEventHandler(Event e, bool gosub, const Value& target);
    /// True when the event has a handler that is on.
    bool HandlesEvent(Event e) const;
    /// A host's report of an event: when it has a handler, its jump waits for the next command
    /// boundary with iparam, wparam and lparam set then; true when it was queued.
    bool RaiseEvent(Event e, std::int32_t iparam, std::int32_t wparam, std::int32_t lparam);
    /// Queues a jump to a label value (a button's), setting stat to statValue when taken.
    void RequestJump(const Value& label, bool gosub, std::int32_t statValue);
    /// The place in the code that a label value (or an element holding one) names; a runtime
    /// error for any other value and for an element that holds no label yet.
    std::int32_t LabelTarget(const Value& label) const;
    /// True while a jump waits to be taken: waits and stop return early for it.
    bool HasPendingJump() const { return !m_pending.empty(); }
    /// Stops the program with a runtime error at the current line.
    [[noreturn]] void Fail(const std::string& message) const;

    /// Stops the script with "メモリが足りません" before it makes the process hold more than
    /// bytes. Without a meter only what the script asks for at one time counts.
    void SetMemoryLimit(std::size_t bytes, MemoryMeter meter)
    {
        m_memoryLimit = bytes;
        m_memoryMeter = std::move(meter);
    }
    /// Ends the run quietly after this many instructions (for fuzzing and tests).
    void SetStepLimit(std::uint64_t steps) { m_stepLimit = steps == 0 ? 1 : steps; }
    /// True when the run ended because it used up its instructions.
    bool StepLimitReached() const { return m_stepLimitReached; }

    /// Makes "randomize" without a seed repeatable (test mode).
    void SetRepeatableRandom(bool on) { m_repeatableRandom = on; }
    bool IsRepeatableRandom() const { return m_repeatableRandom; }
    void SetDirExe(std::string dir) { m_dirExe = std::move(dir); }
    /// What dir_cmdline gives: the runtime's arguments for the script (platform text).
    void SetCommandLine(std::string words) { m_commandLine = std::move(words); }
    /// Starts the random numbers anew from seed.
    void SeedRandom(std::uint64_t seed);
    /// The next random number.
    std::uint32_t NextRandom();
    /// The host that carries out the window's, sound's and input's commands.
    Host& GetHost() { return m_host; }

    // Helpers for hosts that implement commands.
    std::int32_t ToInt(const Value& v) const;
    double ToDouble(const Value& v) const;
    std::string ToString(const Value& v) const;
    /// An argument's int, or fallback when it was omitted.
    std::int32_t IntArg(std::span<Value> args, std::size_t i, std::int32_t fallback) const;
    double DoubleArg(std::span<Value> args, std::size_t i, double fallback) const;
    std::string StringArg(std::span<Value> args, std::size_t i, const std::string& fallback) const;
    /// A text argument that names a file or folder, as the platform's UTF-8 name.
    std::string NameArg(std::span<Value> args, std::size_t i, const std::string& fallback) const
    {
        return m_texts.ToPlatform(StringArg(args, i, fallback));
    }
    /// The conversions between the program's text bytes and the platform's text.
    const ProgramText& Texts() const { return m_texts; }
    /// Writes through a reference argument (growing a one-dimensional array when needed).
    void Assign(const Value& ref, const Value& v);
    void AssignInt(const Value& ref, std::int32_t v);
    void AssignDouble(const Value& ref, double v);
    /// The variable a reference argument names; an element past the end of a one-dimensional
    /// array is made first, as writing there would.
    Variable& Referenced(const Value& ref) const;
    /// Makes a one-dimensional variable long enough to hold element, within the memory limit;
    /// stops the program on its line when it cannot.
    void MakeElement(Variable& v, std::size_t element, const std::string& name) const;
    /// The instance a reference argument names (of module, or any when module < 0), or null.
    std::shared_ptr<ModuleInstance> InstanceOf(const Value& ref, std::int32_t module) const;
    /// Fails with "メモリが足りません" when the process cannot take more bytes within the limit.
    void NeedMemory(std::size_t more) const;
    /// The script's name of a variable, for messages.
    const std::string& VariableName(const Variable& v) const;
    /// The state of the commands that keep some between calls (the selected note).
    LibraryState& Library() { return m_library; }
    /// The error number that onerror reports for a runtime error's message (1 when none fits).
    static std::int32_t ErrorNumberOf(const std::string& message);

    void SetStat(std::int32_t v) { m_stat = v; }
    void SetStrsize(std::int32_t v) { m_strsize = v; }
    void SetRefstr(std::string s) { m_refstr = std::move(s); }
    /// The line number of the instruction being run (0 when unknown).
    int CurrentLine() const;
    /// "NAME(LINE) : 警告 : message : line" at the current line: a slip the script goes on after.
    std::string WarningText(const std::string& message) const;
    /// A script path as a file path: '\' becomes '/'.
    static std::string FilePath(const std::string& scriptPath);

private:
    std::string LocatedText(std::string_view label, const std::string& message) const;

    struct LoopFrame {
        std::int32_t id;
        std::int32_t cnt;
        std::int32_t end;   // -1: no end
        std::int32_t body;
        Variable* each;     // foreach: the variable
        // for: its end and step as they were when the loop started. Its hidden variables hold
        // them too, but a recursive call that runs the same for again writes them over; each
        // run of the loop goes on with its own. Only ints are kept (the common case); a loop
        // over other values reads the hidden variables.
        bool forBounds = false;
        std::int32_t forEnd = 0;
        std::int32_t forStep = 0;
    };
    struct CallFrame {
        std::int32_t ret;
        std::int32_t function;   // -1 for gosub
        bool wantsValue;         // called inside an expression: leaves a value on return
        std::size_t loopBase;
        std::size_t paramBase;
        std::size_t savedParamBase;
        std::size_t savedParamCount;
        /// Keeps the instance a module's function works on alive until it returns.
        std::shared_ptr<ModuleInstance> instance;
        /// How many of m_locals were in use before the call took its own.
        std::size_t localBase = 0;
    };
    /// A parameter: an element of a variable (var, elem) the caller named, or a variable of
    /// the function's own (owned, one of m_locals).
    struct ParamSlot {
        Variable* var = nullptr;
        std::int32_t elem = 0;
        Variable* owned = nullptr;
    };

    struct PendingJump {
        std::int32_t address;
        bool gosub;
        bool setsStat;
        std::int32_t stat;
        std::int32_t iparam, wparam, lparam;
    };
    struct EventHandler {
        std::int32_t address = -1;
        bool gosub = false;
        bool enabled = false;
    };

    int Execute(std::int32_t start);
    /// Where Execute leaves off for a pause: resume is where the next Run starts.
    int PauseAt(std::int32_t resume)
    {
        m_pauseRequested = false;
        m_paused = true;
        m_resumeAt = resume;
        return 0;
    }
    /// Takes the first pending jump; next is where a gosub returns to. Returns the new pc.
    std::int32_t TakePendingJump(std::int32_t next);
    /// Clears every loop, call and parameter (onerror starts afresh).
    void Unwind();
    void Binary(Op op, Value& a, const Value& b);
    void Call(std::int32_t function, int n, std::int32_t ret, bool wantsValue);
    /// Leaves the running function or subroutine; returns where to go on.
    std::int32_t Return(bool hasValue);
    /// Called at each backward transfer of control: now and then lets the host handle window
    /// events and guards; false when the program is to end. Inline: every loop's round asks.
#if defined(__GNUC__)
    [[gnu::always_inline]]
#endif
    bool MayContinue()
    {
        return (++m_ticks & kPollInterval) != 0 || PollHost();
    }
    /// The host's turn that MayContinue gives now and then.
    bool PollHost();
    /// How many backward transfers go by between two looks at the host.
    static constexpr std::uint32_t kPollInterval = 0x3FFF;
    int EndStatus() const;
    void NewModule(std::int32_t module, const Value& ref, Value* out);
    /// v(flat) op= operand without copying the element out and back, for the kinds of value
    /// that allow it (numbers of the element's type, a text appended to a text); false when
    /// the general way has to do it.
    bool CompoundInPlace(Variable& v, std::size_t flat, Op op, const Value& operand);
    /// v(flat) op= operand.
    void CompoundAssign(Variable& v, std::size_t flat, Op op, const Value& operand);
    /// True while a for loop runs another round: its variable (ref) is below its end counting
    /// up (a step of 0 or more), above it counting down.
    bool ForRuns(const Value& ref, std::int32_t end, std::int32_t step);
    /// The end of a for loop's round: its variable (ref) goes on by the step; true while the
    /// loop runs another round.
    bool ForStep(const Value& ref, std::int32_t end, std::int32_t step);
    /// Puts a for loop's own end and step back into its hidden variables (end and step are
    /// their places).
    void TakeBackForBounds(const LoopFrame& f, std::int32_t end, std::int32_t step);
    static std::int32_t NextElement(Variable& v, std::int32_t from);
    std::size_t FindLoop(std::int32_t id, const char* keyword) const;
    void RepeatBegin(std::int32_t id, const Value& count, const Value& start, std::int32_t body);

    std::size_t Flat(const Variable& v, const Value* idx, int n, bool forWrite, const std::string& name) const;
    std::size_t FlatAt(std::int32_t var, const Value* idx, int n, bool forWrite);
    void Load(const Variable& v, std::size_t flat, Value& out) const;
    void Store(Variable& v, std::size_t flat, const Value& value, const std::string& name);
    /// Parameter p of the running function (inline: every use of a parameter asks for it).
    ParamSlot& Param(std::int32_t p)
    {
        if (p < 0 || static_cast<std::size_t>(p) >= m_paramCount)
            FailBadParameter();
        return m_params[m_paramBase + static_cast<std::size_t>(p)];
    }
    [[noreturn]] void FailBadParameter() const;
    const std::string& VarName(const Variable* v) const;
    void LoadSys(SysVar id, Value& out);
    /// Runs the #modterm of every instance still alive when the program has ended, once each.
    void TerminateInstances();
    /// dup: the program variable var sees the elements of what ref names, from that element on.
    void MakeAlias(std::int32_t var, const Value& ref);
    /// The next variable of m_locals, reset to one int (0 unless value says), for a call's own
    /// parameter or local. Inline: every call takes one per parameter.
#if defined(__GNUC__)
    [[gnu::always_inline]]
#endif
    Variable* NewLocal(std::int32_t value = 0)
    {
        if (m_localsUsed == m_locals.size())
            AddLocal();
        Variable* v = m_locals[m_localsUsed++].get();
        v->ResetToInt(value);
        return v;
    }
    void AddLocal();
    /// Puts a parameter on m_params, which keeps its room between calls.
#if defined(__GNUC__)
    [[gnu::always_inline]]
#endif
    void PushParam(const ParamSlot& slot)
    {
        if (m_paramsUsed == m_params.size())
            m_params.emplace_back();
        // Field by field: a slot copied whole from the caller's stack waits for its parts.
        ParamSlot& to = m_params[m_paramsUsed++];
        to.var = slot.var;
        to.elem = slot.elem;
        to.owned = slot.owned;
    }

    const Program& m_program;
    Host& m_host;
    ProgramText m_texts;
    std::string m_commandLine;
    std::vector<std::int32_t> m_code;
    std::vector<Variable> m_vars;
    /// Where each program variable's elements are: its own from element 0, or after dup
    /// another's from the element it named on. Every instruction that names a variable goes
    /// through this.
    struct VarPlace {
        Variable* var;
        std::size_t base;
    };
    std::vector<VarPlace> m_places;
    /// Program variables that dup made aliases of a function's local (its index in
    /// m_locals), in the order made: undone when that local's function returns.
    struct LocalAlias {
        std::int32_t var;
        std::size_t local;
    };
    std::vector<LocalAlias> m_localAliases;
    /// Where a #modterm run at the end of the program returns to: code of the interpreter's
    /// own behind the program's, that ends the run.
    std::int32_t m_endStub = 0;
    std::vector<Value> m_stack;
    std::size_t m_sp = 0;
    std::vector<LoopFrame> m_loops;
    // The places of the hidden end and step of a for whose first round was just allowed: the
    // loop frame that its RepeatBegin makes next keeps their values.
    std::int32_t m_startingForEnd = -1;
    std::int32_t m_startingForStep = -1;
    std::vector<CallFrame> m_calls;
    /// The parameters of the running calls, the first m_paramsUsed of them: the rest is room
    /// kept for the calls to come.
    std::vector<ParamSlot> m_params;
    std::size_t m_paramsUsed = 0;
    /// For each function, whether all its parameters are ints or locals (the quick way in).
    std::vector<bool> m_intsOnly;
    /// The variables that calls own, as a stack: a call takes the next ones and its return gives
    /// them back, so that they are made once and reused by every call after. Their places never
    /// change while the program runs.
    std::vector<std::unique_ptr<Variable>> m_locals;
    std::size_t m_localsUsed = 0;
    /// Every module instance made, so that the instances that hold one another through their
    /// members (a member given thismod) are let go when the program ends.
    std::vector<std::weak_ptr<ModuleInstance>> m_instances;
    std::size_t m_instancesKept = 0;
    std::size_t m_paramBase = 0;
    std::size_t m_paramCount = 0;
    std::int32_t m_pc = 0;
    std::int32_t m_stat = 0;
    std::int32_t m_strsize = 0;
    double m_refdval = 0;
    std::string m_refstr;
    std::string m_dirExe;
    std::uint64_t m_random = 0x853c49e6748fea9bULL;
    bool m_repeatableRandom = false;
    bool m_endRequested = false;
    bool m_pauseRequested = false;
    bool m_paused = false;
    bool m_ending = false;
    std::int32_t m_resumeAt = 0;
    int m_endStatus = 0;
    bool m_failed = false;
    std::string m_errorText;
    std::string m_errorMessage;
    std::uint32_t m_ticks = 0;
    std::size_t m_memoryLimit = std::numeric_limits<std::size_t>::max();
    MemoryMeter m_memoryMeter;
    std::uint64_t m_stepLimit = std::numeric_limits<std::uint64_t>::max();
    bool m_stepLimitReached = false;
    std::int32_t m_iparam = 0, m_wparam = 0, m_lparam = 0;
    std::array<EventHandler, static_cast<std::size_t>(Event::Count_)> m_events{};
    std::deque<PendingJump> m_pending;
    bool m_inErrorHandler = false;
    LibraryState m_library;
};

} // namespace hsp
