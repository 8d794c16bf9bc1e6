// The scope guards of the window layer: what they put back, and how a pass ends when it fails.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "moxForms.h"
#include "moxScope.h"

namespace {

HGDIOBJ SelectedFont(HDC DC) { return GetCurrentObject(DC, OBJ_FONT); }

// The closer is a template argument and can't capture anything, so it records into a global that
// the test clears first.
std::vector<int *> gClosed;
void RecordClose(int *Handle) noexcept { gClosed.push_back(Handle); }
using TRecordedHandle = TmoxUniqueHandle<int *, &RecordClose>;

// An out-parameter filled through Put never makes the handle held before leak.
TEST(ScopeGuards, PutFreesTheHeldHandleBeforeTheCalleeWrites) {
  gClosed.clear();
  // The addresses of these two serve as handles; their values don't matter.
  int first = 1, second = 2;
  {
    TRecordedHandle handle(&first);
    int **slot = handle.Put();
    // The first handle is closed by Put itself, before anything is written to the slot.
    EXPECT_EQ(gClosed, std::vector<int *>{&first});
    EXPECT_EQ(*slot, nullptr);
    *slot = &second;  // as a callee writes its result
    EXPECT_EQ(handle.Get(), &second);
  }
  // The second was closed by the destructor, and the first not again.
  EXPECT_EQ(gClosed, (std::vector<int *>{&first, &second}));
}

TEST(ScopeGuards, ASelectedObjectIsPutBackWhenTheScopeEnds) {
  const TmoxMeasureDC dc;
  ASSERT_NE(dc.Get(), nullptr);
  // Declared after the DC and outside the selecting scopes, the font is destroyed before the DC
  // and when no longer selected in it.
  const TmoxUniqueGdiObject font(CreateFontW(-20, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, L"Tahoma"));
  ASSERT_TRUE(font);
  HGDIOBJ before = SelectedFont(dc.Get());
  {
    const TmoxSelectObject selected(dc.Get(), font.Get());
    EXPECT_EQ(SelectedFont(dc.Get()), font.Get());
  }
  EXPECT_EQ(SelectedFont(dc.Get()), before);
  {
    const TmoxSelectObject none(dc.Get(), nullptr);  // no object: the DC keeps what it has
    EXPECT_EQ(SelectedFont(dc.Get()), before);
  }
  EXPECT_EQ(SelectedFont(dc.Get()), before);
}

class RunThenFinishTest : public ::testing::Test {
protected:
  void SetUp() override {
    Application().OnException = [this](std::exception_ptr e) { Reported.push_back(Application().DescribeException(e)); };
  }
  // The handler captures this fixture, so it must be gone before the fixture is destroyed.
  void TearDown() override { Application().OnException = nullptr; }
  std::vector<std::wstring> Reported;
};

TEST_F(RunThenFinishTest, AFailingStepStillEndsThePassAndItsFailureGoesOn) {
  int finished = 0;
  // The end step has to run although the first step threw, and the exception still has to reach
  // the caller.
  EXPECT_THROW(RunThenFinish([] { throw std::runtime_error("step"); }, [&] { ++finished; }), std::runtime_error);
  EXPECT_EQ(finished, 1);
  // A failure that reaches the caller must not be shown as well.
  EXPECT_TRUE(Reported.empty());
}

TEST_F(RunThenFinishTest, AFailingEndAfterAFailingStepGoesToTheErrorDisplay) {
  // Caught by hand, since EXPECT_THROW checks the type but not the message.
  try {
    RunThenFinish([] { throw std::runtime_error("step"); }, [] { throw std::logic_error("end"); });
    FAIL() << "nothing raised";
  } catch (const std::runtime_error &e) {
    EXPECT_EQ(std::string(e.what()), "step");  // the first failure goes on
  }
  // Fatal on a mismatch, because the next line reads the first entry.
  ASSERT_EQ(Reported.size(), 1u);
  EXPECT_NE(Reported[0].find(L"end"), std::wstring::npos);
}

TEST_F(RunThenFinishTest, AFailingEndAfterASucceedingStepGoesOn) {
  int steps = 0;
  // With no earlier failure to give way to, the exception of the end step goes to the caller, not
  // to the display.
  EXPECT_THROW(RunThenFinish([&] { ++steps; }, [] { throw std::logic_error("end"); }), std::logic_error);
  EXPECT_EQ(steps, 1);
  EXPECT_TRUE(Reported.empty());
}

}  // namespace
