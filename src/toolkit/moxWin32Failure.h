// moxWin32Failure: what the window layer does when a Win32 call fails. Two kinds of call:
//
// - A call the step cannot do without (a window class, a window, a subclass): its failure raises
//   std::system_error with the thread's last error and the call's name, which the window procedure
//   or the application's loop hands to the error display.
//
//     if (!wnd) RaiseLastWin32Error("CreateWindowExW");
//
// - A best-effort call, whose caller has a fallback (a rectangle read to skip work, a lock on
//   drawing): its failure is traced to the debugger's output with the system's text and the
//   caller goes on with the fallback. The trace is what tells a developer why the fallback ran;
//   the user sees the fallback's result (under wine, WINEDEBUG=+debugstr shows the trace).
//
//     RECT r{};
//     if (!Win32Succeeded(GetWindowRect(wnd, &r), "GetWindowRect")) r = fallback;
#pragma once

#include <windows.h>

// Throws std::system_error(GetLastError(), system category) whose text names What.
[[noreturn]] void RaiseLastWin32Error(const char *What);

// Traces "What failed: <the system's text> (<code>)" for the thread's last error to the
// debugger's output; the last error stays as it was. Returns false, for the caller's fallback.
bool TraceWin32Failure(const char *What) noexcept;

// Result != 0, or the failure traced (TraceWin32Failure) and false.
inline bool Win32Succeeded(BOOL Result, const char *What) noexcept { return Result || TraceWin32Failure(What); }

// Registers a window class of this module. A class of that name that is registered already
// (by an earlier window, or by another thread meanwhile) is fine; any other failure raises.
void RegisterWindowClass(const WNDCLASSEXW &Class);
