// moxGraphics: colours, fonts and the canvas that window objects draw with.
//
//   TmoxFont font;                       // "Tahoma", height -11 until told otherwise
//   font.SetHandle(CreateFontIndirectW(&lf));   // takes ownership; OnChange fires
//   TmoxCanvas canvas(dc);               // every object it selects is put back when it ends
//   canvas.SetFont(font);
//   canvas.FrameRect(rect, ColorToRGB(clBtnShadow));
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "moxScope.h"

// A colour is either an RGB value or, with the high bit set, a system colour index.
using TmoxColor = std::uint32_t;
constexpr TmoxColor clSystemColor = 0x80000000u;
constexpr TmoxColor clWindow = clSystemColor | COLOR_WINDOW;
constexpr TmoxColor clWindowText = clSystemColor | COLOR_WINDOWTEXT;
constexpr TmoxColor clBtnFace = clSystemColor | COLOR_BTNFACE;
constexpr TmoxColor clBtnShadow = clSystemColor | COLOR_BTNSHADOW;
constexpr TmoxColor clBtnHighlight = clSystemColor | COLOR_BTNHIGHLIGHT;
constexpr TmoxColor clWindowFrame = clSystemColor | COLOR_WINDOWFRAME;
constexpr TmoxColor clHighlight = clSystemColor | COLOR_HIGHLIGHT;
constexpr TmoxColor clHighlightText = clSystemColor | COLOR_HIGHLIGHTTEXT;
constexpr TmoxColor clGrayText = clSystemColor | COLOR_GRAYTEXT;

// The colour as the palette paints it in the system's mode (moxPalette).
COLORREF ColorToRGB(TmoxColor Color) noexcept;

// A font with shared, counted handles: copies (Assign) are cheap and a handle lives as long as
// any font that uses it. Changing it fires OnChange.
class TmoxFont {
public:
  TmoxFont();

  HFONT GetHandle() const;
  // Takes ownership of the handle (0: back to the font's description) and reads its description.
  void SetHandle(HFONT AHandle);
  void Assign(const TmoxFont &Source);

  // Toolkit convention: negative for a character height in pixels, positive for a cell height.
  int GetHeight() const noexcept { return FLogFont.lfHeight; }
  void SetHeight(int AHeight);
  std::wstring GetName() const { return FLogFont.lfFaceName; }
  void SetName(std::wstring_view AName);
  void SetCharset(BYTE ACharset);
  TmoxColor GetColor() const noexcept { return FColor; }
  void SetColor(TmoxColor AColor);
  const LOGFONTW &GetLogFont() const noexcept { return FLogFont; }

  bool SameAs(const TmoxFont &Other) const noexcept;

  std::function<void()> OnChange;

private:
  struct THandleOwner;
  void DescriptionChanged();
  void Changed();

  LOGFONTW FLogFont{};
  TmoxColor FColor = clWindowText;
  mutable std::shared_ptr<THandleOwner> FHandle;
};

// Drawing on a device context it does not own; every font, brush or pen it selects and the clip
// region it changes are put back when it ends.
class TmoxCanvas {
public:
  explicit TmoxCanvas(HDC ADC) noexcept;
  ~TmoxCanvas();
  TmoxCanvas(const TmoxCanvas &) = delete;
  TmoxCanvas &operator=(const TmoxCanvas &) = delete;

  HDC GetHandle() const noexcept { return FDC; }

  void SetFont(const TmoxFont &AFont);
  void SetTextColor(TmoxColor AColor) noexcept;
  void SetBrushColor(TmoxColor AColor);
  void SetBrushClear() noexcept;  // text and fills leave the background as it is

  SIZE TextExtent(std::wstring_view Text) const noexcept;
  int TextHeight(std::wstring_view Text) const noexcept { return TextExtent(Text).cy; }
  int TextWidth(std::wstring_view Text) const noexcept { return TextExtent(Text).cx; }
  // DrawTextW with the given DT_* flags; with DT_CALCRECT the rectangle receives the text's size.
  void TextRect(RECT &Rect, std::wstring_view Text, UINT Flags) noexcept;
  void FillRect(const RECT &Rect) noexcept;
  void FrameRect(const RECT &Rect, TmoxColor AColor) noexcept;

  void ExcludeClipRect(const RECT &Rect) noexcept;
  void ResetClipRegion() noexcept;

private:
  HDC FDC;
  int FSavedState;
  TmoxFont FFont;  // keeps the selected font's handle alive
  TmoxUniqueGdiObject FBrush;  // the brush SetBrushColor selected
  bool FBrushClear = false;
};

// Measures Text in AFont on the device context; 0 x 0 when nothing can be measured.
SIZE MeasureText(HDC DC, HFONT AFont, std::wstring_view Text) noexcept;
