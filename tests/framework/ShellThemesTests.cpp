#include <gtest/gtest.h>

#include <utility>

#include "moxShellThemes.h"

namespace {

using namespace moxShellThemesTesting;

// Loads both tables from libraries that do not exist: a system without uxtheme.dll and without the
// DPI and window manager functions.
class MissingLibraries : public ::testing::Test {
protected:
  void SetUp() override {
    LoadThemeTableFrom(L"moxNoSuchUxTheme.dll");
    LoadDpiTableFrom(L"moxNoSuchUser32.dll", L"moxNoSuchShcore.dll", L"moxNoSuchDwmapi.dll");
  }
  void TearDown() override { ResetFunctionTables(); }
};

// A hidden top-level window for the DPI questions.
class TestWindow {
public:
  TestWindow() {
    FWnd = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr, nullptr, nullptr);
  }
  ~TestWindow() {
    if (FWnd) DestroyWindow(FWnd);
  }
  HWND Get() const { return FWnd; }
  // Destroys the window and returns its now invalid handle.
  HWND Destroy() {
    DestroyWindow(FWnd);
    return std::exchange(FWnd, nullptr);
  }

private:
  HWND FWnd = nullptr;
};

UINT ScreenDpi() {
  const HDC dc = GetDC(nullptr);
  const UINT dpi = static_cast<UINT>(GetDeviceCaps(dc, LOGPIXELSY));
  ReleaseDC(nullptr, dc);
  return dpi;
}

TEST_F(MissingLibraries, ThemeWrappersReturnTheirFallbacks) {
  EXPECT_FALSE(HasThemeFunction("OpenThemeData"));
  EXPECT_FALSE(ThemesEnabled());
  const HTHEME anyTheme = reinterpret_cast<HTHEME>(static_cast<INT_PTR>(0x1234));
  TestWindow window;
  const HDC dc = GetDC(window.Get());
  RECT rect{0, 0, 10, 10};
  LOGFONTW font{};
  SIZE size{};
  EXPECT_EQ(moxCloseThemeData(anyTheme), E_NOTIMPL);
  EXPECT_EQ(moxDrawThemeBackground(anyTheme, dc, 4, 1, &rect, nullptr), E_NOTIMPL);
  EXPECT_EQ(moxGetThemeFont(anyTheme, dc, 1, 1, 210, &font), E_NOTIMPL);
  EXPECT_EQ(moxGetThemePartSize(anyTheme, dc, 3, 5, nullptr, TS_TRUE, &size), E_NOTIMPL);
  EXPECT_EQ(moxGetWindowTheme(window.Get()), nullptr);
  EXPECT_FALSE(moxIsAppThemed());
  EXPECT_FALSE(moxIsThemeActive());
  EXPECT_EQ(moxOpenThemeData(window.Get(), L"BUTTON"), nullptr);
  EXPECT_EQ(moxOpenThemeDataForDpi(window.Get(), L"BUTTON", 96, true), nullptr);
  EXPECT_EQ(moxOpenThemeDataForDpi(window.Get(), L"BUTTON", 96, false), nullptr);
  ReleaseDC(window.Get(), dc);
}

TEST_F(MissingLibraries, DpiComesFromTheDisplayAnd96WithoutDeviceContext) {
  TestWindow window;
  EXPECT_EQ(GetWindowDpi(window.Get()), ScreenDpi());
  EXPECT_EQ(GetSystemDpi(), ScreenDpi());
  const HWND gone = window.Destroy();
  ASSERT_EQ(GetDC(gone), nullptr);  // no device context can be had for it
  EXPECT_EQ(GetWindowDpi(gone), 96u);
}

TEST_F(MissingLibraries, DpiWrappersReturnTheirFallbacks) {
  TestWindow window;
  EXPECT_EQ(moxSetThreadDpiAwarenessContext(DpiAwarenessContextPerMonitorAwareV2()), nullptr);
  EXPECT_FALSE(moxEnableNonClientDpiScaling(window.Get()));
  BOOL composition = TRUE;
  EXPECT_EQ(moxDwmIsCompositionEnabled(&composition), E_NOTIMPL);
  RECT frame{};
  EXPECT_EQ(moxDwmGetWindowAttribute(window.Get(), 9, &frame, sizeof frame), E_NOTIMPL);
}

// Without the ForDpi function the caller decides: no fallback gives false (the caller then uses a
// fallback of its own), the fallback gives the classic function's answer.
TEST_F(MissingLibraries, ForDpiWrappersFallBackOnlyWhenAllowed) {
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  EXPECT_FALSE(moxSystemParametersInfoForDpi(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0, 96, false));
  EXPECT_EQ(metrics.lfMessageFont.lfHeight, 0);

  ASSERT_TRUE(moxSystemParametersInfoForDpi(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0, 144, true));
  NONCLIENTMETRICSW expected{};
  expected.cbSize = sizeof expected;
  ASSERT_TRUE(SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof expected, &expected, 0));
  EXPECT_EQ(metrics.lfMessageFont.lfHeight, expected.lfMessageFont.lfHeight);
  EXPECT_STREQ(metrics.lfMessageFont.lfFaceName, expected.lfMessageFont.lfFaceName);

  const DWORD style = WS_CAPTION | WS_SYSMENU | WS_THICKFRAME;
  RECT rect{0, 0, 300, 200};
  EXPECT_FALSE(moxAdjustWindowRectExForDpi(&rect, style, false, 0, 96, false));
  EXPECT_EQ(rect.right, 300);
  ASSERT_TRUE(moxAdjustWindowRectExForDpi(&rect, style, false, 0, 144, true));
  RECT classic{0, 0, 300, 200};
  ASSERT_TRUE(AdjustWindowRectEx(&classic, style, FALSE, 0));
  EXPECT_TRUE(EqualRect(&rect, &classic));
}

// An older theme library (moxFakeUxTheme.dll beside the test program): the ForDpi wrapper falls back
// to OpenThemeData only when the caller allows it, and themes are enabled only when the
// application is themed too.
TEST(OlderThemeLibrary, OpenThemeDataForDpiFallsBackWhenAllowed) {
  LoadThemeTableFrom(L"moxFakeUxTheme.dll");
  ASSERT_TRUE(HasThemeFunction("OpenThemeData"));
  EXPECT_FALSE(HasThemeFunction("OpenThemeDataForDpi"));
  TestWindow window;
  const HTHEME fakeTheme = reinterpret_cast<HTHEME>(static_cast<INT_PTR>(0x5151));
  EXPECT_EQ(moxOpenThemeDataForDpi(window.Get(), L"BUTTON", 144, true), fakeTheme);
  EXPECT_EQ(moxOpenThemeDataForDpi(window.Get(), L"BUTTON", 144, false), nullptr);
  EXPECT_TRUE(moxIsThemeActive());
  EXPECT_FALSE(ThemesEnabled());
  EXPECT_EQ(moxCloseThemeData(fakeTheme), E_NOTIMPL);  // this library has no CloseThemeData
  ResetFunctionTables();
}

// The tables look up every name in the real libraries, and a reset brings the system's back.
TEST(FunctionTables, FindWhatTheSystemLibrariesExport) {
  LoadThemeTableFrom(L"moxNoSuchUxTheme.dll");
  ResetFunctionTables();
  struct Case {
    const wchar_t *Library;
    const char *Name;
    bool Theme;
  };
  const Case cases[] = {
      {L"uxtheme.dll", "OpenThemeData", true},        {L"uxtheme.dll", "OpenThemeDataForDpi", true},
      {L"uxtheme.dll", "SetWindowTheme", true},       {L"User32.dll", "GetDpiForWindow", false},
      {L"User32.dll", "SystemParametersInfoForDpi", false}, {L"User32.dll", "LogicalToPhysicalPointForPerMonitorDPI", false},
      {L"Shcore.dll", "GetDpiForMonitor", false},     {L"Dwmapi.dll", "DwmGetWindowAttribute", false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    const HMODULE library = LoadLibraryW(c.Library);
    const bool exported = library && GetProcAddress(library, c.Name);
    EXPECT_EQ(c.Theme ? HasThemeFunction(c.Name) : HasDpiFunction(c.Name), exported);
    if (library) FreeLibrary(library);
  }
  EXPECT_FALSE(HasDpiFunction("NoSuchFunction"));
}

// With the system's functions: the ForDpi wrapper without fallback succeeds where the system has
// the function, and ThemesEnabled agrees with the system's two answers.
TEST(FunctionTables, SystemFunctionsAnswer) {
  ResetFunctionTables();
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  EXPECT_EQ(moxSystemParametersInfoForDpi(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0, 96, false),
            HasDpiFunction("SystemParametersInfoForDpi"));
  EXPECT_EQ(ThemesEnabled(), moxIsThemeActive() && moxIsAppThemed());
  TestWindow window;
  EXPECT_GT(GetWindowDpi(window.Get()), 0u);
}

TEST(WindowsVersion, ReadOnceFromTheSystem) {
  using TRtlGetVersion = LONG(WINAPI *)(OSVERSIONINFOW *);
  const auto rtlGetVersion = reinterpret_cast<TRtlGetVersion>(
      reinterpret_cast<void *>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "RtlGetVersion")));
  ASSERT_NE(rtlGetVersion, nullptr);
  OSVERSIONINFOW info{};
  info.dwOSVersionInfoSize = sizeof info;
  ASSERT_EQ(rtlGetVersion(&info), 0);
  const TmoxWindowsVersion &version = ShellWindowsVersion();
  EXPECT_EQ(version.Major, info.dwMajorVersion);
  EXPECT_EQ(version.Minor, info.dwMinorVersion);
  EXPECT_EQ(version.Build, info.dwBuildNumber);
  EXPECT_EQ(&ShellWindowsVersion(), &version);
}

TEST(ModuleVersion, FromDllGetVersionOr4) {
  EXPECT_EQ(GetModuleVersion(L"moxNoSuchLibrary.dll"), 1024u);
  EXPECT_EQ(GetModuleVersion(L"kernel32.dll"), 1024u);  // no DllGetVersion
  EXPECT_GE(GetModuleVersion(L"comctl32.dll"), 5u * 256 + 80);
}

TEST(ModuleVersion, FreesALibraryItLoadedForTheQuestion) {
  if (GetModuleHandleW(L"shlwapi.dll")) GTEST_SKIP() << "shlwapi.dll is already loaded";
  EXPECT_GT(GetModuleVersion(L"shlwapi.dll"), 1024u);
  EXPECT_EQ(GetModuleHandleW(L"shlwapi.dll"), nullptr);
}

// In an executable the manifest decides the DPI awareness and the activation context: the calls
// change nothing.
TEST(ExecutableMode, ActivationAndDpiAwarenessCallsDoNothing) {
  ASSERT_FALSE(IsLibraryModule());
  HANDLE before = nullptr;
  ASSERT_TRUE(GetCurrentActCtx(&before));
  ActivateModuleContext();
  ActivateModuleContext();
  {
    TmoxShellActivationContext context;
    HANDLE during = nullptr;
    ASSERT_TRUE(GetCurrentActCtx(&during));
    EXPECT_EQ(during, before);
    if (during) ReleaseActCtx(during);
  }
  DeactivateModuleContext();
  DeactivateModuleContext();
  HANDLE after = nullptr;
  ASSERT_TRUE(GetCurrentActCtx(&after));
  EXPECT_EQ(after, before);
  if (before) ReleaseActCtx(before);
  if (after) ReleaseActCtx(after);

  EXPECT_EQ(SetThreadDpiAwareness(DpiAwarenessContextPerMonitorAwareV2()), nullptr);
}

TEST(ExecutableMode, RestoreClearsTheSavedContext) {
  TmoxDpiAwarenessContext saved = nullptr;
  RestoreThreadDpiAwareness(saved);
  EXPECT_EQ(saved, nullptr);
  // Put back the context the thread has now: restoring sets it and clears what was saved.
  saved = moxSetThreadDpiAwarenessContext(DpiAwarenessContextPerMonitorAware());
  if (!saved) GTEST_SKIP() << "the system has no per-thread DPI awareness";
  RestoreThreadDpiAwareness(saved);
  EXPECT_EQ(saved, nullptr);
}

}  // namespace
