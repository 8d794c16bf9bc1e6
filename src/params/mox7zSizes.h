// mox7zSizes: the binary units byte sizes are written in (dictionaries, blocks, memory figures).
//
//   constexpr UINT64 kDictionary = 16 * MB;
#pragma once

#include <cstdint>

constexpr std::uint64_t KB = 1024;
constexpr std::uint64_t MB = 1024 * KB;
constexpr std::uint64_t GB = 1024 * MB;
