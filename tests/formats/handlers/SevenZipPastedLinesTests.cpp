// A 7-Zip switch line pasted into the dialog gives the archive 7-Zip's command line gives for it,
// or is refused; it never gives another archive.
//
// For each line, ridav (over Debian's 7-Zip module) applies it to the format: a refused line must
// exit with 2 or 3 and write nothing. A taken one must keep the level, method and thread count the
// line names, and 7zz must write the same archive with the dialog's string as its switches as with
// the dialog's own string for that method and level followed by the line itself: on 7-Zip's
// command line an explicit setting wins over what the level derives, whatever their order, and a
// later item over an earlier one of the same key, so the line's items decide wherever they name
// something and the dialog's own values for the level everywhere else. 7z archives are written
// twice, from a pipe (the dictionary is not shrunk to a known size) and from six files of three
// kinds (solid blocks and sorting by type show).
//
// Where the 7-Zip-zstd fork's module and 7zz lie beside the project (../shared/peers/zs), the
// dialog's level Store must store with the fork too, for every method it lists.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "FixtureFolder.h"
#include "SevenZipPeer.h"
#include "moxText.h"

namespace {

namespace fs = std::filesystem;

struct RidavResult {
  int Exit = -1;
  std::string Out;  // without its line end
  std::string Err;
};

// ridav over a folder holding one 7-Zip module, Debian's or another's.
class TRidav {
 public:
  TRidav() { FModules.AddSevenZipModule(); }
  explicit TRidav(const fs::path &AModule) {
    fs::copy_file(AModule, fs::path(FModules.Path()) / ("7z" + WideToUtf8(ModuleSuffix())));
  }

  // ridav --modules DIR ARGS (each quoted here).
  RidavResult Run(const std::vector<std::string> &AArgs) {
    std::string modules = WideToUtf8(FModules.Path());
    modules.pop_back();
    const std::string out = WideToUtf8(FOutput.Path()) + "out", err = WideToUtf8(FOutput.Path()) + "err";
    std::string command = ShellQuote(RIDAV_EXE) + " --modules " + ShellQuote(modules);
    for (const std::string &arg : AArgs) command += " " + ShellQuote(arg);
    RidavResult result;
    result.Exit = RunShell(command + " >" + ShellQuote(out) + " 2>" + ShellQuote(err));
    result.Out = ReadFileBytes(out);
    result.Err = ReadFileBytes(err);
    while (!result.Out.empty() && result.Out.back() == '\n') result.Out.pop_back();
    return result;
  }

 private:
  TFixtureFolder FModules, FOutput;
};

std::string Lower(std::string AText) {
  for (char &c : AText) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return AText;
}

std::vector<std::string> Words(const std::string &AText) {
  std::vector<std::string> words;
  std::istringstream in(AText);
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

// An item's key in lower case and its value. The command line's joined form (-mx9, -mmt4) gives
// the letters as the key and the digits as the value; a switch's form (-mmt-) gives + or - as the
// value. Words that are no -m switch have an empty key.
struct Item {
  std::string Key, Value;
  bool HasValue = false;
};

Item ItemOf(std::string AWord) {
  if (AWord.starts_with("-m") || AWord.starts_with("-M"))
    AWord.erase(0, 2);
  else if (AWord.starts_with("-"))
    return {};
  Item item;
  const size_t eq = AWord.find('=');
  item.Key = Lower(AWord.substr(0, eq));
  if (eq != std::string::npos) {
    item.Value = AWord.substr(eq + 1);
    item.HasValue = true;
    return item;
  }
  if (!item.Key.empty() && (item.Key.back() == '+' || item.Key.back() == '-')) {
    item.Value = item.Key.substr(item.Key.size() - 1);
    item.Key.pop_back();
    item.HasValue = true;
    return item;
  }
  const size_t letters = item.Key.find_first_not_of("abcdefghijklmnopqrstuvwxyz");
  if (letters != 0 && letters != std::string::npos &&
      std::all_of(item.Key.begin() + letters, item.Key.end(),
                  [](char c) { return std::isdigit(static_cast<unsigned char>(c)); })) {
    item.Value = item.Key.substr(letters);
    item.Key.resize(letters);
    item.HasValue = true;
  }
  return item;
}

// The last item of AKey in a line or string; an empty key when there is none.
Item LastItem(const std::string &AText, const std::string &AKey) {
  Item last;
  for (const std::string &word : Words(AText))
    if (Item item = ItemOf(word); item.Key == AKey) last = item;
  return last;
}

// The key that names the method in AFormat's string, empty where the format has none.
std::string MethodKey(const std::string &AFormat) {
  if (AFormat == "7z") return "0";
  if (AFormat == "zip") return "m";
  return {};
}

// The level a line or string names last as 7zz reads it (-mx alone is 9, so are levels above it);
// -1 for none.
int LevelOf(const std::string &AText) {
  const Item item = LastItem(AText, "x");
  if (item.Key.empty()) return -1;
  return item.HasValue ? std::min(std::stoi(item.Value), 9) : 9;
}

// The method a line or string names last, without its properties; empty for none.
std::string MethodOf(const std::string &AFormat, const std::string &AText) {
  const std::string key = MethodKey(AFormat);
  if (key.empty()) return {};
  const std::string value = LastItem(AText, key).Value;
  return value.substr(0, value.find(':'));
}

// The line's words as 7zz switches: -m before each that has no dash of its own.
std::string LineSwitches(const std::string &ALine) {
  std::string switches;
  for (const std::string &word : Words(ALine)) switches += " " + ShellQuote(word.starts_with("-") ? word : "-m" + word);
  return switches;
}

enum class Expect {
  Same,     // taken, and 7zz writes the archive its own command line writes
  Refused,  // the dialog cannot hold it (or 7zz itself refuses it)
  Either,   // 7zz reads it as a value the dialog has: taken as that, or refused
};

struct PastedLine {
  const char *Format;
  const char *Line;
  Expect Expected;
};

constexpr Expect S = Expect::Same, R = Expect::Refused, E = Expect::Either;

const PastedLine kLines[] = {
    // 7z: an explicit setting wins over the level, wherever it stands; the later of one key wins.
    {"7z", "-ms=off -mx=9", S},
    {"7z", "-mx=9 -ms=off", S},
    {"7z", "-md=1m -mx=9", S},
    {"7z", "-mx=9 -md=1m", S},
    {"7z", "-mfb=128 -mx=1", S},
    {"7z", "-mqs=off -mx=7", S},
    {"7z", "-mx=9 -ms=on -ms=off", S},
    {"7z", "-m0=PPMd -mo=4 -mx=9", S},
    {"7z", "-mx=9 -m0=PPMd", S},
    {"7z", "-mmt=1 -mx=1", S},
    {"7z", "-md=64m -md=1m", S},
    {"7z", "-mx=1 -mx=7", S},
    // 7z: a method with its properties, and a property of the same key beside it.
    {"7z", "-m0=LZMA2:d=64m:fb=64", S},
    {"7z", "-m0=PPMd:mem=256m:o=32", S},
    {"7z", "-m0=LZMA2:d=64m -md=1m", S},
    {"7z", "-md=1m -m0=LZMA2:d=64m", S},
    {"7z", "-m0=LZMA:d=4m:fb=273 -mx=9", S},
    {"7z", "-m0=LZMA2:d=100m", R},
    // 7z: threads.
    {"7z", "-mmt=on", S},
    {"7z", "-mmt=off", S},
    {"7z", "-mmt", S},
    {"7z", "-mmt-", S},
    {"7z", "-mmt=2 -m0=PPMd", S},
    {"7z", "-mx=0 -mmt=2", S},
    // 7z: Store, and a method with it.
    {"7z", "-mx=0", S},
    {"7z", "-mx0 -mqs=off", S},
    {"7z", "-m0=LZMA2 -mx=0", R},
    {"7z", "-mx=0 -m0=LZMA2", R},
    {"7z", "-m0=PPMd -mx=0", R},
    {"7z", "-m0=Copy", E},
    // 7z: properties the method does not take (7zz refuses them too).
    {"7z", "-md=1m -m0=PPMd", R},
    {"7z", "-m0=PPMd -md=1m", R},
    // 7z: values that are no entry of the dialog's lists, and ones 7zz reads as one.
    {"7z", "-md=100m", R},
    {"7z", "-mfb=100", R},
    {"7z", "-ms=3g", R},
    {"7z", "-ms=e", R},
    {"7z", "-ms=100f", R},
    {"7z", "-ms=2f64m", R},
    {"7z", "-mx=6", R},
    {"7z", "-mx", E},
    {"7z", "-mx=10", E},
    {"7z", "-md=24", S},
    // 7z: encryption words (no password: 7zz writes no encrypted archive) and unknown keys.
    {"7z", "-mhe=off", S},
    {"7z", "-mhe=on", S},
    {"7z", "-mem=AES256", R},
    {"7z", "-mzz=1", R},
    {"7z", "-mhc=off", R},
    {"7z", "-mtm=off", R},
    {"7z", "-mf=off", R},
    {"7z", "-m1=BCJ2", R},
    // 7z: lines as scripts write them.
    {"7z", "-m0=lzma2 -mx=9 -mfb=64 -md=32m -ms=on", S},
    {"7z", "-mx=9 -m0=LZMA2 -md=32m -mfb=273 -ms=1g -mhe=on", S},
    {"7z", "-mx9 -mmt=on", S},
    {"7z", "-mx=7 -mqs", S},
    {"7z", "x=9 0=PPMd s=off", S},

    // zip.
    {"zip", "-mm=PPMd -mo=2 -mx=9", S},
    {"zip", "-mx=9 -mm=PPMd -mo=2", S},
    {"zip", "-mpass=3 -mx=9", S},
    {"zip", "-mfb=128 -mx=1", S},
    {"zip", "-mm=LZMA -md=1m -mx=9", S},
    {"zip", "-mm=BZip2 -md=100k -mx=9", S},
    {"zip", "-mx=1 -mx=9", S},
    {"zip", "-mm=Deflate:fb=258", S},
    {"zip", "-mm=Deflate:fb=258:pass=15", S},
    {"zip", "-mm=PPMd:mem=16m:o=8 -mx=9", S},
    {"zip", "-mm=LZMA:d=1m -md=4m", S},
    {"zip", "-mmt=on", S},
    {"zip", "-mmt=off", S},
    {"zip", "-mmt", S},
    {"zip", "-mmt-", S},
    {"zip", "-mm=PPMd -mmt=1", S},
    {"zip", "-mx=0 -mmt=2", S},
    {"zip", "-mx=0", S},
    {"zip", "-mm=Copy", S},
    {"zip", "-mm=Deflate -mx=0", R},
    {"zip", "-mx=0 -mm=Deflate", R},
    {"zip", "-mx=0 -mm=BZip2", R},
    {"zip", "-mm=Copy -mx=0", E},
    {"zip", "-mfb=100", R},
    {"zip", "-mm=LZMA -md=100m", R},
    {"zip", "-md=1m", R},
    {"zip", "-mm=LZMA -md=24", S},
    {"zip", "-mx", E},
    {"zip", "-mx=10", E},
    {"zip", "-mem=AES256", S},
    {"zip", "-mem=ZipCrypto", S},
    {"zip", "-mcu=on", R},
    {"zip", "-mtc=on", R},
    {"zip", "-mzz=1", R},
    {"zip", "-mm=Deflate -mx=9", S},
    {"zip", "-mx=9 -mm=Deflate64 -mfb=257 -mpass=15", S},
    {"zip", "-mm=Deflate64 -mfb=258", E},

    // gzip.
    {"gzip", "-mpass=3 -mx=9", S},
    {"gzip", "-mx=9 -mpass=3", S},
    {"gzip", "-mfb=64 -mx=1", S},
    {"gzip", "-mx=9 -mfb=258 -mpass=15", S},
    {"gzip", "-mx=1 -mx=7", S},
    {"gzip", "-mfb=100", R},
    {"gzip", "-md=24", R},
    {"gzip", "-mx", E},
    {"gzip", "-mx=10", E},
    {"gzip", "-mmt=1", E},
    {"gzip", "-mzz=1", R},

    // bzip2.
    {"bzip2", "-md=900k -mx=1", S},
    {"bzip2", "-mx=1 -md=900k", S},
    {"bzip2", "-mpass=2 -mx=9", S},
    {"bzip2", "-mmt=1 -mx=9", S},
    {"bzip2", "-mmt=on", S},
    {"bzip2", "-mmt-", S},
    {"bzip2", "-md=250k", R},
    {"bzip2", "-mfb=100", R},
    {"bzip2", "-mx", E},
    {"bzip2", "-mx=10", E},

    // xz.
    {"xz", "-mmt=1 -mx=1", S},
    {"xz", "-mx=1 -mmt=1", S},
    {"xz", "-md=64m -mx=1", S},
    {"xz", "-mfb=273 -mx=3", S},
    {"xz", "-mx=9 -mmt=on", S},
    {"xz", "-mmt=off", S},
    {"xz", "-mmt", S},
    {"xz", "-mx=9 -md=32m", S},
    {"xz", "-md=100m", R},
    {"xz", "-mfb=100", R},
    {"xz", "-mx=0", R},
    {"xz", "-mf=off", R},
    {"xz", "-md=24", S},
    {"xz", "-mx", E},
    {"xz", "-mx=10", E},
};

// What is wrong with a taken line's string (AOurs), empty when nothing: the level, method and
// thread count the line names must be the string's. A zip line naming Copy is stored; the line's
// "all threads" are what the dialog's own string (AOwn) writes; a string whose threads do not
// apply (4294967295) or that has none is not held to the line's.
std::string NotAsNamed(const std::string &AFormat, const std::string &ALine, const std::string &AOurs,
                       const std::string &AOwn) {
  const int level = LevelOf(ALine), ours = LevelOf(AOurs);
  if (level >= 0 && level != ours) return "the line names level " + std::to_string(level);
  const std::string method = MethodOf(AFormat, ALine), oursMethod = MethodOf(AFormat, AOurs);
  const bool stored = oursMethod.empty() && ours == 0 && Lower(method) == "copy";
  if (!method.empty() && Lower(method) != Lower(oursMethod) && !stored)
    return "the line names method " + method;
  const Item threads = LastItem(ALine, "mt");
  const std::string oursThreads = LastItem(AOurs, "mt").Value;
  if (threads.Key.empty() || oursThreads.empty() || oursThreads == "4294967295") return {};
  std::string wanted = threads.HasValue ? Lower(threads.Value) : "on";
  if (wanted == "off" || wanted == "-") wanted = "1";
  if (wanted == "on" || wanted == "+") wanted = LastItem(AOwn, "mt").Value;
  if (oursThreads != wanted) return "the line names mt=" + wanted;
  return {};
}

// Whether a refusal's message names one of the line's items as written.
bool NamesAnItem(const std::string &AMessage, const std::string &ALine) {
  const std::vector<std::string> words = Words(ALine);
  return std::any_of(words.begin(), words.end(),
                     [&](const std::string &AWord) { return AMessage.find(AWord) != std::string::npos; });
}

class SevenZipPastedLines : public ::testing::TestWithParam<const char *> {};

}  // namespace

TEST_P(SevenZipPastedLines, GiveTheArchiveSevenZipGivesOrAreRefused) {
  ASSERT_TRUE(SevenZipPresent()) << kSevenZipMissing;
  if (!SevenZipModuleUsable()) GTEST_SKIP() << kSevenZipModule << " is not usable here";
  const std::string format = GetParam();
  TRidav ridav;
  TSevenZipPair peer;
  size_t cases = 0;
  for (const PastedLine &c : kLines) {
    if (c.Format != format) continue;
    ++cases;
    const std::string what = format + " '" + c.Line + "': ";
    const RidavResult ours = ridav.Run({"string", "--set", "Format=" + format, "--from", c.Line});
    if (ours.Exit != 0) {
      if (c.Expected == Expect::Same)
        ADD_FAILURE() << what << "refused (" << ours.Exit << "): " << ours.Err;
      else if ((ours.Exit != 2 && ours.Exit != 3) || !ours.Out.empty() || !NamesAnItem(ours.Err, c.Line))
        ADD_FAILURE() << what << "refused with exit code " << ours.Exit << ", output '" << ours.Out
                      << "', a message that should name an item '" << ours.Err << "'";
      continue;
    }
    if (c.Expected == Expect::Refused) {
      ADD_FAILURE() << what << "taken as " << ours.Out;
      continue;
    }
    // The dialog's own string for the method and level the string names; at Store it names none.
    std::string own = "x=" + std::to_string(LevelOf(ours.Out));
    if (const std::string method = MethodOf(format, ours.Out); !method.empty())
      own += " " + MethodKey(format) + "=" + method;
    const RidavResult baseline = ridav.Run({"string", "--set", "Format=" + format, "--from", own});
    if (baseline.Exit != 0) {
      ADD_FAILURE() << what << "the dialog's own '" << own << "' is refused: " << baseline.Err;
      continue;
    }
    if (const std::string wrong = NotAsNamed(format, c.Line, ours.Out, baseline.Out); !wrong.empty()) {
      ADD_FAILURE() << what << "taken as " << ours.Out << ", but " << wrong;
      continue;
    }
    const std::string oursSwitches = SevenZipSwitches(Utf8ToWide(ours.Out));
    const std::string theirs = SevenZipSwitches(Utf8ToWide(baseline.Out)) + LineSwitches(c.Line);
    std::string difference = peer.Difference(format, oursSwitches, theirs);
    if (difference.empty() && format == "7z")
      difference = peer.Difference(format, oursSwitches, theirs, TSevenZipInput::Files);
    if (!difference.empty()) ADD_FAILURE() << what << "taken as " << ours.Out << ": " << difference;
  }
  EXPECT_GT(cases, 0u);
}

INSTANTIATE_TEST_SUITE_P(Formats, SevenZipPastedLines, ::testing::Values("7z", "zip", "gzip", "bzip2", "xz"),
                         [](const auto &info) { return std::string(info.param); });

// The words that name the encryption of file names switch it off, never encryption on.
TEST(SevenZipPastedLines, HeaderEncryptionOffLeavesEncryptionOff) {
  if (!SevenZipModuleUsable()) GTEST_SKIP() << kSevenZipModule << " is not usable here";
  TRidav ridav;
  for (const char *line : {"-mhe=off", "-mhe-", "-mx=9 -mhe=off"}) {
    const RidavResult shown = ridav.Run({"show", "--set", "Format=7z", "--from", line, "--json"});
    ASSERT_EQ(shown.Exit, 0) << line << ": " << shown.Err;
    const nlohmann::json tree = nlohmann::json::parse(shown.Out, nullptr, false);
    ASSERT_FALSE(tree.is_discarded()) << line;
    std::string encrypt;
    for (const auto &group : tree["groups"])
      for (const auto &p : group["parameters"])
        if (p["caption"] == "Encrypt archive") encrypt = p["value"].get<std::string>();
    EXPECT_EQ(encrypt, "off") << line;
  }
}

// The comparison itself sees what two archives differ in: a dictionary that only the 7z headers
// hold, solid blocks, sorting by type, zip's method; and finds equal what 7zz reads alike.
TEST(SevenZipPastedLines, TheComparisonSeesWhatDiffers) {
  ASSERT_TRUE(SevenZipPresent()) << kSevenZipMissing;
  struct Pair {
    const char *Format;
    TSevenZipInput Input;
    const char *Ours, *Theirs;
    bool Differ;
  };
  const Pair pairs[] = {
      {"7z", TSevenZipInput::Piped, " -md=1m", " -md=2m", true},
      {"7z", TSevenZipInput::Files, " -ms=off", " -ms=on", true},
      {"7z", TSevenZipInput::Files, " -mqs=off", " -mqs=on", true},
      {"7z", TSevenZipInput::Piped, " -m0=PPMd -mo=4", " -m0=PPMd -mo=5", true},
      {"7z", TSevenZipInput::Piped, " -mx=1 -md=64k", " -md=64k -mx=1", false},
      {"zip", TSevenZipInput::Piped, " -mm=Copy", " -mx=0", false},
      {"zip", TSevenZipInput::Piped, " -mm=Deflate", " -mm=Deflate64", true},
      {"xz", TSevenZipInput::Piped, " -md=1m", " -md=2m", true},
  };
  TSevenZipPair peer;
  for (const Pair &p : pairs) {
    const std::string difference = peer.Difference(p.Format, p.Ours, p.Theirs, p.Input);
    EXPECT_EQ(!difference.empty(), p.Differ) << p.Format << p.Ours << " against" << p.Theirs << ": " << difference;
    EXPECT_EQ(difference.find("7zz failed"), std::string::npos) << difference;
  }
}

// With the fork's module, level Store of every format and method the dialog offers it for stores
// with the fork's 7zz, as the fork's own -mx=0 does.
TEST(SevenZipForkStore, StoreStoresWithTheFork) {
  const fs::path fork = fs::path(ZS_PEER_DIR).lexically_normal();
  if (!SevenZipModuleUsable()) GTEST_SKIP() << kSevenZipModule << " is not usable here";
  if (const std::string missing = ForkPeerMissing(fork); !missing.empty()) GTEST_SKIP() << missing;
  TRidav ridav(fork / "7z.so");
  TSevenZipPair peer((fork / "7zz").string());
  auto entries = [](const nlohmann::json &ATree, const std::string &ACaption) {
    std::vector<std::string> texts;
    for (const auto &group : ATree["groups"])
      for (const auto &p : group["parameters"])
        if (p["caption"] == ACaption && p["enabled"].get<bool>() && p.contains("entries"))
          for (const auto &e : p["entries"]) texts.push_back(e["text"].get<std::string>());
    return texts;
  };
  auto show = [&](const std::vector<std::string> &ASets) {
    std::vector<std::string> args{"show"};
    for (const std::string &s : ASets) args.insert(args.end(), {"--set", s});
    args.push_back("--json");
    const RidavResult shown = ridav.Run(args);
    EXPECT_EQ(shown.Exit, 0) << shown.Err;
    return nlohmann::json::parse(shown.Out, nullptr, false);
  };
  std::set<std::string> formatsWithStore;
  for (const std::string format : {"7z", "zip", "xz", "gzip", "bzip2"}) {
    std::vector<std::string> methods = entries(show({"Format=" + format}), "Compression method");
    if (methods.empty()) methods.push_back({});
    std::set<std::string> done;
    for (const std::string &method : methods) {
      std::vector<std::string> sets{"Format=" + format};
      if (!method.empty()) sets.push_back("Compression method=" + method);
      const std::vector<std::string> levels = entries(show(sets), "Compression level");
      if (std::find(levels.begin(), levels.end(), "Store") == levels.end()) continue;
      formatsWithStore.insert(format);
      std::vector<std::string> args{"string"};
      for (const std::string &s : sets) args.insert(args.end(), {"--set", s});
      args.insert(args.end(), {"--set", "Compression level=Store"});
      const RidavResult ours = ridav.Run(args);
      const std::string what = format + (method.empty() ? "" : " " + method) + " at Store";
      if (ours.Exit != 0) {
        ADD_FAILURE() << what << ": refused: " << ours.Err;
        continue;
      }
      if (!done.insert(ours.Out).second) continue;
      const std::string difference = peer.Difference(format, SevenZipSwitches(Utf8ToWide(ours.Out)), " -mx=0");
      std::string stored;  // the listing's methods, which must all be the one that stores
      bool stores = true;
      for (const std::string name : {"ours", "theirs"}) {
        std::istringstream listing(peer.Listing(format, name));
        for (std::string line; std::getline(listing, line);)
          if (line.starts_with("Method = ")) {
            stored += name + ": " + line + "\n";
            stores = stores && (line == "Method = Copy" || line == "Method = Store");
          }
      }
      if (!stores || stored.empty())
        ADD_FAILURE() << what << " (" << ours.Out << ") does not store:\n" << stored;
      else if (!difference.empty())
        ADD_FAILURE() << what << " (" << ours.Out << ") is not what -mx=0 gives: " << difference;
    }
  }
  // The dialog offers Store for these two; were it to offer it nowhere, nothing above was checked.
  EXPECT_EQ(formatsWithStore, (std::set<std::string>{"7z", "zip"}));
}

// With the fork's module, ridav shows the single-stream formats' levels and threads, and a pasted
// line for them gives the archive the fork's 7zz gives for the line itself, or is refused.
TEST(SevenZipForkStreams, PastedLinesGiveTheForksArchiveOrAreRefused) {
  const fs::path fork = fs::path(ZS_PEER_DIR).lexically_normal();
  if (const std::string missing = ForkPeerMissing(fork); !missing.empty()) GTEST_SKIP() << missing;
  TRidav ridav(fork / "7z.so");
  TSevenZipPair peer((fork / "7zz").string());

  const RidavResult shown = ridav.Run({"show", "--set", "Format=zstd", "--json"});
  ASSERT_EQ(shown.Exit, 0) << shown.Err;
  const nlohmann::json tree = nlohmann::json::parse(shown.Out, nullptr, false);
  std::map<std::string, size_t> lists;  // enabled lists by caption, with their entry counts
  for (const auto &group : tree["groups"])
    for (const auto &p : group["parameters"])
      if (p["enabled"].get<bool>() && p.contains("entries")) lists[p["caption"].get<std::string>()] = p["entries"].size();
  EXPECT_EQ(lists["Compression level"], 22u) << shown.Out;
  EXPECT_EQ(lists["Threads"], 8u) << shown.Out;

  struct Line {
    const char *Format;
    const char *Text;
    int Exit;  // 0 taken, else ridav's exit code
  };
  const Line lines[] = {
      {"zstd", "-mx=19", 0},          {"zstd", "-mx19 -mmt=2", 0}, {"zstd", "-mmt=1 -mx=1", 0},
      {"zstd", "-mx=23", 3},          {"zstd", "-ms=on", 2},       {"brotli", "-mx=0 -mmt=1", 0},
      {"brotli", "-mx=11", 0},        {"lz4", "-mx=12 -mmt=3", 0}, {"lz4", "-mx=0", 3},
      {"lz5", "-mx=15", 0},           {"lizard", "-mx=49", 0},     {"lizard", "-mx=25 -mmt=1", 0},
      {"lizard", "-mx=50", 3},        {"brotli", "-mx=5 -mmt=off", 3}, {"lz4", "-mx=5 -mmt=off", 0},
  };
  for (const Line &l : lines) {
    const std::string what = std::string(l.Format) + " " + l.Text;
    const RidavResult ours = ridav.Run({"string", "--set", std::string("Format=") + l.Format, "--from", l.Text});
    if (l.Exit != 0) {
      EXPECT_EQ(ours.Exit, l.Exit) << what << ": " << ours.Out << ours.Err;
      EXPECT_TRUE(ours.Out.empty()) << what;
      continue;
    }
    ASSERT_EQ(ours.Exit, 0) << what << ": " << ours.Err;
    // The line names the threads or the dialog's own count holds; 7zz gets the same.
    std::string theirs = std::string(" ") + l.Text;
    if (theirs.find("-mmt") == std::string::npos) theirs += " -mmt=" + ours.Out.substr(ours.Out.find("mt=") + 3);
    const std::string difference = peer.Difference(l.Format, SevenZipSwitches(Utf8ToWide(ours.Out)), theirs);
    EXPECT_TRUE(difference.empty()) << what << " gave " << ours.Out << ": " << difference;
  }
}
