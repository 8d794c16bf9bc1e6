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
#include <cstdint>
#include <filesystem>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "FixtureFolder.h"
#include "SevenZipPeer.h"
#include "mox7zHandlerParameters.h"
#include "mox7zOutParameters.h"
#include "moxText.h"

namespace {

// About 192 KB of segments 8 to 40 KB long, each of one kind.
std::string MixedInput() {
  std::uint64_t state = 12345;
  auto next = [&state] {
    state = state * 6364136223846793005u + 1442695040888963407u;
    return static_cast<std::uint32_t>(state >> 33);
  };
  auto vocabulary = [&](int ACount) {
    std::vector<std::string> words;
    for (int i = 0; i < ACount; ++i) {
      std::string word(2 + next() % 8, 'a');
      for (char &c : word) c = static_cast<char>('a' + next() % 26);
      words.push_back(word);
    }
    return words;
  };
  const std::vector<std::string> few = vocabulary(64), many = vocabulary(400);
  std::vector<std::string> longLines;
  for (int i = 0; i < 32; ++i) {
    std::string line;
    for (std::uint32_t n = 8 + next() % 56; n > 0; --n) line += (line.empty() ? "" : " ") + few[next() % few.size()];
    longLines.push_back(line + "\n");
  }
  constexpr size_t kSize = 192 * 1024;
  std::string text;
  while (text.size() < kSize) {
    const std::uint32_t kind = next() % 4;
    const size_t end = text.size() + 8192 + next() % 32768;
    while (text.size() < end) {
      if (kind == 0) {
        for (int i = 0; i < 64; ++i) text += static_cast<char>(next() & 0xFF);
      } else if (kind == 1) {
        text += longLines[next() % longLines.size()];
      } else if (kind == 2) {
        for (std::uint32_t n = 3 + next() % 9; n > 0; --n) {
          const std::uint32_t a = next() % many.size(), b = next() % many.size();
          text += many[std::min(a, b)] + " ";  // the front of the vocabulary more often
        }
        text += std::to_string(next() % 1000) + "\n";
      } else {
        for (int i = 0; i < 8; ++i) {
          const std::uint32_t number = next();
          text += std::to_string(number % (1u << next() % 20)) + (i < 7 ? "," : "\n");
        }
      }
    }
  }
  text.resize(kSize);
  return text;
}

std::uint64_t ReadLE(const std::string &AData, size_t APos, size_t ABytes) {
  if (APos + ABytes > AData.size()) throw std::runtime_error("the archive ends inside a header");
  std::uint64_t value = 0;
  for (size_t i = ABytes; i-- > 0;) value = value << 8 | static_cast<unsigned char>(AData[APos + i]);
  return value;
}

// The first entry's compressed data, its size from the local header or its zip64 field.
std::string ZipEntryData(const std::string &AZip) {
  if (ReadLE(AZip, 0, 4) != 0x04034B50) throw std::runtime_error("no zip local header at the start");
  const size_t extra = 30 + ReadLE(AZip, 26, 2);
  const size_t extraSize = ReadLE(AZip, 28, 2);
  std::uint64_t packed = ReadLE(AZip, 18, 4);
  if (packed == 0xFFFFFFFF) {
    // The zip64 field holds the original size first (when the header's is 0xFFFFFFFF), then the packed one.
    const size_t packedAt = ReadLE(AZip, 22, 4) == 0xFFFFFFFF ? 8 : 0;
    packed = 0;
    for (size_t p = extra; p + 4 <= extra + extraSize; p += 4 + ReadLE(AZip, p + 2, 2))
      if (ReadLE(AZip, p, 2) == 1) packed = ReadLE(AZip, p + 4 + packedAt, 8);
  }
  const size_t start = extra + extraSize;
  if (packed == 0 || packed > AZip.size() - start) throw std::runtime_error("the local header gives no usable size");
  return AZip.substr(start, packed);
}

// The member's data after its header, which holds the time of writing.
std::string GZipMemberData(const std::string &AGZip) {
  if (ReadLE(AGZip, 0, 2) != 0x8B1F) throw std::runtime_error("no gzip header");
  const std::uint64_t flags = ReadLE(AGZip, 3, 1);
  size_t pos = 10;
  if (flags & 0x04) pos += 2 + ReadLE(AGZip, pos, 2);                     // extra field
  for (const std::uint64_t text : {0x08u, 0x10u}) {                        // name, comment
    if (!(flags & text)) continue;
    pos = AGZip.find('\0', pos);
    if (pos == std::string::npos) throw std::runtime_error("a text of the gzip header has no end");
    ++pos;
  }
  if (flags & 0x02) pos += 2;                                              // header CRC
  if (pos >= AGZip.size()) throw std::runtime_error("the gzip header runs to the end");
  return AGZip.substr(pos);
}

// What of an archive of AFormat must be equal: xz and bzip2 hold no time, so the whole file.
std::string CompressedData(const std::string &AFormat, const std::string &AArchive) {
  if (AFormat == "zip") return ZipEntryData(AArchive);
  if (AFormat == "gzip") return GZipMemberData(AArchive);
  return AArchive;
}

// The set's thread count as a switch, empty when its string has none. The thread count follows the
// machine, not the level, and xz's output depends on it, so the module's own run gets the same.
std::string ThreadsSwitch(const std::wstring &AProperties) {
  std::istringstream words(WideToUtf8(AProperties));
  for (std::string word; words >> word;)
    if (word.starts_with("mt=")) return " " + ShellQuote("-m" + word);
  return {};
}

class PipedSevenZip {
 public:
  PipedSevenZip() { FFolder.AddFile(L"input", MixedInput()); }

  // Compresses the input into two archives of AFormat at once, one with each set of switches, and
  // compares their compressed data; empty when it is equal, else what differs or what 7zz said.
  std::string Difference(const std::string &AFormat, const std::string &AOurs, const std::string &AModules) {
    const std::string ours = Command(AFormat, "ours", AOurs), modules = Command(AFormat, "modules", AModules);
    const std::string both = "(" + ours + ") & " + modules + "; b=$?; wait $!; a=$?; exit $((a | b))";
    if (RunShell(both) != 0)
      return "7zz failed:\n" + ours + "\n" + ReadFileBytes(Dir() + "ours.log") + modules + "\n" +
             ReadFileBytes(Dir() + "modules.log");
    try {
      const std::string a = CompressedData(AFormat, ReadFileBytes(Archive(AFormat, "ours")));
      const std::string b = CompressedData(AFormat, ReadFileBytes(Archive(AFormat, "modules")));
      if (a == b) return {};
      size_t at = 0;
      while (at < a.size() && at < b.size() && a[at] == b[at]) ++at;
      return "the compressed data differ from byte " + std::to_string(at) + " on (" + std::to_string(a.size()) +
             " and " + std::to_string(b.size()) + " bytes):\n" + ours + "\n" + modules;
    } catch (const std::exception &e) {
      return std::string(e.what()) + ":\n" + ours + "\n" + modules;
    }
  }

 private:
  std::string Dir() const { return WideToUtf8(FFolder.Path()); }
  std::string Archive(const std::string &AFormat, const std::string &AName) const { return Dir() + AName + "." + AFormat; }

  // A pipe, not a file, so that the module cannot learn the input's size.
  std::string Command(const std::string &AFormat, const std::string &AName, const std::string &ASwitches) {
    const std::string archive = Archive(AFormat, AName);
    std::filesystem::remove(archive);  // 7zz would add to an archive that is there
    return "cat " + ShellQuote(Dir() + "input") + " | 7zz a -bd -y -t" + AFormat + " -si " + ShellQuote(archive) +
           ASwitches + " >" + ShellQuote(Dir() + AName + ".log") + " 2>&1";
  }

  TFixtureFolder FFolder;
};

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

  PipedSevenZip peer;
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
