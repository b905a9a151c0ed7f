#include "TextTable.h"

#include <stdexcept>

namespace hsp {

TextTable::TextTable(std::initializer_list<std::string_view> texts)
{
    for (const std::string_view text : texts)
        push_back(text);
}

std::string_view TextTable::operator[](std::size_t index) const
{
    const std::size_t start = index == 0 ? 0 : m_ends[index - 1];
    return std::string_view(m_bytes).substr(start, m_ends[index] - start);
}

void TextTable::push_back(std::string_view text)
{
    // Object files count their sizes in 32 bits, and so does the table.
    if (text.size() > UINT32_MAX - m_bytes.size())
        throw std::length_error("TextTable");
    m_bytes += text;
    m_ends.push_back(static_cast<std::uint32_t>(m_bytes.size()));
}

void TextTable::Replace(std::size_t index, std::string_view text)
{
    const std::size_t start = index == 0 ? 0 : m_ends[index - 1];
    const std::size_t oldSize = m_ends[index] - start;
    if (text.size() > oldSize && text.size() - oldSize > UINT32_MAX - m_bytes.size())
        throw std::length_error("TextTable");
    m_bytes.replace(start, oldSize, text);
    // The texts after it move by the difference.
    for (std::size_t k = index; k < m_ends.size(); ++k)
        m_ends[k] = static_cast<std::uint32_t>(m_ends[k] - oldSize + text.size());
}

void TextTable::Reserve(std::size_t count, std::size_t bytes)
{
    m_ends.reserve(count);
    m_bytes.reserve(bytes);
}

void TextTable::clear()
{
    m_bytes.clear();
    m_ends.clear();
}

} // namespace hsp
