/*
 * Places top-level windows by computing a target from the current window rectangle and a monitor's
 * work area, then handing it to SetWindowPos. Centring on another window takes two steps:
 * CenterWindowInRect moves the window, then KeepWindowInMonitor reads the new rectangle back and
 * pushes it into the work area, so that order must stay. If the other window's rectangle cannot be
 * read, CenterWindowOnScreen takes over and picks a monitor from the application's forms. Nothing
 * is remembered between calls.
 */
#include "moxShellFormUtils.h"

#include <algorithm>

#include "moxForms.h"
#include "moxShellThemes.h"

namespace {

constexpr DWORD DwmExtendedFrameBounds = 9;  // DWMWA_EXTENDED_FRAME_BOUNDS

// WorkArea is written only on success, so callers must test the result before using it.
bool ReadWorkArea(HMONITOR Monitor, RECT &WorkArea) {
  MONITORINFO info{};
  info.cbSize = sizeof info;
  if (!Monitor || !GetMonitorInfoW(Monitor, &info)) return false;
  WorkArea = info.rcWork;
  return true;
}

void MoveWindowTo(HWND Wnd, int Left, int Top) {
  SetWindowPos(Wnd, nullptr, Left, Top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Left or top that centres an extent of Size in the span [Low, High); halves truncate toward zero.
int CenteredStart(LONG Low, LONG High, LONG Size) { return Low + (High - Low - Size) / 2; }

// Data points to the caller's HMONITOR, which must start as null for the first-monitor fallback to
// work.
BOOL CALLBACK CollectPrimaryMonitor(HMONITOR Monitor, HDC, LPRECT, LPARAM Data) {
  auto &found = *reinterpret_cast<HMONITOR *>(Data);
  MONITORINFO info{};
  info.cbSize = sizeof info;
  if (GetMonitorInfoW(Monitor, &info) && (info.dwFlags & MONITORINFOF_PRIMARY)) {
    found = Monitor;
    return FALSE;
  }
  if (!found) found = Monitor;  // the first one, unless a primary one follows
  return TRUE;
}

}  // namespace

bool GetVisibleWindowRect(HWND Wnd, RECT &Rect) {
  BOOL composition = FALSE;
  RECT frame{};
  // The frame is read into a local, so a failed query leaves Rect untouched for the GetWindowRect
  // fallback.
  if (SUCCEEDED(moxDwmIsCompositionEnabled(&composition)) && composition &&
      SUCCEEDED(moxDwmGetWindowAttribute(Wnd, DwmExtendedFrameBounds, &frame, sizeof frame))) {
    Rect = frame;
    return true;
  }
  return GetWindowRect(Wnd, &Rect) != FALSE;
}

HMONITOR GetPrimaryMonitor() {
  HMONITOR found = nullptr;
  // The return value is ignored because the callback stops the enumeration early, which makes the
  // call return FALSE.
  EnumDisplayMonitors(nullptr, nullptr, CollectPrimaryMonitor, reinterpret_cast<LPARAM>(&found));
  return found;
}

std::wstring GetWindowClassName(HWND Wnd) {
  std::wstring name(40, L'\0');
  for (;;) {
    // The length excludes the terminator, so 39 in a buffer of 40 is ambiguous and leads to a
    // retry with 80; a failure gives 0 and ends as an empty name.
    const int length = GetClassNameW(Wnd, name.data(), static_cast<int>(name.size()));
    // A name that fills the buffer may have been cut; ask again with twice the room.
    if (length >= static_cast<int>(name.size()) - 1 && length > 0) {
      name.resize(name.size() * 2);
      continue;
    }
    name.resize(std::max(length, 0));
    return name;
  }
}

void CenterWindowInRect(HWND Wnd, const RECT &R) {
  RECT window{}, visible{};
  if (!GetWindowRect(Wnd, &window) || !GetVisibleWindowRect(Wnd, visible)) return;
  // Both halves are truncated separately, so the result can differ by a pixel from CenteredStart:
  // for a span of 0 to 100 and a width of 31 this gives 50 - 15 = 35, CenteredStart 34.
  const LONG centerX = R.left + (R.right - R.left) / 2;
  const LONG centerY = R.top + (R.bottom - R.top) / 2;
  MoveWindowTo(Wnd, centerX - (window.right - window.left) / 2, centerY - (window.bottom - window.top) / 2);
}

void CenterWindowOnScreen(HWND Wnd) {
  if (!Wnd) return;
  HMONITOR monitor = nullptr;
  if (const HWND mainForm = Application().GetMainFormHandle()) {
    const HWND activeForm = Application().GetActiveFormHandle();
    monitor = MonitorFromWindow(activeForm ? activeForm : mainForm, MONITOR_DEFAULTTONEAREST);
  } else {
    monitor = GetPrimaryMonitor();
  }
  RECT work{}, window{};
  if (!ReadWorkArea(monitor, work) || !GetWindowRect(Wnd, &window)) return;
  MoveWindowTo(Wnd, CenteredStart(work.left, work.right, window.right - window.left),
               CenteredStart(work.top, work.bottom, window.bottom - window.top));
}

void CenterWindowOnWindow(HWND Wnd, HWND Other) {
  RECT area{};
  // An unreadable class name is empty and simply fails this test; an unreadable work area falls
  // through to the rectangle branch below.
  if (GetWindowClassName(Other) == L"Progman") {
    const HMONITOR monitor = MonitorFromWindow(Other, MONITOR_DEFAULTTONEAREST);
    if (ReadWorkArea(monitor, area)) {
      CenterWindowInRect(Wnd, area);
      KeepWindowInMonitor(Wnd, monitor);
      return;
    }
  }
  if (GetWindowRect(Other, &area)) {
    CenterWindowInRect(Wnd, area);
    KeepWindowInMonitor(Wnd, MonitorFromWindow(Other, MONITOR_DEFAULTTONEAREST));
    return;
  }
  CenterWindowOnScreen(Wnd);
}

void KeepWindowInMonitor(HWND Wnd, HMONITOR Monitor) {
  RECT window{}, work{};
  if (!GetWindowRect(Wnd, &window) || !ReadWorkArea(Monitor, work)) return;
  // Right and bottom first, so that for a window larger than the work area the top left corner
  // (caption and system menu) ends up inside it.
  if (window.right > work.right) OffsetRect(&window, work.right - window.right, 0);
  if (window.bottom > work.bottom) OffsetRect(&window, 0, work.bottom - window.bottom);
  // With a work area of 0 to 1000, a window at 200 to 1300 was first shifted to -100 to 1000 and
  // now moves to 0 to 1100.
  if (window.left < work.left) OffsetRect(&window, work.left - window.left, 0);
  if (window.top < work.top) OffsetRect(&window, 0, work.top - window.top);
  // Only a window with a maximise box is cut to the work area; others keep their size and may
  // overhang at the right or bottom.
  if (GetWindowLongW(Wnd, GWL_STYLE) & WS_MAXIMIZEBOX) {
    SetWindowPos(Wnd, nullptr, window.left, window.top,
                 std::min(window.right - window.left, work.right - work.left),
                 std::min(window.bottom - window.top, work.bottom - work.top), SWP_NOZORDER | SWP_NOACTIVATE);
  } else {
    MoveWindowTo(Wnd, window.left, window.top);
  }
}

void KeepWindowInNearestMonitor(HWND Wnd) { KeepWindowInMonitor(Wnd, MonitorFromWindow(Wnd, MONITOR_DEFAULTTONEAREST)); }
