#pragma once

#include "Value.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace hsp {

/// A script variable: an array of one to four dimensions whose elements share one type. A new
/// variable is one int 0.
class Variable {
public:
    /// Most elements one variable may hold.
    static constexpr std::size_t kMaxElements = 8u * 1024u * 1024u;
    /// The buffer of a string element when nothing asked for another size.
    static constexpr std::size_t kDefaultStringBytes = 64;
    /// What a label element holds before a label is put in (ldim, dimtype).
    static constexpr std::int32_t kNoLabel = -1;
    /// Most bytes one string element's buffer may hold.
    static constexpr std::size_t kMaxStringBytes = 256u * 1024u * 1024u;

    Variable()
        : m_ints(1, 0)
    {
    }

    ValueType Type() const { return m_type; }
    std::size_t Size() const { return m_size; }
    int Dimensions() const { return m_dimCount; }
    /// Length of dimension k (0-based); 0 beyond the variable's dimensions.
    std::int32_t Length(int k) const { return k < m_dimCount ? m_dims[static_cast<std::size_t>(k)] : 0; }

    /// Makes the variable one element of type t (0, 0.0 or "").
    void Reset(ValueType t);
    /// Makes the variable the one int value (a function's int parameter at each call).
    void ResetToInt(std::int32_t value)
    {
        ++m_changes;
        if (m_type != ValueType::Int || m_size != 1 || m_dimCount != 1)
            Reset(ValueType::Int);
        m_stringBytes = kDefaultStringBytes;
        m_mayHoldZeroBytes = false;
        m_ints[0] = value;
    }
    /// Makes an array of type t with the given lengths (each at least 1). False when too large.
    bool Dim(ValueType t, const std::array<std::int32_t, 4>& lengths, int dims);
    /// Grows the last dimension until the variable holds at least n elements. False when too
    /// large.
    bool Grow(std::size_t n);

    std::int32_t& IntAt(std::size_t i) { return m_ints[i]; }
    std::int32_t IntAt(std::size_t i) const { return m_ints[i]; }
    double& DoubleAt(std::size_t i) { return m_doubles[i]; }
    double DoubleAt(std::size_t i) const { return m_doubles[i]; }
    /// String element i to change as its caller likes (its buffer may then hold zero bytes).
    std::string& StringAt(std::size_t i)
    {
        ++m_changes;
        m_mayHoldZeroBytes = true;
        return m_strings[i];
    }
    const std::string& StringAt(std::size_t i) const { return m_strings[i]; }
    /// String element i's text (what comes before a zero byte), to read.
    std::string_view Text(std::size_t i) const;
    /// False while no string element can hold a zero byte (its text is all of it).
    bool MayHoldZeroBytes() const { return m_mayHoldZeroBytes; }
    /// String element i cut to its text (what comes before a zero byte), for a command that
    /// edits it as text and writes no zero byte into it.
    std::string& TextAt(std::size_t i);
    /// Puts a text into string element i.
    void SetText(std::size_t i, const std::string& text);
    /// How many bytes string element i's buffer has to take to append more bytes to its text:
    /// 0 when it has room. The buffer grows to twice its size at least, and at first to the
    /// size sdim gave, so that appending one piece at a time costs a constant time per byte.
    std::size_t AppendGrowth(std::size_t i, std::size_t more) const;
    /// Appends text to string element i's text (s += text).
    void AppendText(std::size_t i, std::string_view text);

    /// Bytes that n elements of type t take in a variable's buffer (not counting the text
    /// that strings hold beyond it).
    static std::size_t BytesFor(ValueType t, std::size_t n);
    /// The instance in element i of a module variable; null when the element is empty.
    std::shared_ptr<ModuleInstance>& ModuleAt(std::size_t i) { return m_modules[i]; }

    /// Copies element i into v. A string ends at its first zero byte, as the script sees it.
    void Get(std::size_t i, Value& v) const;

    /// Counts the calls that may have changed the variable (every non-const one but IntAt,
    /// DoubleAt and ModuleAt): a text read twice with the same count between is the same text.
    std::uint64_t Changes() const { return m_changes; }

    /// Makes every string element's buffer at least n bytes (sdim's size).
    void SetStringBytes(std::size_t n) { m_stringBytes = n < 1 ? 1 : n; }
    /// The bytes that the memory commands see from element i on: the rest of a number array, or
    /// the whole buffer of one string element (its text, a zero byte and whatever follows).
    std::span<std::uint8_t> Bytes(std::size_t i);
    /// How many bytes Bytes(i) would give, without making room for them.
    std::size_t BytesSize(std::size_t i) const;
    /// Makes string element i's buffer at least n bytes. False for numbers or when too large.
    bool ExpandBytes(std::size_t i, std::size_t n);

private:
    ValueType m_type = ValueType::Int;
    int m_dimCount = 1;
    std::array<std::int32_t, 4> m_dims{1, 0, 0, 0};
    std::size_t m_size = 1;
    std::size_t m_stringBytes = kDefaultStringBytes;
    /// False while no string element can hold a zero byte, so that its text is all of it and
    /// appending needs no search for the text's end.
    bool m_mayHoldZeroBytes = false;
    std::uint64_t m_changes = 0;
    std::vector<std::int32_t> m_ints;
    std::vector<double> m_doubles;
    std::vector<std::string> m_strings;
    std::vector<std::shared_ptr<ModuleInstance>> m_modules;
};

/// One instance of a module class: the module's number and its own members.
struct ModuleInstance {
    std::int32_t module = 0;
    std::vector<Variable> members;
    /// Its #modterm has run (delmod, or the end of the program): it never runs again.
    bool terminated = false;
};

} // namespace hsp
