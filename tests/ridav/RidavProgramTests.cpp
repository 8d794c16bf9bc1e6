// The ridav program end to end: started as a user starts it, over folders of modules.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "FixtureFolder.h"
#include "TestEnvironment.h"
#include "mox7zDllParameters.h"
#include "mox7zMemoryUsage.h"
#include "mox7zParamText.h"
#include "moxSystem.h"
#include "moxText.h"

#if !defined(_WIN32)
#include <sys/wait.h>
#endif

namespace {

// Each test fills a temporary module folder, runs the ridav program over it through the shell, and
// checks exit code, standard output and standard error. Ridav() does the running: it quotes the
// arguments, sends both streams to files beside the folder and returns their text without carriage
// returns, so expectations can use a plain \n on each platform. Two tables of cases feed
// parameterized tests, one for settings that apply and one for failures. Expected thread counts
// are computed from this machine's processor count, which the program sees too.
struct RunResult {
  int Exit = -1;
  std::string Out;
  std::string Err;
};

// A file that cannot be opened gives an empty string rather than an error.
std::string ReadFile(const std::filesystem::path &path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  // A Windows console program writes its lines in text mode, ending them in \r\n.
  std::string text = s.str();
  std::erase(text, '\r');
  return text;
}

// Keeps an argument with blanks, such as "Dictionary size=64 MB", in one piece, and lets an empty
// argument reach the program as "". Nothing is escaped, so the text must not hold a quote or
// another character that the shell interprets inside quotes.
std::string Quote(const std::string &s) { return "\"" + s + "\""; }

// Runs ridav with --modules FOLDER and ARGS, capturing both streams through files.
RunResult Ridav(const TFixtureFolder &folder, const std::vector<std::string> &args) {
  const std::filesystem::path out = std::filesystem::path(folder.Path()).parent_path().string() + ".out";
  const std::filesystem::path err = std::filesystem::path(folder.Path()).parent_path().string() + ".err";
  std::string modules = WideToUtf8(folder.Path());
  modules.pop_back();  // no trailing separator before a closing quote
  std::string command = Quote(RIDAV_EXE) + " --modules " + Quote(modules);
  for (const auto &a : args) command += " " + Quote(a);
  command += " > " + Quote(out.string()) + " 2> " + Quote(err.string());
#if defined(_WIN32)
  command = "\"" + command + "\"";  // the shell strips one pair of quotes around the whole line
#endif
  RunResult r;
  int status = std::system(command.c_str());
#if defined(_WIN32)
  // -1: the shell could not be started at all (wine, on a busy machine, now and then), which says
  // nothing of ridav; once more then.
  if (status == -1) status = std::system(command.c_str());
  r.Exit = status;
#else
  r.Exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
#endif
  r.Out = ReadFile(out);
  r.Err = ReadFile(err);
  std::error_code ec;
  std::filesystem::remove(out, ec);
  std::filesystem::remove(err, ec);
  return r;
}

// The string of a fresh 7z set without its line end. The thread count is capped at 8: a machine
// with 4 processors gives mt=4, one with 12 gives mt=8.
std::string DefaultString() {
  const unsigned threads = std::min<unsigned>(GetProcessorCount(), 8);
  return "x=5 0=LZMA2 0d=16777216B 0fb=32 s=2147483648B mt=" + std::to_string(threads) + " qs=on";
}

// Without a line break, find gives npos and the whole text is returned.
std::string FirstLine(const std::string &s) { return s.substr(0, s.find('\n')); }

TEST(RidavProgram, DefaultTreeAndStringWithoutModules) {
  TFixtureFolder folder;
  const RunResult string = Ridav(folder, {"string"});
  ASSERT_EQ(string.Exit, 0) << string.Err;
  EXPECT_EQ(string.Out, DefaultString() + "\n");

  const RunResult show = Ridav(folder, {"show"});
  ASSERT_EQ(show.Exit, 0) << show.Err;
  EXPECT_EQ(FirstLine(show.Out), "Compression");
  EXPECT_NE(show.Out.find("  Compression level (list): Normal\n"), std::string::npos) << show.Out;
  // 16 MB is the 16777216B that the default string carries as 0d, so both commands must report the
  // same state.
  EXPECT_NE(show.Out.find("    * 16 MB\n"), std::string::npos);
  EXPECT_NE(show.Out.find("Encryption\n"), std::string::npos);
  EXPECT_NE(show.Out.find("Out parameters\n  " + DefaultString() + "\n"), std::string::npos);
}

// Args holds NAME=VALUE texts without their --set, and String the expected line without its line
// end.
struct ChainCase {
  std::vector<std::string> Args;
  std::string String;
};

class RidavChains : public ::testing::TestWithParam<ChainCase> {};

// Each text gets its own --set in the order given: {"A=1", "B=2"} runs "string --set A=1 --set
// B=2". The folder is empty, so the settings act on the built-in 7z. Standard error must stay
// empty too, so a warning fails the case.
TEST_P(RidavChains, SettingsApplyInOrder) {
  TFixtureFolder folder;
  std::vector<std::string> args{"string"};
  for (const auto &s : GetParam().Args) args.insert(args.end(), {"--set", s});
  const RunResult r = Ridav(folder, args);
  ASSERT_EQ(r.Exit, 0) << r.Err;
  EXPECT_EQ(r.Out, GetParam().String + "\n");
  EXPECT_EQ(r.Err, "");
}

// DefaultString() with the cap left to the caller: Threads(8) is "6" on a machine with 6
// processors.
std::string Threads(unsigned max) { return std::to_string(std::min<unsigned>(GetProcessorCount(), max)); }

// Order matters in these rows. In the PPMd row 0mem comes last and replaces the 201326592 that
// level 9 picks, as the --from cases show. "Encrypt file names" follows "Encrypt archive" because
// it is refused as disabled without it. Store leaves just the level and qs in the string. The PPMd
// row's mt is a fixed number, not the processor count.
INSTANTIATE_TEST_SUITE_P(
    Table, RidavChains,
    ::testing::Values(
        ChainCase{{"Compression level=Ultra"}, "x=9 0=LZMA2 0d=67108864B 0fb=64 s=4294967296B mt=" + Threads(8) + " qs=on"},
        ChainCase{{"Compression method=PPMd", "Compression level=9", "0mem=268435456"},
                  "x=9 0=PPMd 0mem=268435456B 0o=32 s=4294967296B mt=4294967295 qs=on"},
        ChainCase{{"Compression level=Store"}, "x=0 qs=on"},
        ChainCase{{"Dictionary size=64 MB", "Solid block size=Non solid", "Sort files=off"},
                  "x=5 0=LZMA2 0d=67108864B 0fb=32 s=0B mt=" + Threads(8) + " qs=off"},
        ChainCase{{"Encrypt archive=yes", "Encrypt file names=true"},
                  "x=5 0=LZMA2 0d=16777216B 0fb=32 s=2147483648B mt=" + Threads(8) + " qs=on he=on"}));

// --from applies a string as the dialog's edit does, in order with --set; an error writes nothing.
TEST(RidavProgram, FromAppliesAStringInOrderWithTheSettings) {
  TFixtureFolder folder;
  // Supplies the FxArc format that the last case selects.
  folder.AddFixture(L"fxhandler");
  // Level 9 already sets 67108864 bytes, which is 64m, so "x=9 0d=64m" and a plain "x=9" share
  // this string. It must end in "on": one case cuts those two characters and appends "off".
  const std::string ultra = "x=9 0=LZMA2 0d=67108864B 0fb=64 s=4294967296B mt=" + Threads(8) + " qs=on";
  // An empty String marks a case that must fail. In the first case five valid switches precede the
  // bad one, and still nothing may be printed.
  const struct {
    std::vector<std::string> Args;
    std::string String;
  } kCases[] = {
      // 7-Zip's switches; a key without a method number is the first method's ("-md" is "0d").
      {{"--from", "-mx=9 -m0=LZMA2 -md=32m -mfb=273 -ms=1g -mzz=1"}, ""},
      {{"--from", "-mx=9 -m0=LZMA2 -md=32m -mfb=273 -ms=1g"}, "x=9 0=LZMA2 0d=33554432B 0fb=273 s=1073741824B mt=" + Threads(8) + " qs=on"},
      {{"--from", "x=9 0d=64m"}, ultra},
      {{"--from", "x=9 0=PPMd"}, "x=9 0=PPMd 0mem=201326592B 0o=32 s=4294967296B mt=4294967295 qs=on"},
      // The string resets all but the chosen format, so a --set before it is undone.
      {{"--set", "Sort files=off", "--from", "x=9"}, ultra},
      {{"--from", "x=9", "--set", "Sort files=off"}, ultra.substr(0, ultra.size() - 2) + "off"},
      {{"--set", "Format=FxArc", "--from", "fxs=on"}, "x=5 fxs=True"},
  };
  for (const auto &c : kCases) {
    std::vector<std::string> args{"string"};
    args.insert(args.end(), c.Args.begin(), c.Args.end());
    const RunResult r = Ridav(folder, args);
    // The expected message is written for -mzz=1, so a further failing case would need a message
    // of its own.
    if (c.String.empty()) {
      EXPECT_EQ(r.Exit, 2) << c.Args.back();
      EXPECT_EQ(r.Out, "");
      EXPECT_EQ(r.Err, "ridav: -mzz=1: no such setting in 7z\n");
      continue;
    }
    ASSERT_EQ(r.Exit, 0) << c.Args.back() << ": " << r.Err;
    EXPECT_EQ(r.Out, c.String + "\n") << c.Args.back();
  }
}

// Exit is the expected exit code. Names is searched for within standard error, so the rest of the
// message may change freely.
struct FailureCase {
  std::vector<std::string> Args;
  int Exit;
  std::string Names;  // a text the message must hold
};

class RidavFailures : public ::testing::TestWithParam<FailureCase> {};

// Standard output must be empty even when earlier settings were valid, so a caller that captures
// it never receives a partial result.
TEST_P(RidavFailures, ExitCodeMessageAndNothingOnStandardOutput) {
  TFixtureFolder folder;
  const RunResult r = Ridav(folder, GetParam().Args);
  EXPECT_EQ(r.Exit, GetParam().Exit);
  EXPECT_EQ(r.Out, "");
  EXPECT_NE(r.Err.find(GetParam().Names), std::string::npos) << r.Err;
}

// Unknown names and malformed arguments end with 2, values that cannot be taken with 3. "Ultra"
// followed by Threads=99 shows that a good setting does not hide a later bad one. The key x is
// refused by --set although --from accepts it, so the two options do not resolve names alike.
INSTANTIATE_TEST_SUITE_P(
    Table, RidavFailures,
    ::testing::Values(FailureCase{{"show", "--set", "Speed=9"}, 2, "\"Speed\""},
                      FailureCase{{"show", "--set", "Compression level=Turbo"}, 3, "\"Store\", \"Fastest\""},
                      FailureCase{{"string", "--set", "Compression level=Ultra", "--set", "Threads=99"}, 3, "\"Threads\""},
                      FailureCase{{"string", "--set", "Sort files=maybe"}, 3, "switch word"},
                      FailureCase{{"string", "--set", "Encrypt file names=on"}, 3, "disabled"},
                      FailureCase{{"string", "--set", "x=9"}, 3, "\"x\""},
                      FailureCase{{"string", "--set", "novalue"}, 2, "NAME=VALUE"},
                      FailureCase{{"string", "--from", "0d=5x"}, 3, "ridav: 0d=5x: not a size\n"},
                      FailureCase{{"show", "--from", "x=42"}, 3, "x=42: not one of the levels"},
                      FailureCase{{"string", "--from", "x=9 zz=1"}, 2, "zz=1: no such setting in 7z"},
                      FailureCase{{"string", "--from", "=1"}, 2, "=1: not a setting"},
                      FailureCase{{"formats", "--from", "x=1"}, 2, "--set and --from belong to show and string"},
                      FailureCase{{"explode"}, 2, "unknown command"},
                      // The last --modules counts: a missing folder, an empty name or a file is no folder.
                      FailureCase{{"--modules", "/nonexistent-ridav-folder", "show"}, 2, "no such folder"},
                      FailureCase{{"--modules", "", "string"}, 2, "no such folder"},
                      FailureCase{{"--modules", RIDAV_EXE, "formats"}, 2, "no such folder"}));

TEST(RidavProgram, HelpListsTheExitCodesAndAUsageErrorIsOneLineWithAHint) {
  TFixtureFolder folder;
  for (const char *help : {"help", "--help", "-h"}) {
    const RunResult r = Ridav(folder, {help});
    EXPECT_EQ(r.Exit, 0);
    EXPECT_NE(r.Out.find("exit codes: 0 done"), std::string::npos) << r.Out;
  }
  const RunResult wrong = Ridav(folder, {"show", "--bogus"});
  EXPECT_EQ(wrong.Exit, 2);
  // Exactly one line break means the message is a single, finished line, without the help text
  // after it.
  EXPECT_EQ(std::count(wrong.Err.begin(), wrong.Err.end(), '\n'), 1) << wrong.Err;
  EXPECT_NE(wrong.Err.find("--help"), std::string::npos) << wrong.Err;
}

TEST(RidavProgram, FixtureModuleFormatsAndSwitch) {
  TFixtureFolder folder;
  folder.AddFixture(L"fxhandler");
  const RunResult formats = Ridav(folder, {"formats", "--json"});
  ASSERT_EQ(formats.Exit, 0) << formats.Err;
  const auto list = nlohmann::json::parse(formats.Out)["formats"];
  ASSERT_EQ(list.size(), 2u);  // the built-in 7z, then the one writable fixture format
  EXPECT_EQ(list[0]["name"], "7z");
  EXPECT_TRUE(list[0]["module"].is_null());
  EXPECT_EQ(list[1]["name"], "FxArc");
  EXPECT_EQ(list[1]["module"], "fxhandler" + WideToUtf8(ModuleSuffix()));

  // Format comes first because the fixture switch belongs to FxArc. The switch is named by its
  // caption here and appears under its key in the string, as fxs=True.
  const RunResult r = Ridav(folder, {"show", "--json", "--set", "Format=FxArc", "--set", "Compression level=Ultra",
                                     "--set", "Fixture switch=on"});
  ASSERT_EQ(r.Exit, 0) << r.Err;
  const auto tree = nlohmann::json::parse(r.Out);
  EXPECT_EQ(tree["string"], "x=9 fxs=True");
  // The parsed tree is const, and indexing a const JSON array past its end is undefined, so the
  // size is asserted before group 1 is read.
  ASSERT_GE(tree["groups"].size(), 2u);
  EXPECT_EQ(tree["groups"][1]["caption"], "Store options");
  EXPECT_EQ(tree["groups"][1]["parameters"][0]["control"], "check box");
}

// formats and codecs list what the dialog offers, also beside modules that answer oddly: a format
// whose class ID cannot be read is left out, as are the codecs of a module that cannot be read.
TEST(RidavProgram, FormatsAndCodecsListWhatTheDialogOffersBesideBrokenModules) {
  TFixtureFolder folder;
  folder.AddFixture(L"fxodd");      // "FxBadID": a class ID that is a number
  folder.AddFixture(L"fxtextnum");  // a method ID that is a text
  folder.AddFixture(L"fxcodecs");
  folder.AddFile(L"notalib" + ModuleSuffix(), "this is no library");
  const RunResult formats = Ridav(folder, {"formats", "--json"});
  ASSERT_EQ(formats.Exit, 0) << formats.Err;
  const auto formatList = nlohmann::json::parse(formats.Out);
  std::vector<std::string> listed;
  for (const auto &f : formatList["formats"]) listed.push_back(f["name"]);

  const RunResult show = Ridav(folder, {"show", "--json"});
  ASSERT_EQ(show.Exit, 0) << show.Err;
  const auto tree = nlohmann::json::parse(show.Out);
  std::vector<std::string> offered;
  for (const auto &p : tree["groups"][0]["parameters"])
    if (p["caption"] == "Format")
      for (const auto &e : p["entries"]) offered.push_back(e["text"]);
  EXPECT_EQ(listed, (std::vector<std::string>{"7z", "FxBare", "7z"}));
  // The list shows the second "7z" with its module, as "formats" names it.
  EXPECT_EQ(offered, (std::vector<std::string>{"7z", "FxBare", "7z (fxodd" + WideToUtf8(ModuleSuffix()) + ")"}));

  const RunResult codecs = Ridav(folder, {"codecs", "--json"});
  ASSERT_EQ(codecs.Exit, 0) << codecs.Err;
  const auto codecList = nlohmann::json::parse(codecs.Out);
  std::vector<std::string> names;
  for (const auto &c : codecList["codecs"]) names.push_back(c["name"]);
  EXPECT_EQ(names, (std::vector<std::string>{"Brotli", "FxFast", "LZ4", "lzma", "Same", "SAME", "ZSTD"}));

  // What was left out is named on standard error: the module file, the call and the code.
  const std::string suffix = WideToUtf8(ModuleSuffix());
  EXPECT_NE(formats.Err.find("ridav: fxodd" + suffix + ": GetHandlerProperty2(1, class ID): 0x80070057\n"),
            std::string::npos)
      << formats.Err;
  EXPECT_NE(codecs.Err.find("ridav: fxtextnum" + suffix + ": GetMethodProperty(0, ID): 0x"), std::string::npos)
      << codecs.Err;
  EXPECT_NE(codecs.Err.find("method four"), std::string::npos) << codecs.Err;
  EXPECT_NE(formats.Err.find("ridav: notalib" + suffix + ": cannot be loaded: "), std::string::npos) << formats.Err;
  const RunResult hashers = Ridav(folder, {"hashers"});
  ASSERT_EQ(hashers.Exit, 0) << hashers.Err;
  EXPECT_EQ(hashers.Out.find("FxTextHash"), std::string::npos);
  EXPECT_NE(hashers.Err.find("ridav: fxtextnum" + suffix + ": GetHasherProp(0, digest size): 0x"), std::string::npos)
      << hashers.Err;
}

TEST(RidavProgram, RealSevenZipModule) {
  if (!SevenZipModuleUsable()) GTEST_SKIP() << "no 7-Zip module for this platform here";
  TFixtureFolder folder;
  folder.AddSevenZipModule();
  const RunResult formats = Ridav(folder, {"formats"});
  ASSERT_EQ(formats.Exit, 0) << formats.Err;
  std::vector<std::string> names;
  std::istringstream lines(formats.Out);
  // A line is cut at its first blank, so what follows the name does not matter here.
  for (std::string line; std::getline(lines, line);) names.push_back(line.substr(0, line.find(' ')));
  // The first "7z" is the built-in format, and the second comes from the module along with its six
  // other writable formats.
  EXPECT_EQ(names, (std::vector<std::string>{"7z", "bzip2", "gzip", "xz", "7z", "tar", "wim", "zip"}));

  const RunResult string = Ridav(folder, {"string"});
  // Adding a module must not change the default set: the string is the same as over an empty
  // folder.
  EXPECT_EQ(string.Out, DefaultString() + "\n");

  const RunResult hashers = Ridav(folder, {"hashers", "--json"});
  ASSERT_EQ(hashers.Exit, 0) << hashers.Err;
  bool sha256 = false;
  const auto hasherList = nlohmann::json::parse(hashers.Out);
  // The |= keeps an earlier hit while the loop runs on. One entry must match in all three fields;
  // 32 bytes are the 256 bits of the digest.
  for (const auto &h : hasherList["hashers"])
    sha256 |= h["name"] == "SHA-256" && h["id"] == "0x0A" && h["digestSize"] == 32;
  EXPECT_TRUE(sha256) << hashers.Out;

  const RunResult codecs = Ridav(folder, {"codecs", "--json"});
  ASSERT_EQ(codecs.Exit, 0) << codecs.Err;
  // Just a lower bound, so the test does not depend on the module's exact number of codecs.
  EXPECT_GE(nlohmann::json::parse(codecs.Out)["codecs"].size(), 20u);
}

// show ends with the memory the chosen format's string takes, as the estimate judges that string;
// a format with a module's own set is not judged.
TEST(RidavProgram, ShowEndsWithTheMemoryTheStringTakes) {
  TFixtureFolder folder;
  folder.AddFixture(L"fxhandler");
  const TmoxMemoryUsage memory = EstimateMemoryUsage(CLSID_7zFormat, Utf8ToWide(DefaultString()));
  ASSERT_TRUE(memory.Compress && memory.Decompress);

  const RunResult text = Ridav(folder, {"show"});
  ASSERT_EQ(text.Exit, 0) << text.Err;
  const std::string tail = "Out parameters\n  " + DefaultString() + "\nMemory for compressing: " +
                           WideToUtf8(FormatMemorySize(*memory.Compress)) + "\nMemory for decompressing: " +
                           WideToUtf8(FormatMemorySize(*memory.Decompress)) + "\n";
  EXPECT_TRUE(text.Out.ends_with(tail)) << text.Out.substr(text.Out.rfind("Out parameters"));
  // Figures of gigabytes read as the dialog shows them ("9.9 GB"), not as a count of megabytes.
  const RunResult large = Ridav(folder, {"show", "--set", "Compression level=Ultra", "--set", "Dictionary size=1536 MB",
                                         "--set", "Threads=1"});
  ASSERT_EQ(large.Exit, 0) << large.Err;
  const std::size_t line = large.Out.find("Memory for compressing: ");
  ASSERT_NE(line, std::string::npos) << large.Out;
  const std::string figure = large.Out.substr(line + 24, large.Out.find('\n', line) - line - 24);
  EXPECT_TRUE(figure.ends_with(" GB") && figure.size() <= 7) << figure;

  const RunResult json = Ridav(folder, {"show", "--json"});
  ASSERT_EQ(json.Exit, 0) << json.Err;
  const auto tree = nlohmann::ordered_json::parse(json.Out);
  std::vector<std::string> keys;
  for (const auto &item : tree.items()) keys.push_back(item.key());
  EXPECT_EQ(keys, (std::vector<std::string>{"groups", "hidden", "string", "memory"}));
  EXPECT_EQ(tree["memory"]["compress"], *memory.Compress);
  EXPECT_EQ(tree["memory"]["decompress"], *memory.Decompress);

  const RunResult own = Ridav(folder, {"show", "--set", "Format=FxArc"});
  ASSERT_EQ(own.Exit, 0) << own.Err;
  EXPECT_TRUE(own.Out.ends_with("Memory for compressing: unknown\nMemory for decompressing: unknown\n")) << own.Out;
  const RunResult ownJson = Ridav(folder, {"show", "--json", "--set", "Format=FxArc"});
  ASSERT_EQ(ownJson.Exit, 0) << ownJson.Err;
  const auto ownTree = nlohmann::json::parse(ownJson.Out);
  EXPECT_TRUE(ownTree["memory"]["compress"].is_null());
  EXPECT_TRUE(ownTree["memory"]["decompress"].is_null());
}

TEST(RidavProgram, JsonEscapesEveryText) {
  TFixtureFolder folder;
  const RunResult r = Ridav(folder, {"show", "--json"});
  ASSERT_EQ(r.Exit, 0) << r.Err;
  const auto tree = nlohmann::json::parse(r.Out);  // throws on anything a parser refuses
  // The JSON field holds the string alone, while the text command adds a line end.
  EXPECT_EQ(tree["string"], DefaultString());
  EXPECT_EQ(tree["groups"][0]["parameters"][0]["caption"], "Format");
  EXPECT_EQ(tree["hidden"][0]["key"], "x");
  EXPECT_TRUE(tree["hidden"][0]["control"].is_null());  // the dialog gives it no control
}

}  // namespace

// English by default, whatever the environment's language, so that scripts read the same texts;
// --lang ru shows the dialog's Russian captions, and takes them as names; JSON keys stay.
TEST(RidavProgram, LangShowsTranslatedCaptionsAndTheDefaultStaysEnglish) {
  TFixtureFolder folder;
#if !defined(_WIN32)
  // The environment names a Russian user-interface language.
  TScopedEnvironment lang("LC_ALL", "ru_RU.UTF-8");
#endif
  const RunResult english = Ridav(folder, {"show"});
  ASSERT_EQ(english.Exit, 0) << english.Err;
  EXPECT_EQ(FirstLine(english.Out), "Compression");
  EXPECT_NE(english.Out.find("  Compression level (list): Normal\n"), std::string::npos) << english.Out;

  const RunResult russian = Ridav(folder, {"--lang", "ru", "show", "--from", "x=9"});
  ASSERT_EQ(russian.Exit, 0) << russian.Err;
  EXPECT_EQ(FirstLine(russian.Out), "Сжатие");
  EXPECT_NE(russian.Out.find("  Уровень сжатия (list): Ультра\n"), std::string::npos) << russian.Out;
  EXPECT_NE(russian.Out.find("    * Ультра\n"), std::string::npos) << russian.Out;
  EXPECT_NE(russian.Out.find("  Метод сжатия (list, key 0): LZMA2\n"), std::string::npos) << russian.Out;  // method names stay
  EXPECT_NE(russian.Out.find("Выходные параметры\n  x=9 "), std::string::npos) << russian.Out;
  EXPECT_NE(russian.Out.find("Память для сжатия: "), std::string::npos) << russian.Out;

  const RunResult json = Ridav(folder, {"show", "--json", "--lang", "ru"});
  ASSERT_EQ(json.Exit, 0) << json.Err;
  const auto tree = nlohmann::json::parse(json.Out);
  EXPECT_EQ(tree["groups"][0]["caption"], "Сжатие");
  EXPECT_EQ(tree["groups"][0]["parameters"][1]["caption"], "Метод сжатия");
  EXPECT_EQ(tree["groups"][0]["parameters"][1]["key"], "0");

  // A refusal of the string input says why in the language chosen.
  const RunResult refused = Ridav(folder, {"--lang", "ru", "string", "--from", "0d=5x"});
  EXPECT_EQ(refused.Exit, 3);
  EXPECT_EQ(refused.Err, "ridav: 0d=5x: не размер\n");
  // The English names of the fixed captions, which scripts use, name them in every language.
  const RunResult englishNames = Ridav(folder, {"--lang", "ru", "string", "--set", "Compression level=Ultra"});
  ASSERT_EQ(englishNames.Exit, 0) << englishNames.Err;
  EXPECT_EQ(englishNames.Out.substr(0, 4), "x=9 ");

#if !defined(_WIN32)
  // Captions as shown name parameters and entries (a Windows shell would pass them in its code page).
  const RunResult named = Ridav(folder, {"--lang", "ru", "string", "--set", "Уровень сжатия=Ультра"});
  ASSERT_EQ(named.Exit, 0) << named.Err;
  EXPECT_EQ(named.Out.substr(0, 4), "x=9 ");
  // ui: the language as the dialog reads it from the environment.
  const RunResult ui = Ridav(folder, {"--lang", "ui", "show"});
  ASSERT_EQ(ui.Exit, 0) << ui.Err;
  EXPECT_EQ(FirstLine(ui.Out), "Сжатие");
#endif
  const RunResult wrong = Ridav(folder, {"--lang", "de", "show"});
  EXPECT_EQ(wrong.Exit, 2);
  EXPECT_NE(wrong.Err.find("--lang takes en, ru or ui"), std::string::npos) << wrong.Err;
}
