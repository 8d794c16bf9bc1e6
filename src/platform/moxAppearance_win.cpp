// The system's look on Windows: the app mode in the user's personalisation key and the
// high-contrast flag.
#include "moxAppearance.h"

#include <windows.h>

TmoxAppearanceFacts ReadSystemAppearanceFacts() noexcept;

namespace {

bool AppsUseDarkTheme() noexcept {
  DWORD value = 1, size = sizeof value, type = 0;
  const LSTATUS status = RegGetValueW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize",
                                      L"AppsUseLightTheme", RRF_RT_REG_DWORD, &type, &value, &size);
  return status == ERROR_SUCCESS && value == 0;
}

bool HighContrastOn() noexcept {
  HIGHCONTRASTW contrast{};
  contrast.cbSize = sizeof contrast;
  return SystemParametersInfoW(SPI_GETHIGHCONTRAST, sizeof contrast, &contrast, 0) &&
         (contrast.dwFlags & HCF_HIGHCONTRASTON) != 0;
}

}  // namespace

TmoxAppearanceFacts ReadSystemAppearanceFacts() noexcept { return {AppsUseDarkTheme(), HighContrastOn()}; }
