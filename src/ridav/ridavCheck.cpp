/*
 * Checks modules against a list of rules, one process per module, so that a crash or hang in
 * module code spoils one report and not the run. RunCheckCommand starts this program again with
 * --child; the child loads the module, checks the parameter sets it hands out and writes one JSON
 * event per line. CheckModule reads the lines back, adds a verdict on how the process ended, and
 * the results are printed as text or JSON. Event order matters: results follow their "set", a
 * "begin" without "end" names the running check, and a missing "done" marks an unfinished report.
 */
#include "ridavCheck.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>

#include <nlohmann/json.hpp>

#include "mox7zDll.h"
#include "mox7zDllParameters.h"
#include "mox7zParameterAPI.h"
#include "moxArchiveSevenZipCodecs.h"
#include "moxModule.h"
#include "moxProcess.h"
#include "moxText.h"
#include "ridavCheckRules.h"
#include "ridavOutput.h"

namespace {

using json = nlohmann::ordered_json;

// Exit codes: 1 covers a failed check as well as output that cannot be written; 2 covers bad
// options, a target that does not exist and a folder without modules.
constexpr int kExitPassed = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;
// A module's process is stopped when it has not ended by then (a module that hangs in a call).
constexpr std::uint32_t kDefaultTimeoutSeconds = 60;
// CheckModule multiplies the seconds by 1000 in 32 bits: 86400 gives 86,400,000, which fits, while
// a limit above 4,294,967 would overflow.
constexpr std::uint32_t kMaxTimeoutSeconds = 86400;

std::string U8(const std::wstring &s) { return WideToUtf8(s); }
// Bytes that are not valid UTF-8 become the replacement character; with the default handler dump()
// would throw on them. An indent of -1 gives the one-line form that Emit needs.
std::string Dump(const json &j, int indent) { return j.dump(indent, ' ', false, json::error_handler_t::replace); }

// ---------------------------------------------------------------------------------------------
// The child: checks one module and reports as it goes.

void Emit(const json &event) {
  // JSON escapes line breaks inside strings, so the "\n" added here is the one break in the event
  // and the parent can split on it.
  const std::string line = Dump(event, -1) + "\n";
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fflush(stdout);  // a crash right after must not lose what was said
}

class TLineSink : public TridavCheckSink {
 public:
  void Begin(const char *ACheck) override { Emit({{"event", "begin"}, {"check", ACheck}}); }
  void End(const char *ACheck, const std::vector<TridavFailure> &AFailures) override {
    json failures = json::array();
    for (const TridavFailure &f : AFailures) {
      json one = {{"seen", f.Seen}};
      // Caption and key travel only with a failure tied to a parameter; CheckModule takes the
      // presence of "caption" as HasParameter.
      if (f.HasParameter) {
        one["caption"] = f.Caption;
        one["key"] = f.Key;
      }
      failures.push_back(one);
    }
    Emit({{"event", "end"}, {"check", ACheck}, {"failures", failures}});
  }
};

void Note(const std::string &text) { Emit({{"event", "note"}, {"text", text}}); }

// The module's own CreateObject, when the program would call it for objects.
using CreateObjectFunc = TmoxCreateObjectExport;

// Asks the module for a new parameter set of the given class. Null when there is no CreateObject
// to call or the call leaves the pointer unset.
ICompressParameterSet *CreateSet(CreateObjectFunc create, const GUID &classID) {
  void *out = nullptr;
  if (!create) return nullptr;
  // Only the object counts, as for the program: the result code is not looked at.
  create(&classID, &IID_ICompressParameterSet, &out);
  return static_cast<ICompressParameterSet *>(out);
}

void CheckSet(const char *kind, const std::string &name, const std::string &id, ICompressParameterSet *set,
              CreateObjectFunc create, const GUID &classID, TLineSink &sink) {
  // The event must precede the checks, because the parent files the results that follow under the
  // latest set. The callback lets the checks obtain further sets of the same class.
  Emit({{"event", "set"}, {"kind", kind}, {"name", name}, {"id", id}});
  CheckParameterSet(set, [&]() { return CreateSet(create, classID); }, sink);
}

// Findings about the module travel as events, so this returns 0 even when the module does not
// load; a nonzero exit code is left for a check that broke down itself.
int RunChild(const std::wstring &path) {
  TLineSink sink;
  sink.Begin(kCheckLoads);
  std::unique_ptr<Tmox7zDll> handler;
  std::uint32_t error = 0;
  // Loaded directly first, since this call yields the system's error number for the report. The
  // library object lives to the end of the function, which keeps the CreateObject pointer taken
  // from it valid.
  TmoxLibrary library = TmoxLibrary::Load(path, error);
  if (!library.IsLoaded()) {
    sink.End(kCheckLoads, {{false, {}, {}, "the system does not load it (error " + std::to_string(error) + ")"}});
    // "done" is sent here too: a module that does not load fails the loading check but still
    // passes runs-to-end.
    Emit({{"event", "done"}});
    return 0;
  }
  handler = std::make_unique<Tmox7zDll>(nullptr, path);
  sink.End(kCheckLoads, {});

  // Objects are called through function tables, so a module with another layout gets a null
  // create, and every CreateSet below then returns null.
  const bool tables = library.SharesInterfaceLayout();
  const auto create = tables ? library.GetProc<CreateObjectFunc>("CreateObject") : nullptr;
  if (!tables)
    Note("the module does not declare the interface layout of this program (GetModuleProp property 0 answering "
         "VT_UI4 0), so the program asks it for no objects and no parameter set");
  int sets = 0;

  // Writable formats, as the format list reads them.
  UINT32 writable = 0;
  for (UINT32 i = 0, n = handler->FormatCount(); i < n; ++i) {
    std::wstring name;
    GUID classID{};
    try {
      // Read-only formats are passed over before the count, so the closing note speaks of writable
      // formats whose three properties could be read.
      if (!handler->GetFormatBool(i, kHandlerPropUpdate)) continue;
      name = handler->GetFormatString(i, kHandlerPropName);
      classID = handler->GetFormatGUID(i, kHandlerPropClassID);
    } catch (...) {
      Note("format " + std::to_string(i) + ": its name, class ID or update flag cannot be read; the program skips it");
      continue;
    }
    ++writable;
    ICompressParameterSet *set = nullptr;
    handler->CreateFormatParameterSet(classID, &set);
    if (!set) continue;
    ++sets;
    CheckSet("format", U8(name), U8(GUIDToString(classID)), set, create, classID, sink);
  }

  // Codecs, as the registry reads them; only sets the module itself hands out are checked.
  const auto registry = TmoxArchiveSevenZipCodecs::Create(true, false, false, std::wstring());
  // Adding the module records its codecs; an info loads the module on its first operation, so read
  // errors can surface as late as the sorting or the getters below.
  registry->AddModule(path);
  try {
    registry->SortCodecs();
  } catch (...) {
    // The program would fail here; the codecs are checked in the module's order instead.
  }
  int codecs = 0;
  for (int i = 0; i < registry->GetCodecCount(); ++i) {
    TmoxArchiveSevenZipCodecInfo *codec = registry->GetCodec(i);
    std::string name;
    UINT64 id = 0;
    GUID encoder{};
    try {
      name = U8(codec->GetName());
      id = codec->GetID();
      // Counted once name and ID are read, so a codec without an encoder is still part of the
      // number in the closing note.
      ++codecs;
      if (!codec->GetEncoderIsAssigned()) continue;
      encoder = codec->GetEncoderCLSID();
    } catch (...) {
      Note("codec " + std::to_string(i) + ": its properties cannot be read; the program leaves it out");
      continue;
    }
    // Asked of the module directly and not through codec->CreateParameterSet, which may answer
    // with a built-in set when the module has none; that would check this program's set instead of
    // the module's.
    ICompressParameterSet *set = CreateSet(create, encoder);
    if (!set) continue;
    ++sets;
    // An ID outside the block earns a note, not a failure, and the set is checked all the same.
    if (!InSevenZipCodecBlock(id))
      Note("codec \"" + name + "\" hands out a set, but its ID " + HexID(id) +
           " lies outside the block 0x04F7xxxx: the 7z format offers it as no method");
    CheckSet("codec", name, HexID(id), set, create, encoder, sink);
  }

  if (sets == 0)
    Note("no parameter set to check: of its " + std::to_string(writable) + " writable formats and " +
         std::to_string(codecs) + " codecs none hands out a parameter set of its own");
  Emit({{"event", "done"}});
  return 0;
}

// ---------------------------------------------------------------------------------------------
// The parent: one child per module, the report.

struct TCheckResult {
  std::string Name;
  std::vector<TridavFailure> Failures;
  bool Passed() const { return Failures.empty(); }
};

struct TSetReport {
  std::string Kind, Name, ID;
  std::vector<TCheckResult> Checks;
};

struct TModuleReport {
  std::wstring Path;
  std::vector<TCheckResult> Checks;  // loads, runs-to-end
  std::vector<TSetReport> Sets;
  std::vector<std::string> Notes;
};

// Runs the child for one module and rebuilds its report from the output. Whatever was received
// before a crash or timeout is kept, and the runs-to-end result is added last.
TModuleReport CheckModule(const std::wstring &path, std::uint32_t timeoutSeconds) {
  TModuleReport report;
  report.Path = path;
  const TmoxProcessResult run = RunProcess(ProgramFile(), {L"check", L"--child", path}, timeoutSeconds * 1000);

  // Where finished checks go: the module's own list until the first "set" event, then the newest
  // set's list. It is set again after each push_back into Sets, since growth of the vector moves
  // the reports.
  std::vector<TCheckResult> *target = &report.Checks;
  std::optional<std::string> running;
  bool done = false;
  std::size_t start = 0;
  while (start < run.Output.size()) {
    std::size_t end = run.Output.find('\n', start);
    // A process stopped in mid-write leaves a last line without a break; it is taken as it stands,
    // and if it is cut off the parse below rejects it.
    if (end == std::string::npos) end = run.Output.size();
    const std::string line = run.Output.substr(start, end - start);
    start = end + 1;
    // With exceptions off, text that is not JSON gives a discarded value, which is_object() turns
    // down.
    const json event = json::parse(line, nullptr, false);
    if (!event.is_object() || !event.contains("event")) continue;  // something the module printed
    const std::string kind = event.value("event", "");
    if (kind == "set") {
      report.Sets.push_back({event.value("kind", ""), event.value("name", ""), event.value("id", ""), {}});
      target = &report.Sets.back().Checks;
    } else if (kind == "begin") {
      running = event.value("check", "");
    } else if (kind == "end") {
      TCheckResult result{event.value("check", ""), {}};
      for (const json &f : event.value("failures", json::array())) {
        TridavFailure failure;
        failure.Seen = f.value("seen", "");
        failure.HasParameter = f.contains("caption");
        failure.Caption = f.value("caption", "");
        failure.Key = f.value("key", "");
        result.Failures.push_back(std::move(failure));
      }
      // The module-level check is kept with the module, whatever set was last.
      if (result.Name == kCheckLoads) report.Checks.push_back(std::move(result));
      else target->push_back(std::move(result));
      running.reset();
    } else if (kind == "note") {
      report.Notes.push_back(event.value("text", ""));
    } else if (kind == "done") {
      done = true;
    }
  }

  TCheckResult toEnd{kCheckRunsToEnd, {}};
  // All three must hold to pass: the report is complete, the process exited by itself, and its
  // code is 0. A crash while the module unloads, after "done", is thus still a failure.
  if (!done || run.Ending != TmoxProcessEnding::Exited || run.Code != 0) {
    std::string seen = (run.Ending == TmoxProcessEnding::TimedOut ? "the process had " : "the process ended with ") +
                       DescribeEnding(run);
    // The text narrows down the place: a begun check is named, with its set if there is one. With
    // no check open and "done" received, the ending stands alone.
    if (running) {
      seen += " during the check " + *running;
      if (!report.Sets.empty() && target != &report.Checks)
        seen += " on " + report.Sets.back().Kind + " \"" + report.Sets.back().Name + "\"";
    } else if (!done) {
      seen += " before its report was complete";
    }
    toEnd.Failures.push_back({false, {}, {}, seen});
  }
  report.Checks.push_back(std::move(toEnd));
  return report;
}

struct TOptions {
  bool List = false;
  bool Json = false;
  bool OnlyFailed = false;
  std::optional<std::wstring> Child;
  std::optional<std::wstring> Target;
  std::uint32_t TimeoutSeconds = kDefaultTimeoutSeconds;
};

// Thrown by the option parsing and caught in RunCheckCommand, which prints the message and returns
// kExitUsage.
struct TUsage {
  std::string Message;
};

// SECONDS of --timeout: a whole number from 1 to one day.
std::uint32_t ParseTimeout(const std::wstring *text) {
  // Null means that --timeout was the last argument.
  if (!text) throw TUsage{"--timeout needs a number of seconds"};
  std::uint32_t seconds = 0;
  for (wchar_t c : *text) {
    // The limit is tested before each further digit, so the value cannot pass 86400 * 10 + 9 =
    // 864009 and never overflows. "999999" reaches 99999 after five digits and is reset to 0 at
    // the sixth; "100000" leaves the loop as 100000 and is refused below. Empty text stays 0 and
    // is refused too.
    if (c < L'0' || c > L'9' || seconds > kMaxTimeoutSeconds) {
      seconds = 0;
      break;
    }
    seconds = seconds * 10 + static_cast<std::uint32_t>(c - L'0');
  }
  if (seconds == 0 || seconds > kMaxTimeoutSeconds)
    throw TUsage{"--timeout takes whole seconds from 1 to " + std::to_string(kMaxTimeoutSeconds) + ", not \"" +
                 U8(*text) + "\""};
  return seconds;
}

TOptions ParseOptions(const std::vector<std::wstring> &args) {
  TOptions o;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::wstring &a = args[i];
    // The test for a leading '-' has to come after the known options. A --child without a path
    // fails its own condition and ends up there as an unknown option.
    if (a == L"--list") o.List = true;
    else if (a == L"--json") o.Json = true;
    else if (a == L"--only-failed") o.OnlyFailed = true;
    else if (a == L"--child" && i + 1 < args.size()) o.Child = args[++i];
    else if (a == L"--timeout") o.TimeoutSeconds = ParseTimeout(i + 1 < args.size() ? &args[++i] : nullptr);
    else if (!a.empty() && a[0] == L'-') throw TUsage{"unknown option for check: " + U8(a)};
    else if (o.Target) throw TUsage{"check takes one MODULE or FOLDER, not also \"" + U8(a) + "\""};
    else o.Target = a;
  }
  // The child's command line holds just --child and the path, so it must leave before the rules
  // that demand a target.
  if (o.Child) return o;
  if (o.List && (o.Target || o.OnlyFailed || o.TimeoutSeconds != kDefaultTimeoutSeconds)) throw TUsage{"check --list takes only --json"};
  if (!o.List && !o.Target) throw TUsage{"check needs a MODULE or a FOLDER"};
  return o;
}

// The module files to check: the file itself, or the module files of a folder by name.
std::vector<std::wstring> ModulesOf(const std::wstring &target) {
  const std::wstring full = AbsolutePath(target);
  // A path that is no folder is returned without a look at the disk; RunCheckCommand has tested it
  // before.
  if (!FolderExists(full)) return {full};
  const std::wstring folder = IncludeTrailingSeparator(full);
  std::vector<std::wstring> paths;
  for (const TmoxFolderEntry &e : ListFolder(folder, ModulePattern()))
    if (!e.IsDirectory) paths.push_back(folder + e.Name);
  // Sorted so that the report does not depend on the order in which the system lists the folder.
  std::sort(paths.begin(), paths.end());
  return paths;
}

bool FileExists(const std::wstring &path) {
  // Without a separator find_last_of gives npos, and npos + 1 wraps to 0: the folder is empty and
  // the whole path is the name.
  const std::wstring folder = path.substr(0, path.find_last_of(L"/\\") + 1);
  const std::wstring name = path.substr(folder.size());
  // The name serves as the search pattern, so a name with wildcards can match other files; the
  // comparison with the entry's name rules those out.
  for (const TmoxFolderEntry &e : ListFolder(folder, name))
    if (!e.IsDirectory && e.Name == name) return true;
  return false;
}

std::string ListText() {
  std::string text;
  for (const TridavCheckInfo &c : CheckList()) {
    std::string name = c.Name;
    // Pads to 22 columns, or by two spaces when the name is longer: 12 characters become 22, 25
    // become 27.
    name.resize(std::max<std::size_t>(name.size() + 2, 22), ' ');
    text += name + c.Rule + "\n";
  }
  return text;
}

json ListJson() {
  json checks = json::array();
  for (const TridavCheckInfo &c : CheckList()) checks.push_back({{"name", c.Name}, {"rule", c.Rule}});
  return {{"checks", checks}};
}

std::string ParameterText(const TridavFailure &f) {
  std::string text = "\"" + f.Caption + "\"";
  if (!f.Key.empty()) text += " (" + f.Key + ")";
  return text;
}

struct TTotals {
  int Passed = 0, Failed = 0, Sets = 0;
};

void CountChecks(const std::vector<TCheckResult> &checks, TTotals &t) {
  // The conditional yields the counter itself, not a copy, so the increment lands in t.
  for (const TCheckResult &c : checks) (c.Passed() ? t.Passed : t.Failed)++;
}

void AppendChecksText(std::string &text, const std::vector<TCheckResult> &checks, const std::string &indent,
                      bool onlyFailed) {
  for (const TCheckResult &c : checks) {
    if (c.Passed()) {
      if (!onlyFailed) text += indent + "pass  " + c.Name + "\n";
      continue;
    }
    // The name came back as text from the child, so a name without a rule is provided for with an
    // empty text.
    const char *rule = CheckRule(c.Name);
    text += indent + "FAIL  " + c.Name + ": " + (rule ? rule : "") + "\n";
    for (const TridavFailure &f : c.Failures)
      text += indent + "      " + (f.HasParameter ? ParameterText(f) + ": " : std::string()) + f.Seen + "\n";
  }
}

bool AnyFailed(const std::vector<TCheckResult> &checks) {
  return std::any_of(checks.begin(), checks.end(), [](const TCheckResult &c) { return !c.Passed(); });
}

// With onlyFailed, passed checks and sets without a failure are left out, but each module's path
// and notes stay, and the last line still counts everything: "1 module, 2 parameter sets: 9 checks
// passed, 1 failed".
std::string ReportText(const std::vector<TModuleReport> &reports, bool onlyFailed, const TTotals &t) {
  std::string text;
  for (const TModuleReport &m : reports) {
    text += U8(m.Path) + "\n";
    AppendChecksText(text, m.Checks, "  ", onlyFailed);
    for (const TSetReport &s : m.Sets) {
      if (onlyFailed && !AnyFailed(s.Checks)) continue;
      text += "  " + s.Kind + " \"" + s.Name + "\" " + s.ID + "\n";
      AppendChecksText(text, s.Checks, "    ", onlyFailed);
    }
    for (const std::string &n : m.Notes) text += "  note: " + n + "\n";
  }
  text += std::to_string(reports.size()) + (reports.size() == 1 ? " module, " : " modules, ") +
          std::to_string(t.Sets) + (t.Sets == 1 ? " parameter set: " : " parameter sets: ") +
          std::to_string(t.Passed) + " checks passed, " + std::to_string(t.Failed) + " failed\n";
  return text;
}

json ChecksJson(const std::vector<TCheckResult> &checks, bool onlyFailed) {
  json list = json::array();
  for (const TCheckResult &c : checks) {
    if (onlyFailed && c.Passed()) continue;
    json failures = json::array();
    for (const TridavFailure &f : c.Failures) {
      // Null marks a failure that concerns no single parameter, such as a module that does not
      // load; a parameter with an empty key gets a null key.
      json parameter = nullptr;
      if (f.HasParameter)
        parameter = {{"caption", f.Caption}, {"key", f.Key.empty() ? json(nullptr) : json(f.Key)}};
      failures.push_back({{"parameter", parameter}, {"seen", f.Seen}});
    }
    const char *rule = CheckRule(c.Name);
    list.push_back({{"check", c.Name}, {"rule", rule ? rule : ""}, {"passed", c.Passed()}, {"failures", failures}});
  }
  return list;
}

json ReportJson(const std::vector<TModuleReport> &reports, bool onlyFailed, const TTotals &t) {
  json modules = json::array();
  for (const TModuleReport &m : reports) {
    json sets = json::array();
    for (const TSetReport &s : m.Sets) {
      if (onlyFailed && !AnyFailed(s.Checks)) continue;
      sets.push_back({{"kind", s.Kind}, {"name", s.Name}, {"id", s.ID}, {"checks", ChecksJson(s.Checks, onlyFailed)}});
    }
    modules.push_back({{"module", U8(m.Path)}, {"checks", ChecksJson(m.Checks, onlyFailed)}, {"sets", sets},
                       {"notes", m.Notes}});
  }
  // The totals come from the full reports, so with onlyFailed "passed" can exceed the number of
  // checks listed.
  return {{"modules", modules}, {"passed", t.Passed}, {"failed", t.Failed}};
}

bool Write(const std::string &text) {
  // The flush is part of the test: buffered text can be accepted by fwrite and still fail to reach
  // a full disk or a closed pipe.
  return std::fwrite(text.data(), 1, text.size(), stdout) == text.size() && std::fflush(stdout) == 0;
}

}  // namespace

int RunCheckCommand(const std::vector<std::wstring> &AArguments) {
  TOptions o;
  try {
    o = ParseOptions(AArguments);
  } catch (const TUsage &u) {
    std::fprintf(stderr, "ridav: %s (ridav --help shows the usage)\n", u.Message.c_str());
    return kExitUsage;
  }
  if (o.Child) {
    // Comes before RunChild because merely loading a module already runs code of its own.
    EndProcessOnCrash();
    try {
      return RunChild(*o.Child);
    } catch (...) {
      // No "done" follows this note and the code is nonzero, so the parent reports the module as
      // failing runs-to-end.
      Note("the check itself failed with " + std::to_string(static_cast<unsigned>(CurrentExceptionToHResult())));
      return kExitFailed;
    }
  }
  if (o.List) return Write(o.Json ? Dump(ListJson(), 2) + "\n" : ListText()) ? kExitPassed : kExitFailed;

  const std::wstring full = AbsolutePath(*o.Target);
  // Tested ahead of ModulesOf so that a mistyped path is a usage error and not a module that fails
  // to load.
  if (!FolderExists(full) && !FileExists(full)) {
    std::fprintf(stderr, "ridav: check: no such module or folder: \"%s\" (ridav --help shows the usage)\n",
                 U8(*o.Target).c_str());
    return kExitUsage;
  }
  const std::vector<std::wstring> modules = ModulesOf(full);
  if (modules.empty()) {
    std::fprintf(stderr, "ridav: check: no module (%s) in \"%s\"\n", U8(ModulePattern()).c_str(), U8(full).c_str());
    return kExitUsage;
  }
  std::vector<TModuleReport> reports;
  TTotals totals;
  for (const std::wstring &path : modules) {
    reports.push_back(CheckModule(path, o.TimeoutSeconds));
    // The module's own checks, runs-to-end among them, count like those of the sets, so one
    // crashed child is enough for kExitFailed.
    CountChecks(reports.back().Checks, totals);
    for (const TSetReport &s : reports.back().Sets) {
      CountChecks(s.Checks, totals);
      ++totals.Sets;
    }
  }
  const std::string out = o.Json ? Dump(ReportJson(reports, o.OnlyFailed, totals), 2) + "\n"
                                 : ReportText(reports, o.OnlyFailed, totals);
  if (!Write(out)) {
    std::fprintf(stderr, "ridav: cannot write to standard output\n");
    return kExitFailed;
  }
  return totals.Failed == 0 ? kExitPassed : kExitFailed;
}
