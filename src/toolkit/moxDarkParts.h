// moxDarkParts: the dark parts Windows offers, looked up at run time, each with a fallback.
//
// Windows 10 (1809 and later) can draw some parts dark itself: the title bar (DWM), and, once the
// app mode allows it (uxtheme's SetPreferredAppMode and AllowDarkModeForWindow, exported by ordinal
// only), the dark theme classes of buttons, scroll bars, combo boxes and edits. None of it exists
// on older systems or under wine: every call then does nothing and says so, and the program's own
// dark painting is all there is.
//
//   ApplyDarkAppMode(Palette().IsDark());                    // once per change, before the windows
//   ApplyDarkTitleBar(form, Palette().IsDark());
//   ApplyDarkControlTheme(combo, L"DarkMode_CFD", Palette().IsDark());
#pragma once

#include <windows.h>

// True when the system has uxtheme's app-mode functions (and with them the dark theme classes).
bool SystemDarkPartsAvailable() noexcept;

// Lets (or stops letting) the process's windows use the dark theme classes; false without them.
bool ApplyDarkAppMode(bool Dark) noexcept;

// The title bar of a top-level window, dark or the system's: DWMWA_USE_IMMERSIVE_DARK_MODE (20),
// or 19 on Windows 10 before 2004. False when neither attribute is taken.
bool ApplyDarkTitleBar(HWND Wnd, bool Dark) noexcept;

// The window's own theme class: DarkClass ("DarkMode_Explorer", "DarkMode_CFD") while dark, the
// class's own theme otherwise. Only where the dark classes exist; false elsewhere.
bool ApplyDarkControlTheme(HWND Wnd, const wchar_t *DarkClass, bool Dark) noexcept;
