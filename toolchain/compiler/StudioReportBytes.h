#pragma once

#include <sys/types.h>

namespace hsp {

/// The bytes of a game's report file that the game and the studio lock: the game holds the first
/// for as long as it runs, a studio that listens holds the second. Both sides read them here, so
/// they cannot drift apart.
inline constexpr off_t kReportGameByte = 0;
inline constexpr off_t kReportStudioByte = 1;

} // namespace hsp
