#include "moxControls.h"

#include <commctrl.h>

#include <algorithm>

#include "moxAccessible.h"
#include "moxForms.h"
#include "moxPalette.h"
#include "moxWin32Failure.h"
#include "moxWindowObjects.h"

namespace {

// The control whose window is being created: WM_MEASUREITEM reaches the parent before the new
// child's window is known to it.
thread_local TmoxWinControl *GCreatingControl = nullptr;

// The moves of one parent's children that the system makes as one batch (DeferWindowPos).
struct TMoveBatch {
  const TmoxWinControl *Parent = nullptr;
  HDWP Positions = nullptr;  // null once the system could not take another move
  struct TPlace {
    HWND Wnd;
    RECT Bounds;
    UINT Flags;
  };
  std::vector<TPlace> Deferred;  // moved one by one should the batch fail
};
thread_local TMoveBatch *GMoveBatch = nullptr;

// The first id handed out is 101, well above standard command ids such as IDOK (1) and IDCANCEL
// (2).
UINT NextControlId() noexcept {
  static UINT id = 100;
  return ++id;
}

// The WM_CTLCOLOR messages are numbered consecutively from MSGBOX to STATIC, so a range test
// covers them.
bool IsColorMessage(UINT Msg) noexcept {
  return Msg >= WM_CTLCOLORMSGBOX && Msg <= WM_CTLCOLORSTATIC;
}

// The procedure of the window's system class: what a subclassed window falls back to.
WNDPROC ClassProcedure(HWND Wnd) noexcept { return reinterpret_cast<WNDPROC>(GetClassLongPtrW(Wnd, GCLP_WNDPROC)); }

}  // namespace

// The two window procedures: one for windows of our classes, one for subclassed system windows
// (a control's own and its inner windows). Each erases the window's entry at WM_NCDESTROY, after
// everything else handled it, whoever subclassed the window after us.
class TmoxWindowProcs {
public:
  static LRESULT CALLBACK OwnClass(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) noexcept {
    if (Msg == WM_NCCREATE) {
      auto *cs = reinterpret_cast<CREATESTRUCTW *>(LParam);
      if (auto *control = static_cast<TmoxWinControl *>(cs->lpCreateParams)) {
        try {
          control->AttachHandle(Wnd);
        } catch (...) {
          return FALSE;  // no room in the map of window objects: the window is not made
        }
      }
    }
    const TmoxWindowEntry entry = WindowObjects().Find(Wnd);
    const LRESULT result =
        entry.Control ? Dispatch(entry.Control, Wnd, Msg, WParam, LParam) : DefWindowProcW(Wnd, Msg, WParam, LParam);
    if (Msg == WM_NCDESTROY) WindowObjects().Erase(Wnd);
    return result;
  }

  static LRESULT CALLBACK Subclass(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) noexcept {
    const TmoxWindowEntry entry = WindowObjects().Find(Wnd);
    LRESULT result;
    if (entry.Control && entry.Inner) {
      result = DispatchInner(entry, Wnd, Msg, WParam, LParam);
    } else if (entry.Control) {
      result = Dispatch(entry.Control, Wnd, Msg, WParam, LParam);
    } else {
      // The object let go while a later subclass still calls us: the class handles everything.
      const WNDPROC classProc = entry.ClassProc ? entry.ClassProc : ClassProcedure(Wnd);
      result = classProc ? CallWindowProcW(classProc, Wnd, Msg, WParam, LParam) : DefWindowProcW(Wnd, Msg, WParam, LParam);
    }
    if (Msg == WM_NCDESTROY) WindowObjects().Erase(Wnd);
    return result;
  }

  // The object lets go of a subclassed window that may live on: the class's procedure goes back
  // in, or, when someone subclassed the window after us and still calls our procedure, that passes
  // everything on (to the class's own procedure should the entry not be kept).
  static void LetGo(HWND Wnd, WNDPROC ClassProc) noexcept {
    if (!IsWindow(Wnd)) {
      WindowObjects().Erase(Wnd);
      return;
    }
    if (ClassProc && GetWindowLongPtrW(Wnd, GWLP_WNDPROC) == reinterpret_cast<LONG_PTR>(&Subclass)) {
      SetWindowLongPtrW(Wnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(ClassProc));
      WindowObjects().Erase(Wnd);
      return;
    }
    try {
      WindowObjects().Set(Wnd, {nullptr, ClassProc});
    } catch (...) {
      WindowObjects().Erase(Wnd);
    }
  }

private:
  static LRESULT Dispatch(TmoxWinControl *Control, HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) noexcept {
    TmoxMessage message{Msg, WParam, LParam, 0};
    // Exceptions must not travel through the system's frames between a message's sender and this
    // procedure, so they end here and the result stays as far as it was set.
    try {
      // While windows are torn down their objects take no notifications.
      if (Control->IsDestroying() && Msg != WM_NCDESTROY) Control->DefaultHandler(message);
      else Control->WndProc(message);
    } catch (...) {
      TmoxWinControl::HandleException();
    }
    // The link is cut here whoever destroyed the window, for instance the system along with its
    // parent. The comparison skips a control already detached from this window.
    if (Msg == WM_NCDESTROY && Control->FHandle == Wnd) Control->DetachHandle();
    return message.Result;
  }

  static LRESULT DispatchInner(const TmoxWindowEntry &Entry, HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) noexcept {
    TmoxMessage message{Msg, WParam, LParam, 0};
    try {
      if (Entry.Control->IsDestroying()) Entry.Control->InnerDefaultHandler(Wnd, message);
      else Entry.Control->InnerWndProc(Wnd, message);
    } catch (...) {
      TmoxWinControl::HandleException();
    }
    if (Msg == WM_NCDESTROY) {
      auto &inner = Entry.Control->FInnerWindows;
      inner.erase(std::remove(inner.begin(), inner.end(), Wnd), inner.end());
    }
    return message.Result;
  }
};

TmoxWinControl::TmoxWinControl(TmoxComponent *AOwner) : TmoxComponent(AOwner) {
  // Runs on every change of the font. A change that does not come from ParentFontChanged ends the
  // following of the parent's font; then the window, the children that follow this font and
  // finally the class itself are told.
  FFont.OnChange = [this] {
    if (!FFollowingParentFont) FParentFont = false;
    if (FHandle) SendMessageW(FHandle, WM_SETFONT, reinterpret_cast<WPARAM>(FFont.GetHandle()), TRUE);
    for (TmoxWinControl *child : FControls) child->ParentFontChanged();
    FontChanged();
  };
}

TmoxWinControl::~TmoxWinControl() {
  MarkDestroying();
  DestroyComponents();
  while (!FControls.empty()) FControls.back()->SetParent(nullptr);
  if (FHandle) DestroyWindow(FHandle);
  DetachHandle();
  if (FParent) FParent->RemoveControl(this);
}

TmoxWinControl *TmoxWinControl::FromHandle(HWND Wnd) noexcept {
  if (!Wnd) return nullptr;
  const TmoxWindowEntry entry = WindowObjects().Find(Wnd);
  return entry.Inner ? nullptr : entry.Control;
}

void TmoxWinControl::SetParent(TmoxWinControl *AParent) {
  if (AParent == FParent) return;
  // The window is destroyed while FParent is still the old parent; a new one is made below if the
  // new parent is ready for it.
  if (FHandle) {
    DestroyWnd();
  }
  if (FParent) FParent->RemoveControl(this);
  FParent = AParent;
  if (!FParent) return;
  FParent->InsertControl(this);
  // Inherited font and colour are taken over before CreateWnd, so the new window starts with them.
  if (FParentFont) ParentFontChanged();
  if (FParentColor) ParentColorChanged();
  // With a hidden control or a parent without a window, creation waits until the control is shown,
  // the parent's window is made or GetHandle is called.
  if (FParent->FHandle && FVisible) CreateWnd();
}

TmoxWinControl *TmoxWinControl::GetTopParent() noexcept {
  TmoxWinControl *c = this;
  while (c->FParent) c = c->FParent;
  return c;
}

void TmoxWinControl::InsertControl(TmoxWinControl *Child) {
  FControls.push_back(Child);
  ChildAdded(Child);
}

void TmoxWinControl::RemoveControl(TmoxWinControl *Child) noexcept {
  FControls.erase(std::remove(FControls.begin(), FControls.end(), Child), FControls.end());
}

HWND TmoxWinControl::GetHandle() {
  if (!FHandle) {
    if (FParent) FParent->HandleNeeded();  // creating the parent's window creates ours too
    // Still needed for a hidden control, which the parent's CreateWnd passes over.
    if (!FHandle) CreateWnd();
  }
  return FHandle;
}

void TmoxWinControl::CreateParams(TmoxCreateParams &Params) {
  Params.Caption = FCaption;
  Params.X = FLeft;
  Params.Y = FTop;
  Params.Width = FWidth;
  Params.Height = FHeight;
  Params.Style = WS_CLIPSIBLINGS;
  if (FParent) {
    Params.Style |= WS_CHILD;
    Params.WndParent = FParent->GetHandle();
  }
  if (FVisible && (FParent || IsShowing())) Params.Style |= WS_VISIBLE;
  if (!FEnabled) Params.Style |= WS_DISABLED;
  if (FTabStop) Params.Style |= WS_TABSTOP;
  if (FGroupStart || StartsGroupInPlaceOfWindowless()) Params.Style |= WS_GROUP;
}

bool TmoxWinControl::StartsGroupInPlaceOfWindowless() const noexcept {
  if (!FParent) return false;
  const auto &siblings = FParent->FControls;
  auto it = std::find(siblings.begin(), siblings.end(), this);
  if (it == siblings.end()) return false;
  // The windowless controls just before this one: a group that one of them starts has no window
  // to carry its mark.
  while (it != siblings.begin() && !(*(it - 1))->FHandle) {
    --it;
    if ((*it)->FGroupStart) return true;
  }
  return false;
}

void TmoxWinControl::CreateWnd() {
  TmoxCreateParams params;
  params.WinClassName = L"TmoxControl";
  CreateParams(params);
  if (!params.SystemClass) RegisterOwnClass(params);
  AttachNewWindow(MakeWindow(params), params.SystemClass);
  SettleNewWindow();
  if (Palette().IsDark()) AppearanceChanged();
  WindowCreated();
  CreateChildWindows();
}

void TmoxWinControl::RegisterOwnClass(const TmoxCreateParams &Params) {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.style = Params.WindowClassStyle;
  wc.lpfnWndProc = &TmoxWindowProcs::OwnClass;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.lpszClassName = Params.WinClassName.c_str();
  RegisterWindowClass(wc);
}

TmoxUniqueWindow TmoxWinControl::MakeWindow(const TmoxCreateParams &Params) {
  if (!FControlId && FParent) FControlId = NextControlId();
  TmoxWinControl *previous = std::exchange(GCreatingControl, this);
  TmoxScopeExit restore([previous] { GCreatingControl = previous; });
  // A window of our class attaches itself at WM_NCCREATE; a system window is subclassed after.
  TmoxUniqueWindow wnd(CreateWindowExW(Params.ExStyle, Params.WinClassName.c_str(), Params.Caption.c_str(),
                                       Params.Style, Params.X, Params.Y, Params.Width, Params.Height,
                                       Params.WndParent,
                                       FParent ? reinterpret_cast<HMENU>(static_cast<UINT_PTR>(FControlId)) : nullptr,
                                       GetModuleHandleW(nullptr), Params.SystemClass ? nullptr : this));
  if (!wnd) RaiseLastWin32Error("CreateWindowExW");
  return wnd;
}

void TmoxWinControl::AttachNewWindow(TmoxUniqueWindow Window, bool SystemClass) {
  // Until it is attached the window is destroyed with the holder, should attaching fail.
  if (SystemClass) SubclassSystemWindow(Window.Get());
  (void)Window.Release();
}

void TmoxWinControl::SubclassSystemWindow(HWND Wnd) {
  // The class's own procedure is known before ours is put in front of it.
  const auto classProc = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(Wnd, GWLP_WNDPROC));
  if (!classProc) RaiseLastWin32Error("GetWindowLongPtrW");
  WindowObjects().Set(Wnd, {this, classProc});
  FHandle = Wnd;
  FClassProc = classProc;
  FSubclassed = true;
  if (!SetWindowLongPtrW(Wnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&TmoxWindowProcs::Subclass))) {
    const DWORD error = GetLastError();
    FSubclassed = false;
    DetachHandle();
    SetLastError(error ? error : ERROR_INVALID_WINDOW_HANDLE);
    RaiseLastWin32Error("SetWindowLongPtrW");
  }
}

void TmoxWinControl::SettleNewWindow() {
  SendMessageW(FHandle, WM_SETFONT, reinterpret_cast<WPARAM>(FFont.GetHandle()), FALSE);
  PlaceInZOrder();
  FMovePending = false;  // made where the recorded bounds say
  UpdateBoundsFromWindow();
  if (FPendingClientWidth >= 0) SetClientWidth(FPendingClientWidth);
  if (FPendingClientHeight >= 0) SetClientHeight(FPendingClientHeight);
  FPendingClientWidth = FPendingClientHeight = -1;
}

void TmoxWinControl::CreateChildWindows() {
  // A hidden child gets its window when it is shown or its handle is asked for.
  for (TmoxWinControl *child : FControls)
    if (!child->FHandle && child->FVisible) child->CreateWnd();
}

void TmoxWinControl::SubclassInnerWindow(HWND Inner) {
  const auto classProc = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(Inner, GWLP_WNDPROC));
  if (!classProc) return;  // left to its class
  FInnerWindows.reserve(FInnerWindows.size() + 1);
  WindowObjects().Set(Inner, {this, classProc, true});
  if (!SetWindowLongPtrW(Inner, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&TmoxWindowProcs::Subclass))) {
    WindowObjects().Erase(Inner);
    return;
  }
  FInnerWindows.push_back(Inner);
}

void TmoxWinControl::InnerWndProc(HWND Inner, TmoxMessage &Message) { InnerDefaultHandler(Inner, Message); }

void TmoxWinControl::InnerDefaultHandler(HWND Inner, TmoxMessage &Message) {
  const TmoxWindowEntry entry = WindowObjects().Find(Inner);
  const WNDPROC classProc = entry.ClassProc ? entry.ClassProc : ClassProcedure(Inner);
  Message.Result = CallWindowProcW(classProc, Inner, Message.Msg, Message.WParam, Message.LParam);
}

void TmoxWinControl::DestroyWnd() {
  // Children save their window state before the system destroys their windows with ours.
  for (auto it = FControls.rbegin(); it != FControls.rend(); ++it)
    if ((*it)->FHandle) (*it)->DestroyWnd();
  if (FHandle) {
    HWND wnd = FHandle;
    DestroyWindow(wnd);
    // Covers a window whose WM_NCDESTROY did not reach Dispatch. The comparison avoids touching a
    // handle that changed meanwhile.
    if (FHandle == wnd) DetachHandle();
  }
}

void TmoxWinControl::RecreateWnd() {
  if (!FHandle) return;
  FRecreating = true;
  TmoxScopeExit recreated([this] { FRecreating = false; });
  DestroyWnd();
  CreateWnd();
}

void TmoxWinControl::DestroyHandle() {
  if (FHandle) DestroyWnd();
}

void TmoxWinControl::AttachHandle(HWND Wnd) {
  WindowObjects().Set(Wnd, {this, nullptr});
  FHandle = Wnd;
}

void TmoxWinControl::DetachHandle() noexcept {
  DetachInnerWindows();
  if (!FHandle) return;
  if (FSubclassed) TmoxWindowProcs::LetGo(FHandle, FClassProc);
  else WindowObjects().Erase(FHandle);
  FSubclassed = false;
  FClassProc = nullptr;
  FHandle = nullptr;
}

void TmoxWinControl::DetachInnerWindows() noexcept {
  // Inner windows go with the control's window; one that outlives it passes on to its class.
  for (HWND inner : FInnerWindows) TmoxWindowProcs::LetGo(inner, WindowObjects().Find(inner).ClassProc);
  FInnerWindows.clear();
}

void TmoxWinControl::PlaceInZOrder() {
  if (!FParent || !FHandle) return;
  // Windows are kept in the order of the parent's list: that order is the focus order. A new
  // child window goes below its siblings, so a window created after every sibling before it in the
  // list, and before every one after it, is in place already (the common case: a whole form made
  // in list order).
  HWND after = HWND_TOP;
  // Example: the list is A, B, C, where A and C have windows and B is created now. The loop leaves
  // A's window in after and sets laterWindow because of C, so B is moved from the bottom to just
  // below A. Were B first in the list, after would stay HWND_TOP.
  bool passed = false, laterWindow = false;
  for (TmoxWinControl *sibling : FParent->FControls) {
    if (sibling == this) passed = true;
    else if (!passed && sibling->FHandle) after = sibling->FHandle;
    else if (passed && sibling->FHandle) laterWindow = true;
  }
  if (!laterWindow) return;
  SetWindowPos(FHandle, after, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
}

void TmoxWinControl::AppearanceChangedAll() {
  if (FHandle) AppearanceChanged();
  for (TmoxWinControl *child : FControls) child->AppearanceChangedAll();
}

TmoxWinControl *TmoxWinControl::GetPreviousSibling() const noexcept {
  if (!FParent) return nullptr;
  const auto &siblings = FParent->FControls;
  const auto it = std::find(siblings.begin(), siblings.end(), this);
  // The first child has no predecessor, and a control missing from the list is treated the same
  // way.
  return it == siblings.end() || it == siblings.begin() ? nullptr : *(it - 1);
}

void TmoxWinControl::UpdateBoundsFromWindow() {
  // While a move is pending, the fields hold the target and the window its old place; reading the
  // window now would lose the target.
  if (!FHandle || FMovePending) return;
  RECT r{};
  if (!GetWindowRect(FHandle, &r)) return;
  // GetWindowRect gives screen coordinates, while a child's bounds are relative to the parent's
  // client area. The rectangle is converted as two points.
  if (FParent && FParent->FHandle) MapWindowPoints(HWND_DESKTOP, FParent->FHandle, reinterpret_cast<POINT *>(&r), 2);
  FLeft = r.left;
  FTop = r.top;
  FWidth = r.right - r.left;
  FHeight = r.bottom - r.top;
}

void TmoxWinControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  // Layout passes set every control's bounds again and again; a window that stays where it is
  // costs nothing.
  if (FHandle && ALeft == FLeft && ATop == FTop && AWidth == FWidth && AHeight == FHeight) return;
  FLeft = ALeft;
  FTop = ATop;
  FWidth = AWidth;
  FHeight = AHeight;
  MoveToBounds();
}

void TmoxWinControl::MoveToBounds() {
  if (!FHandle) return;
  // The new bounds are already recorded, so the flag is all that ApplyPendingMoves needs later.
  if (AncestorDefersMoves()) {
    FMovePending = true;
    return;
  }
  FMovePending = false;
  ApplyBoundsToWindow();
}

void TmoxWinControl::ApplyBoundsToWindow() {
  PlaceWindow(FHeight);
  UpdateBoundsFromWindow();
}

void TmoxWinControl::PlaceWindow(int WindowHeight, bool PlaceOnly) {
  const RECT bounds{FLeft, FTop, FLeft + FWidth, FTop + WindowHeight};
  const UINT flags = SWP_NOZORDER | SWP_NOACTIVATE | (PlaceOnly ? SWP_NOSIZE : 0);
  TMoveBatch *batch = GMoveBatch;
  if (batch && batch->Parent == FParent && batch->Positions) {
    batch->Positions = DeferWindowPos(batch->Positions, FHandle, nullptr, bounds.left, bounds.top, FWidth, WindowHeight, flags);
    if (batch->Positions) {
      batch->Deferred.push_back({FHandle, bounds, flags});  // room reserved when the batch began
      return;
    }
    // The system dropped the batch: what it held moves one by one, and so does the rest.
    for (const TMoveBatch::TPlace &place : batch->Deferred)
      SetWindowPos(place.Wnd, nullptr, place.Bounds.left, place.Bounds.top, place.Bounds.right - place.Bounds.left,
                   place.Bounds.bottom - place.Bounds.top, place.Flags);
    batch->Deferred.clear();
  }
  SetWindowPos(FHandle, nullptr, bounds.left, bounds.top, FWidth, WindowHeight, flags);
}

bool TmoxWinControl::AncestorDefersMoves() const noexcept {
  // Starts at the parent: a control's own deferral holds back what is inside it, not the control
  // itself.
  for (const TmoxWinControl *c = FParent; c; c = c->FParent)
    if (c->FDeferredMoves > 0) return true;
  return false;
}

void TmoxWinControl::EndDeferredMoves() {
  if (FDeferredMoves <= 0 || --FDeferredMoves > 0 || AncestorDefersMoves()) return;
  ApplyPendingMoves();
}

std::vector<TmoxWinControl *> TmoxWinControl::ChildrenWithPendingMoves() const {
  std::vector<TmoxWinControl *> moving;
  for (TmoxWinControl *child : FControls)
    if (child->FMovePending && child->FHandle) moving.push_back(child);
  return moving;
}

bool TmoxWinControl::HasChild(const TmoxWinControl *Child) const noexcept {
  return std::find(FControls.begin(), FControls.end(), Child) != FControls.end();
}

void TmoxWinControl::ApplyPendingMoves() {
  // Collected first: the moves send WM_SIZE to handlers that may add or free controls.
  const std::vector<TmoxWinControl *> moving = ChildrenWithPendingMoves();
  if (!moving.empty()) {
    TMoveBatch batch;
    batch.Parent = this;
    batch.Deferred.reserve(moving.size());
    batch.Positions = BeginDeferWindowPos(static_cast<int>(moving.size()));
    TMoveBatch *outer = std::exchange(GMoveBatch, &batch);
    {
      TmoxScopeExit ended([&] {
        GMoveBatch = outer;
        if (batch.Positions) EndDeferWindowPos(batch.Positions);
      });
      // The recorded bounds stay the ones that count until every move is in the batch.
      for (TmoxWinControl *child : moving) child->ApplyBoundsToWindow();
      for (TmoxWinControl *child : moving) child->FMovePending = false;
    }
    // The windows report their new bounds as they move (WM_WINDOWPOSCHANGED).
  }
  // A parent first: its children's places are relative to it. A child that defers moves itself
  // moves its own when its deferral ends.
  const std::vector<TmoxWinControl *> children = FControls;
  for (TmoxWinControl *child : children)
    if (HasChild(child) && child->FDeferredMoves == 0) child->ApplyPendingMoves();
}

RECT TmoxWinControl::GetClientRect() {
  RECT r{0, 0, FWidth, FHeight};
  if (!FHandle) return r;
  ::GetClientRect(FHandle, &r);
  if (FMovePending) {
    // The window still has its old size: the client area the recorded bounds will give it.
    const SIZE border = NonClientSize();
    r = {0, 0, std::max(0L, FWidth - border.cx), std::max(0L, FHeight - border.cy)};
  }
  return r;
}

int TmoxWinControl::GetClientWidth() {
  RECT r = GetClientRect();
  return r.right - r.left;
}

int TmoxWinControl::GetClientHeight() {
  RECT r = GetClientRect();
  return r.bottom - r.top;
}

void TmoxWinControl::SetClientWidth(int Value) {
  if (!FHandle) {
    FPendingClientWidth = Value;
    return;
  }
  // Example: a window 316 wide with a client area 300 wide has 16 of border, so asking for a
  // client width of 400 sets the window width to 416.
  SetBounds(FLeft, FTop, NonClientSize().cx + Value, FHeight);
}

void TmoxWinControl::SetClientHeight(int Value) {
  if (!FHandle) {
    FPendingClientHeight = Value;
    return;
  }
  SetBounds(FLeft, FTop, FWidth, NonClientSize().cy + Value);
}

SIZE TmoxWinControl::NonClientSize() const noexcept {
  // From the window itself: its recorded size may be one it does not have yet.
  RECT window{}, client{};
  if (!FHandle || !GetWindowRect(FHandle, &window) || !::GetClientRect(FHandle, &client)) return {0, 0};
  // A client rectangle starts at 0,0, so its right and bottom are already the width and height.
  return {(window.right - window.left) - client.right, (window.bottom - window.top) - client.bottom};
}

POINT TmoxWinControl::GetClientOffset() {
  POINT origin{0, 0};
  RECT window{};
  // Creates the window if there is none yet, and with it the parents' windows.
  HWND wnd = GetHandle();
  if (!ClientToScreen(wnd, &origin) || !GetWindowRect(wnd, &window)) return {0, 0};
  // Distance from the window's corner to its client area: a window at 100,100 whose client area
  // starts at 108,131 gives 8,31.
  return {origin.x - window.left, origin.y - window.top};
}

POINT TmoxWinControl::GetClientOrigin() {
  POINT p{0, 0};
  HWND wnd = GetHandle();
  if (!FMovePending) {
    ClientToScreen(wnd, &p);
    return p;
  }
  // Where the window will be: its recorded place inside its parent's client area, and its border.
  const POINT parent = FParent ? FParent->GetClientOrigin() : POINT{0, 0};
  const POINT border = GetClientOffset();
  return {parent.x + FLeft + border.x, parent.y + FTop + border.y};
}

std::wstring TmoxWinControl::GetCaption() const {
  return FHandle ? ReadWindowText(FHandle) : FCaption;
}

void TmoxWinControl::SetCaption(const std::wstring &Value) {
  FCaption = Value;
  if (FHandle) SetWindowTextW(FHandle, Value.c_str());  // WM_SETTEXT reports the change
  else TextChanged();
}

void TmoxWinControl::SetVisible(bool Value) {
  if (Value == FVisible) return;
  FVisible = Value;
  VisibleChanged();
}

void TmoxWinControl::VisibleChanged() {
  // SW_SHOWNA shows the window without activating it, so the focus stays where it is.
  if (FHandle) ShowWindow(FHandle, FVisible ? SW_SHOWNA : SW_HIDE);
  else if (FVisible && FParent && FParent->FHandle) CreateWnd();  // made visible
}

bool TmoxWinControl::IsShowing() const noexcept {
  for (const TmoxWinControl *c = this; c; c = c->FParent)
    if (!c->FVisible) return false;
  return true;
}

void TmoxWinControl::SetEnabled(bool Value) {
  if (Value == FEnabled) return;
  FEnabled = Value;
  if (FHandle) EnableWindow(FHandle, Value);
  EnabledChanged();
}

void TmoxWinControl::EnabledChanged() { Invalidate(); }

void TmoxWinControl::SetColor(TmoxColor Value) {
  FParentColor = false;
  if (Value == FColor) return;
  FColor = Value;
  FBrush.Reset();
  ColorChanged();
}

void TmoxWinControl::ColorChanged() {
  for (TmoxWinControl *child : FControls) child->ParentColorChanged();
  Invalidate();
}

void TmoxWinControl::SetParentColor(bool Value) {
  FParentColor = Value;
  if (Value) ParentColorChanged();
}

void TmoxWinControl::ParentColorChanged() {
  if (!FParentColor || !FParent) return;
  SetColor(FParent->FColor);
  // SetColor has just cleared the flag as for an explicit colour, so it is set again to keep
  // following.
  FParentColor = true;
}

void TmoxWinControl::SetParentFont(bool Value) {
  FParentFont = Value;
  if (Value) ParentFontChanged();
}

void TmoxWinControl::ParentFontChanged() {
  if (!FParentFont || !FParent) return;
  FFollowingParentFont = true;
  TmoxScopeExit followed([this] { FFollowingParentFont = false; });
  FFont.Assign(FParent->FFont);
}

void TmoxWinControl::FontChanged() {}

void TmoxWinControl::SetTabStop(bool Value) {
  FTabStop = Value;
  // The field serves the next window creation, the style bit the window that exists now.
  SetStyleBit(WS_TABSTOP, Value);
}

void TmoxWinControl::SetGroupStart(bool Value) {
  FGroupStart = Value;
  SetStyleBit(WS_GROUP, Value || StartsGroupInPlaceOfWindowless());
  if (FHandle || !FParent) return;
  // Without a window the mark goes to the first control after this one that has one.
  const auto &siblings = FParent->FControls;
  for (auto it = std::find(siblings.begin(), siblings.end(), this); it != siblings.end(); ++it)
    if ((*it)->FHandle) {
      (*it)->SetStyleBit(WS_GROUP, (*it)->FGroupStart || (*it)->StartsGroupInPlaceOfWindowless());
      break;
    }
}

void TmoxWinControl::SetStyleBit(DWORD Bit, bool Value) {
  if (!FHandle) return;
  const LONG_PTR style = GetWindowLongPtrW(FHandle, GWL_STYLE);
  SetWindowLongPtrW(FHandle, GWL_STYLE, Value ? (style | Bit) : (style & ~static_cast<LONG_PTR>(Bit)));
}

bool TmoxWinControl::CanFocus() const noexcept {
  // One hidden or disabled ancestor is enough to rule out the focus.
  for (const TmoxWinControl *c = this; c; c = c->FParent)
    if (!c->FVisible || !c->FEnabled) return false;
  return FHandle != nullptr;
}

bool TmoxWinControl::Focused() const noexcept { return FHandle && GetFocus() == FHandle; }

void TmoxWinControl::SetFocus() { ::SetFocus(GetHandle()); }

void TmoxWinControl::Invalidate() noexcept {
  if (FHandle) InvalidateRect(FHandle, nullptr, TRUE);
}

void TmoxWinControl::Repaint() noexcept {
  // Unlike Invalidate, this covers the child windows and paints before it returns.
  if (FHandle) RedrawWindow(FHandle, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
}

namespace {

struct TDescendantMessage {
  UINT Msg;
  WPARAM WParam;
  LPARAM LParam;
};

BOOL CALLBACK SendToWindow(HWND Wnd, LPARAM Data) {
  const auto *m = reinterpret_cast<const TDescendantMessage *>(Data);
  SendMessageW(Wnd, m->Msg, m->WParam, m->LParam);
  return TRUE;
}

}  // namespace

void TmoxWinControl::SendToDescendants(UINT Msg, WPARAM WParam, LPARAM LParam) const {
  if (!FHandle) return;
  TDescendantMessage message{Msg, WParam, LParam};
  // EnumChildWindows also visits children of children, including windows that have no object here.
  // The message may live on the stack, since the sends finish before the call returns.
  EnumChildWindows(FHandle, SendToWindow, reinterpret_cast<LPARAM>(&message));
}

LRESULT TmoxWinControl::Perform(UINT Msg, WPARAM WParam, LPARAM LParam) {
  TmoxMessage message{Msg, WParam, LParam, 0};
  // Goes straight to WndProc, without Dispatch: the destruction check is skipped and exceptions
  // reach the caller.
  WndProc(message);
  return message.Result;
}

HBRUSH TmoxWinControl::GetBrush() {
  if (FColor & clSystemColor) return Palette().Brush(FColor);
  if (!FBrush) FBrush.Reset(CreateSolidBrush(ColorToRGB(FColor)));
  return FBrush.Get<HBRUSH>();
}

LRESULT TmoxWinControl::ControlColor(HDC DC) {
  ::SetTextColor(DC, ColorToRGB(FFont.GetColor()));
  SetBkColor(DC, ColorToRGB(FColor));
  // The system paints the background with the returned brush, which stays owned by the control and
  // must not be deleted by the receiver.
  return reinterpret_cast<LRESULT>(GetBrush());
}

bool TmoxWinControl::ReflectNotification(TmoxMessage &Message) {
  TmoxWinControl *child = nullptr;
  switch (Message.Msg) {
    case WM_COMMAND:
      // For menu and accelerator commands LParam is 0, so no child is found and the message is
      // handled as the parent's own.
      child = FromHandle(reinterpret_cast<HWND>(Message.LParam));
      break;
    case WM_DRAWITEM: {
      auto *item = reinterpret_cast<const DRAWITEMSTRUCT *>(Message.LParam);
      // For a menu item hwndItem holds a menu handle, not a window.
      if (item && item->CtlType != ODT_MENU) child = FromHandle(item->hwndItem);
      break;
    }
    case WM_MEASUREITEM: {
      auto *item = reinterpret_cast<const MEASUREITEMSTRUCT *>(Message.LParam);
      if (!item || item->CtlType == ODT_MENU) break;
      // This message carries no window handle, so the child is sought by its id, which CreateWnd
      // assigns before making the window.
      for (TmoxWinControl *c : FControls)
        if (c->FControlId == item->CtlID) child = c;
      if (!child && GCreatingControl && GCreatingControl->FParent == this) child = GCreatingControl;
      break;
    }
    default:
      if (IsColorMessage(Message.Msg)) child = FromHandle(reinterpret_cast<HWND>(Message.LParam));
  }
  if (!child || child == this || child->IsDestroying()) return false;
  // The offset lets the child tell a notification about itself from the same message sent by its
  // own children. Exceptions from it pass up to the parent's Dispatch.
  Message.Result = child->Perform(CN_BASE + Message.Msg, Message.WParam, Message.LParam);
  // A colour notification the child does not answer gets the system's default.
  return !(IsColorMessage(Message.Msg) && Message.Result == 0);
}

void TmoxWinControl::WndProc(TmoxMessage &Message) {
  switch (Message.Msg) {
    case WM_COMMAND:
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
      if (ReflectNotification(Message)) return;
      break;
    case WM_WINDOWPOSCHANGED:
      // Done before the default handling, because DefWindowProcW sends WM_SIZE from within this
      // message.
      UpdateBoundsFromWindow();
      break;
    case WM_SIZE:
      // The default handling comes first and the bounds are read next, so Resize lays out with the
      // current size.
      DefaultHandler(Message);
      UpdateBoundsFromWindow();
      Resize();
      return;
    case WM_SETTEXT:
      // The text must be stored before TextChanged runs, or GetCaption would still return the old
      // one there.
      DefaultHandler(Message);
      TextChanged();
      return;
    case WM_GETOBJECT:
      // A result of 0 means the control has nothing of its own to report, and the system answers.
      if ((Message.Result = AnswerAccessibleClient(FHandle, Message.WParam, Message.LParam)) != 0) return;
      break;
    default:
      if (IsColorMessage(Message.Msg) && ReflectNotification(Message)) return;
  }
  DefaultHandler(Message);
}

void TmoxWinControl::DefaultHandler(TmoxMessage &Message) {
  // After DetachHandle there is no window to pass the message to, and the result stays as it was.
  if (!FHandle) return;
  Message.Result = FSubclassed ? CallWindowProcW(FClassProc, FHandle, Message.Msg, Message.WParam, Message.LParam)
                               : DefWindowProcW(FHandle, Message.Msg, Message.WParam, Message.LParam);
}

// Must be called from inside a catch block, since current_exception is null elsewhere.
void TmoxWinControl::HandleException() noexcept { Application().HandleException(std::current_exception()); }

// --- TmoxCustomControl

TmoxCustomControl::TmoxCustomControl(TmoxComponent *AOwner) : TmoxWinControl(AOwner) {}

void TmoxCustomControl::CreateParams(TmoxCreateParams &Params) {
  TmoxWinControl::CreateParams(Params);
  Params.WinClassName = L"TmoxCustomControl";
  // Keeps the background fill of WM_ERASEBKGND from painting over the children.
  Params.Style |= WS_CLIPCHILDREN;
  // Its children take part in the dialog keyboard (Tab order, mnemonics) of the form.
  Params.ExStyle |= WS_EX_CONTROLPARENT;
}

void TmoxCustomControl::WndProc(TmoxMessage &Message) {
  switch (Message.Msg) {
    case WM_ERASEBKGND: {
      RECT r = GetClientRect();
      FillRect(reinterpret_cast<HDC>(Message.WParam), &r, GetBrush());
      Message.Result = 1;
      return;
    }
    case WM_PAINT: {
      const TmoxPaintDC paint(GetWindowHandle());
      TmoxCanvas canvas(paint.Get());
      Paint(canvas);
      return;
    }
  }
  TmoxWinControl::WndProc(Message);
}

// Paints nothing by default, which leaves the background filled in WM_ERASEBKGND.
void TmoxCustomControl::Paint(TmoxCanvas &) {}
