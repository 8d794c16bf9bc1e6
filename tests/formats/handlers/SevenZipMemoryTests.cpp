// The memory estimate against 7zz itself, live: for a few settings of every format (small
// dictionaries, so that the whole run stays under a minute), the built-in set's encoder property
// string goes to 7zz as its switches, and the peak resident set of compressing piped input and of
// extracting it again (with the string's threads) must be within 10 % of the estimate, or 4 MB for
// small figures. A change in the level tables or in the estimate's terms that breaks the figures
// shows here; scripts/bench-memory measures the whole grid.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "SevenZipPeer.h"
#include "mox7zDllParameters.h"
#include "mox7zInParameters.h"
#include "mox7zMemoryUsage.h"
#include "mox7zOutParameters.h"
#include "mox7zSizes.h"
#include "moxText.h"

namespace {

struct MemoryPeerCase {
  const char *Name;
  const char *Format;  // 7zz's name of the format
  GUID ClassID;
  const wchar_t *Settings;  // applied to the set as the dialog applies a pasted string
  const char *Input;        // memory_bench_input's kind: "moderate" or "random" (no compression)
  std::uint64_t InputMB;    // enough for every table and block in flight to reach its size
};

void PrintTo(const MemoryPeerCase &c, std::ostream *os) { *os << c.Name; }

const MemoryPeerCase kCases[] = {
    {"7z_fastest", "7z", CLSID_7zFormat, L"x=1 0=LZMA2 mt=1", "moderate", 16},
    {"7z_chain_4MB", "7z", CLSID_7zFormat, L"x=3 0=LZMA2 0d=4m mt=1", "moderate", 24},
    // One stream with a helper thread; the decoder holds the one block whole.
    {"7z_tree_4MB_two_threads", "7z", CLSID_7zFormat, L"x=5 0=LZMA2 0d=4m mt=2", "random", 16},
    // Two streams side by side, blocks of 4 MB decoded side by side.
    {"7z_two_streams", "7z", CLSID_7zFormat, L"x=3 0=LZMA2 0d=1m mt=2", "random", 24},
    {"7z_lzma", "7z", CLSID_7zFormat, L"x=5 0=LZMA 0d=4m mt=2", "moderate", 24},
    {"7z_ppmd", "7z", CLSID_7zFormat, L"x=1 0=PPMd", "moderate", 16},
    {"7z_bzip2", "7z", CLSID_7zFormat, L"x=5 0=BZip2 mt=2", "moderate", 16},
    {"zip_deflate", "zip", CLSID_ZipFormat, L"x=9 m=Deflate mt=1", "moderate", 8},
    {"zip_ppmd", "zip", CLSID_ZipFormat, L"x=3 m=PPMd mt=1", "moderate", 16},
    {"zip_lzma", "zip", CLSID_ZipFormat, L"x=1 m=LZMA mt=1", "moderate", 16},
    {"xz_two_streams", "xz", CLSID_XzFormat, L"x=1 mt=2", "random", 8},
    {"gzip", "gzip", CLSID_GZipFormat, L"x=5", "moderate", 8},
    {"bzip2", "bzip2", CLSID_BZip2Format, L"x=9 mt=2", "moderate", 16},
};

TmoxParameterSetPtr BuiltInSet(const GUID &AClassID) {
  if (AClassID != CLSID_7zFormat) return BuiltInHandlerSet(AClassID);
  const TmoxRef<Tmox7zFormat> format = CreateParameterSet<Tmox7zFormat>();
  return TmoxParameterSetPtr(format->Interface());
}

// The peak resident set in bytes of the command, by /usr/bin/time; 0 when it failed.
std::uint64_t PeakOf(const std::string &ACommand, const std::string &AReport) {
  if (RunShell(ACommand) != 0) return 0;
  std::ifstream report(AReport);
  std::uint64_t kb = 0;
  report >> kb;
  return kb * 1024;
}

bool Near(std::uint64_t AEstimate, std::uint64_t APeak) {
  const std::uint64_t difference = AEstimate > APeak ? AEstimate - APeak : APeak - AEstimate;
  return difference <= APeak / 10 || difference <= 4 * MB;
}

class SevenZipMemory : public ::testing::TestWithParam<MemoryPeerCase> {
 protected:
  TFixtureFolder FFolder;
};

}  // namespace

TEST_P(SevenZipMemory, EstimateIsWithinTenPercentOfThePeak) {
  ASSERT_TRUE(SevenZipPresent()) << kSevenZipMissing;
  ASSERT_EQ(RunShell("test -x /usr/bin/time"), 0) << "/usr/bin/time is missing: scripts/deps installs it";
  const MemoryPeerCase &c = GetParam();
  const TmoxParameterSetPtr set = BuiltInSet(c.ClassID);
  const TmoxInResult applied = ApplyInParameters(set, c.Settings, Utf8ToWide(c.Format));
  ASSERT_TRUE(applied.Ok()) << WideToUtf8(applied.Message);
  const std::wstring properties = BuildOutParameters(set.Get());
  const TmoxMemoryUsage estimate = EstimateMemoryUsage(c.ClassID, properties);
  ASSERT_TRUE(estimate.Compress && estimate.Decompress) << WideToUtf8(properties);

  const std::string dir = WideToUtf8(FFolder.Path());
  const std::string archive = ShellQuote(dir + "out." + c.Format), report = ShellQuote(dir + "peak");
  std::string threads;
  std::istringstream words(WideToUtf8(properties));
  for (std::string word; words >> word;)
    if (word.starts_with("mt=") && word.size() <= 5) threads = " " + ShellQuote("-m" + word);

  const std::string compress = ShellQuote(MEMORY_BENCH_INPUT) + " " + std::to_string(c.InputMB * MB) + " " +
                               c.Input + " | /usr/bin/time -o " + report + " -f %M 7zz a -bd -y -t" + c.Format +
                               " -si " + archive + SevenZipSwitches(properties) + " >/dev/null 2>&1";
  const std::uint64_t compressing = PeakOf(compress, dir + "peak");
  ASSERT_NE(compressing, 0u) << compress;
  const std::string extract =
      "/usr/bin/time -o " + report + " -f %M 7zz x -so" + threads + " " + archive + " >/dev/null 2>&1";
  const std::uint64_t decompressing = PeakOf(extract, dir + "peak");
  ASSERT_NE(decompressing, 0u) << extract;

  EXPECT_PRED2(Near, *estimate.Compress, compressing)
      << WideToUtf8(properties) << ": compressing, estimate " << *estimate.Compress / MB << " MB, peak "
      << compressing / 1024 << " KB";
  EXPECT_PRED2(Near, *estimate.Decompress, decompressing)
      << WideToUtf8(properties) << ": decompressing, estimate " << *estimate.Decompress / MB << " MB, peak "
      << decompressing / 1024 << " KB";
}

INSTANTIATE_TEST_SUITE_P(Formats, SevenZipMemory, ::testing::ValuesIn(kCases),
                         [](const auto &info) { return std::string(info.param.Name); });
