// moxText: text services of the platform for the core.
//
// Comparison follows the user's default locale (the Windows user locale, or on Linux the locale
// the environment selects), as lists and switch words are compared in the dialog:
//
//   if (CompareTextLocale(L"yes", text, /*ignoreCase=*/true) == 0) ...
#pragma once

#include <string>
#include <string_view>

#include "moxTypes.h"

// <0, 0 or >0 as A sorts before, equal to or after B under the user's default locale.
int CompareTextLocale(const wchar_t *a, const wchar_t *b, bool ignoreCase);

// Length of a zero-terminated text in UTF-16 code units (wide characters are UTF-32 on Linux).
std::size_t Utf16Length(const wchar_t *text) noexcept;

// Conversions between the wide strings of the core and UTF-8 (for file names on Linux and output).
std::string WideToUtf8(std::wstring_view text);
std::wstring Utf8ToWide(std::string_view text);

// File names and command-line arguments: the system's bytes in wide form and back, unchanged. On
// Linux a name is any bytes; what is not UTF-8 keeps each of its bytes as a character of its own
// (U+DC80..U+DCFF), which WideToPath turns back into that byte. On Windows names are wide already.
std::wstring PathToWide(std::string_view bytes);
std::string WideToPath(std::wstring_view text);

// Text in the system's ANSI code page (UTF-8 on Linux) as a wide string.
std::wstring AnsiToWide(const char *text);
