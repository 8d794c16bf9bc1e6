// The window layer's Win32 failure policy: what raises, what only traces, and class registration.
#include <gtest/gtest.h>

#include <string>
#include <system_error>

#include "moxWin32Failure.h"

namespace {

LRESULT CALLBACK PlainProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) {
  return DefWindowProcW(Wnd, Msg, WParam, LParam);
}

WNDCLASSEXW PlainClass(const wchar_t *Name) {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = &PlainProc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = Name;
  return wc;
}

TEST(Win32Failure, RaisesTheLastErrorWithTheCallsName) {
  SetLastError(ERROR_ACCESS_DENIED);
  try {
    RaiseLastWin32Error("CreateWindowExW");
    FAIL() << "nothing raised";
  } catch (const std::system_error &e) {
    EXPECT_EQ(e.code().value(), ERROR_ACCESS_DENIED);
    EXPECT_EQ(e.code().category(), std::system_category());
    EXPECT_NE(std::string(e.what()).find("CreateWindowExW"), std::string::npos) << e.what();
  }
}

// A best-effort call that fails answers false for the fallback and leaves the error to read.
TEST(Win32Failure, ABestEffortFailureAnswersFalseAndKeepsTheError) {
  HWND wnd = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(wnd, nullptr);
  DestroyWindow(wnd);
  RECT r{};
  EXPECT_FALSE(Win32Succeeded(GetWindowRect(wnd, &r), "GetWindowRect"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
  EXPECT_TRUE(Win32Succeeded(TRUE, "GetWindowRect"));
}

// Every window of a class registers it: the second registration, like a class another path
// registered first, is no failure.
TEST(Win32Failure, AClassRegisteredAlreadyIsFine) {
  const WNDCLASSEXW wc = PlainClass(L"TmoxFailurePolicyTest");
  ASSERT_NO_THROW(RegisterWindowClass(wc));
  EXPECT_NO_THROW(RegisterWindowClass(wc));
  const WNDCLASSEXW other = PlainClass(L"TmoxFailurePolicyTestOther");
  ASSERT_NE(RegisterClassExW(&other), 0);
  EXPECT_NO_THROW(RegisterWindowClass(other));
  UnregisterClassW(wc.lpszClassName, wc.hInstance);
  UnregisterClassW(other.lpszClassName, other.hInstance);
}

TEST(Win32Failure, AClassTheSystemRefusesRaises) {
  WNDCLASSEXW wc = PlainClass(L"TmoxFailurePolicyRefused");
  wc.cbSize = 0;  // not a WNDCLASSEXW the system accepts
  try {
    RegisterWindowClass(wc);
    FAIL() << "nothing raised";
  } catch (const std::system_error &e) {
    EXPECT_EQ(e.code().value(), ERROR_INVALID_PARAMETER);
  }
}

}  // namespace
