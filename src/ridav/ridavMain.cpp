// ridav: the parameter tree and the encoder property string of the Compress dialog, without a
// window. Reads the modules of the folder it stands in, or of --modules DIR.
//
// Exit codes: 0 done, 1 failure (a module or the system), 2 usage, 3 a value was refused.
// Nothing is written to standard output unless the whole command succeeds.
#include <algorithm>
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "mox7zInParameters.h"
#include "mox7zOutParameters.h"
#include "mox7zUtils.h"
#include "moxConsole.h"
#include "moxErrorText.h"
#include "moxFormats.h"
#include "moxModule.h"
#include "moxShellFixedTexts.h"
#include "moxText.h"
#include "ridavCheck.h"
#include "ridavModules.h"
#include "ridavOutput.h"
#include "ridavTree.h"

namespace {

// main returns these after an error and a plain 0 at its end; kUsage spells the same numbers out
// for scripts, so a changed code has to change there too.
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;
constexpr int kExitRefused = 3;
constexpr int kExitNoSwitches = 4;

// A LANGID holds the primary language in its low ten bits and the sublanguage above them: 0x0409
// is language 0x09 with sublanguage 1, 0x0419 is language 0x19 with sublanguage 1.
constexpr LANGID kEnglish = 0x0409;
constexpr LANGID kRussian = 0x0419;

// Run returns this text like any other result, so help goes to standard output with exit code 0,
// while a usage error prints one line to standard error that points here.
const char kUsage[] =
    "usage: ridav [--modules DIR] [--lang en|ru|ui] COMMAND [OPTIONS]\n"
    "\n"
    "commands:\n"
    "  show [--set NAME=VALUE | --from STRING]... [--json]\n"
    "                                        every parameter as the Compress dialog lays it out,\n"
    "                                        then the encoder property string and the same\n"
    "                                        settings as 7-Zip's switches\n"
    "  string [--set NAME=VALUE | --from STRING]... [--switches]\n"
    "                                        the encoder property string only; with --switches\n"
    "                                        the same settings as 7-Zip's switches (-t7z -mx=9 ...)\n"
    "  formats [--json]                      the formats that can create archives\n"
    "  codecs [--json]                       the codec registry in its order\n"
    "  hashers [--json]                      the hashers of the modules\n"
    "  check MODULE|FOLDER [--json] [--only-failed] [--timeout SECONDS]\n"
    "                                        checks the parameter sets of a module (or of every\n"
    "                                        module in a folder) against the contract, each module\n"
    "                                        in a process of its own, stopped after SECONDS (60);\n"
    "                                        exit code 1 when a check fails\n"
    "  check --list [--json]                 the checks and their rules\n"
    "\n"
    "NAME is a caption as shown (\"Compression level\") or a key (\"x\"); VALUE is an entry as\n"
    "shown (\"Ultra\", \"64 MB\"), a raw value (\"9\") or a switch word (on, off, yes, no, true, false, +, -).\n"
    "--from STRING applies an encoder property string as the dialog's \"Out parameters\" edit does:\n"
    "all but the chosen format is reset, then KEY=VALUE items (\"x=9 0d=64m\", \"-mx=9 -mhe\") in order.\n"
    "--set and --from apply in the order given. STRING may be a switch line as --switches prints it\n"
    "(\"-t7z -mx=9 -md=64m\"); its -t must name the chosen format.\n"
    "--modules DIR reads the modules of DIR instead of the program's folder.\n"
    "\n"
    "exit codes: 0 done; 1 a failure of a module or the system; 2 usage (also a NAME or a --from key\n"
    "that names no parameter or several, a --from item that is no KEY=VALUE, or a --modules DIR\n"
    "that is no folder); 3 a value the parameter refuses; 4 (string --switches) settings that 7-Zip's\n"
    "command line cannot express, with the reason.\n";

// Thrown by ParseArguments alone, before a module is read. main ends with code 2 and adds the hint
// about --help, which a Refusal does not get.
struct UsageError {
  std::string Message;
};

// One --set NAME=VALUE, or one --from STRING (then Value holds the string).
struct Step {
  // ParseArguments fills a Step by position, so the order of these three fields matters. Name
  // stays empty for --from.
  bool FromString = false;
  std::wstring Name;
  std::wstring Value;
};

struct Options {
  std::wstring Modules;
  // Keeps an explicit --modules "" apart from no option at all: both leave Modules empty, but only
  // the explicit one goes through the folder check at the end of ParseArguments.
  bool ModulesGiven = false;  // otherwise the program's folder
  std::wstring Command;
  std::vector<Step> Settings;
  bool Json = false;
  bool Switches = false;
  LANGID Language = kEnglish;
};

std::string U8(const std::wstring &s) { return WideToUtf8(s); }

// One pass collects the options, and the rules that tie them to a command are checked after it, so
// options may stand before or after the command word. A repeated --modules or --lang overwrites
// the earlier one, while --set and --from pile up in Settings in the order given.
Options ParseArguments(const std::vector<std::wstring> &args) {
  Options o;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::wstring &a = args[i];
    // Moves the loop's own index on, so the value is never looked at as an option itself: --from
    // "-t7z -mx=9" arrives whole despite its leading dash. The reference points into args, which
    // outlives the loop.
    auto next = [&]() -> const std::wstring & {
      if (i + 1 >= args.size()) throw UsageError{U8(a) + " needs a value"};
      return args[++i];
    };
    if (a == L"--modules") {
      o.Modules = next();
      o.ModulesGiven = true;
    } else if (a == L"--json") {
      o.Json = true;
    } else if (a == L"--switches") {
      o.Switches = true;
    } else if (a == L"--set") {
      const std::wstring &s = next();
      // The split is at the first '=', so "x=a=b" gives the name "x" and the value "a=b". "x="
      // passes with an empty value, which is left for the parameter to judge; "=5" has no name and
      // is a usage error.
      const auto eq = s.find(L'=');
      if (eq == std::wstring::npos || eq == 0) throw UsageError{"--set takes NAME=VALUE, not \"" + U8(s) + "\""};
      o.Settings.push_back({false, s.substr(0, eq), s.substr(eq + 1)});
    } else if (a == L"--lang") {
      const std::wstring &lang = next();
      if (lang == L"en") o.Language = kEnglish;
      else if (lang == L"ru") o.Language = kRussian;
      else if (lang == L"ui") o.Language = GetUILanguage();
      else throw UsageError{"--lang takes en, ru or ui, not \"" + U8(lang) + "\""};
    } else if (a == L"--from") {
      o.Settings.push_back({true, {}, next()});
    } else if (a == L"--help" || a == L"-h") {
      // Replaces a command already read, so "show --help" prints the usage.
      o.Command = L"help";
    } else if (!a.empty() && a[0] == L'-') {
      throw UsageError{"unknown option " + U8(a)};
    } else if (o.Command.empty()) {
      o.Command = a;
    } else {
      throw UsageError{"unexpected argument " + U8(a)};
    }
  }
  if (o.Command.empty()) throw UsageError{"no command given"};
  // Every command that gets past the next checks is help, a list command or a tree command; Run
  // relies on that when it hands whatever is left to RunTree.
  const bool tree = o.Command == L"show" || o.Command == L"string";
  const bool list = o.Command == L"formats" || o.Command == L"codecs" || o.Command == L"hashers";
  if (!tree && !list && o.Command != L"help") throw UsageError{"unknown command " + U8(o.Command)};
  if (!o.Settings.empty() && !tree) throw UsageError{"--set and --from belong to show and string"};
  if (o.Json && o.Command == L"string") throw UsageError{"string has no --json form; use show --json"};
  if (o.Switches && o.Command != L"string") throw UsageError{"--switches belongs to string; show --json carries \"switches\""};
  // Help reads no modules, so a missing folder does not keep the usage from being shown.
  if (o.ModulesGiven && o.Command != L"help" && !FolderExists(o.Modules))
    throw UsageError{"--modules: no such folder: \"" + U8(o.Modules) + "\""};
  return o;
}

// Ends a command whose arguments were well formed but could not be carried out. Code is the exit
// code itself, which main returns unchanged.
struct Refusal {
  int Code;
  std::string Message;
};

// A name that fits no parameter or several is the caller's mistake (2); a value that the named
// parameter turns down is a refusal (3).
void ApplySet(const TmoxParameterSetPtr &root, const Step &step) {
  const TridavSetResult r = ApplySetting(root, step.Name, step.Value);
  switch (r.Code) {
    case TridavSetCode::Applied: break;
    case TridavSetCode::UnknownName:
    case TridavSetCode::AmbiguousName: throw Refusal{kExitUsage, U8(r.Message)};
    case TridavSetCode::Refused: throw Refusal{kExitRefused, U8(r.Message)};
  }
}

// An encoder property string, as the dialog applies its "Out parameters" edit.
void ApplyFrom(const TmoxParameterSetPtr &root, const Step &step) {
  // The set and both names are asked of the root at each --from, not once per run, because an
  // earlier step may have changed the chosen format.
  const TmoxInResult r = ApplyInParameters(ChosenFormatSet(root), step.Value, ChosenFormatName(root), ChosenFormatSwitchName(root));
  switch (r.Code) {
    case TmoxInCode::Applied: break;
    case TmoxInCode::NoItem:
    case TmoxInCode::UnknownKey: throw Refusal{kExitUsage, U8(r.Message)};
    case TmoxInCode::Refused: throw Refusal{kExitRefused, U8(r.Message)};
  }
}

// Builds the root set, applies the settings in order and renders the tree or the string.
std::string RunTree(const Options &o) {
  TmoxParameterSetPtr root = CreateRootSet(o.Modules);
  // Each step works on what the steps before it left behind, so swapping two can change the
  // result. The first one refused throws, the rest are not applied and nothing is printed.
  for (const Step &step : o.Settings) step.FromString ? ApplyFrom(root, step) : ApplySet(root, step);
  // The tree is read only after the last step. Its OutParameters is then the input for the switch
  // line here and the memory figures below, so all three describe the same settings.
  TridavTree tree = ReadTree(root);
  tree.Switches = ChosenFormatSwitchLine(root, tree.OutParameters);
  if (o.Command == L"string" && o.Switches) {
    // Only "string --switches" fails when there is no switch line, since that line is all it would
    // print. show goes on and gives the reason in its place.
    if (!tree.Switches.Ok()) throw Refusal{kExitNoSwitches, U8(SwitchLineProblemText(tree.Switches))};
    return U8(tree.Switches.Line) + "\n";
  }
  if (o.Command == L"string") return U8(tree.OutParameters) + "\n";
  tree.Memory = ChosenFormatMemoryUsage(root, tree.OutParameters);
  return o.Json ? TreeJson(tree) : TreeText(tree);
}

// Hands back the whole text instead of printing piece by piece; a failure halfway therefore leaves
// standard output empty.
std::string Run(const Options &o) {
  if (o.Command == L"help") return kUsage;
  if (o.Command == L"formats") return o.Json ? FormatsJson(ListFormats(o.Modules)) : FormatsText(ListFormats(o.Modules));
  if (o.Command == L"codecs") return o.Json ? CodecsJson(ListCodecs(o.Modules)) : CodecsText(ListCodecs(o.Modules));
  if (o.Command == L"hashers") return o.Json ? HashersJson(ListHashers(o.Modules)) : HashersText(ListHashers(o.Modules));
  return RunTree(o);
}

// What the modules answered that could not be used, each once, in the order it was heard: the
// entries are left out (as the dialog leaves them out) and the command goes on.
std::vector<std::wstring> &ModuleProblems() {
  // Created at the first call and kept until the program ends, so the handler and main's error
  // paths see the same list.
  static std::vector<std::wstring> problems;
  return problems;
}

// Handed to SetModuleProblemHandler in main. The search before the insert drops a message already
// held, so a module asked twice is reported once.
void HearModuleProblem(const std::wstring &message) {
  std::vector<std::wstring> &problems = ModuleProblems();
  try {
    if (std::find(problems.begin(), problems.end(), message) == problems.end()) problems.push_back(message);
  } catch (...) {
    // Without memory that one is not heard; the command goes on.
  }
}

// Goes to standard error, which keeps the result on standard output clean for scripts. main calls
// it after a success, a refusal and a failure alike.
void PrintModuleProblems() {
  for (const std::wstring &p : ModuleProblems()) std::fprintf(stderr, "ridav: %s\n", U8(p).c_str());
}

// Rethrows the stored exception to sort it by type. A module error speaks for itself, a system
// error has only its code, and other standard exceptions show both. The handler for std::exception
// has to stay below the named types, or it would take any of them that derive from it.
std::string FailureText(const std::exception_ptr &e) {
  const std::string code = HResultText(ExceptionToHResult(e));
  try {
    std::rethrow_exception(e);
  } catch (const EmoxModuleError &x) {
    return x.what();
  } catch (const EOleSysError &) {
    return std::string("failed with ") + code;
  } catch (const std::exception &x) {
    return std::string(x.what()) + " (" + code + ")";
  } catch (...) {
    return std::string("failed with ") + code;
  }
}

}  // namespace

int main(int argc, char **argv) {
  // Modules' own dependencies come from their folder and the system's, never the current one.
  RestrictLibrarySearchPath();
  UseUtf8Console();
  std::string output;
  try {
    const std::vector<std::wstring> args = CommandLineArguments(argc, argv);
    // Scripts read English whatever the user's language, unless they ask for another.
    SetTextLanguage(kEnglish);
    // check has its own options and exit codes and must be taken out here, since ParseArguments
    // knows no such command. It gets the arguments after its own name, and its result skips the
    // output step at the end.
    if (!args.empty() && args.front() == L"check") return RunCheckCommand({args.begin() + 1, args.end()});
    const Options options = ParseArguments(args);
    // Both calls have to come before Run: it fetches the captions and fixed texts in the language
    // set here, and it reads the modules whose problems the handler collects.
    SetTextLanguage(options.Language);
    SetModuleProblemHandler(HearModuleProblem);
    output = Run(options);
    PrintModuleProblems();
  } catch (const UsageError &e) {
    std::fprintf(stderr, "ridav: %s (ridav --help shows the usage)\n", e.Message.c_str());
    return kExitUsage;
  } catch (const Refusal &r) {
    PrintModuleProblems();
    std::fprintf(stderr, "ridav: %s\n", r.Message.c_str());
    return r.Code;
  } catch (...) {
    PrintModuleProblems();
    std::fprintf(stderr, "ridav: %s\n", FailureText(std::current_exception()).c_str());
    return kExitFailure;
  }
  // Buffered output may fail only when it is flushed, on a full disk for example, so both the
  // count and the flush are checked before 0 is returned. An empty result passes, as 0 of 0 bytes
  // were written.
  const bool written = std::fwrite(output.data(), 1, output.size(), stdout) == output.size();
  if (!written || std::fflush(stdout) != 0) {
    std::fprintf(stderr, "ridav: cannot write to standard output\n");
    return kExitFailure;
  }
  return 0;
}
