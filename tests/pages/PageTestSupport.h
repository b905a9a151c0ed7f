#pragma once

#include "support/TemporaryFolder.h"

#include "model/ScriptModel.h"
#include "platform/Encoding.h"
#include "dispatch/DispatchPage.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <optional>
#include <random>
#include <regex>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace PageTest {

using TempFolder = ::TemporaryFolder;

/// The bytes of a file, or nothing when it cannot be read.
inline std::optional<std::string> ReadBytes(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

/// A page file's text in UTF-8 with "\n" line breaks; fails the test when it is not CP932.
inline std::string DecodePage(const std::string& bytes)
{
    std::string utf8;
    EXPECT_TRUE(Encoding::Cp932ToUtf8(bytes, utf8)) << "not CP932";
    std::string text;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        if (utf8[i] == '\r' && i + 1 < utf8.size() && utf8[i + 1] == '\n')
            continue;
        text += utf8[i];
    }
    return text;
}

/// Every line break of the bytes is CR LF: no bare LF, no CR without its LF.
inline ::testing::AssertionResult HasOnlyCrLf(const std::string& bytes)
{
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\r' && (i + 1 == bytes.size() || bytes[i + 1] != '\n'))
            return ::testing::AssertionFailure() << "lone CR at byte " << i;
        if (bytes[i] == '\n' && (i == 0 || bytes[i - 1] != '\r'))
            return ::testing::AssertionFailure() << "bare LF at byte " << i;
    }
    return ::testing::AssertionSuccess();
}

/// Reads and decodes a page file; an empty text when it is missing.
inline std::string ReadPage(const std::filesystem::path& path)
{
    const std::optional<std::string> bytes = ReadBytes(path);
    EXPECT_TRUE(bytes.has_value()) << path << " was not written";
    return bytes ? DecodePage(*bytes) : std::string();
}

/// The link targets of a page text, in order.
inline std::vector<std::string> Links(const std::string& text)
{
    static const std::regex href("href=\"([^\"]*)\"");
    std::vector<std::string> links;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), href); it != std::sregex_iterator(); ++it) {
        const std::string target = (*it)[1].str();
        if (target != "./style.css")
            links.push_back(target);
    }
    return links;
}

/// The page body: what lies between the page head and the page tail.
inline std::string Body(const std::string& text)
{
    constexpr std::string_view kHeadEnd = "<body>\n";
    constexpr std::string_view kTail = "\n</body>\n</html>\n";
    const std::size_t start = text.find(kHeadEnd);
    if (start == std::string::npos || text.size() < start + kHeadEnd.size() + kTail.size())
        return {};
    const std::size_t from = start + kHeadEnd.size();
    return text.substr(from, text.size() - kTail.size() - from);
}

/// Dispatches each page name into the model as the tutorial pane would, writing into the folder.
inline void Walk(ScriptModel& model, const TempFolder& folder, std::initializer_list<std::string_view> pages)
{
    for (const std::string_view page : pages)
        DispatchPage(model, folder.File(std::string(page) + ".html"));
}

/// Every fixture starts with an empty model of its own, as the tutorial pane has when it is shown.
class ModelFixture : public ::testing::Test {
protected:
    ScriptModel m_model;
    TempFolder m_folder;
};

} // namespace PageTest
