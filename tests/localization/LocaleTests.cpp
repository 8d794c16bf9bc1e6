/*
 * Checks how a POSIX locale name becomes a Windows language ID, how a number given as text is laid
 * out with chosen separators and grouping, and whether the user's own number settings can be read.
 * The first two take their input from case tables; the last depends on the machine, so it checks
 * only limits that hold for any user.
 */
#include <gtest/gtest.h>

#include <string>

#include "moxLocale.h"
#include "moxText.h"

TEST(Locale, LangIDFromLocaleName) {
  struct Case {
    const char *Name;
    LANGID Expected;
  };
  // Neither the codeset after the dot nor the modifier after @ changes the result: be_BY@latin and
  // be_BY.UTF-8 both give 0x0423. A country without an ID of its own falls back to the language's
  // usual one, as ru_UA does to 0x0419, and C, POSIX, an empty or an unknown name gives 0x0409.
  const Case cases[] = {
      {"en_US.UTF-8", 0x0409}, {"en_GB", 0x0809},      {"en", 0x0409},        {"ru_RU.UTF-8", 0x0419},
      {"ru_UA", 0x0419},       {"ru_MD", 0x0819},      {"uk_UA.UTF-8", 0x0422}, {"be_BY.UTF-8", 0x0423},
      {"be_BY@latin", 0x0423}, {"de_DE.UTF-8", 0x0407}, {"de_AT.UTF-8@euro", 0x0C07}, {"de_CH", 0x0807},
      {"pt_BR", 0x0416},       {"pt_PT", 0x0816},      {"zh_TW.UTF-8", 0x0404}, {"C", 0x0409},
      {"C.UTF-8", 0x0409},     {"POSIX", 0x0409},      {"", 0x0409},          {"xx_YY", 0x0409},
  };
  for (const auto &c : cases) EXPECT_EQ(LangIDFromLocaleName(c.Name), c.Expected) << c.Name;
}

// The system's number formatter on Windows, ours on Linux: both must give these texts.
TEST(Locale, FormatNumberTextWithAGivenFormat) {
  struct Case {
    const wchar_t *Number;
    UINT NumDigits, LeadingZero, Grouping;
    const wchar_t *DecimalSep, *ThousandSep;
    UINT NegativeOrder;
    const wchar_t *Expected;  // null: the formatter refuses
  };
  // The digits of Grouping are group sizes from the right, the last one repeating unless a 0
  // follows: 32 gives one group of three and then twos, 30 a single group of three. Rounding may
  // carry into the whole part, as 99.995 does to 100.00.
  const Case cases[] = {
      {L"12345678", 0, 1, 3, L".", L",", 1, L"12,345,678"},
      {L"12345678", 0, 1, 32, L".", L",", 1, L"1,23,45,678"},
      {L"12345678", 0, 1, 30, L".", L",", 1, L"12345,678"},
      {L"12345678", 0, 1, 0, L".", L",", 1, L"12345678"},
      {L"123", 0, 1, 3, L".", L",", 1, L"123"},
      {L"1234567", 2, 1, 3, L",", L".", 1, L"1.234.567,00"},
      {L"1234567", 0, 1, 3, L".", L"\u00a0", 1, L"1\u00a0234\u00a0567"},
      {L"1234.5", 2, 1, 3, L".", L",", 1, L"1,234.50"},
      {L"1234.567", 2, 1, 3, L".", L",", 1, L"1,234.57"},
      {L"1234.564", 2, 1, 3, L".", L",", 1, L"1,234.56"},
      {L"99.995", 2, 1, 3, L".", L",", 1, L"100.00"},
      {L"0.5", 2, 0, 3, L".", L",", 1, L".50"},
      {L"0.5", 2, 1, 3, L".", L",", 1, L"0.50"},
      {L"007", 0, 1, 3, L".", L",", 1, L"7"},
      {L"-1234", 0, 1, 3, L".", L",", 0, L"(1,234)"},
      {L"-1234", 0, 1, 3, L".", L",", 1, L"-1,234"},
      {L"-1234", 0, 1, 3, L".", L",", 2, L"- 1,234"},
      {L"-1234", 0, 1, 3, L".", L",", 3, L"1,234-"},
      {L"-1234", 0, 1, 3, L".", L",", 4, L"1,234 -"},
      {L"18446744073709551615", 0, 1, 3, L".", L",", 1, L"18,446,744,073,709,551,615"},
      {L"12a", 0, 1, 3, L".", L",", 1, nullptr},
      {L"1e5", 0, 1, 3, L".", L",", 1, nullptr},
      {L" 12", 0, 1, 3, L".", L",", 1, nullptr},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(WideToUtf8(c.Number));
    const TmoxNumberFormat format{c.NumDigits, c.LeadingZero, c.Grouping, c.DecimalSep, c.ThousandSep, c.NegativeOrder};
    // The marker shows that a refused number leaves the output as it was.
    std::wstring out = L"untouched";
    const bool ok = FormatNumberText(c.Number, format, out);
    if (c.Expected) {
      EXPECT_TRUE(ok);
      EXPECT_EQ(WideToUtf8(out), WideToUtf8(c.Expected));
    } else {
      EXPECT_FALSE(ok);
      EXPECT_EQ(out, L"untouched");
    }
  }
}

TEST(Locale, UserNumberItemsAreReadable) {
  TmoxLocaleNumberItems items;
  ASSERT_TRUE(ReadUserNumberItems(items));
  EXPECT_FALSE(items.DecimalSep.empty());
  // The five negative layouts are numbered 0 to 4, as in the -1234 cases above.
  EXPECT_LE(items.NegativeOrder, 4u);
}
