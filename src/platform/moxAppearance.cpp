/*
 * Settles the look in two steps: the system's facts are read afresh at each call, with a pinned
 * high-contrast value laid over them, and a decision that depends on those facts alone picks the
 * result.
 */
#include "moxAppearance.h"

#include <atomic>

namespace {
// -1: the system's answer; 0 or 1: the pinned one.
std::atomic<int> HighContrastOverride{-1};
}  // namespace

// The platform's own reading, without the override.
TmoxAppearanceFacts ReadSystemAppearanceFacts() noexcept;

TmoxAppearance DecideAppearance(const TmoxAppearanceFacts &Facts) noexcept {
  if (Facts.HighContrast) return TmoxAppearance::HighContrast;
  return Facts.AppsUseDarkTheme ? TmoxAppearance::Dark : TmoxAppearance::Light;
}

TmoxAppearanceFacts ReadAppearanceFacts() noexcept {
  TmoxAppearanceFacts facts = ReadSystemAppearanceFacts();
  // A single load serves both the test and the value, so a concurrent store cannot turn -1 into
  // true.
  if (const int pinned = HighContrastOverride.load(); pinned >= 0) facts.HighContrast = pinned != 0;
  return facts;
}

TmoxAppearance SystemAppearance() noexcept { return DecideAppearance(ReadAppearanceFacts()); }

void SetHighContrastOverride(std::optional<bool> AValue) noexcept {
  HighContrastOverride.store(AValue ? (*AValue ? 1 : 0) : -1);
}
