// A visual-styles library of an older system: OpenThemeData without OpenThemeDataForDpi, themes
// active but not for this application. Tests load the theme table from it.
#include <windows.h>

extern "C" {

__declspec(dllexport) HANDLE WINAPI OpenThemeData(HWND, LPCWSTR ClassList) {
  // A recognisable handle for the class the framework asks for.
  return lstrcmpW(ClassList, L"BUTTON") == 0 ? reinterpret_cast<HANDLE>(static_cast<INT_PTR>(0x5151)) : nullptr;
}

__declspec(dllexport) BOOL WINAPI IsThemeActive() { return TRUE; }

__declspec(dllexport) BOOL WINAPI IsAppThemed() { return FALSE; }
}
