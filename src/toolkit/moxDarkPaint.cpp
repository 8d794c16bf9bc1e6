#include "moxDarkPaint.h"

#include <commctrl.h>

#include <algorithm>
#include <string>

#include "moxPalette.h"
#include "moxScope.h"
#include "moxWin32Failure.h"
#include "moxWindowObjects.h"

namespace {

using P = TmoxDarkPart;

// The painting of one paint message: BeginPaint and EndPaint, the window's font selected, the
// background transparent for text.
class TPaintScope {
public:
  explicit TPaintScope(HWND Wnd) noexcept
      : FPaint(Wnd), FFont(FPaint.Get(), reinterpret_cast<HFONT>(SendMessageW(Wnd, WM_GETFONT, 0, 0))) {
    if (FPaint.Get()) SetBkMode(FPaint.Get(), TRANSPARENT);
  }
  HDC DC() const noexcept { return FPaint.Get(); }

private:
  TmoxPaintDC FPaint;
  TmoxSelectObject FFont;
};

// A solid pen of a dark part, Width pixels wide, selected for the scope.
class TDarkPen {
public:
  TDarkPen(HDC DC, TmoxDarkPart Part, int Width) noexcept
      : FPen(CreatePen(PS_SOLID, Width, Palette().Dark(Part))), FSelected(DC, FPen.Get()) {}

private:
  TmoxUniqueGdiObject FPen;
  TmoxSelectObject FSelected;
};

void Fill(HDC DC, const RECT &R, P Part) noexcept { FillRect(DC, &R, Palette().DarkBrush(Part)); }
void Frame(HDC DC, const RECT &R, P Part) noexcept { FrameRect(DC, &R, Palette().DarkBrush(Part)); }

// The keyboard cues the window shows now (Alt pressed, or keyboard use since the dialog opened).
struct TCues {
  bool HideFocus;
  bool HideAccel;
};
TCues KeyboardCues(HWND Wnd) noexcept {
  const auto state = static_cast<UINT>(SendMessageW(Wnd, WM_QUERYUISTATE, 0, 0));
  return {(state & UISF_HIDEFOCUS) != 0, (state & UISF_HIDEACCEL) != 0};
}

// What a button shows of its state now.
struct TButtonLook {
  RECT Client{};
  bool Enabled, Checked, Pushed, Hot, Focused;
  TCues Cues;
  // Hot: the mouse is over it by the button's own tracking (the system's BST_HOT counts too).
  TButtonLook(HWND Wnd, bool MouseOver) noexcept
      : Enabled(IsWindowEnabled(Wnd) != FALSE), Focused(GetFocus() == Wnd), Cues(KeyboardCues(Wnd)) {
    GetClientRect(Wnd, &Client);
    const auto state = static_cast<UINT>(SendMessageW(Wnd, BM_GETSTATE, 0, 0));
    Checked = (state & BST_CHECKED) != 0;
    Pushed = (state & BST_PUSHED) != 0;
    Hot = MouseOver || (state & BST_HOT) != 0;
  }
};

// A focus rectangle that shows on the dark ground it is drawn over.
void DrawDarkFocus(HDC DC, const RECT &R, P Ground) noexcept {
  SetTextColor(DC, Palette().Dark(P::Text));
  SetBkColor(DC, Palette().Dark(Ground));
  DrawFocusRect(DC, &R);
}

// A check mark (two strokes) in Part inside Box.
void DrawCheckMark(HDC DC, const RECT &Box, P Part) noexcept {
  const int w = Box.right - Box.left;
  const TDarkPen pen(DC, Part, std::max(1, w / 7));
  const POINT points[] = {{Box.left + w * 2 / 10, Box.top + w * 5 / 10},
                          {Box.left + w * 4 / 10, Box.top + w * 7 / 10},
                          {Box.left + w * 8 / 10, Box.top + w * 3 / 10}};
  Polyline(DC, points, 3);
}

// A chevron in Part, centred in Area, pointing down (or up). Its size follows the area's width,
// which the system gives an arrow button at the window's DPI.
void DrawArrow(HDC DC, const RECT &Area, P Part, bool Up = false) noexcept {
  const int width = Area.right - Area.left;
  const int half = std::max(2, width / 4);
  const int side = Up ? -1 : 1;  // which way the point goes
  const int cx = (Area.left + Area.right) / 2, cy = (Area.top + Area.bottom) / 2 + side * half / 4;
  const TDarkPen pen(DC, Part, std::max(1, width / 12));
  const POINT points[] = {{cx - half, cy - side * half / 2}, {cx, cy + side * half / 2}, {cx + half + 1, cy - side * (half / 2 + 1)}};
  Polyline(DC, points, 3);
}

}  // namespace

void PaintDarkDisabledLabel(HWND Wnd, HBRUSH Ground) {
  TPaintScope paint(Wnd);
  HDC dc = paint.DC();
  if (!dc) return;
  RECT client{};
  GetClientRect(Wnd, &client);
  FillRect(dc, &client, Ground);
  SetTextColor(dc, Palette().Dark(P::DisabledText));
  const std::wstring text = ReadWindowText(Wnd);
  const UINT prefix = (GetWindowLongW(Wnd, GWL_STYLE) & SS_NOPREFIX) ? DT_NOPREFIX : KeyboardCues(Wnd).HideAccel ? DT_HIDEPREFIX : 0;
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &client, DT_LEFT | DT_WORDBREAK | DT_EXPANDTABS | prefix);
}

void PaintDarkCheckBox(HWND Wnd) {
  TPaintScope paint(Wnd);
  HDC dc = paint.DC();
  if (!dc) return;
  const TButtonLook look(Wnd, false);
  const RECT &client = look.Client;
  const bool enabled = look.Enabled, hot = look.Hot;
  Fill(dc, client, P::Background);

  // The caption keeps the place the layout gave it; the box takes what is left of it on the left,
  // the glyph's size at the window's DPI that the layout measured (the layout gives a check box
  // the glyph, the caption and 2 pixels).
  const std::wstring caption = L" " + ReadWindowText(Wnd);
  RECT textRect{0, 0, 0, 0};
  DrawTextW(dc, caption.c_str(), static_cast<int>(caption.size()), &textRect, DT_CALCRECT | DT_SINGLELINE);
  const int textWidth = textRect.right - textRect.left;
  const int textLeft = std::max<LONG>(0, client.right - textWidth - 2);
  const int box = std::max(5, static_cast<int>(textLeft > 0 ? std::min<LONG>(textLeft, client.bottom) : client.bottom));
  const int boxTop = (client.bottom - box) / 2;
  const RECT boxRect{0, boxTop, box, boxTop + box};
  Fill(dc, boxRect, !enabled ? P::Background : look.Pushed ? P::Pressed : hot ? P::Hot : P::Raised);
  Frame(dc, boxRect, !enabled ? P::DisabledText : hot ? P::Text : P::HotBorder);
  if (look.Checked) DrawCheckMark(dc, boxRect, enabled ? P::Text : P::DisabledText);

  SetTextColor(dc, Palette().Dark(enabled ? P::Text : P::DisabledText));
  RECT text{textLeft, client.top, client.right, client.bottom};
  DrawTextW(dc, caption.c_str(), static_cast<int>(caption.size()), &text,
            DT_SINGLELINE | DT_VCENTER | DT_LEFT | (look.Cues.HideAccel ? DT_HIDEPREFIX : 0));
  if (look.Focused && !look.Cues.HideFocus) {
    const int height = textRect.bottom - textRect.top;
    const RECT focus{textLeft + LOWORD(GetTabbedTextExtentW(dc, L" ", 1, 0, nullptr)) - 1, (client.bottom - height) / 2,
                     std::min<LONG>(client.right, textLeft + textWidth + 1), (client.bottom - height) / 2 + height};
    DrawDarkFocus(dc, focus, P::Background);
  }
}

void PaintDarkPushButton(HWND Wnd, bool Hot) {
  TPaintScope paint(Wnd);
  HDC dc = paint.DC();
  if (!dc) return;
  const TButtonLook look(Wnd, Hot);
  const RECT &client = look.Client;
  const bool enabled = look.Enabled, pushed = look.Pushed, hot = look.Hot, focused = look.Focused;
  const bool isDefault = (GetWindowLongW(Wnd, GWL_STYLE) & 0xF) == BS_DEFPUSHBUTTON;

  // The parent's ground around the rounded-off corners, then the face and its frame.
  Fill(dc, client, P::Background);
  Fill(dc, client, !enabled ? P::Background : pushed ? P::Pressed : hot ? P::Hot : P::Raised);
  Frame(dc, client, !enabled ? P::DisabledBorder : (hot || focused || isDefault) ? P::HotBorder : P::Border);
  if (enabled && isDefault) {
    RECT inner = client;
    InflateRect(&inner, -1, -1);
    Frame(dc, inner, P::HotBorder);
  }
  SetTextColor(dc, Palette().Dark(enabled ? P::Text : P::DisabledText));
  const std::wstring caption = ReadWindowText(Wnd);
  RECT text = client;
  if (pushed) OffsetRect(&text, 1, 1);
  DrawTextW(dc, caption.c_str(), static_cast<int>(caption.size()), &text,
            DT_SINGLELINE | DT_VCENTER | DT_CENTER | (look.Cues.HideAccel ? DT_HIDEPREFIX : 0));
  if (focused && !look.Cues.HideFocus) {
    RECT focus = client;
    const int inset = std::max(2, static_cast<int>(client.bottom / 7));  // 3 pixels on a button of 14 dialog units at 96 DPI
    InflateRect(&focus, -inset, -inset);
    DrawDarkFocus(dc, focus, pushed ? P::Pressed : hot ? P::Hot : P::Raised);
  }
}

void PaintDarkComboBox(HWND Wnd) {
  TPaintScope paint(Wnd);
  HDC dc = paint.DC();
  if (!dc) return;
  RECT client{};
  GetClientRect(Wnd, &client);
  COMBOBOXINFO info{};
  info.cbSize = sizeof info;
  if (!GetComboBoxInfo(Wnd, &info)) return;
  const bool enabled = IsWindowEnabled(Wnd) != FALSE;
  const bool dropped = SendMessageW(Wnd, CB_GETDROPPEDSTATE, 0, 0) != 0;
  const bool focused = GetFocus() == Wnd || (info.hwndItem && info.hwndItem != Wnd && GetFocus() == info.hwndItem);
  const LONG style = GetWindowLongW(Wnd, GWL_STYLE);
  const bool fixedList = (style & 3) == CBS_DROPDOWNLIST;

  // The inner edit of the editable styles paints its own text; everything around it is ours.
  if (!fixedList && info.hwndItem && info.hwndItem != Wnd) ExcludeClipRect(dc, info.rcItem.left, info.rcItem.top, info.rcItem.right, info.rcItem.bottom);
  Fill(dc, client, P::Background);
  Frame(dc, client, !enabled ? P::DisabledBorder : (dropped || focused) ? P::HotBorder : P::Border);
  if (!IsRectEmpty(&info.rcButton)) {
    RECT button = info.rcButton;
    if (dropped) Fill(dc, button, P::Pressed);
    DrawArrow(dc, button, enabled ? P::Text : P::DisabledText);
  }
  if (!fixedList) return;

  // The closed field of a fixed list: the entry, on the selection's colours while focused.
  const RECT field = info.rcItem;
  const int index = static_cast<int>(SendMessageW(Wnd, CB_GETCURSEL, 0, 0));
  const bool selected = focused && !dropped && enabled;
  if (style & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) {
    DRAWITEMSTRUCT item{};
    item.CtlType = ODT_COMBOBOX;
    item.CtlID = static_cast<UINT>(GetDlgCtrlID(Wnd));
    item.itemID = static_cast<UINT>(index);
    item.itemAction = ODA_DRAWENTIRE;
    item.itemState = ODS_COMBOBOXEDIT | (selected ? ODS_SELECTED | ODS_FOCUS : 0) | (enabled ? 0 : ODS_DISABLED);
    item.hwndItem = Wnd;
    item.hDC = dc;
    item.rcItem = field;
    item.itemData = static_cast<ULONG_PTR>(SendMessageW(Wnd, CB_GETITEMDATA, static_cast<WPARAM>(index), 0));
    SendMessageW(GetParent(Wnd), WM_DRAWITEM, item.CtlID, reinterpret_cast<LPARAM>(&item));
    return;
  }
  std::wstring text;
  if (index >= 0) {
    const auto length = SendMessageW(Wnd, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
    if (length > 0) {
      text.resize(static_cast<size_t>(length) + 1);
      text.resize(static_cast<size_t>(
          SendMessageW(Wnd, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()))));
    }
  }
  if (selected) {
    FillRect(dc, &field, GetSysColorBrush(COLOR_HIGHLIGHT));
    SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
  } else {
    SetTextColor(dc, Palette().Dark(enabled ? P::Text : P::DisabledText));
  }
  RECT r = field;
  r.left += 2;
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_LEFT);
  if (selected && !KeyboardCues(Wnd).HideFocus) {
    SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
    SetBkColor(dc, GetSysColor(COLOR_HIGHLIGHT));
    DrawFocusRect(dc, &field);
  }
}

void PaintDarkEditFrame(HWND Wnd) noexcept {
  const TmoxWindowDC windowDC(Wnd, TmoxDCArea::WholeWindow);
  HDC dc = windowDC.Get();
  if (!dc) return;
  RECT window{}, client{};
  // Without its rectangles the frame cannot be placed: the system's frame stays.
  if (!Win32Succeeded(GetWindowRect(Wnd, &window), "GetWindowRect") ||
      !Win32Succeeded(GetClientRect(Wnd, &client), "GetClientRect"))
    return;
  MapWindowPoints(Wnd, nullptr, reinterpret_cast<POINT *>(&client), 2);
  OffsetRect(&client, -window.left, -window.top);
  OffsetRect(&window, -window.left, -window.top);
  ExcludeClipRect(dc, client.left, client.top, client.right, client.bottom);
  const bool enabled = IsWindowEnabled(Wnd) != FALSE;
  const bool focused = GetFocus() == Wnd;
  // The field's ground up to a one-pixel frame: the edit's own ground (its WM_CTLCOLOREDIT brush).
  HBRUSH ground = reinterpret_cast<HBRUSH>(SendMessageW(GetParent(Wnd), enabled ? WM_CTLCOLOREDIT : WM_CTLCOLORSTATIC,
                                                        reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(Wnd)));
  FillRect(dc, &window, ground ? ground : Palette().DarkBrush(P::Background));
  Frame(dc, window, !enabled ? P::DisabledBorder : focused ? P::HotBorder : P::Border);
}

void PaintDarkScrollBar(HWND Wnd) noexcept {
  // A list with few rows has no scroll bar shown: the system takes WS_VSCROLL away.
  if (!(GetWindowLongW(Wnd, GWL_STYLE) & WS_VSCROLL)) return;
  SCROLLBARINFO info{};
  info.cbSize = sizeof info;
  RECT window{}, inside{};
  if (!GetScrollBarInfo(Wnd, OBJID_VSCROLL, &info) || (info.rgstate[0] & (STATE_SYSTEM_INVISIBLE | STATE_SYSTEM_OFFSCREEN)) ||
      !GetWindowRect(Wnd, &window) || !IntersectRect(&inside, &info.rcScrollBar, &window) || !EqualRect(&inside, &info.rcScrollBar))
    return;
  const TmoxWindowDC windowDC(Wnd, TmoxDCArea::WholeWindow);
  HDC dc = windowDC.Get();
  if (!dc) return;
  RECT bar = info.rcScrollBar;
  OffsetRect(&bar, -window.left, -window.top);
  Fill(dc, bar, P::Background);
  // The arrow buttons are square (wine's dxyLineButton is not their height).
  const int arrow = std::min(bar.right - bar.left, (bar.bottom - bar.top) / 2);
  const RECT up{bar.left, bar.top, bar.right, bar.top + arrow};
  const RECT down{bar.left, bar.bottom - arrow, bar.right, bar.bottom};
  DrawArrow(dc, down, P::HotBorder);
  DrawArrow(dc, up, P::HotBorder, true);
  if (info.xyThumbBottom > info.xyThumbTop) {
    RECT thumb{bar.left + 2, bar.top + info.xyThumbTop, bar.right - 2, bar.top + info.xyThumbBottom};
    Fill(dc, thumb, P::Border);
  }
}

bool MayDrawScrollBar(UINT Msg) noexcept {
  switch (Msg) {
    case WM_NCPAINT:
    case WM_VSCROLL:
    case WM_MOUSEWHEEL:
    case WM_KEYDOWN:
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP:
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONUP:
    case WM_NCMOUSEMOVE:
    case WM_SHOWWINDOW:
    case WM_WINDOWPOSCHANGED:
    case LB_SETCURSEL:
    case LB_SETTOPINDEX:
      return true;
    default:
      return false;
  }
}
