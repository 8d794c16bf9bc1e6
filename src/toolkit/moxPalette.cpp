/*
 * Decides which colour or brush stands for a TmoxColor in the system's current look. Refresh reads
 * the look and, when it changed, rebuilds the dark brushes; Rgb and Brush then resolve a colour by
 * the same steps: plain RGB, own colour, dark part, system index. One shared instance serves its
 * callers, so brush handles taken before a mode change must not be kept.
 */
#include "moxPalette.h"

namespace {

// Today's refused ground: light red under the window text.
constexpr COLORREF LightRefusedGround = RGB(255, 170, 170);

// Both bits of clPaletteOwn must be set: the plain RGB value 0x000040 has the lower one but not
// the high bit, so it is not an own colour.
bool IsOwnColor(TmoxColor Color) noexcept { return (Color & clPaletteOwn) == clPaletteOwn; }

}  // namespace

// FAppearance starts as Light, so on a light system Refresh finds no change and the dark brushes
// stay empty.
TmoxPalette::TmoxPalette() noexcept : FLightRefusedBrush(CreateSolidBrush(LightRefusedGround)) { Refresh(); }

bool TmoxPalette::Refresh() noexcept {
  const TmoxAppearance appearance = SystemAppearance();
  if (appearance == FAppearance) return false;
  // Must be set before BuildObjects, which asks IsDark whether to create or drop the brushes.
  FAppearance = appearance;
  BuildObjects();
  return true;
}

void TmoxPalette::BuildObjects() noexcept {
  // Built only while dark: light mode paints with the system's own brushes.
  for (std::size_t i = 0; i < FBrushes.size(); ++i) FBrushes[i].Reset(IsDark() ? CreateSolidBrush(FDark.Values[i]) : nullptr);
}

TmoxDarkPart TmoxPalette::DarkPartOf(int SystemIndex) noexcept {
  switch (SystemIndex) {
    case COLOR_WINDOW:
    case COLOR_BTNFACE:
    // The button face maps to the ground, not to Raised, because forms are painted with it.
    case COLOR_MENU:
    case COLOR_APPWORKSPACE:
    case COLOR_INFOBK:
      return TmoxDarkPart::Background;
    case COLOR_WINDOWTEXT:
    case COLOR_BTNTEXT:
    case COLOR_MENUTEXT:
    case COLOR_INFOTEXT:
      return TmoxDarkPart::Text;
    case COLOR_GRAYTEXT:
      return TmoxDarkPart::DisabledText;
    case COLOR_BTNSHADOW:
    case COLOR_WINDOWFRAME:
    case COLOR_3DDKSHADOW:
      return TmoxDarkPart::Border;
    case COLOR_BTNHIGHLIGHT:
    case COLOR_3DLIGHT:
      return TmoxDarkPart::Raised;
    default:
      // The selection's highlight and everything the program does not paint stay the system's.
      return TmoxDarkPart::Count;
  }
}

COLORREF TmoxPalette::Rgb(TmoxColor Color) const noexcept {
  if (!(Color & clSystemColor)) return static_cast<COLORREF>(Color & 0xFFFFFF);
  if (IsOwnColor(Color)) return IsDark() ? FDark[TmoxDarkPart::ErrorGround] : LightRefusedGround;
  // For example, clWindow is 0x80000005, giving index 5: dark mode returns Background, RGB(0x20,
  // 0x20, 0x20), and light mode GetSysColor(5).
  const int index = static_cast<int>(Color & 0x3F);
  if (IsDark()) {
    if (const TmoxDarkPart part = DarkPartOf(index); part != TmoxDarkPart::Count) return FDark[part];
  }
  return GetSysColor(index);
}

HBRUSH TmoxPalette::Brush(TmoxColor Color) const noexcept {
  if (!(Color & clSystemColor)) return nullptr;
  if (IsOwnColor(Color)) return IsDark() ? DarkBrush(TmoxDarkPart::ErrorGround) : FLightRefusedBrush.Get<HBRUSH>();
  const int index = static_cast<int>(Color & 0x3F);
  if (IsDark()) {
    if (const TmoxDarkPart part = DarkPartOf(index); part != TmoxDarkPart::Count) return DarkBrush(part);
  }
  return GetSysColorBrush(index);
}

// Null while light, when no dark brushes exist. Part must be below Count, as the index is not
// checked.
HBRUSH TmoxPalette::DarkBrush(TmoxDarkPart Part) const noexcept {
  return FBrushes[static_cast<std::size_t>(Part)].Get<HBRUSH>();
}

TmoxPalette &Palette() noexcept {
  static TmoxPalette palette;
  return palette;
}
