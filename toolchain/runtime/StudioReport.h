#pragma once

#include <string>
#include <string_view>

namespace hsp {

/// How the runtime tells the studio that started it how the game ended: through the file named
/// by "--report FILE". While the game runs it holds a write lock on the file's first byte; the
/// first line is "started", and an error adds "error", tab, file, tab, line, tab, message. The
/// studio holds a lock on the second byte while it listens; when none does, the runtime shows
/// its errors itself, as it does when it was started alone.
class StudioReport {
public:
    StudioReport() = default;
    ~StudioReport();
    StudioReport(const StudioReport&) = delete;
    StudioReport& operator=(const StudioReport&) = delete;

    /// Takes the report file, empties it and writes "started". False when it cannot be had;
    /// the game then runs as if started alone.
    bool Open(const std::string& path);
    /// True while a studio listens on the report file that was opened.
    bool IsStudioListening() const;
    /// Adds an error; line 0 and an empty file for an error of no line of the script.
    void AddError(std::string_view file, int line, std::string_view message);
    /// The report's line of an error, with its line break (a face that runs the game itself
    /// hands the studio core the same lines).
    static std::string ErrorRecord(std::string_view file, int line, std::string_view message);

private:
    int m_fd = -1;
};

} // namespace hsp
