/*
 * Keeps a top-level form usable across monitors: it follows DPI changes, fits the window into the
 * work area, centres it on creation and ties it to an owner window while it is shown. Size changes
 * go through a counted bounds batch that stores offsets from the real bounds, and the window moves
 * when the outermost batch ends. DPI messages enter a queue that is worked off when neither a
 * batch nor a layout pass is running, so the end of either one calls ProcessPendingDpiChanges. The
 * constructor switches the thread's DPI awareness before the window exists, and AfterConstruction
 * gives the old one back.
 */
#include "moxShellUIForm.h"

#include "moxScope.h"
#include "moxShellFormUtils.h"
#include "mox7zUtils.h"

TmoxShellUIForm::TmoxShellUIForm(TmoxComponent *AOwner) : TmoxShellBaseUIForm(AOwner) { SwitchThreadDpiAwareness(); }

TmoxShellUIForm::TmoxShellUIForm(CreateForWindow Args) : TmoxShellBaseUIForm(nullptr) {
  SwitchThreadDpiAwareness();
  FOwnerWnd = FCenterWnd = Args.OwnerWnd;
}

TmoxShellUIForm::TmoxShellUIForm(CreateForWindows Args) : TmoxShellBaseUIForm(nullptr) {
  SwitchThreadDpiAwareness();
  // Each window stands in for the other when one is 0: with OwnerWnd 0 and CenterWnd B, both
  // fields become B. The second line reads FOwnerWnd, so the owner has to be settled first.
  FOwnerWnd = Args.OwnerWnd ? Args.OwnerWnd : Args.CenterWnd;
  FCenterWnd = Args.CenterWnd ? Args.CenterWnd : FOwnerWnd;
}

TmoxShellUIForm::~TmoxShellUIForm() {
  RestoreThreadDpiAwareness(FSavedDpiContext);
  delete FOwnerTimer;  // its tick refers to this form
  FOwnerTimer = nullptr;
}

void TmoxShellUIForm::SwitchThreadDpiAwareness() noexcept {
  FSavedDpiContext = SetThreadDpiAwareness(DpiAwarenessContextPerMonitorAwareV2());
  FPerMonitorV2 = true;
  // A null result means the system refused the v2 context, so plain per-monitor awareness is
  // tried. FPerMonitorV2 is provisional here; WM_NCCREATE replaces it with what the window really
  // got.
  if (!FSavedDpiContext) {
    FSavedDpiContext = SetThreadDpiAwareness(DpiAwarenessContextPerMonitorAware());
    FPerMonitorV2 = false;
  }
}

// A 0 in either dimension tells AfterConstruction to leave that dimension as it is.
SIZE TmoxShellUIForm::GetInitialClientSize() {
  if (GetBorderStyle() == TmoxBorderStyle::Sizeable) return {GetBoundsClientWidth(), GetBoundsClientHeight()};
  return {0, 0};
}

void TmoxShellUIForm::CreateParams(TmoxCreateParams &Params) {
  TmoxShellBaseUIForm::CreateParams(Params);
  // The window is created without a parent or owner; AttachOwner sets the owner once the form is
  // shown.
  Params.WndParent = nullptr;
  RECT work{0, 0, 640, 480};
  MONITORINFO info{};
  info.cbSize = sizeof info;
  if (GetMonitorInfoW(MonitorFromWindow(FCenterWnd, MONITOR_DEFAULTTONEAREST), &info)) work = info.rcWork;
  RECT r = work;
  AdjustCreateRect(r);
  // The hook counts as having placed the window only if it changed the rectangle. In that case
  // AfterConstruction applies neither the initial client size nor the centring, which would undo
  // the hook's choice.
  FPlacedByHook = !EqualRect(&r, &work);
  Params.X = r.left;
  Params.Y = r.top;
  Params.Width = r.right - r.left;
  Params.Height = r.bottom - r.top;
}

void TmoxShellUIForm::AfterConstruction() {
  // The thread takes back the DPI awareness the constructor found, however construction ends.
  TmoxScopeExit restoreAwareness([this] { RestoreThreadDpiAwareness(FSavedDpiContext); });
  TmoxShellBaseUIForm::AfterConstruction();
  if (!FPlacedByHook) {
    const SIZE initial = GetInitialClientSize();
    if (initial.cx > 0) SetBoundsClientWidth(initial.cx);
    if (initial.cy > 0) SetBoundsClientHeight(initial.cy);
  }
  // Until this is set, DPI messages are not queued and theme changes are ignored. Fitting comes
  // before centring because it may change the size, and the window would then no longer be
  // centred.
  FReady = true;
  FitToWorkArea();
  if (!FPlacedByHook && FCenterOnCreate) CenterOnCreate();
}

void TmoxShellUIForm::CenterOnCreate() {
  HWND wnd = GetHandle();
  if (FCenterWnd) CenterWindowOnWindow(wnd, FCenterWnd);
  else if (FOwnerWnd) CenterWindowOnWindow(wnd, FOwnerWnd);
  else if (GetParent()) return;
  else CenterWindowOnScreen(wnd);
  UpdateBoundsFromWindow();
}

int TmoxShellUIForm::GetBoundsLeft() const { return GetLeft() + (InBoundsBatch() ? FBoundsDelta.Left : 0); }
int TmoxShellUIForm::GetBoundsTop() const { return GetTop() + (InBoundsBatch() ? FBoundsDelta.Top : 0); }
int TmoxShellUIForm::GetBoundsWidth() const { return GetWidth() + (InBoundsBatch() ? FBoundsDelta.Width : 0); }
int TmoxShellUIForm::GetBoundsHeight() const { return GetHeight() + (InBoundsBatch() ? FBoundsDelta.Height : 0); }

int TmoxShellUIForm::GetBoundsClientWidth() {
  if (!InBoundsBatch()) return GetClientWidth();
  return GetClientWidth() + FBoundsDelta.Width - FNonClientDelta.Width;
}

int TmoxShellUIForm::GetBoundsClientHeight() {
  if (!InBoundsBatch()) return GetClientHeight();
  return GetClientHeight() + FBoundsDelta.Height - FNonClientDelta.Height;
}

void TmoxShellUIForm::SetBoundsLeft(int Value) {
  // The offset is taken from the real position, not from the previous pending value, so the last
  // write wins. With a real left of 100, setting 130 and then 120 leaves an offset of 20, and
  // GetBoundsLeft returns 120.
  if (InBoundsBatch()) FBoundsDelta.Left = Value - GetLeft();
  else TmoxShellBaseUIForm::SetBounds(Value, GetTop(), GetWidth(), GetHeight());
}

void TmoxShellUIForm::SetBoundsTop(int Value) {
  if (InBoundsBatch()) FBoundsDelta.Top = Value - GetTop();
  else TmoxShellBaseUIForm::SetBounds(GetLeft(), Value, GetWidth(), GetHeight());
}

void TmoxShellUIForm::SetBoundsWidth(int Value) {
  if (InBoundsBatch()) FBoundsDelta.Width = Value - GetWidth();
  else TmoxShellBaseUIForm::SetBounds(GetLeft(), GetTop(), Value, GetHeight());
}

void TmoxShellUIForm::SetBoundsHeight(int Value) {
  if (InBoundsBatch()) FBoundsDelta.Height = Value - GetHeight();
  else TmoxShellBaseUIForm::SetBounds(GetLeft(), GetTop(), GetWidth(), Value);
}

void TmoxShellUIForm::SetBoundsClientWidth(int Value) {
  // FNonClientDelta is how much wider the frame gets at a new DPI, and is 0 unless ApplyDpiChange
  // set it. With a client width of 400 and a frame growing by 8, asking for 500 records 500 + 8 -
  // 400 = 108; GetBoundsClientWidth then gives 400 + 108 - 8 = 500.
  if (InBoundsBatch()) FBoundsDelta.Width = Value + FNonClientDelta.Width - GetClientWidth();
  else SetClientWidth(Value);
}

void TmoxShellUIForm::SetBoundsClientHeight(int Value) {
  if (InBoundsBatch()) FBoundsDelta.Height = Value + FNonClientDelta.Height - GetClientHeight();
  else SetClientHeight(Value);
}

void TmoxShellUIForm::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  if (!InBoundsBatch()) {
    TmoxShellBaseUIForm::SetBounds(ALeft, ATop, AWidth, AHeight);
    return;
  }
  SetBoundsLeft(ALeft);
  SetBoundsTop(ATop);
  SetBoundsWidth(AWidth);
  SetBoundsHeight(AHeight);
}

void TmoxShellUIForm::BeginBoundsBatch() {
  // Only the outermost call resets the offsets; a nested batch goes on with the values already
  // pending.
  if (FBoundsUpdateCount++ > 0) return;
  FBoundsDelta = {};
  FNonClientDelta = {};
  // Sizes in the batch may pass through values below the form's minimum.
  TmoxSizeConstraints constraints = GetConstraints();
  constraints.MinWidth = constraints.MinHeight = 0;
  SetConstraints(constraints);
}

void TmoxShellUIForm::EndBoundsBatch() {
  if (FBoundsUpdateCount <= 0) return;
  auto endBatch = [this] {
    // The count drops only after the move, so a DPI change caused by the move still finds a batch
    // open and is queued. The minimum size returns after the move, and waiting changes come last
    // because they open a batch of their own.
    if (--FBoundsUpdateCount > 0) return;
    const SIZE minimum = GetMinimumSize();
    TmoxSizeConstraints constraints = GetConstraints();
    constraints.MinWidth = minimum.cx;
    constraints.MinHeight = minimum.cy;
    SetConstraints(constraints);
    if (!InLayoutPass()) ProcessPendingDpiChanges();
  };
  // A move that fails ends the batch all the same, with its minimum size and waiting DPI changes.
  RunThenFinish(
      [this] {
        // Nested ends skip the move. The base SetBounds is named explicitly because the override
        // would just record the values again while the count is still 1.
        if (FBoundsUpdateCount != 1) return;
        const int left = GetBoundsLeft(), top = GetBoundsTop(), width = GetBoundsWidth(), height = GetBoundsHeight();
        TmoxShellBaseUIForm::SetBounds(left, top, width, height);
      },
      endBatch);
}

template <class TWork>
void TmoxShellUIForm::RunInBoundsBatch(TWork Work) {
  BeginBoundsBatch();
  // A failed step still ends its batch: the window takes the bounds recorded so far, its minimum
  // size, and the DPI changes that waited.
  RunThenFinish(Work, [this] { EndBoundsBatch(); });
}

void TmoxShellUIForm::LayoutPassEnded() {
  if (!InBoundsBatch()) ProcessPendingDpiChanges();
}

void TmoxShellUIForm::ProcessPendingDpiChanges() {
  // FProcessingDpi stops a batch that ends inside ApplyDpiChange from starting a second run over
  // the queue; the loop already running picks up new entries.
  if (!FDpiChanges.empty() && !FProcessingDpi && IsReady()) ProcessDpiChanges();
}

void TmoxShellUIForm::ThemeChanged() {
  if (IsReady()) FitToWorkArea();
}

bool TmoxShellUIForm::GetWorkArea(RECT &WorkArea) const {
  MONITORINFO info{};
  info.cbSize = sizeof info;
  if (!GetMonitorInfoW(MonitorFromWindow(GetWindowHandle(), MONITOR_DEFAULTTONEAREST), &info)) return false;
  WorkArea = info.rcWork;
  return true;
}

void TmoxShellUIForm::FitToWorkArea() {
  RunInBoundsBatch([this] {
    auto reapply = [this] { ChangeDpi(ShellUI().DpiY, ShellUI().DpiX); };
    if (!FFitToWorkArea) {
      reapply();
      return;
    }
    const SIZE minimum = GetMinimumSize();
    // The batch has set the minimum constraints to 0, so the minimum size has to be applied by
    // hand here.
    if (minimum.cx > 0 && minimum.cx > GetBoundsWidth()) SetBoundsWidth(minimum.cx);
    if (minimum.cy > 0 && minimum.cy > GetBoundsHeight()) SetBoundsHeight(minimum.cy);
    // Shrink steps re-run the layout many times; the window is drawn once, at the end.
    bool locked = LockWindowUpdate(GetHandle()) != FALSE;
    // Captures the flag by reference because the lock may be obtained only on the second attempt
    // below. Only a lock taken here is released.
    TmoxScopeExit unlock([&locked] {
      if (locked) LockWindowUpdate(nullptr);
    });
    reapply();
    RECT work{};
    if (!GetWorkArea(work)) return;
    const int workWidth = work.right - work.left, workHeight = work.bottom - work.top;
    const bool tooWide = GetBoundsWidth() > workWidth;
    const bool tooHigh = GetBoundsHeight() > workHeight;
    if (tooWide) SetBoundsWidth(workWidth);
    if (tooHigh) SetBoundsHeight(workHeight);
    if (!tooWide && !tooHigh) return;
    if (!locked) locked = LockWindowUpdate(GetHandle()) != FALSE;
    // Laying out again may enlarge the pending bounds past the work area, which is what the loop
    // tests. For a work height of 1040 and a form of 1200, the height is cut to 1040, and each
    // Shrink follows only if the layout still needs more. Shrink returns false at its limit, so
    // the loop ends even if the form never fits.
    reapply();
    while ((GetBoundsWidth() > workWidth || GetBoundsHeight() > workHeight) && ShellUI().Shrink()) reapply();
  });
}

void TmoxShellUIForm::QueueDpiChange(WPARAM WParam, LPARAM LParam) {
  TmoxShellDPIChangeRec change;
  change.DpiY = HIWORD(WParam);
  change.DpiX = LOWORD(WParam);
  // The rectangle is copied because the pointer is valid only while the message is being handled.
  change.SuggestedRect = *reinterpret_cast<const RECT *>(LParam);
  ReserveForAppend(FDpiChanges);
  FDpiChanges.push_back(change);
}

void TmoxShellUIForm::ProcessDpiChanges() {
  FProcessingDpi = true;
  TmoxScopeExit processed([this] { FProcessingDpi = false; });
  while (!FDpiChanges.empty()) {
    // The entry is copied and removed before it is applied, since applying it may append to the
    // queue. If it fails, it is not tried again.
    const TmoxShellDPIChangeRec change = FDpiChanges.front();
    FDpiChanges.erase(FDpiChanges.begin());
    ApplyDpiChange(change);
  }
}

void TmoxShellUIForm::SendToChildren(UINT Msg) { SendToDescendants(Msg); }

void TmoxShellUIForm::ApplyDpiChange(const TmoxShellDPIChangeRec &Change) {
  ThemeClose();
  ThemeOpen();
  if (!FPerMonitorV2) SendToChildren(WM_MOX_DPICHANGED_BEFOREPARENT);
  HWND wnd = GetHandle();
  // Computes the outer size that the current client area needs at the new DPI. If that cannot be
  // done, the current bounds are used and both frame differences become 0.
  RECT frame{0, 0, GetBoundsClientWidth(), GetBoundsClientHeight()};
  if (!moxAdjustWindowRectExForDpi(&frame, static_cast<DWORD>(GetWindowLongW(wnd, GWL_STYLE)), false,
                                   static_cast<DWORD>(GetWindowLongW(wnd, GWL_EXSTYLE)), static_cast<UINT>(Change.DpiX),
                                   true))
    frame = {0, 0, GetBoundsWidth(), GetBoundsHeight()};
  RunInBoundsBatch([&] {
    FNonClientDelta.Width = (frame.right - frame.left) - GetBoundsWidth();
    FNonClientDelta.Height = (frame.bottom - frame.top) - GetBoundsHeight();
    const RECT &s = Change.SuggestedRect;
    SetBounds(s.left, s.top, s.right - s.left, s.bottom - s.top);
    ShellUI().SetDpi(wnd, Change.DpiY, Change.DpiX);
    // Must follow SetDpi, because the layout is re-applied with the DPI and font held by ShellUI.
    // The width may change here, so the left edge is worked out afterwards: a suggested span of
    // 100 to 900 and a width of 700 give 100 + 400 - 350 = 150.
    FitToWorkArea();
    // Centred horizontally on the suggested rectangle, at its top.
    SetBoundsLeft(s.left + (s.right - s.left) / 2 - GetBoundsWidth() / 2);
  });
  // Sent after the batch has ended, when the form already has its new bounds.
  if (!FPerMonitorV2) SendToChildren(WM_MOX_DPICHANGED_AFTERPARENT);
}

void TmoxShellUIForm::WndProc(TmoxMessage &Message) {
  switch (Message.Msg) {
    case WM_NCCREATE:
      TmoxShellBaseUIForm::WndProc(Message);
      moxEnableNonClientDpiScaling(GetWindowHandle());
      // The system itself tells the children of a per-monitor v2 window about DPI changes; what the
      // window really got decides (an executable's manifest, or the thread's context in a library).
      FPerMonitorV2 = IsWindowPerMonitorV2(GetWindowHandle());
      return;
    case WM_MOX_DPICHANGED:
      Message.Result = 0;
      // Set even when the change is not queued, so that the end of a drag fits the form again.
      FDpiChanged = true;
      if (!IsReady()) return;
      if (Message.WParam && Message.LParam) QueueDpiChange(Message.WParam, Message.LParam);
      // A change that arrives while the queue is worked off (the window moved to another monitor
      // by the change itself), inside a bounds batch (its end moved the window) or during a
      // layout pass waits until they are over: applied at once, the outer step would then put
      // back the size of the old DPI.
      if (!InBoundsBatch() && !InLayoutPass()) ProcessPendingDpiChanges();
      return;
    case WM_MOX_GETDPISCALEDSIZE:
      DefaultHandler(Message);
      return;
    case WM_DISPLAYCHANGE:
      DefaultHandler(Message);
      // The outer batch joins the font reload and the fitting into one move. The window is brought
      // back onto a monitor afterwards, when its size is final.
      RunInBoundsBatch([this] {
        ShellUI().ReloadFont();
        FitToWorkArea();
      });
      KeepWindowInNearestMonitor(GetWindowHandle());
      return;
    case WM_ENTERSIZEMOVE:
      DefaultHandler(Message);
      FDpiChanged = false;
      return;
    case WM_EXITSIZEMOVE:
      DefaultHandler(Message);
      if (FDpiChanged) FitToWorkArea();
      return;
  }
  TmoxShellBaseUIForm::WndProc(Message);
}

void TmoxShellUIForm::ShowingChanged(bool Showing) {
  if (Showing) {
    TmoxShellBaseUIForm::ShowingChanged(Showing);
    AttachOwner(FOwnerWnd);
  } else {
    // The system destroys owned windows together with their owner, so a hidden form is detached
    // and can outlive it.
    if (HandleAllocated()) AttachOwner(nullptr);
    TmoxShellBaseUIForm::ShowingChanged(Showing);
  }
}

void TmoxShellUIForm::SetOwnerWnd(HWND Value) {
  FOwnerWnd = Value;
  if (HandleAllocated() && GetVisible()) AttachOwner(Value);
}

void TmoxShellUIForm::AttachOwner(HWND Wnd) {
  HWND self = GetHandle();
  if (!Wnd) {
    SetWindowLongPtrW(self, GWLP_HWNDPARENT, 0);
    if (FOwnerTimer) FOwnerTimer->SetEnabled(false);
    return;
  }
  // The owner must be a top-level window: climb from a child window to its pop-up or top window.
  while (!(GetWindowLongW(Wnd, GWL_STYLE) & WS_POPUP) && ::GetParent(Wnd)) Wnd = ::GetParent(Wnd);
  // Each attempt stops the timer, and only a failed one starts it again, so retries end with the
  // first success.
  if (FOwnerTimer) FOwnerTimer->SetEnabled(false);
  DWORD_PTR answer = 0;
  // Probes the owner with an empty message and a 1 ms limit, so that a hung program does not hold
  // up this thread. No answer counts as a failed attempt and leads to a retry.
  bool attached = SendMessageTimeoutW(Wnd, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 1, &answer) != 0;
  if (attached) {
    // The previous owner is returned, which is 0 the first time: only the error code tells failure.
    SetLastError(ERROR_SUCCESS);
    attached = SetWindowLongPtrW(self, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(Wnd)) != 0 ||
               GetLastError() == ERROR_SUCCESS;
  }
  if (attached) return;
  if (!FOwnerTimer) {
    FOwnerTimer = new TmoxTimer(this);
    FOwnerTimer->SetEnabled(false);
    FOwnerTimer->SetInterval(2000);
    // Reads FOwnerWnd at each tick, so a retry uses the owner set most recently.
    FOwnerTimer->OnTimer = [this] { AttachOwner(FOwnerWnd); };
  }
  FOwnerTimer->SetEnabled(true);
}
