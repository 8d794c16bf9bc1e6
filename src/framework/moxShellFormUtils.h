// moxShellFormUtils: placing top-level windows on their monitors.
//
//   CenterWindowOnWindow(dialog, ownerWindow);   // or the owner's monitor when it is the desktop
//   KeepWindowInNearestMonitor(dialog);          // after the display changed
//
// All positions are screen pixels. A move keeps the window's size, z-order and activation unless
// a function says otherwise; a function that cannot read a rectangle or a monitor's work area
// leaves the window where it is.
#pragma once

#include <windows.h>

#include <string>

// The window's visible frame: the extended frame bounds when desktop composition is on and the
// window manager reports them, otherwise GetWindowRect. False when neither can be read.
bool GetVisibleWindowRect(HWND Wnd, RECT &Rect);

// The primary display monitor, or the first one enumerated when none reports the primary flag.
HMONITOR GetPrimaryMonitor();

// The window's class name, of any length; empty when it cannot be read.
std::wstring GetWindowClassName(HWND Wnd);

// Puts the window's centre at the centre of R (halves truncated toward zero).
void CenterWindowInRect(HWND Wnd, const RECT &R);

// Centres the window in the work area of the monitor of the active form (or the main form) when
// the application has a main form, else in the primary monitor's work area.
void CenterWindowOnScreen(HWND Wnd);

// Centres the window on Other and keeps it inside the monitor nearest Other. When Other is the
// desktop ("Progman"), the window is centred in that monitor's work area instead. When Other's
// rectangle cannot be read, CenterWindowOnScreen.
void CenterWindowOnWindow(HWND Wnd, HWND Other);

// Moves the window into the monitor's work area: left when it reaches past the right edge, up past
// the bottom, then right and down, so its top left corner stays visible. A window with a maximise
// box is also limited to the work area's size.
void KeepWindowInMonitor(HWND Wnd, HMONITOR Monitor);
void KeepWindowInNearestMonitor(HWND Wnd);
