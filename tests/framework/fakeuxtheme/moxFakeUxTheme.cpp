// A visual-styles library of an older system: OpenThemeData without OpenThemeDataForDpi, themes
// active but not for this application. Tests load the theme table from it.
//
// It also stands for a user32 whose windows are per-monitor v2 (which wine's are not): tests load
// the DPI table from it, and every other DPI function then takes its fallback.
#include <windows.h>

extern "C" {

__declspec(dllexport) HANDLE WINAPI OpenThemeData(HWND, LPCWSTR ClassList) {
  // A recognisable handle for the class the framework asks for.
  return lstrcmpW(ClassList, L"BUTTON") == 0 ? reinterpret_cast<HANDLE>(static_cast<INT_PTR>(0x5151)) : nullptr;
}

__declspec(dllexport) BOOL WINAPI IsThemeActive() { return TRUE; }

__declspec(dllexport) BOOL WINAPI IsAppThemed() { return FALSE; }

// Every window is per-monitor v2 (the context value -4).
__declspec(dllexport) HANDLE WINAPI GetWindowDpiAwarenessContext(HWND) {
  return reinterpret_cast<HANDLE>(static_cast<INT_PTR>(-4));
}

__declspec(dllexport) BOOL WINAPI AreDpiAwarenessContextsEqual(HANDLE A, HANDLE B) { return A == B; }
}
