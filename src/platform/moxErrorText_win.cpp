/*
 * Fetches the system's message for a code and trims its end.
 */
#include "moxErrorText.h"

#include <windows.h>

#include "moxLocalMemory_win.h"

std::wstring SystemErrorText(std::uint32_t Code) {
  wchar_t *buffer = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, Code, 0,
      reinterpret_cast<wchar_t *>(&buffer), 0, nullptr);
  // Takes ownership before the string is built, so the buffer is freed even if that allocation
  // throws.
  const TmoxLocalMemory<wchar_t> owned(buffer);
  std::wstring text = length && buffer ? std::wstring(buffer, length) : std::wstring();
  while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' ')) text.pop_back();
  return text;
}
