// The forms' layout state: each transition's answer and what it allows next.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "moxShellLayoutState.h"

namespace {

using TState = TmoxShellLayoutState;

// A form constructed and past its first fitting: DPI changes may be applied.
TState ReadyForm() {
  // A fresh state answers MayWorkOffDpiQueue with false until both marks are set, so a row that
  // expects true there depends on this start.
  TState s;
  s.MarkConstructed();
  s.MarkReady();
  return s;
}

// The state afterwards, as the form asks it.
struct TAfter {
  // Passes nest: after two BeginPass and one EndPass this is still true, and it turns false only
  // with the end that answers true.
  bool InPass;
  bool InBatch;
  // True from BeginDpiQueue to EndDpiQueue. A second BeginDpiQueue in between answers false and
  // leaves this true, so the work already running goes on.
  bool ProcessingDpi;
  // False while a pass or a batch is open or the queue is being worked off; arranging after a
  // resize does not hold it back. Ending the outermost pass inside a batch answers true, yet this
  // stays false because the batch is still open.
  bool MayWorkOffDpiQueue;
  // False inside a batch and between BeginResize and EndResize, but true inside a pass or while
  // the queue is worked off.
  bool MayArrangeOnResize;
};

// The rows fill this by position, and TAfter holds five bools in a row, so a field added or moved
// here or there shifts the meaning of every row without a compile error.
struct TTransitionCase {
  // Becomes part of the test's name, so it must be unique and made of letters and digits.
  const char *Name;
  std::function<void(TState &)> Given;  // steps that lead to the state the transition starts from
  // A transition that returns nothing is followed by a query whose result serves as the answer, as
  // InPass does after BeginPass.
  std::function<bool(TState &)> When;   // the transition; its answer
  bool Answer;
  TAfter After;
};

// For rows that start from ReadyForm as it is; an empty std::function would throw when called.
void Nothing(TState &) {}

const std::vector<TTransitionCase> &TransitionCases() {
  // Built on the first call, so the rows exist whenever gtest asks for them, whatever the order of
  // static initialisation.
  static const std::vector<TTransitionCase> cases = {
      // Layout passes.
      {"BeginPassHoldsTheDpiQueue", Nothing, [](TState &s) { s.BeginPass(); return s.InPass(); }, true,
       {true, false, false, false, true}},
      {"EndOfTheOnlyPassIsOutermost", [](TState &s) { s.BeginPass(); }, [](TState &s) { return s.EndPass(); }, true,
       {false, false, false, true, true}},
      {"EndOfAnInnerPassIsNotOutermost", [](TState &s) { s.BeginPass(); s.BeginPass(); },
       [](TState &s) { return s.EndPass(); }, false, {true, false, false, false, true}},
      {"EndPassWithoutAPassChangesNothing", Nothing, [](TState &s) { return s.EndPass(); }, false,
       {false, false, false, true, true}},
      // Bounds batches.
      {"FirstBatchIsOutermost", Nothing, [](TState &s) { return s.BeginBatch(); }, true,
       {false, true, false, false, false}},
      {"NestedBatchIsNotOutermost", [](TState &s) { (void)s.BeginBatch(); }, [](TState &s) { return s.BeginBatch(); },
       false, {false, true, false, false, false}},
      {"OnlyTheOutermostBatchMovesTheWindow", [](TState &s) { (void)s.BeginBatch(); },
       [](TState &s) { return s.EndingOutermostBatch(); }, true, {false, true, false, false, false}},
      {"AnInnerBatchDoesNotMoveTheWindow", [](TState &s) { (void)s.BeginBatch(); (void)s.BeginBatch(); },
       [](TState &s) { return s.EndingOutermostBatch(); }, false, {false, true, false, false, false}},
      {"EndOfTheOutermostBatchFreesTheQueue", [](TState &s) { (void)s.BeginBatch(); },
       [](TState &s) { return s.EndBatch(); }, true, {false, false, false, true, true}},
      {"EndOfAnInnerBatchKeepsTheBatch", [](TState &s) { (void)s.BeginBatch(); (void)s.BeginBatch(); },
       [](TState &s) { return s.EndBatch(); }, false, {false, true, false, false, false}},
      {"EndBatchWithoutABatchChangesNothing", Nothing, [](TState &s) { return s.EndBatch(); }, false,
       {false, false, false, true, true}},
      {"BatchEndInsideAPassLeavesTheQueueWaiting", [](TState &s) { s.BeginPass(); (void)s.BeginBatch(); },
       [](TState &s) { return s.EndBatch(); }, true, {true, false, false, false, true}},
      {"PassEndInsideABatchLeavesTheQueueWaiting", [](TState &s) { (void)s.BeginBatch(); s.BeginPass(); },
       [](TState &s) { return s.EndPass(); }, true, {false, true, false, false, false}},
      // The DPI queue.
      {"WorkingOffTheQueueBegins", Nothing, [](TState &s) { return s.BeginDpiQueue(); }, true,
       {false, false, true, false, true}},
      {"ChangesArrivingDuringTheWorkOnlyQueue", [](TState &s) { (void)s.BeginDpiQueue(); },
       [](TState &s) { return s.BeginDpiQueue(); }, false, {false, false, true, false, true}},
      {"TheQueueIsWorkedOff", [](TState &s) { (void)s.BeginDpiQueue(); },
       [](TState &s) { s.EndDpiQueue(); return s.ProcessingDpi(); }, false, {false, false, false, true, true}},
      // The arrangement after a resize.
      {"AResizeDoesNotArrangeInsideItsArrangement", Nothing,
       [](TState &s) { s.BeginResize(); return s.MayArrangeOnResize(); }, false, {false, false, false, true, false}},
      {"AResizeArrangesAgainAfterItsArrangement", [](TState &s) { s.BeginResize(); },
       [](TState &s) { s.EndResize(); return s.MayArrangeOnResize(); }, true, {false, false, false, true, true}},
      // Move and size loops.
      {"ALoopWithoutADpiChangeDoesNotFit", [](TState &s) { s.SizeMoveBegan(); },
       [](TState &s) { return s.SizeMoveEnded(); }, false, {false, false, false, true, true}},
      {"ALoopThatSawADpiChangeFits", [](TState &s) { s.SizeMoveBegan(); s.DpiChangeArrived(); },
       [](TState &s) { return s.SizeMoveEnded(); }, true, {false, false, false, true, true}},
      {"AChangeBeforeTheLoopDoesNotCount", [](TState &s) { s.DpiChangeArrived(); s.SizeMoveBegan(); },
       [](TState &s) { return s.SizeMoveEnded(); }, false, {false, false, false, true, true}},
  };
  return cases;
}

// Empty because each test builds its own state; the class only carries the row.
class ShellLayoutStateTransition : public testing::TestWithParam<TTransitionCase> {};

TEST_P(ShellLayoutStateTransition, AnswersAndAllowsWhatFollows) {
  const TTransitionCase &c = GetParam();
  TState s = ReadyForm();
  c.Given(s);
  // The transition has to run before the queries below, which look at the state it leaves. EXPECT
  // lets one run report every wrong flag.
  EXPECT_EQ(c.When(s), c.Answer);
  EXPECT_EQ(s.InPass(), c.After.InPass);
  EXPECT_EQ(s.InBatch(), c.After.InBatch);
  EXPECT_EQ(s.ProcessingDpi(), c.After.ProcessingDpi);
  EXPECT_EQ(s.MayWorkOffDpiQueue(), c.After.MayWorkOffDpiQueue);
  EXPECT_EQ(s.MayArrangeOnResize(), c.After.MayArrangeOnResize);
}

INSTANTIATE_TEST_SUITE_P(Transitions, ShellLayoutStateTransition, testing::ValuesIn(TransitionCases()),
                         [](const testing::TestParamInfo<TTransitionCase> &info) { return std::string(info.param.Name); });

// DPI changes wait for the whole construction: the base form's, then the first fitting.
TEST(ShellLayoutState, TheDpiQueueWaitsUntilConstructedAndReady) {
  TState s;
  EXPECT_FALSE(s.MayWorkOffDpiQueue());
  s.MarkReady();
  EXPECT_FALSE(s.MayWorkOffDpiQueue());  // ready without being constructed is not enough
  // A second state, so that the constructed mark is seen alone, without the ready mark set above.
  TState t;
  t.MarkConstructed();
  EXPECT_FALSE(t.MayWorkOffDpiQueue());
  t.MarkReady();
  EXPECT_TRUE(t.MayWorkOffDpiQueue());
}

// Three batches opened inside each other close in the opposite order; only the last end counts,
// and the window moves only at that end.
TEST(ShellLayoutState, NestedBatchesEndOnceAtTheOutermost) {
  TState s = ReadyForm();
  EXPECT_TRUE(s.BeginBatch());
  EXPECT_FALSE(s.BeginBatch());
  EXPECT_FALSE(s.BeginBatch());
  EXPECT_EQ(s.BatchDepth(), 3);
  std::vector<bool> moves, ends;
  for (int i = 0; i < 3; ++i) {
    // Asked before EndBatch, while the batch is still counted: the depths seen are 3, 2 and 1, and
    // only 1 answers true. Asked after it, the second round would already see 1.
    moves.push_back(s.EndingOutermostBatch());
    ends.push_back(s.EndBatch());
  }
  // The parentheses keep the macro from splitting its arguments at the commas inside the braces.
  EXPECT_EQ(moves, (std::vector<bool>{false, false, true}));
  EXPECT_EQ(ends, (std::vector<bool>{false, false, true}));
  EXPECT_EQ(s.BatchDepth(), 0);
  EXPECT_TRUE(s.MayWorkOffDpiQueue());
}

}  // namespace
