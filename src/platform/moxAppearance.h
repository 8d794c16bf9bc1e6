// moxAppearance: which look the system asks of the program's windows.
//
// The program keeps no setting of its own: it follows the system as it follows the UI language and
// the DPI. High contrast wins over everything (the system colours rule); otherwise the user's app
// mode decides between the system colours (light) and the dark palette.
//
//   switch (SystemAppearance()) {
//     case TmoxAppearance::Dark: ...          // the dark palette
//     default: ...                            // the system colours
//   }
//
// Tests drive the high-contrast fact with SetHighContrastOverride (wine cannot switch high
// contrast); the app mode they set where the system keeps it.
#pragma once

#include <optional>

enum class TmoxAppearance {
  Light,         // the system colours
  Dark,          // the user's apps use the dark theme
  HighContrast,  // a high-contrast scheme: the system colours, never the dark palette
};

// What the system says, read at the call.
struct TmoxAppearanceFacts {
  bool AppsUseDarkTheme = false;
  bool HighContrast = false;
};

// The look the facts ask for: high contrast first, then the app mode.
TmoxAppearance DecideAppearance(const TmoxAppearanceFacts &Facts) noexcept;

// The facts as the system keeps them now. Windows: AppsUseLightTheme (a DWORD, 0 = dark; missing
// or unreadable = light) under HKCU\Software\Microsoft\Windows\CurrentVersion\Themes\Personalize,
// and SPI_GETHIGHCONTRAST's HCF_HIGHCONTRASTON. Elsewhere: light, no high contrast.
TmoxAppearanceFacts ReadAppearanceFacts() noexcept;

// DecideAppearance(ReadAppearanceFacts()).
TmoxAppearance SystemAppearance() noexcept;

// Makes the high-contrast fact read as AValue from now on; nullopt returns to the system's.
void SetHighContrastOverride(std::optional<bool> AValue) noexcept;
