// moxShellThemes: the operating-system services of the window framework that older Windows
// versions lack, each looked up by name on first use and each with a fixed result when missing.
//
//   HTHEME theme = ThemesEnabled() ? moxOpenThemeDataForDpi(wnd, L"BUTTON", GetWindowDpi(wnd), true)
//                                  : nullptr;
//   ...
//   if (theme) moxCloseThemeData(theme);
//
// Two tables of functions exist: the visual-styles functions of "uxtheme.dll" and the DPI
// functions of "User32.dll", "Shcore.dll" and "Dwmapi.dll". Each table is loaded once, under its
// own lock, on the first call of any of its wrappers; the wrappers themselves take no lock. The
// libraries stay loaded until the program ends.
//
// The unit also reads the Windows version once at start and, when the framework is linked into a
// library rather than an executable, activates the module's own activation context (common
// controls 6) and per-monitor DPI awareness around window construction. In an executable those
// activation calls do nothing.
#pragma once

#include <windows.h>
#include <uxtheme.h>

#include <cstdint>

// ---- Theme services -------------------------------------------------------------------------

// Theme parts, states and properties the shell controls use (the values of vsstyle.h and vssym32.h).
constexpr int BP_PUSHBUTTON_PART = 1;
constexpr int PBS_NORMAL_STATE = 1;
constexpr int BP_CHECKBOX_PART = 3;
constexpr int CBS_CHECKEDNORMAL_STATE = 5;
constexpr int BP_GROUPBOX_PART = 4;
constexpr int GBS_NORMAL_STATE = 1;
constexpr int GBS_DISABLED_STATE = 2;
constexpr int TMT_FONT_PROP = 210;
// The system's check box bitmap: 4 columns by 3 rows of glyphs.
constexpr WORD OBM_CHECKBOXES_ID = 32759;

// Messages of the per-monitor DPI support (declared here: the SDK declares them only for newer
// target versions than ours).
constexpr UINT WM_MOX_DPICHANGED = 0x02E0;
constexpr UINT WM_MOX_DPICHANGED_BEFOREPARENT = 0x02E2;
constexpr UINT WM_MOX_DPICHANGED_AFTERPARENT = 0x02E3;
constexpr UINT WM_MOX_GETDPISCALEDSIZE = 0x02E4;


// Each returns the system function's result, or, when the function is missing: E_NOTIMPL for the
// HRESULT wrappers, no theme (nullptr) for the handle wrappers, false for IsAppThemed and
// IsThemeActive.
HRESULT moxCloseThemeData(HTHEME Theme) noexcept;
HRESULT moxDrawThemeBackground(HTHEME Theme, HDC DC, int Part, int State, const RECT *Rect, const RECT *Clip) noexcept;
HRESULT moxGetThemeFont(HTHEME Theme, HDC DC, int Part, int State, int Prop, LOGFONTW *Font) noexcept;
HRESULT moxGetThemePartSize(HTHEME Theme, HDC DC, int Part, int State, const RECT *Rect, THEMESIZE Size,
                            SIZE *Result) noexcept;
HTHEME moxGetWindowTheme(HWND Wnd) noexcept;
bool moxIsAppThemed() noexcept;
bool moxIsThemeActive() noexcept;
HTHEME moxOpenThemeData(HWND Wnd, LPCWSTR ClassList) noexcept;
// When OpenThemeDataForDpi is missing: OpenThemeData if AllowFallback, else no theme. When it
// exists its result is returned as it is, also when that is no theme.
HTHEME moxOpenThemeDataForDpi(HWND Wnd, LPCWSTR ClassList, UINT Dpi, bool AllowFallback) noexcept;

// True when the theme library is loaded, IsThemeActive and IsAppThemed (asked in this order).
bool ThemesEnabled() noexcept;

// ---- DPI services ---------------------------------------------------------------------------

// The system's DPI awareness context handle (declared here: the SDK declares it only for newer
// target versions than ours).
struct TmoxDpiAwarenessContextTag;
using TmoxDpiAwarenessContext = TmoxDpiAwarenessContextTag *;

inline TmoxDpiAwarenessContext DpiAwarenessContextPerMonitorAware() noexcept {
  return reinterpret_cast<TmoxDpiAwarenessContext>(static_cast<INT_PTR>(-3));
}
inline TmoxDpiAwarenessContext DpiAwarenessContextPerMonitorAwareV2() noexcept {
  return reinterpret_cast<TmoxDpiAwarenessContext>(static_cast<INT_PTR>(-4));
}

// SetThreadDpiAwarenessContext; nullptr (no previous context) when missing.
TmoxDpiAwarenessContext moxSetThreadDpiAwarenessContext(TmoxDpiAwarenessContext Context) noexcept;
// True when the window's DPI awareness context is per-monitor v2 (GetWindowDpiAwarenessContext and
// AreDpiAwarenessContextsEqual); false when either function is missing.
bool IsWindowPerMonitorV2(HWND Wnd) noexcept;
// GetDpiForWindow; when missing, LOGPIXELSY of the window's device context, 96 when none can be had.
UINT GetWindowDpi(HWND Wnd) noexcept;
// GetDpiForSystem; when missing, LOGPIXELSY of the screen's device context, 96 when none can be had.
UINT GetSystemDpi() noexcept;
// EnableNonClientDpiScaling; false when missing.
bool moxEnableNonClientDpiScaling(HWND Wnd) noexcept;
// True when SystemParametersInfoForDpi exists and succeeds; otherwise, with Fallback, the result of
// SystemParametersInfoW with the same action, parameter, buffer and flags; otherwise false.
bool moxSystemParametersInfoForDpi(UINT Action, UINT Param, void *Buffer, UINT WinIni, UINT Dpi,
                                   bool Fallback) noexcept;
// The same rule with AdjustWindowRectExForDpi and AdjustWindowRectEx.
bool moxAdjustWindowRectExForDpi(RECT *Rect, DWORD Style, bool Menu, DWORD ExStyle, UINT Dpi,
                                 bool Fallback) noexcept;
// DwmIsCompositionEnabled and DwmGetWindowAttribute; E_NOTIMPL when missing.
HRESULT moxDwmIsCompositionEnabled(BOOL *Enabled) noexcept;
HRESULT moxDwmGetWindowAttribute(HWND Wnd, DWORD Attribute, void *Value, DWORD Size) noexcept;

// In a library: sets the thread's DPI awareness context and returns the previous one. In an
// executable it does nothing and returns nullptr (the executable's manifest decides).
TmoxDpiAwarenessContext SetThreadDpiAwareness(TmoxDpiAwarenessContext Context) noexcept;
// When Saved is not nullptr: sets it back and clears Saved.
void RestoreThreadDpiAwareness(TmoxDpiAwarenessContext &Saved) noexcept;

// ---- Windows version ------------------------------------------------------------------------

struct TmoxWindowsVersion {
  std::uint32_t Major = 5;
  std::uint32_t Minor = 1;
  std::uint32_t Build = 2600;
};

// Read once when the framework starts (RtlGetVersion); 5.1.2600 when that call fails.
const TmoxWindowsVersion &ShellWindowsVersion() noexcept;

// ---- Activation context (library mode) ------------------------------------------------------

// True when this code runs inside a library rather than the program's executable.
bool IsLibraryModule() noexcept;

// The version of a system library as major * 256 + minor, from its DllGetVersion export (the
// loaded module, or the library loaded for the question and freed again); 1024 (4.0) when the
// library cannot be loaded, has no such export or the call fails.
DWORD GetModuleVersion(LPCWSTR Name) noexcept;

// Activate and deactivate the module's own activation context, nested per thread. No-ops in an
// executable and where the module has no activation context.
void ActivateModuleContext() noexcept;
void DeactivateModuleContext() noexcept;

// Activates the module context for its lifetime when the loaded common controls library is older
// than 6.0 (in a library whose host did not load version 6).
class TmoxShellActivationContext {
public:
  TmoxShellActivationContext() noexcept;
  ~TmoxShellActivationContext();
  TmoxShellActivationContext(const TmoxShellActivationContext &) = delete;
  TmoxShellActivationContext &operator=(const TmoxShellActivationContext &) = delete;

private:
  bool FActivated = false;
};

// ---- Test support ---------------------------------------------------------------------------

// Lets tests see the fallbacks on a system that has every function: a table is loaded from the
// named libraries instead of the system's (a name that does not exist leaves every entry of that
// library empty), and Reset unloads both tables so the next wrapper call loads the system's again.
namespace moxShellThemesTesting {
void LoadThemeTableFrom(LPCWSTR Library) noexcept;
void LoadDpiTableFrom(LPCWSTR User32, LPCWSTR Shcore, LPCWSTR Dwmapi) noexcept;
void ResetFunctionTables() noexcept;
// Whether the loaded table holds the named function (loads the table first).
bool HasThemeFunction(const char *Name) noexcept;
bool HasDpiFunction(const char *Name) noexcept;
}  // namespace moxShellThemesTesting
