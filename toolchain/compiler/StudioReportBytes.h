#pragma once

#include <sys/types.h>
#ifndef _WIN32
#include <fcntl.h>
#endif

namespace hsp {

/// The bytes of a game's report file that the game and the studio lock: the game holds the first
/// for as long as it runs, a studio that listens holds the second. Both sides read them here, so
/// they cannot drift apart.
inline constexpr off_t kReportGameByte = 0;
inline constexpr off_t kReportStudioByte = 1;

#ifndef _WIN32
/// A lock of one of those bytes (F_RDLCK or F_WRLCK), to take with F_SETLK or ask about with F_GETLK.
inline struct flock ReportByteLock(short type, off_t byte)
{
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = byte;
    lock.l_len = 1;
    return lock;
}
#endif

} // namespace hsp
