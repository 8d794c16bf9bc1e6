// moxScope: the scope guards and the owning handle types of the window layer, in one place.
//
//   ++FUpdating;
//   TmoxScopeExit restore([&] { --FUpdating; });   // runs when the scope ends, however it ends
//
//   TmoxUniqueWindow tip(CreateWindowExW(...));   // DestroyWindow when the owner goes
//   TmoxUniqueGdiObject brush(CreateSolidBrush(rgb));
//   HBRUSH h = brush.Get<HBRUSH>();
//
//   TmoxWindowDC dc(wnd);                          // GetDC / ReleaseDC
//   TmoxSelectObject font(dc.Get(), hfont);        // SelectObject, the old object put back
//   TmoxPaintDC paint(wnd);                        // BeginPaint / EndPaint in WM_PAINT
//
//   RunThenFinish([&] { Layout(); }, [&] { EndBatch(); });   // EndBatch also when Layout fails
//
// Classes: TmoxScopeExit, TmoxUniqueHandle (TmoxUniqueWindow, TmoxUniqueGdiObject, TmoxUniqueInterface), TmoxWindowDC,
// TmoxMeasureDC, TmoxPaintDC, TmoxSelectObject; the function RunThenFinish. The theme handle's
// owner (TmoxUniqueTheme) is declared with the theme functions, in the framework's moxShellThemes.h.
#pragma once

#include <windows.h>

#include <exception>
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
  // For an interface pointer: its methods (TmoxUniqueInterface).
  THandle operator->() const noexcept { return FHandle; }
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
  // For an out-parameter: frees the handle held first, so that what the callee writes cannot
  // make the old one leak.
  THandle *Put() noexcept {
    Reset();
    return &FHandle;
  }

 private:
  THandle FHandle = nullptr;
};

namespace moxScopeDetail {
inline void DestroyWindowHandle(HWND AWnd) noexcept { DestroyWindow(AWnd); }
inline void DeleteGdiObject(HGDIOBJ AObject) noexcept { DeleteObject(AObject); }
inline void DestroyMenuHandle(HMENU AMenu) noexcept { DestroyMenu(AMenu); }
inline void FreeGlobalMemory(HGLOBAL AMemory) noexcept { GlobalFree(AMemory); }
template <typename TInterface>
void ReleaseInterface(TInterface *AInterface) noexcept {
  AInterface->Release();
}
}  // namespace moxScopeDetail

// A window this code made and destroys (a balloon tip, a window made but not yet attached).
using TmoxUniqueWindow = TmoxUniqueHandle<HWND, &moxScopeDetail::DestroyWindowHandle>;
// A brush, pen, font or bitmap this code made and deletes (never a stock object).
using TmoxUniqueGdiObject = TmoxUniqueHandle<HGDIOBJ, &moxScopeDetail::DeleteGdiObject>;
// A menu this code made (a context menu) and destroys.
using TmoxUniqueMenu = TmoxUniqueHandle<HMENU, &moxScopeDetail::DestroyMenuHandle>;
// Global memory this code allocated; Release() it once the clipboard has taken it.
using TmoxUniqueGlobalMemory = TmoxUniqueHandle<HGLOBAL, &moxScopeDetail::FreeGlobalMemory>;
// One reference to a system COM interface (a C++ class with virtual methods, as oleacc and oleaut32
// hand out; the module interfaces of the table kind have mox7z.h's TmoxComPtr), released when the
// owner goes. It takes over the reference it is given (no AddRef); an out-parameter is filled
// through reinterpret_cast<void **>(ptr.Put()).
template <typename TInterface>
using TmoxUniqueInterface = TmoxUniqueHandle<TInterface *, &moxScopeDetail::ReleaseInterface<TInterface>>;

// Which part of a window a device context paints: its client area (GetDC) or the whole window
// with its frame (GetWindowDC).
enum class TmoxDCArea { Client, WholeWindow };

// The device context of a window (of the screen for no window), released at the end of the scope;
// Get() is 0 when none could be had.
class TmoxWindowDC {
 public:
  explicit TmoxWindowDC(HWND AWnd = nullptr, TmoxDCArea AArea = TmoxDCArea::Client) noexcept
      : FWnd(AWnd), FDC(AArea == TmoxDCArea::WholeWindow ? GetWindowDC(AWnd) : GetDC(AWnd)) {}
  ~TmoxWindowDC() {
    if (FDC) ReleaseDC(FWnd, FDC);
  }
  TmoxWindowDC(const TmoxWindowDC &) = delete;
  TmoxWindowDC &operator=(const TmoxWindowDC &) = delete;
  HDC Get() const noexcept { return FDC; }

 private:
  HWND FWnd;
  HDC FDC;
};

// A memory device context compatible with the screen, for measuring text in a font: it measures
// as the screen does, without a window's visible region to compute.
class TmoxMeasureDC {
 public:
  TmoxMeasureDC() noexcept : FDC(CreateCompatibleDC(nullptr)) {}
  ~TmoxMeasureDC() {
    if (FDC) DeleteDC(FDC);
  }
  TmoxMeasureDC(const TmoxMeasureDC &) = delete;
  TmoxMeasureDC &operator=(const TmoxMeasureDC &) = delete;
  HDC Get() const noexcept { return FDC; }

 private:
  HDC FDC;
};

// The painting of one WM_PAINT: BeginPaint when it is made, EndPaint when the scope ends, also
// when painting fails.
class TmoxPaintDC {
 public:
  explicit TmoxPaintDC(HWND AWnd) noexcept : FWnd(AWnd), FDC(BeginPaint(AWnd, &FPaint)) {}
  ~TmoxPaintDC() { EndPaint(FWnd, &FPaint); }
  TmoxPaintDC(const TmoxPaintDC &) = delete;
  TmoxPaintDC &operator=(const TmoxPaintDC &) = delete;
  HDC Get() const noexcept { return FDC; }
  const PAINTSTRUCT &Paint() const noexcept { return FPaint; }

 private:
  HWND FWnd;
  PAINTSTRUCT FPaint{};
  HDC FDC;
};

// An object selected into a device context for the scope; the object it replaced is selected
// again when the scope ends. No device context or no object selects nothing. The object must
// outlive the guard (declare its owner first).
class TmoxSelectObject {
 public:
  TmoxSelectObject(HDC ADC, HGDIOBJ AObject) noexcept
      : FDC(ADC), FOld(ADC && AObject ? SelectObject(ADC, AObject) : nullptr) {}
  ~TmoxSelectObject() {
    if (FOld) SelectObject(FDC, FOld);
  }
  TmoxSelectObject(const TmoxSelectObject &) = delete;
  TmoxSelectObject &operator=(const TmoxSelectObject &) = delete;

 private:
  HDC FDC;
  HGDIOBJ FOld;
};

// Where a failure goes that happens while another exception already leaves the scope (the end of
// a layout pass, of a batch): the application's error display. Defined by the application object.
void ReportFailureWhileUnwinding(std::exception_ptr E) noexcept;

// Runs Work, then Finish, which ends what Work began (a layout pass, a batch, a list's update):
// Finish runs also when Work fails, and Work's exception goes on; should Finish then fail too,
// that failure goes to ReportFailureWhileUnwinding.
template <class TWork, class TFinish>
void RunThenFinish(TWork &&Work, TFinish &&Finish) {
  TmoxScopeExit failed([&Finish]() noexcept {
    try {
      Finish();
    } catch (...) {
      ReportFailureWhileUnwinding(std::current_exception());
    }
  });
  Work();
  failed.Release();
  Finish();
}
