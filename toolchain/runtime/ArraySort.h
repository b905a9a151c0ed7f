#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace hsp {

/// The order that the sort commands put values in. Equal values keep the order they had, both
/// ascending and descending, so that sortget tells the same story every time.
class ArraySort {
public:
    /// The positions of values in sorted order: element k of the result is where the k-th
    /// smallest (descending: largest) value was.
    static std::vector<std::int32_t> Order(std::span<const std::int32_t> values, bool descending);
    static std::vector<std::int32_t> Order(std::span<const double> values, bool descending);
    /// Texts compare byte by byte (UTF-8, so by code point), each up to its first zero byte.
    static std::vector<std::int32_t> Order(std::span<const std::string> texts, bool descending);
};

} // namespace hsp
