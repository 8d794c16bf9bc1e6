// moxControls: windowed controls on plain Win32.
//
// A TmoxWinControl is one real window: either of a system class (STATIC, EDIT, BUTTON, COMBOBOX),
// subclassed so that its messages reach the object, or of a class of ours. Its object pointer is
// stored once, in the process's map of window objects (moxWindowObjects), when the window is
// created; every message goes through the virtual WndProc, which handles what it needs and passes
// the rest to DefaultHandler. Inner windows of system controls (a combo box's edit) take the same
// path to InnerWndProc. No exception leaves a window procedure: it is handed to the application's
// error display.
//
// Parents reflect the notifications their children send (WM_COMMAND, WM_DRAWITEM,
// WM_MEASUREITEM, WM_CTLCOLOR*) back to the child as CN_* messages, so a control handles its own
// notifications whatever window parents it, and a notification that an automation tool sends to
// the parent reaches the control's handler too.
//
//   auto *edit = new TmoxEdit(groupBox);     // owner
//   edit->SetParent(groupBox);               // window created once the parent has one
//   edit->SetBounds(10, 20, 120, 21);
//   edit->OnChange = [&] { ... };
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "moxComponent.h"
#include "moxGraphics.h"
#include "moxScope.h"

struct TmoxMessage {
  UINT Msg;
  WPARAM WParam;
  LPARAM LParam;
  LRESULT Result;
};

// Reflected notifications: the parent's message code plus CN_BASE, sent to the child window.
constexpr UINT CN_BASE = 0xBC00;
constexpr UINT CN_COMMAND = CN_BASE + WM_COMMAND;
constexpr UINT CN_DRAWITEM = CN_BASE + WM_DRAWITEM;
constexpr UINT CN_MEASUREITEM = CN_BASE + WM_MEASUREITEM;
constexpr UINT CN_CTLCOLOREDIT = CN_BASE + WM_CTLCOLOREDIT;
constexpr UINT CN_CTLCOLORLISTBOX = CN_BASE + WM_CTLCOLORLISTBOX;
constexpr UINT CN_CTLCOLORBTN = CN_BASE + WM_CTLCOLORBTN;
constexpr UINT CN_CTLCOLORSTATIC = CN_BASE + WM_CTLCOLORSTATIC;
// Sent by the message loop to every control of the active form for an Alt+letter key (WParam the
// character); a control that takes the key sets Result to 1.
constexpr UINT CM_DIALOGCHAR = CN_BASE - 1;

struct TmoxCreateParams {
  std::wstring WinClassName;  // a system class, or ours (registered on first use)
  bool SystemClass = false;   // true: subclass the system's class instead of registering one
  UINT WindowClassStyle = CS_DBLCLKS;
  std::wstring Caption;
  DWORD Style = 0;
  DWORD ExStyle = 0;
  int X = 0, Y = 0, Width = 0, Height = 0;
  HWND WndParent = nullptr;
};

class TmoxWinControl : public TmoxComponent {
public:
  explicit TmoxWinControl(TmoxComponent *AOwner);
  ~TmoxWinControl() override;

  // The object of a window created by this toolkit, or null.
  static TmoxWinControl *FromHandle(HWND Wnd) noexcept;

  TmoxWinControl *GetParent() const noexcept { return FParent; }
  void SetParent(TmoxWinControl *AParent);
  int GetControlCount() const noexcept { return static_cast<int>(FControls.size()); }
  TmoxWinControl *GetControl(int Index) const { return FControls.at(static_cast<size_t>(Index)); }
  // The top-most parent (the form), or this control when it has no parent.
  TmoxWinControl *GetTopParent() noexcept;

  HWND GetHandle();  // creates the window (and its parents') when needed
  HWND GetWindowHandle() const noexcept { return FHandle; }
  bool HandleAllocated() const noexcept { return FHandle != nullptr; }
  void HandleNeeded() { GetHandle(); }
  // Destroys and creates the window again; state that lives in the window is kept by the classes.
  void RecreateWnd();
  void DestroyHandle();

  int GetLeft() const noexcept { return FLeft; }
  int GetTop() const noexcept { return FTop; }
  int GetWidth() const noexcept { return FWidth; }
  int GetHeight() const noexcept { return FHeight; }
  void SetLeft(int Value) { SetBounds(Value, FTop, FWidth, FHeight); }
  void SetTop(int Value) { SetBounds(FLeft, Value, FWidth, FHeight); }
  void SetWidth(int Value) { SetBounds(FLeft, FTop, Value, FHeight); }
  void SetHeight(int Value) { SetBounds(FLeft, FTop, FWidth, Value); }
  RECT GetBoundsRect() const noexcept { return {FLeft, FTop, FLeft + FWidth, FTop + FHeight}; }
  // Left and top relative to the parent's client area (screen coordinates for top-level windows).
  virtual void SetBounds(int ALeft, int ATop, int AWidth, int AHeight);

  // While moves are deferred (counted), the windows of this control's descendants keep where
  // they are: SetBounds only records the bounds, and when the outermost EndDeferredMoves comes,
  // every window given new bounds moves once, to its last ones, the children of one parent in one
  // batch of the system (one repaint). A layout pass that sizes and then places its controls so
  // moves each window once instead of once per step. A descendant that defers moves itself moves
  // its own children when its own deferral ends.
  void BeginDeferredMoves() noexcept { ++FDeferredMoves; }
  void EndDeferredMoves();
  bool MovePending() const noexcept { return FMovePending; }

  // The client rectangle of the window, (0, 0, width, height) while it has none; while a move is
  // pending, the client size the recorded bounds will give it.
  virtual RECT GetClientRect();
  int GetClientWidth();
  int GetClientHeight();
  void SetClientWidth(int Value);
  void SetClientHeight(int Value);
  // Where the client area starts inside the window (its border), read from the window alone.
  POINT GetClientOffset();
  // Screen position of the client area's origin (where it will be while a move is pending).
  POINT GetClientOrigin();

  std::wstring GetCaption() const;
  void SetCaption(const std::wstring &Value);
  bool GetVisible() const noexcept { return FVisible; }
  void SetVisible(bool Value);
  // Visible and every parent visible.
  bool IsShowing() const noexcept;
  bool GetEnabled() const noexcept { return FEnabled; }
  void SetEnabled(bool Value);
  TmoxColor GetColor() const noexcept { return FColor; }
  void SetColor(TmoxColor Value);
  bool GetParentColor() const noexcept { return FParentColor; }
  void SetParentColor(bool Value);
  TmoxFont &GetFont() noexcept { return FFont; }
  bool GetParentFont() const noexcept { return FParentFont; }
  void SetParentFont(bool Value);
  bool GetTabStop() const noexcept { return FTabStop; }
  void SetTabStop(bool Value);
  // The first control of a group (WS_GROUP): arrow keys move the focus within a group. While a
  // group's first control has no window (a hidden label), the first control after it that has
  // one starts the group in its place.
  bool GetGroupStart() const noexcept { return FGroupStart; }
  void SetGroupStart(bool Value);

  bool CanFocus() const noexcept;
  bool Focused() const noexcept;
  void SetFocus();
  void Invalidate() noexcept;
  void Repaint() noexcept;

  // Sends a message to the object's own handler (no window needed).
  LRESULT Perform(UINT Msg, WPARAM WParam = 0, LPARAM LParam = 0);
  // Sends a message to every window below this one (inner windows of system controls included).
  void SendToDescendants(UINT Msg, WPARAM WParam = 0, LPARAM LParam = 0) const;

  // What accessibility clients are told of the control where the system's own description is not
  // what the user sees (moxAccessible): a role (ROLE_SYSTEM_*; 0 for the system's) and a name
  // (false for the system's).
  virtual LONG GetAccessibleRole() noexcept { return 0; }
  virtual bool GetAccessibleName(std::wstring &Name) {
    (void)Name;
    return false;
  }
  // The control just before this one in its parent's list (the order of creation and of the
  // focus), or null.
  TmoxWinControl *GetPreviousSibling() const noexcept;

  // The palette's mode changed (moxPalette): this control and every one below it take the new
  // mode's system parts (AppearanceChanged); the caller repaints.
  void AppearanceChangedAll();

protected:
  // Describes the window to create; subclasses add their class and styles after calling this.
  virtual void CreateParams(TmoxCreateParams &Params);
  // Creates the window from CreateParams, then the windows of the children.
  virtual void CreateWnd();
  // Messages of an inner window put on the toolkit's procedure by SubclassInnerWindow; the base
  // passes them to the inner window's class.
  virtual void InnerWndProc(HWND Inner, TmoxMessage &Message);
  void InnerDefaultHandler(HWND Inner, TmoxMessage &Message);
  // Puts an inner window that the system class made (a combo box's edit) on the toolkit's window
  // procedure: its messages reach InnerWndProc until the window is destroyed.
  void SubclassInnerWindow(HWND Inner);
  // Destroys the window; subclasses save what lives only in the window first.
  virtual void DestroyWnd();
  virtual void WndProc(TmoxMessage &Message);
  void DefaultHandler(TmoxMessage &Message);

  virtual void FontChanged();   // own font changed (also when following the parent's)
  virtual void TextChanged() {} // caption or text changed by any means
  virtual void ColorChanged();
  virtual void EnabledChanged();
  virtual void Resize() {}      // the window's size changed
  virtual void VisibleChanged();
  virtual void ChildAdded(TmoxWinControl *) {}
  // The window exists and its children's windows do not yet: what they take from it (the font)
  // is best settled here, before they are made.
  virtual void WindowCreated() {}
  // The palette's mode changed, or the window was just made while dark: the control hands its
  // window the system's dark parts (moxDarkParts) or takes them back. Nothing in light mode at
  // creation, so the light look is the system's own.
  virtual void AppearanceChanged() {}

  // The brush painting this control's background (its colour); valid until the colour changes. A
  // system colour gets the palette's brush: in light mode the system's own, which follows the
  // colour scheme.
  HBRUSH GetBrush();
  // For WM_CTLCOLOR*: text colour from the font, background from the colour.
  LRESULT ControlColor(HDC DC);

  // Shows an exception from a window procedure in the application's error display.
  static void HandleException() noexcept;

  bool IsRecreating() const noexcept { return FRecreating; }
  // Keeps Value as the caption for the next window without reporting a change.
  void KeepCaption(const std::wstring &Value) { FCaption = Value; }
  // Reads the window's position and size into the object (after the system changed them); while
  // a deferred move is pending the recorded bounds are the ones that count, and stay.
  void UpdateBoundsFromWindow();
  // Moves the window to the recorded bounds now, or, while an ancestor defers moves, when it ends.
  void MoveToBounds();
  // Puts the window where the recorded bounds say (a combo box adds its list's height).
  virtual void ApplyBoundsToWindow();
  // Gives the window the recorded place and width and WindowHeight (only the place when
  // PLACE_ONLY): at once, or, while its parent moves its children as one batch, with that batch.
  void PlaceWindow(int WindowHeight, bool PlaceOnly = false);
  // Records a height the system gave the window, without moving it.
  void RecordHeight(int Value) noexcept { FHeight = Value; }

private:
  friend class TmoxWindowProcs;
  static void RegisterOwnClass(const TmoxCreateParams &Params);
  TmoxUniqueWindow MakeWindow(const TmoxCreateParams &Params);
  // The object takes the new window: a system window is subclassed, ours attached itself.
  void AttachNewWindow(TmoxUniqueWindow Window, bool SystemClass);
  void SubclassSystemWindow(HWND Wnd);
  // Font, place in the focus order and bounds of a window just made.
  void SettleNewWindow();
  void CreateChildWindows();
  bool StartsGroupInPlaceOfWindowless() const noexcept;
  void AttachHandle(HWND Wnd);
  void DetachHandle() noexcept;
  void DetachInnerWindows() noexcept;
  bool ReflectNotification(TmoxMessage &Message);
  void ParentFontChanged();
  void ParentColorChanged();
  void SetStyleBit(DWORD Bit, bool Value);
  void PlaceInZOrder();
  void InsertControl(TmoxWinControl *Child);
  void RemoveControl(TmoxWinControl *Child) noexcept;
  bool AncestorDefersMoves() const noexcept;
  SIZE NonClientSize() const noexcept;  // the window's size beyond its client area
  // Moves the children given new bounds as one batch, then goes down to their children.
  void ApplyPendingMoves();
  std::vector<TmoxWinControl *> ChildrenWithPendingMoves() const;
  bool HasChild(const TmoxWinControl *Child) const noexcept;

  HWND FHandle = nullptr;
  UINT FControlId = 0;
  bool FSubclassed = false;
  WNDPROC FClassProc = nullptr;  // the system class's procedure of a subclassed window
  bool FFollowingParentFont = false;
  bool FRecreating = false;
  TmoxWinControl *FParent = nullptr;
  std::vector<TmoxWinControl *> FControls;
  int FLeft = 0, FTop = 0, FWidth = 0, FHeight = 0;
  std::wstring FCaption;
  bool FVisible = true;
  bool FEnabled = true;
  bool FTabStop = false;
  bool FGroupStart = false;
  TmoxColor FColor = clBtnFace;
  bool FParentColor = true;
  TmoxFont FFont;
  bool FParentFont = true;
  TmoxUniqueGdiObject FBrush;  // only for a colour that is no system colour
  std::vector<HWND> FInnerWindows;
  int FPendingClientWidth = -1, FPendingClientHeight = -1;
  int FDeferredMoves = 0;
  bool FMovePending = false;  // the window is not yet where the recorded bounds say
};

// A control of our own window class that paints itself on a canvas.
class TmoxCustomControl : public TmoxWinControl {
public:
  explicit TmoxCustomControl(TmoxComponent *AOwner);

protected:
  void CreateParams(TmoxCreateParams &Params) override;
  void WndProc(TmoxMessage &Message) override;
  virtual void Paint(TmoxCanvas &Canvas);
};
