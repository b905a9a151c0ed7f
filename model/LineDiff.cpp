#include "model/LineDiff.h"

#include <dtl/dtl.hpp>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <span>

namespace {

using Lines = std::vector<std::string_view>;

// The most comparisons a diff may make. The texts of a tutorial differ by a few lines, and then
// the diff takes a tiny part of this; a text that has nothing to do with the answer would
// otherwise take time in the square of its length while the learner waits. It also keeps the
// diff's own record of paths (one entry per comparison run) well below the size at which it
// starts over in pieces.
constexpr long long kWorkBudget = 500'000;

// Whether the shortest edit script of a and b can be found within the budget: the O(NP) search
// of Wu, Manber and Myers (which the diff library runs too), counting its comparisons, without
// recording paths. When it can, the library's run takes about as much work.
bool FitsBudget(std::span<const std::string_view> a, std::span<const std::string_view> b)
{
    if (a.size() > b.size())
        std::swap(a, b);
    const auto m = static_cast<long long>(a.size());
    const auto n = static_cast<long long>(b.size());
    const long long delta = n - m;
    const long long offset = m + 1;
    std::vector<long long> furthest(static_cast<std::size_t>(m + n + 3), -1);
    long long work = 0;
    const auto snake = [&](long long k) {
        const long long fromAbove = furthest[static_cast<std::size_t>(k - 1 + offset)] + 1;
        const long long fromBelow = furthest[static_cast<std::size_t>(k + 1 + offset)];
        long long y = std::max(fromAbove, fromBelow);
        long long x = y - k;
        const long long start = x;
        while (x < m && y < n && a[static_cast<std::size_t>(x)] == b[static_cast<std::size_t>(y)]) {
            ++x;
            ++y;
        }
        work += 1 + x - start;
        furthest[static_cast<std::size_t>(k + offset)] = y;
        return y;
    };
    for (long long p = 0;; ++p) {
        for (long long k = -p; k <= delta - 1; ++k)
            snake(k);
        for (long long k = delta + p; k >= delta + 1; --k)
            snake(k);
        if (snake(delta) == n)
            return true;
        if (work > kWorkBudget)
            return false;
    }
}

} // namespace

namespace LineDiff {

std::string_view Comparable(std::string_view line)
{
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t' || line.back() == '\r'))
        line.remove_suffix(1);
    return line;
}

std::vector<std::string_view> ComparableLines(std::string_view text)
{
    std::vector<std::string_view> lines;
    const char* at = text.data();
    const char* const end = text.data() + text.size();
    while (at < end) {
        // memchr, not a loop over bytes: a megabyte is split in well under a millisecond.
        const auto* newline = static_cast<const char*>(std::memchr(at, '\n', static_cast<std::size_t>(end - at)));
        const char* lineEnd = newline == nullptr ? end : newline;
        // A CR that no LF follows ends a line of its own.
        for (;;) {
            const auto* cr = static_cast<const char*>(std::memchr(at, '\r', static_cast<std::size_t>(lineEnd - at)));
            if (cr == nullptr || (cr + 1 == lineEnd && newline != nullptr))
                break;
            lines.push_back(Comparable(std::string_view(at, static_cast<std::size_t>(cr - at))));
            at = cr + 1;
        }
        if (at < lineEnd || newline != nullptr)
            lines.push_back(Comparable(std::string_view(at, static_cast<std::size_t>(lineEnd - at))));
        at = newline == nullptr ? end : newline + 1;
    }
    return lines;
}

void DropTrailingEmptyLines(std::vector<std::string_view>& lines)
{
    while (!lines.empty() && lines.back().empty())
        lines.pop_back();
}

std::vector<Hunk> Diff(const std::vector<std::string_view>& left, const std::vector<std::string_view>& right)
{
    // Most edits touch a few lines: what agrees at both ends is taken off before the diff runs.
    std::size_t head = 0;
    while (head < left.size() && head < right.size() && left[head] == right[head])
        ++head;
    std::size_t tail = 0;
    while (tail < left.size() - head && tail < right.size() - head &&
           left[left.size() - 1 - tail] == right[right.size() - 1 - tail])
        ++tail;
    const std::span<const std::string_view> a(left.data() + head, left.size() - head - tail);
    const std::span<const std::string_view> b(right.data() + head, right.size() - head - tail);
    const int first = static_cast<int>(head);
    if (a.empty() && b.empty())
        return {};
    if (a.empty() || b.empty())
        return {Hunk{first, static_cast<int>(a.size()), first, static_cast<int>(b.size())}};
    if (!FitsBudget(a, b))
        return {Hunk{first, static_cast<int>(a.size()), first, static_cast<int>(b.size()), false}};

    dtl::Diff<std::string_view> diff(Lines(a.begin(), a.end()), Lines(b.begin(), b.end()));
    diff.compose();
    std::vector<Hunk> hunks;
    int l = first;
    int r = first;
    bool open = false;
    for (const auto& [line, info] : diff.getSes().getSequence()) {
        if (info.type == dtl::SES_COMMON) {
            open = false;
            ++l;
            ++r;
            continue;
        }
        if (!open)
            hunks.push_back(Hunk{l, 0, r, 0});
        open = true;
        if (info.type == dtl::SES_DELETE) {
            ++hunks.back().leftCount;
            ++l;
        } else {
            ++hunks.back().rightCount;
            ++r;
        }
    }
    return hunks;
}

} // namespace LineDiff
