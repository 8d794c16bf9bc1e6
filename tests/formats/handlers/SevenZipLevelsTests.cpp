// What the built-in handler sets write for a level is what 7-Zip's own module does at that level.
// For every format, method and level the dialog offers, 7zz compresses one input twice: with the
// set's encoder property string as its switches, and with only its own -mx=L (and -m0=M for a zip
// method that compresses); both archives must hold the same compressed data.
//
// The input reaches 7zz through a pipe: given a file, the module knows the size and shrinks the
// dictionary (and PPMd's model memory) to it, and the two runs could not differ there. The
// dictionary, PPMd's order and memory are written in the compressed data's own header; word size,
// passes and block size show in the data, which therefore mixes long repeats, skewed text, numbers
// and random bytes in segments.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "SevenZipPeer.h"
#include "mox7zHandlerParameters.h"
#include "mox7zOutParameters.h"
#include "moxFormats.h"
#include "moxText.h"

namespace {

// The set's thread count as a switch, empty when its string has none. The thread count follows the
// machine, not the level, and xz's output depends on it, so the module's own run gets the same.
std::string ThreadsSwitch(const std::wstring &AProperties) {
  std::istringstream words(WideToUtf8(AProperties));
  for (std::string word; words >> word;)
    if (word.starts_with("mt=")) return " " + ShellQuote("-m" + word);
  return {};
}

struct LevelPeerCase {
  const char *Format;  // 7zz's name of the format
  GUID ClassID;
  size_t Cases;  // distinct method and level pairs the dialog offers
};

void PrintTo(const LevelPeerCase &c, std::ostream *os) { *os << c.Format; }

class SevenZipLevels : public ::testing::TestWithParam<LevelPeerCase> {};

}  // namespace

TEST_P(SevenZipLevels, EveryOfferedLevelWritesWhatTheModuleWritesAtThatLevel) {
  ASSERT_TRUE(SevenZipPresent()) << kSevenZipMissing;
  const LevelPeerCase &c = GetParam();
  const TmoxParameterSetPtr set = BuiltInHandlerSet(c.ClassID);

  TSevenZipPair peer;
  const TmoxParameterPtr method = set.FindParameter(CPID_COMPRESSION_METHOD);
  const TmoxParameterAliasPtr methods = QueryAliases(method);
  std::set<std::wstring> done;  // zip's methods share "Store"
  for (UINT32 m = 0; m < (methods ? methods.GetAliasCount() : 1); ++m) {
    set.Reset();
    std::wstring methodName;
    if (methods) {
      CheckHResult(method.SetValue(methods.GetAliasValue(m)));
      CheckHResult(PropToString(methods.GetAliasValue(m), methodName));
    }
    const TmoxParameterPtr level = set.FindParameter(CPID_COMPRESSION_LEVEL);
    const TmoxParameterAliasPtr levels = QueryAliases(level);
    ASSERT_TRUE(levels);
    for (UINT32 l = 0; l < levels.GetAliasCount(); ++l) {
      const PROPVARIANT value = levels.GetAliasValue(l);
      ASSERT_EQ(value.vt, VT_UI4);
      CheckHResult(level.SetValue(value));
      const std::wstring ours = BuildOutParameters(set.Get());
      if (!done.insert(ours).second) continue;
      // At level 0 zip stores, whatever the method.
      std::string modules = methodName.empty() || value.ulVal == 0 ? "" : " " + ShellQuote("-m0=" + WideToUtf8(methodName));
      modules += " -mx=" + std::to_string(value.ulVal) + ThreadsSwitch(ours);
      const std::string difference = peer.Difference(c.Format, SevenZipSwitches(ours), modules);
      if (!difference.empty()) ADD_FAILURE() << WideToUtf8(ours) << ": " << difference;
    }
  }
  EXPECT_EQ(done.size(), c.Cases);
}

// zip: 5 levels of Deflate, Deflate64, BZip2, LZMA and PPMd, and one "Store" all methods share.
INSTANTIATE_TEST_SUITE_P(Formats, SevenZipLevels,
                         ::testing::Values(LevelPeerCase{"zip", CLSID_ZipFormat, 26},
                                           LevelPeerCase{"gzip", CLSID_GZipFormat, 5},
                                           LevelPeerCase{"bzip2", CLSID_BZip2Format, 5},
                                           LevelPeerCase{"xz", CLSID_XzFormat, 5}),
                         [](const auto &info) { return std::string(info.param.Format); });

// The 7-Zip-zstd fork's single-stream formats, judged by the fork's own 7zz where its module and
// 7zz lie beside the project (../shared/peers/zs). Over the fork's module the format list gives each
// format its built-in set; for every level and thread count its "Compression level" and "Threads"
// offer, 7zz writes with the set's string what it writes with its own -mx=L -mmt=N. The levels just
// outside the offered ones are refused by 7zz or give the data of the nearest offered one.
namespace {

namespace fs = std::filesystem;

struct ForkFormatCase {
  const char *Format;
  GUID ClassID;
  size_t Levels;  // levels the dialog offers, sub-methods included
};

void PrintTo(const ForkFormatCase &c, std::ostream *os) { *os << c.Format; }

class SevenZipForkLevels : public ::testing::TestWithParam<ForkFormatCase> {};

// The values a list offers, in its order.
std::vector<PROPVARIANT> EntriesOf(const TmoxParameterPtr &AParameter) {
  std::vector<PROPVARIANT> values;
  const TmoxParameterAliasPtr aliases = QueryAliases(AParameter);
  for (UINT32 i = 0; aliases && i < aliases.GetAliasCount(); ++i) values.push_back(aliases.GetAliasValue(i));
  return values;
}

// The level the string writes ("x=N"), as 7zz's -mx takes it.
std::string WrittenLevel(const std::wstring &AProperties) {
  std::istringstream words(WideToUtf8(AProperties));
  for (std::string word; words >> word;)
    if (word.starts_with("x=")) return word.substr(2);
  return {};
}

}  // namespace

TEST_P(SevenZipForkLevels, EveryOfferedLevelAndThreadCountWritesWhatTheForkWrites) {
  const fs::path fork = fs::path(ZS_PEER_DIR).lexically_normal();
  if (const std::string missing = ForkPeerMissing(fork); !missing.empty()) GTEST_SKIP() << missing;
  const ForkFormatCase &c = GetParam();
  const TmoxRef<TmoxFormats> root = CreateFormats(fork.wstring());
  const auto &entries = root->GetFormatEntries();
  const auto at = std::find_if(entries.begin(), entries.end(), [&](const TmoxFormatEntry &e) { return e.ClassID == c.ClassID; });
  ASSERT_NE(at, entries.end()) << "the fork's module lists no " << c.Format;
  EXPECT_TRUE(at->BuiltInSet) << c.Format << " has no built-in set over the fork's module";
  EXPECT_EQ(WideToUtf8(at->Name), c.Format);
  const TmoxParameterSetPtr set(root->GetParameterSet(static_cast<int>(at - entries.begin())));

  const TmoxParameterPtr subMethod = set.FindParameter(CPID_COMPRESSION_SUBMETHOD);
  std::vector<PROPVARIANT> subMethods = EntriesOf(subMethod);
  if (subMethods.empty()) subMethods.push_back(PROPVARIANT{});
  const TmoxParameterPtr level = set.FindParameter(CPID_COMPRESSION_LEVEL);
  const TmoxParameterPtr threads = set.FindParameter(CPID_THREADS);
  const std::vector<PROPVARIANT> threadCounts = EntriesOf(threads);
  ASSERT_EQ(threadCounts.size(), 8u) << c.Format << ": threads 1 to 8";

  TSevenZipPair peer((fork / "7zz").string());
  std::set<std::wstring> done;
  std::set<unsigned long> written;
  for (const PROPVARIANT &s : subMethods) {
    if (s.vt != VT_EMPTY) CheckHResult(subMethod.SetValue(s));
    for (const PROPVARIANT &l : EntriesOf(level)) {
      CheckHResult(level.SetValue(l));
      for (const PROPVARIANT &t : threadCounts) {
        CheckHResult(threads.SetValue(t));
        const std::wstring ours = BuildOutParameters(set.Get());
        if (!done.insert(ours).second) continue;
        const std::string x = WrittenLevel(ours);
        ASSERT_FALSE(x.empty()) << WideToUtf8(ours);
        written.insert(std::stoul(x));
        const std::string theirs = " -mx=" + x + ThreadsSwitch(ours);
        const std::string difference = peer.Difference(c.Format, SevenZipSwitches(ours), theirs);
        if (!difference.empty()) ADD_FAILURE() << WideToUtf8(ours) << ": " << difference;
      }
    }
  }
  EXPECT_EQ(written.size(), c.Levels);
  EXPECT_EQ(done.size(), c.Levels * threadCounts.size());

  // Below the lowest level 7zz refuses or writes the lowest; above the highest, the highest.
  ASSERT_FALSE(written.empty());
  const unsigned long lowest = *written.begin(), highest = *written.rbegin();
  for (const auto &[outside, nearest] : {std::pair{lowest - 1, lowest}, std::pair{highest + 1, highest}}) {
    if (outside == lowest - 1 && lowest == 0) continue;
    const std::string difference = peer.Difference(c.Format, " -mx=" + std::to_string(outside) + " -mmt=1",
                                                   " -mx=" + std::to_string(nearest) + " -mmt=1");
    EXPECT_TRUE(difference.empty() || difference.starts_with("7zz failed"))
        << c.Format << ": 7zz takes level " << outside << " as a level of its own, which the dialog does not offer";
  }
}

// zstd 1 to 22, brotli 0 to 11, lz4 1 to 12, lz5 1 to 15, lizard 10 to 49 (four sub-methods of
// ten levels).
INSTANTIATE_TEST_SUITE_P(ForkFormats, SevenZipForkLevels,
                         ::testing::Values(ForkFormatCase{"zstd", CLSID_ZstdFormat, 22},
                                           ForkFormatCase{"brotli", CLSID_BrotliFormat, 12},
                                           ForkFormatCase{"lz4", CLSID_LZ4Format, 12},
                                           ForkFormatCase{"lz5", CLSID_LZ5Format, 15},
                                           ForkFormatCase{"lizard", CLSID_LizardFormat, 40}),
                         [](const auto &info) { return std::string(info.param.Format); });
