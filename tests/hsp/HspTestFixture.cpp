#include "HspTestFixture.h"

#include "platform/qt/Shell.h"

#include <QUrl>

#include <cstdlib>
#include <fstream>
#include <iterator>

namespace {

constexpr const char* kSwitches[] = {"HSPREC_COMP_RESULT", "HSPREC_RUN_RESULT", "HSPREC_MAKE_RESULT",
                                     "HSPREC_RUNTIME", "HSPREC_COMP_THROW", "HSPREC_MESSAGES"};

} // namespace

void HspTestFixture::SetUp()
{
    m_previousFolder = std::filesystem::current_path();
    std::string pattern = (std::filesystem::temp_directory_path() / "morsilo-hsp-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    m_folder = pattern;
    std::filesystem::current_path(m_folder);
    // The log sits outside the working folder so that no test can mistake it for a build file.
    m_log = m_folder.string() + ".log";
    setenv("HSPREC_LOG", m_log.c_str(), 1);
    for (const char* name : kSwitches)
        unsetenv(name);
    MessageBox::SetSinkForTesting([this](const MessageBox::Captured& box) {
        m_messages.push_back(box);
        return m_answer;
    });
    Shell::SetOpenerForTesting([this](const QUrl& url) {
        m_opened.push_back(url.toLocalFile().toStdString());
        return true;
    });
}

void HspTestFixture::TearDown()
{
    MessageBox::SetSinkForTesting(nullptr);
    Shell::SetOpenerForTesting(nullptr);
    for (const char* name : kSwitches)
        unsetenv(name);
    unsetenv("HSPREC_LOG");
    std::filesystem::current_path(m_previousFolder);
    std::error_code ignored;
    std::filesystem::remove_all(m_folder, ignored);
    std::filesystem::remove(m_log, ignored);
}

std::vector<std::string> HspTestFixture::Calls() const
{
    std::vector<std::string> calls;
    std::ifstream in(m_log);
    for (std::string line; std::getline(in, line);)
        calls.push_back(line);
    return calls;
}

void HspTestFixture::ClearCalls() const
{
    std::error_code ignored;
    std::filesystem::remove(m_log, ignored);
}

std::vector<std::string> HspTestFixture::Warnings() const
{
    std::vector<std::string> texts;
    for (const MessageBox::Captured& box : m_messages) {
        EXPECT_EQ(box.kind, "warning") << box.text;
        texts.push_back(box.text);
    }
    return texts;
}

std::string HspTestFixture::ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return "<missing>";
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void HspTestFixture::WriteFile(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}
