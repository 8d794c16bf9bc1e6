#include "moxDarkParts.h"

namespace {

// uxtheme's app modes (SetPreferredAppMode); on 1809 the same ordinal takes a BOOL, which 1 and 0
// also are.
constexpr int AppModeDefault = 0;
constexpr int AppModeAllowDark = 1;
constexpr DWORD DarkModeAttribute = 20;        // DWMWA_USE_IMMERSIVE_DARK_MODE
constexpr DWORD DarkModeAttributeBefore2004 = 19;
// Marks a window given a dark theme class, so that only such a window is given its own back.
constexpr const wchar_t *DarkClassProperty = L"moxDarkThemeClass";

using TSetPreferredAppMode = int(WINAPI *)(int Mode);
using TAllowDarkModeForWindow = BOOL(WINAPI *)(HWND Wnd, BOOL Allow);
using TSetWindowTheme = HRESULT(WINAPI *)(HWND Wnd, LPCWSTR SubAppName, LPCWSTR SubIdList);
using TDwmSetWindowAttribute = HRESULT(WINAPI *)(HWND Wnd, DWORD Attribute, LPCVOID Value, DWORD Size);

template <typename TFunction>
TFunction Lookup(HMODULE Module, LPCSTR NameOrOrdinal) noexcept {
  return Module ? reinterpret_cast<TFunction>(reinterpret_cast<void *>(GetProcAddress(Module, NameOrOrdinal))) : nullptr;
}

// Looked up once; the libraries stay loaded until the program ends.
struct TDarkFunctions {
  TSetPreferredAppMode SetPreferredAppMode = nullptr;
  TAllowDarkModeForWindow AllowDarkModeForWindow = nullptr;
  TSetWindowTheme SetWindowTheme = nullptr;
  TDwmSetWindowAttribute DwmSetWindowAttribute = nullptr;

  TDarkFunctions() noexcept {
    HMODULE uxtheme = LoadLibraryExW(L"uxtheme.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    SetPreferredAppMode = Lookup<TSetPreferredAppMode>(uxtheme, MAKEINTRESOURCEA(135));
    AllowDarkModeForWindow = Lookup<TAllowDarkModeForWindow>(uxtheme, MAKEINTRESOURCEA(133));
    SetWindowTheme = Lookup<TSetWindowTheme>(uxtheme, "SetWindowTheme");
    HMODULE dwmapi = LoadLibraryExW(L"dwmapi.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    DwmSetWindowAttribute = Lookup<TDwmSetWindowAttribute>(dwmapi, "DwmSetWindowAttribute");
  }
  bool AppModeFunctions() const noexcept { return SetPreferredAppMode && AllowDarkModeForWindow && SetWindowTheme; }
};

const TDarkFunctions &DarkFunctions() noexcept {
  static const TDarkFunctions functions;
  return functions;
}

}  // namespace

bool SystemDarkPartsAvailable() noexcept { return DarkFunctions().AppModeFunctions(); }

bool ApplyDarkAppMode(bool Dark) noexcept {
  const TDarkFunctions &f = DarkFunctions();
  if (!f.AppModeFunctions()) return false;
  f.SetPreferredAppMode(Dark ? AppModeAllowDark : AppModeDefault);
  return true;
}

bool ApplyDarkTitleBar(HWND Wnd, bool Dark) noexcept {
  const TDarkFunctions &f = DarkFunctions();
  if (!Wnd || !f.DwmSetWindowAttribute) return false;
  const BOOL value = Dark ? TRUE : FALSE;
  return SUCCEEDED(f.DwmSetWindowAttribute(Wnd, DarkModeAttribute, &value, sizeof value)) ||
         SUCCEEDED(f.DwmSetWindowAttribute(Wnd, DarkModeAttributeBefore2004, &value, sizeof value));
}

bool ApplyDarkControlTheme(HWND Wnd, const wchar_t *DarkClass, bool Dark) noexcept {
  const TDarkFunctions &f = DarkFunctions();
  if (!Wnd || !f.AppModeFunctions()) return false;
  // A window that never took a dark class is left as the system made it.
  if (!Dark && !GetPropW(Wnd, DarkClassProperty)) return false;
  f.AllowDarkModeForWindow(Wnd, Dark ? TRUE : FALSE);
  if (!SUCCEEDED(f.SetWindowTheme(Wnd, Dark ? DarkClass : nullptr, nullptr))) return false;
  if (Dark) SetPropW(Wnd, DarkClassProperty, reinterpret_cast<HANDLE>(1));
  else RemovePropW(Wnd, DarkClassProperty);
  return true;
}
