// mox7zInParameters: the encoder property string as input.
//
// A string that BuildOutParameters wrote, or a 7-Zip switch line a user pasted, applied to the set
// of the chosen format as 7-Zip's command line reads it: from the format's own settings, the method
// first, then the level, then every other item in the order given. A level sets what it derives
// only where the line says nothing else, so an item wins over the level wherever it stands
// ("-ms=off -mx=9" is Ultra, non-solid), and a later item over an earlier one of the same key.
//
//   TmoxInResult r = ApplyInParameters(ChosenFormatSet(root), L"-t7z -mx=9 -m0=PPMd:mem=64m he", L"7z", L"7z");
//   if (!r.Ok()) ... r.Message ...     // "0d=5x: not a size"; every setting is as it was
//
// The items' forms (blanks, "-m", "-tNAME", KEY+/KEY-, the joined "-mx9", the method with its
// properties, sizes, switch words, the key-case rule) are those of mox7zPropertyString. A key without
// a method number is the first method's ("-md=64m" is "0d" in 7z); "-tNAME" must name the chosen
// format as 7-Zip's -t switch does; a dictionary size also takes 7-Zip's bare exponent.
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
#include "mox7zPropertyString.h"

enum class TmoxInCode {
  Applied,
  NoItem,      // text that is no item
  UnknownKey,  // a key that names no setting of the chosen format, or several; a -t of another format
  Refused,     // a value the parameter refuses, or a setting that does not apply now
};

struct TmoxInResult {
  TmoxInCode Code = TmoxInCode::Applied;
  std::wstring Message;  // the item and why: "zz: no such setting in 7z"
  bool Ok() const noexcept { return Code == TmoxInCode::Applied; }
};

// Splits TEXT into its items; the first text that is no item ends it with NoItem.
TmoxInResult ParseInParameters(std::wstring_view text, std::vector<TmoxPropItem> &items);

// Resets SET (one format's set) and applies TEXT. On any error every setting of SET is put back as
// it was, for every method, and the result names the item (its first 60 characters); SETNAME is
// what the message calls the set ("no such setting in 7z"), FORMATNAME what 7-Zip's -t switch calls
// it ("7z" for "7z (7z.so)" too), which a "-tNAME" item must name.
TmoxInResult ApplyInParameters(const TmoxParameterSetPtr &set, std::wstring_view text, std::wstring_view setName,
                               std::wstring_view formatName);
