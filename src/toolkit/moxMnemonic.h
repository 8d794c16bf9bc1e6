// moxMnemonic: the '&' grammar of captions that carry a mnemonic (access key).
//
// A caption such as "Compression &level:" is drawn as "Compression level:" with the 'l' underlined,
// and Alt+L reaches the control. A single '&' marks the letter after it; "&&" stands for one '&'; a
// '&' at the very end marks nothing and shows nothing. Text that must show every '&' (a module's
// name on a check box) is escaped first:
//
//   MnemonicFreeText(L"Solid && &fast")   == L"Solid & fast"
//   MnemonicAccessKey(L"Solid && &fast")  == L'f'
//   EscapeMnemonics(L"R&D")               == L"R&&D"
//
// The captions of one dialog get access keys unique among them: chosen marks are kept where
// they are free, the others are marked at their first free letter:
//
//   AssignAccessKeys({L"&Reset", L"R&&D:", L"&Ratio:"})  == {L"&Reset", L"R&&&D:", L"R&atio:"}
//
// Pure functions on text: no windows, the same on every platform.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The text a caption shows: each single '&' removed, "&&" shown as one '&'.
std::wstring MnemonicFreeText(std::wstring_view Caption);

// The character after the first single '&' of the caption, as written (compare it without regard
// to case), or none.
std::optional<wchar_t> MnemonicAccessKey(std::wstring_view Caption);

// Text that a control taking '&' as a mark shows exactly as Text: every '&' doubled.
std::wstring EscapeMnemonics(std::wstring_view Text);

// KEY as the dialog keyboard compares access keys: letters in one case (Latin and Cyrillic here;
// other characters as they are).
wchar_t FoldAccessKey(wchar_t Key) noexcept;

// Access keys unique among CAPTIONS (each in the '&' grammar), in their order. A caption that
// carries a mark keeps it unless an earlier caption's mark took the same key; every other caption
// is marked at the first letter or digit of its text whose key no caption has, or stays without a
// key when there is none. Literal '&' ("&&") stay literal.
std::vector<std::wstring> AssignAccessKeys(const std::vector<std::wstring> &Captions);
