#pragma once

#include "platform/qt/MessageBox.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

/// Runs each test in a fresh temporary current directory, captures message boxes and reads
/// what the recording compiler library logged.
class HspTestFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    /// The calls the recording library received since the last ClearCalls, one per line.
    std::vector<std::string> Calls() const;
    /// Forgets the calls logged so far.
    void ClearCalls() const;
    /// The texts of the warnings shown so far.
    std::vector<std::string> Warnings() const;
    /// The folders and files handed to the desktop so far.
    std::vector<std::string> Opened() const { return m_opened; }
    /// The whole content of a file, or "<missing>" when it cannot be read.
    static std::string ReadFile(const std::filesystem::path& path);
    /// Writes a file with exactly these bytes.
    static void WriteFile(const std::filesystem::path& path, const std::string& bytes);

    std::filesystem::path m_folder;
    std::vector<MessageBox::Captured> m_messages;
    /// The answer to boxes with a second button: Yes chooses it.
    MessageBox::Answer m_answer = MessageBox::Answer::No;
    std::vector<std::string> m_opened;

private:
    std::filesystem::path m_previousFolder;
    std::filesystem::path m_log;
};
