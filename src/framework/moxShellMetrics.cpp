/*
 * Turns the measured size of a font's letters into the pixel spacing of a dialog layout.
 * SetBaseUnits stores the base units and clears the shrink count, then RecomputeMetrics derives
 * the spacing and its minimum. NextShrinkStep only decides what may shrink next; the caller acts
 * on it, through ShrinkSpacing or by measuring a smaller font, which starts again from unshrunk
 * spacing.
 */
#include "moxShellMetrics.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

int moxMulDiv(int Number, int Numerator, int Denominator) noexcept {
  if (Denominator == 0) return -1;
  const std::int64_t product = static_cast<std::int64_t>(Number) * Numerator;
  const std::int64_t divisor = std::llabs(Denominator);
  // Half the divisor is added to the magnitude, so halves round away from zero: -3 * 1 / 2 gives
  // -2. The 64-bit product cannot overflow.
  const std::int64_t magnitude = (std::llabs(product) + divisor / 2) / divisor;
  const bool negative = (product < 0) != (Denominator < 0);
  const std::int64_t result = negative ? -magnitude : magnitude;
  if (result > std::numeric_limits<int>::max() || result < std::numeric_limits<int>::min()) return -1;
  return static_cast<int>(result);
}

std::int64_t RoundHalfToEven(double Value) noexcept {
  const double lower = std::floor(Value);
  const double fraction = Value - lower;
  auto result = static_cast<std::int64_t>(lower);
  // 2.5 stays 2 and 3.5 becomes 4. For -2.5 the floor is -3, whose remainder is -1, hence the test
  // against 0 rather than 1.
  if (fraction > 0.5 || (fraction == 0.5 && (result % 2 != 0))) ++result;
  return result;
}

void TmoxShellMetrics::SetBaseUnits(TmoxTextSize LettersSize) noexcept {
  const auto letters = static_cast<int>(BaseUnitsText.size());
  // Integer division drops the fraction that BaseUnitsExact keeps: 52 letters 390 pixels wide give
  // 7 here and 7.5 there.
  BaseUnits = {LettersSize.Width / letters, LettersSize.Height};
  BaseUnitsExact = {LettersSize.Width / static_cast<double>(letters), static_cast<double>(LettersSize.Height)};
  ShrinkCount = 0;
  RecomputeMetrics();
}

void TmoxShellMetrics::SetBaseUnitsFrom(const std::function<TmoxTextSize(std::u16string_view)> &Measure) {
  SetBaseUnits(Measure(BaseUnitsText));
}

int TmoxShellMetrics::HorizontalUnitsToPixels(int Units) const noexcept { return moxMulDiv(Units, BaseUnits.Width, 4); }

int TmoxShellMetrics::VerticalUnitsToPixels(int Units) const noexcept { return moxMulDiv(Units, BaseUnits.Height, 8); }

void TmoxShellMetrics::RecomputeMetrics() noexcept {
  // ShrinkCount is subtracted after rounding, so one step takes exactly one pixel off every
  // metric. At a base width of 7, 7 units are 12.25, rounded to 12, and 10 after two steps.
  auto x = [&](int units) { return HorizontalUnitsToPixels(units) - ShrinkCount; };
  auto y = [&](int units) { return VerticalUnitsToPixels(units) - ShrinkCount; };
  DialogMarginX = x(7);
  DialogMarginY = y(7);
  GroupBoxTopMargin = y(11);
  GroupBoxSideMargin = x(6);
  GroupBoxBottomMargin = y(7);
  LabelSpacingX = x(3);
  LabelSpacingY = y(3);
  RelatedSpacingX = x(4);
  RelatedSpacingY = y(4);
  UnrelatedSpacingX = x(7);
  UnrelatedSpacingY = y(7);
  SecondarySpacingX = x(4);
  SecondarySpacingY = y(4);
  SmallestMetric = std::min({DialogMarginX, DialogMarginY, GroupBoxTopMargin, GroupBoxSideMargin,
                             GroupBoxBottomMargin, LabelSpacingX, LabelSpacingY, RelatedSpacingX, RelatedSpacingY,
                             UnrelatedSpacingX, UnrelatedSpacingY, SecondarySpacingX, SecondarySpacingY});
}

TmoxShrinkStep TmoxShellMetrics::NextShrinkStep(int FontHeight) const noexcept {
  if (SmallestMetric >= 4) return TmoxShrinkStep::Spacing;
  // Expects heights that rise as the font gets smaller, as negative LOGFONT heights do.
  return FontHeight >= SmallestShrinkFontHeight ? TmoxShrinkStep::None : TmoxShrinkStep::Font;
}

void TmoxShellMetrics::ShrinkSpacing() noexcept {
  ++ShrinkCount;
  RecomputeMetrics();
}

int TmoxShellMetrics::CharsToPixels(int N) const noexcept {
  // Uses the exact width so that the lost fraction does not add up: 20 characters at 7.5 are 150
  // pixels, not 140.
  return static_cast<int>(RoundHalfToEven(N * BaseUnitsExact.Width));
}

int TmoxShellMetrics::LabelTopForComboBox(int ComboTop, int ComboHeight, int LabelHeight, int ComboStyle) noexcept {
  // A combo box at 10, 23 high, with a label 13 high gives 15, or 14 for the remaining styles.
  const int centred = ComboTop + (ComboHeight - LabelHeight) / 2;
  constexpr int DropDown = 2, DropDownList = 3;
  return ComboStyle == DropDown || ComboStyle == DropDownList ? centred : centred - 1;
}
