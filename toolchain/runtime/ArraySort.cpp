#include "ArraySort.h"

#include <algorithm>
#include <numeric>
#include <string_view>

namespace hsp {

namespace {

template <typename T, typename Less>
std::vector<std::int32_t> StableOrder(std::span<const T> values, bool descending, Less less)
{
    std::vector<std::int32_t> order(values.size());
    std::iota(order.begin(), order.end(), 0);
    // Descending swaps the comparison instead of reversing the result: a reversed ascending
    // order would turn equal values around.
    std::stable_sort(order.begin(), order.end(), [&](std::int32_t a, std::int32_t b) {
        const T& x = values[static_cast<std::size_t>(a)];
        const T& y = values[static_cast<std::size_t>(b)];
        return descending ? less(y, x) : less(x, y);
    });
    return order;
}

std::string_view TextOf(const std::string& s)
{
    const std::size_t end = s.find('\0');
    return std::string_view(s).substr(0, end);
}

} // namespace

std::vector<std::int32_t> ArraySort::Order(std::span<const std::int32_t> values, bool descending)
{
    return StableOrder(values, descending, [](std::int32_t a, std::int32_t b) { return a < b; });
}

std::vector<std::int32_t> ArraySort::Order(std::span<const double> values, bool descending)
{
    // NaN sorts after every number so that the comparison stays a strict weak order.
    return StableOrder(values, descending, [](double a, double b) {
        if (a != a)
            return false;
        if (b != b)
            return true;
        return a < b;
    });
}

std::vector<std::int32_t> ArraySort::Order(std::span<const std::string> texts, bool descending)
{
    // Compared as unsigned bytes, so that UTF-8 text sorts by code point.
    return StableOrder(texts, descending, [](const std::string& a, const std::string& b) {
        const std::string_view x = TextOf(a), y = TextOf(b);
        return std::lexicographical_compare(x.begin(), x.end(), y.begin(), y.end(), [](char p, char q) {
            return static_cast<unsigned char>(p) < static_cast<unsigned char>(q);
        });
    });
}

} // namespace hsp
