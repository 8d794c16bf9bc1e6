/*
 * Reads property text, blank-separated words such as "x=9 0d=64m", into TmoxPropItem records and
 * writes such text back as 7-Zip command-line switches. ReadPropItems cuts the words and gives
 * each to ReadPropItem; SplitJoinedValue and SplitMethodProperties take a finished item further
 * apart, the latter with the same reader. The size and switch-word parsers work on single values
 * and report refusal by returning false. WriteSwitchLine joins both directions: it reads the
 * string, converts each value through SwitchValue and builds the line. Nothing but constant tables
 * outlives a call.
 */
#include "mox7zPropertyString.h"

#include <algorithm>

namespace {

bool IsDigit(wchar_t c) noexcept { return c >= L'0' && c <= L'9'; }
bool IsAsciiLetter(wchar_t c) noexcept { return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z'); }
// Folds A to Z only, independent of the locale; other letters must match exactly wherever keys are
// compared.
wchar_t FoldAscii(wchar_t c) noexcept { return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c - L'A' + L'a') : c; }

}  // namespace

bool IsPropBlank(wchar_t c) noexcept {
  return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n' || c == L'\u00A0' || c == L'\u3000';
}

bool SameKey(std::wstring_view a, std::wstring_view b) noexcept {
  const auto same = [](wchar_t x, wchar_t y) { return FoldAscii(x) == FoldAscii(y); };
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), same);
}

std::wstring FoldedKey(std::wstring_view key) {
  std::wstring folded(key);
  std::transform(folded.begin(), folded.end(), folded.begin(), FoldAscii);
  return folded;
}

// The whole word is kept in Text before anything is cut off, so a refused item can still be quoted
// to the user. A bare "-t" or "-m" is too short for the switch branches and fails the final test,
// as its key begins with "-".
bool ReadPropItem(std::wstring_view word, TmoxPropItem &item) {
  item = TmoxPropItem{std::wstring(word), {}, {}, false, false};
  if (word.size() > 2 && word[0] == L'-' && FoldAscii(word[1]) == L't') {
    item.Value = word.substr(2);
    item.HasValue = true;
    item.FormatSwitch = true;
    return true;
  }
  if (word.size() > 2 && word[0] == L'-' && FoldAscii(word[1]) == L'm') word.remove_prefix(2);
  const std::size_t eq = word.find(L'=');
  if (eq == std::wstring_view::npos) {
    // A trailing sign counts as the value only when there is no "=": "-mhe+" gives key "he" and
    // value "+", while a lone "-" leaves an empty key and is refused.
    if (!word.empty() && (word.back() == L'+' || word.back() == L'-')) {
      item.Value = word.back();
      item.HasValue = true;
      word.remove_suffix(1);
    }
    item.Key = word;
  } else {
    item.Key = word.substr(0, eq);
    item.Value = word.substr(eq + 1);
    item.HasValue = true;  // an empty text is a value too: "KEY=" is how an empty string is written
  }
  return !item.Key.empty() && item.Key.find_first_of(L"+-") != 0;
}

// Stops at the first refused word and moves it to bad; items then holds the words before it. Empty
// or blank text succeeds with no items.
bool ReadPropItems(std::wstring_view text, std::vector<TmoxPropItem> &items, TmoxPropItem &bad) {
  items.clear();
  std::size_t i = 0;
  while (i < text.size()) {
    if (IsPropBlank(text[i])) {
      ++i;
      continue;
    }
    std::size_t end = i;
    while (end < text.size() && !IsPropBlank(text[end])) ++end;
    TmoxPropItem item;
    if (!ReadPropItem(text.substr(i, end - i), item)) {
      bad = std::move(item);
      return false;
    }
    items.push_back(std::move(item));
    i = end;
  }
  return true;
}

// Splits a key with its value joined on: "fb273" becomes "fb" and "273". The part before the first
// digit must be ASCII letters, so "0d" stays whole. When the result is false, split is untouched.
bool SplitJoinedValue(const TmoxPropItem &item, TmoxPropItem &split) {
  if (item.HasValue || item.FormatSwitch) return false;
  const std::size_t digit = item.Key.find_first_of(L"0123456789");
  if (digit == 0 || digit == std::wstring::npos) return false;
  if (!std::all_of(item.Key.begin(), item.Key.begin() + static_cast<std::ptrdiff_t>(digit), IsAsciiLetter)) return false;
  split = TmoxPropItem{item.Text, item.Key.substr(0, digit), item.Key.substr(digit), true, false};
  return true;
}

// Counts the leading digits: 1 for "0d", 0 for "d". Callers compare the count with the length to
// test for digits only; an empty text passes that comparison, so they check for it separately
// where it matters.
std::size_t MethodNumberLength(std::wstring_view key) noexcept {
  return static_cast<std::size_t>(std::find_if_not(key.begin(), key.end(), IsDigit) - key.begin());
}

// Cuts "0=LZMA2:d=64m:fb273" into the method "0=LZMA2" and the properties "0d=64m" and "0fb=273".
// An empty word, as after a trailing colon, is refused, and the outputs are then only partly
// filled. The item is still read after method and properties are written, so it must be neither
// method nor an element of properties.
bool SplitMethodProperties(const TmoxPropItem &item, TmoxPropItem &method, std::vector<TmoxPropItem> &properties) {
  method = item;
  properties.clear();
  const std::size_t colon = item.Value.find(L':');
  if (!item.HasValue || colon == std::wstring::npos) return true;
  method.Value = item.Value.substr(0, colon);
  const bool numbered = MethodNumberLength(item.Key) == item.Key.size();
  const std::wstring prefix = item.Text.substr(0, item.Text.find(L':')) + L":";
  std::wstring_view rest = std::wstring_view(item.Value).substr(colon + 1);
  while (true) {
    const std::size_t end = rest.find(L':');
    const std::wstring_view word = rest.substr(0, end);
    TmoxPropItem property, split;
    // A property is KEY=VALUE or KEY alone, never a switch of its own ("-mx") or a format.
    if (word.starts_with(L"-") || !ReadPropItem(word, property)) return false;
    if (SplitJoinedValue(property, split)) property = split;
    if (numbered) property.Key = item.Key + property.Key;
    // Text gets the method's part back in front, so a message about one property shows
    // "0=LZMA2:fb273".
    property.Text = prefix + property.Text;
    properties.push_back(std::move(property));
    if (end == std::wstring_view::npos) return true;
    rest.remove_prefix(end + 1);
  }
}

// The whole text must match, without regard to ASCII case; on is left alone when no word does.
bool ParseSwitchWord(std::wstring_view text, bool &on) noexcept {
  static constexpr struct {
    std::wstring_view Word;
    bool On;
  } kWords[] = {{L"on", true}, {L"+", true}, {L"true", true}, {L"off", false}, {L"-", false}, {L"false", false}};
  for (const auto &w : kWords)
    if (SameKey(text, w.Word)) {
      on = w.On;
      return true;
    }
  return false;
}

namespace {

// The units of sizes, 1024-based, largest first.
constexpr struct {
  // SwitchSize takes the first unit that divides evenly, so this order is what gives "1g" instead
  // of "1024m".
  wchar_t Letter;
  unsigned Shift;
} kSizeUnits[] = {{L't', 40}, {L'g', 30}, {L'm', 20}, {L'k', 10}};

}  // namespace

// Accepts digits with an optional unit, as in "64", "64b", "64k" or "64KB". A negative number
// takes no unit, so "-5k" fails at the suffix test.
bool ParseSizeText(std::wstring_view text, std::uint64_t &value) noexcept {
  const bool negative = !text.empty() && text[0] == L'-';
  if (negative) text.remove_prefix(1);
  const std::size_t digits = MethodNumberLength(text);
  if (digits == 0) return false;
  std::wstring_view suffix = text.substr(digits);
  unsigned shift = 0;
  if (!suffix.empty() && !negative) {
    const wchar_t unit = FoldAscii(suffix[0]);
    const auto found = std::find_if(std::begin(kSizeUnits), std::end(kSizeUnits), [&](const auto &u) { return u.Letter == unit; });
    if (found != std::end(kSizeUnits)) shift = found->Shift;
    else if (unit != L'b') return false;
    suffix.remove_prefix(1);
    if (shift != 0 && !suffix.empty() && FoldAscii(suffix[0]) == L'b') suffix.remove_prefix(1);
  }
  if (!suffix.empty()) return false;
  // The written form of VT_UI8 is signed: the upper half of 64 bits reads negative.
  const std::uint64_t max = negative ? (1ull << 63) : (~0ull >> shift);
  std::uint64_t n = 0;
  for (wchar_t c : text.substr(0, digits)) {
    const auto digit = static_cast<std::uint64_t>(c - L'0');
    // Tested before multiplying, since n * 10 + digit could already have wrapped around.
    if (n > (max - digit) / 10) return false;
    n = n * 10 + digit;
  }
  // Two's complement negation: "-1" gives the value with all 64 bits set. "-0" is refused by the
  // return below.
  value = negative ? (n == 0 ? 0 : ~n + 1) : n << shift;
  return !negative || n != 0;
}

// Takes a power of two: "24" gives 16777216. The digits-only test keeps out signs and units that
// ParseSizeText would accept, and 31 is the largest exponent.
bool ParseSizeExponent(std::wstring_view text, std::uint64_t &value) noexcept {
  std::uint64_t exponent = 0;
  if (text.empty() || MethodNumberLength(text) != text.size() || !ParseSizeText(text, exponent) || exponent >= 32)
    return false;
  value = 1ull << exponent;
  return true;
}

std::wstring WrittenSize(std::int64_t bytes) { return std::to_wstring(bytes) + L"B"; }

const wchar_t *WrittenSwitch(bool on) noexcept { return on ? L"on" : L"off"; }

// Nothing is escaped: a key or value holding a blank would read back as several words.
void AppendPropItem(std::wstring &text, std::wstring_view key, std::wstring_view value) {
  if (!text.empty()) text += L' ';
  text.append(key).append(L"=").append(value);
}

// Only exact multiples get a unit: 67108864 gives "64m", 1536 gives "1536b" and 0 gives "0b".
std::wstring SwitchSize(std::uint64_t bytes) {
  for (const auto &unit : kSizeUnits) {
    const std::uint64_t size = 1ull << unit.Shift;
    if (bytes != 0 && bytes % size == 0) return std::to_wstring(bytes / size) + unit.Letter;
  }
  return std::to_wstring(bytes) + L"b";
}

namespace {

// Keys that 7-Zip's 7z handler reads as its own and never as the first method's: the level and
// thread switches (any key beginning "x" or "mt"), solid blocks, sorting, header and file-name
// encryption and compression, filters, time stamps, checks and memory use.
bool IsSevenZipFormatKey(std::wstring_view key) {
  static constexpr std::wstring_view kKeys[] = {L"s", L"qs", L"he", L"hc", L"hcf", L"f", L"tm", L"tc", L"ta",
                                                L"tr", L"e", L"b", L"crc", L"memuse", L"yx", L"v"};
  const std::wstring folded = FoldedKey(key);
  return folded.starts_with(L"x") || folded.starts_with(L"mt") ||
         std::find(std::begin(kKeys), std::end(kKeys), folded) != std::end(kKeys);
}

// A word that every shell passes as it is, and that the reader does not take apart: ASCII
// letters, digits and . _ + - , (a method's value may not hold ':', which would start properties).
bool IsPlainWord(std::wstring_view text) {
  // An empty text passes, so an empty value can be written as "KEY="; the format name is tested
  // for emptiness by the caller.
  return std::all_of(text.begin(), text.end(), [](wchar_t c) {
    return IsAsciiLetter(c) || IsDigit(c) || c == L'.' || c == L'_' || c == L'+' || c == L'-' || c == L',';
  });
}

constexpr const wchar_t *kNoSetting = L"%1 is no setting 7-Zip's command line takes";

std::wstring Quoted(std::wstring_view text) { return L"\"" + std::wstring(text) + L"\""; }

// Whether the byte-count form "NNNB" the sets write for sizes is TEXT.
bool IsWrittenSize(std::wstring_view text, std::uint64_t &bytes) {
  // The capital B is required, and only a sign and digits may precede it, so "64KB" or "64b" typed
  // by a user is not taken for this form.
  if (text.size() < 2 || text.back() != L'B') return false;
  const std::wstring_view number = text.substr(text[0] == L'-' ? 1 : 0, text.size() - (text[0] == L'-' ? 2 : 1));
  return !number.empty() && MethodNumberLength(number) == number.size() && ParseSizeText(text.substr(0, text.size() - 1), bytes);
}

std::wstring SwitchValue(const TmoxPropItem &item, const std::vector<TmoxSwitchedSize> &switched) {
  std::uint64_t bytes = 0;
  if (IsWrittenSize(item.Value, bytes)) {
    // For a listed key, the two byte counts stand for a switch and are written as "on" or "off";
    // any other count stays a size.
    for (const TmoxSwitchedSize &s : switched)
      if (SameKey(s.Key, item.Key) && (bytes == s.Off || bytes == s.On)) return WrittenSwitch(bytes == s.On);
    return SwitchSize(bytes);
  }
  // The string writes a Boolean that no parameter turned into words as True or False; 7-Zip's
  // command line takes only its switch words.
  if (bool on = false; (SameKey(item.Value, L"true") || SameKey(item.Value, L"false")) && ParseSwitchWord(item.Value, on))
    return WrittenSwitch(on);
  return item.Value;
}

}  // namespace

// Gives either the complete line, or an empty line with a message and the quoted text for its %1;
// the first item that cannot be written ends the work.
TmoxSwitchLine WriteSwitchLine(std::wstring_view formatName, std::wstring_view properties,
                               const std::vector<TmoxSwitchedSize> &switched) {
  if (formatName.empty() || !IsPlainWord(formatName))
    return {{}, L"the format's name %1 cannot be written as 7-Zip's -t switch", Quoted(formatName)};
  std::vector<TmoxPropItem> items;
  TmoxPropItem bad;
  if (!ReadPropItems(properties, items, bad)) return {{}, kNoSetting, Quoted(bad.Text)};
  // The number may be dropped only if the bare key keeps its meaning: "0d" becomes "d", but "0x"
  // stays because "x" is the level, and "0d" stays if the string also has an item "d".
  const auto bareKeyTaken = [&](std::wstring_view bare) {
    return IsSevenZipFormatKey(bare) ||
           std::any_of(items.begin(), items.end(), [&](const TmoxPropItem &other) { return SameKey(other.Key, bare); });
  };
  std::wstring line = L"-t" + std::wstring(formatName);
  for (const TmoxPropItem &item : items) {
    // The format is already given by formatName, so a -t word inside the properties is refused, as
    // is a key without a value.
    if (item.FormatSwitch || !item.HasValue) return {{}, kNoSetting, Quoted(item.Text)};
    std::wstring key = item.Key;
    // The first method's settings need no number: 7-Zip gives a key without one to method 0.
    if (key.size() > 1 && key[0] == L'0' && MethodNumberLength(key) == 1 && !bareKeyTaken(key.substr(1))) key.erase(0, 1);
    const std::wstring value = SwitchValue(item, switched);
    // Testing item.Key also covers key, which is the same text or its tail.
    if (!IsPlainWord(item.Key) || !IsPlainWord(value))
      return {{}, L"%1 cannot be written as a 7-Zip switch: a shell would not pass it as one word", Quoted(item.Text)};
    line += L" -m" + key + L"=" + value;
  }
  return {line, {}, {}};
}
