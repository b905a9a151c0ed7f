#include "dispatch/DispatchPage.h"

#include "model/ScriptModel.h"
#include "pages/PageWriters.h"
#include "platform/Encoding.h"

#include <climits>
#include <cstddef>
#include <utility>

std::optional<std::string> ExtractPageName(std::string_view address)
{
    if (address.empty())
        return std::nullopt;

    // Character boundaries can only be found from the front in a double-byte encoding, so
    // walk forwards and keep where the last separator and the last dot after it were.
    // Addresses are UTF-8 inside the program; anything that is not UTF-8 is read as CP932.
    const bool utf8 = Encoding::IsValidUtf8(address);
    std::size_t nameStart = 0;
    std::optional<std::size_t> lastDot;
    for (std::size_t i = 0; i < address.size();) {
        const auto byte = static_cast<unsigned char>(address[i]);
        const std::size_t length = utf8 ? Encoding::Utf8CharLength(byte) : Encoding::Cp932CharLength(byte);
        if (length == 1) {
            if (byte == '\\' || byte == '/') {
                nameStart = i + 1;
                lastDot.reset();
            } else if (byte == '.') {
                lastDot = i;
            }
        }
        i += length;
    }
    const std::size_t nameEnd = lastDot.value_or(address.size());
    if (nameEnd <= nameStart)
        return std::nullopt;
    return std::string(address.substr(nameStart, nameEnd - nameStart));
}

std::optional<std::int32_t> MatchKeyword(std::string_view pageName, std::string_view keyword)
{
    if (!pageName.starts_with(keyword))
        return std::nullopt;
    std::string_view rest = pageName.substr(keyword.size());

    // strtol's reading: white space, an optional sign, then digits up to the first other
    // character; clamped to the 32-bit range as a 32-bit long would be.
    std::size_t i = 0;
    while (i < rest.size() && (rest[i] == ' ' || (rest[i] >= '\t' && rest[i] <= '\r')))
        ++i;
    bool negative = false;
    if (i < rest.size() && (rest[i] == '+' || rest[i] == '-')) {
        negative = rest[i] == '-';
        ++i;
    }
    long long value = 0;
    for (; i < rest.size() && rest[i] >= '0' && rest[i] <= '9'; ++i) {
        value = value * 10 + (rest[i] - '0');
        if (value > static_cast<long long>(INT32_MAX) + 1)
            value = static_cast<long long>(INT32_MAX) + 1;
    }
    if (negative)
        value = -value;
    if (value > INT32_MAX)
        value = INT32_MAX;
    return static_cast<std::int32_t>(value);
}

namespace {

// The row whose keyword the page name begins with, and the number after the keyword. No
// keyword begins another, so at most one row matches.
std::optional<std::pair<const StepKinds::Row*, std::int32_t>> MatchRow(std::string_view pageName)
{
    for (const StepKinds::Row& row : StepKinds::kRows) {
        if (row.keyword.empty())
            continue;
        if (const std::optional<std::int32_t> number = MatchKeyword(pageName, row.keyword))
            return std::pair{&row, *number};
    }
    return std::nullopt;
}

} // namespace

const StepKinds::Row* FindKeywordRow(std::string_view pageName)
{
    const auto match = MatchRow(pageName);
    return match ? match->first : nullptr;
}

bool DispatchPage(ScriptModel& model, const std::string& targetAddress, PageWrite* pageWrite)
{
    if (pageWrite != nullptr)
        *pageWrite = PageWrite::None;
    if (targetAddress.find("http://") != std::string::npos)
        return false;

    const std::string pageName = ExtractPageName(targetAddress).value_or(std::string());
    const auto match = pageName.empty() ? std::nullopt : MatchRow(pageName);
    if (!match)
        return true;

    const auto [row, number] = *match;
    const std::int32_t object = row->takesObject ? number : -1;
    model.RecordEdit(object, row->kind, row->mode, row->lineCount);
    if (const PageWriter writer = PageWriterOf(*row)) {
        const bool written = writer(model, targetAddress, row->takesObject ? number : model.CurrentObject());
        if (pageWrite != nullptr)
            *pageWrite = written ? PageWrite::Written : PageWrite::Failed;
    }
    return true;
}
