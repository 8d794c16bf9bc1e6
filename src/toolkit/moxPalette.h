// moxPalette: the one set of colours every painting class asks.
//
// In light mode (and always while high contrast is on) a colour is the system's: ColorToRGB and
// the control brushes give exactly what GetSysColor and GetSysColorBrush give. In the system's dark
// mode the system colours the program paints with map to the dark palette below, and the parts a
// control paints itself while dark (check box, push button, combo box, edit frame) take their
// colours and brushes from it. The highlight of a selection stays the system's in both modes.
//
//   HBRUSH ground = Palette().Brush(clWindow);        // the field ground of this mode
//   if (Palette().IsDark()) PaintDarkCheckBox(...);   // a control's own dark painting
//   Palette().Refresh();                               // the system's look changed: true if ours did
//
// Brushes live in the palette and are rebuilt when the mode changes; a caller uses them while
// painting and never deletes them. (Strokes scale with the DPI of the window they are drawn in:
// their pens are made where they are drawn.)
#pragma once

#include <windows.h>

#include <array>
#include <cstddef>

#include "moxAppearance.h"
#include "moxGraphics.h"
#include "moxScope.h"

// Colours of the program's own beyond the system's indices: each has a light value (today's) and
// a dark one.
constexpr TmoxColor clPaletteOwn = clSystemColor | 0x40;
// The ground of a refused value and of the memory warning, with the window text on it.
constexpr TmoxColor clRefusedGround = clPaletteOwn | 0;

// The parts of the dark palette.
enum class TmoxDarkPart : std::size_t {
  Background,      // form, group box, field and list ground
  Raised,          // face of a push button and of a check box's box
  Hot,             // face under the mouse
  Pressed,         // face of a pushed button
  Text,            // every enabled text and glyph
  DisabledText,    // a disabled text and glyph
  Border,          // frames of fields, buttons, boxes and group boxes
  HotBorder,       // the frame under the mouse, of the focused field and the default button
  DisabledBorder,  // the frame of a disabled control
  ErrorGround,     // a refused value and the memory warning
  Count
};

// The dark palette: the values of Windows' own dark theme as the Win32 programs that follow it
// use them. The figures are WCAG 2 contrast ratios, measured on the dialog's screenshots
// (tests/dialog/window/DarkModeWindowTests.cpp) and by the formula.
struct TmoxDarkColors {
  std::array<COLORREF, static_cast<std::size_t>(TmoxDarkPart::Count)> Values{
      RGB(0x20, 0x20, 0x20),  // Background: Windows' dark window ground
      RGB(0x38, 0x38, 0x38),  // Raised: the dark theme's control face, one step above the ground
      RGB(0x45, 0x45, 0x45),  // Hot: the face under the mouse, one step more
      RGB(0x2B, 0x2B, 0x2B),  // Pressed: between ground and face, so that a pushed button sinks
      RGB(0xE0, 0xE0, 0xE0),  // Text: 12.3:1 on the ground, 8.9:1 raised, 7.3:1 hot, 5.6:1 on the error ground
      RGB(0x80, 0x80, 0x80),  // DisabledText: 4.1:1 on the ground: readable, and below every enabled text
      RGB(0x64, 0x64, 0x64),  // Border: frames of fields and group boxes, 2.8:1, seen without glaring
      RGB(0x9B, 0x9B, 0x9B),  // HotBorder: 5.9:1, the frame that marks the mouse, the focus, the default
      RGB(0x48, 0x48, 0x48),  // DisabledBorder: 1.8:1, a frame that recedes with its control
      RGB(0xB0, 0x00, 0x00),  // ErrorGround: still reads as "refused" while dark, with the text on it
  };
  COLORREF operator[](TmoxDarkPart Part) const noexcept { return Values[static_cast<std::size_t>(Part)]; }
};

class TmoxPalette {
public:
  TmoxPalette() noexcept;
  TmoxPalette(const TmoxPalette &) = delete;
  TmoxPalette &operator=(const TmoxPalette &) = delete;

  TmoxAppearance GetAppearance() const noexcept { return FAppearance; }
  bool IsDark() const noexcept { return FAppearance == TmoxAppearance::Dark; }
  // Reads the system's look again (SystemAppearance); true when the palette's mode changed, its
  // brushes then rebuilt.
  bool Refresh() noexcept;

  // The colour as this mode paints it: an RGB value as it is, a system or own colour by the palette.
  COLORREF Rgb(TmoxColor Color) const noexcept;
  // A brush of a system or own colour for this mode (light: the system's own brush, which follows
  // the scheme); 0 for an RGB value.
  HBRUSH Brush(TmoxColor Color) const noexcept;
  // The dark palette's values and brushes (for the parts painted only while dark).
  COLORREF Dark(TmoxDarkPart Part) const noexcept { return FDark[Part]; }
  HBRUSH DarkBrush(TmoxDarkPart Part) const noexcept;

private:
  void BuildObjects() noexcept;
  // The dark part a system colour index maps to, or Count to keep the system's.
  static TmoxDarkPart DarkPartOf(int SystemIndex) noexcept;

  TmoxAppearance FAppearance = TmoxAppearance::Light;
  TmoxDarkColors FDark;
  std::array<TmoxUniqueGdiObject, static_cast<std::size_t>(TmoxDarkPart::Count)> FBrushes;
  TmoxUniqueGdiObject FLightRefusedBrush;
};

// The process's palette (the UI thread's), read from the system on first use.
TmoxPalette &Palette() noexcept;
