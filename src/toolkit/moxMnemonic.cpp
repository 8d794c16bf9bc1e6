#include "moxMnemonic.h"

#include <set>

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

wchar_t FoldAccessKey(wchar_t Key) noexcept {
  if (Key >= L'A' && Key <= L'Z') return static_cast<wchar_t>(Key + (L'a' - L'A'));
  if (Key >= 0x0410 && Key <= 0x042F) return static_cast<wchar_t>(Key + 0x20);  // А to Я
  if (Key >= 0x0400 && Key <= 0x040F) return static_cast<wchar_t>(Key + 0x50);  // Ѐ to Џ (Ё among them)
  return Key;
}

namespace {

// Whether a key can be a character: letters and digits, not blanks, signs or punctuation.
bool CanBeAccessKey(wchar_t C) noexcept {
  if (C < 0x80) return (C >= L'0' && C <= L'9') || (C >= L'a' && C <= L'z') || (C >= L'A' && C <= L'Z');
  if (C < 0xC0 || C == 0xD7 || C == 0xF7) return false;
  return !(C >= 0x2000 && C <= 0x206F) && C != 0x3000 && C != 0xFEFF;
}

// CAPTION without its mark, still escaped where it shows '&': "&&" stays, "&x" becomes "x".
std::wstring WithoutMark(std::wstring_view Caption) {
  std::wstring text;
  for (size_t i = 0; i < Caption.size(); ++i) {
    if (Caption[i] == L'&') {
      if (i + 1 == Caption.size()) break;
      if (Caption[i + 1] == L'&') text += L'&';
      ++i;
    }
    text += Caption[i];
  }
  return text;
}

// CAPTION (escaped, without a mark) marked at its first character whose key is not TAKEN; the key
// joins TAKEN. Unchanged when there is none.
std::wstring MarkFirstFree(const std::wstring &Caption, std::set<wchar_t> &Taken) {
  for (size_t i = 0; i < Caption.size(); ++i) {
    if (Caption[i] == L'&') {
      ++i;  // "&&": a literal '&'
      continue;
    }
    if (!CanBeAccessKey(Caption[i]) || !Taken.insert(FoldAccessKey(Caption[i])).second) continue;
    return Caption.substr(0, i) + L'&' + Caption.substr(i);
  }
  return Caption;
}

}  // namespace

std::vector<std::wstring> AssignAccessKeys(const std::vector<std::wstring> &Captions) {
  std::vector<std::wstring> assigned(Captions.size());
  std::vector<bool> keeps(Captions.size(), false);
  std::set<wchar_t> taken;
  for (size_t i = 0; i < Captions.size(); ++i) {
    const std::optional<wchar_t> key = MnemonicAccessKey(Captions[i]);
    keeps[i] = key && taken.insert(FoldAccessKey(*key)).second;
    if (keeps[i]) assigned[i] = Captions[i];
  }
  for (size_t i = 0; i < Captions.size(); ++i)
    if (!keeps[i]) assigned[i] = MarkFirstFree(WithoutMark(Captions[i]), taken);
  return assigned;
}
