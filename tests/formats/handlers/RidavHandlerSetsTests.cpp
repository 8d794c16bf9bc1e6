// ridav over a folder whose handler module offers no parameter sets (the real 7-Zip module where
// this platform can load it, and the fixture standing for one everywhere): choosing zip, gzip,
// bzip2 or xz shows the built-in set's controls enabled and its string; tar says it only stores.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "FixtureFolder.h"
#include "moxSystem.h"
#include "moxText.h"

#if !defined(_WIN32)
#include <sys/wait.h>
#endif

namespace {

std::string ReadText(const std::filesystem::path &APath) {
  std::ifstream in(APath, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  std::string text = s.str();
  std::erase(text, '\r');  // a Windows console program ends its lines in \r\n
  return text;
}

std::string Quote(const std::string &s) { return "\"" + s + "\""; }

// ridav --modules AFolder show --set Format=AFormat --json, as parsed JSON; its exit code in AExit.
nlohmann::json ShowFormat(const TFixtureFolder &AFolder, const std::string &AFormat, int &AExit) {
  const std::string base = std::filesystem::path(AFolder.Path()).parent_path().string();
  std::string modules = WideToUtf8(AFolder.Path());
  modules.pop_back();  // no trailing separator before a closing quote
  std::string command = Quote(RIDAV_EXE) + " --modules " + Quote(modules) + " show --set " +
                        Quote("Format=" + AFormat) + " --json > " + Quote(base + ".out") + " 2> " + Quote(base + ".err");
#if defined(_WIN32)
  command = "\"" + command + "\"";  // the shell strips one pair of quotes around the whole line
  AExit = std::system(command.c_str());
#else
  const int status = std::system(command.c_str());
  AExit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
#endif
  const std::string out = ReadText(base + ".out");
  std::filesystem::remove(base + ".out");
  std::filesystem::remove(base + ".err");
  return nlohmann::json::parse(out, nullptr, false);
}

// Caption → enabled, over every group's controls.
std::map<std::string, bool> EnabledByCaption(const nlohmann::json &ATree) {
  std::map<std::string, bool> enabled;
  for (const auto &group : ATree["groups"])
    for (const auto &p : group["parameters"]) enabled[p["caption"].get<std::string>()] = p["enabled"].get<bool>();
  return enabled;
}

struct ShownCase {
  const char *Format;
  std::vector<std::string> EnabledCaptions;
  std::string Out;  // "mt" is appended with the machine's thread count where the set has threads
  bool Threads;
};

std::string Threads() { return std::to_string(std::min<unsigned>(GetProcessorCount(), 8)); }

const ShownCase kShown[] = {
    {"zip",
     {"Format", "Compression level", "Compression method", "Word size", "Number of passes", "Threads", "Encrypt archive"},
     "x=5 m=Deflate fb=32 pass=1 mt=",
     true},
    {"gzip", {"Format", "Compression level", "Word size", "Number of passes"}, "x=5 fb=32 pass=1", false},
    {"bzip2", {"Format", "Compression level", "Dictionary size", "Number of passes", "Threads"},
     "x=5 d=921600B pass=1 mt=", true},
    {"xz", {"Format", "Compression level", "Dictionary size", "Word size", "Threads"}, "x=5 d=33554432B fb=32 mt=", true},
    {"tar", {"Format", "Compression method"}, "", false},
};

void ExpectShown(const TFixtureFolder &AFolder) {
  for (const ShownCase &c : kShown) {
    SCOPED_TRACE(c.Format);
    int exit = -1;
    const nlohmann::json tree = ShowFormat(AFolder, c.Format, exit);
    ASSERT_EQ(exit, 0);
    ASSERT_FALSE(tree.is_discarded());
    EXPECT_EQ(tree["string"], c.Out + (c.Threads ? Threads() : ""));
    std::vector<std::string> enabled;
    for (const auto &[caption, on] : EnabledByCaption(tree))
      if (on) enabled.push_back(caption);
    std::vector<std::string> expected = c.EnabledCaptions;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(enabled, expected);
  }
}

}  // namespace

TEST(RidavHandlerSets, AModuleWithoutSetsShowsTheBuiltInOnes) {
  TFixtureFolder folder;
  folder.AddFixture(L"fx7zip");
  ExpectShown(folder);

  // tar: the method row says that the format only stores.
  int exit = -1;
  const nlohmann::json tree = ShowFormat(folder, "tar", exit);
  bool said = false;
  for (const auto &group : tree["groups"])
    for (const auto &p : group["parameters"])
      if (p["caption"] == "Compression method")
        said = p["value"] == "None (store only)" && p["entries"].size() == 1 && p["entries"][0]["selected"];
  EXPECT_TRUE(said) << tree.dump(1);
}

TEST(RidavHandlerSets, TheRealSevenZipModuleShowsTheBuiltInOnes) {
  if (!SevenZipModuleUsable()) GTEST_SKIP() << kSevenZipModule << " is not usable here";
  TFixtureFolder folder;
  folder.AddSevenZipModule();
  ExpectShown(folder);
}
