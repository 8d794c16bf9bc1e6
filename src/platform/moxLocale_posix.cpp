// Locale services on Linux: the UI language from the environment, the number format from the C
// library's data for the user's numeric locale, and a formatter that follows the system
// formatter of Windows.
#include "moxLocale.h"

#include <langinfo.h>
#include <locale.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cwchar>
#include <vector>

namespace {

// The first of the variables that is set and not empty, as the C library chooses a category.
const char *LocaleVariable(const char *category) {
  for (const char *name : {"LC_ALL", category, "LANG"}) {
    const char *value = std::getenv(name);
    if (value && *value) return value;
  }
  return "";
}

// A locale object of the user's settings, freed when it goes out of scope.
class TUserLocale {
 public:
  TUserLocale() : FLocale(newlocale(LC_NUMERIC_MASK | LC_CTYPE_MASK, "", static_cast<locale_t>(nullptr))) {}
  ~TUserLocale() {
    if (FLocale) freelocale(FLocale);
  }
  TUserLocale(const TUserLocale &) = delete;
  TUserLocale &operator=(const TUserLocale &) = delete;

  explicit operator bool() const { return FLocale != static_cast<locale_t>(nullptr); }

  // An item of the locale in its own character set, as a wide string.
  bool Item(nl_item item, std::wstring &out) const {
    const char *text = nl_langinfo_l(item, FLocale);
    if (!text) return false;
    // The conversion follows the thread's locale; the previous one returns on every path.
    struct TThreadLocale {
      locale_t Previous;
      ~TThreadLocale() { uselocale(Previous); }
    } threadLocale{uselocale(FLocale)};
    std::mbstate_t state{};
    const char *source = text;
    const std::size_t n = std::mbsrtowcs(nullptr, &source, 0, &state);
    if (n == static_cast<std::size_t>(-1)) return false;
    std::wstring converted(n, L'\0');
    state = std::mbstate_t{};
    source = text;
    std::mbsrtowcs(converted.data(), &source, n, &state);
    out = std::move(converted);
    return true;
  }

  // The C library's grouping (one byte per group, the last repeating; CHAR_MAX ends grouping)
  // written as a Windows locale writes it: "3;0" groups by three throughout, "3" only once.
  std::wstring Grouping() const {
    const char *g = nl_langinfo_l(GROUPING, FLocale);
    std::vector<int> sizes;
    for (; g && *g > 0 && *g != CHAR_MAX; ++g) sizes.push_back(*g);
    if (sizes.empty()) return L"0";
    const bool repeats = !g || *g != CHAR_MAX;
    // A repeating last size written twice ("\3\3") is the same grouping once.
    if (repeats)
      while (sizes.size() > 1 && sizes[sizes.size() - 1] == sizes[sizes.size() - 2]) sizes.pop_back();
    std::wstring out;
    for (int size : sizes) {
      if (!out.empty()) out += L';';
      out += std::to_wstring(size);
    }
    if (repeats) out += L";0";
    return out;
  }

 private:
  locale_t FLocale;
};

// Digits grouped from the right. The decimal digits of Grouping are the group sizes, least
// significant group first; a final 0 leaves the digits beyond the listed groups together,
// otherwise the last size repeats.
std::wstring GroupDigits(const std::wstring &digits, UINT grouping, const std::wstring &separator) {
  const std::wstring sizes = std::to_wstring(grouping);
  std::vector<std::wstring> groups;  // from the right
  std::size_t end = digits.size();
  for (std::size_t k = 0; end > 0; ++k) {
    const auto size = static_cast<std::size_t>(sizes[std::min(k, sizes.size() - 1)] - L'0');
    if (size == 0) break;
    const std::size_t start = end > size ? end - size : 0;
    groups.push_back(digits.substr(start, end - start));
    end = start;
  }
  std::wstring out = digits.substr(0, end);
  for (auto it = groups.rbegin(); it != groups.rend(); ++it) {
    if (!out.empty()) out += separator;
    out += *it;
  }
  return out;
}

}  // namespace

LANGID SystemUILanguage() { return LangIDFromLocaleName(LocaleVariable("LC_MESSAGES")); }

bool ReadUserNumberItems(TmoxLocaleNumberItems &items) {
  const TUserLocale locale;
  if (!locale) return false;
  TmoxLocaleNumberItems read;
  read.NumDigits = 2;
  read.LeadingZero = 1;
  read.NegativeOrder = 1;
  if (!locale.Item(RADIXCHAR, read.DecimalSep) || !locale.Item(THOUSEP, read.ThousandSep)) return false;
  read.Grouping = locale.Grouping();
  items = std::move(read);
  return true;
}

bool FormatNumberText(std::wstring_view number, const TmoxNumberFormat &format, std::wstring &out) {
  if (format.NumDigits > 9 || format.LeadingZero > 1 || format.NegativeOrder > 4) return false;

  // -digits[.digits]
  std::size_t i = 0;
  const bool negative = !number.empty() && number[0] == L'-';
  if (negative) ++i;
  std::wstring whole, fraction;
  for (; i < number.size() && number[i] >= L'0' && number[i] <= L'9'; ++i) whole += number[i];
  if (i < number.size() && number[i] == L'.')
    for (++i; i < number.size() && number[i] >= L'0' && number[i] <= L'9'; ++i) fraction += number[i];
  if (i != number.size() || (whole.empty() && fraction.empty())) return false;

  // Round half away from zero to NumDigits fraction digits.
  const bool roundUp = fraction.size() > format.NumDigits && fraction[format.NumDigits] >= L'5';
  fraction.resize(format.NumDigits, L'0');
  std::wstring digits = whole + fraction;
  if (roundUp) {
    auto it = digits.rbegin();
    for (; it != digits.rend() && *it == L'9'; ++it) *it = L'0';
    if (it == digits.rend()) {
      digits.insert(digits.begin(), L'1');
    } else {
      ++*it;
    }
  }
  whole = digits.substr(0, digits.size() - format.NumDigits);
  fraction = digits.substr(digits.size() - format.NumDigits);

  const std::size_t firstSignificant = whole.find_first_not_of(L'0');
  whole = firstSignificant == std::wstring::npos ? std::wstring() : whole.substr(firstSignificant);
  const bool zero = whole.empty() && fraction.find_first_not_of(L'0') == std::wstring::npos;
  if (whole.empty() && (format.LeadingZero || fraction.empty())) whole = L"0";

  std::wstring body = GroupDigits(whole, format.Grouping, format.ThousandSep);
  if (!fraction.empty()) body += format.DecimalSep + fraction;

  if (!negative || zero) {
    out = std::move(body);
    return true;
  }
  switch (format.NegativeOrder) {
    case 0: out = L"(" + body + L")"; break;
    case 1: out = L"-" + body; break;
    case 2: out = L"- " + body; break;
    case 3: out = body + L"-"; break;
    default: out = body + L" -"; break;
  }
  return true;
}
