#include "moxShellUI.h"

#include <commctrl.h>

#include <algorithm>
#include <string>

#include "moxShellThemes.h"
#include "moxScope.h"
#include "mox7zUtils.h"

namespace {

// A GDI object deleted at the end of the scope.
template <class THandle>
class TGdiObject {
public:
  explicit TGdiObject(THandle Handle) noexcept : FHandle(Handle) {}
  ~TGdiObject() {
    if (FHandle) DeleteObject(FHandle);
  }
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
  HGDIOBJ old = Font ? SelectObject(DC, Font) : nullptr;
  RECT r{0, 0, 0, 0};
  if (DrawTextW(DC, Text.c_str(), static_cast<int>(Text.size()), &r, DT_CALCRECT | DT_SINGLELINE))
    size = {r.right - r.left, r.bottom - r.top};
  if (old) SelectObject(DC, old);
  return size;
}

bool IsWindowsXPOrLater() noexcept {
  const TmoxWindowsVersion &v = ShellWindowsVersion();
  return (v.Major == 5 && v.Minor != 0) || v.Major > 5;
}

}  // namespace

TmoxTextSize FontLettersSize(HDC DC, HFONT Font) noexcept {
  const std::wstring letters(BaseUnitsText.begin(), BaseUnitsText.end());
  const SIZE size = MeasureText(DC, Font, letters);
  return {size.cx, size.cy};
}

int TextLineHeight(HWND Wnd, HFONT Font) noexcept {
  TmoxWindowDC dc(Wnd);
  return MeasureText(dc.Get(), Font, L"qW").cy;
}

TmoxShellUI::TmoxShellUI(HWND Window, int ADpiY, int ADpiX) {
  if (ADpiY == 0 || ADpiX == 0) ADpiY = ADpiX = static_cast<int>(Window ? GetWindowDpi(Window) : GetSystemDpi());
  DpiY = ADpiY;
  DpiX = ADpiX;
  MessageFont.OnChange = [this] { FontChanged(); };
}

void TmoxShellUI::FontChanged() {
  const TmoxMeasureDC dc;
  SetBaseUnits(FontLettersSize(dc.Get(), MessageFont.GetHandle()));
}

HFONT TmoxShellUI::CreateMessageFont() {
  NONCLIENTMETRICSW metrics{};
  // The record grew by the padded border width in version 6; older systems refuse the larger size.
  metrics.cbSize = ShellWindowsVersion().Major < 6 ? 500 : 504;
  if (!moxSystemParametersInfoForDpi(SPI_GETNONCLIENTMETRICS, metrics.cbSize, &metrics, 0, static_cast<UINT>(DpiX),
                                     false)) {
    if (!SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, metrics.cbSize, &metrics, 0)) return nullptr;
    const int systemDpi = static_cast<int>(GetSystemDpi());
    if (systemDpi != DpiX) {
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
  if (ADpiY == DpiY && ADpiX == DpiX) return false;
  DpiY = ADpiY;
  DpiX = ADpiX;
  ReloadFont();
  return true;
}

bool TmoxShellUI::Shrink() {
  switch (NextShrinkStep(MessageFont.GetHeight())) {
    case TmoxShrinkStep::Spacing:
      ShrinkSpacing();
      return true;
    case TmoxShrinkStep::Font:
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
  if (!measured) {
    TmoxWindowDC dc(wnd);
    TmoxShellMetrics m;
    m.SetBaseUnits(FontLettersSize(dc.Get(), Button->GetFont().GetHandle()));
    base = m.BaseUnits;
    text = CaptionSize(dc.Get(), Button->GetFont().GetHandle(), caption);
  }
  int width = std::max(moxMulDiv(50, base.Width, 4), static_cast<int>(text.cx) + 3 * base.Width);
  const int height = std::max(moxMulDiv(14, base.Height, 8), static_cast<int>(text.cy));
  if (wnd && IsWindowsXPOrLater()) {
    BUTTON_IMAGELIST images{};
    SIZE icon{0, 0};
    int cx = 0, cy = 0;
    if (SendMessageW(wnd, BCM_GETIMAGELIST, 0, reinterpret_cast<LPARAM>(&images)) && images.himl &&
        ImageList_GetIconSize(images.himl, &cx, &cy)) {
      icon = {cx, cy};
      if (images.uAlign == BUTTON_IMAGELIST_ALIGN_LEFT) width += images.margin.left + icon.cx;
      else if (images.uAlign == BUTTON_IMAGELIST_ALIGN_RIGHT) width += images.margin.right + icon.cx;
    }
  }
  if (wnd && ShellWindowsVersion().Major > 5 && (GetWindowLongW(wnd, GWL_STYLE) & 0xC) == 0xC) {
    BUTTON_SPLITINFO split{};
    split.mask = BCSIF_STYLE | BCSIF_SIZE;
    if (SendMessageW(wnd, BCM_GETSPLITINFO, 0, reinterpret_cast<LPARAM>(&split))) width += split.size.cx;
  }
  Button->SetBounds(Button->GetLeft(), Button->GetTop(), width, height);
}

void TmoxShellUI::AutoSizeCheckBox(TmoxCheckBox *CheckBox) {
  const std::wstring text = L" " + CheckBox->GetCaption();
  HWND wnd = CheckBox->GetWindowHandle();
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
  if (!measured) textSize = CaptionSize(dc.Get(), CheckBox->GetFont().GetHandle(), text);
  int width = glyph.cx, height = glyph.cy;
  if (text != L" ") {
    width = glyph.cx + textSize.cx + 2;
    height = std::max(glyph.cy, textSize.cy);
  }
  CheckBox->SetBounds(CheckBox->GetLeft(), CheckBox->GetTop(), width, height);
}

void TmoxShellUI::AutoSizeEdit(TmoxEdit *Edit) {
  Edit->SetClientHeight(TextLineHeight(Edit->GetWindowHandle(), Edit->GetFont().GetHandle()));
}

void TmoxShellUI::AlignLabelToEdit(TmoxWinControl *Label, TmoxWinControl *Control) {
  HWND controlWnd = Control->GetWindowHandle();
  TmoxWinControl *parent = Label->GetParent();
  HWND parentWnd = parent ? parent->GetWindowHandle() : nullptr;
  if (!controlWnd || !parentWnd) {
    Label->SetTop(Control->GetTop());
    return;
  }
  Label->SetTop(LabelTopForEdit(Control->GetTop(), Control->GetClientOffset().y));
}

void TmoxShellUI::AlignLabelToComboBox(TmoxWinControl *Label, TmoxComboBox *ComboBox) {
  LONG kind = 0;
  if (HWND wnd = ComboBox->GetWindowHandle()) kind = GetWindowLongW(wnd, GWL_STYLE) & 3;
  else kind = ComboBox->GetStyle() == TmoxComboStyle::Simple ? CBS_SIMPLE
              : ComboBox->GetStyle() == TmoxComboStyle::DropDown ? CBS_DROPDOWN
                                                                   : CBS_DROPDOWNLIST;
  Label->SetTop(LabelTopForComboBox(ComboBox->GetTop(), ComboBox->GetHeight(), Label->GetHeight(), kind));
}

void TmoxShellUI::CenterButtonOnEdit(TmoxWinControl *Edit, TmoxWinControl *Button) {
  Button->SetTop(ButtonTopForEdit(Edit->GetTop(), Edit->GetHeight(), Button->GetHeight()));
}
