#include "moxStdCtrls.h"

#include <commctrl.h>

#include <algorithm>
#include <map>
#include <stdexcept>
#include <utility>

#include "moxAccessible.h"
#include "moxDarkPaint.h"
#include "moxDarkParts.h"
#include "moxPalette.h"
#include "moxScope.h"
#include "moxWin32Failure.h"

namespace {

int FontTextHeight(HFONT Font) noexcept {
  TmoxMeasureDC dc;  // measured as on the screen, also before a window exists
  if (!dc.Get()) return 0;
  const TmoxSelectObject selected(dc.Get(), Font);
  TEXTMETRICW tm{};
  GetTextMetricsW(dc.Get(), &tm);
  return tm.tmHeight;
}

// Whether the focus, leaving CONTROL for NEWFOCUS, stays in CONTROL's top-level window: the user
// went to another control. Null or a window of another top-level window (another program, a
// message box) is the whole window losing the keyboard, which leaves nothing.
bool FocusStaysInWindow(HWND Control, HWND NewFocus) noexcept {
  return NewFocus && GetAncestor(NewFocus, GA_ROOT) == GetAncestor(Control, GA_ROOT);
}

// A text field's name: what the label just before it shows (false when no label is there).
bool NameFromPrecedingLabel(const TmoxWinControl &Control, std::wstring &Name) {
  const auto *label = dynamic_cast<const TmoxLabel *>(Control.GetPreviousSibling());
  if (!label) return false;
  Name = label->GetShownText();
  return true;
}

// The colours of a disabled text field while dark (the system would take its light ones).
LRESULT DisabledFieldColor(TmoxWinControl &Control, HDC DC, LRESULT Brush) {
  ::SetTextColor(DC, ColorToRGB(clGrayText));
  SetBkColor(DC, ColorToRGB(Control.GetColor()));
  return Brush;
}

}  // namespace

// --- TmoxLabel

TmoxLabel::TmoxLabel(TmoxComponent *AOwner) : TmoxWinControl(AOwner) { AdjustSize(); }

void TmoxLabel::SetShowAccelChar(bool Value) {
  if (Value == FShowAccelChar) return;
  FShowAccelChar = Value;
  RecreateWnd();
  AdjustSize();
}

void TmoxLabel::CreateParams(TmoxCreateParams &Params) {
  if (FSizePending) SizeToCaption();  // the window is made at its size
  TmoxWinControl::CreateParams(Params);
  Params.WinClassName = L"STATIC";
  Params.SystemClass = true;
  Params.Style |= SS_LEFT | SS_NOTIFY;
  if (!FShowAccelChar) Params.Style |= SS_NOPREFIX;
}

void TmoxLabel::AdjustSize() {
  // A hidden label gets no window until it is shown: it is measured now.
  if (GetParent() && !HandleAllocated() && GetVisible()) {
    FSizePending = true;
    return;
  }
  SizeToCaption();
}

void TmoxLabel::VisibleChanged() {
  if (FSizePending && !GetVisible()) SizeToCaption();
  TmoxWinControl::VisibleChanged();
}

void TmoxLabel::Resize() {
  // The system paints a new caption at once, at the old size, and a resize keeps those pixels and
  // paints only what it uncovers: the label paints itself again whole.
  if (HWND wnd = GetWindowHandle()) InvalidateRect(wnd, nullptr, TRUE);
}

void TmoxLabel::SizeToCaption() {
  FSizePending = false;
  std::wstring text = GetCaption();
  if (text.empty()) text = L" ";  // an empty label keeps a line's height
  RECT r{0, 0, 0, 0};
  TmoxMeasureDC dc;  // measured as on the screen, also before a window exists
  if (HDC measureDC = dc.Get()) {
    const TmoxSelectObject selected(measureDC, GetFont().GetHandle());
    DrawTextW(measureDC, text.c_str(), static_cast<int>(text.size()), &r,
              DT_CALCRECT | DT_SINGLELINE | DT_LEFT | (FShowAccelChar ? 0 : DT_NOPREFIX));
  }
  SetBounds(GetLeft(), GetTop(), r.right - r.left, r.bottom - r.top);
}

std::wstring TmoxLabel::GetShownText() const {
  return FShowAccelChar ? MnemonicFreeText(GetCaption()) : GetCaption();
}

bool TmoxLabel::GetAccessibleName(std::wstring &Name) {
  Name = GetShownText();
  return true;
}

void TmoxLabel::WndProc(TmoxMessage &Message) {
  if (Message.Msg == WM_PAINT && !GetEnabled() && Palette().IsDark()) {
    PaintDarkDisabledLabel(GetWindowHandle(), GetBrush());
    return;
  }
  if (Message.Msg == CN_CTLCOLORSTATIC) {
    HDC dc = reinterpret_cast<HDC>(Message.WParam);
    Message.Result = ControlColor(dc);
    if (!GetEnabled()) ::SetTextColor(dc, ColorToRGB(clGrayText));
    return;
  }
  TmoxWinControl::WndProc(Message);
}

// --- TmoxEdit

TmoxEdit::TmoxEdit(TmoxComponent *AOwner) : TmoxWinControl(AOwner) {
  SetTabStop(true);
  SetColor(clWindow);
  SetBounds(0, 0, 121, 21);
}

void TmoxEdit::SetAutoSize(bool Value) {
  FAutoSize = Value;
  AdjustHeight();
}

void TmoxEdit::CreateParams(TmoxCreateParams &Params) {
  TmoxWinControl::CreateParams(Params);
  Params.WinClassName = L"EDIT";
  Params.SystemClass = true;
  Params.Style |= ES_LEFT | ES_AUTOHSCROLL;
  Params.ExStyle |= WS_EX_CLIENTEDGE;
}

void TmoxEdit::FontChanged() { AdjustHeight(); }

void TmoxEdit::AdjustHeight() {
  if (!FAutoSize) return;
  // The text height, a margin of one pixel above and below, and the sunken border.
  const int border = GetSystemMetrics(SM_CYEDGE) * 2;
  SetHeight(FontTextHeight(GetFont().GetHandle()) + 2 + border + 2);
}

int TmoxEdit::GetSelStart() {
  DWORD start = 0;
  if (HandleAllocated()) SendMessageW(GetWindowHandle(), EM_GETSEL, reinterpret_cast<WPARAM>(&start), 0);
  return static_cast<int>(start);
}

int TmoxEdit::GetSelLength() {
  DWORD start = 0, end = 0;
  if (HandleAllocated())
    SendMessageW(GetWindowHandle(), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  return static_cast<int>(end - start);
}

bool TmoxEdit::GetAccessibleName(std::wstring &Name) { return NameFromPrecedingLabel(*this, Name); }

void TmoxEdit::SetSel(int Start, int Length) {
  SendMessageW(GetHandle(), EM_SETSEL, static_cast<WPARAM>(Start), Length < 0 ? -1 : Start + Length);
}

void TmoxEdit::WndProc(TmoxMessage &Message) {
  switch (Message.Msg) {
    case CN_COMMAND:
      if (HIWORD(Message.WParam) == EN_CHANGE) Change();
      return;
    case CN_CTLCOLOREDIT:
      Message.Result = ControlColor(reinterpret_cast<HDC>(Message.WParam));
      return;
    case CN_CTLCOLORSTATIC:
      // A disabled edit asks as a static text; in light mode the system's colours answer.
      if (Palette().IsDark()) {
        HDC dc = reinterpret_cast<HDC>(Message.WParam);
        Message.Result = DisabledFieldColor(*this, dc, ControlColor(dc));
        return;
      }
      break;
    case WM_NCPAINT:
      if (Palette().IsDark()) {
        PaintDarkEditFrame(GetWindowHandle());
        return;
      }
      break;
    case WM_CHAR: {
      auto key = static_cast<wchar_t>(Message.WParam);
      KeyPress(key);
      if (key == 0) return;
      Message.WParam = key;
      break;
    }
    case WM_SETFOCUS:
    case WM_ENABLE:
      DefaultHandler(Message);
      if (Palette().IsDark()) PaintDarkEditFrame(GetWindowHandle());  // the frame shows the focus
      return;
    case WM_KILLFOCUS:
      DefaultHandler(Message);
      if (Palette().IsDark()) PaintDarkEditFrame(GetWindowHandle());
      if (FocusStaysInWindow(GetWindowHandle(), reinterpret_cast<HWND>(Message.WParam))) DoExit();
      return;
  }
  TmoxWinControl::WndProc(Message);
}

void TmoxEdit::AppearanceChanged() { ApplyDarkControlTheme(GetWindowHandle(), L"DarkMode_CFD", Palette().IsDark()); }

void TmoxEdit::Change() {
  if (OnChange) OnChange();
}

void TmoxEdit::KeyPress(wchar_t &Key) {
  if (OnKeyPress) OnKeyPress(Key);
}

void TmoxEdit::DoExit() {
  if (OnExit) OnExit();
}

// --- TmoxButton

TmoxButton::TmoxButton(TmoxComponent *AOwner) : TmoxWinControl(AOwner) {
  SetTabStop(true);
  SetBounds(0, 0, 75, 25);
}

void TmoxButton::CreateParams(TmoxCreateParams &Params) {
  TmoxWinControl::CreateParams(Params);
  Params.WinClassName = L"BUTTON";
  Params.SystemClass = true;
  Params.Style |= BS_PUSHBUTTON;
}

void TmoxButton::WndProc(TmoxMessage &Message) {
  TrackHot(Message.Msg);
  // While dark the button paints itself: themed push buttons ignore the text colour.
  if (Palette().IsDark()) {
    if (Message.Msg == WM_PAINT) {
      PaintDarkPushButton(GetWindowHandle(), FHot);
      return;
    }
    if (Message.Msg == WM_ERASEBKGND) {
      Message.Result = 1;
      return;
    }
  }
  if (Message.Msg == CN_COMMAND) {
    if (HIWORD(Message.WParam) == BN_CLICKED) Click();
    return;
  }
  if (Message.Msg == CN_CTLCOLORBTN || Message.Msg == CN_CTLCOLORSTATIC) {
    Message.Result = ControlColor(reinterpret_cast<HDC>(Message.WParam));
    return;
  }
  TmoxWinControl::WndProc(Message);
}

void TmoxButton::TrackHot(UINT Msg) {
  // The system does not tell every button's hot state (wine keeps it to itself): while dark the
  // button follows the mouse itself, to show it. In light mode the system's drawing shows it.
  if (!Palette().IsDark()) {
    FHot = false;
    return;
  }
  const bool hot = Msg == WM_MOUSEMOVE ? true : Msg == WM_MOUSELEAVE ? false : FHot;
  if (hot == FHot) return;
  FHot = hot;
  if (hot) {
    TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, GetWindowHandle(), 0};
    TrackMouseEvent(&track);
  }
  Invalidate();
}

void TmoxButton::AppearanceChanged() {
  ApplyDarkControlTheme(GetWindowHandle(), L"DarkMode_Explorer", Palette().IsDark());
}

void TmoxButton::Click() {
  if (OnClick) OnClick();
}

// --- TmoxCheckBox

TmoxCheckBox::TmoxCheckBox(TmoxComponent *AOwner) : TmoxWinControl(AOwner) {
  SetTabStop(true);
  SetBounds(0, 0, 97, 17);
}

void TmoxCheckBox::CreateParams(TmoxCreateParams &Params) {
  TmoxWinControl::CreateParams(Params);
  Params.WinClassName = L"BUTTON";
  Params.SystemClass = true;
  Params.Style |= BS_AUTOCHECKBOX;
}

bool TmoxCheckBox::GetAccessibleName(std::wstring &Name) {
  Name = MnemonicFreeText(GetCaption());
  return true;
}

bool TmoxCheckBox::GetChecked() const noexcept {
  if (HWND wnd = GetWindowHandle()) return SendMessageW(wnd, BM_GETCHECK, 0, 0) == BST_CHECKED;
  return FChecked;
}

void TmoxCheckBox::SetChecked(bool Value) {
  FChecked = Value;
  HWND wnd = GetWindowHandle();
  const WPARAM state = Value ? BST_CHECKED : BST_UNCHECKED;
  // The same mark again is not sent: the button would repaint.
  if (wnd && static_cast<WPARAM>(SendMessageW(wnd, BM_GETCHECK, 0, 0)) != state) SendMessageW(wnd, BM_SETCHECK, state, 0);
}

void TmoxCheckBox::WndProc(TmoxMessage &Message) {
  // While dark the check box paints itself: a themed one ignores the text colour. It stays a check
  // box: its style, state and accessible object are the system's.
  if (Palette().IsDark()) {
    if (Message.Msg == WM_PAINT) {
      PaintDarkCheckBox(GetWindowHandle());
      return;
    }
    if (Message.Msg == WM_ERASEBKGND) {
      Message.Result = 1;
      return;
    }
  }
  switch (Message.Msg) {
    case CN_COMMAND:
      if (HIWORD(Message.WParam) == BN_CLICKED) {
        FChecked = GetChecked();
        Click();
      }
      return;
    case CN_CTLCOLORBTN:
    case CN_CTLCOLORSTATIC: {
      HDC dc = reinterpret_cast<HDC>(Message.WParam);
      Message.Result = ControlColor(dc);
      if (!GetEnabled()) ::SetTextColor(dc, ColorToRGB(clGrayText));
      return;
    }
  }
  TmoxWinControl::WndProc(Message);
}

void TmoxCheckBox::CreateWnd() {
  TmoxWinControl::CreateWnd();
  SendMessageW(GetWindowHandle(), BM_SETCHECK, FChecked ? BST_CHECKED : BST_UNCHECKED, 0);
}

void TmoxCheckBox::AppearanceChanged() {
  ApplyDarkControlTheme(GetWindowHandle(), L"DarkMode_Explorer", Palette().IsDark());
}

void TmoxCheckBox::Click() {
  if (OnClick) OnClick();
}

// --- TmoxComboBox

TmoxComboBox::TmoxComboBox(TmoxComponent *AOwner) : TmoxWinControl(AOwner) {
  SetTabStop(true);
  SetColor(clWindow);
  SetBounds(0, 0, 145, 21);
}

bool TmoxComboBox::GetAccessibleName(std::wstring &Name) { return NameFromPrecedingLabel(*this, Name); }

void TmoxComboBox::SetStyle(TmoxComboStyle Value) {
  if (Value == FStyle) return;
  FStyle = Value;
  RecreateWnd();
}

namespace {

// How much more than its rows need a box made for a closed height and a row height asks for, learnt
// from the boxes made before. The system makes a box with its own font and may size it anew as it
// takes the control's, keeping the list's height: a list comes out short by the difference.
thread_local std::map<std::pair<int, int>, int> gListShortfall;

}  // namespace

void TmoxComboBox::CreateParams(TmoxCreateParams &Params) {
  TmoxWinControl::CreateParams(Params);
  Params.WinClassName = L"COMBOBOX";
  Params.SystemClass = true;
  Params.Style |= WS_VSCROLL | CBS_AUTOHSCROLL | CBS_HASSTRINGS;
  switch (FStyle) {
    case TmoxComboStyle::DropDown: Params.Style |= CBS_DROPDOWN; break;
    case TmoxComboStyle::Simple: Params.Style |= CBS_SIMPLE; break;
    case TmoxComboStyle::DropDownList: Params.Style |= CBS_DROPDOWNLIST; break;
  }
  // Made with the height that gives its list the rows, the box needs no move to take it.
  if (FStyle != TmoxComboStyle::Simple && FItemHeightSet)
    Params.Height = ListWindowHeight(Params.Height, FItemHeight) + gListShortfall[{Params.Height, FItemHeight}];
}

void TmoxComboBox::CreateWnd() {
  // The window's text and list live in the window; they are put back after every creation.
  const std::wstring text = GetCaption();
  const int closedHeight = GetHeight();
  TmoxWinControl::CreateWnd();
  HWND wnd = GetWindowHandle();
  for (const std::wstring &item : FItems) SendMessageW(wnd, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str()));
  // Selecting no item clears the edit field, so the text is put back after the selection.
  SendMessageW(wnd, CB_SETCURSEL, static_cast<WPARAM>(FItemIndex), 0);
  if (FStyle != TmoxComboStyle::DropDownList && FItemIndex < 0) PutBackText(text);
  COMBOBOXINFO info{};
  info.cbSize = sizeof info;
  FEditWnd = nullptr;
  FListWnd = nullptr;
  if (GetComboBoxInfo(wnd, &info)) {
    if (info.hwndItem && info.hwndItem != wnd) {
      FEditWnd = info.hwndItem;
      SubclassInnerWindow(FEditWnd);
    }
    FListWnd = info.hwndList;  // subclassed once the palette is dark (AppearanceChanged)
  }
  FListSubclassed = false;
  if (Palette().IsDark()) AppearanceChanged();  // the list is known only now
  if (FItemHeightSet) ApplyItemHeight();
  // A new window whose list has its rows needs no list height; one whose list came out otherwise
  // gets it with its first move, and the next box made for the same heights asks for the
  // difference.
  FWindowHeight = -1;
  if (FItemHeightSet && FStyle != TmoxComboStyle::Simple) {
    const int dropped = DroppedWindowHeight(wnd);
    if (const int list = ListHeight(); list > 0) {
      const int missing = dropped - GetHeight() - list;
      // The difference comes of closed heights: never more than a closed box, whatever a system does.
      int &shortfall = gListShortfall[{closedHeight, FItemHeight}];
      shortfall = std::clamp(shortfall + missing, -closedHeight, closedHeight);
      if (missing == 0) FWindowHeight = dropped;
    }
  }
  FMinVisible = -1;
  FRedrawStopped = false;
  FListOpen = false;
  // A list height still to give goes with the window's first move. An owner-drawn box may be
  // sized anew as it takes it: it takes it at once, also while moves are deferred, so that a
  // layout sees the height the box keeps.
  ApplyDropDownHeight(OwnerDrawn());
}

void TmoxComboBox::DestroyWnd() {
  if (HandleAllocated()) {
    FItemIndex = GetItemIndex();
    FEditWnd = nullptr;
    FListWnd = nullptr;
  }
  const std::wstring text = GetCaption();
  TmoxWinControl::DestroyWnd();
  KeepCaption(text);
}

void TmoxComboBox::InnerWndProc(HWND Inner, TmoxMessage &Message) {
  if (Inner == FListWnd) {
    TmoxWinControl::InnerWndProc(Inner, Message);
    // The system draws the list's scroll bar in its light colours, also outside WM_NCPAINT.
    if (Palette().IsDark() && MayDrawScrollBar(Message.Msg)) PaintDarkScrollBar(Inner);
    return;
  }
  if (Message.Msg == WM_CHAR) {
    auto key = static_cast<wchar_t>(Message.WParam);
    KeyPress(key);
    if (key == 0) return;
    Message.WParam = key;
  }
  TmoxWinControl::InnerWndProc(Inner, Message);
}

void TmoxComboBox::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  // The height of a closed combo box follows its font; the window's height sets the list's
  // (ApplyBoundsToWindow). Place, width and list height go to the window in one move.
  if (!GetWindowHandle() || FStyle == TmoxComboStyle::Simple) {
    TmoxWinControl::SetBounds(ALeft, ATop, AWidth, AHeight);
    return;
  }
  TmoxWinControl::SetBounds(ALeft, ATop, AWidth, GetHeight());
}

void TmoxComboBox::ApplyBoundsToWindow() {
  HWND wnd = GetWindowHandle();
  if (!wnd || FStyle == TmoxComboStyle::Simple) {
    TmoxWinControl::ApplyBoundsToWindow();
    return;
  }
  const int height = DroppedWindowHeight(wnd);
  RECT closed{};
  const bool readClosed = Win32Succeeded(GetWindowRect(wnd, &closed), "GetWindowRect");
  // Every height the system is given is a list height to take, and it sizes the closed box once
  // more: a box whose width and list stay as they are is told its new place alone. A box whose
  // width cannot be read is placed and sized in full.
  PlaceWindow(height, readClosed && height == FWindowHeight && closed.right - closed.left == GetWidth());
  FWindowHeight = height;
  UpdateBoundsFromWindow();
}

void TmoxComboBox::ApplyItemHeight() {
  HWND wnd = GetWindowHandle();
  // The system sizes the closed box of a list it draws itself by its font, as in every dialog;
  // an owner-drawn one's closed box shows an item and takes the item height.
  if (OwnerDrawn()) SendMessageW(wnd, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), FItemHeight);
  SendMessageW(wnd, CB_SETITEMHEIGHT, 0, FItemHeight);  // the list's rows
  ReadClosedHeight();
}

int TmoxComboBox::ListHeight() const {
  COMBOBOXINFO info{};
  info.cbSize = sizeof info;
  RECT r{};
  if (!GetComboBoxInfo(GetWindowHandle(), &info) || !info.hwndList || !GetWindowRect(info.hwndList, &r)) return -1;
  return r.bottom - r.top;
}

bool TmoxComboBox::OwnerDrawn() const {
  return (GetWindowLongW(GetWindowHandle(), GWL_STYLE) & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) != 0;
}

void TmoxComboBox::ReadClosedHeight() {
  RECT r{};
  if (GetWindowRect(GetWindowHandle(), &r)) RecordHeight(r.bottom - r.top);
}

int TmoxComboBox::ListWindowHeight(int ClosedHeight, int RowHeight) const {
  const int rows = std::max(1, std::min(FDropDownCount, std::max(1, GetItemCount())));
  return ClosedHeight + rows * RowHeight + 2;
}

int TmoxComboBox::DroppedWindowHeight(HWND Wnd) const {
  RECT closed{};
  // Unread, the closed box is as high as it was last seen.
  const int closedHeight =
      Win32Succeeded(GetWindowRect(Wnd, &closed), "GetWindowRect") ? closed.bottom - closed.top : GetHeight();
  return ListWindowHeight(closedHeight, static_cast<int>(SendMessageW(Wnd, CB_GETITEMHEIGHT, 0, 0)));
}

void TmoxComboBox::ApplyDropDownHeight(bool AtOnce) {
  HWND wnd = GetWindowHandle();
  if (!wnd || FStyle == TmoxComboStyle::Simple) return;
  if (FDropDownCount != FMinVisible) {
    SendMessageW(wnd, CB_SETMINVISIBLE, static_cast<WPARAM>(FDropDownCount), 0);
    FMinVisible = FDropDownCount;
  }
  // Every reload asks for it; the window moves only when the list's height really changes.
  if (DroppedWindowHeight(wnd) == FWindowHeight) return;
  if (AtOnce) ApplyBoundsToWindow();
  else MoveToBounds();
}

void TmoxComboBox::AddItem(const std::wstring &Text) {
  FItems.push_back(Text);
  ListChanging();
  if (HWND wnd = GetWindowHandle()) SendMessageW(wnd, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Text.c_str()));
  if (!FUpdateCount) ApplyDropDownHeight();
}

void TmoxComboBox::SetItem(int Index, const std::wstring &Text) {
  // Replacing an item takes it out of the list and puts it back: the list's selection, focus and
  // scroll position would move under a user who has it open, so an unchanged item stays.
  if (FItems.at(static_cast<size_t>(Index)) == Text) return;
  FItems[static_cast<size_t>(Index)] = Text;
  ListChanging();
  if (HWND wnd = GetWindowHandle()) {
    const int selected = GetItemIndex();
    SendMessageW(wnd, CB_DELETESTRING, static_cast<WPARAM>(Index), 0);
    SendMessageW(wnd, CB_INSERTSTRING, static_cast<WPARAM>(Index), reinterpret_cast<LPARAM>(Text.c_str()));
    if (selected == Index) SendMessageW(wnd, CB_SETCURSEL, static_cast<WPARAM>(Index), 0);
  }
}

void TmoxComboBox::DeleteItem(int Index) {
  if (Index < 0 || Index >= GetItemCount()) throw std::out_of_range("TmoxComboBox::DeleteItem");
  FItems.erase(FItems.begin() + Index);
  ListChanging();
  if (HWND wnd = GetWindowHandle()) SendMessageW(wnd, CB_DELETESTRING, static_cast<WPARAM>(Index), 0);
  if (FItemIndex >= GetItemCount()) FItemIndex = -1;
  if (!FUpdateCount) ApplyDropDownHeight();
}

void TmoxComboBox::ClearItems() {
  FItems.clear();
  FItemIndex = -1;
  ListChanging();
  if (HWND wnd = GetWindowHandle()) SendMessageW(wnd, CB_RESETCONTENT, 0, 0);
}

void TmoxComboBox::BeginUpdate() { ++FUpdateCount; }

void TmoxComboBox::ListChanging() {
  // Drawing stops at the first real change inside an update bracket: a reload that finds every
  // item as it was neither stops nor repaints the list.
  if (FUpdateCount == 0 || FRedrawStopped) return;
  if (HWND wnd = GetWindowHandle()) {
    SendMessageW(wnd, WM_SETREDRAW, FALSE, 0);
    FRedrawStopped = true;
  }
}

void TmoxComboBox::EndUpdate() {
  if (FUpdateCount == 0 || --FUpdateCount > 0) return;
  ApplyDropDownHeight();
  if (!FRedrawStopped) return;
  FRedrawStopped = false;
  if (HWND wnd = GetWindowHandle()) {
    SendMessageW(wnd, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(wnd, nullptr, TRUE);
  }
}

int TmoxComboBox::GetItemIndex() const {
  if (HWND wnd = GetWindowHandle()) return static_cast<int>(SendMessageW(wnd, CB_GETCURSEL, 0, 0));
  return FItemIndex;
}

void TmoxComboBox::SetItemIndex(int Value) {
  FItemIndex = Value;
  FKnownIndex = Value;
  HWND wnd = GetWindowHandle();
  if (!wnd) return;
  // A fixed list that shows the entry already is not redrawn (an editable one clears its text).
  if (FStyle == TmoxComboStyle::DropDownList && SendMessageW(wnd, CB_GETCURSEL, 0, 0) == Value) return;
  SendMessageW(wnd, CB_SETCURSEL, static_cast<WPARAM>(Value), 0);
}

void TmoxComboBox::SetDropDownCount(int Value) {
  FDropDownCount = Value;
  ApplyDropDownHeight();
}

void TmoxComboBox::SetItemHeight(int Value) {
  FItemHeight = Value;
  FItemHeightSet = true;
  if (GetWindowHandle()) ApplyItemHeight();
}

int TmoxComboBox::GetSelStart() const {
  DWORD start = 0;
  if (HWND wnd = GetWindowHandle()) SendMessageW(wnd, CB_GETEDITSEL, reinterpret_cast<WPARAM>(&start), 0);
  return static_cast<int>(start);
}

int TmoxComboBox::GetSelLength() const {
  DWORD start = 0, end = 0;
  if (HWND wnd = GetWindowHandle())
    SendMessageW(wnd, CB_GETEDITSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  return static_cast<int>(end - start);
}

void TmoxComboBox::SetSel(int Start, int Length) {
  if (HWND wnd = GetWindowHandle())
    SendMessageW(wnd, CB_SETEDITSEL, 0, MAKELPARAM(Start, Length < 0 ? -1 : Start + Length));
}

bool TmoxComboBox::GetDroppedDown() const {
  HWND wnd = GetWindowHandle();
  return wnd && SendMessageW(wnd, CB_GETDROPPEDSTATE, 0, 0);
}

void TmoxComboBox::AppearanceChanged() {
  const bool dark = Palette().IsDark();
  if (dark && FListWnd && !FListSubclassed) {
    SubclassInnerWindow(FListWnd);
    FListSubclassed = true;
  }
  ApplyDarkControlTheme(GetWindowHandle(), L"DarkMode_CFD", dark);
  ApplyDarkControlTheme(FListWnd, L"DarkMode_Explorer", dark);
}

void TmoxComboBox::WndProc(TmoxMessage &Message) {
  // While dark the combo box paints its frame, arrow and closed field itself: the system's ignore
  // the palette. Its list and inner edit take the palette through their colour messages.
  if (Palette().IsDark()) {
    switch (Message.Msg) {
      case WM_PAINT:
        PaintDarkComboBox(GetWindowHandle());
        return;
      case WM_ERASEBKGND:
        Message.Result = 1;
        return;
      case WM_CTLCOLORLISTBOX:
        // The list asks the combo box, which would pass it to its parent as the list's.
        if (FListWnd && reinterpret_cast<HWND>(Message.LParam) == FListWnd) {
          Message.Result = ControlColor(reinterpret_cast<HDC>(Message.WParam));
          return;
        }
        break;
      case WM_CTLCOLORSTATIC:  // the disabled inner edit of an editable style
      case CN_CTLCOLORSTATIC:  // the disabled fixed list (its closed field is ours, its list the system's)
        if (Message.Msg == CN_CTLCOLORSTATIC || (FEditWnd && reinterpret_cast<HWND>(Message.LParam) == FEditWnd)) {
          HDC dc = reinterpret_cast<HDC>(Message.WParam);
          Message.Result = DisabledFieldColor(*this, dc, ControlColor(dc));
          return;
        }
        break;
    }
  }
  switch (Message.Msg) {
    case CN_COMMAND:
      switch (HIWORD(Message.WParam)) {
        case CBN_SELCHANGE:
          // In an open list the arrow keys only move the highlight: what it shows is taken when
          // the list closes with it (CBN_SELENDOK) and put back when it closes otherwise.
          if (!FListOpen) TakeChoice();
          break;
        case CBN_SELENDOK: TakeChoice(); break;
        case CBN_SELENDCANCEL:
          // Sent as well when a closed list loses the focus: then there is nothing to put back.
          if (FListOpen) PutBackChoice();
          break;
        case CBN_DROPDOWN:
          FListOpen = true;
          if (FStyle != TmoxComboStyle::DropDownList) {
            FOpenText = GetCaption();
          } else if (GetItemIndex() != FKnownIndex) {
            // The list opens on the entry the control stands for, even where the system's list
            // moved its selection without telling (seen under wine after keyboard choices).
            SendMessageW(GetWindowHandle(), CB_SETCURSEL, static_cast<WPARAM>(FKnownIndex), 0);
          }
          break;
        case CBN_CLOSEUP: FListOpen = false; break;
        case CBN_EDITCHANGE:
          // The system reports a text put back into the inner edit as if it were typed.
          if (FPuttingBackText) break;
          FKnownIndex = -1;  // typed text stands for no entry; with the list open, Escape keeps it
          FOpenText = GetCaption();
          Change();
          break;
        case CBN_KILLFOCUS:
          // The notification does not name the window taking the focus; the system has given it
          // the focus already when it tells the window losing it.
          if (FocusStaysInWindow(GetWindowHandle(), GetFocus())) DoExit();
          break;
      }
      return;
    case CN_CTLCOLOREDIT:
    case CN_CTLCOLORLISTBOX:
      Message.Result = ControlColor(reinterpret_cast<HDC>(Message.WParam));
      return;
    case WM_CTLCOLOREDIT:
      // The editable styles' text is an inner edit that asks this window for its colours.
      if (FEditWnd && reinterpret_cast<HWND>(Message.LParam) == FEditWnd) {
        Message.Result = ControlColor(reinterpret_cast<HDC>(Message.WParam));
        return;
      }
      break;
    case WM_SETTEXT:
      if (FPuttingBackText) {
        DefaultHandler(Message);
        return;
      }
      if (FStyle != TmoxComboStyle::DropDownList) FKnownIndex = -1;  // the text set stands for no entry
      break;
    case CN_DRAWITEM: {
      auto *item = reinterpret_cast<DRAWITEMSTRUCT *>(Message.LParam);
      TmoxCanvas canvas(item->hDC);
      DrawItem(static_cast<int>(item->itemID), item->rcItem, item->itemState, canvas);
      Message.Result = 1;
      return;
    }
    case CN_MEASUREITEM: {
      auto *item = reinterpret_cast<MEASUREITEMSTRUCT *>(Message.LParam);
      MeasureItem(item->itemHeight);
      Message.Result = 1;
      return;
    }
    case WM_CHAR:
      if (FStyle == TmoxComboStyle::DropDownList) {
        auto key = static_cast<wchar_t>(Message.WParam);
        KeyPress(key);
        if (key == 0) return;
        Message.WParam = key;
      }
      break;
  }
  TmoxWinControl::WndProc(Message);
}

void TmoxComboBox::TakeChoice() {
  const int index = GetItemIndex();
  if (FStyle == TmoxComboStyle::DropDownList) {
    if (index == FKnownIndex) return;  // taken already (wine reports a click again after closing)
  } else if (index >= 0 && index < GetItemCount()) {
    const std::wstring &item = FItems[static_cast<size_t>(index)];
    if (index == FKnownIndex && GetCaption() == item) return;
    // The edit field shows the picked item only after the notification; the handler sees it now.
    SetWindowTextW(GetWindowHandle(), item.c_str());
  }
  FKnownIndex = index;
  Change();
}

void TmoxComboBox::PutBackChoice() {
  if (FStyle == TmoxComboStyle::DropDownList) {
    if (GetItemIndex() != FKnownIndex) SendMessageW(GetWindowHandle(), CB_SETCURSEL, static_cast<WPARAM>(FKnownIndex), 0);
  } else if (GetCaption() != FOpenText) {
    PutBackText(FOpenText);
  }
}

void TmoxComboBox::PutBackText(const std::wstring &Text) {
  FPuttingBackText = true;
  TmoxScopeExit done([this]() noexcept { FPuttingBackText = false; });
  SetWindowTextW(GetWindowHandle(), Text.c_str());
}

void TmoxComboBox::Change() {
  if (OnChange) OnChange();
}

void TmoxComboBox::KeyPress(wchar_t &Key) {
  if (OnKeyPress) OnKeyPress(Key);
}

void TmoxComboBox::DoExit() {
  if (OnExit) OnExit();
}

void TmoxComboBox::DrawItem(int Index, const RECT &Rect, UINT State, TmoxCanvas &Canvas) {
  const bool selected = (State & ODS_SELECTED) != 0;
  Canvas.SetFont(GetFont());
  Canvas.SetBrushColor(selected ? clHighlight : GetColor());
  Canvas.SetTextColor(selected ? clHighlightText : GetFont().GetColor());
  Canvas.FillRect(Rect);
  if (Index < 0 || Index >= GetItemCount()) return;
  RECT r = Rect;
  r.left += 2;
  Canvas.TextRect(r, FItems[static_cast<size_t>(Index)], DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
}

void TmoxComboBox::MeasureItem(UINT &Height) { Height = static_cast<UINT>(FItemHeight); }
