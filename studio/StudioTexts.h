#pragma once

/// The texts that the studio core itself hands to its faces.
namespace StudioTexts {

/// Why a work file is refused whose script is longer than any editor takes.
inline constexpr char kOpenReasonTooLong[] = "スクリプトが長すぎてエディタに入りません";
/// The page every new document starts on.
inline constexpr char kHomePage[] = "index.html";

} // namespace StudioTexts
