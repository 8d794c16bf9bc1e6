/*
 * Pins down how parameter values become the texts of the dialog and how typed text becomes values
 * again: sizes, locale numbers, captions, value texts, parsing and key filtering. Most tests run a
 * table of cases through one conversion. Tests on the ParamText fixture first read the user's
 * number separators, then pass their expected texts through Localized, so they hold under other
 * separators too. The caption test switches the text language, which outlives a single call and
 * therefore has to be set back at its end.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "TestEnvironment.h"
#include "mox7zParamText.h"
#include "mox7zSizes.h"
#include "moxLocale.h"
#include "moxShellFixedTexts.h"
#include "moxText.h"

namespace {

// Runs under en_US where the environment chooses the locale (Linux); elsewhere the user's
// locale stays, and expected texts written with ',' and '.' take its separators.
class ParamText : public ::testing::Test {
 protected:
  // Runs after the members are constructed, so FAll has already set LC_ALL when the number items
  // are read. A failed read ends the test here, before its body compares against empty separators.
  void SetUp() override {
    ASSERT_TRUE(ReadUserNumberItems(FItems)) << "locale missing? scripts/deps generates it";
  }

  // Replaces both marks in a single pass. With German separators "1,234.50" becomes "1.234,50";
  // two replacements one after the other would also change the marks the first one had just
  // written.
  std::wstring Localized(std::wstring text) const {
    std::wstring out;
    for (wchar_t c : text) {
      if (c == L',') {
        out += FItems.ThousandSep;
      } else if (c == L'.') {
        out += FItems.DecimalSep;
      } else {
        out += c;
      }
    }
    return out;
  }

  // A member and not a local of SetUp, so that the setting still holds while the test body formats
  // its numbers.
  TScopedEnvironment FAll{"LC_ALL", "en_US.UTF-8"};
  TmoxLocaleNumberItems FItems;
};

}  // namespace

TEST_F(ParamText, FormatByteSizeUsesTheLargestWholeUnit) {
  struct Case {
    std::uint64_t Count;
    const wchar_t *Expected;
  };
  // The unit must divide the count exactly, so nothing is rounded. 1536 is no multiple of 1024 and
  // stays in bytes; 1572864 is 1536 * 1024 but no multiple of 1048576, so it stops at KB. The last
  // but one is 2^64 - 1024, which is 2^54 - 1 whole KB.
  const Case cases[] = {
      {0, L"0 EB"},  // every unit divides 0
      {1, L"1 bytes"},
      {1023, L"1,023 bytes"},
      {1024, L"1 KB"},
      {1536, L"1,536 bytes"},
      {1572864, L"1,536 KB"},
      {1048576, L"1 MB"},
      {67108864, L"64 MB"},
      {2147483648ull, L"2 GB"},
      {1099511627776ull, L"1 TB"},
      {1125899906842624ull, L"1 PB"},
      {1152921504606846976ull, L"1 EB"},
      {9223372036854775808ull, L"8 EB"},
      {18446744073709550592ull, L"18,014,398,509,481,983 KB"},
      {std::numeric_limits<std::uint64_t>::max(), L"18,446,744,073,709,551,615 bytes"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Count);
    EXPECT_EQ(WideToUtf8(FormatByteSize(c.Count)), WideToUtf8(Localized(c.Expected)));
  }
}

TEST_F(ParamText, FormatMemorySizeRoundsUpInTheLargestUnitReached) {
  const struct {
    std::uint64_t Count;
    // Unlike FormatByteSize this picks the unit by magnitude and rounds up: to one decimal below
    // ten, to a whole number from ten on. 1025 bytes are 1.001 KB and show as 1.1 KB; a byte count
    // just above 9.9 GB becomes 10 GB, without a decimal. TB is the top unit here, so the largest
    // count, just under 2^64, rounds up to 2^24 TB.
    const wchar_t *Expected;
  } cases[] = {
      {0, L"0 bytes"},  // below a KB: as a byte size
      {1000, L"1,000 bytes"},
      {1024, L"1 KB"},
      {1025, L"1.1 KB"},
      {11 * MB, L"11 MB"},
      {11 * MB + 1, L"12 MB"},  // never smaller than it is
      {189 * MB + MB / 2, L"190 MB"},
      {1023 * MB, L"1,023 MB"},
      {GB + GB / 2, L"1.5 GB"},
      {2 * GB, L"2 GB"},
      {9 * GB + 9 * GB / 10 + 1, L"10 GB"},
      {1536 * GB, L"1.5 TB"},
      {std::numeric_limits<std::uint64_t>::max(), L"16,777,216 TB"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Count);
    EXPECT_EQ(WideToUtf8(FormatMemorySize(c.Count)), WideToUtf8(Localized(c.Expected)));
  }
}

TEST_F(ParamText, FormatLocaleNumberGroupsWithoutFraction) {
  EXPECT_EQ(FormatLocaleNumber(0), L"0");
  EXPECT_EQ(FormatLocaleNumber(999), L"999");
  EXPECT_EQ(FormatLocaleNumber(1234567), Localized(L"1,234,567"));
  EXPECT_EQ(FormatLocaleNumber(-1234567), Localized(L"-1,234,567"));
  // The one value whose magnitude does not fit the signed type: negating it to format the digits
  // would overflow.
  EXPECT_EQ(FormatLocaleNumber(std::numeric_limits<std::int64_t>::min()), Localized(L"-9,223,372,036,854,775,808"));
  EXPECT_EQ(FormatLocaleNumberString(L"1234.5", false), Localized(L"1,234.50"));
  // With the flag set the fraction is dropped and 1234.5 does not become 1,235; without it the
  // fraction is filled up to two digits.
  EXPECT_EQ(FormatLocaleNumberString(L"1234.5", true), Localized(L"1,234"));
  EXPECT_EQ(FormatLocaleNumberString(L"not a number", true), L"not a number");  // the system refuses
}

// The end-to-end path through the locale's own data, where the environment chooses it.
TEST(ParamTextLocales, FormatLocaleNumberFollowsTheUsersLocale) {
  struct Case {
    const char *Locale;
    LANGID Language;
    const wchar_t *Number, *Fraction;
  };
  // The Indian row catches code that assumes groups of three: after the first three digits the
  // groups have two.
  const Case cases[] = {
      {"en_US.UTF-8", 0x0409, L"12,345,678", L"1,234.50"},
      {"de_DE.UTF-8", 0x0407, L"12.345.678", L"1.234,50"},
      {"en_IN.UTF-8", 0x4009, L"1,23,45,678", L"1,234.50"},
  };
  int run = 0;
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Locale);
    TScopedEnvironment all("LC_ALL", c.Locale);
    // Comparing the language shows whether the variable took effect. Where it did not, the
    // expected separators would belong to another locale.
    if (SystemUILanguage() != c.Language) continue;  // the environment does not choose the locale here
    ++run;
    EXPECT_EQ(WideToUtf8(FormatLocaleNumber(12345678)), WideToUtf8(c.Number));
    EXPECT_EQ(WideToUtf8(FormatLocaleNumberString(L"1234.5", false)), WideToUtf8(c.Fraction));
  }
  // If no case applied, the test reports a skip and not a pass that checked nothing.
  if (run == 0) GTEST_SKIP() << "the locale does not follow the environment on this system";
}

TEST(ParamTextGrouping, LocaleGroupingTextToFormatValue) {
  struct Case {
    const wchar_t *Grouping;
    UINT Expected;
  };
  // The two notations treat the end oppositely. In the locale text a closing ";0" repeats the last
  // group; in the format value a closing zero stops the repetition. So "3;0" becomes 3 (1,234,567)
  // while a bare "3" becomes 30 (1234,567).
  const Case cases[] = {
      {L"3;0", 3}, {L"3;2;0", 32}, {L"3", 30}, {L"3;2", 320}, {L"0;0", 0}, {L"0", 0}, {L"", 0},
  };
  for (const auto &c : cases) EXPECT_EQ(ConvertLocaleGrouping(c.Grouping), c.Expected) << WideToUtf8(c.Grouping);
}

TEST(ParamTextNames, CleanDisplayName) {
  EXPECT_EQ(CleanDisplayName(L"@Fast"), L"Fast");
  EXPECT_EQ(CleanDisplayName(L"Dictionary size"), L"Dictionary size");
  EXPECT_EQ(CleanDisplayName(L"#64MB"), L"64MB");  // no value: only the mark goes
  EXPECT_EQ(CleanDisplayName(L""), L"");
  EXPECT_EQ(CleanDisplayName(L"@"), L"");
  // A mark counts just as the first character.
  EXPECT_EQ(CleanDisplayName(L"x@y"), L"x@y");

  TmoxBstr text(L"on");
  EXPECT_EQ(CleanDisplayName(L"#on", PropBstr(text.Get())), L"on");
  // A boolean has no text to show, so the caption remains and loses its mark.
  EXPECT_EQ(CleanDisplayName(L"#Solid", PropBool(true)), L"Solid");
  // Had the value been used, this would read "1 MB".
  EXPECT_EQ(CleanDisplayName(L"@Ultra", PropUI8(1048576)), L"Ultra");  // '@' ignores the value
}

// A "@" caption is the system's word whoever writes it: a module's "@Ultra" reads as the built-in
// one does. A caption without the mark is the module's own text and shows as written.
TEST(ParamTextNames, FixedCaptionsAreTranslatedAndOthersShownAsWritten) {
  // Shown is the plain caption, Keyed the one for a control, where a single '&' marks the access
  // key. That is why an '&' belonging to the text is doubled there.
  const struct {
    LANGID Language;
    const wchar_t *Name, *Shown, *Keyed;
  } cases[] = {
      {0x0419, L"@Ultra", L"Ультра", L"Ультра"},
      {0x0419, L"@Compression level", L"Уровень сжатия", L"&Уровень сжатия"},
      {0x0422, L"@Dictionary size", L"Размер словаря", L"Размер с&ловаря"},
      {0x0409, L"@Dictionary size", L"Dictionary size", L"&Dictionary size"},
      {0x0419, L"Ultra", L"Ultra", L"Ultra"},                  // no mark: the module's own text
      {0x0419, L"@Turbo", L"Turbo", L"Turbo"},                 // a fixed caption the table does not know
      {0x0419, L"@R&D", L"R&D", L"R&&D"},                      // its '&' stays a character
      {0x0419, L"Speed & size", L"Speed & size", L"Speed && size"},
      {0x0419, L"#64MB", L"64MB", L"64MB"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(WideToUtf8(c.Name));
    SetTextLanguage(c.Language);
    EXPECT_EQ(CleanDisplayName(c.Name), c.Shown);
    EXPECT_EQ(CaptionWithAccessKey(c.Name), c.Keyed);
  }
  // Puts the language back for the tests that follow. The loop uses EXPECT, so a failed case does
  // not skip this line.
  SetTextLanguage(0);
}

TEST_F(ParamText, CleanDisplayNameShowsSizeValuesOfHashNames) {
  EXPECT_EQ(CleanDisplayName(L"#1MB", PropUI8(1048576)), L"1 MB");
  // The text after '#' plays no part once there is a number: a bare mark shows the size as well.
  EXPECT_EQ(CleanDisplayName(L"#", PropUI4(1536)), Localized(L"1,536 bytes"));
  EXPECT_EQ(CleanDisplayName(L"#4GB", PropUI4(0xFFFFFFFFu)), Localized(L"4,294,967,295 bytes"));  // zero-extended
}

TEST(ParamTextValues, ValueText) {
  TmoxBstr text(L"LZMA2");
  EXPECT_EQ(ValueText(PropBstr(text.Get())), L"LZMA2");
  EXPECT_EQ(ValueText(PropUI4(0xFFFFFFFFu)), L"4294967295");
  EXPECT_EQ(ValueText(PropUI8(67108864)), L"67108864");
  // VT_UI4 above is printed unsigned, VT_UI8 signed, so the same "all bits set" gives 4294967295
  // there and -1 here.
  EXPECT_EQ(ValueText(PropUI8(0xFFFFFFFFFFFFFFFFull)), L"-1");  // the 64 bits, signed
  EXPECT_EQ(ValueText(PropBool(true)), L"");
  EXPECT_EQ(ValueText(PROPVARIANT{}), L"");
  // Where ValueText has nothing to show, the list variant puts a placeholder, so that an entry is
  // not blank. Other values read the same in both.
  EXPECT_EQ(ValueListText(PropBool(true)), L"(?)");
  EXPECT_EQ(ValueListText(PROPVARIANT{}), L"(?)");
  EXPECT_EQ(ValueListText(PropUI4(7)), L"7");
}

TEST(ParamTextValues, TextToNumberValues) {
  struct Case {
    const wchar_t *Text;
    VARTYPE Type;
    VARTYPE ExpectedType;
    std::uint64_t Expected;
  };
  // Blank text means "no value" (VT_EMPTY), while text that is no number gives a zero of the
  // requested type. Outer spaces are ignored, an inner one spoils the number. A VT_UI4 keeps the
  // low 32 bits of the number read, so 4294967297 gives 1. A VT_UI8 is read in the signed range,
  // so 2^63 gives 0 and "-1" sets all 64 bits.
  const Case cases[] = {
      {L"", VT_UI4, VT_EMPTY, 0},
      {L"  ", VT_UI4, VT_EMPTY, 0},
      {L"5", VT_UI4, VT_UI4, 5},
      {L" 42 ", VT_UI4, VT_UI4, 42},
      {L"4294967295", VT_UI4, VT_UI4, 4294967295u},
      {L"4294967296", VT_UI4, VT_UI4, 0},  // the low 32 bits
      {L"4294967297", VT_UI4, VT_UI4, 1},
      {L"-1", VT_UI4, VT_UI4, 0xFFFFFFFFu},
      {L"12a", VT_UI4, VT_UI4, 0},  // no number
      {L"", VT_UI8, VT_EMPTY, 0},
      {L"4294967296", VT_UI8, VT_UI8, 4294967296ull},
      {L"9223372036854775807", VT_UI8, VT_UI8, 9223372036854775807ull},
      {L"9223372036854775808", VT_UI8, VT_UI8, 0},  // out of the signed range
      {L"-1", VT_UI8, VT_UI8, 0xFFFFFFFFFFFFFFFFull},
      {L"+7", VT_UI8, VT_UI8, 7},
      {L"1 000", VT_UI8, VT_UI8, 0},
      {L"5", VT_BOOL, VT_EMPTY, 0},
      {L"5", VT_EMPTY, VT_EMPTY, 0},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(WideToUtf8(c.Text) + " as " + std::to_string(c.Type));
    const TmoxPropVariant v = TextToValue(c.Text, c.Type);
    // Must stop on a mismatch: the type decides which member of the union may be read below.
    ASSERT_EQ(v->vt, c.ExpectedType);
    if (c.ExpectedType == VT_UI4) {
      EXPECT_EQ(v->ulVal, c.Expected);
    } else if (c.ExpectedType == VT_UI8) {
      EXPECT_EQ(v->uhVal.QuadPart, c.Expected);
    }
  }
}

TEST(ParamTextValues, TextToStringValues) {
  const TmoxPropVariant asTyped = TextToValue(L"  a b  ", VT_BSTR);
  ASSERT_EQ(asTyped->vt, VT_BSTR);
  EXPECT_EQ(std::wstring(asTyped->bstrVal), L"  a b  ");
  // The length comes from the string's own prefix: two spaces, "a b", two spaces.
  EXPECT_EQ(SysStringLen(asTyped->bstrVal), 7u);

  // Trimming takes the outer spaces and keeps the inner one.
  const TmoxPropVariant trimmed = TextToValue(L"  a b  ", VT_BSTR, TmoxStringCommit::Trimmed);
  EXPECT_EQ(std::wstring(trimmed->bstrVal), L"a b");

  const TmoxPropVariant empty = TextToValue(L"", VT_BSTR);
  // For a string, empty text is a value of its own; for the number types the same input gives
  // VT_EMPTY.
  ASSERT_EQ(empty->vt, VT_BSTR);
  EXPECT_EQ(std::wstring(empty->bstrVal), L"");
}

TEST(ParamTextKeys, PastedTextIsANumberOnlyWhenItIsDigits) {
  struct TCase {
    const wchar_t *Text;
    bool Number;
  } cases[] = {{L"123", true},  {L"  42 ", true}, {L"", true},     {L"   ", true},
               {L"abc", false}, {L"12a", false},  {L"-5", false},  {L"1 2", false},
               {L"+7", false},  {L"0x10", false}, {L"\u0663", false}};
  for (const TCase &c : cases) {
    EXPECT_EQ(TextIsValueOf(c.Text, VT_UI4), c.Number) << testing::PrintToString(std::wstring(c.Text));
    EXPECT_EQ(TextIsValueOf(c.Text, VT_UI8), c.Number) << testing::PrintToString(std::wstring(c.Text));
    EXPECT_TRUE(TextIsValueOf(c.Text, VT_BSTR));
  }
}

TEST(ParamTextKeys, NumberEditsTakeDigitsAndControlCharacters) {
  for (VARTYPE type : {VT_UI4, VT_UI8}) {
    EXPECT_TRUE(ParamKeyPasses(L'0', type));
    EXPECT_TRUE(ParamKeyPasses(L'9', type));
    EXPECT_TRUE(ParamKeyPasses(L'\b', type));  // backspace
    EXPECT_TRUE(ParamKeyPasses(0x13, type));
    // 0x13 and 0x14 are the two sides of the limit below which control characters pass; above it
    // the shortcuts listed next are let through one by one.
    EXPECT_FALSE(ParamKeyPasses(0x14, type));
    // The editing shortcuts: Ctrl+V, Ctrl+X, Ctrl+Z (Ctrl+C is below 0x14); what a paste brings
    // is checked as a whole (TextIsValueOf).
    EXPECT_TRUE(ParamKeyPasses(0x16, type));
    EXPECT_TRUE(ParamKeyPasses(0x18, type));
    EXPECT_TRUE(ParamKeyPasses(0x1A, type));
    EXPECT_FALSE(ParamKeyPasses(0x17, type));
    EXPECT_FALSE(ParamKeyPasses(L'a', type));
    EXPECT_FALSE(ParamKeyPasses(L'-', type));
    // A space cannot be typed, although pasted text may have spaces around its digits.
    EXPECT_FALSE(ParamKeyPasses(L' ', type));
    EXPECT_FALSE(ParamKeyPasses(0x0663, type));  // a digit of another script
  }
  // The digit filter applies to the number types; here letters pass too.
  for (VARTYPE type : {VT_BSTR, VT_BOOL}) {
    EXPECT_TRUE(ParamKeyPasses(L'a', type));
    EXPECT_TRUE(ParamKeyPasses(0x16, type));
  }
}
