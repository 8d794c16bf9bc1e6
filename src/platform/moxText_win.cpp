// Text services on Windows: the user's default locale of the system.
#include "moxText.h"

int CompareTextLocale(const wchar_t *a, const wchar_t *b, bool ignoreCase) {
  const int r = CompareStringW(LOCALE_USER_DEFAULT, ignoreCase ? NORM_IGNORECASE : 0, a ? a : L"", -1,
                               b ? b : L"", -1);
  // CompareStringW returns 1, 2 or 3 for less, equal and greater; subtracting CSTR_EQUAL, which is
  // 2, gives -1, 0 or 1. Its failure value 0 is passed on as 0 rather than turned into -2.
  return r == 0 ? 0 : r - CSTR_EQUAL;
}

// wchar_t is a UTF-16 unit here, so a surrogate pair already counts 2.
std::size_t Utf16Length(const wchar_t *text) noexcept {
  std::size_t n = 0;
  if (text)
    while (text[n]) ++n;
  return n;
}

std::string WideToUtf8(std::wstring_view text) {
  // The conversion call rejects a length of 0, so empty text is answered first.
  if (text.empty()) return {};
  const int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                    nullptr, nullptr);
  // The length is passed explicitly, so n counts no terminating zero and nothing is trimmed
  // afterwards.
  std::string out(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n, nullptr, nullptr);
  return out;
}

std::wstring Utf8ToWide(std::string_view text) {
  if (text.empty()) return {};
  const int n = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring out(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n);
  return out;
}

std::wstring AnsiToWide(const char *text) {
  if (!text || !*text) return {};
  // Length -1 includes the terminating zero in n: "abc" gives 4, and the resize below leaves 3.
  const int n = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
  std::wstring out(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_ACP, 0, text, -1, out.data(), n);
  out.resize(out.size() - 1);  // the terminating zero
  return out;
}

// Windows hands out names in wide form; these serve text that names a file in UTF-8.
std::wstring PathToWide(std::string_view bytes) { return Utf8ToWide(bytes); }
std::string WideToPath(std::wstring_view text) { return WideToUtf8(text); }
