#include "Variable.h"

#include <algorithm>

namespace hsp {

void Variable::Reset(ValueType t)
{
    ++m_changes;
    // A function's parameters and locals are made afresh at every call: one element of the
    // same type only needs its value put back.
    if (t == m_type && m_size == 1 && m_dimCount == 1) {
        m_stringBytes = kDefaultStringBytes;
        m_mayHoldZeroBytes = false;
        switch (t) {
        case ValueType::Double: m_doubles[0] = 0.0; return;
        case ValueType::String:
            // A text that grew large gives its memory back, as a new variable holds none.
            if (m_strings[0].capacity() > kDefaultStringBytes)
                std::string().swap(m_strings[0]);
            else
                m_strings[0].clear();
            return;
        case ValueType::Module: m_modules[0] = nullptr; return;
        case ValueType::Label: m_ints[0] = kNoLabel; return;
        case ValueType::Int: m_ints[0] = 0; return;
        case ValueType::Default: case ValueType::Ref: break;
        }
    }
    std::array<std::int32_t, 4> one{1, 0, 0, 0};
    Dim(t, one, 1);
}

bool Variable::Dim(ValueType t, const std::array<std::int32_t, 4>& lengths, int dims)
{
    std::size_t total = 1;
    std::array<std::int32_t, 4> d{0, 0, 0, 0};
    for (int k = 0; k < dims; ++k) {
        const std::int32_t len = lengths[static_cast<std::size_t>(k)] < 1 ? 1 : lengths[static_cast<std::size_t>(k)];
        d[static_cast<std::size_t>(k)] = len;
        total *= static_cast<std::size_t>(len);
        if (total > kMaxElements)
            return false;
    }
    ++m_changes;
    m_type = t;
    m_stringBytes = kDefaultStringBytes;
    m_mayHoldZeroBytes = false;
    m_dimCount = dims;
    m_dims = d;
    m_size = total;
    m_ints.clear();
    m_doubles.clear();
    m_strings.clear();
    m_modules.clear();
    switch (t) {
    case ValueType::Double: m_doubles.assign(total, 0.0); break;
    case ValueType::String: m_strings.assign(total, std::string()); break;
    case ValueType::Module: m_modules.assign(total, nullptr); break;
    // A label element holds its place in the code; a new one holds none.
    case ValueType::Label: m_ints.assign(total, kNoLabel); break;
    default:
        m_type = ValueType::Int;
        m_ints.assign(total, 0);
        break;
    }
    return true;
}

bool Variable::Grow(std::size_t n)
{
    if (n <= m_size)
        return true;
    // Elements lie with the first index running fastest, so a longer last dimension only adds
    // whole rows at the end: the elements there already keep their places.
    const std::size_t last = static_cast<std::size_t>(m_dimCount - 1);
    const std::size_t row = std::max<std::size_t>(m_size / static_cast<std::size_t>(std::max(m_dims[last], 1)), 1);
    const std::size_t rows = (n + row - 1) / row;
    n = rows * row;
    if (n > kMaxElements)
        return false;
    ++m_changes;
    switch (m_type) {
    case ValueType::Double: m_doubles.resize(n, 0.0); break;
    case ValueType::String: m_strings.resize(n); break;
    case ValueType::Module: m_modules.resize(n); break;
    case ValueType::Label: m_ints.resize(n, kNoLabel); break;
    default: m_ints.resize(n, 0); break;
    }
    m_size = n;
    m_dims[last] = static_cast<std::int32_t>(rows);
    return true;
}

std::size_t Variable::BytesFor(ValueType t, std::size_t n)
{
    switch (t) {
    case ValueType::Double: return n * sizeof(double);
    case ValueType::String: return n * sizeof(std::string);
    case ValueType::Module: return n * sizeof(std::shared_ptr<ModuleInstance>);
    default: return n * sizeof(std::int32_t);
    }
}

void Variable::Get(std::size_t i, Value& v) const
{
    switch (m_type) {
    case ValueType::Double: v.SetDouble(m_doubles[i]); break;
    case ValueType::String: {
        const std::string& s = m_strings[i];
        v.type = ValueType::String;
        v.s.assign(s, 0, s.find('\0'));
        break;
    }
    case ValueType::Module: v.SetModule(m_modules[i]); break;
    case ValueType::Label:
        v.type = ValueType::Label;
        v.i = m_ints[i];
        break;
    default: v.SetInt(m_ints[i]); break;
    }
}

std::size_t Variable::BytesSize(std::size_t i) const
{
    switch (m_type) {
    case ValueType::Double: return (m_size - i) * sizeof(double);
    case ValueType::String: {
        const std::string& s = m_strings[i];
        const bool widened = s.find('\0') != std::string::npos;
        return std::max(m_stringBytes, widened ? s.size() : s.size() + 1);
    }
    // A module instance or a label has no bytes a program may see.
    case ValueType::Module: case ValueType::Label: return 0;
    default: return (m_size - i) * sizeof(std::int32_t);
    }
}

std::string_view Variable::Text(std::size_t i) const
{
    const std::string_view s = m_strings[i];
    return m_mayHoldZeroBytes ? s.substr(0, s.find('\0')) : s;
}

std::string& Variable::TextAt(std::size_t i)
{
    ++m_changes;
    std::string& s = m_strings[i];
    if (m_mayHoldZeroBytes) {
        if (const std::size_t end = s.find('\0'); end != std::string::npos)
            s.resize(end);
        // With one element the search has just made every text whole again.
        if (m_size == 1)
            m_mayHoldZeroBytes = false;
    }
    return s;
}

void Variable::SetText(std::size_t i, const std::string& text)
{
    ++m_changes;
    m_strings[i] = text;
    if (text.find('\0') != std::string::npos)
        m_mayHoldZeroBytes = true;
}

std::size_t Variable::AppendGrowth(std::size_t i, std::size_t more) const
{
    const std::string& s = m_strings[i];
    const std::size_t size = s.size() + more;
    if (size <= s.capacity())
        return 0;
    return std::max({size, 2 * s.capacity(), m_stringBytes});
}

void Variable::AppendText(std::size_t i, std::string_view text)
{
    std::string& s = TextAt(i);
    if (const std::size_t grown = AppendGrowth(i, text.size()))
        s.reserve(grown);
    s.append(text);
    if (text.find('\0') != std::string_view::npos)
        m_mayHoldZeroBytes = true;
}

std::span<std::uint8_t> Variable::Bytes(std::size_t i)
{
    ++m_changes;
    switch (m_type) {
    case ValueType::Double:
        return {reinterpret_cast<std::uint8_t*>(m_doubles.data() + i), (m_size - i) * sizeof(double)};
    case ValueType::String: {
        // A text without a zero byte still owns one after it; a buffer that memory commands
        // already widened keeps its size.
        m_mayHoldZeroBytes = true;
        std::string& s = m_strings[i];
        s.resize(BytesSize(i), '\0');
        return {reinterpret_cast<std::uint8_t*>(s.data()), s.size()};
    }
    case ValueType::Module: case ValueType::Label: return {};
    default:
        return {reinterpret_cast<std::uint8_t*>(m_ints.data() + i), (m_size - i) * sizeof(std::int32_t)};
    }
}

bool Variable::ExpandBytes(std::size_t i, std::size_t n)
{
    if (m_type != ValueType::String || n > kMaxStringBytes)
        return false;
    if (n > BytesSize(i)) {
        // Room for a zero byte after the text stays, as Bytes gives it.
        Bytes(i);
        m_strings[i].resize(n, '\0');
    }
    return true;
}

} // namespace hsp
