/*
 * Sizes and places the controls of dialogs from fonts, themes and DPI, and keeps a dialog inside
 * its monitor's work area. TmoxShellUI holds the DPI, the message font and the metrics derived
 * from it; the base form applies them in layout passes that size, then place, the controls.
 * TmoxShellUIForm adds bounds batches, which record moves and carry them out once at the end, and
 * a queue of DPI changes. A queued change waits until no batch and no layout pass is running, and
 * whichever of the two ends last works the queue off.
 */
#include "moxShellForm.h"

#include <commctrl.h>
#include <oleacc.h>

#include <algorithm>
#include <optional>
#include <string>

#include "moxMnemonic.h"
#include "moxScope.h"
#include "moxShellFormUtils.h"
#include "mox7zUtils.h"

namespace {

// Theme parts, states and properties used here (vsstyle.h / vssym32.h values).
constexpr int BP_PUSHBUTTON_PART = 1;
constexpr int PBS_NORMAL_STATE = 1;
constexpr int BP_CHECKBOX_PART = 3;
constexpr int CBS_CHECKEDNORMAL_STATE = 5;
constexpr int BP_GROUPBOX_PART = 4;
constexpr int GBS_NORMAL_STATE = 1;
constexpr int GBS_DISABLED_STATE = 2;
constexpr int TMT_FONT_PROP = 210;
// The system's check box bitmap: 4 columns by 3 rows of glyphs.
constexpr WORD OBM_CHECKBOXES_ID = 32759;

// A GDI object deleted at the end of the scope.
template <class THandle>
class TGdiObject {
public:
  // Takes ownership of the handle; null is allowed and leaves nothing to delete.
  explicit TGdiObject(THandle Handle) noexcept : FHandle(Handle) {}
  ~TGdiObject() {
    if (FHandle) DeleteObject(FHandle);
  }
  // A copy would delete the same GDI object a second time.
  TGdiObject(const TGdiObject &) = delete;
  TGdiObject &operator=(const TGdiObject &) = delete;
  THandle Get() const noexcept { return FHandle; }

private:
  THandle FHandle;
};

// A theme handle: the window's own, or one opened for the BUTTON class at the window's DPI and
// closed at the end of the scope. None when themes are off.
class TButtonTheme {
public:
  explicit TButtonTheme(HWND Wnd) noexcept {
    if (!ThemesEnabled()) return;
    // A handle the window already has belongs to the window and must not be closed here. FOpened
    // marks the other case, the handle opened below, which the destructor closes.
    FTheme = moxGetWindowTheme(Wnd);
    if (!FTheme) {
      FTheme = moxOpenThemeDataForDpi(Wnd, L"BUTTON", GetWindowDpi(Wnd), true);
      FOpened = FTheme != nullptr;
    }
  }
  ~TButtonTheme() {
    if (FOpened) moxCloseThemeData(FTheme);
  }
  TButtonTheme(const TButtonTheme &) = delete;
  TButtonTheme &operator=(const TButtonTheme &) = delete;
  HTHEME Get() const noexcept { return FTheme; }

private:
  HTHEME FTheme = nullptr;
  bool FOpened = false;
};

// The size a control shows Text at: one line, '&' marking the mnemonic as the control draws it.
SIZE CaptionSize(HDC DC, HFONT Font, const std::wstring &Text) noexcept {
  SIZE size{0, 0};
  if (!DC) return size;
  // Without a font the text is measured in whatever font the device context holds.
  HGDIOBJ old = Font ? SelectObject(DC, Font) : nullptr;
  RECT r{0, 0, 0, 0};
  if (DrawTextW(DC, Text.c_str(), static_cast<int>(Text.size()), &r, DT_CALCRECT | DT_SINGLELINE))
    size = {r.right - r.left, r.bottom - r.top};
  // The font has to leave the device context before the caller's TGdiObject deletes it, because
  // GDI does not delete a font that is still selected.
  if (old) SelectObject(DC, old);
  return size;
}

// The height of "qW" (a descender and a capital) in the font, on the window's device context.
int TextLineHeight(HWND Wnd, HFONT Font) noexcept {
  TmoxWindowDC dc(Wnd);
  return MeasureText(dc.Get(), Font, L"qW").cy;
}

bool IsWindowsXPOrLater() noexcept {
  const TmoxWindowsVersion &v = ShellWindowsVersion();
  // Windows 2000 reports 5.0 and fails the test; XP reports 5.1 and passes.
  return (v.Major == 5 && v.Minor != 0) || v.Major > 5;
}

// The first control below Control, in focus order, that can take the focus.
TmoxWinControl *FirstFocusableChild(TmoxWinControl *Control) {
  for (int i = 0; i < Control->GetControlCount(); ++i) {
    TmoxWinControl *child = Control->GetControl(i);
    // A control with children is searched but never returned itself. A control without children
    // must both accept the focus and be a tab stop.
    if (child->GetControlCount() == 0) {
      if (child->CanFocus() && child->GetTabStop()) return child;
    } else if (TmoxWinControl *inner = FirstFocusableChild(child)) {
      return inner;
    }
  }
  return nullptr;
}

// True when Key is the caption's access key, without regard to case.
bool IsAccelerator(wchar_t Key, const std::wstring &Caption) {
  const std::optional<wchar_t> accessKey = MnemonicAccessKey(Caption);
  // CharUpperW takes a value whose upper bits are zero as a single character, not as a pointer to
  // a string, and returns the converted character the same way. That makes the two results
  // comparable directly.
  return accessKey && CharUpperW(reinterpret_cast<LPWSTR>(static_cast<ULONG_PTR>(*accessKey))) ==
                          CharUpperW(reinterpret_cast<LPWSTR>(static_cast<ULONG_PTR>(Key)));
}

}  // namespace

TmoxTextSize FontLettersSize(HDC DC, HFONT Font) noexcept {
  const std::wstring letters(BaseUnitsText.begin(), BaseUnitsText.end());
  const SIZE size = MeasureText(DC, Font, letters);
  return {size.cx, size.cy};
}

// --- TmoxShellUI

TmoxShellUI::TmoxShellUI(HWND Window, int ADpiY, int ADpiX) {
  // One missing value replaces both: with 120 and 0 the 120 is dropped too, and the two axes take
  // the DPI of the window, or of the system when there is no window.
  if (ADpiY == 0 || ADpiX == 0) ADpiY = ADpiX = static_cast<int>(Window ? GetWindowDpi(Window) : GetSystemDpi());
  DpiY = ADpiY;
  DpiX = ADpiX;
  MessageFont.OnChange = [this] { FontChanged(); };
}

// Runs on every change of MessageFont through its OnChange, so the metrics follow the font without
// the callers having to recompute them.
void TmoxShellUI::FontChanged() {
  const TmoxMeasureDC dc;
  SetBaseUnits(FontLettersSize(dc.Get(), MessageFont.GetHandle()));
}

HFONT TmoxShellUI::CreateMessageFont() {
  NONCLIENTMETRICSW metrics{};
  // The record grew by the padded border width in version 6; older systems refuse the larger size.
  metrics.cbSize = ShellWindowsVersion().Major < 6 ? 500 : 504;
  // Asks for the font at the wanted DPI first. Where that call fails, the plain one below answers
  // for the system DPI and the result is scaled by hand.
  if (!moxSystemParametersInfoForDpi(SPI_GETNONCLIENTMETRICS, metrics.cbSize, &metrics, 0, static_cast<UINT>(DpiX),
                                     false)) {
    if (!SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, metrics.cbSize, &metrics, 0)) return nullptr;
    const int systemDpi = static_cast<int>(GetSystemDpi());
    if (systemDpi != DpiX) {
      // A height of -12 at a system DPI of 96 becomes -18 for 144. The width is set to 0 so that
      // GDI picks the one that suits the new height.
      metrics.lfMessageFont.lfHeight = moxMulDiv(metrics.lfMessageFont.lfHeight, DpiX, systemDpi);
      metrics.lfMessageFont.lfWidth = 0;
    }
  }
  return CreateFontIndirectW(&metrics.lfMessageFont);
}

void TmoxShellUI::ReloadFont() { MessageFont.SetHandle(CreateMessageFont()); }

bool TmoxShellUI::SetDpi(HWND Window, int Dpi) { return SetDpi(Window, Dpi, Dpi); }

bool TmoxShellUI::SetDpi(HWND Window, int ADpiY, int ADpiX) {
  if (ADpiY == 0 || ADpiX == 0) ADpiY = ADpiX = static_cast<int>(Window ? GetWindowDpi(Window) : GetSystemDpi());
  // An unchanged DPI leaves the font and metrics alone, including what Shrink has made smaller.
  // FitToWorkArea relies on this: it re-applies the UI after each shrink step, and a reload here
  // would undo the step.
  if (ADpiY == DpiY && ADpiX == DpiX) return false;
  DpiY = ADpiY;
  DpiX = ADpiX;
  // Comes after both DPI fields are stored, as CreateMessageFont reads DpiX.
  ReloadFont();
  return true;
}

// Takes one step per call, either tighter spacing or a smaller font, and returns false once no
// step is left. Callers loop on the result, so a step that changed nothing yet returned true would
// never end.
bool TmoxShellUI::Shrink() {
  switch (NextShrinkStep(MessageFont.GetHeight())) {
    case TmoxShrinkStep::Spacing:
      ShrinkSpacing();
      return true;
    case TmoxShrinkStep::Font:
      // A negative height gives the character height, so adding 1 makes the font smaller: -12
      // becomes -11.
      MessageFont.SetHeight(MessageFont.GetHeight() + 1);  // recomputes with ShrinkCount 0
      return true;
    case TmoxShrinkStep::None:
      break;
  }
  return false;
}

void TmoxShellUI::AutoSizeButton(TmoxButton *Button) {
  const std::wstring caption = Button->GetCaption();
  HWND wnd = Button->GetWindowHandle();
  TmoxBaseUnits base{};
  SIZE text{0, 0};
  bool measured = false;
  {
    TButtonTheme theme(wnd);
    TmoxWindowDC dc(wnd);
    LOGFONTW themeFont{};
    // The theme's push button font is preferred, and both the base units and the caption are
    // measured with it. Mixing it with the button's own font would give a minimum size that does
    // not belong to the text.
    if (theme.Get() && dc.Get() &&
        SUCCEEDED(moxGetThemeFont(theme.Get(), dc.Get(), BP_PUSHBUTTON_PART, PBS_NORMAL_STATE, TMT_FONT_PROP, &themeFont))) {
      TGdiObject<HFONT> font(CreateFontIndirectW(&themeFont));
      TmoxShellMetrics m;
      m.SetBaseUnits(FontLettersSize(dc.Get(), font.Get()));
      base = m.BaseUnits;
      text = CaptionSize(dc.Get(), font.Get(), caption);
      measured = true;
    }
  }
  // Reached without themes, without a device context, or when the theme names no font for the
  // button.
  if (!measured) {
    TmoxWindowDC dc(wnd);
    TmoxShellMetrics m;
    m.SetBaseUnits(FontLettersSize(dc.Get(), Button->GetFont().GetHandle()));
    base = m.BaseUnits;
    text = CaptionSize(dc.Get(), Button->GetFont().GetHandle(), caption);
  }
  // The minimum is 50 by 14 dialog units, and the caption gets three base widths of room. With
  // base units of 8 by 16 the minimum is 100 by 28 pixels; a caption 90 pixels wide needs 90 + 24
  // = 114 and so widens the button.
  int width = std::max(moxMulDiv(50, base.Width, 4), static_cast<int>(text.cx) + 3 * base.Width);
  const int height = std::max(moxMulDiv(14, base.Height, 8), static_cast<int>(text.cy));
  if (wnd && IsWindowsXPOrLater()) {
    BUTTON_IMAGELIST images{};
    SIZE icon{0, 0};
    int cx = 0, cy = 0;
    if (SendMessageW(wnd, BCM_GETIMAGELIST, 0, reinterpret_cast<LPARAM>(&images)) && images.himl &&
        ImageList_GetIconSize(images.himl, &cx, &cy)) {
      icon = {cx, cy};
      // Only an image beside the text takes width, together with the margin on its own side. Other
      // alignments leave the width as it is, and the height ignores the image in each case.
      if (images.uAlign == BUTTON_IMAGELIST_ALIGN_LEFT) width += images.margin.left + icon.cx;
      else if (images.uAlign == BUTTON_IMAGELIST_ALIGN_RIGHT) width += images.margin.right + icon.cx;
    }
  }
  // Split buttons came with Windows Vista, version 6. Both style bits must be set before the
  // button is asked for its drop-down part, whose width is added to the rest.
  if (wnd && ShellWindowsVersion().Major > 5 && (GetWindowLongW(wnd, GWL_STYLE) & 0xC) == 0xC) {
    BUTTON_SPLITINFO split{};
    split.mask = BCSIF_STYLE | BCSIF_SIZE;
    if (SendMessageW(wnd, BCM_GETSPLITINFO, 0, reinterpret_cast<LPARAM>(&split))) width += split.size.cx;
  }
  Button->SetBounds(Button->GetLeft(), Button->GetTop(), width, height);
}

void TmoxShellUI::AutoSizeCheckBox(TmoxCheckBox *CheckBox) {
  // The leading space is the gap between the glyph and the caption, measured in the same font as
  // the text.
  const std::wstring text = L" " + CheckBox->GetCaption();
  HWND wnd = CheckBox->GetWindowHandle();
  // The glyph size is refined in stages: this default, then the system bitmap, then at least 13
  // pixels scaled to the DPI, and last the theme's own size, which replaces the others outright.
  SIZE glyph{13, 13};
  {
    TGdiObject<HBITMAP> bitmap(static_cast<HBITMAP>(
        LoadImageW(nullptr, MAKEINTRESOURCEW(OBM_CHECKBOXES_ID), IMAGE_BITMAP, 0, 0, LR_DEFAULTCOLOR)));
    BITMAP info{};
    if (bitmap.Get() && GetObjectW(bitmap.Get(), sizeof info, &info) == sizeof info)
      glyph = {info.bmWidth / 4, info.bmHeight / 3};
  }
  // Systems that do not scale that bitmap still draw the glyph at the window's DPI.
  const int scaledGlyph = moxMulDiv(13, static_cast<int>(wnd ? GetWindowDpi(wnd) : GetSystemDpi()), 96);
  // At 192 DPI the scaled size is 26, so a bitmap glyph of 13 by 13 gives way to 26 by 26.
  glyph = {std::max<LONG>(glyph.cx, scaledGlyph), std::max<LONG>(glyph.cy, scaledGlyph)};
  SIZE textSize{0, 0};
  bool measured = false;
  TmoxWindowDC dc(wnd);
  {
    TButtonTheme theme(wnd);
    if (theme.Get() && dc.Get()) {
      SIZE part{};
      if (SUCCEEDED(moxGetThemePartSize(theme.Get(), dc.Get(), BP_CHECKBOX_PART, CBS_CHECKEDNORMAL_STATE, nullptr,
                                        TS_TRUE, &part)))
        glyph = {part.cx, part.cy + 4};
      LOGFONTW themeFont{};
      if (SUCCEEDED(moxGetThemeFont(theme.Get(), dc.Get(), BP_CHECKBOX_PART, CBS_CHECKEDNORMAL_STATE, TMT_FONT_PROP,
                                    &themeFont))) {
        TGdiObject<HFONT> font(CreateFontIndirectW(&themeFont));
        textSize = CaptionSize(dc.Get(), font.Get(), text);
        measured = true;
      }
    }
  }
  // Also needed when a theme is there but names no font; the glyph size taken from the theme stays
  // in use.
  if (!measured) textSize = CaptionSize(dc.Get(), CheckBox->GetFont().GetHandle(), text);
  int width = glyph.cx, height = glyph.cy;
  // With an empty caption only the leading space is left, and the control shrinks to its glyph.
  // Otherwise a glyph of 13 and a text of 60 by 15 give 13 + 60 + 2 = 75 wide and 15 high.
  if (text != L" ") {
    width = glyph.cx + textSize.cx + 2;
    height = std::max(glyph.cy, textSize.cy);
  }
  CheckBox->SetBounds(CheckBox->GetLeft(), CheckBox->GetTop(), width, height);
}

void TmoxShellUI::AutoSizeEdit(TmoxEdit *Edit) {
  // Sets the client height, so the border comes on top of the line of text instead of cutting into
  // it.
  Edit->SetClientHeight(TextLineHeight(Edit->GetWindowHandle(), Edit->GetFont().GetHandle()));
}

void TmoxShellUI::AlignLabelToEdit(TmoxWinControl *Label, TmoxWinControl *Control) {
  HWND controlWnd = Control->GetWindowHandle();
  TmoxWinControl *parent = Label->GetParent();
  HWND parentWnd = parent ? parent->GetWindowHandle() : nullptr;
  // Without both windows the tops are simply made equal; the finer alignment uses the client
  // offset of a control that has its window.
  if (!controlWnd || !parentWnd) {
    Label->SetTop(Control->GetTop());
    return;
  }
  Label->SetTop(LabelTopForEdit(Control->GetTop(), Control->GetClientOffset().y));
}

void TmoxShellUI::AlignLabelToComboBox(TmoxWinControl *Label, TmoxComboBox *ComboBox) {
  LONG kind = 0;
  // A window that exists is asked for its real style, whose low two bits hold the kind. Before
  // that the property is translated into the same CBS constants.
  if (HWND wnd = ComboBox->GetWindowHandle()) kind = GetWindowLongW(wnd, GWL_STYLE) & 3;
  else kind = ComboBox->GetStyle() == TmoxComboStyle::Simple ? CBS_SIMPLE
              : ComboBox->GetStyle() == TmoxComboStyle::DropDown ? CBS_DROPDOWN
                                                                   : CBS_DROPDOWNLIST;
  Label->SetTop(LabelTopForComboBox(ComboBox->GetTop(), ComboBox->GetHeight(), Label->GetHeight(), kind));
}

void TmoxShellUI::CenterButtonOnEdit(TmoxWinControl *Edit, TmoxWinControl *Button) {
  Button->SetTop(ButtonTopForEdit(Edit->GetTop(), Edit->GetHeight(), Button->GetHeight()));
}

// --- TmoxShellEdit

TmoxShellEdit::TmoxShellEdit(TmoxComponent *AOwner) : TmoxEdit(AOwner) { SetAutoSize(false); }

// --- TmoxShellComboBox

TmoxShellComboBox::TmoxShellComboBox(TmoxComponent *AOwner) : TmoxComboBox(AOwner) {}

std::wstring TmoxShellComboBox::GetItemText(int Index) const { return GetItem(Index); }

void TmoxShellComboBox::CreateParams(TmoxCreateParams &Params) {
  TmoxComboBox::CreateParams(Params);
  const DWORD kind = Params.Style & 3;
  // Editable kinds are drawn here in any case. A pure drop-down list is left to the system unless
  // a subclass has item texts of its own.
  if (kind == CBS_DROPDOWN || kind == CBS_SIMPLE || (kind == CBS_DROPDOWNLIST && HasOwnItemText()))
    Params.Style |= CBS_OWNERDRAWFIXED;
}

void TmoxShellComboBox::CreateWnd() {
  TmoxComboBox::CreateWnd();
  // A value of -1 means that no earlier window left a selection behind.
  if (FSavedSelStart >= 0 && FSavedSelLength >= 0) SetSel(FSavedSelStart, FSavedSelLength);
}

void TmoxShellComboBox::DestroyWnd() {
  if (HandleAllocated()) {
    // The selection lives in the window, so it is read before the base class destroys it.
    FSavedSelStart = GetSelStart();
    FSavedSelLength = GetSelLength();
  }
  TmoxComboBox::DestroyWnd();
}

void TmoxShellComboBox::DrawItem(int Index, const RECT &Rect, UINT State, TmoxCanvas &Canvas) {
  const bool selected = (State & ODS_SELECTED) != 0;
  Canvas.SetFont(GetFont());
  Canvas.SetBrushColor(selected ? clHighlight : clWindow);
  Canvas.SetTextColor(selected ? clHighlightText : (State & ODS_DISABLED) ? clGrayText : clWindowText);
  Canvas.FillRect(Rect);
  // An index outside the list still gets its background and focus frame, but no text is asked for.
  if (Index >= 0 && Index < GetItemCount()) {
    RECT r = Rect;
    r.left += 2;
    // DT_NOPREFIX shows an ampersand in an item as it is, instead of taking it for a mnemonic
    // mark.
    Canvas.TextRect(r, GetItemText(Index), DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  }
  if ((State & ODS_FOCUS) && !(State & ODS_NOFOCUSRECT)) ::DrawFocusRect(Canvas.GetHandle(), &Rect);
}

void TmoxShellComboBox::MeasureItem(UINT &Height) {
  Height = static_cast<UINT>(TextLineHeight(GetWindowHandle(), GetFont().GetHandle()));
}

void TmoxShellComboBox::FontChanged() {
  TmoxComboBox::FontChanged();
  TmoxWinControl *parent = GetParent();
  // Measured on the parent's window, not on the control's own as in MeasureItem.
  const int height = TextLineHeight(parent ? parent->GetWindowHandle() : nullptr, GetFont().GetHandle());
  if (height != GetItemHeight()) SetItemHeight(height);
}

// --- TmoxShellGroupBox

TmoxShellGroupBox::TmoxShellGroupBox(TmoxComponent *AOwner) : TmoxCustomControl(AOwner) {
  SetBounds(0, 0, 185, 105);
}

TmoxShellGroupBox::~TmoxShellGroupBox() { CloseTheme(); }

LONG TmoxShellGroupBox::GetAccessibleRole() noexcept { return ROLE_SYSTEM_GROUPING; }

bool TmoxShellGroupBox::GetAccessibleName(std::wstring &Name) {
  Name = MnemonicFreeText(GetCaption());  // the caption is drawn with its mnemonic underlined
  return true;
}

void TmoxShellGroupBox::SetCtl3D(bool Value) {
  if (Value == FCtl3D) return;
  FCtl3D = Value;
  Invalidate();
}

void TmoxShellGroupBox::CreateParams(TmoxCreateParams &Params) {
  TmoxCustomControl::CreateParams(Params);
  // No redraw of the whole box on every resize: it repaints itself when its size changes.
  Params.WinClassName = L"TmoxShellGroupBox";
  Params.WindowClassStyle = CS_DBLCLKS;
  // Lets keyboard navigation in a dialog step into the controls inside the box.
  Params.ExStyle |= WS_EX_CONTROLPARENT;
}

// Returns the area left for child controls, smaller than the real client area: the height of a
// digit goes for the caption and the inset for the frame. For 185 by 105 pixels, a text height of
// 15 and FCtl3D set, it is (2, 17) to (183, 103). Code that needs the whole window calls
// ::GetClientRect instead.
RECT TmoxShellGroupBox::GetClientRect() {
  RECT r = TmoxCustomControl::GetClientRect();
  {
    TmoxWindowDC dc(GetWindowHandle());
    r.top += MeasureText(dc.Get(), GetFont().GetHandle(), L"0").cy;
  }
  const int inset = FCtl3D ? 2 : 1;
  InflateRect(&r, -inset, -inset);
  return r;
}

void TmoxShellGroupBox::OpenTheme() noexcept {
  // Closing first lets this be called again after a theme or DPI change without leaking the
  // earlier handle.
  CloseTheme();
  HWND wnd = GetWindowHandle();
  // FTheme then stays null, which makes Paint draw the frame itself.
  if (!wnd || !ThemesEnabled()) return;
  FTheme = moxOpenThemeDataForDpi(wnd, L"BUTTON", GetWindowDpi(wnd), false);
  if (!FTheme) FTheme = moxOpenThemeData(wnd, L"BUTTON");
}

void TmoxShellGroupBox::CloseTheme() noexcept {
  if (FTheme) moxCloseThemeData(FTheme);
  // Clearing the handle makes a second call harmless, as happens when the destructor follows
  // WM_DESTROY.
  FTheme = nullptr;
}

int TmoxShellGroupBox::CaptionInset() {
  // Asked for at each painting and not stored, so the caption follows the form's metrics when they
  // change. Outside such a form a fixed 8 pixels is used.
  if (auto *form = dynamic_cast<TmoxShellBaseUIForm *>(GetTopParent())) return form->ShellUI().GroupBoxSideMargin;
  return 8;
}

void TmoxShellGroupBox::WndProc(TmoxMessage &Message) {
  switch (Message.Msg) {
    case WM_NCCREATE:
      // The base class goes first because OpenTheme does nothing without a window handle.
      TmoxCustomControl::WndProc(Message);
      OpenTheme();
      return;
    case WM_MOX_DPICHANGED_BEFOREPARENT:
    case WM_THEMECHANGED:
      OpenTheme();
      Invalidate();
      break;
    case WM_DESTROY:
      CloseTheme();
      break;
    case WM_ERASEBKGND: {
      // The whole window, not the area left for children, takes the parent's background.
      RECT r{};
      ::GetClientRect(GetWindowHandle(), &r);
      FillRect(reinterpret_cast<HDC>(Message.WParam), &r, GetBrush());
      // Tells the system that the background is done, so it does not erase again.
      Message.Result = 1;
      return;
    }
    case CM_DIALOGCHAR:
      // A matching key is used up even when no child can take the focus. A key that does not match
      // goes on to the base class.
      if (IsAccelerator(static_cast<wchar_t>(Message.WParam), GetCaption()) && CanFocus()) {
        if (TmoxWinControl *first = FirstFocusableChild(this)) first->SetFocus();
        Message.Result = 1;
        return;
      }
      break;
  }
  TmoxCustomControl::WndProc(Message);
}

void TmoxShellGroupBox::Paint(TmoxCanvas &Canvas) {
  HWND wnd = GetWindowHandle();
  Canvas.SetFont(GetFont());
  if (!GetEnabled()) Canvas.SetTextColor(clGrayText);
  Canvas.SetBrushClear();
  RECT client{};
  ::GetClientRect(wnd, &client);

  const std::wstring caption = GetCaption();
  RECT captionRect{0, 0, 0, 0};
  if (!caption.empty()) {
    // The first call only measures and fills the rectangle; it is moved into place before the
    // second call draws.
    Canvas.TextRect(captionRect, caption, DT_CALCRECT | DT_SINGLELINE);
    const int inset = CaptionInset();
    const int width = captionRect.right - captionRect.left;
    const bool rightToLeft = (GetWindowLongW(wnd, GWL_EXSTYLE) & WS_EX_RTLREADING) != 0;
    // Right-to-left captions are measured from the other edge: a client width of 185, an inset of
    // 8 and a text width of 40 put the left side at 137.
    OffsetRect(&captionRect, rightToLeft ? client.right - inset - width : inset, 0);
    Canvas.TextRect(captionRect, caption, DT_SINGLELINE | (rightToLeft ? DT_RTLREADING : 0));
  }
  // Keeps the frame, drawn next, from running through the caption. An empty caption leaves an
  // empty rectangle, which excludes nothing.
  Canvas.ExcludeClipRect(captionRect);

  RECT frame = client;
  // The top line of the frame runs through the middle of the caption: a height of 15 lowers it by
  // 7.
  if (!caption.empty()) frame.top += (captionRect.bottom - captionRect.top) / 2;
  if (FTheme) {
    moxDrawThemeBackground(FTheme, Canvas.GetHandle(), BP_GROUPBOX_PART,
                           GetEnabled() ? GBS_NORMAL_STATE : GBS_DISABLED_STATE, &frame, nullptr);
  } else if (FCtl3D) {
    // Two frames one pixel apart give the etched look. The light one starts at (1, 1) relative to
    // the frame; the dark one is the same rectangle moved back by one pixel, so both stay inside
    // the area.
    ++frame.left;
    ++frame.top;
    Canvas.FrameRect(frame, clBtnHighlight);
    OffsetRect(&frame, -1, -1);
    Canvas.FrameRect(frame, clBtnShadow);
  } else {
    Canvas.FrameRect(frame, clWindowFrame);
  }
  // Without this, later drawing on the same canvas would still leave out the caption's area.
  Canvas.ResetClipRegion();
}

void TmoxShellGroupBox::Resize() {
  TmoxCustomControl::Resize();
  Invalidate();
}

void TmoxShellGroupBox::TextChanged() {
  TmoxCustomControl::TextChanged();
  Invalidate();
}

void TmoxShellGroupBox::EnabledChanged() {
  TmoxCustomControl::EnabledChanged();
  Invalidate();
}

// --- TmoxShellBaseUIForm

TmoxShellBaseUIForm::TmoxShellBaseUIForm(TmoxComponent *AOwner) : TmoxForm(AOwner) {
  // Held just until AfterConstruction has created the windows, and released there.
  if (IsLibraryModule()) FActivationContext = std::make_unique<TmoxShellActivationContext>();
}

TmoxShellBaseUIForm::~TmoxShellBaseUIForm() {
  // The controls go while the metrics they paint with still exist.
  MarkDestroying();
  DestroyComponents();
}

TmoxShellUIClass TmoxShellBaseUIForm::GetShellUIClass() const { return &TmoxShellUI::CreateInstance<TmoxShellUI>; }

TmoxShellUI &TmoxShellBaseUIForm::ShellUI() {
  // The first call fixes which class of metrics the form uses. Made from a base class constructor,
  // it would not reach the GetShellUIClass of a derived form, since virtual calls do not go that
  // far down yet.
  if (!FShellUI) FShellUI = GetShellUIClass()(GetWindowHandle(), 0, 0);
  return *FShellUI;
}

void TmoxShellBaseUIForm::ChangeDpi(int DpiY, int DpiX) {
  // Before construction is finished there is no complete set of controls to lay out;
  // AfterConstruction runs the first layout itself.
  if (!IsReady()) return;
  ShellUI().SetDpi(GetWindowHandle(), DpiY, DpiX);
  ApplyUI();
}

void TmoxShellBaseUIForm::UpdateUI() { ChangeDpi(0, 0); }

template <class TStep>
void TmoxShellBaseUIForm::RunLayoutPass(TStep Step) {
  // The pass sizes the controls, then places them: each window moves once, at its end.
  ++FLayoutDepth;
  BeginDeferredMoves();
  // Passes can nest, since ArrangeControls may resize the form and Resize then runs a pass of its
  // own. LayoutPassEnded comes last and once, after the outermost pass has moved its windows.
  auto endPass = [this] {
    --FLayoutDepth;
    EndDeferredMoves();
    if (FLayoutDepth == 0) LayoutPassEnded();
  };
  // A step that fails ends the pass all the same: the windows move and a DPI change that arrived
  // meanwhile is applied.
  RunThenFinish(Step, endPass);
}

void TmoxShellBaseUIForm::ApplyUI() {
  RunLayoutPass([this] {
    // The font goes first because UpdateMetrics sizes the controls by it, and ArrangeControls then
    // places them by those sizes.
    GetFont().Assign(ShellUI().MessageFont);
    UpdateMetrics();
    ArrangeControls();
    Invalidate();
  });
}

void TmoxShellBaseUIForm::WindowCreated() {
  TmoxForm::WindowCreated();
  // The DPI is the window's, known now: the controls' windows are made with the message font at
  // that DPI instead of being made with the form resource's font and changed afterwards.
  ShellUI().SetDpi(GetWindowHandle(), 0);
  GetFont().Assign(ShellUI().MessageFont);
  // The controls' windows are made next: with the sizes the first layout gives them, so that it
  // only places them (a combo box that is sized takes its list's height again).
  if (!FConstructed) UpdateMetrics();
}

void TmoxShellBaseUIForm::AfterConstruction() {
  TmoxForm::AfterConstruction();
  // The window takes the DPI and the message font as it is made (WindowCreated). The controls'
  // windows are made with it, and the first layout moves each of them once.
  BeginDeferredMoves();
  TmoxScopeExit moveWindows([this] { EndDeferredMoves(); });
  HandleNeeded();
  // In a library the child windows are created here, inside the module's activation context.
  FActivationContext.reset();
  // Must be set before UpdateUI, which does nothing until IsReady returns true.
  FConstructed = true;
  UpdateUI();
}

void TmoxShellBaseUIForm::WndProc(TmoxMessage &Message) {
  switch (Message.Msg) {
    case WM_NCCREATE:
      TmoxForm::WndProc(Message);
      ThemeClose();
      ThemeOpen();
      return;
    case WM_NCDESTROY:
      ThemeClose();
      break;
    case WM_THEMECHANGED:
    case WM_MOX_DPICHANGED_BEFOREPARENT:
      DefaultHandler(Message);
      // Reloaded explicitly, because the SetDpi call inside UpdateUI does nothing while the DPI is
      // the same, and a new theme can bring another message font without a DPI change.
      ShellUI().ReloadFont();
      ThemeClose();
      ThemeOpen();
      if (Message.Msg == WM_THEMECHANGED) ThemeChanged();
      else UpdateUI();
      Invalidate();
      return;
  }
  TmoxForm::WndProc(Message);
}

void TmoxShellBaseUIForm::Resize() {
  TmoxForm::Resize();
  if (!CanArrange() || IsDestroying()) return;
  {
    // ArrangeControls may set the client size, which leads back here. The flag makes CanArrange
    // false for that inner call, so it cannot start another arrangement.
    FInResize = true;
    TmoxScopeExit resized([this] { FInResize = false; });
    RunLayoutPass([this] { ArrangeControls(); });
  }
  Invalidate();
}

// --- TmoxShellUIForm

TmoxShellUIForm::TmoxShellUIForm(TmoxComponent *AOwner) : TmoxShellBaseUIForm(AOwner) { SwitchThreadDpiAwareness(); }

TmoxShellUIForm::TmoxShellUIForm(CreateForWindow Args) : TmoxShellBaseUIForm(nullptr) {
  SwitchThreadDpiAwareness();
  FOwnerWnd = FCenterWnd = Args.OwnerWnd;
}

TmoxShellUIForm::TmoxShellUIForm(CreateForWindows Args) : TmoxShellBaseUIForm(nullptr) {
  SwitchThreadDpiAwareness();
  // Either window stands in for the other when one is null. With both null the form has no owner
  // and is centred on the screen.
  FOwnerWnd = Args.OwnerWnd ? Args.OwnerWnd : Args.CenterWnd;
  FCenterWnd = Args.CenterWnd ? Args.CenterWnd : FOwnerWnd;
}

TmoxShellUIForm::~TmoxShellUIForm() {
  // AfterConstruction gives the context back as well; this covers a form destroyed before it got
  // that far.
  RestoreThreadDpiAwareness(FSavedDpiContext);
  delete FOwnerTimer;  // its tick refers to this form
  FOwnerTimer = nullptr;
}

void TmoxShellUIForm::SwitchThreadDpiAwareness() noexcept {
  // Has to happen before the window is made, because a window keeps the DPI awareness its thread
  // had at creation. A null result means the system refused this context, and the older
  // per-monitor one is tried next.
  FSavedDpiContext = SetThreadDpiAwareness(DpiAwarenessContextPerMonitorAwareV2());
  FPerMonitorV2 = true;
  if (!FSavedDpiContext) {
    FSavedDpiContext = SetThreadDpiAwareness(DpiAwarenessContextPerMonitorAware());
    FPerMonitorV2 = false;
  }
}

SIZE TmoxShellUIForm::GetInitialClientSize() {
  if (GetBorderStyle() == TmoxBorderStyle::Sizeable) return {GetBoundsClientWidth(), GetBoundsClientHeight()};
  // Zero means that no size is asked for: AfterConstruction sets only positive values.
  return {0, 0};
}

void TmoxShellUIForm::CreateParams(TmoxCreateParams &Params) {
  TmoxShellBaseUIForm::CreateParams(Params);
  // The window is created without an owner; AttachOwner sets it when the form is shown.
  Params.WndParent = nullptr;
  RECT work{0, 0, 640, 480};
  MONITORINFO info{};
  info.cbSize = sizeof info;
  if (GetMonitorInfoW(MonitorFromWindow(FCenterWnd, MONITOR_DEFAULTTONEAREST), &info)) work = info.rcWork;
  RECT r = work;
  AdjustCreateRect(r);
  // The window starts out as large as the work area. Any change by AdjustCreateRect counts as a
  // placement of its own, and AfterConstruction then neither applies the initial size nor centres
  // the form.
  FPlacedByHook = !EqualRect(&r, &work);
  Params.X = r.left;
  Params.Y = r.top;
  Params.Width = r.right - r.left;
  Params.Height = r.bottom - r.top;
}

void TmoxShellUIForm::AfterConstruction() {
  // The thread takes back the DPI awareness the constructor found, however construction ends.
  TmoxScopeExit restoreAwareness([this] { RestoreThreadDpiAwareness(FSavedDpiContext); });
  TmoxShellBaseUIForm::AfterConstruction();
  if (!FPlacedByHook) {
    const SIZE initial = GetInitialClientSize();
    if (initial.cx > 0) SetBoundsClientWidth(initial.cx);
    if (initial.cy > 0) SetBoundsClientHeight(initial.cy);
  }
  FReady = true;
  FitToWorkArea();
  // Centring waits for FitToWorkArea, which may still change the size.
  if (!FPlacedByHook && FCenterOnCreate) CenterOnCreate();
}

void TmoxShellUIForm::CenterOnCreate() {
  HWND wnd = GetHandle();
  // The centre window comes before the owner. A form with a parent but neither of these stays
  // where it is, and the rest go to the middle of the screen.
  if (FCenterWnd) CenterWindowOnWindow(wnd, FCenterWnd);
  else if (FOwnerWnd) CenterWindowOnWindow(wnd, FOwnerWnd);
  else if (GetParent()) return;
  else CenterWindowOnScreen(wnd);
  UpdateBoundsFromWindow();
}

// During a batch these getters add the recorded change to the real value, so layout code reads
// back what it has just set. With a real left of 100, setting 130 records 30 and reads 130 while
// the window has not moved.
int TmoxShellUIForm::GetBoundsLeft() const { return GetLeft() + (InBoundsBatch() ? FBoundsDelta.Left : 0); }
int TmoxShellUIForm::GetBoundsTop() const { return GetTop() + (InBoundsBatch() ? FBoundsDelta.Top : 0); }
int TmoxShellUIForm::GetBoundsWidth() const { return GetWidth() + (InBoundsBatch() ? FBoundsDelta.Width : 0); }
int TmoxShellUIForm::GetBoundsHeight() const { return GetHeight() + (InBoundsBatch() ? FBoundsDelta.Height : 0); }

int TmoxShellUIForm::GetBoundsClientWidth() {
  if (!InBoundsBatch()) return GetClientWidth();
  // The recorded width change covers the whole window. The part of it that goes to a thicker frame
  // at the new DPI is taken off, and the rest belongs to the client area.
  return GetClientWidth() + FBoundsDelta.Width - FNonClientDelta.Width;
}

int TmoxShellUIForm::GetBoundsClientHeight() {
  if (!InBoundsBatch()) return GetClientHeight();
  return GetClientHeight() + FBoundsDelta.Height - FNonClientDelta.Height;
}

void TmoxShellUIForm::SetBoundsLeft(int Value) {
  if (InBoundsBatch()) FBoundsDelta.Left = Value - GetLeft();
  else TmoxShellBaseUIForm::SetBounds(Value, GetTop(), GetWidth(), GetHeight());
}

void TmoxShellUIForm::SetBoundsTop(int Value) {
  if (InBoundsBatch()) FBoundsDelta.Top = Value - GetTop();
  else TmoxShellBaseUIForm::SetBounds(GetLeft(), Value, GetWidth(), GetHeight());
}

void TmoxShellUIForm::SetBoundsWidth(int Value) {
  if (InBoundsBatch()) FBoundsDelta.Width = Value - GetWidth();
  else TmoxShellBaseUIForm::SetBounds(GetLeft(), GetTop(), Value, GetHeight());
}

void TmoxShellUIForm::SetBoundsHeight(int Value) {
  if (InBoundsBatch()) FBoundsDelta.Height = Value - GetHeight();
  else TmoxShellBaseUIForm::SetBounds(GetLeft(), GetTop(), GetWidth(), Value);
}

void TmoxShellUIForm::SetBoundsClientWidth(int Value) {
  // The inverse of GetBoundsClientWidth. With a client width of 400, a window width of 416 and a
  // frame growing by 8, asking for 600 records 600 + 8 - 400 = 208: the window becomes 624 wide
  // and the getter returns 400 + 208 - 8 = 600.
  if (InBoundsBatch()) FBoundsDelta.Width = Value + FNonClientDelta.Width - GetClientWidth();
  else SetClientWidth(Value);
}

void TmoxShellUIForm::SetBoundsClientHeight(int Value) {
  if (InBoundsBatch()) FBoundsDelta.Height = Value + FNonClientDelta.Height - GetClientHeight();
  else SetClientHeight(Value);
}

void TmoxShellUIForm::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  if (!InBoundsBatch()) {
    TmoxShellBaseUIForm::SetBounds(ALeft, ATop, AWidth, AHeight);
    return;
  }
  // Inside a batch the four values are only recorded; the window moves once, when the outermost
  // batch ends.
  SetBoundsLeft(ALeft);
  SetBoundsTop(ATop);
  SetBoundsWidth(AWidth);
  SetBoundsHeight(AHeight);
}

void TmoxShellUIForm::BeginBoundsBatch() {
  // Only the outermost batch clears the records; an inner one adds to what is already there.
  if (FBoundsUpdateCount++ > 0) return;
  FBoundsDelta = {};
  FNonClientDelta = {};
  // Sizes in the batch may pass through values below the form's minimum.
  TmoxSizeConstraints constraints = GetConstraints();
  constraints.MinWidth = constraints.MinHeight = 0;
  SetConstraints(constraints);
}

void TmoxShellUIForm::EndBoundsBatch() {
  // An end without a beginning is ignored, so the count cannot go below zero.
  if (FBoundsUpdateCount <= 0) return;
  auto endBatch = [this] {
    // The count drops only after the move, so a DPI change that the move itself causes still finds
    // the batch open and is queued.
    if (--FBoundsUpdateCount > 0) return;
    const SIZE minimum = GetMinimumSize();
    TmoxSizeConstraints constraints = GetConstraints();
    constraints.MinWidth = minimum.cx;
    constraints.MinHeight = minimum.cy;
    SetConstraints(constraints);
    // Inside a layout pass the changes go on waiting, and LayoutPassEnded picks them up.
    if (!InLayoutPass()) ProcessPendingDpiChanges();
  };
  // A move that fails ends the batch all the same, with its minimum size and waiting DPI changes.
  RunThenFinish(
      [this] {
        if (FBoundsUpdateCount != 1) return;
        // All four are read before the move, because each is a real value plus a recorded change
        // and SetBounds alters the real values.
        const int left = GetBoundsLeft(), top = GetBoundsTop(), width = GetBoundsWidth(), height = GetBoundsHeight();
        TmoxShellBaseUIForm::SetBounds(left, top, width, height);
      },
      endBatch);
}

template <class TWork>
void TmoxShellUIForm::RunInBoundsBatch(TWork Work) {
  BeginBoundsBatch();
  // A failed step still ends its batch: the window takes the bounds recorded so far, its minimum
  // size, and the DPI changes that waited.
  RunThenFinish(Work, [this] { EndBoundsBatch(); });
}

void TmoxShellUIForm::LayoutPassEnded() {
  if (!InBoundsBatch()) ProcessPendingDpiChanges();
}

void TmoxShellUIForm::ProcessPendingDpiChanges() {
  // FProcessingDpi stops a second run from starting inside the first, whose loop also takes
  // entries added meanwhile.
  if (!FDpiChanges.empty() && !FProcessingDpi && IsReady()) ProcessDpiChanges();
}

void TmoxShellUIForm::ThemeChanged() {
  if (IsReady()) FitToWorkArea();
}

bool TmoxShellUIForm::GetWorkArea(RECT &WorkArea) const {
  MONITORINFO info{};
  info.cbSize = sizeof info;
  if (!GetMonitorInfoW(MonitorFromWindow(GetWindowHandle(), MONITOR_DEFAULTTONEAREST), &info)) return false;
  WorkArea = info.rcWork;
  return true;
}

void TmoxShellUIForm::FitToWorkArea() {
  RunInBoundsBatch([this] {
    // Passes the DPI the metrics already have, not 0. While a DPI change is being applied the
    // metrics are ahead of the window, and its own DPI could put them back.
    auto reapply = [this] { ChangeDpi(ShellUI().DpiY, ShellUI().DpiX); };
    if (!FFitToWorkArea) {
      reapply();
      return;
    }
    const SIZE minimum = GetMinimumSize();
    if (minimum.cx > 0 && minimum.cx > GetBoundsWidth()) SetBoundsWidth(minimum.cx);
    if (minimum.cy > 0 && minimum.cy > GetBoundsHeight()) SetBoundsHeight(minimum.cy);
    // Shrink steps re-run the layout many times; the window is drawn once, at the end.
    bool locked = LockWindowUpdate(GetHandle()) != FALSE;
    // Releases the lock only when it was obtained here, since the system has a single one for all
    // windows. The flag is captured by reference because a second attempt below may still set it.
    TmoxScopeExit unlock([&locked] {
      if (locked) LockWindowUpdate(nullptr);
    });
    reapply();
    RECT work{};
    if (!GetWorkArea(work)) return;
    const int workWidth = work.right - work.left, workHeight = work.bottom - work.top;
    const bool tooWide = GetBoundsWidth() > workWidth;
    const bool tooHigh = GetBoundsHeight() > workHeight;
    // After clamping, the layout runs again at the smaller size. When the layout itself makes the
    // form too large once more, the loop shrinks the metrics step by step until it fits or Shrink
    // has nothing left.
    if (tooWide) SetBoundsWidth(workWidth);
    if (tooHigh) SetBoundsHeight(workHeight);
    if (!tooWide && !tooHigh) return;
    if (!locked) locked = LockWindowUpdate(GetHandle()) != FALSE;
    reapply();
    while ((GetBoundsWidth() > workWidth || GetBoundsHeight() > workHeight) && ShellUI().Shrink()) reapply();
  });
}

void TmoxShellUIForm::QueueDpiChange(WPARAM WParam, LPARAM LParam) {
  TmoxShellDPIChangeRec change;
  change.DpiY = HIWORD(WParam);
  change.DpiX = LOWORD(WParam);
  // The rectangle is copied because the message's pointer is good only while the message is
  // handled, and the entry may wait longer than that.
  change.SuggestedRect = *reinterpret_cast<const RECT *>(LParam);
  ReserveForAppend(FDpiChanges);
  FDpiChanges.push_back(change);
}

void TmoxShellUIForm::ProcessDpiChanges() {
  FProcessingDpi = true;
  TmoxScopeExit processed([this] { FProcessingDpi = false; });
  while (!FDpiChanges.empty()) {
    const TmoxShellDPIChangeRec change = FDpiChanges.front();
    // Removed before it is applied: applying can add entries to the same vector, and a change that
    // fails is not tried again.
    FDpiChanges.erase(FDpiChanges.begin());
    ApplyDpiChange(change);
  }
}

void TmoxShellUIForm::SendToChildren(UINT Msg) { SendToDescendants(Msg); }

void TmoxShellUIForm::ApplyDpiChange(const TmoxShellDPIChangeRec &Change) {
  ThemeClose();
  ThemeOpen();
  // Before per-monitor v2 the system does not tell child windows about the change, so the form
  // sends both messages itself, one before and one after its own adjustment.
  if (!FPerMonitorV2) SendToChildren(WM_MOX_DPICHANGED_BEFOREPARENT);
  HWND wnd = GetHandle();
  // Starts from the present client size and works out the window size it needs with the frame of
  // the new DPI. If that fails, the present window size is used and the frame counts as unchanged.
  RECT frame{0, 0, GetBoundsClientWidth(), GetBoundsClientHeight()};
  if (!moxAdjustWindowRectExForDpi(&frame, static_cast<DWORD>(GetWindowLongW(wnd, GWL_STYLE)), false,
                                   static_cast<DWORD>(GetWindowLongW(wnd, GWL_EXSTYLE)), static_cast<UINT>(Change.DpiX),
                                   true))
    frame = {0, 0, GetBoundsWidth(), GetBoundsHeight()};
  RunInBoundsBatch([&] {
    // How much the frame alone grows. The client size getters and setters need it from here on,
    // because the window still has its old frame until the batch ends.
    FNonClientDelta.Width = (frame.right - frame.left) - GetBoundsWidth();
    FNonClientDelta.Height = (frame.bottom - frame.top) - GetBoundsHeight();
    const RECT &s = Change.SuggestedRect;
    SetBounds(s.left, s.top, s.right - s.left, s.bottom - s.top);
    // The new font and metrics must be in place before FitToWorkArea, which lays out with the DPI
    // stored in them.
    ShellUI().SetDpi(wnd, Change.DpiY, Change.DpiX);
    FitToWorkArea();
    // Centred horizontally on the suggested rectangle, at its top.
    SetBoundsLeft(s.left + (s.right - s.left) / 2 - GetBoundsWidth() / 2);
  });
  if (!FPerMonitorV2) SendToChildren(WM_MOX_DPICHANGED_AFTERPARENT);
}

void TmoxShellUIForm::WndProc(TmoxMessage &Message) {
  switch (Message.Msg) {
    case WM_NCCREATE:
      TmoxShellBaseUIForm::WndProc(Message);
      moxEnableNonClientDpiScaling(GetWindowHandle());
      // The system itself tells the children of a per-monitor v2 window about DPI changes; what the
      // window really got decides (an executable's manifest, or the thread's context in a library).
      FPerMonitorV2 = IsWindowPerMonitorV2(GetWindowHandle());
      return;
    case WM_MOX_DPICHANGED:
      Message.Result = 0;
      // Noted even before the form is ready; WM_EXITSIZEMOVE reads it to see whether the drag
      // changed the DPI.
      FDpiChanged = true;
      if (!IsReady()) return;
      if (Message.WParam && Message.LParam) QueueDpiChange(Message.WParam, Message.LParam);
      // A change that arrives while the queue is worked off (the window moved to another monitor
      // by the change itself), inside a bounds batch (its end moved the window) or during a
      // layout pass waits until they are over: applied at once, the outer step would then put
      // back the size of the old DPI.
      if (!InBoundsBatch() && !InLayoutPass()) ProcessPendingDpiChanges();
      return;
    case WM_MOX_GETDPISCALEDSIZE:
      DefaultHandler(Message);
      return;
    case WM_DISPLAYCHANGE:
      DefaultHandler(Message);
      RunInBoundsBatch([this] {
        // Reloading brings back the full font size after earlier shrinking, so a larger display
        // gets the normal layout again, and a smaller one shrinks it anew.
        ShellUI().ReloadFont();
        FitToWorkArea();
      });
      // Follows the batch, whose end gives the window its final size.
      KeepWindowInNearestMonitor(GetWindowHandle());
      return;
    case WM_ENTERSIZEMOVE:
      DefaultHandler(Message);
      FDpiChanged = false;
      return;
    case WM_EXITSIZEMOVE:
      DefaultHandler(Message);
      if (FDpiChanged) FitToWorkArea();
      return;
  }
  TmoxShellBaseUIForm::WndProc(Message);
}

void TmoxShellUIForm::ShowingChanged(bool Showing) {
  if (Showing) {
    TmoxShellBaseUIForm::ShowingChanged(Showing);
    AttachOwner(FOwnerWnd);
  } else {
    // The owner is detached while the form is still visible, before the base class hides it.
    if (HandleAllocated()) AttachOwner(nullptr);
    TmoxShellBaseUIForm::ShowingChanged(Showing);
  }
}

void TmoxShellUIForm::SetOwnerWnd(HWND Value) {
  FOwnerWnd = Value;
  // For a hidden form the value is only stored; ShowingChanged attaches it later.
  if (HandleAllocated() && GetVisible()) AttachOwner(Value);
}

void TmoxShellUIForm::AttachOwner(HWND Wnd) {
  HWND self = GetHandle();
  if (!Wnd) {
    SetWindowLongPtrW(self, GWLP_HWNDPARENT, 0);
    if (FOwnerTimer) FOwnerTimer->SetEnabled(false);
    return;
  }
  // The owner must be a top-level window: climb from a child window to its pop-up or top window.
  while (!(GetWindowLongW(Wnd, GWL_STYLE) & WS_POPUP) && ::GetParent(Wnd)) Wnd = ::GetParent(Wnd);
  // Stops a waiting retry; it is switched on again at the end if this attempt fails too.
  if (FOwnerTimer) FOwnerTimer->SetEnabled(false);
  DWORD_PTR answer = 0;
  // An empty message with a limit of 1 ms tests whether the owner's thread answers. When it is
  // hung or busy the owner is not set now, and the timer tries again.
  bool attached = SendMessageTimeoutW(Wnd, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 1, &answer) != 0;
  if (attached) {
    // The previous owner is returned, which is 0 the first time: only the error code tells failure.
    SetLastError(ERROR_SUCCESS);
    attached = SetWindowLongPtrW(self, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(Wnd)) != 0 ||
               GetLastError() == ERROR_SUCCESS;
  }
  if (attached) return;
  // The timer is made at the first failure and then reused. It tries every 2 seconds and reads
  // FOwnerWnd at each tick, so a later SetOwnerWnd is honoured, and a null owner ends the retries.
  if (!FOwnerTimer) {
    FOwnerTimer = new TmoxTimer(this);
    FOwnerTimer->SetEnabled(false);
    FOwnerTimer->SetInterval(2000);
    FOwnerTimer->OnTimer = [this] { AttachOwner(FOwnerWnd); };
  }
  FOwnerTimer->SetEnabled(true);
}
