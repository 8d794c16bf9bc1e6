// mox7zInParameters: the encoder property string as input.
//
// A string that BuildOutParameters wrote, or a 7-Zip switch line a user pasted, applied to the set
// of the chosen format as 7-Zip's command line reads it: from the format's own settings, the method
// first, then the level, then every other item in the order given. A level sets what it derives
// only where the line says nothing else, so an item wins over the level wherever it stands
// ("-ms=off -mx=9" is Ultra, non-solid), and a later item over an earlier one of the same key.
//
//   TmoxInResult r = ApplyInParameters(ChosenFormatSet(root), L"-mx=9 -m0=PPMd:mem=64m he", L"7z");
//   if (!r.Ok()) ... r.Message ...     // "0d=5x: not a size"; every setting is as it was
//
// Items are separated by blanks: KEY=VALUE, or KEY alone for a switch that is on (KEY+ and KEY-
// switch it on and off), each with an optional leading "-m" as 7-Zip command lines write them;
// a KEY that names nothing but is letters followed by a value is read as both ("-mx9", "-mmt4").
// The method may carry its properties ("0=LZMA2:d=64m:fb=64"), which become items of that method.
// Keys are compared without regard to case. Values are read as the string writes them (numbers,
// sizes as "67108864B", method names, on/off) and as people type them: sizes with the suffixes
// b, k, m, g in either case with or without a trailing B (1024-based: "64m", "64MB"), switches as
// on, off, +, -, true or false.
//
// A hidden parameter that reports a visible one (kReportedParameters) hands its value to that
// parameter: "x" is the level, "mt" the threads ("mt" alone or "on" the level's count, "off" one;
// any count while threads do not apply, as the archive does not depend on it). A parameter that is
// disabled until a switch without a key of its own is on (kEnablingSwitches: the encryption
// settings) switches that on first, as a user must; turned off, it leaves the switch alone. A method
// named at level Store is refused: 7-Zip stores at level 0 only while no method is named.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "mox7zParameterAPI.h"

struct TmoxInItem {
  std::wstring Text;   // as typed, for messages
  std::wstring Key;    // without the leading "-m"
  std::wstring Value;  // without HasValue: the switch word KEY alone stands for
  bool HasValue = false;
};

enum class TmoxInCode {
  Applied,
  NoItem,      // text that is no item
  UnknownKey,  // a key that names no setting of the chosen format, or several
  Refused,     // a value the parameter refuses, or a setting that does not apply now
};

struct TmoxInResult {
  TmoxInCode Code = TmoxInCode::Applied;
  std::wstring Message;  // the item and why: "zz: no such setting in 7z"
  bool Ok() const noexcept { return Code == TmoxInCode::Applied; }
};

// Splits TEXT into its items; the first text that is no item ends it with NoItem.
TmoxInResult ParseInParameters(std::wstring_view text, std::vector<TmoxInItem> &items);

// on, off, +, -, true, false in any case.
bool ParseSwitchWord(std::wstring_view text, bool &on) noexcept;

// Decimal digits with an optional size suffix (b, k, m, g in either case, the latter three with an
// optional trailing b or B, 1024-based), or a negative decimal as the string writes the upper half
// of 64 bits. False when it is no such number or does not fit into 64 bits.
bool ParseSizeText(std::wstring_view text, std::uint64_t &value) noexcept;

// Resets SET (one format's set) and applies TEXT. On any error every setting of SET is put back as
// it was, for every method, and the result names the item (its first 60 characters); SETNAME is
// what the message calls the set ("no such setting in 7z").
TmoxInResult ApplyInParameters(const TmoxParameterSetPtr &set, std::wstring_view text, std::wstring_view setName);
