// `ridav check` end to end: the program started as an author starts it, over fixture modules that
// break one rule each, one that crashes, and the real 7-Zip module.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "FixtureFolder.h"
#include "moxProcess.h"
#include "moxText.h"

namespace {

using json = nlohmann::json;

struct CheckRun {
  TmoxProcessResult Process;
  std::string Out;  // without the \r a Windows console program writes
};

CheckRun RidavCheck(const std::vector<std::wstring> &args) {
  std::vector<std::wstring> all{L"check"};
  all.insert(all.end(), args.begin(), args.end());
  CheckRun r{RunProcess(Utf8ToWide(RIDAV_EXE), all), {}};
  r.Out = r.Process.Output;
  std::erase(r.Out, '\r');
  return r;
}

int ExitCode(const CheckRun &r) {
  return r.Process.Ending == TmoxProcessEnding::Exited ? static_cast<int>(r.Process.Code) : -1;
}

json ParseReport(const CheckRun &r) {
  const json report = json::parse(r.Out, nullptr, false);
  EXPECT_TRUE(report.is_object()) << r.Out;
  return report;
}

std::set<std::string> FailedChecks(const json &checks) {
  std::set<std::string> failed;
  for (const json &c : checks)
    if (!c.at("passed").get<bool>()) failed.insert(c.at("check").get<std::string>());
  return failed;
}

// Every check name that --list gives.
std::set<std::string> ListedChecks() {
  const CheckRun r = RidavCheck({L"--list", L"--json"});
  const json report = ParseReport(r);
  std::set<std::string> names;
  for (const json &c : report.at("checks")) names.insert(c.at("name").get<std::string>());
  return names;
}

TEST(RidavCheck, ListNamesEveryCheckOnceWithItsRule) {
  const CheckRun text = RidavCheck({L"--list"});
  ASSERT_EQ(ExitCode(text), 0);
  const CheckRun list = RidavCheck({L"--list", L"--json"});
  ASSERT_EQ(ExitCode(list), 0);
  const json checks = ParseReport(list).at("checks");
  std::set<std::string> names;
  for (const json &c : checks) {
    const std::string name = c.at("name");
    EXPECT_TRUE(names.insert(name).second) << name;
    EXPECT_FALSE(c.at("rule").get<std::string>().empty()) << name;
    EXPECT_NE(text.Out.find(name + " "), std::string::npos) << name;
  }
  EXPECT_GE(names.size(), 18u);
}

#if defined(RIDAV_SAMPLE_MODULE)
// The sample module for authors passes every check with its format set and its codec set.
TEST(RidavCheck, SampleModulePassesEveryCheck) {
  const CheckRun r = RidavCheck({Utf8ToWide(RIDAV_SAMPLE_MODULE), L"--json"});
  EXPECT_EQ(ExitCode(r), 0) << r.Out;
  const json report = ParseReport(r);
  EXPECT_EQ(report.at("failed"), 0);
  const json &module = report.at("modules")[0];
  std::set<std::string> sets;
  for (const json &set : module.at("sets")) {
    sets.insert(set.at("kind").get<std::string>() + " " + set.at("name").get<std::string>());
    EXPECT_EQ(set.at("checks").size() + 2, ListedChecks().size());
  }
  EXPECT_EQ(sets, (std::set<std::string>{"format Sample", "codec SampleCodec"}));
  EXPECT_TRUE(module.at("notes").empty()) << module.dump(1);
}
#endif

// Each format of fxrules is named after the one check it breaks; "sound" breaks none.
TEST(RidavCheck, EachBrokenRuleFailsExactlyItsCheck) {
  TFixtureFolder folder;
  folder.AddFixture(L"fxrules");
  const CheckRun r = RidavCheck({folder.ModulePath(L"fxrules"), L"--json"});
  EXPECT_EQ(ExitCode(r), 1);
  const json report = ParseReport(r);
  ASSERT_EQ(report.at("modules").size(), 1u);
  const json &module = report.at("modules")[0];
  EXPECT_TRUE(FailedChecks(module.at("checks")).empty()) << module.at("checks").dump();

  const std::set<std::string> listed = ListedChecks();
  std::set<std::string> broken;
  for (const json &set : module.at("sets")) {
    const std::string name = set.at("name");
    const std::set<std::string> failed = FailedChecks(set.at("checks"));
    EXPECT_EQ(set.at("checks").size() + 2, listed.size()) << name << ": every set check runs";
    if (name == "sound") {
      EXPECT_TRUE(failed.empty()) << set.dump(1);
      continue;
    }
    EXPECT_EQ(failed, std::set<std::string>{name}) << set.dump(1);
    broken.insert(name);
    // A failure says what was seen; one about a parameter names it.
    for (const json &c : set.at("checks"))
      for (const json &f : c.at("failures")) {
        EXPECT_FALSE(f.at("seen").get<std::string>().empty());
        if (!f.at("parameter").is_null()) {
          EXPECT_TRUE(f.at("parameter").contains("caption"));
        }
      }
  }
  // Every set check has a format that breaks it.
  std::set<std::string> setChecks = listed;
  setChecks.erase("loads");
  setChecks.erase("runs-to-end");
  EXPECT_EQ(broken, setChecks);
}

TEST(RidavCheck, FailureNamesTheParameterCaptionAndKeyInText) {
  TFixtureFolder folder;
  folder.AddFixture(L"fxrules");
  const CheckRun r = RidavCheck({folder.ModulePath(L"fxrules"), L"--only-failed"});
  EXPECT_EQ(ExitCode(r), 1);
  EXPECT_EQ(r.Out.find("pass  "), std::string::npos) << r.Out;
  EXPECT_EQ(r.Out.find("format \"sound\""), std::string::npos) << "a set without failures is left out";
  EXPECT_NE(r.Out.find("FAIL  flag-bits: GetFlags uses only the defined bits"), std::string::npos) << r.Out;
  EXPECT_NE(r.Out.find("\"Fixture switch\" (fs): flags 0x43"), std::string::npos) << r.Out;
  EXPECT_NE(r.Out.find("19 parameter sets:"), std::string::npos) << r.Out;
}

// The crashing module is checked in its own process: the check it crashed in is named, and the
// module after it is checked to the end.
TEST(RidavCheck, CrashingModuleIsReportedAndTheNextIsStillChecked) {
  TFixtureFolder folder;
  folder.AddFixtureAs(L"fxcrash", L"a_crash");
  folder.AddFixtureAs(L"fxrules", L"b rules");  // a path the child gets quoted
  std::wstring path = folder.Path();
  path.pop_back();
  const CheckRun r = RidavCheck({path, L"--json"});
  EXPECT_EQ(ExitCode(r), 1);
  const json modules = ParseReport(r).at("modules");
  ASSERT_EQ(modules.size(), 2u) << r.Out;

  const json &crashed = modules[0];
  EXPECT_EQ(FailedChecks(crashed.at("checks")), std::set<std::string>{"runs-to-end"});
  std::string seen;
  for (const json &c : crashed.at("checks"))
    if (c.at("check") == "runs-to-end") seen = c.at("failures")[0].at("seen");
  EXPECT_NE(seen.find("the process ended with "), std::string::npos) << seen;
  EXPECT_NE(seen.find("during the check set-alias-values on format \"crash\""), std::string::npos) << seen;
#if defined(_WIN32)
  // An access violation, or on x86 the trap instruction the compiler puts in place of a null store.
  EXPECT_NE(seen.find("exception 0xC"), std::string::npos) << seen;
#endif

  const json &next = modules[1];
  EXPECT_TRUE(FailedChecks(next.at("checks")).empty()) << next.at("checks").dump();
  ASSERT_EQ(next.at("sets").size(), 19u);
  for (const json &set : next.at("sets")) EXPECT_EQ(set.at("checks").size() + 2, ListedChecks().size());
}

TEST(RidavCheck, HangingModuleIsStoppedAndTheNextIsStillChecked) {
  TFixtureFolder folder;
  folder.AddFixtureAs(L"fxhang", L"a_hang");
  folder.AddFixtureAs(L"fxrules", L"b_rules");
  std::wstring path = folder.Path();
  path.pop_back();
  const CheckRun r = RidavCheck({path, L"--json", L"--timeout", L"3"});
  EXPECT_EQ(ExitCode(r), 1);
  const json modules = ParseReport(r).at("modules");
  ASSERT_EQ(modules.size(), 2u) << r.Out;
  EXPECT_EQ(FailedChecks(modules[0].at("checks")), std::set<std::string>{"runs-to-end"});
  std::string seen;
  for (const json &c : modules[0].at("checks"))
    if (c.at("check") == "runs-to-end") seen = c.at("failures")[0].at("seen");
  EXPECT_EQ(seen, "the process had no end within 3 s (stopped) during the check set-alias-values on format \"hang\"");
  EXPECT_TRUE(FailedChecks(modules[1].at("checks")).empty()) << modules[1].at("checks").dump();
}

TEST(RidavCheck, ModuleWithoutSetsSaysSoAndPasses) {
  if (!SevenZipModuleUsable()) GTEST_SKIP() << "no 7-Zip module for this platform here";
  TFixtureFolder folder;
  folder.AddSevenZipModule();
  const CheckRun r = RidavCheck({folder.ModulePath(L"7z")});
  EXPECT_EQ(ExitCode(r), 0) << r.Out;
  EXPECT_NE(r.Out.find("note: no parameter set to check: of its 7 writable formats and 21 codecs"), std::string::npos)
      << r.Out;
  EXPECT_NE(r.Out.find("1 module, 0 parameter sets: 2 checks passed, 0 failed"), std::string::npos) << r.Out;
}

TEST(RidavCheck, FileThatIsNoLibraryFailsToLoad) {
  TFixtureFolder folder;
  folder.AddFile(L"notalib" + ModuleSuffix(), "no library");
  const CheckRun r = RidavCheck({folder.ModulePath(L"notalib"), L"--json"});
  EXPECT_EQ(ExitCode(r), 1);
  const json modules = ParseReport(r).at("modules");
  ASSERT_EQ(modules.size(), 1u);
  EXPECT_EQ(FailedChecks(modules[0].at("checks")), std::set<std::string>{"loads"});
}

TEST(RidavCheck, UsageErrorsExitWithTwoAndWriteNothing) {
  TFixtureFolder folder;
  const std::vector<std::vector<std::wstring>> cases = {
      {},                                               // nothing to check
      {folder.ModulePath(L"missing")},                  // no such file
      {folder.Path()},                                  // a folder without modules
      {folder.Path(), L"--frobnicate"},                 // unknown option
      {folder.Path(), folder.Path()},                   // two targets
      {L"--list", L"--only-failed"},                    // --list takes --json only
  };
  for (const auto &args : cases) {
    const CheckRun r = RidavCheck(args);
    EXPECT_EQ(ExitCode(r), 2) << (args.empty() ? std::string("(none)") : WideToUtf8(args.back()));
    EXPECT_TRUE(r.Out.empty()) << r.Out;
  }
  // A module that passes (it has no set), with a time that is none.
  folder.AddFixture(L"fxempty");
  const std::wstring sample = folder.ModulePath(L"fxempty");
  for (const wchar_t *timeout : {L"0", L"2x", L"86401", L"99999999999"}) {
    const CheckRun r = RidavCheck({sample, L"--timeout", timeout});
    EXPECT_EQ(ExitCode(r), 2) << WideToUtf8(timeout);
    EXPECT_TRUE(r.Out.empty()) << r.Out;
  }
  EXPECT_EQ(ExitCode(RidavCheck({sample, L"--timeout"})), 2);
  EXPECT_EQ(ExitCode(RidavCheck({sample, L"--timeout", L"30"})), 0);
}

}  // namespace
