/*
 * Runs an edit whose text is applied on Enter and replaced through FOnRestore on exit. Enter
 * passes through KeyPress to ApplyText, which hands the text to FOnApply and ends in HideError or
 * ShowError. FError doubles as state: while it is empty, HideError has no balloon to take down.
 * FTip is made on the first error, reused for later ones and destroyed with the edit's window
 * handle.
 */
#include "mox7zOutParamsEdit.h"

#include <commctrl.h>

#include <algorithm>

#include "mox7zParamControls.h"

Tmox7zOutParamsEdit::Tmox7zOutParamsEdit(TmoxComponent *AOwner, TmoxApplyEvent AOnApply, std::function<void()> AOnRestore)
    : TmoxShellEdit(AOwner), FOnApply(std::move(AOnApply)), FOnRestore(std::move(AOnRestore)) {}

Tmox7zOutParamsEdit::~Tmox7zOutParamsEdit() {
  if (FTip) DestroyWindow(FTip);
}

bool Tmox7zOutParamsEdit::ApplyText() {
  // FOnApply must be set, as calling an empty std::function throws; FOnRestore may be empty.
  const TmoxInResult r = FOnApply(GetText());
  if (!r.Ok()) {
    ShowError(r.Message);
    return false;
  }
  HideError();
  SetColor(clWindow);
  return true;
}

void Tmox7zOutParamsEdit::WndProc(TmoxMessage &Message) {
  if (Message.Msg == WM_GETDLGCODE) {
    // Enter belongs to the edit, not to the dialog's default button.
    TmoxShellEdit::WndProc(Message);
    const auto *msg = reinterpret_cast<const MSG *>(Message.LParam);
    // The message pointer is null when the dialog asks in general; keys other than Enter keep the
    // base class's answer.
    if (msg && msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN) Message.Result |= DLGC_WANTMESSAGE;
    return;
  }
  TmoxShellEdit::WndProc(Message);
}

void Tmox7zOutParamsEdit::KeyPress(wchar_t &Key) {
  TmoxShellEdit::KeyPress(Key);
  if (Key == L'\r') {
    Key = 0;  // a single-line edit would beep
    ApplyText();
  } else if (Key != 0) {
    // The refused colour stays while the user corrects the text, until a string is accepted or the
    // edit is left.
    HideError();
  }
}

void Tmox7zOutParamsEdit::DoExit() {
  TmoxShellEdit::DoExit();
  HideError();
  SetColor(clWindow);
  if (FOnRestore) FOnRestore();
}

void Tmox7zOutParamsEdit::DestroyWnd() {
  // The tip belongs to this window's handle; a new handle gets a new tip.
  if (FTip) DestroyWindow(FTip);
  // Null makes the next ShowError create a tip and keeps the destructor from destroying this one
  // again.
  FTip = nullptr;
  FError.clear();
  TmoxShellEdit::DestroyWnd();
}

void Tmox7zOutParamsEdit::ShowError(const std::wstring &AMessage) {
  MessageBeep(MB_ICONWARNING);
  SetColor(clRefusedValue);
  // Must come before the assignment, because HideError clears FError.
  HideError();
  FError = AMessage;
  HWND edit = GetHandle();
  if (!FTip) {
    FTip = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_BALLOON | TTS_NOPREFIX | TTS_ALWAYSTIP,
                           CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, edit, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (!FTip) return;  // no tip: the colour and the beep still tell
  }
  TTTOOLINFOW tool{};
  tool.cbSize = TTTOOLINFOW_V1_SIZE;
  tool.uFlags = TTF_TRACK | TTF_ABSOLUTE | TTF_IDISHWND;
  tool.hwnd = edit;
  tool.uId = reinterpret_cast<UINT_PTR>(edit);
  tool.lpszText = FError.data();
  // Deleting first keeps a reused tip from holding this edit's tool twice.
  SendMessageW(FTip, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
  SendMessageW(FTip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
  SendMessageW(FTip, TTM_SETTITLEW, TTI_ERROR, reinterpret_cast<LPARAM>(L"Not applied"));
  RECT bounds{};
  GetWindowRect(edit, &bounds);
  SendMessageW(FTip, TTM_SETMAXTIPWIDTH, 0, std::max<LONG>(bounds.right - bounds.left, 200));
  // Its window text too, so that the message can be read from outside as any window's text.
  SetWindowTextW(FTip, FError.c_str());
  // For an edit spanning 100 to 500 across and 200 to 224 down, the tip points at (124, 224).
  SendMessageW(FTip, TTM_TRACKPOSITION, 0, MAKELPARAM(bounds.left + (bounds.bottom - bounds.top), bounds.bottom));
  SendMessageW(FTip, TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&tool));
}

void Tmox7zOutParamsEdit::HideError() {
  if (FTip && !FError.empty()) {
    TTTOOLINFOW tool{};
    tool.cbSize = TTTOOLINFOW_V1_SIZE;
    tool.hwnd = GetHandle();
    tool.uId = reinterpret_cast<UINT_PTR>(tool.hwnd);
    SendMessageW(FTip, TTM_TRACKACTIVATE, FALSE, reinterpret_cast<LPARAM>(&tool));
  }
  FError.clear();
}
