// Linux: the UI language and the number format follow the user's locale variables.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

#include "TestEnvironment.h"
#include "moxLocale.h"
#include "moxShellCommonLang.h"
#include "moxShellStrings.h"

namespace {

// Clears the three variables for the length of a test.
class LocaleVariables : public ::testing::Test {
 protected:
  // An empty value counts as not set, so the tests of this fixture start from the C locale
  // whatever the user's environment holds.
  TScopedEnvironment FAll{"LC_ALL", ""}, FMessages{"LC_MESSAGES", ""}, FNumeric{"LC_NUMERIC", ""},
      FLang{"LANG", ""};
};

}  // namespace

TEST_F(LocaleVariables, UILanguageFollowsLcAllThenLcMessagesThenLang) {
  EXPECT_EQ(GetUILanguage(), 0x0409);  // nothing set: the C locale
  {
    // Each step sets a variable of higher rank while the lower ones stay set, so the result shows
    // which one wins.
    TScopedEnvironment lang("LANG", "be_BY.UTF-8");
    EXPECT_EQ(GetUILanguage(), 0x0423);
    TScopedEnvironment messages("LC_MESSAGES", "uk_UA.UTF-8");
    EXPECT_EQ(GetUILanguage(), 0x0422);
    TScopedEnvironment all("LC_ALL", "ru_RU.UTF-8");
    EXPECT_EQ(GetUILanguage(), 0x0419);
  }
  // The end of the block has undone its three settings; a leftover LC_ALL would still give 0x0419
  // here.
  TScopedEnvironment lang("LANG", "de_DE.UTF-8");
  EXPECT_EQ(GetUILanguage(), 0x0407);
}

// Linux has no system modules with size patterns: the built-in ones follow the UI language,
// Russian for Russian and the languages that read the Russian texts, English otherwise.
TEST_F(LocaleVariables, BuiltInSizePatternsFollowTheUILanguage) {
  struct Case {
    const char *Locale;
    const wchar_t *Bytes;
    const wchar_t *MB;
  };
  const Case cases[] = {{"ru_RU.UTF-8", L"%s \u0431\u0430\u0439\u0442", L"%s \u041C\u0411"},
                        {"uk_UA.UTF-8", L"%s \u0431\u0430\u0439\u0442", L"%s \u041C\u0411"},
                        {"de_DE.UTF-8", L"%s bytes", L"%s MB"},
                        {"", L"%s bytes", L"%s MB"}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Locale);
    // The locale changes between calls in one process, so a pattern kept from the case before,
    // such as the Russian one when German follows, would fail.
    TScopedEnvironment messages("LC_MESSAGES", c.Locale);
    EXPECT_EQ(GetSizeFormatBytes(), c.Bytes);
    EXPECT_EQ(GetSizeFormatMB(), c.MB);
  }
}

TEST_F(LocaleVariables, NumberItemsComeFromTheUsersNumericLocale) {
  struct Case {
    const char *Locale;
    const wchar_t *DecimalSep, *ThousandSep, *Grouping;
  };
  // Grouping lists group sizes from the right, and a final 0 repeats the last size: 3;0 gives
  // 12,345,678 and 3;2;0 gives 1,23,45,678. A single 0 means no grouping.
  const Case cases[] = {
      {"en_US.UTF-8", L".", L",", L"3;0"},
      {"de_DE.UTF-8", L",", L".", L"3;0"},
      {"en_IN.UTF-8", L".", L",", L"3;2;0"},
      {"C", L".", L"", L"0"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Locale);
    TScopedEnvironment lang("LANG", c.Locale);
    TmoxLocaleNumberItems items;
    ASSERT_TRUE(ReadUserNumberItems(items)) << "locale missing? scripts/deps generates it";
    EXPECT_EQ(items.DecimalSep, c.DecimalSep);
    EXPECT_EQ(items.ThousandSep, c.ThousandSep);
    EXPECT_EQ(items.Grouping, c.Grouping);
  }
  TScopedEnvironment lang("LANG", "en_US.UTF-8");
  TScopedEnvironment numeric("LC_NUMERIC", "de_DE.UTF-8");
  TmoxLocaleNumberItems items;
  ASSERT_TRUE(ReadUserNumberItems(items));
  // LC_NUMERIC outranks LANG: the comma is the German one although LANG names an English locale.
  EXPECT_EQ(items.DecimalSep, L",");
}

TEST_F(LocaleVariables, UnknownLocaleMakesNumberItemsUnreadable) {
  TScopedEnvironment all("LC_ALL", "xx_YY.UTF-8");
  TmoxLocaleNumberItems items;
  // Reading fails for an unknown locale instead of giving default items, whereas
  // LangIDFromLocaleName turns the name xx_YY into 0x0409.
  EXPECT_FALSE(ReadUserNumberItems(items));
}

// A string read under one UI language is read again under another and cached per language.
TEST_F(LocaleVariables, StringCacheKeepsOneTablePerUILanguage) {
  // Static, so that the lambdas below can use the texts and the counter without capturing
  // anything.
  static std::map<std::uint32_t, std::wstring> texts{{5, L"five"}};
  static int reads = 0;
  const TmoxStringModuleServices fake{
      true, [](const std::wstring &n, std::wstring &p) { p = n; return true; },
      [](const std::wstring &, std::uint32_t &) -> void * { return &texts; }, [](void *) {},
      [](void *, std::uint32_t id, wchar_t *buffer, int size) {
        ++reads;
        const std::wstring &t = texts.at(id);
        // The size includes the terminating zero, so at most size - 1 characters are copied, and
        // the returned length leaves the zero out.
        const int n = std::min(static_cast<int>(t.size()), size - 1);
        t.copy(buffer, static_cast<std::size_t>(n));
        buffer[n] = L'\0';
        return n;
      }};
  // The services are shared by the whole process, so the former set is kept and put back at the
  // end of the test.
  const TmoxStringModuleServices previous = SetStringModuleServices(fake);

  TmoxShellStrings strings(L"lang.dll");
  {
    TScopedEnvironment all("LC_ALL", "en_US.UTF-8");
    EXPECT_EQ(strings.GetString(5), L"five");
    EXPECT_EQ(strings.GetString(5), L"five");
    EXPECT_EQ(reads, 1);
  }
  {
    TScopedEnvironment all("LC_ALL", "ru_RU.UTF-8");
    EXPECT_EQ(strings.GetString(5), L"five");
    // The text is the same, but the second read shows that the Russian table began without it.
    EXPECT_EQ(reads, 2);
  }
  std::wstring text;
  // The tag is the module name, a comma and StringID with the number. Both tables hold the entry,
  // so the switch to Russian did not drop the English one.
  EXPECT_TRUE(ShellStringCache().GetLanguage(0x0409)->TryGetValue(L"lang.dll,StringID5", text));
  EXPECT_TRUE(ShellStringCache().GetLanguage(0x0419)->TryGetValue(L"lang.dll,StringID5", text));

  SetStringModuleServices(previous);
}
