/*
 * Converts parameter values between PROPVARIANT and the text of the controls, and builds their
 * captions and localised size figures. On a commit TextIsValueOf has to run before TextToValue,
 * because the parser turns bad digits into 0 instead of reporting them. ValueText goes the other
 * way for display. A leading '#' or '@' in a display name is a mark, and '#' with a numeric value
 * ends in FormatByteSize. Size figures get their digits grouped by FormatLocaleNumberString, which
 * returns the plain digits when the locale cannot be applied.
 */
#include "mox7zParamText.h"

#include <algorithm>
#include <charconv>
#include <string>

#include "moxLocale.h"
#include "moxMnemonic.h"
#include "moxShellFixedTexts.h"
#include "moxShellStrings.h"

namespace {

// Drops every character up to and including the space, so tabs and line breaks go too. The result
// points into the caller's buffer and must not outlive it.
std::wstring_view TrimBlanks(std::wstring_view text) {
  while (!text.empty() && text.front() <= L' ') text.remove_prefix(1);
  while (!text.empty() && text.back() <= L' ') text.remove_suffix(1);
  return text;
}

// A signed 64-bit decimal number; 0 when the text is none or out of range.
std::int64_t ParseInt64OrZero(std::wstring_view text) {
  std::string narrow;
  for (wchar_t c : text) {
    if (c > 0x7F) return 0;
    narrow += static_cast<char>(c);
  }
  std::size_t start = 0;
  // from_chars takes '-' but no '+', so one plus is stepped over: "+5" gives 5. "+-5" keeps its
  // plus and so fails to 0.
  if (narrow.size() > 1 && narrow[0] == '+' && narrow[1] != '-') start = 1;
  std::int64_t value = 0;
  const char *first = narrow.data() + start, *last = narrow.data() + narrow.size();
  const auto [end, error] = std::from_chars(first, last, value, 10);
  // Requiring end == last rejects trailing characters: "12x" gives 0, not 12.
  return error == std::errc() && end == last ? value : 0;
}

TmoxPropVariant StringValue(std::wstring_view text) {
  TmoxPropVariant v;
  // A view need not end in a null, so the text is copied before c_str is handed on; Detach then
  // passes the string to the variant.
  const std::wstring copy(text);
  TmoxBstr s(copy.c_str());
  v->vt = VT_BSTR;
  v->bstrVal = s.Detach();
  return v;
}

}  // namespace

std::wstring ValueText(const PROPVARIANT &value) {
  switch (value.vt) {
    case VT_BSTR: return BstrText(value.bstrVal);
    case VT_UI4: return std::to_wstring(value.ulVal);
    // Shown as signed, so a value with all 64 bits set reads "-1"; TextToValue parses that back to
    // the same bits.
    case VT_UI8: return std::to_wstring(static_cast<std::int64_t>(value.uhVal.QuadPart));
    default: return {};
  }
}

std::wstring ValueListText(const PROPVARIANT &value) {
  switch (value.vt) {
    case VT_BSTR:
    case VT_UI4:
    case VT_UI8: return ValueText(value);
    default: return L"(?)";
  }
}

TmoxPropVariant TextToValue(std::wstring_view text, VARTYPE type, TmoxStringCommit stringCommit) {
  TmoxPropVariant v;
  switch (type) {
    case VT_BSTR: return StringValue(stringCommit == TmoxStringCommit::Trimmed ? TrimBlanks(text) : text);
    case VT_UI4:
    case VT_UI8: {
      const std::wstring_view number = TrimBlanks(text);
      // A blank number field yields the variant as constructed, not a number 0.
      if (number.empty()) return v;
      const auto n = static_cast<std::uint64_t>(ParseInt64OrZero(number));
      *v = type == VT_UI4 ? PropUI4(static_cast<std::uint32_t>(n)) : PropUI8(n);
      return v;
    }
    default: return v;
  }
}

bool TextIsValueOf(std::wstring_view text, VARTYPE type) noexcept {
  if (type != VT_UI4 && type != VT_UI8) return true;
  const std::wstring_view number = TrimBlanks(text);
  // all_of holds for an empty range, so blank text passes. Signs do not, although the parser would
  // take them.
  return std::all_of(number.begin(), number.end(), [](wchar_t c) { return c >= L'0' && c <= L'9'; });
}

bool ParamKeyPasses(wchar_t key, VARTYPE type) noexcept {
  constexpr wchar_t kPaste = 0x16, kCut = 0x18, kUndo = 0x1A;
  // Codes below 0x14 include Backspace, Enter and Ctrl+C, which must work in number fields too.
  // Pasted text is not filtered here, hence the separate check in TextIsValueOf.
  if (static_cast<std::uint32_t>(key) < 0x14 || key == kPaste || key == kCut || key == kUndo) return true;
  if (type != VT_UI4 && type != VT_UI8) return true;
  return key >= L'0' && key <= L'9';
}

std::wstring CleanDisplayName(std::wstring_view name) { return CleanDisplayName(name, PROPVARIANT{}); }

std::wstring CleanDisplayName(std::wstring_view name, const PROPVARIANT &value) {
  if (!name.empty() && name.front() == L'#') {
    if (value.vt == VT_UI4) return FormatByteSize(value.ulVal);
    if (value.vt == VT_UI8) return FormatByteSize(value.uhVal.QuadPart);
    return std::wstring(name.substr(1));
  }
  if (!name.empty() && name.front() == L'@') return FixedText(name.substr(1));
  return std::wstring(name);
}

std::wstring CaptionWithAccessKey(std::wstring_view name) {
  if (!name.empty() && name.front() == L'@') return FixedTextWithKey(name.substr(1));
  // Escaping comes last, so that an '&' within a name is displayed instead of marking an access
  // key.
  return EscapeMnemonics(CleanDisplayName(name));
}

std::wstring FormatByteSize(std::uint64_t count) {
  using TPattern = std::wstring (*)();
  static constexpr TPattern kUnits[] = {GetSizeFormatBytes, GetSizeFormatKB, GetSizeFormatMB,
                                        GetSizeFormatGB,    GetSizeFormatTB, GetSizeFormatPB};
  TPattern unit = GetSizeFormatEB;
  for (TPattern candidate : kUnits) {
    // Moves up a unit only while the division is exact, so nothing is rounded: 65536 becomes 64 in
    // KB, while 1536 stays 1536 bytes.
    if (count % 1024 != 0) {
      unit = candidate;
      break;
    }
    count /= 1024;
  }
  // The count is unsigned: counts of 2^63 bytes and more must not show as negative numbers.
  return FormatStringPattern(unit(), FormatLocaleNumberString(std::to_wstring(count), true));
}

std::wstring FormatMemorySize(std::uint64_t count) {
  using TPattern = std::wstring (*)();
  static constexpr TPattern kUnits[] = {GetSizeFormatKB, GetSizeFormatMB, GetSizeFormatGB, GetSizeFormatTB};
  if (count < 1024) return FormatStringPattern(GetSizeFormatBytes(), FormatLocaleNumberString(std::to_wstring(count), true));
  int unit = 0;
  std::uint64_t size = 1024;
  // Stops at the last unit, so larger counts just get a bigger TB figure, and size * 1024 cannot
  // overflow.
  while (unit + 1 < 4 && count >= size * 1024) {
    size *= 1024;
    ++unit;
  }
  // Tenths of the unit, rounded up so that the figure never reads smaller than it is; whole units
  // from ten on.
  const std::uint64_t remainder = count % size;
  // 1536 gives 10 + 5 = 15 tenths, shown as 1.5; 1025 gives 11, shown as 1.1. 10752 gives 105,
  // past the limit for a fraction, and rounds up to 11.
  const std::uint64_t tenths = count / size * 10 + (remainder * 10 + size - 1) / size;
  const bool fraction = tenths < 100 && tenths % 10 != 0;
  const std::uint64_t whole = fraction ? tenths / 10 : (tenths + 9) / 10;
  std::wstring number = FormatLocaleNumberString(std::to_wstring(whole), true);
  if (fraction) {
    TmoxLocaleNumberItems items;
    number += (ReadUserNumberItems(items) && !items.DecimalSep.empty() ? items.DecimalSep : L".") + std::to_wstring(tenths % 10);
  }
  return FormatStringPattern(kUnits[unit](), number);
}

std::wstring FormatLocaleNumber(std::int64_t value) { return FormatLocaleNumberString(std::to_wstring(value), true); }

std::wstring FormatLocaleNumberString(const std::wstring &number, bool cutFraction) {
  TmoxLocaleNumberItems items;
  if (!ReadUserNumberItems(items)) return number;
  const TmoxNumberFormat format{items.NumDigits,  items.LeadingZero,  ConvertLocaleGrouping(items.Grouping),
                                items.DecimalSep, items.ThousandSep, items.NegativeOrder};
  std::wstring formatted;
  if (!FormatNumberText(number, format, formatted)) return number;
  // The locale's digit count may have added decimals to a whole number: "64.00" becomes "64".
  if (cutFraction && !format.DecimalSep.empty()) {
    // The separator and the fraction digits go; a sign or bracket after them stays.
    const std::size_t separator = formatted.find(format.DecimalSep);
    if (separator != std::wstring::npos) {
      std::size_t end = separator + format.DecimalSep.size();
      while (end < formatted.size() && formatted[end] >= L'0' && formatted[end] <= L'9') ++end;
      formatted.erase(separator, end - separator);
    }
  }
  return formatted;
}

UINT ConvertLocaleGrouping(std::wstring_view grouping) noexcept {
  UINT result = 0;
  for (wchar_t c : grouping)
    if (c >= L'1' && c <= L'9') result = result * 10 + static_cast<UINT>(c - L'0');
  // Turns the locale's group list into the number form, where a final 0 in the list means the last
  // group repeats: "3;0" gives 3 and "3;2;0" gives 32, but "3" gives 30, which groups only once.
  if (!grouping.empty() && grouping.back() != L'0') result *= 10;
  return result;
}
