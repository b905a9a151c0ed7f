#include "CodeWriter.h"

#include "ObjectFile.h"

#include "BitCast.h"  // platform/BitCast.h

#include <algorithm>

namespace hsp {

std::int32_t CodeWriter::EmitFixup(Op op)
{
    Emit(op, 0);
    return Pc() - 1;
}

std::int32_t CodeWriter::EmitFixup(Op op, std::int32_t a)
{
    Emit(op, a, 0);
    return Pc() - 1;
}

std::int32_t CodeWriter::StringIndex(const std::string& s, int line)
{
    if (auto it = m_stringIndex.find(s); it != m_stringIndex.end())
        return it->second;
    const auto index = static_cast<std::int32_t>(m_program.strings.size());
    m_program.strings.push_back(s);
    m_stringIndex[s] = index;
    // Where a text beyond ASCII was first written, for the message when it has no CP932 form.
    if (std::any_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; }))
        m_wideTextLines.emplace_back(index, line);
    return index;
}

std::int32_t CodeWriter::DoubleIndex(double d)
{
    const auto bits = BitCast<std::uint64_t>(d);
    if (auto it = m_doubleIndex.find(bits); it != m_doubleIndex.end())
        return it->second;
    m_program.doubles.push_back(d);
    const auto index = static_cast<std::int32_t>(m_program.doubles.size() - 1);
    m_doubleIndex[bits] = index;
    return index;
}

std::size_t CodeWriter::ObjectBytes()
{
    // Counted as they are added, so that the whole count stays linear in the program.
    auto count = [this](const auto& list, std::size_t& counted) {
        for (; counted < list.size(); ++counted)
            m_tableBytes += 4 + list[counted].size();
    };
    count(m_program.strings, m_countedStrings);
    count(m_program.lineTexts, m_countedLineTexts);
    count(m_program.variables, m_countedVariables);
    return ObjectFile::kHeaderSize + m_tableBytes + 4 * m_program.code.size() + 8 * m_program.doubles.size() +
           16 * m_program.lines.size();
}

} // namespace hsp
