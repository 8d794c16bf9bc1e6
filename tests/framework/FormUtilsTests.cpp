/*
 * Exercises the helpers that centre windows, keep them inside a monitor and report their class
 * name or visible rectangle, on real windows that stay hidden. The fixture creates the windows,
 * remembers them with their classes and removes both after the test. The placement tests compute
 * the expected position, call a helper and read the window rectangle back. One test replaces a
 * shared table of system functions and has to restore it before it ends.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "moxShellFormUtils.h"
#include "moxShellThemes.h"

namespace {

// Hidden pop-up windows of registered test classes; hidden windows move exactly where they are
// told, without a window manager in the way.
class PlacementWindows : public ::testing::Test {
protected:
  // Windows go before classes, because UnregisterClassW fails while a window of the class still
  // exists. Where a test has already destroyed a window, the second DestroyWindow just fails.
  void TearDown() override {
    for (HWND wnd : FCreated) DestroyWindow(wnd);
    for (const std::wstring &name : FClasses) UnregisterClassW(name.c_str(), GetModuleHandleW(nullptr));
  }

  HWND Make(int Left, int Top, int Width, int Height, DWORD ExtraStyle = 0,
            const std::wstring &ClassName = L"moxFormUtilsTestWindow") {
    Register(ClassName);
    const HWND wnd = CreateWindowExW(WS_EX_TOOLWINDOW, ClassName.c_str(), L"", WS_POPUP | ExtraStyle, Left, Top,
                                     Width, Height, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    EXPECT_NE(wnd, nullptr);
    FCreated.push_back(wnd);
    return wnd;
  }

  static RECT RectOf(HWND Wnd) {
    RECT r{};
    GetWindowRect(Wnd, &r);
    return r;
  }

  static RECT PrimaryWorkArea() {
    MONITORINFO info{};
    // GetMonitorInfoW fails unless cbSize is set first.
    info.cbSize = sizeof info;
    GetMonitorInfoW(MonitorFromPoint({0, 0}, MONITOR_DEFAULTTOPRIMARY), &info);
    return info.rcWork;
  }

private:
  void Register(const std::wstring &ClassName) {
    // Registering the same name twice fails, so only the first window of a class in a test
    // registers it.
    for (const std::wstring &name : FClasses)
      if (name == ClassName) return;
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = ClassName.c_str();
    ASSERT_NE(RegisterClassW(&wc), 0) << "class name length " << ClassName.size();
    FClasses.push_back(ClassName);
  }

  std::vector<HWND> FCreated;
  std::vector<std::wstring> FClasses;
};

// Expected positions follow left + (right - left) / 2 - width / 2, each half truncated. The
// negative case gives -301 + 201 / 2 - 51 / 2 = -301 + 100 - 25 = -226; halving the sum -401
// instead would give -200 and end at -225.
TEST_F(PlacementWindows, CenterWindowInRectTruncatesHalvesTowardZero) {
  struct Case {
    const char *Name;
    RECT R;
    int Width, Height;
    POINT Expected;
  };
  const Case cases[] = {
      {"even", {0, 0, 100, 100}, 50, 50, {25, 25}},
      {"odd rectangle and window", {10, 20, 111, 221}, 51, 31, {35, 105}},  // centre (60, 120)
      {"negative coordinates", {-301, -201, -100, -100}, 51, 31, {-226, -166}},  // centre (-201, -151)
      {"inverted rectangle", {100, 100, -1, -1}, 10, 10, {45, 45}},  // -101 / 2 is -50, not -51
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    const HWND wnd = Make(500, 500, c.Width, c.Height);
    CenterWindowInRect(wnd, c.R);
    const RECT r = RectOf(wnd);
    EXPECT_EQ(r.left, c.Expected.x);
    EXPECT_EQ(r.top, c.Expected.y);
    EXPECT_EQ(r.right - r.left, c.Width);
    EXPECT_EQ(r.bottom - r.top, c.Height);
  }
}

TEST_F(PlacementWindows, KeepWindowInMonitorShiftsRightAndBottomFirst) {
  const RECT work = PrimaryWorkArea();
  const int workWidth = work.right - work.left, workHeight = work.bottom - work.top;
  struct Case {
    const char *Name;
    RECT Start;  // left, top, width, height
    DWORD Style;
    RECT Expected;  // left, top, width, height
  };
  // Left and top win over right and bottom, so a window too big for the work area keeps its top
  // left corner visible and spills over the far sides. With WS_MAXIMIZEBOX it is also cut to the
  // work area, but only in the direction that is too large: the height of 50 stays.
  const Case cases[] = {
      {"inside", {work.left + 10, work.top + 10, 100, 100}, 0, {work.left + 10, work.top + 10, 100, 100}},
      {"past the right edge", {work.right - 50, work.top + 10, 200, 100}, 0, {work.right - 200, work.top + 10, 200, 100}},
      {"below and left of it", {work.left - 30, work.bottom - 20, 100, 100}, 0,
       {work.left, work.bottom - 100, 100, 100}},
      {"taller than the work area", {work.left + 10, work.top + 10, 100, workHeight + 200}, 0,
       {work.left + 10, work.top, 100, workHeight + 200}},
      {"larger than the work area", {work.left - 40, work.top - 40, workWidth + 300, workHeight + 200}, 0,
       {work.left, work.top, workWidth + 300, workHeight + 200}},
      {"taller with a maximise box", {work.left + 10, work.top + 10, 100, workHeight + 200}, WS_MAXIMIZEBOX,
       {work.left + 10, work.top, 100, workHeight}},
      {"larger with a maximise box", {work.left + 10, work.top - 10, workWidth + 300, 50}, WS_MAXIMIZEBOX,
       {work.left, work.top, workWidth, 50}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    const HWND wnd = Make(c.Start.left, c.Start.top, c.Start.right, c.Start.bottom, c.Style);
    // The oversize cases prove nothing if the system already limited the height at creation.
    ASSERT_EQ(RectOf(wnd).bottom - RectOf(wnd).top, c.Start.bottom);
    KeepWindowInNearestMonitor(wnd);
    const RECT r = RectOf(wnd);
    EXPECT_EQ(r.left, c.Expected.left);
    EXPECT_EQ(r.top, c.Expected.top);
    EXPECT_EQ(r.right - r.left, c.Expected.right);
    EXPECT_EQ(r.bottom - r.top, c.Expected.bottom);
  }
}

// The desktop's window spans the whole screen (here a small one, off-centre): a window centred on
// it lands in the middle of the work area; on any other window it lands on that window's centre.
TEST_F(PlacementWindows, CenterOnTheDesktopUsesItsMonitorsWorkArea) {
  const RECT work = PrimaryWorkArea();
  const HWND desktop = Make(0, 0, 400, 300, 0, L"Progman");
  const HWND other = Make(0, 0, 400, 300);
  const HWND wnd = Make(700, 700, 200, 100);

  CenterWindowOnWindow(wnd, desktop);
  RECT r = RectOf(wnd);
  EXPECT_EQ(r.left, work.left + (work.right - work.left - 200) / 2);
  EXPECT_EQ(r.top, work.top + (work.bottom - work.top - 100) / 2);

  CenterWindowOnWindow(wnd, other);
  r = RectOf(wnd);
  EXPECT_EQ(r.left, std::max(work.left, 100L));
  EXPECT_EQ(r.top, std::max(work.top, 100L));
}

TEST_F(PlacementWindows, CenterOnAMissingWindowCentresOnThePrimaryMonitor) {
  const RECT work = PrimaryWorkArea();
  const HWND gone = Make(0, 0, 10, 10);
  DestroyWindow(gone);
  const HWND wnd = Make(0, 0, 201, 101);
  CenterWindowOnWindow(wnd, gone);
  const RECT r = RectOf(wnd);
  // The difference is halved once here: in a work area 1920 wide, (1920 - 201) / 2 is 859, while
  // 960 - 100 would give 860.
  EXPECT_EQ(r.left, work.left + (work.right - work.left - 201) / 2);
  EXPECT_EQ(r.top, work.top + (work.bottom - work.top - 101) / 2);
  CenterWindowOnScreen(nullptr);  // nothing to move, nothing fails
}

TEST_F(PlacementWindows, ClassNamesOfAnyLength) {
  // The lengths lie on and around 40 and 80, so a name cut or one character short there shows up.
  // Length 5 is shorter than the starting text, which resize then cuts to "moxCl".
  for (const size_t length : {5u, 39u, 40u, 41u, 79u, 80u, 81u, 200u}) {
    SCOPED_TRACE(length);
    std::wstring name = L"moxClass";
    while (name.size() < length) name += static_cast<wchar_t>(L'a' + name.size() % 26);
    name.resize(length);
    const HWND wnd = Make(0, 0, 10, 10, 0, name);
    EXPECT_EQ(GetWindowClassName(wnd), name);
  }
  const HWND gone = Make(0, 0, 10, 10);
  DestroyWindow(gone);
  EXPECT_EQ(GetWindowClassName(gone), L"");
}

TEST(Monitors, PrimaryMonitorIsTheOneAtTheOrigin) {
  EXPECT_EQ(GetPrimaryMonitor(), MonitorFromPoint({0, 0}, MONITOR_DEFAULTTOPRIMARY));
}

// Without the window manager's functions the visible rectangle is the window rectangle.
TEST_F(PlacementWindows, VisibleRectWithoutWindowManagerIsTheWindowRect) {
  // No library has these names, so the lookups find no functions and the fallback has to answer.
  moxShellThemesTesting::LoadDpiTableFrom(L"moxNoSuchUser32.dll", L"moxNoSuchShcore.dll", L"moxNoSuchDwmapi.dll");
  const HWND wnd = Make(30, 40, 120, 80);
  RECT r{};
  EXPECT_TRUE(GetVisibleWindowRect(wnd, r));
  const RECT expected = RectOf(wnd);
  EXPECT_TRUE(EqualRect(&r, &expected));
  // The checks above are all EXPECT, which do not leave the test early, so this reset is reached
  // even when one fails.
  moxShellThemesTesting::ResetFunctionTables();
}

}  // namespace
