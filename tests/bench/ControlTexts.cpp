/*
 * Reads a dialog's controls, possibly in another process, into lines of fields, and keeps such
 * lines in a text file. Window handles are gathered first, then each is classified, and only those
 * with a kind are queried. Message queries share one helper with a time limit, so a program that
 * hangs gives empty or -1 answers. In the file a tab parts fields and a newline ends a line;
 * neither is escaped, so a field must hold neither.
 */
#include "ControlTexts.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

constexpr UINT kAnswerMs = 10000;

std::wstring ClassOf(HWND Window) {
  wchar_t name[64];
  const int length = GetClassNameW(Window, name, 64);
  return std::wstring(name, length > 0 ? static_cast<size_t>(length) : 0);
}

bool IsClass(HWND Window, const wchar_t *Name) {
  return CompareStringOrdinal(ClassOf(Window).c_str(), -1, Name, -1, TRUE) == CSTR_EQUAL;
}

// Returns -1 on failure or timeout, the same value as CB_ERR, so callers need only test the sign.
// The limit holds for each message, not for a whole dialog.
LRESULT Ask(HWND Window, UINT Msg, WPARAM WParam = 0, LPARAM LParam = 0) {
  DWORD_PTR answer = 0;
  if (!SendMessageTimeoutW(Window, Msg, WParam, LParam, SMTO_ABORTIFHUNG, kAnswerMs, &answer)) return -1;
  return static_cast<LRESULT>(answer);
}

std::wstring TextOf(HWND Window) {
  const LRESULT length = Ask(Window, WM_GETTEXTLENGTH);
  if (length <= 0) return {};
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  const LRESULT copied = Ask(Window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
  // The buffer has room for the terminator, which the copied count leaves out: "Fast" gives length
  // 4, a buffer of 5 and a final size of 4.
  text.resize(copied > 0 && static_cast<size_t>(copied) < text.size() ? static_cast<size_t>(copied) : 0);
  return text;
}

}  // namespace

int ListCount(HWND Combo) { return static_cast<int>(Ask(Combo, CB_GETCOUNT)); }

std::wstring ListEntry(HWND Combo, int Index) {
  // CB_GETLBTEXT takes no buffer size, so the length has to be asked first.
  const LRESULT length = Ask(Combo, CB_GETLBTEXTLEN, static_cast<WPARAM>(Index));
  if (length <= 0) return {};
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  const LRESULT copied = Ask(Combo, CB_GETLBTEXT, static_cast<WPARAM>(Index), reinterpret_cast<LPARAM>(text.data()));
  text.resize(copied > 0 && static_cast<size_t>(copied) < text.size() ? static_cast<size_t>(copied) : 0);
  return text;
}

namespace {

BOOL CALLBACK Collect(HWND Window, LPARAM Data) {
  reinterpret_cast<std::vector<HWND> *>(Data)->push_back(Window);
  return TRUE;
}

}  // namespace

std::wstring ControlKind(HWND Window) {
  // The window's own visibility: a dialog not shown yet still counts its controls.
  const LONG style = GetWindowLongW(Window, GWL_STYLE);
  if (!(style & WS_VISIBLE)) return {};
  if (IsClass(Window, L"Button")) {
    // The button types are values of one masked field, not separate bits, so they are compared
    // whole.
    switch (style & BS_TYPEMASK) {
      case BS_GROUPBOX: return L"group";
      case BS_CHECKBOX:
      case BS_AUTOCHECKBOX:
      case BS_3STATE:
      case BS_AUTO3STATE: return L"check";
      default: return L"button";
    }
  }
  if (IsClass(Window, L"Static")) return L"label";
  if (IsClass(Window, L"ComboBox")) return L"list";
  // A combo box's inner edit is skipped because the combo box's own line already has the text.
  if (IsClass(Window, L"Edit")) return IsClass(GetParent(Window), L"ComboBox") ? std::wstring() : L"edit";
  // The Compress dialog paints its group boxes itself.
  if (IsClass(Window, L"TmoxShellGroupBox")) return L"group";
  return {};
}

TControlTexts ReadControlTexts(HWND Dialog) {
  std::vector<HWND> windows;
  EnumChildWindows(Dialog, Collect, reinterpret_cast<LPARAM>(&windows));
  TControlTexts texts;
  for (HWND window : windows) {
    const std::wstring kind = ControlKind(window);
    if (kind.empty()) continue;
    std::wstring state = L"0";
    if (kind == L"check") state = Ask(window, BM_GETCHECK) == BST_CHECKED ? L"1" : L"0";
    // With nothing selected this gives "-1".
    if (kind == L"list") state = std::to_wstring(static_cast<int>(Ask(window, CB_GETCURSEL)));
    TControlLine line{kind, IsWindowEnabled(window) ? L"1" : L"0", state, TextOf(window)};
    if (kind == L"list")
      for (int i = 0; i < ListCount(window); ++i) line.push_back(ListEntry(window, i));
    texts.push_back(std::move(line));
  }
  return texts;
}

bool WriteControlTexts(const std::wstring &Path, const TControlTexts &Texts) {
  std::wstring all;
  for (const TControlLine &line : Texts) {
    for (size_t i = 0; i < line.size(); ++i) all += (i ? L"\t" : L"") + line[i];
    all += L"\n";
  }
  // The first call only measures. No lines give size 0 and an empty file, which loads back as no
  // lines.
  const int size = WideCharToMultiByte(CP_UTF8, 0, all.data(), static_cast<int>(all.size()), nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, all.data(), static_cast<int>(all.size()), utf8.data(), size, nullptr, nullptr);
  // Binary mode keeps "\n" from becoming "\r\n", whose '\r' the loader would add to the last
  // field.
  std::ofstream file(std::filesystem::path(Path), std::ios::binary);
  file << utf8;
  // Flushing first lets a failed write show in the result, as a failed open does.
  return static_cast<bool>(file.flush());
}

bool LoadControlTexts(const std::wstring &Path, TControlTexts &Texts) {
  std::ifstream file(std::filesystem::path(Path), std::ios::binary);
  // Texts stays untouched when the file cannot be opened.
  if (!file) return false;
  const std::string utf8{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  const int size = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring all(static_cast<size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), all.data(), size);
  Texts.clear();
  // A line starts with one empty field, so back() is valid: "label\t1\t0\tLevel:\n" gives four
  // fields.
  TControlLine line{std::wstring()};
  for (wchar_t c : all) {
    if (c == L'\t') {
      line.emplace_back();
    } else if (c == L'\n') {
      // Only a newline stores a line; characters after the last one are dropped.
      Texts.push_back(std::move(line));
      line = TControlLine{std::wstring()};
    } else {
      line.back() += c;
    }
  }
  return true;
}
