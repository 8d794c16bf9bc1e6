// The switch line says what the string says. For every format, method and level the dialog offers
// over a 7-Zip module (its states the string's own round trip reaches), the switch line of the
// string, applied as a pasted line, gives the same string and the same controls; and 7zz writes the
// same archive given the switch line as given the string's items as -m switches (7z: from a pipe and
// from six files, so that solid blocks and sorting show). Over Debian's module with Debian's 7zz,
// and over the 7-Zip-zstd fork's module with its own 7zz where they lie beside the project.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "SevenZipPeer.h"
#include "mox7zInParameters.h"
#include "mox7zOutParameters.h"
#include "mox7zParamText.h"
#include "moxFormats.h"
#include "moxText.h"

namespace {

namespace fs = std::filesystem;

// What the controls show: per shown parameter whether it is enabled and its value.
std::vector<std::wstring> Controls(const TmoxParameterSetPtr &ARoot) {
  std::vector<std::wstring> shown;
  for (UINT32 i = 0; i < ARoot.GetCount(); ++i) {
    const TmoxParameterPtr p = ARoot.QueryParameter(i);
    const UINT32 flags = p.GetFlags();
    if (!(flags & CPF_ACTIVE) || (flags & CPF_HIDDEN)) continue;
    shown.push_back((flags & CPF_ENABLED) ? ValueText(p.GetValue()) : L"(disabled)");
  }
  return shown;
}

struct TState {
  std::string Format;  // 7zz's name of it
  std::wstring String, Line;
  std::wstring Extension;  // what the dialog names its archive with
};

// Each value of PARAMETER's list, or one empty value where it has none.
std::vector<TmoxPropVariant> Entries(const TmoxParameterPtr &AParameter) {
  std::vector<TmoxPropVariant> entries;
  const TmoxParameterAliasPtr alias = AParameter && (AParameter.GetFlags() & CPF_ENABLED) ? QueryAliases(AParameter)
                                                                                          : TmoxParameterAliasPtr{};
  for (UINT32 i = 0; alias && i < alias.GetAliasCount(); ++i) {
    TmoxPropVariant value;
    CheckHResult(PropConvert(alias.GetAliasValue(i), alias.GetAliasValue(i).vt, *value.Put()));
    entries.push_back(std::move(value));
  }
  if (entries.empty()) entries.emplace_back();
  return entries;
}

// The controls of ROOT's chosen format that a user sets beside the method and the level: every
// enabled list and check box.
std::vector<TmoxParameterPtr> OtherControls(const TmoxParameterSetPtr &ARoot) {
  std::vector<TmoxParameterPtr> controls;
  for (UINT32 i = 0; i < ARoot.GetCount(); ++i) {
    TmoxParameterPtr p = ARoot.QueryParameter(i);
    const GUID id = p.GetID();
    const UINT32 flags = p.GetFlags();
    if ((flags & (CPF_ACTIVE | CPF_ENABLED)) != (CPF_ACTIVE | CPF_ENABLED) || (flags & CPF_HIDDEN)) continue;
    if (id == CPID_FORMAT || id == CPID_COMPRESSION_METHOD || id == CPID_COMPRESSION_LEVEL) continue;
    if ((flags & CPF_ALIAS_LIST) || p.GetVarType() == VT_BOOL) controls.push_back(std::move(p));
  }
  return controls;
}

// The states of each format with a built-in set over the modules of AFOLDER: every method at every
// level, and at each method's default level every entry of every other list and both states of
// every check box; each string once. The in-process round trip of each switch line is checked on
// the way.
std::vector<TState> ReachableStates(const std::wstring &AFolder) {
  const TmoxRef<TmoxFormats> formats = CreateFormats(AFolder);
  const TmoxParameterSetPtr root(formats->Interface());
  const TmoxParameterPtr format = root.FindParameter(CPID_FORMAT);
  std::vector<TState> states;
  std::set<std::wstring> seen;
  const auto record = [&](const std::wstring &AFormat) {
    const std::string name = WideToUtf8(ChosenFormatSwitchName(root));
    const std::wstring string = BuildOutParameters(root.Get());
    if (!seen.insert(AFormat + L": " + string).second) return;
    const TmoxSwitchLine line = ChosenFormatSwitchLine(root, string);
    const std::string what = name + " '" + WideToUtf8(string) + "'";
    if (!line.Ok()) {
      ADD_FAILURE() << what << ": " << WideToUtf8(SwitchLineProblemText(line));
      return;
    }
    // The line, applied as a pasted one, gives what the string applied gives: the same string and
    // controls (which are the state's own but where the string does not name all of it: the method
    // at Store, "he=off" without encryption).
    const auto apply = [&](const std::wstring &AText) {
      const TmoxInResult r = ApplyInParameters(ChosenFormatSet(root), AText, ChosenFormatName(root), ChosenFormatSwitchName(root));
      EXPECT_TRUE(r.Ok()) << what << ": " << WideToUtf8(AText) << ": " << WideToUtf8(r.Message);
      return std::make_pair(BuildOutParameters(root.Get()), Controls(root));
    };
    EXPECT_EQ(apply(line.Line), apply(string)) << what << " from " << WideToUtf8(line.Line);
    states.push_back({name, string, line.Line, ChosenFormatExtension(root)});
  };
  for (const TmoxPropVariant &f : Entries(format)) {
    CheckHResult(format.SetValue(*f));
    if (!formats->GetFormatEntries()[static_cast<std::size_t>(formats->GetSelectedIndex())].BuiltInSet) continue;
    root.Reset();
    for (const TmoxPropVariant &m : Entries(root.FindParameter(CPID_COMPRESSION_METHOD))) {
      const auto chooseMethod = [&] {
        root.Reset();
        if (m->vt != VT_EMPTY) CheckHResult(root.FindParameter(CPID_COMPRESSION_METHOD).SetValue(*m));
      };
      chooseMethod();
      for (const TmoxPropVariant &l : Entries(root.FindParameter(CPID_COMPRESSION_LEVEL))) {
        if (l->vt != VT_EMPTY) CheckHResult(root.FindParameter(CPID_COMPRESSION_LEVEL).SetValue(*l));
        record(ValueText(*f));
      }
      chooseMethod();
      for (const TmoxParameterPtr &control : OtherControls(root)) {
        const std::vector<TmoxPropVariant> values =
            control.GetVarType() == VT_BOOL ? std::vector<TmoxPropVariant>(2) : Entries(control);
        for (std::size_t v = 0; v < values.size(); ++v) {
          chooseMethod();
          // A value the parameter refuses now (none should) leaves a state that is recorded anyway.
          control.SetValue(control.GetVarType() == VT_BOOL ? PropBool(v == 1) : *values[v]);
          record(ValueText(*f));
        }
      }
    }
  }
  return states;
}

// The line's switches after its -t, as 7zz gets them beside its own -t.
std::string LineSwitches(const TState &AState) {
  const std::string line = WideToUtf8(AState.Line);
  const std::string type = "-t" + AState.Format;
  EXPECT_TRUE(line.starts_with(type)) << line;
  std::string switches;
  std::size_t at = type.size();
  while (at < line.size()) {
    const std::size_t start = line.find_first_not_of(' ', at);
    if (start == std::string::npos) break;
    const std::size_t end = std::min(line.find(' ', start), line.size());
    switches += " " + ShellQuote(line.substr(start, end - start));
    at = end;
  }
  return switches;
}

// 7zz (APROGRAM) writes the same archive for every state's line as for its string; a few workers
// at a time, each with its own pair of archives.
void ExpectSameArchives(const std::vector<TState> &AStates, const std::string &AProgram) {
  std::atomic<std::size_t> next{0};
  std::mutex lock;
  std::vector<std::string> failures;
  const auto work = [&] {
    TSevenZipPair peer(AProgram);
    for (std::size_t i = next++; i < AStates.size(); i = next++) {
      const TState &s = AStates[i];
      if (s.String.empty()) continue;  // both are 7zz's -t alone
      const std::string ours = SevenZipSwitches(s.String), theirs = LineSwitches(s);
      std::string difference = peer.Difference(s.Format, ours, theirs);
      if (difference.empty() && s.Format == "7z") difference = peer.Difference(s.Format, ours, theirs, TSevenZipInput::Files);
      if (difference.empty()) continue;
      const std::lock_guard<std::mutex> guard(lock);
      failures.push_back(s.Format + " '" + WideToUtf8(s.String) + "' as '" + WideToUtf8(s.Line) + "': " + difference);
    }
  };
  std::vector<std::thread> workers;
  for (int w = 0; w < 4; ++w) workers.emplace_back(work);
  for (std::thread &t : workers) t.join();
  for (const std::string &f : failures) ADD_FAILURE() << f;
}

}  // namespace

TEST(SevenZipSwitchLine, GivesTheStatesStringAndArchiveWithDebiansModule) {
  ASSERT_TRUE(SevenZipPresent()) << kSevenZipMissing;
  if (!SevenZipModuleUsable()) GTEST_SKIP() << kSevenZipModule << " is not usable here";
  TFixtureFolder modules;
  modules.AddSevenZipModule();
  const std::vector<TState> states = ReachableStates(modules.Path());
  std::set<std::string> formats;
  for (const TState &s : states) formats.insert(s.Format);
  EXPECT_EQ(formats, (std::set<std::string>{"7z", "zip", "gzip", "bzip2", "xz", "tar", "wim"}));
  // The archive's name takes the usual extension the module names first.
  std::set<std::string> extensions;
  for (const TState &s : states) extensions.insert(s.Format + "." + WideToUtf8(s.Extension));
  EXPECT_EQ(extensions, (std::set<std::string>{"7z.7z", "zip.zip", "gzip.gz", "bzip2.bz2", "xz.xz", "tar.tar", "wim.wim"}));
  EXPECT_GT(states.size(), 60u);
  ExpectSameArchives(states, "7zz");
}

TEST(SevenZipSwitchLine, GivesTheStatesStringAndArchiveWithTheForksModule) {
  const fs::path fork = fs::path(ZS_PEER_DIR).lexically_normal();
  if (const std::string missing = ForkPeerMissing(fork); !missing.empty()) GTEST_SKIP() << missing;
  TFixtureFolder modules;
  fs::copy_file(fork / "7z.so", fs::path(modules.Path()) / ("7z" + WideToUtf8(ModuleSuffix())));
  const std::vector<TState> states = ReachableStates(modules.Path());
  std::set<std::string> formats;
  for (const TState &s : states) formats.insert(s.Format);
  for (const char *stream : {"zstd", "brotli", "lz4", "lz5", "lizard"}) EXPECT_TRUE(formats.count(stream)) << stream;
  ExpectSameArchives(states, (fork / "7zz").string());
}

// 7zz takes the line as the dialog gives it, -t included, and writes with what it says.
TEST(SevenZipSwitchLine, SevenZipTakesTheWholeLine) {
  ASSERT_TRUE(SevenZipPresent()) << kSevenZipMissing;
  TFixtureFolder folder;
  folder.AddFile(L"input.txt", MixedInput());
  const std::string dir = WideToUtf8(folder.Path());
  const TmoxSwitchLine line = WriteSwitchLine(L"7z", L"x=9 0=LZMA2 0d=67108864B 0fb=64 s=4294967296B mt=2 qs=on", {});
  ASSERT_TRUE(line.Ok());
  EXPECT_EQ(line.Line, L"-t7z -mx=9 -m0=LZMA2 -md=64m -mfb=64 -ms=4g -mmt=2 -mqs=on");
  const std::string command =
      "cd " + ShellQuote(dir) + " && 7zz a -bd -y " + WideToUtf8(line.Line) + " archive.7z input.txt >/dev/null 2>&1";
  ASSERT_EQ(RunShell(command), 0) << command;
  RunShell("7zz l -slt " + ShellQuote(dir + "archive.7z") + " >" + ShellQuote(dir + "list") + " 2>&1");
  // The input is smaller than the dictionary, to which 7zz shrinks it.
  EXPECT_NE(ReadFileBytes(dir + "list").find("Method = LZMA2:192k"), std::string::npos) << ReadFileBytes(dir + "list");
}
