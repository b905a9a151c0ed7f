#include "ObjectFile.h"

#include "FileReplacement.h"

#include "Arithmetic.h"
#include "Builtins.h"
#include "Crc32.h"
#include "Opcode.h"

#include "BitCast.h"  // platform/BitCast.h
#include <cstring>
#include <fstream>
#include <limits>
#include <system_error>
#include <unistd.h>

namespace hsp {

namespace {

// Puts the object's words and texts together, in memory or, given a stream, out to it as they
// come: then only a small buffer is held, and the checksum is counted along.
class Writer {
public:
    Writer() = default;
    explicit Writer(std::ostream& sink)
        : m_sink(&sink)
    {
    }

    void U32(std::uint32_t v)
    {
        const char bytes[4] = {static_cast<char>(v & 0xFFu), static_cast<char>((v >> 8) & 0xFFu),
                               static_cast<char>((v >> 16) & 0xFFu), static_cast<char>(v >> 24)};
        m_out.append(bytes, 4);
    }
    /// Words in a row (the code), little-endian as every word.
    void Words(const std::vector<std::int32_t>& words)
    {
        U32(static_cast<std::uint32_t>(words.size()));
        if constexpr (std::endian::native == std::endian::little) {
            // The words lie in memory as the file holds them: they go out without a copy.
            if (m_sink) {
                Drain();
                Send(std::string_view(reinterpret_cast<const char*>(words.data()), words.size() * 4));
                return;
            }
        }
        const std::size_t at = m_out.size();
        m_out.resize(at + words.size() * 4);
        char* out = m_out.data() + at;
        for (const std::int32_t w : words) {
            const auto v = static_cast<std::uint32_t>(w);
            *out++ = static_cast<char>(v & 0xFFu);
            *out++ = static_cast<char>((v >> 8) & 0xFFu);
            *out++ = static_cast<char>((v >> 16) & 0xFFu);
            *out++ = static_cast<char>(v >> 24);
        }
    }
    void I32(std::int32_t v) { U32(static_cast<std::uint32_t>(v)); }
    void F64(double d)
    {
        const auto bits = BitCast<std::uint64_t>(d);
        U32(static_cast<std::uint32_t>(bits & 0xFFFFFFFFu));
        U32(static_cast<std::uint32_t>(bits >> 32));
    }
    void Str(std::string_view s)
    {
        U32(static_cast<std::uint32_t>(s.size()));
        m_out += s;
        Spill();
    }
    void Strings(const std::vector<std::string>& list)
    {
        U32(static_cast<std::uint32_t>(list.size()));
        for (const auto& s : list)
            Str(s);
    }
    void Strings(const TextTable& table)
    {
        U32(static_cast<std::uint32_t>(table.size()));
        for (std::size_t k = 0; k < table.size(); ++k)
            Str(table[k]);
    }
    std::string& Out() { return m_out; }

    /// With a stream, sends the buffer on once it holds enough to be worth a write.
    void Spill()
    {
        if (m_sink && m_out.size() >= kSpillBytes)
            Drain();
    }
    /// With a stream, sends what the buffer holds.
    void Drain()
    {
        if (m_sink && !m_out.empty()) {
            Send(m_out);
            m_out.clear();
        }
    }
    /// The bytes sent to the stream so far, and their checksum.
    std::size_t Sent() const { return m_sent; }
    std::uint32_t SentCrc() const { return m_crc; }

private:
    static constexpr std::size_t kSpillBytes = 64 * 1024;

    void Send(std::string_view bytes)
    {
        m_crc = Crc32::Of(bytes, m_crc);
        m_sent += bytes.size();
        m_sink->write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }

    std::string m_out;
    std::ostream* m_sink = nullptr;
    std::size_t m_sent = 0;
    std::uint32_t m_crc = 0;
};

class Reader {
public:
    explicit Reader(std::string_view data)
        : m_data(data)
    {
    }
    bool U32(std::uint32_t& v)
    {
        if (m_data.size() - m_pos < 4)
            return false;
        v = 0;
        for (int i = 0; i < 4; ++i)
            v |= static_cast<std::uint32_t>(static_cast<unsigned char>(m_data[m_pos + static_cast<std::size_t>(i)]))
                 << (8 * i);
        m_pos += 4;
        return true;
    }
    bool I32(std::int32_t& v)
    {
        std::uint32_t u = 0;
        if (!U32(u))
            return false;
        v = static_cast<std::int32_t>(u);
        return true;
    }
    bool F64(double& d)
    {
        std::uint32_t lo = 0, hi = 0;
        if (!U32(lo) || !U32(hi))
            return false;
        d = BitCast<double>((static_cast<std::uint64_t>(hi) << 32) | lo);
        return true;
    }
    // A count of items each at least minBytes long, refused when the rest cannot hold them.
    bool Count(std::uint32_t& n, std::size_t minBytes)
    {
        if (!U32(n))
            return false;
        return static_cast<std::uint64_t>(n) * minBytes <= m_data.size() - m_pos;
    }
    bool Str(std::string& s)
    {
        std::uint32_t n = 0;
        if (!Count(n, 1))
            return false;
        s.assign(m_data.substr(m_pos, n));
        m_pos += n;
        return true;
    }
    bool Strings(std::vector<std::string>& list)
    {
        std::uint32_t n = 0;
        if (!Count(n, 4))
            return false;
        list.resize(n);
        for (auto& s : list)
            if (!Str(s))
                return false;
        return true;
    }
    bool Strings(TextTable& table)
    {
        std::uint32_t n = 0;
        if (!Count(n, 4))
            return false;
        table.clear();
        table.Reserve(n, 0);
        for (std::uint32_t k = 0; k < n; ++k) {
            std::uint32_t size = 0;
            if (!Count(size, 1))
                return false;
            table.push_back(m_data.substr(m_pos, size));
            m_pos += size;
        }
        return true;
    }
    bool AtEnd() const { return m_pos == m_data.size(); }

private:
    std::string_view m_data;
    std::size_t m_pos = 0;
};

} // namespace

namespace {

// Everything after the header, in the order a runtime reads it.
void PutProgram(Writer& w, const Program& p)
{
    w.Words(p.code);
    w.U32(static_cast<std::uint32_t>(p.doubles.size()));
    for (auto d : p.doubles)
        w.F64(d);
    w.Spill();
    w.Strings(p.strings);
    w.Strings(p.variables);
    w.U32(static_cast<std::uint32_t>(p.functions.size()));
    for (const auto& f : p.functions) {
        w.Str(f.name);
        w.I32(f.entry);
        w.U32(f.returnsValue ? 1u : 0u);
        w.U32(static_cast<std::uint32_t>(f.params.size()));
        for (auto k : f.params)
            w.I32(static_cast<std::int32_t>(k));
        w.I32(f.module);
    }
    w.U32(static_cast<std::uint32_t>(p.modules.size()));
    for (const auto& m : p.modules) {
        w.Str(m.name);
        w.Strings(m.members);
        w.I32(m.init);
        w.I32(m.term);
    }
    w.Strings(p.files);
    w.Strings(p.lineTexts);
    w.U32(static_cast<std::uint32_t>(p.lines.size()));
    for (const auto& l : p.lines) {
        w.I32(l.pc);
        w.I32(l.file);
        w.I32(l.line);
        w.I32(l.text);
        w.Spill();
    }
    w.Str(p.runtime);
    w.U32(static_cast<std::uint32_t>(p.textEncoding));
}

// The header before a payload of size bytes with the checksum crc.
std::string Header(std::size_t size, std::uint32_t crc)
{
    Writer h;
    h.Out().append(ObjectFile::kMagic, 4);
    h.U32(ObjectFile::kVersion);
    h.U32(static_cast<std::uint32_t>(size));
    h.U32(crc);
    return std::move(h.Out());
}

} // namespace

std::string ObjectFile::Serialize(const Program& p)
{
    // The header goes first and is filled in at the end, so that the object is made in one
    // buffer of its final size.
    Writer w;
    w.Out().reserve(SizeOf(p));
    w.Out().assign(kHeaderSize, '\0');
    PutProgram(w, p);
    std::string& out = w.Out();
    const std::string_view payload = std::string_view(out).substr(kHeaderSize);
    out.replace(0, kHeaderSize, Header(payload.size(), Crc32::Of(payload)));
    return std::move(out);
}

std::string ObjectFile::Frame(const std::string& payload)
{
    std::string out = Header(payload.size(), Crc32::Of(payload));
    out += payload;
    return out;
}

std::size_t ObjectFile::SizeOf(const Program& p)
{
    auto strings = [](const std::vector<std::string>& list) {
        std::size_t n = 4;
        for (const auto& s : list)
            n += 4 + s.size();
        return n;
    };
    std::size_t n = kHeaderSize + 4 + 4 * p.code.size() + 4 + 8 * p.doubles.size() + strings(p.strings) +
                    strings(p.variables) + 4;
    // Each row as Serialize writes it: a function's name, entry, kind, parameters and module;
    // a module's name, members, init and term.
    for (const auto& f : p.functions)
        n += 4 + f.name.size() + 12 + 4 * f.params.size() + 4;
    n += 4;
    for (const auto& m : p.modules)
        n += 4 + m.name.size() + strings(m.members) + 8;
    n += strings(p.files) + 4 + 4 * p.lineTexts.size() + p.lineTexts.TextBytes() + 4 + 16 * p.lines.size() + 4 + p.runtime.size() + 4;
    return n;
}

ObjectFile::Status ObjectFile::Parse(const std::string& bytes, Program& p)
{
    if (bytes.size() < kHeaderSize || std::memcmp(bytes.data(), kMagic, 4) != 0)
        return Status::Foreign;
    Reader h(std::string_view(bytes).substr(4, 12));
    std::uint32_t version = 0, size = 0, crc = 0;
    h.U32(version);
    h.U32(size);
    h.U32(crc);
    if (version != kVersion)
        return Status::WrongVersion;
    if (size != bytes.size() - kHeaderSize)
        return Status::Damaged;
    const std::string_view payload = std::string_view(bytes).substr(kHeaderSize);
    if (Crc32::Of(payload) != crc)
        return Status::Damaged;

    Program out;
    Reader r(payload);
    std::uint32_t n = 0;
    if (!r.Count(n, 4))
        return Status::Damaged;
    out.code.resize(n);
    for (auto& v : out.code)
        r.I32(v);
    if (!r.Count(n, 8))
        return Status::Damaged;
    out.doubles.resize(n);
    for (auto& d : out.doubles)
        r.F64(d);
    if (!r.Strings(out.strings) || !r.Strings(out.variables) || !r.Count(n, 16))
        return Status::Damaged;
    out.functions.resize(n);
    for (auto& f : out.functions) {
        std::uint32_t flag = 0, count = 0;
        if (!r.Str(f.name) || !r.I32(f.entry) || !r.U32(flag) || !r.Count(count, 4))
            return Status::Damaged;
        f.returnsValue = flag != 0;
        f.params.resize(count);
        for (auto& k : f.params) {
            std::int32_t v = 0;
            r.I32(v);
            if (v < 0 || v > static_cast<std::int32_t>(ParamKind::Label))
                return Status::Damaged;
            k = static_cast<ParamKind>(v);
        }
        if (!r.I32(f.module))
            return Status::Damaged;
    }
    if (!r.Count(n, 16))
        return Status::Damaged;
    out.modules.resize(n);
    for (auto& m : out.modules)
        if (!r.Str(m.name) || !r.Strings(m.members) || !r.I32(m.init) || !r.I32(m.term))
            return Status::Damaged;
    if (!r.Strings(out.files) || !r.Strings(out.lineTexts) || !r.Count(n, 16))
        return Status::Damaged;
    out.lines.resize(n);
    for (auto& l : out.lines) {
        r.I32(l.pc);
        r.I32(l.file);
        r.I32(l.line);
        r.I32(l.text);
    }
    std::uint32_t encoding = 0;
    if (!r.Str(out.runtime) || !r.U32(encoding) || !r.AtEnd())
        return Status::Damaged;
    if (encoding > static_cast<std::uint32_t>(TextEncoding::Utf8))
        return Status::Damaged;
    out.textEncoding = static_cast<TextEncoding>(encoding);
    if (!Verify(out))
        return Status::Damaged;
    p = std::move(out);
    return Status::Ok;
}

namespace {

// Checks one operand word by what it means; Args is checked against the instruction's first
// operand, and Address later, once every instruction's start is known.
bool OperandOk(const Program& p, const OpInfo& info, int k, const std::int32_t* operands)
{
    const std::int32_t v = operands[k];
    auto below = [v](std::size_t n) { return v >= 0 && static_cast<std::size_t>(v) < n; };
    auto within = [v](int lo, int hi) { return v >= lo && v <= hi; };
    switch (info.operands[static_cast<std::size_t>(k)]) {
    case Operand::Int: case Operand::Loop: case Operand::Address: case Operand::Label: return true;
    case Operand::Double: return below(p.doubles.size());
    case Operand::String: return below(p.strings.size());
    case Operand::Variable: return below(p.variables.size());
    case Operand::Param: return within(0, 64);
    case Operand::SysVar: return below(static_cast<std::size_t>(SysVar::Count_));
    case Operand::Function: return below(static_cast<std::size_t>(Function::Count_));
    case Operand::Command: return below(static_cast<std::size_t>(BuiltinCommand::Count_));
    case Operand::E3D: return Builtins::FindE3D(v) != nullptr;
    case Operand::Module: return below(p.modules.size());
    case Operand::Indexes: return within(1, 4);
    case Operand::OptionalIndexes: return within(0, 4);
    case Operand::BinaryOp: return within(static_cast<std::int32_t>(Op::Add), static_cast<std::int32_t>(Op::Shr));
    case Operand::HasValue: return within(0, 1);
    case Operand::UserFunction: {
        if (!below(p.functions.size()))
            return false;
        // A call leaves a value on the stack exactly when the function returns one.
        return p.functions[static_cast<std::size_t>(v)].returnsValue == (info.pushes == 1);
    }
    case Operand::Args: {
        const std::int32_t callee = operands[0];
        const Signature* s = nullptr;
        switch (info.operands[0]) {
        case Operand::Function: s = &Builtins::FunctionAt(static_cast<Function>(callee)); break;
        case Operand::Command: s = &Builtins::CommandAt(static_cast<BuiltinCommand>(callee)); break;
        case Operand::E3D: s = Builtins::FindE3D(callee); break;
        default: return within(0, 64);
        }
        return s && within(s->minArgs, s->maxArgs);
    }
    }
    return false;
}

} // namespace

bool ObjectFile::Verify(const Program& p, std::int32_t* faultPc)
{
    auto refuse = [faultPc](std::int32_t at) {
        if (faultPc)
            *faultPc = at;
        return false;
    };
    if (p.code.empty() || p.code.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
        return refuse(0);
    const auto size = static_cast<std::int32_t>(p.code.size());
    const std::int32_t* code = p.code.data();

    // The stack depth at each instruction as the paths below find it: kUnreached until then;
    // an operand's word stays kNotAnInstruction. One table answers both questions (kMaxStack
    // keeps a depth small).
    constexpr std::int16_t kNotAnInstruction = -2;
    constexpr std::int16_t kUnreached = -1;
    std::vector<std::int16_t> depthAt(p.code.size(), kNotAnInstruction);
    // Every word is an instruction or one of its operands, and every operand means something.
    for (std::int32_t pc = 0; pc < size;) {
        const std::int32_t word = code[pc];
        if (word < 0 || word >= static_cast<std::int32_t>(Op::Count_))
            return refuse(pc);
        const OpInfo& info = InfoOf(static_cast<Op>(word));
        if (info.operandCount >= size - pc)
            return refuse(pc);
        for (int k = 0; k < info.operandCount; ++k)
            if (!OperandOk(p, info, k, code + pc + 1))
                return refuse(pc);
        depthAt[static_cast<std::size_t>(pc)] = kUnreached;
        pc += InstructionSize(info.op);
    }
    auto isInstruction = [&](std::int32_t at) {
        return at >= 0 && at < size && depthAt[static_cast<std::size_t>(at)] != kNotAnInstruction;
    };

    // Then every path from the start and from each function's entry: each instruction is
    // reached with one stack depth whichever way control comes to it, never takes more than
    // is there, and control moves between statements only, where the stack is empty. A call
    // runs the function from an empty stack of its own and comes back with the value it
    // returns, when the call wants one.
    // Each instruction is put on the list at most once.
    std::vector<std::int32_t> work;
    work.reserve(p.code.size());
    auto reach = [&](std::int32_t at, int depth) {
        if (!isInstruction(at))
            return false;
        std::int16_t& known = depthAt[static_cast<std::size_t>(at)];
        if (known < 0) {
            known = static_cast<std::int16_t>(depth);
            work.push_back(at);
            return true;
        }
        return known == depth;
    };
    if (!reach(0, 0))
        return refuse(0);
    for (const auto& f : p.functions)
        if (f.entry != -1 && !reach(f.entry, 0))
            return refuse(isInstruction(f.entry) ? f.entry : size);
    while (!work.empty()) {
        const std::int32_t pc = work.back();
        work.pop_back();
        const OpInfo& info = InfoOf(static_cast<Op>(code[pc]));
        const int depth = depthAt[static_cast<std::size_t>(pc)];
        const int pops = info.pops + (info.countOperand ? code[pc + info.countOperand] : 0);
        if (pops > depth)
            return refuse(pc);
        const int after = depth - pops + info.pushes;
        if (after > kMaxStack)
            return refuse(pc);
        if (info.flow != Flow::Next && info.flow != Flow::Call && after != 0)
            return refuse(pc);
        const std::int32_t next = pc + InstructionSize(info.op);
        if (info.targetOperand && !reach(code[pc + info.targetOperand], after))
            return refuse(pc);
        // A label handed to a command is where an interrupt may go later, between statements.
        for (int k = 0; k < info.operandCount; ++k)
            if (info.operands[static_cast<std::size_t>(k)] == Operand::Label && !reach(code[pc + 1 + k], 0))
                return refuse(pc);
        if (info.flow != Flow::Jump && info.flow != Flow::Exit && !reach(next, after))
            return refuse(pc);
    }

    // A module's function works on an instance: its first parameter is that instance, and the
    // members that come after it keep the parameters within the limit.
    for (const auto& f : p.functions) {
        if (f.module == -1)
            continue;
        if (f.module < 0 || static_cast<std::size_t>(f.module) >= p.modules.size() || f.params.empty() ||
            f.params.front() != ParamKind::ModVar ||
            f.params.size() + p.modules[static_cast<std::size_t>(f.module)].members.size() > 64)
            return refuse(size);
    }
    for (const auto& m : p.modules)
        for (const std::int32_t f : {m.init, m.term})
            if (f != -1 && (f < 0 || static_cast<std::size_t>(f) >= p.functions.size() ||
                            p.functions[static_cast<std::size_t>(f)].module < 0 ||
                            p.functions[static_cast<std::size_t>(f)].returnsValue))
                return refuse(size);

    std::int32_t previous = -1;
    for (const auto& l : p.lines) {
        if (l.pc < previous || l.pc < 0 || l.pc > size || l.file < 0 ||
            l.file >= static_cast<std::int32_t>(p.files.size()) || l.text < 0 ||
            l.text >= static_cast<std::int32_t>(p.lineTexts.size()))
            return refuse(size);
        previous = l.pc;
    }
    return true;
}

bool ObjectFile::Write(const std::filesystem::path& path, const Program& program)
{
    // Written beside the object under a name of its own and renamed over it: a link in the
    // object's place is replaced, never written through.
    FileReplacement replacement(path);
    if (!replacement.IsOpen())
        return false;
    {
        std::ofstream out(replacement.TempPath(), std::ios::binary | std::ios::trunc);
        if (!out)
            return false;
        // The object goes out as it is put together, so that it is never held whole in memory;
        // the header, which counts and checks what follows, is written over its room last.
        out.write(std::string(kHeaderSize, '\0').data(), static_cast<std::streamsize>(kHeaderSize));
        Writer w(out);
        PutProgram(w, program);
        w.Drain();
        const std::string header = Header(w.Sent(), w.SentCrc());
        out.seekp(0);
        out.write(header.data(), static_cast<std::streamsize>(header.size()));
        out.close();
        if (!out)
            return false;
    }
    return replacement.Commit();
}

ObjectFile::Status ObjectFile::Read(const std::filesystem::path& path, Program& program)
{
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec))
        return Status::Missing;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec)
        return Status::Missing;
    if (size > kMaxBytes)
        return Status::Damaged;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return Status::Missing;
    std::string bytes(static_cast<std::size_t>(size), '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(size));
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    return Parse(bytes, program);
}

} // namespace hsp
