// moxShellLayoutState: what may run inside what in a shell form. The form reports each step it
// begins and ends (a layout pass, a bounds batch, the working off of the DPI queue, a move or size
// loop, an arrangement after a resize) and the answer says what it must do next:
//
//   FLayout.BeginPass();
//   ...                                   // size and place the controls
//   if (FLayout.EndPass()) LayoutPassEnded();   // the outermost pass is over
//
//   if (!FDpiChanges.empty() && FLayout.MayWorkOffDpiQueue()) ProcessDpiChanges();
//
// The rules it keeps:
// - Layout passes and bounds batches nest; only the end of the outermost one counts.
// - A DPI change waits while a pass or a batch is open or the queue is being worked off: applied
//   at once, the outer step would then put back the size of the old DPI. It waits as well until
//   the form is ready (constructed and, for a form that fits itself, past its first fitting).
// - A resize arranges the controls only outside a batch (whose end moves the window once) and not
//   inside its own arrangement.
// - A move or size loop that saw a DPI change fits the form again when it ends.
// It holds no windows and calls nothing: the forms ask it, the tests drive it alone.
#pragma once

class TmoxShellLayoutState {
public:
  // The base form's construction is complete (windows, DPI, font): layout may run.
  void MarkConstructed() noexcept { FConstructed = true; }
  bool Constructed() const noexcept { return FConstructed; }
  // A form that fits itself into its work area is ready for its first fitting.
  void MarkReady() noexcept { FReady = true; }
  bool Ready() const noexcept { return FReady; }

  // The form's creation hook chose the creation rectangle itself: the form then keeps it, neither
  // taking its initial client size nor centring itself.
  void SetPlacedByHook(bool Value) noexcept { FPlacedByHook = Value; }
  bool PlacedByHook() const noexcept { return FPlacedByHook; }

  // A layout pass (metrics, arrangement) begins; passes nest.
  void BeginPass() noexcept { ++FPassDepth; }
  // Ends the innermost pass; true when it was the outermost one (what waited for it may run).
  [[nodiscard]] bool EndPass() noexcept;
  bool InPass() const noexcept { return FPassDepth > 0; }

  // A bounds batch begins; true when it is the outermost one: the form clears the pending bounds
  // and lifts its minimum size for the batch.
  [[nodiscard]] bool BeginBatch() noexcept { return FBatchDepth++ == 0; }
  // The batch about to end is the outermost one: its end moves the window, once.
  bool EndingOutermostBatch() const noexcept { return FBatchDepth == 1; }
  // Ends the innermost batch; true when it was the outermost one (the form puts its minimum size
  // back). Without an open batch it does nothing and answers false.
  [[nodiscard]] bool EndBatch() noexcept;
  bool InBatch() const noexcept { return FBatchDepth > 0; }
  int BatchDepth() const noexcept { return FBatchDepth; }

  // Whether a resize may arrange the controls now: outside a batch and outside such an
  // arrangement (the form adds its own readiness).
  bool MayArrangeOnResize() const noexcept { return !FInResize && FBatchDepth == 0; }
  // The controls are being arranged after a resize / are arranged.
  void BeginResize() noexcept { FInResize = true; }
  void EndResize() noexcept { FInResize = false; }
  bool InResize() const noexcept { return FInResize; }

  // A DPI change arrived (queued or not): the end of a move or size loop fits the form again.
  void DpiChangeArrived() noexcept { FDpiChanged = true; }
  // Whether queued DPI changes may be applied now: the form is ready, no pass or batch is open
  // and the queue is not being worked off already.
  bool MayWorkOffDpiQueue() const noexcept;
  // The queue is being worked off; changes that arrive meanwhile only queue. False when it is so
  // already (nothing to begin, and EndDpiQueue must not follow).
  [[nodiscard]] bool BeginDpiQueue() noexcept;
  // The queue is worked off (or its work failed).
  void EndDpiQueue() noexcept { FProcessingDpi = false; }
  bool ProcessingDpi() const noexcept { return FProcessingDpi; }

  // The user began to move or size the window.
  void SizeMoveBegan() noexcept { FDpiChanged = false; }
  // The move or size loop ended; true when a DPI change arrived during it: fit the form again.
  [[nodiscard]] bool SizeMoveEnded() const noexcept { return FDpiChanged; }

private:
  // Construction: set once each, never cleared.
  bool FConstructed = false;
  bool FReady = false;
  bool FPlacedByHook = false;
  // What is open now: nesting depths and the steps that do not nest.
  int FPassDepth = 0;
  int FBatchDepth = 0;
  bool FInResize = false;
  bool FProcessingDpi = false;
  // A DPI change arrived since the last move or size loop began.
  bool FDpiChanged = false;
};
