/*
 * Formats a 32-bit code as fixed-width hexadecimal text, narrow first and then widened.
 */
#include "moxErrorText.h"

#include <cstdio>

std::string HResultText(HRESULT Code) {
  // Holds "0x", eight digits and the terminator: 11 characters.
  char text[16];
  std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(Code));
  return text;
}

std::wstring HResultTextW(HRESULT Code) {
  const std::string text = HResultText(Code);
  return std::wstring(text.begin(), text.end());  // digits and letters only: ASCII
}
