#include "mox7zOutParamsEdit.h"

#include <commctrl.h>
#include <windowsx.h>

#include <algorithm>
#include <cstring>

#include "mox7zOutParameters.h"
#include "mox7zParamControls.h"
#include "moxDarkParts.h"
#include "moxFormats.h"
#include "moxPalette.h"
#include "moxShellFixedTexts.h"
#include "moxWin32Failure.h"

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

// The context menu's entries: the system edit menu's, then ours.
enum : UINT {
  kMenuUndo = 1,
  kMenuCut,
  kMenuCopy,
  kMenuPaste,
  kMenuDelete,
  kMenuSelectAll,
  kMenuCommandLine,
};

// Puts TEXT on the clipboard for OWNER; false when the clipboard would not take it.
bool PutOnClipboard(HWND Owner, const std::wstring &Text) {
  const std::size_t bytes = (Text.size() + 1) * sizeof(wchar_t);
  TmoxUniqueGlobalMemory memory(GlobalAlloc(GMEM_MOVEABLE, bytes));
  if (!memory) return false;
  void *target = GlobalLock(memory.Get());
  if (!target) return false;
  std::memcpy(target, Text.c_str(), bytes);
  GlobalUnlock(memory.Get());
  if (!OpenClipboard(Owner)) return false;
  const bool put = EmptyClipboard() && SetClipboardData(CF_UNICODETEXT, memory.Get());
  CloseClipboard();
  if (put) (void)memory.Release();  // the clipboard owns it once it took it
  return put;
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

bool Tmox7zOutParamsEdit::PutStringBack() {
  if (!HoldsOtherText()) return false;
  ShowString(FString);
  return true;
}

void Tmox7zOutParamsEdit::DialogActivated(bool Active) {
  if (!FError.empty()) TrackTip(Active);
}

bool Tmox7zOutParamsEdit::CopyCommandLine() {
  if (!FOnCommandLine) return false;
  const TmoxCommandLine line = FOnCommandLine();
  if (line.Command.empty()) {
    const std::wstring text = FormatFixedText(L"The settings cannot be written as a 7-Zip command line: %1.", {line.Problem});
    MessageBoxW(GetAncestor(GetHandle(), GA_ROOT), text.c_str(), FixedText(L"Compress dialog").c_str(), MB_OK | MB_ICONINFORMATION);
    return false;
  }
  if (PutOnClipboard(GetHandle(), line.Command)) return true;
  MessageBeep(MB_ICONWARNING);
  return false;
}

POINT Tmox7zOutParamsEdit::KeyboardMenuPoint() const {
  // Below the caret, as the system puts a menu opened from the keyboard; inside the edit.
  HWND edit = GetWindowHandle();
  RECT client{};
  ::GetClientRect(edit, &client);
  POINT at{client.left, client.bottom};
  if (POINT caret{}; GetFocus() == edit && GetCaretPos(&caret) && caret.x >= client.left && caret.x < client.right)
    at.x = caret.x;
  ClientToScreen(edit, &at);
  return at;
}

void Tmox7zOutParamsEdit::ShowContextMenu(POINT Screen) {
  HWND edit = GetHandle();
  if (GetFocus() != edit) ::SetFocus(edit);
  if (Screen.x == -1 && Screen.y == -1) Screen = KeyboardMenuPoint();
  TmoxUniqueMenu menu(CreatePopupMenu());
  if (!menu) return;
  DWORD start = 0, end = 0;
  SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  const bool selected = start != end;
  const bool writable = !(GetWindowLongPtrW(edit, GWL_STYLE) & ES_READONLY);
  const auto length = static_cast<DWORD>(GetWindowTextLengthW(edit));
  const struct {
    UINT ID;
    const wchar_t *Text;
    bool Enabled;
  } kEntries[] = {
      {kMenuUndo, L"Undo\tCtrl+Z", writable && SendMessageW(edit, EM_CANUNDO, 0, 0) != 0},
      {0, nullptr, false},
      {kMenuCut, L"Cut\tCtrl+X", writable && selected},
      {kMenuCopy, L"Copy\tCtrl+C", selected},
      {kMenuPaste, L"Paste\tCtrl+V", writable && IsClipboardFormatAvailable(CF_UNICODETEXT)},
      {kMenuDelete, L"Delete\tDel", writable && selected},
      {0, nullptr, false},
      {kMenuSelectAll, L"Select All\tCtrl+A", length > 0 && !(start == 0 && end == length)},
      {0, nullptr, false},
      {kMenuCommandLine, L"Copy as 7-Zip command line", static_cast<bool>(FOnCommandLine)},
  };
  for (const auto &e : kEntries) {
    const BOOL added = e.Text ? AppendMenuW(menu.Get(), MF_STRING | (e.Enabled ? MF_ENABLED : MF_GRAYED), e.ID,
                                            FixedTextWithKey(e.Text).c_str())
                              : AppendMenuW(menu.Get(), MF_SEPARATOR, 0, nullptr);
    if (!added) return;
  }
  const UINT chosen = static_cast<UINT>(
      TrackPopupMenu(menu.Get(), TPM_RETURNCMD | TPM_NONOTIFY | TPM_RIGHTBUTTON, Screen.x, Screen.y, 0, edit, nullptr));
  switch (chosen) {
    case kMenuUndo: SendMessageW(edit, WM_UNDO, 0, 0); break;
    case kMenuCut: SendMessageW(edit, WM_CUT, 0, 0); break;
    case kMenuCopy: SendMessageW(edit, WM_COPY, 0, 0); break;
    case kMenuPaste: SendMessageW(edit, WM_PASTE, 0, 0); break;
    case kMenuDelete: SendMessageW(edit, WM_CLEAR, 0, 0); break;
    case kMenuSelectAll: SendMessageW(edit, EM_SETSEL, 0, -1); break;
    case kMenuCommandLine: CopyCommandLine(); break;
    default: break;  // closed without a choice
  }
}

void Tmox7zOutParamsEdit::WndProc(TmoxMessage &Message) {
  const bool shift = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
  switch (Message.Msg) {
    case WM_CONTEXTMENU:
      ShowContextMenu(POINT{GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)});
      return;
    // The context-menu key and Shift+F10 open the menu here on every system (the key's release,
    // as Windows does); their other halves are taken too, so that F10 does not enter menu mode.
    case WM_KEYUP:
      if (Message.WParam == VK_APPS) {
        ShowContextMenu(POINT{-1, -1});
        return;
      }
      break;
    case WM_SYSKEYDOWN:
      if (Message.WParam == VK_F10 && shift) {
        ShowContextMenu(POINT{-1, -1});
        return;
      }
      break;
    case WM_SYSKEYUP:
      if (Message.WParam == VK_F10 && shift) return;
      break;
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
  // The message wraps at the edit's width; at 200 pixels when the width cannot be read.
  RECT bounds{};
  if (!Win32Succeeded(GetWindowRect(edit, &bounds), "GetWindowRect")) bounds = {};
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
    // Where the edit cannot be read, the tip stays where it was last placed.
    RECT bounds{};
    if (Win32Succeeded(GetWindowRect(edit, &bounds), "GetWindowRect"))
      SendMessageW(FTip.Get(), TTM_TRACKPOSITION, 0, MAKELPARAM(bounds.left + (bounds.bottom - bounds.top), bounds.bottom));
  }
  TTTOOLINFOW tool = EditTool(edit);
  SendMessageW(FTip.Get(), TTM_TRACKACTIVATE, Show ? TRUE : FALSE, reinterpret_cast<LPARAM>(&tool));
}

Tmox7zOutParamsEdit::TmoxCommandLine SevenZipCommandLineOf(const TmoxParameterSetPtr &ARoot) {
  const TmoxSwitchLine line = ChosenFormatSwitchLine(ARoot, BuildOutParameters(ARoot.Get()));
  if (!line.Ok()) return {{}, SwitchLineProblemText(line)};
  return {SevenZipCommandLine(line.Line, ChosenFormatExtension(ARoot)), {}};
}
