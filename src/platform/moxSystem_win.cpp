// Machine facts on Windows.
#include "moxSystem.h"

#include <atomic>

namespace {
std::atomic<UINT32> ProcessorCountOverride{0};
std::atomic<UINT64> PhysicalMemoryOverride{0};
}

UINT32 GetProcessorCount() noexcept {
  if (const UINT32 pinned = ProcessorCountOverride.load()) return pinned;
  // The native system's view, so a 32-bit program on a 64-bit system sees every processor.
  SYSTEM_INFO info{};
  GetNativeSystemInfo(&info);
  return info.dwNumberOfProcessors > 0 ? static_cast<UINT32>(info.dwNumberOfProcessors) : 1;
}

void SetProcessorCountOverride(UINT32 ACount) noexcept { ProcessorCountOverride.store(ACount); }

UINT64 GetPhysicalMemory() noexcept {
  if (const UINT64 pinned = PhysicalMemoryOverride.load()) return pinned;
  MEMORYSTATUSEX status{};
  status.dwLength = sizeof(status);
  return GlobalMemoryStatusEx(&status) ? status.ullTotalPhys : 0;
}

void SetPhysicalMemoryOverride(UINT64 ABytes) noexcept { PhysicalMemoryOverride.store(ABytes); }
