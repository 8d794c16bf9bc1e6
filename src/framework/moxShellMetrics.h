// moxShellMetrics: the arithmetic of the dialog layout grid, free of any window system.
//
// A form measures the 52 letters a-z A-Z in its message font; from that text size come the dialog
// base units and the spacing metrics in dialog units (margins of 7 units, group box top 11, ...):
//
//   TmoxShellMetrics m;
//   m.SetBaseUnitsFrom([&](std::u16string_view text) { return MeasureInFont(text); });
//   int margin = m.DialogMarginX;         // 7 horizontal dialog units in pixels
//   int editWidth = m.CharsToPixels(80);  // 80 average characters
//
// When a form does not fit its monitor it shrinks step by step: every metric one pixel smaller,
// until the smallest is below 4 pixels; then the font one pixel smaller (and the metrics from
// their full values again), down to a font of 10 pixels.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

// MulDiv of Windows: the 64-bit product divided, rounded to nearest with halves away from zero;
// -1 when Denominator is 0 or the result does not fit 32 bits.
int moxMulDiv(int Number, int Numerator, int Denominator) noexcept;

// Value rounded to the nearest integer, halves to the even neighbour.
std::int64_t RoundHalfToEven(double Value) noexcept;

// The text whose size gives the dialog base units.
inline constexpr std::u16string_view BaseUnitsText = u"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";

struct TmoxTextSize {
  int Width = 0;
  int Height = 0;
};

struct TmoxBaseUnits {
  int Width = 0;   // average character width, truncated
  int Height = 0;  // character height
};

struct TmoxBaseUnitsExact {
  double Width = 0;
  double Height = 0;
};

// What one shrink step does.
enum class TmoxShrinkStep {
  Spacing,  // every metric one pixel smaller
  Font,     // the font one pixel smaller (its height one larger), metrics recomputed from scratch
  None,     // nothing can shrink further
};

// Font heights at or above this (the toolkit's negative character height) do not shrink further.
inline constexpr int SmallestShrinkFontHeight = -10;

class TmoxShellMetrics {
public:
  TmoxBaseUnits BaseUnits;
  TmoxBaseUnitsExact BaseUnitsExact;
  int ShrinkCount = 0;  // pixels taken from every metric

  int DialogMarginX = 0;         // 7 horizontal units
  int DialogMarginY = 0;         // 7 vertical units
  int GroupBoxTopMargin = 0;     // 11 vertical
  int GroupBoxSideMargin = 0;    // 6 horizontal
  int GroupBoxBottomMargin = 0;  // 7 vertical
  int LabelSpacingX = 0;         // 3 horizontal
  int LabelSpacingY = 0;         // 3 vertical
  int RelatedSpacingX = 0;       // 4 horizontal
  int RelatedSpacingY = 0;       // 4 vertical
  int UnrelatedSpacingX = 0;     // 7 horizontal
  int UnrelatedSpacingY = 0;     // 7 vertical
  int SecondarySpacingX = 0;     // 4 horizontal
  int SecondarySpacingY = 0;     // 4 vertical

  int SmallestMetric = 0;  // the smallest of the 13 metrics

  // Base units from the size of BaseUnitsText; ShrinkCount returns to 0 and the metrics follow.
  void SetBaseUnits(TmoxTextSize LettersSize) noexcept;
  // The same, measuring BaseUnitsText with the given function.
  void SetBaseUnitsFrom(const std::function<TmoxTextSize(std::u16string_view)> &Measure);
  // The 13 metrics and SmallestMetric from the base units and ShrinkCount.
  void RecomputeMetrics() noexcept;

  // What the next shrink step does for a message font of the given height (toolkit convention).
  TmoxShrinkStep NextShrinkStep(int FontHeight) const noexcept;
  // Takes a spacing step: every metric one pixel smaller.
  void ShrinkSpacing() noexcept;

  // Where a label sits beside its control, and a button beside its edit (tops in the parent's
  // coordinates). These rules are the form helpers' (TmoxShellUI) and any layout's over plain sizes.
  // Level with the text: the top of the edit's client area (ClientTop: where it starts inside the edit).
  static int LabelTopForEdit(int EditTop, int ClientTop) noexcept { return EditTop + ClientTop; }
  // Centred on a drop-down (style 2) or drop-down list (3) combo box; for the simple style (1) and
  // any other value one pixel higher.
  static int LabelTopForComboBox(int ComboTop, int ComboHeight, int LabelHeight, int ComboStyle) noexcept;
  // Centred on the edit.
  static int ButtonTopForEdit(int EditTop, int EditHeight, int ButtonHeight) noexcept {
    return EditTop + EditHeight / 2 - ButtonHeight / 2;
  }

  // N average characters in pixels (exact base width, halves to even).
  int CharsToPixels(int N) const noexcept;
  // Dialog units in pixels from the integer base units, without shrinking.
  int HorizontalUnitsToPixels(int Units) const noexcept;
  int VerticalUnitsToPixels(int Units) const noexcept;
};
