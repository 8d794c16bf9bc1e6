// moxSystem: facts about the machine the core needs.
//
// The processor count is the number the system reports for the whole machine, not limited to the
// process's affinity; the thread settings of the codec parameter sets are derived from it:
//
//   UINT32 threads = std::min<UINT32>(GetProcessorCount(), 8);
//
// Tests pin it with SetProcessorCountOverride(n) and clear the pin with 0; the same for the
// physical memory, against which the dialog weighs the memory its settings need.
#pragma once

#include "moxTypes.h"

// The machine's processor count; at least 1.
UINT32 GetProcessorCount() noexcept;

// Makes GetProcessorCount return ACount from now on; 0 returns to the system's count.
void SetProcessorCountOverride(UINT32 ACount) noexcept;

// The machine's physical memory in bytes; 0 when the system does not say.
UINT64 GetPhysicalMemory() noexcept;

// Makes GetPhysicalMemory return ABytes from now on; 0 returns to the system's figure.
void SetPhysicalMemoryOverride(UINT64 ABytes) noexcept;
