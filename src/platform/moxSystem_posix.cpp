// Machine facts on POSIX systems.
#include "moxSystem.h"

#include <unistd.h>

#include <atomic>

namespace {
std::atomic<UINT32> ProcessorCountOverride{0};
std::atomic<UINT64> PhysicalMemoryOverride{0};

// The configured processors, online or not: the machine's count, not the process's share. The C
// library reads them from a file at every call (every level a parameter set chooses asks), and the
// kernel fixes them at boot, so they are read once.
UINT32 ConfiguredProcessorCount() noexcept {
  static const UINT32 count = [] {
    const long n = sysconf(_SC_NPROCESSORS_CONF);
    return n > 0 ? static_cast<UINT32>(n) : 1u;
  }();
  return count;
}

}  // namespace

UINT32 GetProcessorCount() noexcept {
  if (const UINT32 pinned = ProcessorCountOverride.load()) return pinned;
  return ConfiguredProcessorCount();
}

void SetProcessorCountOverride(UINT32 ACount) noexcept { ProcessorCountOverride.store(ACount); }

UINT64 GetPhysicalMemory() noexcept {
  if (const UINT64 pinned = PhysicalMemoryOverride.load()) return pinned;
  const long pages = sysconf(_SC_PHYS_PAGES), pageSize = sysconf(_SC_PAGESIZE);
  return pages > 0 && pageSize > 0 ? static_cast<UINT64>(pages) * static_cast<UINT64>(pageSize) : 0;
}

void SetPhysicalMemoryOverride(UINT64 ABytes) noexcept { PhysicalMemoryOverride.store(ABytes); }
