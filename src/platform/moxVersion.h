// moxVersion: the version of the running Windows system.
//
//   std::uint32_t major, minor;
//   if (!ReadWindowsVersion(major, minor)) { major = 5; minor = 1; }
#pragma once

#include <cstdint>

// The version RtlGetVersion reports. False when the call fails, and always on systems other than
// Windows.
bool ReadWindowsVersion(std::uint32_t &major, std::uint32_t &minor);
// The same with the build number.
bool ReadWindowsVersion(std::uint32_t &major, std::uint32_t &minor, std::uint32_t &build);
