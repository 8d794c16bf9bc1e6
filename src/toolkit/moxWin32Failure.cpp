#include "moxWin32Failure.h"

#include <string>
#include <system_error>

#include "moxErrorText.h"
#include "moxText.h"

void RaiseLastWin32Error(const char *What) {
  throw std::system_error(static_cast<int>(GetLastError()), std::system_category(), What);
}

bool TraceWin32Failure(const char *What) noexcept {
  const DWORD error = GetLastError();
  try {
    const std::wstring text = Utf8ToWide(What) + L" failed: " + SystemErrorText(error) + L" (" +
                              std::to_wstring(error) + L")\n";
    OutputDebugStringW(text.c_str());
  } catch (...) {
    // Without memory for the text there is no trace; the fallback runs all the same.
  }
  SetLastError(error);
  return false;
}

void RegisterWindowClass(const WNDCLASSEXW &Class) {
  WNDCLASSEXW existing{};
  existing.cbSize = sizeof existing;
  if (GetClassInfoExW(Class.hInstance, Class.lpszClassName, &existing)) return;
  if (!RegisterClassExW(&Class) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) RaiseLastWin32Error("RegisterClassExW");
}
