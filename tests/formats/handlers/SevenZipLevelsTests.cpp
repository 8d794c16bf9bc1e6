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

#include <set>
#include <sstream>
#include <string>

#include "SevenZipPeer.h"
#include "mox7zHandlerParameters.h"
#include "mox7zOutParameters.h"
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
