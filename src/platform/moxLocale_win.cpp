// Locale services on Windows: the system's UI language and number formatter, with the functions
// of newer systems looked up by name in kernel32.dll.
#include "moxLocale.h"

#include <cstring>

#include "moxVersion.h"

namespace {

// Gives null when kernel32 lacks the export, so callers must test the result before calling it. F
// must match the export's real signature and calling convention, because the casts check nothing.
template <class F>
F Kernel32Function(const char *name) {
  const HMODULE kernel32 = GetModuleHandleW(L"kernel32.dll");
  return kernel32 ? reinterpret_cast<F>(reinterpret_cast<void *>(GetProcAddress(kernel32, name))) : nullptr;
}

using TGetThreadUILanguage = LANGID(WINAPI *)();
using TGetLocaleInfoEx = int(WINAPI *)(LPCWSTR, LCTYPE, LPWSTR, int);
using TGetNumberFormatEx = int(WINAPI *)(LPCWSTR, DWORD, LPCWSTR, const NUMBERFMTW *, LPWSTR, int);

// Reads items of the user's default locale; GetLocaleInfoEx when kernel32 exports it.
class TLocaleItems {
 public:
  TLocaleItems() : FGetLocaleInfoEx(Kernel32Function<TGetLocaleInfoEx>("GetLocaleInfoEx")) {}

  // With LOCALE_RETURN_NUMBER the system writes a DWORD instead of text, yet still counts the
  // buffer in WCHARs: 2 of 2 bytes hold the 4 bytes. The value is copied out bytewise because the
  // buffer is not a DWORD object.
  bool Number(LCTYPE type, UINT &value) const {
    WCHAR buffer[2] = {};  // room for the 32-bit number
    if (!Get(type | LOCALE_RETURN_NUMBER, buffer, 2)) return false;
    DWORD n;
    std::memcpy(&n, buffer, sizeof n);
    value = n;
    return true;
  }

  // The length is asked for first; the text is read only when it is not empty.
  bool Text(LCTYPE type, std::wstring &value) const {
    // The length includes the terminating null: "," gives 2, an empty item gives 1, and 0 means
    // failure. An empty separator is therefore a success with empty text.
    const int length = Get(type, nullptr, 0);
    if (length == 0) return false;
    value.clear();
    if (length < 2) return true;
    std::wstring text(static_cast<std::size_t>(length), L'\0');
    const int read = Get(type, text.data(), length);
    if (read == 0) return false;
    // Drops the terminating null, which would otherwise stay inside the string as a character.
    text.resize(static_cast<std::size_t>(read - 1));
    value = std::move(text);
    return true;
  }

 private:
  int Get(LCTYPE type, LPWSTR buffer, int size) const {
    return FGetLocaleInfoEx ? FGetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, type, buffer, size)
                            : GetLocaleInfoW(LOCALE_USER_DEFAULT, type, buffer, size);
  }

  TGetLocaleInfoEx FGetLocaleInfoEx;
};

}  // namespace

LANGID SystemUILanguage() {
  // Looked up once, at the first call, and kept for the process. When the version cannot be read
  // or its major number is below 6, the pointer stays null and GetUserDefaultLangID answers.
  static const TGetThreadUILanguage getThreadUILanguage = [] {
    std::uint32_t major = 0, minor = 0;
    const bool vista = ReadWindowsVersion(major, minor) && major >= 6;
    return vista ? Kernel32Function<TGetThreadUILanguage>("GetThreadUILanguage") : nullptr;
  }();
  return getThreadUILanguage ? getThreadUILanguage() : GetUserDefaultLangID();
}

bool ReadUserNumberItems(TmoxLocaleNumberItems &items) {
  const TLocaleItems locale;
  // Filled apart from the caller's items, so a failure halfway leaves those unchanged.
  TmoxLocaleNumberItems read;
  if (!locale.Number(LOCALE_IDIGITS, read.NumDigits) || !locale.Number(LOCALE_ILZERO, read.LeadingZero) ||
      !locale.Text(LOCALE_SGROUPING, read.Grouping) || !locale.Text(LOCALE_SDECIMAL, read.DecimalSep) ||
      !locale.Text(LOCALE_STHOUSAND, read.ThousandSep) || !locale.Number(LOCALE_INEGNUMBER, read.NegativeOrder))
    return false;
  items = std::move(read);
  return true;
}

bool FormatNumberText(std::wstring_view number, const TmoxNumberFormat &format, std::wstring &out) {
  const std::wstring input(number);
  // NUMBERFMTW takes writable string pointers, so it gets copies; they must live until the last
  // call below.
  std::wstring decimalSep = format.DecimalSep, thousandSep = format.ThousandSep;
  NUMBERFMTW numberFormat{format.NumDigits, format.LeadingZero, format.Grouping, decimalSep.data(),
                          thousandSep.data(), format.NegativeOrder};
  const auto getNumberFormatEx = Kernel32Function<TGetNumberFormatEx>("GetNumberFormatEx");
  const auto call = [&](LPWSTR buffer, int size) {
    return getNumberFormatEx
               ? getNumberFormatEx(LOCALE_NAME_USER_DEFAULT, 0, input.c_str(), &numberFormat, buffer, size)
               : GetNumberFormatW(LOCALE_USER_DEFAULT, 0, input.c_str(), &numberFormat, buffer, size);
  };
  // The first call only measures, terminating null included: "1,234" gives 6, and the text is cut
  // to 5 at the end. A refused number or format gives 0, before out is touched.
  const int length = call(nullptr, 0);
  if (length == 0) return false;
  std::wstring text(static_cast<std::size_t>(length), L'\0');
  const int written = call(text.data(), length);
  if (written == 0) return false;
  text.resize(static_cast<std::size_t>(written - 1));
  out = std::move(text);
  return true;
}
