// mox7zParamText: how parameter names and values are shown and typed, without any window.
//
// Shared by the dialog's controls and by command-line tools:
//
//   CleanDisplayName(L"@Fast")                        // "Fast" ("Быстрый" in Russian)
//   CleanDisplayName(L"#64MB", PropUI8(67108864))     // "64 MB": a '#' name shows its size value
//   FormatByteSize(1536)                              // "1,536 bytes" (grouping of the user's locale)
//   ValueText(PropUI4(5))                             // "5"
//   TextToValue(L"", VT_UI4)                          // VT_EMPTY: a cleared number edit
//   ParamKeyPasses(L'a', VT_UI4)                      // false: number edits take digits only
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "mox7zUtils.h"

// The text of a value: a string as it is, VT_UI4 as unsigned decimal, VT_UI8 as its 64 bits in
// signed decimal; an empty text for any other type.
std::wstring ValueText(const PROPVARIANT &value);
// The same for the rows of an editable list, where any other type shows "(?)".
std::wstring ValueListText(const PROPVARIANT &value);

enum class TmoxStringCommit {
  AsTyped,  // edits and lists pass the text unchanged
  Trimmed,  // the history edit removes leading and trailing blanks
};

// The value typed text stands for, by the parameter's type: VT_BSTR the text (a new system
// string); VT_UI4 / VT_UI8 the text without leading and trailing blanks as a signed 64-bit decimal
// number (0 when it is no number or out of range) cut to the type's width, VT_EMPTY when nothing
// is left; VT_EMPTY for any other type.
TmoxPropVariant TextToValue(std::wstring_view text, VARTYPE type,
                            TmoxStringCommit stringCommit = TmoxStringCommit::AsTyped);

// Whether text can stand for a value of the type: any text is a string; a number is decimal
// digits with blanks around them, or nothing (no value). Pasted words are no number: the controls
// refuse them instead of committing 0.
bool TextIsValueOf(std::wstring_view text, VARTYPE type) noexcept;

// Whether a typed character reaches an edit of a parameter of the type: control characters
// below 20 (hexadecimal 14) and the editing shortcuts Ctrl+V, Ctrl+X and Ctrl+Z always do; number
// parameters take only the digits 0 to 9 besides.
bool ParamKeyPasses(wchar_t key, VARTYPE type) noexcept;

// The display text of a name: a leading '@' marks a fixed caption, shown without it in the
// language of the fixed texts (FixedText); a leading '#' is removed, and when the value is
// VT_UI4 or VT_UI8 the whole text becomes FormatByteSize of it. Any other name is a module's own
// text and is shown as written.
std::wstring CleanDisplayName(std::wstring_view name);
std::wstring CleanDisplayName(std::wstring_view name, const PROPVARIANT &value);
// The caption of a label or check box in the '&' grammar: a fixed caption with the access key the
// table gives it (FixedTextWithKey), any other name escaped so that its '&' shows as written.
std::wstring CaptionWithAccessKey(std::wstring_view name);

// The count in the largest unit of 1024 that divides it (bytes, KB, MB, GB, TB, PB; EB takes
// the rest), with the unit's size pattern and the user's digit grouping: 67108864 gives "64 MB",
// 1536 "1,536 bytes". As the units go, 0 gives "0 EB".
std::wstring FormatByteSize(std::uint64_t count);

// A byte count as people read a figure of memory: in the largest unit (KB, MB, GB, TB) it reaches,
// rounded up, with one fraction digit below ten units ("1.5 GB", "1,5 GB" where the locale writes a
// comma; "190 MB"), through the size patterns; below 1 KB in bytes.
std::wstring FormatMemorySize(std::uint64_t count);

// The integer with the user's digit grouping and no fraction.
std::wstring FormatLocaleNumber(std::int64_t value);
// A decimal number text ("-1234.5") formatted by the user's default locale; with CutFraction the
// decimal separator and the fraction digits are removed (a negative sign after them stays). Any failure of the system gives the text unchanged.
std::wstring FormatLocaleNumberString(const std::wstring &number, bool cutFraction);

// The number format's grouping value of a locale's grouping text: each digit 1 to 9 is appended,
// and when the text does not end in '0' a 0 is appended once more. "3;0" gives 3, "3;2;0" 32,
// "3" 30.
UINT ConvertLocaleGrouping(std::wstring_view grouping) noexcept;
