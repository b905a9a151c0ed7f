// morsilo-walk run as a program: where it writes, what it prints and how it ends.

#include "platform/Encoding.h"
#include "support/TemporaryFolder.h"

#include "LearnerWalk.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct WalkResult {
    int status = -1;
    std::vector<std::string> lines;
};

// Runs the walk on the HTML folder with pages as arguments, or fed one per line on standard
// input when input is given; options go before the pages.
WalkResult RunWalk(const fs::path& htmlDir, const std::vector<std::string>& pages,
                   const std::optional<std::string>& input = std::nullopt,
                   const std::vector<std::string>& options = {})
{
    const fs::path scratch = htmlDir.parent_path();
    const std::string inputFile = (scratch / "walk-input").string();
    const std::string outputFile = (scratch / "walk-output").string();
    std::ofstream(inputFile, std::ios::binary | std::ios::trunc) << input.value_or("");

    std::vector<std::string> words{MORSILO_WALK, "--html-dir", htmlDir.string()};
    words.insert(words.end(), options.begin(), options.end());
    if (!input)
        words.insert(words.end(), pages.begin(), pages.end());
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, inputFile.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    WalkResult result;
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return result;
    int status = 0;
    if (waitpid(pid, &status, 0) == pid && WIFEXITED(status))
        result.status = WEXITSTATUS(status);
    std::ifstream output(outputFile, std::ios::binary);
    for (std::string line; std::getline(output, line);)
        result.lines.push_back(line);
    return result;
}

// A strict reader of the walk's lines: one flat JSON object whose values are strings, numbers,
// true, false or null. Gives the values as their JSON text, strings decoded; nothing when the
// line is no such object.
class FlatJson {
public:
    static std::optional<std::map<std::string, std::string>> Parse(const std::string& text)
    {
        FlatJson reader(text);
        std::map<std::string, std::string> fields;
        if (!reader.Take('{'))
            return std::nullopt;
        do {
            std::optional<std::string> key = reader.String();
            if (!key || !reader.Take(':'))
                return std::nullopt;
            std::optional<std::string> value = reader.Value();
            if (!value)
                return std::nullopt;
            fields[*key] = *value;
        } while (reader.Take(','));
        if (!reader.Take('}') || reader.m_at != text.size())
            return std::nullopt;
        return fields;
    }

private:
    explicit FlatJson(const std::string& text) : m_text(text) {}

    void SkipBlanks()
    {
        while (m_at < m_text.size() && m_text[m_at] == ' ')
            ++m_at;
    }
    bool Take(char c)
    {
        SkipBlanks();
        if (m_at >= m_text.size() || m_text[m_at] != c)
            return false;
        ++m_at;
        return true;
    }
    std::optional<std::string> String()
    {
        if (!Take('"'))
            return std::nullopt;
        std::string out;
        while (m_at < m_text.size()) {
            const char c = m_text[m_at++];
            if (c == '"')
                return out;
            if (static_cast<unsigned char>(c) < 0x20)
                return std::nullopt;
            if (c != '\\') {
                out += c;
                continue;
            }
            if (m_at >= m_text.size())
                return std::nullopt;
            const char e = m_text[m_at++];
            switch (e) {
            case '"': case '\\': case '/': out += e; break;
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            case 't': out += '\t'; break;
            case 'b': out += '\b'; break;
            case 'f': out += '\f'; break;
            case 'u': {
                if (m_at + 4 > m_text.size())
                    return std::nullopt;
                const unsigned long code = std::stoul(m_text.substr(m_at, 4), nullptr, 16);
                m_at += 4;
                // Only the control characters are escaped by the walk.
                if (code >= 0x80)
                    return std::nullopt;
                out += static_cast<char>(code);
                break;
            }
            default: return std::nullopt;
            }
        }
        return std::nullopt;
    }
    std::optional<std::string> Value()
    {
        SkipBlanks();
        if (m_at < m_text.size() && m_text[m_at] == '"')
            return String();
        const std::size_t start = m_at;
        while (m_at < m_text.size() && (std::isalnum(static_cast<unsigned char>(m_text[m_at])) || m_text[m_at] == '-'))
            ++m_at;
        const std::string word = m_text.substr(start, m_at - start);
        if (word == "true" || word == "false" || word == "null")
            return word;
        if (word.empty() || word.find_first_not_of("-0123456789") != std::string::npos)
            return std::nullopt;
        return word;
    }

    const std::string& m_text;
    std::size_t m_at = 0;
};

class WalkToolTest : public ::testing::Test {
protected:
    void SetUp() override { fs::create_directory(HtmlDir()); }

    fs::path HtmlDir() const { return m_folder.Path() / "html"; }

    // Every line of the run, read as JSON; the test fails on a line that is not.
    static std::vector<std::map<std::string, std::string>> Records(const WalkResult& result)
    {
        std::vector<std::map<std::string, std::string>> records;
        for (const std::string& line : result.lines) {
            EXPECT_TRUE(Encoding::IsValidUtf8(line)) << line;
            const auto record = FlatJson::Parse(line);
            EXPECT_TRUE(record.has_value()) << line;
            if (record)
                records.push_back(*record);
        }
        return records;
    }

    TemporaryFolder m_folder;
};

// A page name with a folder part once wrote outside the HTML folder: any file whose name began
// with a page keyword could be overwritten.
TEST_F(WalkToolTest, PageNamesWithAFolderPartAreRefusedAndWriteNothing)
{
    const fs::path outside = m_folder.Path() / "outside";
    fs::create_directory(outside);
    struct Row {
        const char* name;
        std::string page;
    };
    const Row rows[] = {
        {"parent folder", "../outside/index"},
        {"parent folder with an extension", "../outside/index.txt"},
        {"absolute path", (outside / "add_character").string()},
        {"backslash", "..\\outside\\index"},
        {"drive", "C:index"},
        {"the folder itself", "."},
        {"the folder above", ".."},
        {"another scheme", "file:///tmp/index.html"},
    };
    for (const Row& row : rows) {
        const WalkResult result = RunWalk(HtmlDir(), {"index", row.page});
        EXPECT_EQ(result.status, 1) << row.name;
        const auto records = Records(result);
        ASSERT_EQ(records.size(), 2u) << row.name;
        EXPECT_EQ(records[0].at("written"), "true") << row.name;
        EXPECT_EQ(records[1].at("page"), row.page) << row.name;
        EXPECT_EQ(records[1].at("dispatched"), "false") << row.name;
        EXPECT_EQ(records[1].at("written"), "false") << row.name;
        // The refused page records no step.
        EXPECT_EQ(records[1].at("steps"), "1") << row.name;
    }
    EXPECT_TRUE(fs::is_empty(outside));
    EXPECT_EQ(std::distance(fs::directory_iterator(m_folder.Path()), fs::directory_iterator()), 4)
        << "only html, outside and the walk's input and output";
}

TEST_F(WalkToolTest, APageThatCannotBeWrittenSaysSoAndFailsTheRun)
{
    // A folder where the page file should go takes no file of that name.
    fs::create_directory(HtmlDir() / "add_character.html");
    const WalkResult result = RunWalk(HtmlDir(), {"index", "add_character", "template", "nosuchpage", "index"});
    EXPECT_EQ(result.status, 1);
    const auto records = Records(result);
    ASSERT_EQ(records.size(), 5u);
    const char* written[] = {"true", "false", "null", "null", "true"};
    for (std::size_t i = 0; i < records.size(); ++i)
        EXPECT_EQ(records[i].at("written"), written[i]) << i;
    // The step is recorded all the same, as the tutorial pane records it.
    EXPECT_EQ(records[1].at("dispatched"), "true");
    EXPECT_EQ(records[1].at("steps"), "2");
}

TEST_F(WalkToolTest, AWalkWhosePagesAreAllWrittenEndsWithStatusZero)
{
    const WalkResult result = RunWalk(HtmlDir(), {}, "index\r\ntemplate\nindex\nadd_character\nhttp://example.com/index.html\n");
    EXPECT_EQ(result.status, 0);
    const auto records = Records(result);
    ASSERT_EQ(records.size(), 5u);
    EXPECT_EQ(records[3].at("page"), "add_character");
    EXPECT_EQ(records[3].at("written"), "true");
    EXPECT_EQ(records[4].at("dispatched"), "false");
    EXPECT_EQ(records[4].at("written"), "null");
    EXPECT_TRUE(fs::exists(HtmlDir() / "add_character.html"));
}

// Whatever bytes a page name had, every line is UTF-8: a CP932 name is converted (its
// backslash trail byte is part of a character, no separator), other bytes are replaced.
TEST_F(WalkToolTest, EveryLineIsUtf8JsonWhateverBytesThePageNameHad)
{
    struct Row {
        const char* name;
        std::string bytes;
        std::string printed;
        bool written;
    };
    const Row rows[] = {
        {"UTF-8", "index\xE8\xA1\xA8", "index\xE8\xA1\xA8", true},
        {"CP932 with a backslash trail byte", "index\x95\x5C", "index\xE8\xA1\xA8", true},
        {"CP932 katakana", "sound\x83\x5C", "sound\xE3\x82\xBD", true},
        {"a byte that is neither", "index\xFF", "index\xEF\xBF\xBD", true},
        {"a UTF-8 name with a stray byte", "index\xE8\xA1\xA8\x80", "index\xE8\xA1\xA8\xEF\xBF\xBD", true},
        {"an encoded surrogate", "index\xED\xA0\x80", "index\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD", true},
        {"control characters", "index\x01\x1F", "index\x01\x1F", true},
    };
    std::string input;
    for (const Row& row : rows)
        input += row.bytes + "\n";
    const WalkResult result = RunWalk(HtmlDir(), {}, input);
    EXPECT_EQ(result.status, 0);
    const auto records = Records(result);
    ASSERT_EQ(records.size(), std::size(rows));
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        EXPECT_EQ(records[i].at("page"), rows[i].printed) << rows[i].name;
        EXPECT_EQ(records[i].at("written"), rows[i].written ? "true" : "false") << rows[i].name;
    }
    // The page file keeps the name's own bytes.
    EXPECT_TRUE(fs::exists(HtmlDir() / "index\x95\x5C.html"));
}

// With --script every line also holds the model answer after its step, with LF line ends: the
// script of the learner who did every step of the road at its arrows.
TEST_F(WalkToolTest, WithScriptEveryLineHoldsTheLearnersScript)
{
    const Road& road = LearnerRoads().front();
    std::vector<std::string> scripts;
    TemporaryFolder walkFolder;
    const WalkOutcome outcome = WalkRoad(road, walkFolder.Path(), [&](const std::string&, const std::string& script) {
        scripts.push_back(script);
        std::erase(scripts.back(), '\r');
    });
    ASSERT_EQ(outcome.wrong, "");

    const WalkResult result = RunWalk(HtmlDir(), road.pages, std::nullopt, {"--script"});
    EXPECT_EQ(result.status, 0);
    const auto records = Records(result);
    ASSERT_EQ(records.size(), road.pages.size());
    for (std::size_t i = 0; i < records.size(); ++i)
        EXPECT_EQ(records[i].at("script"), scripts[i]) << road.pages[i];
    EXPECT_NE(records.back().at("script").find("\tE3DSigLoad pathbuf.0, hsid(0)\n"), std::string::npos);

    // Without the option the lines are as they always were.
    for (const auto& record : Records(RunWalk(HtmlDir(), road.pages)))
        EXPECT_EQ(record.count("script"), 0u);
}

} // namespace
