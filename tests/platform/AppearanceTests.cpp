// Which look the system asks for: high contrast first, then the app mode.
#include <gtest/gtest.h>

#include "moxAppearance.h"

namespace {

// Feeds the decision fixed pairs of facts, then reads the live facts while an override stands in
// for the system's high contrast setting.
TEST(Appearance, HighContrastWinsThenTheAppModeDecides) {
  const struct {
    const char *Case;
    // The rows give the dark app mode first, then high contrast: {true, false} expects Dark,
    // {true, true} HighContrast.
    TmoxAppearanceFacts Facts;
    TmoxAppearance Expected;
  } cases[] = {
      {"light apps", {false, false}, TmoxAppearance::Light},
      {"dark apps", {true, false}, TmoxAppearance::Dark},
      {"high contrast with light apps", {false, true}, TmoxAppearance::HighContrast},
      {"high contrast with dark apps", {true, true}, TmoxAppearance::HighContrast},
  };
  for (const auto &c : cases) EXPECT_EQ(DecideAppearance(c.Facts), c.Expected) << c.Case;
}

TEST(Appearance, TheHighContrastSeamPinsTheFactAndLetsGo) {
  // Taken before any override is set, so the comparisons below hold whatever this machine's
  // settings are.
  const TmoxAppearanceFacts system = ReadAppearanceFacts();
  SetHighContrastOverride(true);
  EXPECT_TRUE(ReadAppearanceFacts().HighContrast);
  EXPECT_EQ(ReadAppearanceFacts().AppsUseDarkTheme, system.AppsUseDarkTheme);  // the app mode stays the system's
  EXPECT_EQ(SystemAppearance(), TmoxAppearance::HighContrast);
  // False is a pinned value too, unlike nullopt: it reads as off even where the system has high
  // contrast on.
  SetHighContrastOverride(false);
  EXPECT_FALSE(ReadAppearanceFacts().HighContrast);
  SetHighContrastOverride(std::nullopt);
  EXPECT_EQ(ReadAppearanceFacts().HighContrast, system.HighContrast);
}

}  // namespace
