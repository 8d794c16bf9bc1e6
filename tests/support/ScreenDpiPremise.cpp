// The premise of a window suite run at a chosen screen resolution: ctest names the resolution its
// wine prefix was prepared for in MOX_TEST_DPI, and before any test runs the process checks that it
// sees that resolution. A prefix whose programs see another one (a wine server that kept the old
// setting) then fails the whole suite with a message, instead of laying everything out at the wrong
// size and passing.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdlib>

namespace {

// The resolution the system gives DPI-aware windows, whatever this process declared itself: read
// under a system-aware thread context where the system has one, as GetDpiForSystem gives it.
int SeenScreenDpi() {
  using TContext = HANDLE;  // DPI_AWARENESS_CONTEXT, which these headers declare only for newer systems
  const TContext systemAware = reinterpret_cast<TContext>(static_cast<INT_PTR>(-2));
  HMODULE user32 = GetModuleHandleW(L"user32.dll");
  const auto setContext = reinterpret_cast<TContext(WINAPI *)(TContext)>(
      reinterpret_cast<void *>(GetProcAddress(user32, "SetThreadDpiAwarenessContext")));
  const TContext previous = setContext ? setContext(systemAware) : nullptr;
  HDC screen = GetDC(nullptr);
  const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 0;
  if (screen) ReleaseDC(nullptr, screen);
  if (previous) setContext(previous);
  return dpi;
}

class TScreenDpiPremise : public testing::Environment {
public:
  void SetUp() override {
    const char *expected = std::getenv("MOX_TEST_DPI");
    if (!expected || !*expected) return;  // run in the caller's prefix, at whatever it gives
    const int wanted = std::atoi(expected);
    ASSERT_GT(wanted, 0) << "MOX_TEST_DPI is not a resolution: \"" << expected << "\"";
    const int seen = SeenScreenDpi();
    ASSERT_EQ(seen, wanted) << "this suite runs at " << wanted << " DPI (MOX_TEST_DPI), but its process sees " << seen
                            << " DPI: the wine prefix was not prepared for it, or its wine server still runs with "
                               "the old setting (tests/framework/test-prefix prepares it); no test ran";
  }
};

// Registered when the program starts, so that it runs before the first test of every suite that
// links this file.
[[maybe_unused]] testing::Environment *const Premise = testing::AddGlobalTestEnvironment(new TScreenDpiPremise);

}  // namespace
