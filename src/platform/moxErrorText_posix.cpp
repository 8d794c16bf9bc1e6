#include "moxErrorText.h"

#include <cstring>

#include "moxText.h"

std::wstring SystemErrorText(std::uint32_t Code) {
  char buffer[256] = {};
  // The GNU strerror_r may return a static text instead of filling the buffer.
  const char *text = strerror_r(static_cast<int>(Code), buffer, sizeof buffer);
  std::wstring result = text ? Utf8ToWide(text) : std::wstring();
  while (!result.empty() && (result.back() == L'\n' || result.back() == L'\r' || result.back() == L' ')) result.pop_back();
  return result;
}
