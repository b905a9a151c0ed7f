#pragma once

#include <filesystem>
#include <random>
#include <string>
#include <string_view>
#include <system_error>

/// A fresh folder under the system's temporary folder for one test, removed with everything
/// in it afterwards.
class TemporaryFolder {
public:
    TemporaryFolder()
    {
        std::random_device seed;
        std::mt19937_64 random(seed());
        const std::filesystem::path base = std::filesystem::temp_directory_path();
        do {
            m_path = base / ("morsilo-test-" + std::to_string(random()));
        } while (!std::filesystem::create_directory(m_path));
    }
    ~TemporaryFolder()
    {
        std::error_code error;
        std::filesystem::remove_all(m_path, error);
    }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    /// The folder itself.
    const std::filesystem::path& Path() const { return m_path; }
    /// The path of a file in the folder, as the dispatcher receives it.
    std::string File(std::string_view name) const { return (m_path / name).string(); }

private:
    std::filesystem::path m_path;
};
