// moxWindowObjects: which object each window of this process belongs to.
//
// The two window procedures of the toolkit find a window's object here on every message. Looking
// a window up costs no call into the system: a window property (what comctl32's subclassing reads
// on every message) is a round trip to the window server under wine, and a start sends each
// control dozens of messages.
//
//   WindowObjects().Set(wnd, {control, classProc});   // when the window is made or subclassed
//   TmoxWindowEntry entry = WindowObjects().Find(wnd);
//   WindowObjects().Erase(wnd);                        // at WM_NCDESTROY, after the class ran
//
// The map is never destroyed: windows may still be torn down by destructors of static objects
// (the application's forms) when the program ends.
#pragma once

#include <windows.h>

#include <cstddef>
#include <string>
#include <unordered_map>

// The text of a window of this process as the system holds it now (its caption, an edit's contents).
std::wstring ReadWindowText(HWND Wnd);

class TmoxWinControl;

struct TmoxWindowEntry {
  // Null once the object let go of a window that a later subclass still routes through us.
  TmoxWinControl *Control = nullptr;
  // The system class's procedure of a subclassed window (null for windows of our own classes).
  WNDPROC ClassProc = nullptr;
  // An inner window of Control's system class (a combo box's edit), not Control's own window.
  bool Inner = false;
};

class TmoxWindowObjectMap {
public:
  TmoxWindowObjectMap() = default;
  TmoxWindowObjectMap(const TmoxWindowObjectMap &) = delete;
  TmoxWindowObjectMap &operator=(const TmoxWindowObjectMap &) = delete;

  // The entry of a window; an empty one when the window has none.
  TmoxWindowEntry Find(HWND Wnd) const;
  // Adds or replaces the entry; throws std::bad_alloc and then leaves the map as it was.
  void Set(HWND Wnd, const TmoxWindowEntry &Entry);
  void Erase(HWND Wnd) noexcept;
  // How many windows have an entry (tests check that destroyed windows leave none behind).
  std::size_t Count() const noexcept;

private:
  mutable SRWLOCK FLock = SRWLOCK_INIT;
  std::unordered_map<HWND, TmoxWindowEntry> FEntries;
};

// The process's one map, made on first use and never destroyed.
TmoxWindowObjectMap &WindowObjects() noexcept;
