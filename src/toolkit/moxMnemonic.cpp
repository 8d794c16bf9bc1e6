#include "moxMnemonic.h"

std::wstring MnemonicFreeText(std::wstring_view Caption) {
  std::wstring text;
  text.reserve(Caption.size());
  for (size_t i = 0; i < Caption.size(); ++i) {
    if (Caption[i] == L'&') {
      if (i + 1 == Caption.size()) break;  // a trailing mark shows nothing
      ++i;                                 // "&&" shows one '&'; "&x" shows x
    }
    text += Caption[i];
  }
  return text;
}

std::optional<wchar_t> MnemonicAccessKey(std::wstring_view Caption) {
  for (size_t i = 0; i + 1 < Caption.size(); ++i) {
    if (Caption[i] != L'&') continue;
    if (Caption[i + 1] != L'&') return Caption[i + 1];
    ++i;  // "&&" is a literal '&', not a mark
  }
  return std::nullopt;
}

std::wstring EscapeMnemonics(std::wstring_view Text) {
  std::wstring escaped;
  escaped.reserve(Text.size());
  for (wchar_t c : Text) {
    if (c == L'&') escaped += L'&';
    escaped += c;
  }
  return escaped;
}
