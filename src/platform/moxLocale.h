// moxLocale: the user's UI language and the number format of the user's default locale.
//
//   LANGID ui = SystemUILanguage();             // 0x0419 for a Russian user interface
//
//   TmoxLocaleNumberItems items;
//   if (ReadUserNumberItems(items)) ...         // separators and grouping as the locale has them
//
//   TmoxNumberFormat format{0, 1, 3, L".", L",", 1};
//   std::wstring text;
//   FormatNumberText(L"1234567", format, text);  // "1,234,567"
//
// Windows asks the system (GetThreadUILanguage or GetUserDefaultLangID; GetLocaleInfoEx and
// GetNumberFormatEx when kernel32 exports them, else the W functions). Linux derives the UI
// language from LC_ALL, LC_MESSAGES and LANG (the first one set, read at each call; unset, "C",
// "POSIX" and unknown languages give 0x0409) and reads the separators and the grouping from the
// C library's data for the user's numeric locale; it has no locale items for the number of
// fraction digits, the leading zero and the negative form, and answers 2, 1 and 1 (the usual
// values of Windows locales).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "moxTypes.h"

using LANGID = WORD;

// The language of the user interface.
LANGID SystemUILanguage();

// The LANGID of a POSIX locale name such as "de_AT.UTF-8@euro": the primary language from its
// language code and the sub-language from its territory (that of the language's usual territory
// when the territory is unknown); 0x0409 for "C", "POSIX", empty names and unknown languages.
LANGID LangIDFromLocaleName(std::string_view name);

// The number items of the user's default locale, as the system keeps them.
struct TmoxLocaleNumberItems {
  UINT NumDigits = 0;       // fraction digits
  UINT LeadingZero = 0;     // 1: "0.5", 0: ".5"
  std::wstring Grouping;    // group sizes as the locale writes them, for example "3;0" or "3;2;0"
  std::wstring DecimalSep;
  std::wstring ThousandSep;
  UINT NegativeOrder = 0;   // 0 "(1.1)", 1 "-1.1", 2 "- 1.1", 3 "1.1-", 4 "1.1 -"
};

// False when the system cannot tell one of the items.
bool ReadUserNumberItems(TmoxLocaleNumberItems &items);

// A number format as the system's number formatter takes it. Grouping holds the group sizes as
// decimal digits, least significant group first: 3 groups by three throughout, 32 groups three
// and then by two, 30 groups three once and leaves the rest; 0 does not group.
struct TmoxNumberFormat {
  UINT NumDigits = 0;
  UINT LeadingZero = 0;
  UINT Grouping = 0;
  std::wstring DecimalSep;
  std::wstring ThousandSep;
  UINT NegativeOrder = 0;
};

// Formats a plain decimal number text ("-1234.5": an optional minus, digits, optionally a point
// and more digits) with the format, rounding the fraction to NumDigits. False (Out untouched)
// when the text is no such number or the system refuses the format.
bool FormatNumberText(std::wstring_view number, const TmoxNumberFormat &format, std::wstring &out);
