// template_dialog: the floor for the Compress dialog's start-up. The same controls as the default
// Compress dialog (group boxes, a label and a list per list parameter, the check boxes, the out
// label and edit, the Reset button) in a DIALOGEX resource, shown by the system's dialog manager
// and filled with the texts that controls.txt in the working folder names (written by
// startup_bench from the running Compress dialog; see ControlTexts.h). The n-th control of a kind
// takes the n-th line of that kind. Runs until closed; exit code 3 when the texts do not fit the
// template's controls, 2 when controls.txt cannot be read.
#include <windows.h>
#include <commctrl.h>

#include <map>

#include "ControlTexts.h"

namespace {

constexpr int kTemplateId = 100;

// Puts LINE into WINDOW: text, entries and selection, check mark, enabled state.
void Fill(HWND Window, const TControlLine &Line) {
  const std::wstring &kind = Line[0];
  if (kind == L"list") {
    for (size_t i = 4; i < Line.size(); ++i) SendMessageW(Window, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Line[i].c_str()));
    SendMessageW(Window, CB_SETCURSEL, static_cast<WPARAM>(_wtoi(Line[2].c_str())), 0);
  } else {
    SetWindowTextW(Window, Line[3].c_str());
    if (kind == L"check") SendMessageW(Window, BM_SETCHECK, Line[2] == L"1" ? BST_CHECKED : BST_UNCHECKED, 0);
  }
  if (Line[1] != L"1") EnableWindow(Window, FALSE);
}

// Fills every control of the dialog; false when a kind has more or fewer lines than controls.
bool FillControls(HWND Dialog, const TControlTexts &Texts) {
  std::map<std::wstring, std::vector<const TControlLine *>> lines;
  for (const TControlLine &line : Texts)
    if (line.size() >= 4) lines[line[0]].push_back(&line);
  std::map<std::wstring, size_t> used;
  for (HWND child = GetWindow(Dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    const std::wstring kind = ControlKind(child);
    if (kind.empty()) continue;
    size_t &next = used[kind];
    if (next >= lines[kind].size()) return false;
    Fill(child, *lines[kind][next++]);
  }
  for (const auto &[kind, kindLines] : lines)
    if (used[kind] != kindLines.size()) return false;
  return true;
}

INT_PTR CALLBACK DialogProc(HWND Dialog, UINT Msg, WPARAM WParam, LPARAM LParam) {
  switch (Msg) {
    case WM_INITDIALOG:
      if (!FillControls(Dialog, *reinterpret_cast<const TControlTexts *>(LParam))) EndDialog(Dialog, 3);
      return TRUE;
    case WM_COMMAND:
      if (LOWORD(WParam) != IDCANCEL) break;
      EndDialog(Dialog, 0);
      return TRUE;
  }
  return FALSE;
}

}  // namespace

int WINAPI WinMain(HINSTANCE Instance, HINSTANCE, LPSTR, int) {
  TControlTexts texts;
  if (!LoadControlTexts(L"controls.txt", texts)) return 2;
  INITCOMMONCONTROLSEX classes{sizeof classes, ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&classes);
  return static_cast<int>(DialogBoxParamW(Instance, MAKEINTRESOURCEW(kTemplateId), nullptr, DialogProc,
                                          reinterpret_cast<LPARAM>(&texts)));
}
