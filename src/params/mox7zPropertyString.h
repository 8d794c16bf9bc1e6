// mox7zPropertyString: the grammar of the encoder property string and of 7-Zip's switch line, read
// and written in one place. Every reader (the dialog's edit, ridav's --from, the memory estimate)
// splits items here, and every writer (the "Out parameters" string, the switch line) joins them
// here, so the two directions cannot drift apart.
//
//   std::vector<TmoxPropItem> items;
//   TmoxPropItem bad;
//   if (!ReadPropItems(L"-mx=9\u00A00=LZMA2:d=64m -t7z", items, bad)) ... bad.Text ...
//   std::wstring s;
//   AppendPropItem(s, L"0d", WrittenSize(67108864));             // "0d=67108864B"
//   TmoxSwitchLine line = WriteSwitchLine(L"7z", L"x=9 0=LZMA2 0d=67108864B", {});
//   // line.Line: "-t7z -mx=9 -m0=LZMA2 -md=64m"
//
// The rules:
// - Items are separated by blanks: space, tab, line ends, no-break space (U+00A0) and ideographic
//   space (U+3000), which text copied from documents and East Asian input carries.
// - An item is KEY=VALUE, KEY alone (a switch that is on), KEY+ or KEY- (on, off), each with an
//   optional leading "-m" as 7-Zip's command line writes it; "-tNAME" names the format.
// - Keys compare with ASCII letters in any case and every other character as it is, as 7-Zip
//   compares its own names; so do switch words and method names.
// - A key's leading digits are its method's number ("0d" is method 0's "d").
// - Sizes: decimal digits with b, k, m, g or t in either case (1024-based), the latter four with an
//   optional trailing b ("64m", "64MB"); the string itself writes the byte count with "B". A bare
//   number below 32 is also 7-Zip's exponent for a size that takes one ("d=24" is 16 MB).
// - Switch words: on, off, +, -, true, false; written as on and off.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct TmoxPropItem {
  std::wstring Text;          // as typed, for messages
  std::wstring Key;           // without the leading "-m"
  std::wstring Value;         // without HasValue: the switch word KEY alone stands for (on)
  bool HasValue = false;
  bool FormatSwitch = false;  // "-tNAME": Value holds NAME, Key is empty
};

bool IsPropBlank(wchar_t c) noexcept;

// Keys, switch words and method names: equal with ASCII letters in any case.
bool SameKey(std::wstring_view a, std::wstring_view b) noexcept;
// KEY with its ASCII letters in lower case: one spelling per key, for lookups.
std::wstring FoldedKey(std::wstring_view key);

// One word: KEY=VALUE, KEY, KEY+, KEY- after an optional "-m", or "-tNAME". False when it is none
// (ITEM then holds the word as Text).
bool ReadPropItem(std::wstring_view word, TmoxPropItem &item);

// Splits TEXT into its items; false at the first word that is no item, which BAD then holds.
bool ReadPropItems(std::wstring_view text, std::vector<TmoxPropItem> &items, TmoxPropItem &bad);

// 7-Zip's joined form, a value straight after a key of letters ("-mx9", "-mmt4", "-md64m"): ITEM
// read so, when it has no value of its own and a digit follows its ASCII letters.
bool SplitJoinedValue(const TmoxPropItem &item, TmoxPropItem &split);

// The number of digits KEY starts with: its method's number ("0d": 1; "d", "x": 0).
std::size_t MethodNumberLength(std::wstring_view key) noexcept;

// 7-Zip's method with its properties, "0=LZMA2:d=64m:fb=64": METHOD becomes ITEM with the name
// alone, PROPERTIES one item per property with the method's number put before its key ("0d=64m",
// or "fb=258" where the method's key has no number, as zip's "m"). Without a ':' METHOD is ITEM and
// PROPERTIES is empty. False when a property is no item.
bool SplitMethodProperties(const TmoxPropItem &item, TmoxPropItem &method, std::vector<TmoxPropItem> &properties);

// on, off, +, -, true, false.
bool ParseSwitchWord(std::wstring_view text, bool &on) noexcept;

// Decimal digits with an optional size suffix (see above), or a negative decimal as the string
// writes the upper half of 64 bits. False when it is no such number or does not fit into 64 bits.
bool ParseSizeText(std::wstring_view text, std::uint64_t &value) noexcept;

// 7-Zip's exponent for a size: bare digits for a number below 32 give 2^n.
bool ParseSizeExponent(std::wstring_view text, std::uint64_t &value) noexcept;

// Written forms of the property string.
std::wstring WrittenSize(std::int64_t bytes);  // "67108864B"; the upper half of 64 bits reads negative
const wchar_t *WrittenSwitch(bool on) noexcept;  // "on", "off"
// Appends KEY=VALUE to TEXT, after one space unless TEXT is empty.
void AppendPropItem(std::wstring &text, std::wstring_view key, std::wstring_view value);

// A size as 7-Zip's command line writes it: in the largest of its units t, g, m, k that holds it
// whole, else in bytes with b ("64m", "4g", "1536b").
std::wstring SwitchSize(std::uint64_t bytes);

// A size parameter that 7-Zip's switch words also name ("-ms=off" is non-solid, "-ms=on" solid).
struct TmoxSwitchedSize {
  std::wstring Key;
  std::uint64_t Off = 0;
  std::uint64_t On = 0;
};

// The switch line of a format or why there is none: Problem says, in words, what 7-Zip's command
// line cannot say, as an English text pattern whose %1 is ProblemArgument (the localized texts
// take the pattern as their key); Line is empty then.
struct TmoxSwitchLine {
  std::wstring Line;
  std::wstring Problem;
  std::wstring ProblemArgument;
  bool Ok() const noexcept { return Problem.empty(); }
};

// The property string PROPERTIES (as the sets write it) of the format that 7-Zip calls FORMATNAME
// as 7-Zip switches: "-tFORMATNAME", then one "-mKEY=VALUE" per item in the string's order. Sizes
// take 7-Zip's units, switches on/off, sizes of SWITCHED at their two values the switch word; the
// first method's keys drop their number ("0d" is "-md") where the bare key is no setting of the
// format itself. An item or name that a shell could not pass as one word unchanged, or that the
// reader would take apart, makes a Problem.
TmoxSwitchLine WriteSwitchLine(std::wstring_view formatName, std::wstring_view properties,
                               const std::vector<TmoxSwitchedSize> &switched);
