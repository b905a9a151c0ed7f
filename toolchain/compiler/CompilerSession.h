#pragma once

#include <filesystem>
#include <mutex>
#include <string>

namespace hsp {

/// The state behind the compiler library's exported functions: the names set by hsc_ini,
/// hsc_refname and hsc_objname, and the messages of the last compilation.
class CompilerSession {
public:
    /// toolFolder: the program folder that holds the library, the runtime and common/.
    explicit CompilerSession(std::filesystem::path toolFolder);

    void SetSource(std::string path);
    void SetRefName(std::string name);
    void SetObjectName(std::string name);
    /// Compiles the source and writes the object file; 0 on success. debug: a compilation for
    /// running (hsc_comp's first argument 1), where _debug is defined.
    int Compile(bool debug = false);
    /// Builds hsptmp.exe in the current directory from start.ax; 0 on success.
    int MakeExecutable(const char* packList);
    /// The runtime an object file names with #runtime, or empty.
    std::string RuntimeOf(const std::string& objectPath) const;

    /// Copies the messages into buffer (at most size - 1 bytes and a terminating zero);
    /// returns the length of all messages.
    int CopyMessages(char* buffer, std::size_t size) const;
    void ClearMessages();
    /// Forgets names and messages.
    void Reset();

    std::mutex& Mutex() { return m_mutex; }

private:
    int BuildExecutable(const char* packList);

    std::filesystem::path m_toolFolder;
    std::string m_source;
    std::string m_refName;
    std::string m_objectName;
    std::string m_messages;
    mutable std::mutex m_mutex;
};

} // namespace hsp
