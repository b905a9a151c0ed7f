#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace hsp {

/// A list of texts kept end to end in one buffer, each found by where it ends. A program has a
/// text for every line it marks, most of them short: as std::string each, the headers alone took
/// more room than the texts.
class TextTable {
public:
    TextTable() = default;
    TextTable(std::initializer_list<std::string_view> texts);

    std::size_t size() const { return m_ends.size(); }
    bool empty() const { return m_ends.empty(); }
    /// The text at index; valid until the table next changes.
    std::string_view operator[](std::size_t index) const;
    /// All the texts' bytes together.
    std::size_t TextBytes() const { return m_bytes.size(); }

    void push_back(std::string_view text);
    /// Puts text in the place of the one at index (the last one, as a rule, which is cheap).
    void Replace(std::size_t index, std::string_view text);
    /// Room for count texts of bytes in all.
    void Reserve(std::size_t count, std::size_t bytes);
    void clear();

    bool operator==(const TextTable& other) const = default;

private:
    std::string m_bytes;
    /// Where each text ends in m_bytes; it starts where the one before it ends.
    std::vector<std::uint32_t> m_ends;
};

} // namespace hsp
