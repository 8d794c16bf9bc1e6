// Text services on Linux: the user's locale from the environment (LC_ALL, LC_COLLATE, LANG).
#include "moxText.h"

#include <locale.h>
#include <wchar.h>
#include <wctype.h>

#include <iterator>
#include <string>

namespace {

// Built on the first call and kept for the life of the process, so later changes to the
// environment have no effect. If the environment names an unusable locale, C.UTF-8 and then C take
// its place.
locale_t UserLocale() {
  static const locale_t locale = [] {
    locale_t l = newlocale(LC_ALL_MASK, "", static_cast<locale_t>(nullptr));
    if (!l) l = newlocale(LC_ALL_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
    if (!l) l = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return l;
  }();
  return locale;
}

// TEXT in lower case. Lists compare names many times over while they sort, so a text as short as a
// name is folded into SHORT, on the caller's stack; a longer one into LONG.
const wchar_t *Folded(const wchar_t *text, locale_t locale, wchar_t (&shortText)[64], std::wstring &longText) {
  const std::size_t length = wcslen(text);
  wchar_t *folded = shortText;
  if (length >= std::size(shortText)) {
    longText.assign(length, L'\0');
    folded = longText.data();
  }
  for (std::size_t i = 0; i < length; ++i)
    folded[i] = static_cast<wchar_t>(towlower_l(static_cast<wint_t>(text[i]), locale));
  folded[length] = L'\0';
  return folded;
}

}  // namespace

int CompareTextLocale(const wchar_t *a, const wchar_t *b, bool ignoreCase) {
  if (!a) a = L"";
  if (!b) b = L"";
  const locale_t locale = UserLocale();
  if (ignoreCase) {
    wchar_t shortA[64], shortB[64];
    std::wstring longA, longB;
    return wcscoll_l(Folded(a, locale, shortA, longA), Folded(b, locale, shortB, longB), locale);
  }
  const int r = wcscoll_l(a, b, locale);
  // Collation may call distinct texts equal; only identical texts are equal case-sensitively.
  return r != 0 ? r : wcscmp(a, b);
}

// Characters above U+FFFF count 2, as they take a surrogate pair in UTF-16: "a" followed by
// U+1F600 gives 3. Null gives 0.
std::size_t Utf16Length(const wchar_t *text) noexcept {
  std::size_t n = 0;
  if (text)
    for (; *text; ++text) n += static_cast<std::uint32_t>(*text) > 0xFFFF ? 2 : 1;
  return n;
}

std::string WideToUtf8(std::wstring_view text) {
  std::string out;
  out.reserve(text.size());
  for (wchar_t wc : text) {
    auto c = static_cast<std::uint32_t>(wc);
    // Surrogates and values beyond U+10FFFF have no UTF-8 form and become U+FFFD. WideToPath
    // therefore has to pick out its escaped bytes before calling this function.
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

std::wstring Utf8ToWide(std::string_view text) {
  std::wstring out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const auto b = static_cast<unsigned char>(text[i]);
    // The lead byte's high bits give the number of continuation bytes; -1 marks a byte that can't
    // start a character. For E2 82 AC, extra is 2 and c starts as 2, then grows to 0x82 and
    // 0x20AC.
    int extra = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
    std::uint32_t c = extra == 0 ? b : extra == 1 ? b & 0x1F : extra == 2 ? b & 0x0F : b & 0x07;
    // The last continuation byte must lie inside the text, so a sequence cut off at the end is
    // refused before it is read.
    bool ok = extra >= 0 && i + extra < text.size() + (extra == 0 ? 1 : 0);
    for (int k = 1; ok && k <= extra; ++k) {
      const auto cb = static_cast<unsigned char>(text[i + k]);
      if ((cb & 0xC0) != 0x80) ok = false;
      c = (c << 6) | (cb & 0x3F);
    }
    if (!ok) {
      out += static_cast<wchar_t>(0xFFFD);
      // Only one byte is skipped, so a valid character right after a broken lead byte is still
      // found. Overlong forms and encoded surrogates aren't refused here; ExactSequence does that
      // for paths.
      ++i;
      continue;
    }
    out += static_cast<wchar_t>(c);
    i += static_cast<std::size_t>(extra) + 1;
  }
  return out;
}

std::wstring AnsiToWide(const char *text) { return text ? Utf8ToWide(text) : std::wstring(); }

namespace {

constexpr wchar_t kEscapedByte = 0xDC00;  // + a byte from 0x80 to 0xFF that is no UTF-8

// The length of the UTF-8 sequence at the start of TEXT when it is one character that encodes back
// to the same bytes (no overlong form, no surrogate, nothing beyond U+10FFFF); 0 otherwise.
std::size_t ExactSequence(std::string_view text) {
  const auto lead = static_cast<unsigned char>(text[0]);
  const std::size_t n = lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3 : lead >= 0xF0 && lead <= 0xF4 ? 4 : 0;
  if (n == 0 || text.size() < n) return 0;
  const std::wstring c = Utf8ToWide(text.substr(0, n));
  if (c.size() != 1) return 0;
  // Encoding the character again exposes what the lead byte test lets through: E0 80 80 decodes to
  // 0 and comes back as a single byte, so it doesn't match.
  return WideToUtf8(c) == text.substr(0, n) ? n : 0;
}

}  // namespace

std::wstring PathToWide(std::string_view bytes) {
  std::wstring out;
  out.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size();) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    if (b < 0x80) {
      out += static_cast<wchar_t>(b);
      ++i;
      continue;
    }
    const std::size_t n = ExactSequence(bytes.substr(i));
    if (n == 0) {
      // Byte 0xFF becomes U+DCFF. An encoded surrogate such as ED B2 80 is escaped byte by byte
      // too, so it can't be confused with an escape.
      out += static_cast<wchar_t>(kEscapedByte + b);
      ++i;
      continue;
    }
    out += Utf8ToWide(bytes.substr(i, n));
    i += n;
  }
  return out;
}

std::string WideToPath(std::wstring_view text) {
  std::string out;
  out.reserve(text.size());
  for (wchar_t c : text) {
    if (c >= 0 && c < 0x80)
      out += static_cast<char>(c);  // most of every path
    else if (c >= kEscapedByte + 0x80 && c <= kEscapedByte + 0xFF)
      out += static_cast<char>(c - kEscapedByte);
    else
      out += WideToUtf8(std::wstring_view(&c, 1));
  }
  return out;
}
