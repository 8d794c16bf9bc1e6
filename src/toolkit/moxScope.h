// moxScope: the one scope guard and the owning handle types of the window layer.
//
//   ++FUpdating;
//   TmoxScopeExit restore([&] { --FUpdating; });   // runs when the scope ends, however it ends
//
//   TmoxUniqueWindow tip(CreateWindowExW(...));   // DestroyWindow when the owner goes
//   TmoxUniqueGdiObject brush(CreateSolidBrush(rgb));
//   HBRUSH h = brush.Get<HBRUSH>();
#pragma once

#include <windows.h>

#include <type_traits>
#include <utility>

// Runs its function when the scope ends, on the normal path and when an exception leaves it.
// The function must not throw: it runs during unwinding.
template <typename F>
class TmoxScopeExit {
 public:
  explicit TmoxScopeExit(F AFunction) noexcept(std::is_nothrow_move_constructible_v<F>)
      : FFunction(std::move(AFunction)) {}
  ~TmoxScopeExit() {
    if (FActive) FFunction();
  }
  TmoxScopeExit(const TmoxScopeExit &) = delete;
  TmoxScopeExit &operator=(const TmoxScopeExit &) = delete;

  // The scope's work succeeded and nothing is to be put back.
  void Release() noexcept { FActive = false; }

 private:
  F FFunction;
  bool FActive = true;
};

// An owned handle that its Close function frees; moves, never copies.
template <typename THandle, auto Close>
class TmoxUniqueHandle {
 public:
  TmoxUniqueHandle() noexcept = default;
  explicit TmoxUniqueHandle(THandle AHandle) noexcept : FHandle(AHandle) {}
  ~TmoxUniqueHandle() { Reset(); }
  TmoxUniqueHandle(TmoxUniqueHandle &&Other) noexcept : FHandle(Other.Release()) {}
  TmoxUniqueHandle &operator=(TmoxUniqueHandle &&Other) noexcept {
    if (this != &Other) Reset(Other.Release());
    return *this;
  }
  TmoxUniqueHandle(const TmoxUniqueHandle &) = delete;
  TmoxUniqueHandle &operator=(const TmoxUniqueHandle &) = delete;

  THandle Get() const noexcept { return FHandle; }
  template <typename TAs>
  TAs Get() const noexcept {
    return static_cast<TAs>(FHandle);
  }
  explicit operator bool() const noexcept { return FHandle != nullptr; }
  // Frees the handle held (if any) and holds AHandle.
  void Reset(THandle AHandle = nullptr) noexcept {
    if (FHandle && FHandle != AHandle) Close(FHandle);
    FHandle = AHandle;
  }
  // Gives the handle up without freeing it.
  [[nodiscard]] THandle Release() noexcept { return std::exchange(FHandle, nullptr); }

 private:
  THandle FHandle = nullptr;
};

namespace moxScopeDetail {
inline void DestroyWindowHandle(HWND AWnd) noexcept { DestroyWindow(AWnd); }
inline void DeleteGdiObject(HGDIOBJ AObject) noexcept { DeleteObject(AObject); }
}  // namespace moxScopeDetail

// A window this code made and destroys (a balloon tip, a window made but not yet attached).
using TmoxUniqueWindow = TmoxUniqueHandle<HWND, &moxScopeDetail::DestroyWindowHandle>;
// A brush, pen, font or bitmap this code made and deletes (never a stock object).
using TmoxUniqueGdiObject = TmoxUniqueHandle<HGDIOBJ, &moxScopeDetail::DeleteGdiObject>;
