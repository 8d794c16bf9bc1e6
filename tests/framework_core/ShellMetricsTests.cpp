#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "moxShellMetrics.h"

namespace {

TmoxShellMetrics MetricsFor(int LettersWidth, int LettersHeight) {
  TmoxShellMetrics m;
  m.SetBaseUnits({LettersWidth, LettersHeight});
  return m;
}

TEST(MulDiv, RoundsHalvesAwayFromZeroAndReportsFailureAsMinusOne) {
  struct Case {
    int Number, Numerator, Denominator, Expected;
  } cases[] = {
      {7, 6, 4, 11},     // 10.5 up
      {-7, 6, 4, -11},   // -10.5 away from zero
      {7, -6, 4, -11},
      {7, 6, -4, -11},
      {-7, 6, -4, 11},
      {5, 1, 4, 1},      // 1.25 down
      {3, 1, 4, 1},      // 0.75 up
      {11, 15, 8, 21},   // 20.625
      {1, 1, 0, -1},     // no denominator
      {0x40000000, 4, 1, -1},               // does not fit 32 bits
      {0x40000000, 0x40000000, 0x40000000, 0x40000000},  // 64-bit product
  };
  for (const Case &c : cases)
    EXPECT_EQ(moxMulDiv(c.Number, c.Numerator, c.Denominator), c.Expected)
        << c.Number << " * " << c.Numerator << " / " << c.Denominator;
}

TEST(RoundHalfToEven, HalvesGoToTheEvenNeighbour) {
  EXPECT_EQ(RoundHalfToEven(0.5), 0);
  EXPECT_EQ(RoundHalfToEven(1.5), 2);
  EXPECT_EQ(RoundHalfToEven(2.5), 2);
  EXPECT_EQ(RoundHalfToEven(3.5), 4);
  EXPECT_EQ(RoundHalfToEven(2.4999), 2);
  EXPECT_EQ(RoundHalfToEven(2.5001), 3);
  EXPECT_EQ(RoundHalfToEven(-2.5), -2);
  EXPECT_EQ(RoundHalfToEven(-3.5), -4);
}

// The example of the layout guidelines: a message font whose letters measure 312 x 15 at 96 DPI.
TEST(ShellMetrics, MessageFontOf312By15GivesTheGuidelineMetrics) {
  std::vector<std::u16string> measured;
  TmoxShellMetrics m;
  m.SetBaseUnitsFrom([&](std::u16string_view text) {
    measured.emplace_back(text);
    return TmoxTextSize{312, 15};
  });
  ASSERT_EQ(measured.size(), 1u);
  EXPECT_EQ(measured[0], u"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ");

  EXPECT_EQ(m.BaseUnits.Width, 6);
  EXPECT_EQ(m.BaseUnits.Height, 15);
  EXPECT_DOUBLE_EQ(m.BaseUnitsExact.Width, 6.0);
  EXPECT_EQ(m.ShrinkCount, 0);
  EXPECT_EQ(m.DialogMarginX, 11);  // MulDiv(7, 6, 4) = 10.5, rounded up
  EXPECT_EQ(m.DialogMarginY, 13);  // 7 * 15 / 8 = 13.125
  EXPECT_EQ(m.GroupBoxTopMargin, 21);
  EXPECT_EQ(m.GroupBoxSideMargin, 9);
  EXPECT_EQ(m.GroupBoxBottomMargin, 13);
  EXPECT_EQ(m.LabelSpacingX, 5);  // 4.5 up
  EXPECT_EQ(m.LabelSpacingY, 6);  // 5.625
  EXPECT_EQ(m.RelatedSpacingX, 6);
  EXPECT_EQ(m.RelatedSpacingY, 8);  // 7.5 up
  EXPECT_EQ(m.UnrelatedSpacingX, 11);
  EXPECT_EQ(m.UnrelatedSpacingY, 13);
  EXPECT_EQ(m.SecondarySpacingX, 6);
  EXPECT_EQ(m.SecondarySpacingY, 8);
  EXPECT_EQ(m.SmallestMetric, 5);
  EXPECT_EQ(m.CharsToPixels(80), 480);
}

TEST(ShellMetrics, BaseWidthIsTruncatedButCharactersUseTheExactWidth) {
  // 338 / 52 = 6.5: the integer width is 6, characters count 6.5 pixels each.
  const TmoxShellMetrics m = MetricsFor(338, 16);
  EXPECT_EQ(m.BaseUnits.Width, 6);
  EXPECT_DOUBLE_EQ(m.BaseUnitsExact.Width, 6.5);
  EXPECT_EQ(m.CharsToPixels(1), 6);    // 6.5 to even
  EXPECT_EQ(m.CharsToPixels(3), 20);   // 19.5 to even
  EXPECT_EQ(m.CharsToPixels(5), 32);   // 32.5 to even
  EXPECT_EQ(m.CharsToPixels(80), 520);
  EXPECT_EQ(m.CharsToPixels(0), 0);
  // 350 / 52 = 6.7307...: 20 characters are 134.6 pixels.
  EXPECT_EQ(MetricsFor(350, 16).CharsToPixels(20), 135);
}

TEST(ShellMetrics, SpacingStepsTakeOnePixelFromEveryMetric) {
  TmoxShellMetrics m = MetricsFor(312, 15);
  const TmoxShellMetrics full = m;
  m.ShrinkSpacing();
  m.ShrinkSpacing();
  EXPECT_EQ(m.ShrinkCount, 2);
  EXPECT_EQ(m.DialogMarginX, full.DialogMarginX - 2);
  EXPECT_EQ(m.GroupBoxTopMargin, full.GroupBoxTopMargin - 2);
  EXPECT_EQ(m.SecondarySpacingY, full.SecondarySpacingY - 2);
  EXPECT_EQ(m.SmallestMetric, full.SmallestMetric - 2);
  // The base units and characters do not shrink with the spacing.
  EXPECT_EQ(m.BaseUnits.Width, 6);
  EXPECT_EQ(m.CharsToPixels(80), 480);
  // A new font starts from the full values again.
  m.SetBaseUnits({312, 15});
  EXPECT_EQ(m.ShrinkCount, 0);
  EXPECT_EQ(m.DialogMarginX, 11);
}

TEST(ShellMetrics, ShrinkStepFollowsTheSmallestMetricAndStopsAtATenPixelFont) {
  TmoxShellMetrics m = MetricsFor(312, 15);
  m.SmallestMetric = 4;
  EXPECT_EQ(m.NextShrinkStep(-12), TmoxShrinkStep::Spacing);
  EXPECT_EQ(m.NextShrinkStep(-10), TmoxShrinkStep::Spacing);
  m.SmallestMetric = 3;
  EXPECT_EQ(m.NextShrinkStep(-12), TmoxShrinkStep::Font);
  EXPECT_EQ(m.NextShrinkStep(-11), TmoxShrinkStep::Font);
  EXPECT_EQ(m.NextShrinkStep(-10), TmoxShrinkStep::None);
  EXPECT_EQ(m.NextShrinkStep(-9), TmoxShrinkStep::None);
  EXPECT_EQ(m.NextShrinkStep(12), TmoxShrinkStep::None);  // a cell height is not shrunk
}

// The whole shrink sequence over a font whose letters grow with its height, as a form runs it.
TEST(ShellMetrics, ShrinkSequenceTakesSpacingThenFontUntilTenPixels) {
  auto lettersOf = [](int fontHeight) { return TmoxTextSize{-fontHeight * 26, -fontHeight + 3}; };
  int fontHeight = -12;
  TmoxShellMetrics m;
  m.SetBaseUnits(lettersOf(fontHeight));
  std::vector<std::pair<int, int>> steps;  // (font height, shrink count) after each step
  for (;;) {
    const TmoxShrinkStep step = m.NextShrinkStep(fontHeight);
    if (step == TmoxShrinkStep::None) break;
    if (step == TmoxShrinkStep::Spacing) {
      m.ShrinkSpacing();
    } else {
      ++fontHeight;
      m.SetBaseUnits(lettersOf(fontHeight));
    }
    steps.emplace_back(fontHeight, m.ShrinkCount);
    ASSERT_LT(steps.size(), 100u);
  }
  // Font 12: base 6 x 15, smallest 5 (LabelSpacingX): two spacing steps bring it to 3.
  // Font 11: base 5 x 14 (LabelSpacingX 4): one spacing step. Font 10: base 5 x 13, one step; stop.
  const std::vector<std::pair<int, int>> expected{{-12, 1}, {-12, 2}, {-11, 0}, {-11, 1}, {-10, 0}, {-10, 1}};
  EXPECT_EQ(steps, expected);
  EXPECT_EQ(fontHeight, SmallestShrinkFontHeight);
  EXPECT_LT(m.SmallestMetric, 4);
}

}  // namespace

namespace {

// The placement rules of labels and buttons, as the form helpers and the dialog layout use them.
TEST(ShellMetricsPlacement, LabelsSitLevelWithTheirControlsText) {
  struct Case {
    const char *What;
    int ComboTop, ComboHeight, LabelHeight, Style, Expected;
  } cases[] = {
      {"drop-down: centred", 40, 23, 15, 2, 44},
      {"drop-down list: centred", 40, 23, 15, 3, 44},
      {"an odd difference leaves the spare pixel below", 40, 22, 15, 2, 43},
      {"simple: a pixel higher", 40, 23, 15, 1, 43},
      {"no known style: as simple", 40, 23, 15, 0, 43},
      {"label taller than the combo box", 40, 13, 15, 2, 39},
  };
  for (const Case &c : cases)
    EXPECT_EQ(TmoxShellMetrics::LabelTopForComboBox(c.ComboTop, c.ComboHeight, c.LabelHeight, c.Style), c.Expected)
        << c.What;
  EXPECT_EQ(TmoxShellMetrics::LabelTopForEdit(40, 2), 42);  // the edit's client area starts 2 pixels in
  EXPECT_EQ(TmoxShellMetrics::ButtonTopForEdit(100, 21, 23), 99);
  EXPECT_EQ(TmoxShellMetrics::ButtonTopForEdit(100, 21, 14), 103);
}

}  // namespace
