#pragma once

namespace kvt {

/// What this library calls itself: the banner of the process log and of `getKVTVersion`.
inline constexpr const char* kVersionBanner = "Lnx64 Orvik-Trade VovariDOZ-EZ v4.1.1360-c492dfca";
/// The bare version a callback object reports and the API start compares with.
inline constexpr const char* kVersionText = "4.1.1360-c492dfca";

}  // namespace kvt
