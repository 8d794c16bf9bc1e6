/*
 * Tests reading strings from modules, the cache in front of them and the size patterns built on
 * both, with the system's module calls replaced by fakes. A lookup tries the cached table of the
 * current UI language first; on a miss the services expand the module name, load the module and
 * read the text. The fixture installs the fakes before a test and puts the former services back
 * after it. The static maps and logs of the fakes are what the tests set up and inspect.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cwctype>
#include <map>
#include <string>
#include <vector>

#include "mox7zUtils.h"
#include "moxShellStrings.h"
#include "moxText.h"

namespace {

// String modules the tests make up: a module is a map of IDs to texts, found by its path.
struct TFakeModules {
  // Keys must be in lower case, since Load lowers the path before searching.
  static inline std::map<std::wstring, std::map<std::uint32_t, std::wstring>> Modules;
  static inline std::vector<std::wstring> Loaded;  // paths, in load order
  static inline std::vector<std::wstring> Freed;
  static inline std::vector<int> ReadSizes;       // buffer sizes of every read

  static void Reset() {
    Modules.clear();
    Loaded.clear();
    Freed.clear();
    ReadSizes.clear();
  }

  static std::wstring Lower(std::wstring s) {
    for (auto &c : s) c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
    return s;
  }

  // Replaces the variable only at the start of the name and in this exact spelling; other names
  // pass through unchanged.
  static bool Expand(const std::wstring &name, std::wstring &path) {
    path = name;
    const std::wstring dir = L"%FAKEDIR%";
    if (path.compare(0, dir.size(), dir) == 0) path.replace(0, dir.size(), L"C:\\fake");
    return true;
  }

  // The handle is the address of the module's text map, which stays valid when other modules are
  // added because std::map does not move its elements. Only successful loads are logged.
  static void *Load(const std::wstring &path, std::uint32_t &error) {
    const auto found = Modules.find(Lower(path));
    if (found == Modules.end()) {
      error = 2;  // file not found
      return nullptr;
    }
    Loaded.push_back(path);
    return &found->second;
  }

  // Finds the module by its address and logs its key, so Freed holds lower-case paths even where
  // Loaded has capitals.
  static void Free(void *module) {
    for (auto &[path, texts] : Modules)
      if (&texts == module) Freed.push_back(path);
  }

  // Copies at most size - 1 characters and returns the length without the zero: 300 characters and
  // a size of 257 give 256. A missing ID returns 0 and leaves the buffer alone, but the read is
  // still logged.
  static int Read(void *module, std::uint32_t id, wchar_t *buffer, int size) {
    ReadSizes.push_back(size);
    const auto &texts = *static_cast<std::map<std::uint32_t, std::wstring> *>(module);
    const auto found = texts.find(id);
    if (found == texts.end()) return 0;
    const int n = std::min(static_cast<int>(found->second.size()), size - 1);
    std::copy_n(found->second.data(), n, buffer);
    buffer[n] = L'\0';
    return n;
  }

  static TmoxStringModuleServices Services(bool available = true) {
    return {available, Expand, Load, Free, Read};
  }
};

class StringTables : public ::testing::Test {
 protected:
  void SetUp() override {
    TFakeModules::Reset();
    FPrevious = SetStringModuleServices(TFakeModules::Services());
  }
  void TearDown() override {
    // Handles from Load point into Modules, so the fakes are taken out of use before the maps are
    // cleared.
    SetStringModuleServices(FPrevious);
    TFakeModules::Reset();
  }

  TmoxStringModuleServices FPrevious{};
};

const std::wstring kPropSys = L"propsys.dll";
const std::wstring kShlwApi = L"shlwapi.dll";

// The module and IDs the size patterns read on this system.
bool UsesPropSys() { return WindowsMajorVersion() >= 6; }
const std::wstring &SizeModule() { return UsesPropSys() ? kPropSys : kShlwApi; }
// The seven units have consecutive IDs in either module: MB, unit 2, is 212 in propsys.dll and 261
// in shlwapi.dll.
std::uint32_t SizeID(int unit) { return static_cast<std::uint32_t>((UsesPropSys() ? 210 : 259) + unit); }

}  // namespace

TEST_F(StringTables, TextIsReadOncePerLanguageAndCachedUnderItsTag) {
  TFakeModules::Modules[L"c:\\fake\\texts.dll"] = {{7, L"seven"}};
  TmoxShellStrings strings(L"%FAKEDIR%\\texts.dll");
  EXPECT_EQ(strings.GetString(7), L"seven");
  // Another object with the same name finds the text in the shared cache, so there is still one
  // read and one load.
  EXPECT_EQ(TmoxShellStrings(L"%FAKEDIR%\\texts.dll").GetString(7), L"seven");
  EXPECT_EQ(TFakeModules::ReadSizes.size(), 1u);
  EXPECT_EQ(TFakeModules::Loaded, std::vector<std::wstring>{L"C:\\fake\\texts.dll"});

  std::wstring cached;
  // The tag keeps the name as it was given, with the variable not expanded.
  EXPECT_TRUE(ShellStringCache().GetCurrentLanguage()->TryGetValue(L"%FAKEDIR%\\texts.dll,StringID7", cached));
  EXPECT_EQ(cached, L"seven");

  // A missing ID is no error; its empty text is cached too.
  EXPECT_EQ(strings.GetString(8), L"");
  EXPECT_EQ(strings.GetString(8), L"");
  EXPECT_EQ(TFakeModules::ReadSizes.size(), 2u);
}

TEST_F(StringTables, BufferDoublesWhileTheTextFillsIt) {
  struct Case {
    std::size_t Length;
    std::vector<int> Sizes;  // buffer sizes passed, the terminating zero included
  };
  // The first buffer holds 256 characters and the zero. A text that fills it may have been cut, so
  // the read is repeated with twice the characters: 257, 513, 1025. 255 characters need one read,
  // 256 need two although they fit, and 512 need three.
  const Case cases[] = {
      {0, {257}}, {255, {257}}, {256, {257, 513}}, {257, {257, 513}}, {512, {257, 513, 1025}},
  };
  std::map<std::uint32_t, std::wstring> texts;
  // The closing mark would be missing from a text cut short. Length 0 gets no entry, so that case
  // reads a missing ID.
  for (std::uint32_t id = 0; id < std::size(cases); ++id)
    if (cases[id].Length) texts[id] = std::wstring(cases[id].Length - 1, L'x') + L"!";
  TFakeModules::Modules[L"long.dll"] = texts;

  TmoxShellStrings strings(L"long.dll");
  for (std::uint32_t id = 0; id < std::size(cases); ++id) {
    SCOPED_TRACE(cases[id].Length);
    TFakeModules::ReadSizes.clear();
    const std::wstring text = strings.GetString(id);
    EXPECT_EQ(text.size(), cases[id].Length);
    if (cases[id].Length) {
      EXPECT_EQ(text.back(), L'!');
    }
    EXPECT_EQ(TFakeModules::ReadSizes, cases[id].Sizes);
  }
}

TEST_F(StringTables, NamesDifferingInCaseShareTheModuleButNotTheTexts) {
  TFakeModules::Modules[L"mixed.dll"] = {{1, L"one"}};
  TmoxShellStrings lower(L"mixed.dll"), upper(L"MIXED.DLL");
  // Module names compare without case, so three spellings share one load, while cache tags compare
  // exactly.
  EXPECT_EQ(lower.GetHandle(), upper.GetHandle());
  EXPECT_EQ(LoadStringModule(L"Mixed.Dll"), lower.GetHandle());
  EXPECT_EQ(TFakeModules::Loaded.size(), 1u);

  EXPECT_EQ(lower.GetString(1), L"one");
  EXPECT_EQ(upper.GetString(1), L"one");
  EXPECT_EQ(TFakeModules::ReadSizes.size(), 2u);  // two tags, two reads
}

TEST_F(StringTables, ModuleThatDoesNotLoadRaisesAndIsTriedAgain) {
  // Creating the object does not load the module; the error comes from GetString and carries the
  // code that Load set.
  TmoxShellStrings strings(L"absent.dll");
  try {
    strings.GetString(1);
    ADD_FAILURE() << "no error";
  } catch (const EOSError &e) {
    EXPECT_EQ(e.ErrorCode, 2u);
  }
  // The failure is not remembered, so the same object succeeds once the module exists.
  TFakeModules::Modules[L"absent.dll"] = {{1, L"there now"}};
  EXPECT_EQ(strings.GetString(1), L"there now");
}

TEST_F(StringTables, FreeStringModulesUnloadsEveryModuleOnceInLoadOrder) {
  TFakeModules::Modules[L"a.dll"] = {};
  TFakeModules::Modules[L"b.dll"] = {};
  LoadStringModule(L"b.dll");
  LoadStringModule(L"a.dll");
  // Differs from b.dll only in case, so it adds neither a load nor a second entry to Freed.
  LoadStringModule(L"B.dll");
  FreeStringModules();
  EXPECT_EQ(TFakeModules::Freed, (std::vector<std::wstring>{L"b.dll", L"a.dll"}));
  FreeStringModules();
  EXPECT_EQ(TFakeModules::Freed.size(), 2u);
  LoadStringModule(L"a.dll");  // loaded again after the cache was emptied
  EXPECT_EQ(TFakeModules::Loaded.size(), 3u);
}

using TSizeFormat = std::wstring (*)();
// The order must match kBuiltInPatterns and the units of SizeID, as the tests use one index for
// all three.
const TSizeFormat kSizeFormats[] = {GetSizeFormatBytes, GetSizeFormatKB, GetSizeFormatMB, GetSizeFormatGB,
                                    GetSizeFormatTB,    GetSizeFormatPB, GetSizeFormatEB};
const wchar_t *const kBuiltInPatterns[] = {L"%s bytes", L"%s KB", L"%s MB", L"%s GB",
                                           L"%s TB",    L"%s PB", L"%s EB"};

TEST_F(StringTables, SizePatternsComeFromTheSystemModule) {
  auto &texts = TFakeModules::Modules[SizeModule()];
  for (int unit = 0; unit < 7; ++unit) texts[SizeID(unit)] = L"%s unit" + std::to_wstring(unit);
  for (int unit = 0; unit < 7; ++unit) EXPECT_EQ(kSizeFormats[unit](), L"%s unit" + std::to_wstring(unit));
}

TEST_F(StringTables, SizePatternsFallBackToBuiltInOnes) {
  // The module is missing: built-in patterns, and the next call tries the module again.
  for (int unit = 0; unit < 7; ++unit) EXPECT_EQ(kSizeFormats[unit](), kBuiltInPatterns[unit]);
  TFakeModules::Modules[SizeModule()] = {{SizeID(2), L"%s Mo"}};
  EXPECT_EQ(GetSizeFormatMB(), L"%s Mo");

  struct Case {
    const wchar_t *Resource;
    const wchar_t *Expected;
  };
  // A pattern is accepted when it has exactly one string placeholder; %% is plain text and the
  // index 0 is allowed. Another type, a second or missing placeholder, a lone % at the end, the
  // index 1 or a width of * brings back the built-in pattern.
  const Case cases[] = {
      {L"%s Mo", L"%s Mo"},       {L"100%% of %s", L"100%% of %s"},
      {L"%0:s MB", L"%0:s MB"},   {L"", L"%s MB"},
      {L"%d MB", L"%s MB"},       {L"%s MB %s", L"%s MB"},
      {L"MB", L"%s MB"},          {L"%s MB %", L"%s MB"},
      {L"%1:s MB", L"%s MB"},     {L"%*s MB", L"%s MB"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(WideToUtf8(c.Resource));
    // Otherwise the "%s Mo" cached above would come back in each case.
    SetStringModuleServices(TFakeModules::Services());  // empties the text cache
    TFakeModules::Modules[SizeModule()] = {{SizeID(2), c.Resource}};
    EXPECT_EQ(GetSizeFormatMB(), c.Expected);
    EXPECT_EQ(GetSizeFormatGB(), L"%s GB");  // missing ID
  }
}

TEST_F(StringTables, SystemsWithoutStringModulesUseBuiltInPatterns) {
  SetStringModuleServices(TFakeModules::Services(/*available=*/false));
  // The module exists and has the text, so only the available flag keeps it from being used.
  TFakeModules::Modules[SizeModule()] = {{SizeID(2), L"%s from module"}};
  EXPECT_EQ(GetSizeFormatMB(), L"%s MB");
  EXPECT_TRUE(TFakeModules::Loaded.empty());
}

TEST(StringPatterns, FormatStringPatternFillsTheOnePlaceholder) {
  struct Case {
    const wchar_t *Pattern;
    const wchar_t *Expected;
  };
  // Width and precision are applied to the text: %5s pads 64 on the left to five characters, %-5s
  // on the right, and %.1s cuts it to 6. A pattern without exactly one string placeholder comes
  // back unchanged.
  const Case cases[] = {
      {L"%s MB", L"64 MB"},  {L"%S MB", L"64 MB"},     {L"%0:s MB", L"64 MB"}, {L"[%5s]", L"[   64]"},
      {L"[%-5s]", L"[64   ]"}, {L"[%.1s]", L"[6]"},    {L"%% %s %%", L"% 64 %"},
      {L"%d MB", L"%d MB"},  {L"%s %s", L"%s %s"},     {L"no placeholder", L"no placeholder"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(WideToUtf8(c.Pattern));
    EXPECT_EQ(FormatStringPattern(c.Pattern, L"64"), c.Expected);
  }
  EXPECT_FALSE(IsSingleStringPattern(L"%99999s"));  // no huge padding from a resource
}
