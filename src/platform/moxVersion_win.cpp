/*
 * Looks up RtlGetVersion in ntdll at run time and copies its numbers out only after it succeeds,
 * so defaults set by the caller survive a false return. The overload without a build number calls
 * the other and drops the build.
 */
#include "moxVersion.h"

#include "moxTypes.h"

bool ReadWindowsVersion(std::uint32_t &major, std::uint32_t &minor, std::uint32_t &build) {
  using TRtlGetVersion = LONG(WINAPI *)(OSVERSIONINFOW *);
  // GetModuleHandleW adds no reference, so there is nothing to free.
  const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  const auto rtlGetVersion =
      ntdll ? reinterpret_cast<TRtlGetVersion>(reinterpret_cast<void *>(GetProcAddress(ntdll, "RtlGetVersion")))
            : nullptr;
  if (!rtlGetVersion) return false;
  OSVERSIONINFOW info{};
  info.dwOSVersionInfoSize = sizeof info;  // 276 bytes, the wide structure
  static_assert(sizeof(OSVERSIONINFOW) == 276);
  if (rtlGetVersion(&info) != 0) return false;
  major = info.dwMajorVersion;
  minor = info.dwMinorVersion;
  build = info.dwBuildNumber;
  return true;
}

bool ReadWindowsVersion(std::uint32_t &major, std::uint32_t &minor) {
  std::uint32_t build = 0;
  return ReadWindowsVersion(major, minor, build);
}
