/*
 * Turns font descriptions into shared GDI handles and draws text, fills and frames on a borrowed
 * device context. A font keeps a LOGFONTW and makes its handle on first request; edits to the
 * description drop that handle, and Assign shares it between fonts. The canvas saves the context's
 * state when constructed and restores it when destroyed, holding its own font and brush meanwhile
 * because a selected GDI object must stay alive. Colours go through the palette, so system indices
 * follow the current mode.
 */
#include "moxGraphics.h"

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <utility>

#include "moxPalette.h"

COLORREF ColorToRGB(TmoxColor Color) noexcept { return Palette().Rgb(Color); }

struct TmoxFont::THandleOwner {
  explicit THandleOwner(HFONT h) noexcept : Handle(h) {}
  TmoxUniqueGdiObject Handle;
};

TmoxFont::TmoxFont() {
  FLogFont.lfHeight = -11;
  FLogFont.lfCharSet = DEFAULT_CHARSET;
  FLogFont.lfWeight = FW_NORMAL;
  SetName(L"Tahoma");
}

HFONT TmoxFont::GetHandle() const {
  // Built lazily, so several edits in a row cost one CreateFontIndirectW at the next use.
  if (!FHandle) FHandle = std::make_shared<THandleOwner>(CreateFontIndirectW(&FLogFont));
  return FHandle->Handle.Get<HFONT>();
}

void TmoxFont::SetHandle(HFONT AHandle) {
  if (AHandle) {
    LOGFONTW lf{};
    // The description is copied so that later edits, such as SetHeight, start from this font. If
    // it can't be read, the old description stays while the new handle is used.
    if (GetObjectW(AHandle, sizeof lf, &lf) == sizeof lf) FLogFont = lf;
    FHandle = std::make_shared<THandleOwner>(AHandle);
  } else {
    // The description stays, and the next GetHandle builds a font from it.
    FHandle.reset();
  }
  Changed();
}

void TmoxFont::Assign(const TmoxFont &Source) {
  if (&Source == this) return;
  // Forces the source's handle into being, so that both fonts share one and the pointer comparison
  // below can recognise the same font.
  Source.GetHandle();
  // The same font again changes nothing: controls are not told, so layout passes stay cheap.
  if (FHandle == Source.FHandle && FColor == Source.FColor) return;
  FLogFont = Source.FLogFont;
  FColor = Source.FColor;
  FHandle = Source.FHandle;
  Changed();
}

void TmoxFont::SetHeight(int AHeight) {
  if (AHeight == FLogFont.lfHeight) return;
  FLogFont.lfHeight = AHeight;
  // Width 0 lets GDI choose the width that suits the new height; a kept width would stretch or
  // squeeze the letters.
  FLogFont.lfWidth = 0;
  DescriptionChanged();
}

void TmoxFont::SetName(std::wstring_view AName) {
  // LF_FACESIZE is 32, so a 40-character name is cut to 31 and the terminator goes to index 31.
  const size_t n = std::min(AName.size(), static_cast<size_t>(LF_FACESIZE - 1));
  std::wmemcpy(FLogFont.lfFaceName, AName.data(), n);
  FLogFont.lfFaceName[n] = 0;
  DescriptionChanged();
}

void TmoxFont::SetCharset(BYTE ACharset) {
  FLogFont.lfCharSet = ACharset;
  DescriptionChanged();
}

void TmoxFont::SetColor(TmoxColor AColor) {
  if (AColor == FColor) return;
  // Colour is no part of the LOGFONTW, so the handle stays valid and shared.
  FColor = AColor;
  Changed();
}

bool TmoxFont::SameAs(const TmoxFont &Other) const noexcept {
  if (FHandle && FHandle == Other.FHandle) return true;
  return FColor == Other.FColor && std::memcmp(&FLogFont, &Other.FLogFont, sizeof FLogFont) == 0;
}

void TmoxFont::DescriptionChanged() {
  FHandle.reset();
  Changed();
}

void TmoxFont::Changed() {
  if (OnChange) OnChange();
}

TmoxCanvas::TmoxCanvas(HDC ADC) noexcept : FDC(ADC), FSavedState(SaveDC(ADC)) {}

TmoxCanvas::~TmoxCanvas() {
  // RestoreDC puts back the font, brush, colours and clip region selected since SaveDC.
  // The brush is deleted after, when it is no longer selected.
  if (FSavedState) RestoreDC(FDC, FSavedState);
}

void TmoxCanvas::SetFont(const TmoxFont &AFont) {
  FFont.Assign(AFont);
  SelectObject(FDC, FFont.GetHandle());
  ::SetTextColor(FDC, ColorToRGB(FFont.GetColor()));
}

void TmoxCanvas::SetTextColor(TmoxColor AColor) noexcept { ::SetTextColor(FDC, ColorToRGB(AColor)); }

void TmoxCanvas::SetBrushColor(TmoxColor AColor) {
  TmoxUniqueGdiObject brush(CreateSolidBrush(ColorToRGB(AColor)));
  SelectObject(FDC, brush.Get());
  FBrush = std::move(brush);  // the one it replaces is no longer selected
  FBrushClear = false;
  SetBkMode(FDC, OPAQUE);
  SetBkColor(FDC, ColorToRGB(AColor));
}

void TmoxCanvas::SetBrushClear() noexcept {
  FBrushClear = true;
  // FBrush is kept but no longer selected; FBrushClear is what stops FillRect from using it.
  SelectObject(FDC, GetStockObject(NULL_BRUSH));
  SetBkMode(FDC, TRANSPARENT);
}

SIZE TmoxCanvas::TextExtent(std::wstring_view Text) const noexcept {
  SIZE size{};
  if (!GetTextExtentPoint32W(FDC, Text.data(), static_cast<int>(Text.size()), &size)) size = {};
  return size;
}

void TmoxCanvas::TextRect(RECT &Rect, std::wstring_view Text, UINT Flags) noexcept {
  DrawTextW(FDC, Text.data(), static_cast<int>(Text.size()), &Rect, Flags);
}

void TmoxCanvas::FillRect(const RECT &Rect) noexcept {
  if (FBrushClear) return;
  ::FillRect(FDC, &Rect, FBrush ? FBrush.Get<HBRUSH>() : static_cast<HBRUSH>(GetCurrentObject(FDC, OBJ_BRUSH)));
}

void TmoxCanvas::FrameRect(const RECT &Rect, TmoxColor AColor) noexcept {
  // Passed directly and never selected, so the brush set for fills is untouched and frames also
  // work after SetBrushClear.
  const TmoxUniqueGdiObject brush(CreateSolidBrush(ColorToRGB(AColor)));
  if (brush) ::FrameRect(FDC, &Rect, brush.Get<HBRUSH>());
}

void TmoxCanvas::ExcludeClipRect(const RECT &Rect) noexcept {
  ::ExcludeClipRect(FDC, Rect.left, Rect.top, Rect.right, Rect.bottom);
}

// A null region removes clipping altogether, including any set before the canvas began; the
// destructor brings that back.
void TmoxCanvas::ResetClipRegion() noexcept { SelectClipRgn(FDC, nullptr); }

SIZE MeasureText(HDC DC, HFONT AFont, std::wstring_view Text) noexcept {
  SIZE size{};
  if (!DC) return size;
  const TmoxSelectObject selected(DC, AFont);
  if (!GetTextExtentPoint32W(DC, Text.data(), static_cast<int>(Text.size()), &size)) size = {};
  return size;
}
