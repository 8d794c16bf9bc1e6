// mox7zMemoryUsage: how much memory compressing and decompressing take with the settings of an
// encoder property string, for the formats of the built-in sets (7z, zip, xz, gzip, bzip2, tar,
// wim).
//
// The figures are the peak resident set of 7-Zip's own encoder and decoder (7zz) as measured for
// input of unknown size, large enough that every table and buffer reaches its full size, and that
// does not compress, which makes the blocks in flight of multi-threaded LZMA2 their largest (see
// README, "Memory"). They include the program's own share of a few megabytes. Decompressing is
// counted with as many threads as compressing, for the size of input that takes the most.
//
//   TmoxMemoryUsage m = EstimateMemoryUsage(CLSID_7zFormat, L"x=5 0=LZMA2 0d=16777216B 0fb=32 s=2147483648B mt=1 qs=on");
//   // m.Compress: about 190 MB, m.Decompress: about 22 MB
//   m = EstimateMemoryUsage(CLSID_7zFormat, L"x=5 0=ZSTD mt=2");   // both unknown: a registry codec
#pragma once

#include <optional>
#include <string_view>

#include "moxTypes.h"

struct TmoxMemoryUsage {
  // Bytes, rounded up to whole megabytes; none where the settings cannot be judged.
  std::optional<UINT64> Compress;
  std::optional<UINT64> Decompress;
};

// AFormatClassID: the 7-Zip handler class ID of the chosen format (CLSID_7zFormat, CLSID_ZipFormat,
// CLSID_XzFormat, ...). AProperties: the encoder property string as the format's built-in set writes
// it. Both figures are unknown for another format, a method of a codec module (ZSTD in the 7z
// set), a string without the level that the set always writes, and any key the estimate does not
// know. A pure function of its arguments.
TmoxMemoryUsage EstimateMemoryUsage(const GUID &AFormatClassID, std::wstring_view AProperties);
