#include "moxWindowObjects.h"

#include "moxScope.h"

TmoxWindowEntry TmoxWindowObjectMap::Find(HWND Wnd) const {
  AcquireSRWLockShared(&FLock);
  TmoxScopeExit unlock([this] { ReleaseSRWLockShared(&FLock); });
  const auto it = FEntries.find(Wnd);
  return it == FEntries.end() ? TmoxWindowEntry{} : it->second;
}

void TmoxWindowObjectMap::Set(HWND Wnd, const TmoxWindowEntry &Entry) {
  AcquireSRWLockExclusive(&FLock);
  TmoxScopeExit unlock([this] { ReleaseSRWLockExclusive(&FLock); });
  FEntries[Wnd] = Entry;
}

void TmoxWindowObjectMap::Erase(HWND Wnd) noexcept {
  AcquireSRWLockExclusive(&FLock);
  FEntries.erase(Wnd);
  ReleaseSRWLockExclusive(&FLock);
}

std::size_t TmoxWindowObjectMap::Count() const noexcept {
  AcquireSRWLockShared(&FLock);
  const std::size_t count = FEntries.size();
  ReleaseSRWLockShared(&FLock);
  return count;
}

TmoxWindowObjectMap &WindowObjects() noexcept {
  // Deliberately leaked: the last windows go in destructors of static objects, after any static
  // map would be gone.
  static TmoxWindowObjectMap *const map = new TmoxWindowObjectMap;
  return *map;
}

std::wstring ReadWindowText(HWND Wnd) {
  std::wstring text(static_cast<size_t>(GetWindowTextLengthW(Wnd)) + 1, L'\0');
  text.resize(static_cast<size_t>(GetWindowTextW(Wnd, text.data(), static_cast<int>(text.size()))));
  return text;
}
