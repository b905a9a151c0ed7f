#include "ObjectFile.h"

#include "Builtins.h"
#include "Crc32.h"
#include "Opcode.h"

#include <bit>
#include <cstring>
#include <fstream>
#include <system_error>
#include <unistd.h>

namespace hsp {

namespace {

class Writer {
public:
    void U32(std::uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            m_out += static_cast<char>((v >> (8 * i)) & 0xFFu);
    }
    void I32(std::int32_t v) { U32(static_cast<std::uint32_t>(v)); }
    void F64(double d)
    {
        const auto bits = std::bit_cast<std::uint64_t>(d);
        U32(static_cast<std::uint32_t>(bits & 0xFFFFFFFFu));
        U32(static_cast<std::uint32_t>(bits >> 32));
    }
    void Str(const std::string& s)
    {
        U32(static_cast<std::uint32_t>(s.size()));
        m_out += s;
    }
    void Strings(const std::vector<std::string>& list)
    {
        U32(static_cast<std::uint32_t>(list.size()));
        for (const auto& s : list)
            Str(s);
    }
    std::string& Out() { return m_out; }

private:
    std::string m_out;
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
        d = std::bit_cast<double>((static_cast<std::uint64_t>(hi) << 32) | lo);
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
    bool AtEnd() const { return m_pos == m_data.size(); }

private:
    std::string_view m_data;
    std::size_t m_pos = 0;
};

bool IsBinary(Op op)
{
    return op >= Op::Add && op <= Op::Shr;
}

} // namespace

std::string ObjectFile::Serialize(const Program& p)
{
    Writer w;
    w.U32(static_cast<std::uint32_t>(p.code.size()));
    for (auto v : p.code)
        w.I32(v);
    w.U32(static_cast<std::uint32_t>(p.doubles.size()));
    for (auto d : p.doubles)
        w.F64(d);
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
    }
    w.Strings(p.files);
    w.Strings(p.lineTexts);
    w.U32(static_cast<std::uint32_t>(p.lines.size()));
    for (const auto& l : p.lines) {
        w.I32(l.pc);
        w.I32(l.file);
        w.I32(l.line);
        w.I32(l.text);
    }
    w.Str(p.runtime);

    const std::string payload = std::move(w.Out());
    Writer h;
    h.Out().append(kMagic, 4);
    h.U32(kVersion);
    h.U32(static_cast<std::uint32_t>(payload.size()));
    h.U32(Crc32::Of(payload));
    h.Out() += payload;
    return std::move(h.Out());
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
            if (v < 0 || v > static_cast<std::int32_t>(ParamKind::Local))
                return Status::Damaged;
            k = static_cast<ParamKind>(v);
        }
    }
    if (!r.Strings(out.files) || !r.Strings(out.lineTexts) || !r.Count(n, 16))
        return Status::Damaged;
    out.lines.resize(n);
    for (auto& l : out.lines) {
        r.I32(l.pc);
        r.I32(l.file);
        r.I32(l.line);
        r.I32(l.text);
    }
    if (!r.Str(out.runtime) || !r.AtEnd())
        return Status::Damaged;
    if (!Verify(out))
        return Status::Damaged;
    p = std::move(out);
    return Status::Ok;
}

bool ObjectFile::Verify(const Program& p)
{
    const auto size = static_cast<std::int32_t>(p.code.size());
    if (size == 0)
        return false;
    std::vector<int> depthAt(p.code.size() + 1, -1);
    std::vector<std::int32_t> targets;
    const auto nVars = static_cast<std::int32_t>(p.variables.size());
    const auto nFuncs = static_cast<std::int32_t>(p.functions.size());
    int depth = 0;
    bool reachable = true;
    Op last = Op::Stop;
    for (std::int32_t pc = 0; pc < size;) {
        const std::int32_t word = p.code[static_cast<std::size_t>(pc)];
        if (word < 0 || word >= static_cast<std::int32_t>(Op::Count_))
            return false;
        const Op op = static_cast<Op>(word);
        const int nOperands = OperandCount(op);
        if (pc + nOperands >= size)
            return false;
        const std::int32_t a = nOperands >= 1 ? p.code[static_cast<std::size_t>(pc + 1)] : 0;
        const std::int32_t b = nOperands >= 2 ? p.code[static_cast<std::size_t>(pc + 2)] : 0;
        const std::int32_t c = nOperands >= 3 ? p.code[static_cast<std::size_t>(pc + 3)] : 0;
        if (!reachable)
            depth = 0;
        depthAt[static_cast<std::size_t>(pc)] = depth;
        int pops = 0, pushes = 0;
        bool jumps = false, ends = false;
        auto varOk = [&](std::int32_t v) { return v >= 0 && v < nVars; };
        auto countOk = [&](std::int32_t k, int lo, int hi) { return k >= lo && k <= hi; };
        switch (op) {
        case Op::PushInt: pushes = 1; break;
        case Op::PushDouble: if (a < 0 || a >= static_cast<std::int32_t>(p.doubles.size())) return false; pushes = 1; break;
        case Op::PushString: if (a < 0 || a >= static_cast<std::int32_t>(p.strings.size())) return false; pushes = 1; break;
        case Op::PushDefault: pushes = 1; break;
        case Op::LoadVar: case Op::RefVar: if (!varOk(a)) return false; pushes = 1; break;
        case Op::LoadElem: case Op::RefElem: if (!varOk(a) || !countOk(b, 1, 4)) return false; pops = b; pushes = 1; break;
        case Op::LoadParam: case Op::RefParam: if (a < 0 || a > 64) return false; pushes = 1; break;
        case Op::LoadParamElem: case Op::RefParamElem: if (a < 0 || a > 64 || !countOk(b, 1, 4)) return false; pops = b; pushes = 1; break;
        case Op::LoadSys: if (a < 0 || a >= static_cast<std::int32_t>(SysVar::Count_)) return false; pushes = 1; break;
        case Op::Neg: case Op::Not: pops = 1; pushes = 1; break;
        case Op::CallFunc: {
            if (a < 0 || a >= static_cast<std::int32_t>(Function::Count_)) return false;
            const auto& s = Builtins::FunctionAt(static_cast<Function>(a));
            if (!countOk(b, s.minArgs, s.maxArgs)) return false;
            pops = b; pushes = 1;
            break;
        }
        case Op::CallUser: case Op::CallCmd:
            if (a < 0 || a >= nFuncs || !countOk(b, 0, 64)) return false;
            pops = b; pushes = op == Op::CallUser ? 1 : 0;
            break;
        case Op::Store: if (!varOk(a)) return false; pops = 1; break;
        case Op::StoreElem: if (!varOk(a) || !countOk(b, 1, 4)) return false; pops = b + 1; break;
        case Op::StoreParam: if (a < 0 || a > 64) return false; pops = 1; break;
        case Op::StoreParamElem: if (a < 0 || a > 64 || !countOk(b, 1, 4)) return false; pops = b + 1; break;
        case Op::Compound: case Op::CompoundParam:
            if ((op == Op::Compound ? !varOk(a) : (a < 0 || a > 64)) || !countOk(b, 0, 4)) return false;
            if (c < 0 || c >= static_cast<std::int32_t>(Op::Count_) || !IsBinary(static_cast<Op>(c))) return false;
            pops = b + 1;
            break;
        case Op::Jmp: jumps = true; ends = true; targets.push_back(a); break;
        case Op::Jz: pops = 1; jumps = true; targets.push_back(a); break;
        case Op::Cmd: {
            if (a < 0 || a >= static_cast<std::int32_t>(Command::Count_)) return false;
            const auto& s = Builtins::CommandAt(static_cast<Command>(a));
            if (!countOk(b, s.minArgs, s.maxArgs)) return false;
            pops = b;
            break;
        }
        case Op::ExtCmd: {
            const Signature* s = Builtins::FindE3D(a);
            if (!s || !countOk(b, s->minArgs, s->maxArgs)) return false;
            pops = b;
            break;
        }
        case Op::Gosub: jumps = true; targets.push_back(a); break;
        case Op::Return: if (a != 0 && a != 1) return false; pops = a; ends = true; jumps = true; break;
        case Op::End: pops = 1; ends = true; jumps = true; break;
        case Op::Stop: ends = true; jumps = true; break;
        case Op::RepeatBegin: pops = 2; jumps = true; targets.push_back(b); break;
        case Op::ForeachBegin: pops = 1; jumps = true; targets.push_back(b); break;
        case Op::Loop: jumps = true; break;
        case Op::Break: jumps = true; ends = true; targets.push_back(b); break;
        case Op::SetCnt: pops = 1; break;
        default:
            if (IsBinary(op)) {
                pops = 2;
                pushes = 1;
                break;
            }
            return false;
        }
        if (pops > depth)
            return false;
        depth = depth - pops + pushes;
        if (depth > kMaxStack)
            return false;
        // Control only ever moves between statements, where the stack is empty.
        if (jumps && depth != 0)
            return false;
        reachable = !ends;
        last = op;
        pc += 1 + nOperands;
    }
    if (last != Op::Stop && last != Op::End && last != Op::Jmp && last != Op::Return && last != Op::Break)
        return false;
    for (auto t : targets)
        if (t < 0 || t >= size || depthAt[static_cast<std::size_t>(t)] != 0)
            return false;
    for (const auto& f : p.functions)
        if (f.entry != -1 && (f.entry < 0 || f.entry >= size || depthAt[static_cast<std::size_t>(f.entry)] != 0))
            return false;
    std::int32_t previous = -1;
    for (const auto& l : p.lines) {
        if (l.pc < previous || l.pc < 0 || l.pc > size || l.file < 0 ||
            l.file >= static_cast<std::int32_t>(p.files.size()) || l.text < 0 ||
            l.text >= static_cast<std::int32_t>(p.lineTexts.size()))
            return false;
        previous = l.pc;
    }
    return true;
}

bool ObjectFile::Write(const std::filesystem::path& path, const Program& program)
{
    const std::string bytes = Serialize(program);
    std::filesystem::path temp = path;
    temp += ".tmp" + std::to_string(::getpid());
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out)
            return false;
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.flush();
        if (!out) {
            std::error_code ec;
            std::filesystem::remove(temp, ec);
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temp, path, ec);
    if (ec) {
        std::filesystem::remove(temp, ec);
        return false;
    }
    return true;
}

ObjectFile::Status ObjectFile::Read(const std::filesystem::path& path, Program& program)
{
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec))
        return Status::Missing;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec)
        return Status::Missing;
    if (size > 256u * 1024u * 1024u)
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
