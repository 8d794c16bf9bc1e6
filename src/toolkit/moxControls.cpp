/*
 * Ties control objects to their windows and keeps the two in step. CreateWnd makes a window from
 * what CreateParams gathers and enters it in a process-wide table; the window procedures look the
 * control up there and hand messages through Dispatch to WndProc, which updates recorded state,
 * reflects notifications to the child concerned or falls back on DefaultHandler. Bounds, caption,
 * font and the like live in fields, so they can be set before a window exists and survive its
 * recreation. The parent's list of children drives window creation, focus order and the
 * inheritance of font and colour.
 */
#include "moxControls.h"

#include <commctrl.h>

#include <algorithm>
#include <system_error>
#include <unordered_map>

#include "moxAccessible.h"
#include "moxForms.h"

namespace {

// The windows of this process that have an object, with the class's own window procedure for the
// subclassed system windows. Looking a window up here costs no call into the system: a window
// property (what comctl32's subclassing reads on every message) is a round trip to the window
// server under wine, and a start sends each control dozens of messages.
struct TWindowEntry {
  TmoxWinControl *Control = nullptr;  // null once the object let go of a window still subclassed
  WNDPROC ClassProc = nullptr;
};

// Readers get a copy of the entry and hold no lock afterwards. That matters because handling a
// message may create or destroy windows, which takes this same lock exclusively, and an SRW lock
// cannot be taken again by the thread that holds it.
class TWindowTable {
public:
  TWindowEntry Get(HWND Wnd) const {
    AcquireSRWLockShared(&FLock);
    const auto it = FEntries.find(Wnd);
    // A window that is not in the table yields an entry with both pointers null.
    const TWindowEntry entry = it == FEntries.end() ? TWindowEntry{} : it->second;
    ReleaseSRWLockShared(&FLock);
    return entry;
  }
  void Set(HWND Wnd, const TWindowEntry &Entry) {
    AcquireSRWLockExclusive(&FLock);
    try {
      // Inserting can run out of memory, and nothing releases an SRW lock during unwinding, hence
      // the catch that unlocks and rethrows.
      FEntries[Wnd] = Entry;
    } catch (...) {
      ReleaseSRWLockExclusive(&FLock);
      throw;
    }
    ReleaseSRWLockExclusive(&FLock);
  }
  void Erase(HWND Wnd) noexcept {
    AcquireSRWLockExclusive(&FLock);
    FEntries.erase(Wnd);
    ReleaseSRWLockExclusive(&FLock);
  }

private:
  mutable SRWLOCK FLock = SRWLOCK_INIT;
  std::unordered_map<HWND, TWindowEntry> FEntries;
};

TWindowTable &Windows() {
  static TWindowTable table;
  return table;
}

// The control whose window is being created: WM_MEASUREITEM reaches the parent before the new
// child's window is known to it.
thread_local TmoxWinControl *GCreatingControl = nullptr;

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

}  // namespace

// The two window procedures: one for windows of our classes, one for subclassed system windows.
class TmoxWindowProcs {
public:
  static LRESULT CALLBACK OwnClass(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) noexcept {
    // The object travels as the creation parameter and is attached here, so the creation messages
    // that follow already reach it. Anything sent earlier finds no entry and goes to
    // DefWindowProcW. Returning FALSE makes CreateWindowExW fail, which CreateWnd reports as an
    // exception.
    if (Msg == WM_NCCREATE) {
      auto *cs = reinterpret_cast<CREATESTRUCTW *>(LParam);
      if (auto *control = static_cast<TmoxWinControl *>(cs->lpCreateParams)) {
        try {
          control->AttachHandle(Wnd);
        } catch (...) {
          return FALSE;  // no room in the window table: the window is not made
        }
      }
    }
    TmoxWinControl *control = TmoxWinControl::FromHandle(Wnd);
    if (!control) return DefWindowProcW(Wnd, Msg, WParam, LParam);
    return Dispatch(control, Wnd, Msg, WParam, LParam);
  }

  static LRESULT CALLBACK Subclass(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) noexcept {
    const TWindowEntry entry = Windows().Get(Wnd);
    if (entry.Control) return Dispatch(entry.Control, Wnd, Msg, WParam, LParam);
    // The object let go while a later subclass still calls us: the class handles everything.
    const LRESULT result = entry.ClassProc ? CallWindowProcW(entry.ClassProc, Wnd, Msg, WParam, LParam)
                                           : DefWindowProcW(Wnd, Msg, WParam, LParam);
    // WM_NCDESTROY is a window's last message. Dropping the entry now keeps a later window with a
    // reused handle value from finding it.
    if (Msg == WM_NCDESTROY) Windows().Erase(Wnd);
    return result;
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
  // Marked first, so Dispatch sends messages caused by the teardown to DefaultHandler and not to
  // WndProc.
  MarkDestroying();
  // Owned components go while this window still exists. Controls still in FControls afterwards
  // have another owner, so they are only unparented, which destroys their windows but not the
  // objects.
  DestroyComponents();
  while (!FControls.empty()) FControls.back()->SetParent(nullptr);
  if (FHandle) DestroyWindow(FHandle);
  // Usually does nothing, because WM_NCDESTROY has already led Dispatch to detach the handle.
  DetachHandle();
  if (FParent) FParent->RemoveControl(this);
  ReleaseBrush();
}

TmoxWinControl *TmoxWinControl::FromHandle(HWND Wnd) noexcept {
  return Wnd ? Windows().Get(Wnd).Control : nullptr;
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

// Turns the recorded state into creation parameters. A derived class calls this first and then
// changes what it needs, as TmoxCustomControl does.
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
  if (FGroupStart) Params.Style |= WS_GROUP;
}

void TmoxWinControl::CreateWnd() {
  TmoxCreateParams params;
  params.WinClassName = L"TmoxControl";
  CreateParams(params);
  HINSTANCE instance = GetModuleHandleW(nullptr);
  if (!params.SystemClass) {
    WNDCLASSEXW existing{};
    existing.cbSize = sizeof existing;
    // A class is registered once for each name. Later controls with the same name use it as first
    // registered, and their own WindowClassStyle has no effect, so different styles need different
    // names.
    if (!GetClassInfoExW(instance, params.WinClassName.c_str(), &existing)) {
      WNDCLASSEXW wc{};
      wc.cbSize = sizeof wc;
      wc.style = params.WindowClassStyle;
      wc.lpfnWndProc = &TmoxWindowProcs::OwnClass;
      wc.hInstance = instance;
      wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
      wc.lpszClassName = params.WinClassName.c_str();
      if (!RegisterClassExW(&wc))
        throw std::system_error(static_cast<int>(GetLastError()), std::system_category(), "RegisterClassExW");
    }
  }
  // Kept once given, so a recreated window has the same id. A window without a parent gets none,
  // because that argument of CreateWindowExW is then a menu handle.
  if (!FControlId && FParent) FControlId = NextControlId();
  // Saved and put back because creating one window can lead to the creation of another inside it.
  TmoxWinControl *previous = GCreatingControl;
  GCreatingControl = this;
  // Windows of our own classes get the object as creation parameter, which OwnClass picks up. A
  // system class runs its own procedure during creation, so there the object is attached
  // afterwards.
  HWND wnd = CreateWindowExW(params.ExStyle, params.WinClassName.c_str(), params.Caption.c_str(), params.Style,
                             params.X, params.Y, params.Width, params.Height, params.WndParent,
                             FParent ? reinterpret_cast<HMENU>(static_cast<UINT_PTR>(FControlId)) : nullptr,
                             instance, params.SystemClass ? nullptr : this);
  GCreatingControl = previous;
  if (!wnd) throw std::system_error(static_cast<int>(GetLastError()), std::system_category(), "CreateWindowExW");
  if (params.SystemClass) {
    // The class's own procedure is known before ours is put in front of it.
    AttachHandle(wnd);
    FClassProc = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(wnd, GWLP_WNDPROC));
    Windows().Set(wnd, {this, FClassProc});
    // Set before the procedures are swapped: the first message through Subclass may reach
    // DefaultHandler, which needs this flag and FClassProc to call the class.
    FSubclassed = true;
    if (!FClassProc ||
        !SetWindowLongPtrW(wnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&TmoxWindowProcs::Subclass))) {
      // Our procedure is not in place, so no WM_NCDESTROY will detach the handle. With the flag
      // cleared, DetachHandle just drops the table entry and leaves the window procedure alone.
      FSubclassed = false;
      DestroyWindow(wnd);
      DetachHandle();
      throw std::system_error(ERROR_INVALID_WINDOW_HANDLE, std::system_category(), "SetWindowLongPtrW");
    }
  }
  // A new window starts with the system font until it is told otherwise. No redraw is asked for,
  // as the window has yet to be painted.
  SendMessageW(wnd, WM_SETFONT, reinterpret_cast<WPARAM>(FFont.GetHandle()), FALSE);
  PlaceInZOrder();
  FMovePending = false;  // made where the recorded bounds say
  // A window may settle on a size other than the one asked for, as a combo box does with its
  // height, so the fields are read back.
  UpdateBoundsFromWindow();
  // Client sizes asked for before there was a window had to wait, since the border can be measured
  // only now. -1 means none was asked for.
  if (FPendingClientWidth >= 0) SetClientWidth(FPendingClientWidth);
  if (FPendingClientHeight >= 0) SetClientHeight(FPendingClientHeight);
  FPendingClientWidth = FPendingClientHeight = -1;
  // Runs before the children get their windows, so an override cannot count on theirs.
  WindowCreated();
  // A hidden child gets its window when it is shown or its handle is asked for.
  for (TmoxWinControl *child : FControls)
    if (!child->FHandle && child->FVisible) child->CreateWnd();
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
  // Without a window there is nothing to rebuild; the fields are read when one is created.
  if (!FHandle) return;
  // True for the whole destroy and create sequence and cleared on failure too, so the flag never
  // outlasts it.
  FRecreating = true;
  try {
    DestroyWnd();
    CreateWnd();
  } catch (...) {
    FRecreating = false;
    throw;
  }
  FRecreating = false;
}

void TmoxWinControl::DestroyHandle() {
  if (FHandle) DestroyWnd();
}

void TmoxWinControl::AttachHandle(HWND Wnd) {
  // The table comes first because it can throw; FHandle then stays null and the object does not
  // claim the window.
  Windows().Set(Wnd, {this, nullptr});
  FHandle = Wnd;
}

void TmoxWinControl::DetachHandle() noexcept {
  // Makes a second call do nothing, which the destructor and DestroyWnd rely on after
  // WM_NCDESTROY.
  if (!FHandle) return;
  const auto ours = reinterpret_cast<LONG_PTR>(&TmoxWindowProcs::Subclass);
  // The class procedure may be put back only while ours is the outermost one. Otherwise that would
  // cut out the later subclass, so the window keeps an entry with no control and Subclass forwards
  // to the class.
  if (FSubclassed && GetWindowLongPtrW(FHandle, GWLP_WNDPROC) != ours) {
    // Someone subclassed the window after us and still calls our procedure: it passes on.
    try {
      Windows().Set(FHandle, {nullptr, FClassProc});
    } catch (...) {
      // With no entry left, Subclass falls back on DefWindowProcW for this window.
      Windows().Erase(FHandle);
    }
  } else {
    if (FSubclassed) SetWindowLongPtrW(FHandle, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(FClassProc));
    Windows().Erase(FHandle);
  }
  FSubclassed = false;
  FClassProc = nullptr;
  FHandle = nullptr;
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
  SetWindowPos(FHandle, nullptr, FLeft, FTop, FWidth, FHeight, SWP_NOZORDER | SWP_NOACTIVATE);
  // Reads back what the window really took, since it may refuse or adjust the size.
  UpdateBoundsFromWindow();
}

bool TmoxWinControl::AncestorDefersMoves() const noexcept {
  // Starts at the parent: a control's own deferral holds back what is inside it, not the control
  // itself.
  for (const TmoxWinControl *c = FParent; c; c = c->FParent)
    if (c->FDeferredMoves > 0) return true;
  return false;
}

void TmoxWinControl::EndDeferredMoves() {
  // Deferrals nest, so just the outermost end applies the moves. If an ancestor still defers,
  // nothing is done here, because its own end walks down through this control as well. An end
  // without a matching begin is ignored.
  if (FDeferredMoves <= 0 || --FDeferredMoves > 0 || AncestorDefersMoves()) return;
  for (TmoxWinControl *child : FControls) child->ApplyPendingMoves();
}

void TmoxWinControl::ApplyPendingMoves() {
  // A parent first: its children's places are relative to it.
  if (FMovePending && FHandle) {
    FMovePending = false;
    ApplyBoundsToWindow();
  }
  // Cleared without a window too: CreateWnd will use the recorded bounds anyway.
  FMovePending = false;
  for (TmoxWinControl *child : FControls) child->ApplyPendingMoves();
}

RECT TmoxWinControl::GetClientRect() {
  // Without a window the border is unknown, so the full recorded size stands in for the client
  // area.
  RECT r{0, 0, FWidth, FHeight};
  if (FHandle) ::GetClientRect(FHandle, &r);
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
  ClientToScreen(GetHandle(), &p);
  return p;
}

std::wstring TmoxWinControl::GetCaption() const {
  if (!FHandle) return FCaption;
  // Read from the window because its text can change without SetCaption, as when a user types into
  // an edit. One extra place holds the terminator that GetWindowTextW writes; the resize then cuts
  // the string to the characters copied.
  std::wstring text(static_cast<size_t>(GetWindowTextLengthW(FHandle)) + 1, L'\0');
  text.resize(static_cast<size_t>(GetWindowTextW(FHandle, text.data(), static_cast<int>(text.size()))));
  return text;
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
  // Setting a colour ends the following of the parent even when the value is the same, hence its
  // place before the comparison.
  FParentColor = false;
  if (Value == FColor) return;
  FColor = Value;
  // The cached brush has the old colour; GetBrush makes a new one when next asked.
  ReleaseBrush();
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
  // Tells the font's OnChange handler that this change comes from the parent. It is reset on
  // failure too, or a later explicit font would wrongly count as inherited.
  FFollowingParentFont = true;
  try {
    FFont.Assign(FParent->FFont);
  } catch (...) {
    FFollowingParentFont = false;
    throw;
  }
  FFollowingParentFont = false;
}

void TmoxWinControl::FontChanged() {}

void TmoxWinControl::SetTabStop(bool Value) {
  FTabStop = Value;
  // The field serves the next window creation, the style bit the window that exists now.
  SetStyleBit(WS_TABSTOP, Value);
}

void TmoxWinControl::SetGroupStart(bool Value) {
  FGroupStart = Value;
  SetStyleBit(WS_GROUP, Value);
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
  // The low byte is the system colour index. These brushes belong to the system, so they are not
  // stored in FBrush, where ReleaseBrush would delete them.
  if (FColor & clSystemColor) return GetSysColorBrush(static_cast<int>(FColor & 0xFF));
  if (!FBrush) FBrush = CreateSolidBrush(ColorToRGB(FColor));
  return FBrush;
}

void TmoxWinControl::ReleaseBrush() noexcept {
  if (FBrush) DeleteObject(FBrush);
  FBrush = nullptr;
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
      // A non-zero result tells the system that the background is done.
      Message.Result = 1;
      return;
    }
    case WM_PAINT: {
      PAINTSTRUCT ps{};
      HDC dc = BeginPaint(GetWindowHandle(), &ps);
      // EndPaint has to follow BeginPaint on both paths. The canvas lives inside the try block, so
      // it is gone before EndPaint gives the device context back.
      try {
        TmoxCanvas canvas(dc);
        Paint(canvas);
      } catch (...) {
        EndPaint(GetWindowHandle(), &ps);
        throw;
      }
      EndPaint(GetWindowHandle(), &ps);
      return;
    }
  }
  TmoxWinControl::WndProc(Message);
}

// Paints nothing by default, which leaves the background filled in WM_ERASEBKGND.
void TmoxCustomControl::Paint(TmoxCanvas &) {}
