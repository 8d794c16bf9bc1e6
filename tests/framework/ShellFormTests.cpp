// The scaled forms: bounds batches, DPI changes, fitting into the work area, centring, owners.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <stdexcept>
#include <vector>

#include "ShellTestSupport.h"
#include "moxShellForm.h"
#include "moxShellFormUtils.h"

using namespace moxShellTests;

namespace {

RECT PrimaryWorkArea() {
  MONITORINFO info{};
  info.cbSize = sizeof info;
  GetMonitorInfoW(GetPrimaryMonitor(), &info);
  return info.rcWork;
}

// A form whose layout is a client size computed by a function of its metrics; it records every
// layout pass and every move of its window.
class TProbeForm : public TmoxShellUIForm {
public:
  explicit TProbeForm(std::function<SIZE(TmoxShellUI &)> ALayout = {})
      : TmoxShellUIForm(static_cast<TmoxComponent *>(nullptr)), Layout(std::move(ALayout)) {}

  struct TPass {
    int DpiX, FontHeight, ShrinkCount;
  };
  std::function<SIZE(TmoxShellUI &)> Layout;
  std::function<void()> OnArrange;
  std::function<void()> OnWindowMoved;
  std::vector<TPass> Passes;
  int WindowMoves = 0;
  int *ThemeCloses = nullptr;  // counts ThemeClose calls when set

  using TmoxShellUIForm::FDpiChanges;
  using TmoxShellUIForm::InLayoutPass;
  using TmoxShellUIForm::IsReady;

protected:
  void ArrangeControls() override {
    TmoxShellUI &ui = ShellUI();
    Passes.push_back({ui.DpiX, ui.MessageFont.GetHeight(), ui.ShrinkCount});
    if (Layout) {
      const SIZE size = Layout(ui);
      SetBoundsClientWidth(size.cx);
      SetBoundsClientHeight(size.cy);
    }
    if (OnArrange) OnArrange();
  }
  void WndProc(TmoxMessage &Message) override {
    if (Message.Msg == WM_WINDOWPOSCHANGED) {
      ++WindowMoves;
      if (OnWindowMoved) OnWindowMoved();
    }
    TmoxShellUIForm::WndProc(Message);
  }
  void ThemeClose() override {
    if (ThemeCloses) ++*ThemeCloses;
  }
};

// A child window that counts the DPI notifications it is sent.
class TDpiListener : public TmoxCustomControl {
public:
  using TmoxCustomControl::TmoxCustomControl;
  int BeforeParent = 0;

protected:
  void WndProc(TmoxMessage &Message) override {
    if (Message.Msg == WM_MOX_DPICHANGED_BEFOREPARENT) ++BeforeParent;
    TmoxCustomControl::WndProc(Message);
  }
};

SIZE FixedLayout(TmoxShellUI &ui) { return {ui.CharsToPixels(40) + 2 * ui.DialogMarginX, 100 + 2 * ui.DialogMarginY}; }

TEST(ShellUIForm, AfterConstructionLaysOutAndCentresOnThePrimaryWorkArea) {
  PumpMessages();
  auto form = MakeForm<TProbeForm>(FixedLayout);
  ASSERT_TRUE(form->IsReady());
  ASSERT_FALSE(form->Passes.empty());
  TmoxShellUI &ui = form->ShellUI();
  EXPECT_EQ(form->GetClientWidth(), FixedLayout(ui).cx);
  EXPECT_EQ(form->GetClientHeight(), FixedLayout(ui).cy);
  EXPECT_TRUE(form->GetFont().SameAs(ui.MessageFont));
  EXPECT_EQ(ui.DpiX, static_cast<int>(GetWindowDpi(form->GetHandle())));
  const RECT work = PrimaryWorkArea();
  RECT r{};
  GetWindowRect(form->GetHandle(), &r);
  EXPECT_EQ(r.left, work.left + ((work.right - work.left) - (r.right - r.left)) / 2);
  EXPECT_EQ(r.top, work.top + ((work.bottom - work.top) - (r.bottom - r.top)) / 2);
}

TEST(ShellUIForm, UpdateUIBeforeConstructionEndsDoesNothing) {
  PumpMessages();
  TmoxFormPtr<TProbeForm> form(new TProbeForm(FixedLayout));  // constructed, AfterConstruction not yet run
  form->UpdateUI();
  form->ChangeDpi(144, 144);
  EXPECT_TRUE(form->Passes.empty());
  form->AfterConstruction();
  EXPECT_FALSE(form->Passes.empty());
}

TEST(ShellUIForm, BoundsSetManyTimesInABatchMoveTheWindowOnce) {
  PumpMessages();
  auto form = MakeForm<TProbeForm>(FixedLayout);
  PumpMessages();
  const int frameWidth = form->GetWidth() - form->GetClientWidth();
  form->WindowMoves = 0;
  form->BeginBoundsBatch();
  for (int i = 0; i < 20; ++i) {
    form->SetBounds(100 + i, 80 + i, 300 + i, 200 + i);
    form->SetBoundsLeft(50 + i);
    form->BeginBoundsBatch();  // nested batches end with the outermost
    form->SetBoundsClientWidth(400 + i);
    form->EndBoundsBatch();
  }
  EXPECT_EQ(form->WindowMoves, 0);
  EXPECT_EQ(form->GetBoundsLeft(), 69);
  EXPECT_EQ(form->GetBoundsTop(), 99);
  EXPECT_EQ(form->GetBoundsClientWidth(), 419);
  EXPECT_EQ(form->GetBoundsWidth(), 419 + frameWidth);
  EXPECT_EQ(form->GetBoundsHeight(), 219);
  form->EndBoundsBatch();
  EXPECT_EQ(form->WindowMoves, 1);
  RECT r{};
  GetWindowRect(form->GetHandle(), &r);
  EXPECT_EQ(r.left, 69);
  EXPECT_EQ(r.top, 99);
  EXPECT_EQ(r.right - r.left, 419 + frameWidth);
  EXPECT_EQ(r.bottom - r.top, 219);
  EXPECT_EQ(form->GetClientWidth(), 419);
  // Outside a batch every change moves the window.
  form->SetBoundsLeft(70);
  EXPECT_EQ(form->WindowMoves, 2);
}

// A layout step that fails inside a bounds batch and a layout pass ends both, and lets the window
// be drawn again: the form moves and lays out as before.
TEST(ShellUIForm, ALayoutThatFailsLeavesNoBatchOrPassOpen) {
  PumpMessages();
  auto form = MakeForm<TProbeForm>(FixedLayout);
  PumpMessages();
  form->OnArrange = [] { throw std::runtime_error("layout"); };
  EXPECT_THROW(form->FitToWorkArea(), std::runtime_error);
  form->OnArrange = nullptr;
  EXPECT_FALSE(form->InBoundsBatch());
  EXPECT_FALSE(form->InLayoutPass());
  EXPECT_TRUE(LockWindowUpdate(form->GetHandle()));  // only one window can be locked at a time
  LockWindowUpdate(nullptr);

  form->WindowMoves = 0;
  form->SetBoundsLeft(form->GetLeft() + 7);
  EXPECT_EQ(form->WindowMoves, 1);
  const size_t passes = form->Passes.size();
  form->FitToWorkArea();
  EXPECT_GT(form->Passes.size(), passes);
}

WPARAM DpiWParam(int Dpi) { return MAKEWPARAM(Dpi, Dpi); }

TEST(ShellUIForm, DpiChangesArrivingDuringProcessingAreAppliedInOrder) {
  PumpMessages();
  auto form = MakeForm<TProbeForm>(FixedLayout);
  const HWND wnd = form->GetHandle();
  const int heightBefore = form->ShellUI().MessageFont.GetHeight();
  RECT first{100, 100, 600, 400}, second{120, 110, 700, 500}, third{140, 120, 800, 600};
  bool sent = false;
  // While the first change is applied, the system reports two more.
  form->OnArrange = [&] {
    if (sent || form->ShellUI().DpiX != 120) return;
    sent = true;
    SendMessageW(wnd, WM_MOX_DPICHANGED, DpiWParam(144), reinterpret_cast<LPARAM>(&second));
    SendMessageW(wnd, WM_MOX_DPICHANGED, DpiWParam(168), reinterpret_cast<LPARAM>(&third));
    EXPECT_EQ(form->FDpiChanges.size(), 2u);  // queued, not applied yet
  };
  form->Passes.clear();
  EXPECT_EQ(SendMessageW(wnd, WM_MOX_DPICHANGED, DpiWParam(120), reinterpret_cast<LPARAM>(&first)), 0);
  ASSERT_TRUE(sent);
  std::vector<int> applied;
  for (const auto &pass : form->Passes)
    if (applied.empty() || applied.back() != pass.DpiX) applied.push_back(pass.DpiX);
  EXPECT_EQ(applied, (std::vector<int>{120, 144, 168}));
  EXPECT_TRUE(form->FDpiChanges.empty());
  TmoxShellUI &ui = form->ShellUI();
  EXPECT_EQ(ui.DpiX, 168);
  EXPECT_EQ(ui.DpiY, 168);
  EXPECT_LT(ui.MessageFont.GetHeight(), heightBefore);  // larger font (more negative height)
  // The window is sized for the layout with the frame of the new DPI (the system draws the frame
  // at that DPI once the window really is on such a monitor).
  RECT expected{0, 0, FixedLayout(ui).cx, FixedLayout(ui).cy};
  ASSERT_TRUE(moxAdjustWindowRectExForDpi(&expected, static_cast<DWORD>(GetWindowLongW(wnd, GWL_STYLE)), false,
                                          static_cast<DWORD>(GetWindowLongW(wnd, GWL_EXSTYLE)), 168, true));
  EXPECT_EQ(form->GetWidth(), expected.right - expected.left);
  EXPECT_EQ(form->GetHeight(), expected.bottom - expected.top);
  // Centred horizontally on the last suggested rectangle, at its top.
  RECT r{};
  GetWindowRect(wnd, &r);
  EXPECT_EQ(r.top, third.top);
  EXPECT_EQ(r.left, third.left + (third.right - third.left) / 2 - (r.right - r.left) / 2);
}

// The window size a layout of CLIENT gets with the frame of DPI.
SIZE WindowSizeAt(HWND Wnd, SIZE Client, int Dpi) {
  RECT r{0, 0, Client.cx, Client.cy};
  moxAdjustWindowRectExForDpi(&r, static_cast<DWORD>(GetWindowLongW(Wnd, GWL_STYLE)), false,
                              static_cast<DWORD>(GetWindowLongW(Wnd, GWL_EXSTYLE)), static_cast<UINT>(Dpi), true);
  return {r.right - r.left, r.bottom - r.top};
}

// A DPI change that arrives in the middle of a layout pass (Reset, a theme change) or of a bounds
// batch (its end moved the window onto another monitor) is applied when they are over, so that
// the outer step cannot put back the size of the old DPI; also when the pass ends in an exception.
TEST(ShellUIForm, DpiChangeArrivingInsideALayoutPassOrABatchIsAppliedAfterIt) {
  struct TCase {
    const char *Name;
    bool InBatch, PassFails;
  };
  for (const TCase &c : {TCase{"inside a layout pass", false, false}, TCase{"inside a bounds batch", true, false},
                         TCase{"inside a layout pass that fails", false, true}}) {
    SCOPED_TRACE(c.Name);
    const bool inBatch = c.InBatch;
    PumpMessages();
    RECT suggested{100, 100, 700, 500};
    bool armed = false, sent = false;
    TProbeForm *probe = nullptr;
    auto send = [&] {
      if (!armed || sent) return;
      sent = true;
      SendMessageW(probe->GetHandle(), WM_MOX_DPICHANGED, DpiWParam(144), reinterpret_cast<LPARAM>(&suggested));
      if (c.PassFails) throw std::runtime_error("layout failed");
    };
    // The layout reads its size before the change arrives, as a real one reads its metrics first.
    auto layout = [&](TmoxShellUI &ui) {
      const SIZE size = FixedLayout(ui);
      if (!inBatch) send();
      return size;
    };
    auto form = MakeForm<TProbeForm>(layout);
    probe = form.get();
    if (inBatch) form->OnWindowMoved = send;
    armed = true;
    if (inBatch) {
      form->BeginBoundsBatch();
      form->SetBoundsLeft(form->GetLeft() + 10);
      form->EndBoundsBatch();
    } else if (c.PassFails) {
      EXPECT_THROW(form->UpdateUI(), std::runtime_error);
    } else {
      form->UpdateUI();
    }
    ASSERT_TRUE(sent);
    EXPECT_TRUE(form->FDpiChanges.empty());
    EXPECT_EQ(form->ShellUI().DpiX, 144);
    const SIZE expected = WindowSizeAt(form->GetHandle(), FixedLayout(form->ShellUI()), 144);
    EXPECT_EQ(form->GetWidth(), expected.cx);
    EXPECT_EQ(form->GetHeight(), expected.cy);
  }
}

// A per-monitor v2 window's children hear of DPI changes from the system; the form tells them only
// where its window is not (under wine, whose windows never are, the fake library stands for a
// system whose windows are).
TEST(ShellUIForm, OnlyAFormThatIsNotPerMonitorV2TellsItsChildrenOfADpiChange) {
  for (const bool v2 : {false, true}) {
    SCOPED_TRACE(v2 ? "per-monitor v2 window" : "per-monitor window");
    PumpMessages();
    if (v2) moxShellThemesTesting::LoadDpiTableFrom(L"moxFakeUxTheme.dll", L"moxNoSuchShcore.dll", L"moxNoSuchDwmapi.dll");
    auto form = MakeForm<TProbeForm>(FixedLayout);
    ASSERT_EQ(IsWindowPerMonitorV2(form->GetHandle()), v2);
    auto *child = new TDpiListener(form.get());
    child->SetParent(form.get());
    RECT suggested{100, 100, 700, 500};
    SendMessageW(form->GetHandle(), WM_MOX_DPICHANGED, DpiWParam(120), reinterpret_cast<LPARAM>(&suggested));
    EXPECT_EQ(child->BeforeParent, v2 ? 0 : 1);
    form.reset();
    moxShellThemesTesting::ResetFunctionTables();
  }
}

TEST(ShellUIForm, DeletingAFormRunsItsOwnWindowCleanup) {
  PumpMessages();
  int closes = 0;
  auto form = MakeForm<TProbeForm>(FixedLayout);
  form->ThemeCloses = &closes;
  form.reset();
  EXPECT_EQ(closes, 1) << "the form's WM_NCDESTROY handling (ThemeClose) did not run";
}

TEST(ShellUIForm, DpiChangeWithoutParametersOnlyMarksTheChange) {
  PumpMessages();
  auto form = MakeForm<TProbeForm>(FixedLayout);
  form->Passes.clear();
  EXPECT_EQ(SendMessageW(form->GetHandle(), WM_MOX_DPICHANGED, 0, 0), 0);
  EXPECT_TRUE(form->Passes.empty());
}

// The tests below fit forms into the work area of the screen they run on; ctest runs them on a
// 640 x 480 screen as well (framework_tests_small_screen).

// MOX_TEST_SCREEN (WIDTHxHEIGHT) names the screen a run was given: the programs must see that one,
// not the desktop of a wine server that another display left running.
TEST(ShellUIForm, RunsOnTheScreenItWasGiven) {
  wchar_t wanted[32] = L"";
  const DWORD length = GetEnvironmentVariableW(L"MOX_TEST_SCREEN", wanted, 32);
  if (length == 0) GTEST_SKIP() << "MOX_TEST_SCREEN is not set";
  ASSERT_LT(length, 32u) << "MOX_TEST_SCREEN is too long";
  int width = 0, height = 0;
  ASSERT_EQ(swscanf(wanted, L"%dx%d", &width, &height), 2) << "MOX_TEST_SCREEN is not WIDTHxHEIGHT: " << wanted;
  PumpMessages();
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), width);
  EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), height);
  const RECT work = PrimaryWorkArea();
  EXPECT_LE(work.right - work.left, width);
  EXPECT_LE(work.bottom - work.top, height);
}

// A form three pixels too wide for the work area at full spacing, one less per shrink step: it fits
// after two steps.
TmoxFormPtr<TProbeForm> MakeSlightlyTooWideForm() {
  const RECT work = PrimaryWorkArea();
  const int workWidth = work.right - work.left;
  int frameWidth = 0;
  {
    auto probe = MakeForm<TProbeForm>(FixedLayout);
    frameWidth = probe->GetWidth() - probe->GetClientWidth();
  }
  return MakeForm<TProbeForm>(
      [=](TmoxShellUI &ui) { return SIZE{workWidth - frameWidth + 3 - 2 * ui.ShrinkCount, 100}; });
}

TEST(ShellUIForm, TooWideFormShrinksItsSpacingUntilItFits) {
  PumpMessages();
  const RECT work = PrimaryWorkArea();
  auto form = MakeSlightlyTooWideForm();
  TmoxShellUI &ui = form->ShellUI();
  EXPECT_EQ(ui.ShrinkCount, 2);
  EXPECT_EQ(form->GetWidth(), work.right - work.left - 1);
  const int fontHeight = form->Passes.front().FontHeight;
  EXPECT_EQ(ui.MessageFont.GetHeight(), fontHeight);
  RECT r{};
  GetWindowRect(form->GetHandle(), &r);
  EXPECT_GE(r.left, work.left);
  EXPECT_LE(r.right, work.right);
}

TEST(ShellUIForm, AThemeChangeKeepsAShrunkFormInsideTheWorkArea) {
  PumpMessages();
  const RECT work = PrimaryWorkArea();
  auto form = MakeSlightlyTooWideForm();
  ASSERT_EQ(form->ShellUI().ShrinkCount, 2);
  SendMessageW(form->GetHandle(), WM_THEMECHANGED, 0, 0);
  EXPECT_EQ(form->ShellUI().ShrinkCount, 2);
  EXPECT_EQ(form->GetWidth(), work.right - work.left - 1);
}

TEST(ShellUIForm, FormThatNeverFitsShrinksSpacingThenFontAndStopsAtTenPixels) {
  PumpMessages();
  const RECT work = PrimaryWorkArea();
  const int workWidth = work.right - work.left;
  auto layout = [&](TmoxShellUI &ui) { return SIZE{workWidth + ui.DialogMarginX, 100 + ui.DialogMarginY}; };
  auto form = MakeForm<TProbeForm>(layout);
  const auto &passes = form->Passes;
  ASSERT_GE(passes.size(), 3u);
  // Every pass either takes one more pixel of spacing at the same font, or makes the font one
  // pixel smaller and starts the spacing again.
  int fontSteps = 0, spacingSteps = 0;
  for (size_t i = 1; i < passes.size(); ++i) {
    const auto &a = passes[i - 1], &b = passes[i];
    if (b.FontHeight == a.FontHeight) {
      EXPECT_TRUE(b.ShrinkCount == a.ShrinkCount || b.ShrinkCount == a.ShrinkCount + 1) << "pass " << i;
      if (b.ShrinkCount == a.ShrinkCount + 1) ++spacingSteps;
    } else {
      EXPECT_EQ(b.FontHeight, a.FontHeight + 1) << "pass " << i;
      EXPECT_EQ(b.ShrinkCount, 0) << "pass " << i;
      EXPECT_GT(a.ShrinkCount, 0) << "spacing shrinks before the font, pass " << i;
      ++fontSteps;
    }
  }
  EXPECT_GT(spacingSteps, 0);
  EXPECT_EQ(form->ShellUI().MessageFont.GetHeight(), -10);
  EXPECT_EQ(fontSteps, passes.front().FontHeight >= -10 ? 0 : -10 - passes.front().FontHeight);
  EXPECT_LT(form->ShellUI().SmallestMetric, 4);
  // It keeps the last layout's size, wider than the work area (as far as the system lets a window be).
  EXPECT_GT(form->GetWidth(), workWidth);
  std::printf("work area %ld x %ld: %zu layout passes, %d spacing and %d font steps, font %d -> %d\n",
              work.right - work.left, work.bottom - work.top, passes.size(), spacingSteps, fontSteps,
              passes.front().FontHeight, form->ShellUI().MessageFont.GetHeight());
}

TEST(ShellUIForm, ThemeChangeAndResizeArrangeAgain) {
  PumpMessages();
  auto form = MakeForm<TProbeForm>();  // no client size of its own: resizes keep theirs
  form->Passes.clear();
  SendMessageW(form->GetHandle(), WM_THEMECHANGED, 0, 0);
  EXPECT_EQ(form->Passes.size(), 1u);
  form->SetBounds(form->GetLeft(), form->GetTop(), form->GetWidth() + 30, form->GetHeight());
  EXPECT_EQ(form->Passes.size(), 2u);
}

TEST(ShellUIForm, OwnerWindowIsAttachedWhileShown) {
  PumpMessages();
  HWND owner = CreateWindowExW(0, L"STATIC", L"owner", WS_POPUP | WS_VISIBLE, 10, 10, 300, 200, nullptr, nullptr,
                               GetModuleHandleW(nullptr), nullptr);
  ASSERT_NE(owner, nullptr);
  HWND child = CreateWindowExW(0, L"STATIC", L"child", WS_CHILD | WS_VISIBLE, 5, 5, 50, 20, owner, nullptr,
                               GetModuleHandleW(nullptr), nullptr);
  {
    // Given a child window, the form is owned by its top-level window.
    auto form = MakeForm<TmoxShellUIForm>(TmoxShellUIForm::CreateForWindow{child});
    EXPECT_EQ(GetWindow(form->GetHandle(), GW_OWNER), nullptr);
    form->Show();
    EXPECT_EQ(GetWindow(form->GetHandle(), GW_OWNER), owner);
    form->Hide();
    EXPECT_EQ(GetWindow(form->GetHandle(), GW_OWNER), nullptr);
  }
  DestroyWindow(owner);
}

}  // namespace
