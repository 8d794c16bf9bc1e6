#include "mox7zOutParamsEdit.h"

#include <commctrl.h>

#include <algorithm>

#include "mox7zParamControls.h"
#include "moxDarkParts.h"
#include "moxPalette.h"
#include "moxShellFixedTexts.h"

namespace {

// The tool the balloon tip tracks: the edit itself.
TTTOOLINFOW EditTool(HWND Edit, wchar_t *Text = nullptr) noexcept {
  TTTOOLINFOW tool{};
  tool.cbSize = TTTOOLINFOW_V1_SIZE;
  tool.uFlags = TTF_TRACK | TTF_ABSOLUTE | TTF_IDISHWND;
  tool.hwnd = Edit;
  tool.uId = reinterpret_cast<UINT_PTR>(Edit);
  tool.lpszText = Text;
  return tool;
}

// The tip's ground and text in the palette's mode: the raised face and the text while dark, the
// system's tip colours otherwise. Where Windows has a dark tip it draws it; elsewhere the colours
// set here are what shows.
void ColorTip(HWND Tip) noexcept {
  const bool dark = Palette().IsDark();
  ApplyDarkControlTheme(Tip, L"DarkMode_Explorer", dark);
  SendMessageW(Tip, TTM_SETTIPBKCOLOR, dark ? Palette().Dark(TmoxDarkPart::Raised) : GetSysColor(COLOR_INFOBK), 0);
  SendMessageW(Tip, TTM_SETTIPTEXTCOLOR, dark ? Palette().Dark(TmoxDarkPart::Text) : GetSysColor(COLOR_INFOTEXT), 0);
}

}  // namespace

Tmox7zOutParamsEdit::Tmox7zOutParamsEdit(TmoxComponent *AOwner, TmoxApplyEvent AOnApply)
    : TmoxShellEdit(AOwner), FOnApply(std::move(AOnApply)) {}

void Tmox7zOutParamsEdit::ShowString(const std::wstring &AString) {
  FString = AString;
  SetText(AString);
  HideError();
  SetColor(clWindow);
}

bool Tmox7zOutParamsEdit::ApplyText() {
  const TmoxInResult r = FOnApply(GetText());
  if (!r.Ok()) {
    ShowError(r.Message);
    return false;
  }
  HideError();
  SetColor(clWindow);
  return true;
}

bool Tmox7zOutParamsEdit::PutStringBack() {
  if (!HoldsOtherText()) return false;
  ShowString(FString);
  return true;
}

void Tmox7zOutParamsEdit::DialogActivated(bool Active) {
  if (!FError.empty()) TrackTip(Active);
}

void Tmox7zOutParamsEdit::WndProc(TmoxMessage &Message) {
  switch (Message.Msg) {
    case WM_GETDLGCODE: {
      // Enter belongs to the edit, not to the dialog's default button; so does Escape while there
      // is something to put back, instead of closing the dialog.
      TmoxShellEdit::WndProc(Message);
      const auto *msg = reinterpret_cast<const MSG *>(Message.LParam);
      if (msg && msg->message == WM_KEYDOWN &&
          (msg->wParam == VK_RETURN || (msg->wParam == VK_ESCAPE && HoldsOtherText())))
        Message.Result |= DLGC_WANTMESSAGE;
      return;
    }
    case WM_KEYDOWN:
      if (Message.WParam == VK_ESCAPE && PutStringBack()) return;
      break;
  }
  TmoxShellEdit::WndProc(Message);
}

void Tmox7zOutParamsEdit::KeyPress(wchar_t &Key) {
  TmoxShellEdit::KeyPress(Key);
  if (Key == L'\r') {
    Key = 0;  // a single-line edit would beep
    ApplyText();
  } else if (Key == L'\x1B') {
    Key = 0;  // Escape did its work as a key; as a character a single-line edit would beep
  }
}

void Tmox7zOutParamsEdit::Change() {
  TmoxShellEdit::Change();
  HideError();  // the error named the text as it was
}

void Tmox7zOutParamsEdit::DoExit() {
  TmoxShellEdit::DoExit();
  // Going to another control applies what was typed; a refusal that shows for this text already
  // is not repeated.
  if (FError.empty() && GetText() != FString) ApplyText();
}

void Tmox7zOutParamsEdit::DestroyWnd() {
  // The tip belongs to this window's handle; a new handle gets a new tip.
  FTip.Reset();
  FError.clear();
  TmoxShellEdit::DestroyWnd();
}

void Tmox7zOutParamsEdit::AppearanceChanged() {
  TmoxShellEdit::AppearanceChanged();
  if (FTip) ColorTip(FTip.Get());
}

void Tmox7zOutParamsEdit::ShowError(const std::wstring &AMessage) {
  RefusedValueBeep();
  SetColor(clRefusedValue);
  HideError();
  FError = AMessage;
  HWND edit = GetHandle();
  if (!FTip) {
    FTip.Reset(CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_BALLOON | TTS_NOPREFIX | TTS_ALWAYSTIP,
                               CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, edit, nullptr,
                               GetModuleHandleW(nullptr), nullptr));
    if (!FTip) return;  // no tip: the colour and the beep still tell
    if (Palette().IsDark()) ColorTip(FTip.Get());
  }
  HWND tip = FTip.Get();
  TTTOOLINFOW tool = EditTool(edit, FError.data());
  SendMessageW(tip, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
  SendMessageW(tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
  SendMessageW(tip, TTM_SETTITLEW, TTI_ERROR, reinterpret_cast<LPARAM>(FixedText(L"Not applied").c_str()));
  RECT bounds{};
  GetWindowRect(edit, &bounds);
  SendMessageW(tip, TTM_SETMAXTIPWIDTH, 0, std::max<LONG>(bounds.right - bounds.left, 200));
  // Its window text too, so that the message can be read from outside as any window's text.
  SetWindowTextW(tip, FError.c_str());
  TrackTip(true);
}

void Tmox7zOutParamsEdit::HideError() {
  if (!FError.empty()) TrackTip(false);
  FError.clear();
}

void Tmox7zOutParamsEdit::TrackTip(bool Show) {
  HWND edit = GetWindowHandle();
  if (!FTip || !edit) return;
  if (Show) {
    // Below the edit where it is now: the dialog may have moved while the tip was hidden.
    RECT bounds{};
    GetWindowRect(edit, &bounds);
    SendMessageW(FTip.Get(), TTM_TRACKPOSITION, 0, MAKELPARAM(bounds.left + (bounds.bottom - bounds.top), bounds.bottom));
  }
  TTTOOLINFOW tool = EditTool(edit);
  SendMessageW(FTip.Get(), TTM_TRACKACTIVATE, Show ? TRUE : FALSE, reinterpret_cast<LPARAM>(&tool));
}
