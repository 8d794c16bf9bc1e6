// ControlTexts: what a dialog's controls show, as lines of text, so that a dialog made from a
// resource template can be filled with exactly the texts of the Compress dialog and compared with
// it afterwards.
//
// One line per visible control: its kind, then tab-separated whether it is enabled (1 or 0), its
// state (a check box: 1 or 0 for checked; a list: the selected index; else 0), its text and, for a
// list, its entries. Kinds: group, label, list, edit, check, button.
//
//   TControlTexts texts = ReadControlTexts(dialogWindow);      // from another process
//   WriteControlTexts(folder + L"\\controls.txt", texts);
//   if (ReadControlTexts(templateWindow) != texts) ...          // not the same dialog
#pragma once

#include <windows.h>

#include <string>
#include <vector>

using TControlLine = std::vector<std::wstring>;  // kind, enabled, state, text, entries...
using TControlTexts = std::vector<TControlLine>;

// The kind of control WINDOW is, or an empty text for a window that is no control of its own (an
// invisible one, the edit inside a combo box, an unknown class).
std::wstring ControlKind(HWND Window);

// The entries of a combo box in another process.
int ListCount(HWND Combo);
std::wstring ListEntry(HWND Combo, int Index);

// Every control below DIALOG in window order, read through messages (works across processes).
TControlTexts ReadControlTexts(HWND Dialog);

// UTF-8, one control a line.
bool WriteControlTexts(const std::wstring &Path, const TControlTexts &Texts);
bool LoadControlTexts(const std::wstring &Path, TControlTexts &Texts);
