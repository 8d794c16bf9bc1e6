#include "mox7zMemoryUsage.h"

#include <algorithm>
#include <bit>
#include <cwctype>
#include <initializer_list>
#include <map>
#include <string>

#include "mox7zDllParameters.h"
#include "mox7zHandlerParameters.h"
#include "mox7zSizes.h"

// Every figure below is the peak resident set of 7zz 26.02 compressing piped input (so that it
// cannot shrink its tables to the input's size) and extracting the result, on Linux x86-64; see
// README, "Memory", and scripts/bench-memory, which measures them again.

namespace {

// ---------------------------------------------------------------------------------------------
// The property string

// The items of a property string by key (lower case); a later item of a key wins, as in 7-Zip.
class TSettings {
 public:
  // None when an item is no KEY=VALUE.
  static std::optional<TSettings> Read(std::wstring_view AText);

  // Whether every key is one of AKnown: a key the estimate does not know may change the memory.
  bool OnlyKeys(std::initializer_list<std::wstring_view> AKnown) const;
  std::wstring Text(const std::wstring &AKey) const;
  // A number or a size as the sets write them ("16777216B"); none when absent or no number.
  std::optional<UINT64> Number(const std::wstring &AKey) const;

 private:
  std::map<std::wstring, std::wstring> FItems;
};

std::wstring LowerCase(std::wstring_view AText) {
  std::wstring lower(AText);
  for (wchar_t &c : lower) c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
  return lower;
}

std::optional<TSettings> TSettings::Read(std::wstring_view AText) {
  TSettings settings;
  std::size_t at = 0;
  while (at < AText.size()) {
    if (AText[at] == L' ') {
      ++at;
      continue;
    }
    const std::size_t end = std::min(AText.find(L' ', at), AText.size());
    const std::wstring_view item = AText.substr(at, end - at);
    const std::size_t equals = item.find(L'=');
    if (equals == std::wstring_view::npos || equals == 0) return std::nullopt;
    settings.FItems[LowerCase(item.substr(0, equals))] = LowerCase(item.substr(equals + 1));
    at = end;
  }
  return settings;
}

bool TSettings::OnlyKeys(std::initializer_list<std::wstring_view> AKnown) const {
  return std::all_of(FItems.begin(), FItems.end(), [&](const auto &item) {
    return std::find(AKnown.begin(), AKnown.end(), item.first) != AKnown.end();
  });
}

std::wstring TSettings::Text(const std::wstring &AKey) const {
  const auto found = FItems.find(AKey);
  return found == FItems.end() ? std::wstring() : found->second;
}

std::optional<UINT64> TSettings::Number(const std::wstring &AKey) const {
  std::wstring text = Text(AKey);
  if (!text.empty() && text.back() == L'b') text.pop_back();
  if (text.empty() || text.size() > 19) return std::nullopt;
  UINT64 value = 0;
  for (wchar_t c : text) {
    if (c < L'0' || c > L'9') return std::nullopt;
    value = value * 10 + static_cast<UINT64>(c - L'0');
  }
  return value;
}

// ---------------------------------------------------------------------------------------------
// What a run holds

struct TUsage {
  UINT64 Compress = 0;
  UINT64 Decompress = 0;
};

// The program itself with one stream going through it: code, libraries, the stream buffers of 7z,
// xz, gzip, bzip2, tar and wim. zip keeps a few more megabytes of buffers on both sides.
constexpr UINT64 kProgram = 5 * MB;
constexpr UINT64 kZipCompressBuffers = 4 * MB;

// ---------------------------------------------------------------------------------------------
// LZMA and LZMA2 (7z, xz, zip)

// Levels 1 to 4 find matches through hash chains, 5 to 9 through binary trees.
enum class TMatchFinder { HashChain, BinaryTree };

TMatchFinder FinderOfLevel(UINT64 ALevel) {
  return ALevel <= 4 ? TMatchFinder::HashChain : TMatchFinder::BinaryTree;
}

UINT64 PowerOfTwoAtLeast(UINT64 AValue) { return std::bit_ceil(std::max<UINT64>(AValue, 1)); }

// The hash heads: 4-byte entries, half as many as the dictionary rounded up to a power of two has
// bytes, a quarter as many from 64 MB on.
UINT64 HashHeads(UINT64 ADictionary) {
  const UINT64 rounded = PowerOfTwoAtLeast(ADictionary);
  return rounded <= 32 * MB ? 2 * rounded : rounded;
}

// The links from every position of the dictionary to earlier ones with the same hash: one 4-byte
// link per byte for a chain, two for a tree.
UINT64 MatchLinks(UINT64 ADictionary, TMatchFinder AFinder) {
  return (AFinder == TMatchFinder::BinaryTree ? 8 : 4) * ADictionary;
}

// What the window of one stream keeps beyond the dictionary: the input read ahead.
UINT64 WindowReserve(UINT64 ADictionary) {
  if (ADictionary <= 64 * MB) return ADictionary / 2;
  if (ADictionary <= 256 * MB) return ADictionary / 4 + 16 * MB;
  if (ADictionary <= 768 * MB) return ADictionary / 2;
  return ADictionary / 4;
}

// Below 4 MB, LZMA2 reads ahead more than its window holds: about 5.3 MB less 1.65 bytes per
// dictionary byte.
UINT64 Lzma2SmallWindowReadAhead(UINT64 ADictionary) {
  const UINT64 readAhead = 5427 * KB, shrink = ADictionary * 165 / 100;
  return readAhead > shrink ? readAhead - shrink : 0;
}

// A binary tree searched by a helper thread keeps that thread's buffers: with two threads or more,
// and in xz always.
constexpr UINT64 kTreeHelper = 7 * MB + 256 * KB;

// LZMA2 with more threads than one stream uses compresses blocks of four dictionaries (1 MB to
// 256 MB) side by side, each stream with its own match finder, input block and packed block.
UINT64 LzmaBlockSize(UINT64 ADictionary) { return std::clamp<UINT64>(4 * ADictionary, 1 * MB, 256 * MB); }

// The decoder's own state and buffers beside its dictionary.
constexpr UINT64 kLzmaDecoder = 768 * KB;

enum class TLzmaContainer {
  SevenZip,  // LZMA2 in 7z: the decoder knows the size and decodes a stream no longer than a block
             // as a block of its own when it has threads to spare
  Xz,        // LZMA2 in xz
  Plain,     // LZMA (7z, zip): one stream, one decoder
};

struct TLzma {
  UINT64 Dictionary = 0;
  TMatchFinder Finder = TMatchFinder::BinaryTree;
  UINT64 Threads = 1;
  TLzmaContainer Container = TLzmaContainer::Plain;
};

bool IsLzma2(const TLzma &ALzma) { return ALzma.Container != TLzmaContainer::Plain; }

// Streams compressed side by side: a tree takes two threads per stream, a chain one.
UINT64 LzmaStreams(const TLzma &ALzma) {
  if (!IsLzma2(ALzma)) return 1;
  const UINT64 perStream = ALzma.Finder == TMatchFinder::BinaryTree ? 2 : 1;
  return std::max<UINT64>(1, ALzma.Threads / perStream);
}

bool HasTreeHelper(const TLzma &ALzma) {
  return ALzma.Finder == TMatchFinder::BinaryTree && (ALzma.Threads >= 2 || ALzma.Container == TLzmaContainer::Xz);
}

UINT64 LzmaCompress(const TLzma &ALzma) {
  const UINT64 d = ALzma.Dictionary;
  const UINT64 finder = MatchLinks(d, ALzma.Finder) + HashHeads(d) + (HasTreeHelper(ALzma) ? kTreeHelper : 0);
  const UINT64 streams = LzmaStreams(ALzma);
  if (streams == 1)
    return kProgram + d + WindowReserve(d) + finder + (IsLzma2(ALzma) ? Lzma2SmallWindowReadAhead(d) : 0);
  // Each stream reads its block instead of a window, and holds the block packed, which for input
  // that does not compress is as large. One more block, read ahead or waiting to be written, is in
  // flight in some runs and not in others, as the threads happen to meet: half of it is counted,
  // which keeps the figure close to both.
  const UINT64 block = LzmaBlockSize(d);
  return kProgram + streams * (finder + 2 * block) + block / 2;
}

// The dictionary the decoder allocates: LZMA2 writes it as 2^n or 3 * 2^(n-1) bytes.
UINT64 Lzma2DecoderDictionary(UINT64 ADictionary) {
  const UINT64 power = PowerOfTwoAtLeast(ADictionary);
  return ADictionary <= power / 4 * 3 ? power / 4 * 3 : power;
}

// Decoding with as many threads as compressing. A block decoded by a thread of its own is held
// whole, with its packed data.
UINT64 LzmaDecompress(const TLzma &ALzma) {
  const UINT64 block = LzmaBlockSize(ALzma.Dictionary);
  if (LzmaStreams(ALzma) >= 2) return kProgram + ALzma.Threads * 2 * block;
  if (!IsLzma2(ALzma)) return kProgram + ALzma.Dictionary + kLzmaDecoder;
  const UINT64 dictionary = Lzma2DecoderDictionary(ALzma.Dictionary) + kLzmaDecoder;
  const bool wholeBlock = ALzma.Container == TLzmaContainer::SevenZip && ALzma.Threads >= 2;
  return kProgram + (wholeBlock ? std::max(dictionary, 2 * block) : dictionary);
}

TUsage LzmaUsage(const TLzma &ALzma) { return {LzmaCompress(ALzma), LzmaDecompress(ALzma)}; }

// ---------------------------------------------------------------------------------------------
// PPMd, BZip2, Deflate

// PPMd allocates its model memory at once and fills it whatever the order; its tables add a little,
// and zip's PPMd decoder another megabyte.
constexpr UINT64 kPPMdTables = 768 * KB;
constexpr UINT64 kZipPPMdDecoder = 1 * MB;

TUsage PPMdUsage(UINT64 AMemory) {
  return {kProgram + AMemory + kPPMdTables, kProgram + AMemory + kPPMdTables};
}

// Each BZip2 thread sorts a block of its own: about ten bytes for each byte of the block, and its
// output; more than one pass keeps a second output. The decoder always makes room for the largest
// block, 900 KB.
UINT64 BZip2Compress(UINT64 ABlockSize, UINT64 AThreads, UINT64 APasses) {
  const UINT64 perThread = 1700 * KB + ABlockSize * 41 / 4 + (APasses > 1 ? 720 * KB : 0);
  return kProgram + std::max<UINT64>(1, AThreads) * perThread;
}
constexpr UINT64 kBZip2Decoder = 5 * MB + 256 * KB;

// Deflate's tables are small and fixed: hash heads, links of its 32 KB (64 KB) window, the
// optimizer's buffers.
constexpr UINT64 kDeflateEncoder = 1536 * KB;
constexpr UINT64 kDeflate64Encoder = 1792 * KB;
constexpr UINT64 kDeflateDecoder = 1 * MB;

// ---------------------------------------------------------------------------------------------
// Formats

// A level as the sets write it, 0 to 9.
std::optional<UINT64> Level(const TSettings &ASettings) {
  const std::optional<UINT64> level = ASettings.Number(L"x");
  return level && *level <= 9 ? level : std::nullopt;
}

std::optional<UINT64> Threads(const TSettings &ASettings) {
  const std::optional<UINT64> threads = ASettings.Number(L"mt");
  return threads && *threads >= 1 && *threads <= 64 ? threads : std::nullopt;
}

// Passes as the level sets them where the set writes none (7z's BZip2).
UINT64 BZip2PassesOfLevel(UINT64 ALevel) { return ALevel >= 9 ? 7 : ALevel >= 7 ? 2 : 1; }

std::optional<TUsage> SevenZipUsage(const TSettings &ASettings) {
  if (!ASettings.OnlyKeys({L"x", L"0", L"0d", L"0fb", L"0mem", L"0o", L"s", L"mt", L"qs", L"he"})) return std::nullopt;
  const std::optional<UINT64> level = Level(ASettings);
  if (!level) return std::nullopt;
  if (*level == 0) return TUsage{kProgram, kProgram};
  const std::wstring method = ASettings.Text(L"0");
  if (method == L"ppmd") {
    const std::optional<UINT64> memory = ASettings.Number(L"0mem");
    if (!memory) return std::nullopt;
    return PPMdUsage(*memory);
  }
  const std::optional<UINT64> dictionary = ASettings.Number(L"0d");
  const std::optional<UINT64> threads = Threads(ASettings);
  if (!dictionary || !threads) return std::nullopt;
  if (method == L"bzip2")
    return TUsage{BZip2Compress(*dictionary, *threads, BZip2PassesOfLevel(*level)), kProgram + kBZip2Decoder};
  if (method != L"lzma2" && method != L"lzma") return std::nullopt;
  const TLzmaContainer container = method == L"lzma2" ? TLzmaContainer::SevenZip : TLzmaContainer::Plain;
  return LzmaUsage({*dictionary, FinderOfLevel(*level), *threads, container});
}

// zip compresses files side by side where a method's encoder takes one thread (Deflate, Deflate64,
// PPMd, LZMA with hash chains) or two (LZMA with a binary tree), each file with an encoder and
// stream buffers of its own; BZip2 spreads its blocks over the threads of one file. A file
// compressed beside the one being written also keeps its packed data until its turn comes, which
// depends on the files and is left out.
std::optional<TUsage> ZipUsage(const TSettings &ASettings) {
  if (!ASettings.OnlyKeys({L"x", L"m", L"fb", L"pass", L"d", L"mem", L"o", L"mt", L"em"})) return std::nullopt;
  const std::optional<UINT64> level = Level(ASettings);
  if (!level) return std::nullopt;
  const TUsage stored{kProgram + kZipCompressBuffers, kProgram};
  const std::wstring method = ASettings.Text(L"m");
  if (*level == 0) return stored;
  const std::optional<UINT64> threads = Threads(ASettings);
  if (!threads) return std::nullopt;
  const auto sideBySide = [&](UINT64 AThreadsPerFile, UINT64 AEncoder, UINT64 ADecoder) {
    const UINT64 files = std::max<UINT64>(1, *threads / AThreadsPerFile);
    return TUsage{kProgram + files * (kZipCompressBuffers + AEncoder), kProgram + ADecoder};
  };
  if (method == L"deflate") return sideBySide(1, kDeflateEncoder, kDeflateDecoder);
  if (method == L"deflate64") return sideBySide(1, kDeflate64Encoder, kDeflateDecoder);
  if (method == L"ppmd") {
    const std::optional<UINT64> memory = ASettings.Number(L"mem");
    if (!memory) return std::nullopt;
    return sideBySide(1, *memory + kPPMdTables, *memory + kPPMdTables + kZipPPMdDecoder);
  }
  const std::optional<UINT64> dictionary = ASettings.Number(L"d");
  if (!dictionary) return std::nullopt;
  if (method == L"bzip2") {
    const UINT64 passes = ASettings.Number(L"pass").value_or(1);
    return TUsage{kZipCompressBuffers + BZip2Compress(*dictionary, *threads, passes), kProgram + kBZip2Decoder};
  }
  if (method != L"lzma") return std::nullopt;
  const TMatchFinder finder = FinderOfLevel(*level);
  const UINT64 perFile = finder == TMatchFinder::BinaryTree ? 2 : 1;
  const TUsage lzma = LzmaUsage({*dictionary, finder, std::min(*threads, perFile), TLzmaContainer::Plain});
  return sideBySide(perFile, lzma.Compress - kProgram, lzma.Decompress - kProgram);
}

std::optional<TUsage> XzUsage(const TSettings &ASettings) {
  if (!ASettings.OnlyKeys({L"x", L"d", L"fb", L"mt"})) return std::nullopt;
  const std::optional<UINT64> level = Level(ASettings);
  const std::optional<UINT64> dictionary = ASettings.Number(L"d");
  const std::optional<UINT64> threads = Threads(ASettings);
  if (!level || !dictionary || !threads) return std::nullopt;
  return LzmaUsage({*dictionary, FinderOfLevel(*level), *threads, TLzmaContainer::Xz});
}

std::optional<TUsage> GZipUsage(const TSettings &ASettings) {
  if (!ASettings.OnlyKeys({L"x", L"fb", L"pass"}) || !Level(ASettings)) return std::nullopt;
  return TUsage{kProgram + kDeflateEncoder, kProgram + kDeflateDecoder};
}

std::optional<TUsage> BZip2FormatUsage(const TSettings &ASettings) {
  if (!ASettings.OnlyKeys({L"x", L"d", L"pass", L"mt"})) return std::nullopt;
  const std::optional<UINT64> blockSize = ASettings.Number(L"d");
  const std::optional<UINT64> threads = Threads(ASettings);
  if (!Level(ASettings) || !blockSize || !threads) return std::nullopt;
  return TUsage{BZip2Compress(*blockSize, *threads, ASettings.Number(L"pass").value_or(1)), kProgram + kBZip2Decoder};
}

// tar and wim copy what they are given.
std::optional<TUsage> StoredUsage(const TSettings &ASettings) {
  if (!ASettings.OnlyKeys({})) return std::nullopt;
  return TUsage{kProgram, kProgram};
}

std::optional<TUsage> FormatUsage(const GUID &AFormatClassID, const TSettings &ASettings) {
  if (AFormatClassID == CLSID_7zFormat) return SevenZipUsage(ASettings);
  if (AFormatClassID == CLSID_ZipFormat) return ZipUsage(ASettings);
  if (AFormatClassID == CLSID_XzFormat) return XzUsage(ASettings);
  if (AFormatClassID == CLSID_GZipFormat) return GZipUsage(ASettings);
  if (AFormatClassID == CLSID_BZip2Format) return BZip2FormatUsage(ASettings);
  if (AFormatClassID == CLSID_TarFormat || AFormatClassID == CLSID_WimFormat) return StoredUsage(ASettings);
  return std::nullopt;
}

UINT64 WholeMegabytes(UINT64 ABytes) { return (ABytes + MB - 1) / MB * MB; }

}  // namespace

TmoxMemoryUsage EstimateMemoryUsage(const GUID &AFormatClassID, std::wstring_view AProperties) {
  const std::optional<TSettings> settings = TSettings::Read(AProperties);
  if (!settings) return {};
  const std::optional<TUsage> usage = FormatUsage(AFormatClassID, *settings);
  if (!usage) return {};
  return {WholeMegabytes(usage->Compress), WholeMegabytes(usage->Decompress)};
}
