/*
 * Runs the program's forms and timers on one message loop. Run shows the main form, then
 * HandleMessage takes one message at a time: PreTranslate offers it to the dialog keyboard, and
 * what that leaves is dispatched to the windows, a form's own messages arriving in
 * TmoxForm::WndProc. Timers share one message-only window, whose UtilityProc finds the timer by
 * its address. Exceptions caught in the loop or from a timer handler go to HandleException, and
 * the loop goes on. Terminate sets the flag that ends the loop, after which Run destroys the
 * forms.
 */
#include "moxForms.h"

#include <commctrl.h>

#include <algorithm>
#include <cstdlib>

#include "moxDarkParts.h"
#include "moxPalette.h"
#include "moxWin32Failure.h"

namespace {

// The length -1 makes the first call count the terminating null: "abc" gives n = 4, so the string
// holds 3 characters and the second call puts the null on the string's own terminator. Null, empty
// or unconvertible text gives an empty string.
std::wstring WidenUtf8(const char *Text) {
  if (!Text || !*Text) return {};
  const int n = MultiByteToWideChar(CP_UTF8, 0, Text, -1, nullptr, 0);
  if (n <= 1) return {};
  std::wstring result(static_cast<size_t>(n - 1), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, Text, -1, result.data(), n);
  return result;
}

bool IsOurForm(HWND Wnd) noexcept { return dynamic_cast<TmoxForm *>(TmoxWinControl::FromHandle(Wnd)) != nullptr; }

}  // namespace

// --- TmoxForm

TmoxForm::TmoxForm(TmoxComponent *AOwner) : TmoxWinControl(AOwner) {
  SetVisible(false);
  SetColor(clBtnFace);
  SetBounds(CW_USEDEFAULT, CW_USEDEFAULT, 320, 240);
}

TmoxForm::~TmoxForm() {
  if (FWhole && !BeingFreed()) {
    // BeforeDestruction did not run: the window would go after the form's own handlers.
    OutputDebugStringW(L"TmoxForm: a form must be freed by FreeComponent (owner, TmoxFormPtr)\n");
    std::abort();
  }
  MarkDestroying();
  DestroyComponents();
}

// The window goes here, while the derived form is still whole, so the messages its destruction
// sends still reach the derived class's overrides. In the destructor those parts would be gone.
void TmoxForm::BeforeDestruction() noexcept {
  MarkDestroying();
  DestroyHandle();
}

void TmoxForm::SetBorderStyle(TmoxBorderStyle Value) {
  if (Value == FBorderStyle) return;
  FBorderStyle = Value;
  // CreateParams reads the border style only when a window is made, so a change needs a new
  // window.
  RecreateWnd();
}

// A limit of 0 means none. The maximum is applied last and wins over a larger minimum: width 320
// with MinWidth 400 and MaxWidth 300 becomes 400, then 300.
void TmoxForm::SetConstraints(const TmoxSizeConstraints &Value) {
  FConstraints = Value;
  int w = GetWidth(), h = GetHeight();
  if (Value.MinWidth > 0) w = std::max(w, Value.MinWidth);
  if (Value.MinHeight > 0) h = std::max(h, Value.MinHeight);
  if (Value.MaxWidth > 0) w = std::min(w, Value.MaxWidth);
  if (Value.MaxHeight > 0) h = std::min(h, Value.MaxHeight);
  if (w != GetWidth() || h != GetHeight()) SetBounds(GetLeft(), GetTop(), w, h);
}

// Closing only hides the form; the object stays and can be shown again. Closing the main form also
// ends the program's loop.
void TmoxForm::Close() {
  Hide();
  if (Application().GetMainForm() == this) Application().Terminate();
}

void TmoxForm::CreateParams(TmoxCreateParams &Params) {
  TmoxWinControl::CreateParams(Params);
  Params.WinClassName = L"TmoxForm";
  // The styles replace what the base class put there, which is why WS_DISABLED is added again
  // below. WS_EX_CONTROLPARENT lets the dialog keyboard tab into nested controls.
  Params.Style = WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
  Params.ExStyle = WS_EX_CONTROLPARENT;
  if (FBorderStyle == TmoxBorderStyle::Dialog) Params.ExStyle |= WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE;
  else Params.Style |= WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
  // While no main form is set, a form being created counts as one here.
  if (Application().MainFormOnTaskBar && (Application().GetMainForm() == this || !Application().GetMainForm()))
    Params.ExStyle |= WS_EX_APPWINDOW;
  if (!GetEnabled()) Params.Style |= WS_DISABLED;
}

// May return null when the form has no tab stop; the caller must check.
HWND TmoxForm::InitialFocusWindow() {
  if (TmoxWinControl *control = InitialFocusControl(); control && control->CanFocus() && control->GetTabStop())
    return control->GetWindowHandle();
  return GetNextDlgTabItem(GetWindowHandle(), nullptr, FALSE);
}

void TmoxForm::VisibleChanged() { ShowingChanged(GetVisible()); }

void TmoxForm::ShowingChanged(bool Showing) {
  if (Showing) {
    ShowWindow(GetHandle(), SW_SHOW);
    // Called once the window is shown, so a handler may set the focus or measure the form.
    if (OnShow) OnShow();
  } else if (HandleAllocated()) {
    ShowWindow(GetWindowHandle(), SW_HIDE);
  }
}

void TmoxForm::Resize() {
  if (OnResize) OnResize();
}

void TmoxForm::WndProc(TmoxMessage &Message) {
  switch (Message.Msg) {
    case WM_CLOSE:
      Close();
      return;
    case WM_ERASEBKGND: {
      RECT r = GetClientRect();
      FillRect(reinterpret_cast<HDC>(Message.WParam), &r, GetBrush());
      Message.Result = 1;
      return;
    }
    case WM_GETMINMAXINFO: {
      // The default handler comes first, so that its values stay wherever no limit is set.
      DefaultHandler(Message);
      auto *info = reinterpret_cast<MINMAXINFO *>(Message.LParam);
      if (FConstraints.MinWidth > 0) info->ptMinTrackSize.x = FConstraints.MinWidth;
      if (FConstraints.MinHeight > 0) info->ptMinTrackSize.y = FConstraints.MinHeight;
      if (FConstraints.MaxWidth > 0) info->ptMaxTrackSize.x = FConstraints.MaxWidth;
      if (FConstraints.MaxHeight > 0) info->ptMaxTrackSize.y = FConstraints.MaxHeight;
      return;
    }
    case WM_NEXTDLGCTL: {
      // The dialog keyboard asks the form to move the focus: to the window given, or to the next
      // or previous tab stop. An edit reached this way selects its text, as in a dialog.
      HWND target = LOWORD(Message.LParam) ? reinterpret_cast<HWND>(Message.WParam)
                                           : GetNextDlgTabItem(GetWindowHandle(), GetFocus(), Message.WParam != 0);
      if (target) {
        ::SetFocus(target);
        if (SendMessageW(target, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL) SendMessageW(target, EM_SETSEL, 0, -1);
      }
      Message.Result = 0;
      return;
    }
    case WM_ACTIVATE:
      // The focused control is kept while another window is active, as in a dialog.
      if (LOWORD(Message.WParam) == WA_INACTIVE) {
        HWND focus = GetFocus();
        if (focus && IsChild(GetWindowHandle(), focus)) FSavedFocus = focus;
      } else {
        // The saved control may have been destroyed meanwhile, and its handle even reused for
        // another window, so it must still exist inside this form.
        HWND target = FSavedFocus && IsWindow(FSavedFocus) && IsChild(GetWindowHandle(), FSavedFocus) ? FSavedFocus
                                                                                                      : InitialFocusWindow();
        if (target) ::SetFocus(target);
      }
      // The message ends here: DefWindowProcW would move the focus to the form itself.
      Message.Result = 0;
      return;
    case WM_COMMAND:
      // Escape in the dialog keyboard (and the close command of automation) asks for IDCANCEL.
      if (LOWORD(Message.WParam) == IDCANCEL && Message.LParam == 0) {
        Close();
        return;
      }
      break;
    case WM_SYSCOLORCHANGE:
    case WM_THEMECHANGED:
      // Colours and looks follow the scheme at once: the system controls are told as well (a
      // top-level window passes WM_SYSCOLORCHANGE on), then everything is drawn again.
      DefaultHandler(Message);
      if (Message.Msg == WM_SYSCOLORCHANGE) SendToDescendants(Message.Msg, Message.WParam, Message.LParam);
      FollowSystemAppearance();
      return;
    case WM_SETTINGCHANGE:
      // The app mode ("ImmersiveColorSet") or high contrast changed: the palette follows.
      DefaultHandler(Message);
      if (IsAppearanceSetting(Message.WParam, Message.LParam)) FollowSystemAppearance();
      return;
  }
  TmoxWinControl::WndProc(Message);
}

void TmoxForm::FollowSystemAppearance() {
  // Every form repaints, also one whose palette another form already brought up to date.
  if (Palette().Refresh()) ApplyDarkAppMode(Palette().IsDark());
  AppearanceChangedAll();
  RedrawWindow(GetWindowHandle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
}

void TmoxForm::AppearanceChanged() {
  const bool dark = Palette().IsDark();
  if (!dark && !FDarkTitleBar) return;  // a form that was never dark keeps the system's title bar untouched
  ApplyDarkTitleBar(GetWindowHandle(), dark);
  // After a change from dark to light, one call gives the title bar back; later light changes then
  // return early.
  FDarkTitleBar = dark;
}

bool IsAppearanceSetting(WPARAM WParam, LPARAM LParam) noexcept {
  if (WParam == SPI_SETHIGHCONTRAST) return true;
  const auto *area = reinterpret_cast<const wchar_t *>(LParam);
  return area && lstrcmpiW(area, L"ImmersiveColorSet") == 0;
}

// --- TmoxTimer

TmoxTimer::TmoxTimer(TmoxComponent *AOwner) : TmoxComponent(AOwner) {
  Application().FTimers.push_back(this);
}

// KillTimer does not remove a WM_TIMER already in the queue. Taking the address off the list is
// what keeps UtilityProc from calling a freed timer.
TmoxTimer::~TmoxTimer() {
  if (FRunning) KillTimer(Application().GetUtilityWindow(), reinterpret_cast<UINT_PTR>(this));
  auto &timers = Application().FTimers;
  timers.erase(std::remove(timers.begin(), timers.end(), this), timers.end());
}

void TmoxTimer::SetInterval(UINT Value) {
  FInterval = Value;
  Update();
}

void TmoxTimer::SetEnabled(bool Value) {
  FEnabled = Value;
  Update();
}

// Each call restarts the period: an interval changed from 1000 to 500 after 800 ms ticks 500 ms
// after the change. If SetTimer fails, FRunning is false although FEnabled stays true.
void TmoxTimer::Update() {
  HWND wnd = Application().GetUtilityWindow();
  if (FRunning) KillTimer(wnd, reinterpret_cast<UINT_PTR>(this));
  FRunning = FEnabled && FInterval > 0 && SetTimer(wnd, reinterpret_cast<UINT_PTR>(this), FInterval, nullptr) != 0;
}

// --- TmoxApplication

TmoxApplication &Application() {
  static TmoxApplication application;
  return application;
}

void TmoxApplication::Initialize() {
  // The windows made from here on may take the system's dark parts.
  if (Palette().IsDark()) ApplyDarkAppMode(true);
  INITCOMMONCONTROLSEX icc{sizeof icc, ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES};
  InitCommonControlsEx(&icc);
}

// Made on first use. A failure leaves the member null, so a later call tries again.
HWND TmoxApplication::GetUtilityWindow() {
  if (!FUtilityWindow) {
    HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = &UtilityProc;
    wc.hInstance = instance;
    wc.lpszClassName = L"TmoxUtilityWindow";
    RegisterWindowClass(wc);
    FUtilityWindow = CreateWindowExW(0, L"TmoxUtilityWindow", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, instance, nullptr);
    if (!FUtilityWindow) RaiseLastWin32Error("CreateWindowExW");
  }
  return FUtilityWindow;
}

LRESULT CALLBACK TmoxApplication::UtilityProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) noexcept {
  if (Msg == WM_TIMER) {
    auto &timers = Application().FTimers;
    auto *timer = reinterpret_cast<TmoxTimer *>(WParam);
    // WParam is only compared with the list until it is found there; the pointer must not be
    // followed before that.
    if (std::find(timers.begin(), timers.end(), timer) != timers.end() && timer->OnTimer && !timer->IsDestroying()) {
      try {
        timer->OnTimer();
      } catch (...) {
        Application().HandleException(std::current_exception());
      }
    }
    return 0;
  }
  return DefWindowProcW(Wnd, Msg, WParam, LParam);
}

void TmoxApplication::Run() {
  if (FMainForm) FMainForm->Show();
  while (HandleMessage()) {
  }
  DestroyForms();
}

// True means the message is already dealt with and must not be dispatched again: IsDialogMessageW
// dispatches what it accepts. Messages without a window, or for windows outside our forms, return
// false.
bool TmoxApplication::PreTranslate(MSG &Msg) {
  HWND top = Msg.hwnd ? GetAncestor(Msg.hwnd, GA_ROOT) : nullptr;
  if (!top || !IsOurForm(top)) return false;
  if (Msg.message == WM_SYSCHAR) {
    // Controls that handle mnemonics themselves (group boxes) see the key first.
    std::vector<HWND> stack{top};
    while (!stack.empty()) {
      HWND wnd = stack.back();
      stack.pop_back();
      for (HWND child = GetWindow(wnd, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        TmoxWinControl *control = TmoxWinControl::FromHandle(child);
        if (control && !control->IsDestroying() && control->Perform(CM_DIALOGCHAR, Msg.wParam, Msg.lParam)) return true;
        // Children that are not our controls are walked too, since ours may lie inside them.
        stack.push_back(child);
      }
    }
  }
  return IsDialogMessageW(top, &Msg) != FALSE;
}

bool TmoxApplication::HandleMessage() {
  if (FTerminated) return false;
  MSG msg{};
  const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
  // GetMessageW has three outcomes: 0 for WM_QUIT, -1 for an error, anything else for a message.
  // Treating -1 as true would loop on a message never filled in.
  if (got == 0 || got == -1) {
    FTerminated = true;
    return false;
  }
  try {
    if (!PreTranslate(msg)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  } catch (...) {
    HandleException(std::current_exception());
  }
  // Read again because a handler may have called Terminate during the dispatch.
  return !FTerminated;
}

void TmoxApplication::ProcessMessages() {
  MSG msg{};
  // The message is only looked at, then fetched by HandleMessage, whose GetMessageW thus does not
  // normally wait. WM_QUIT is taken out here; the flag then stops the outer Run loop as well.
  while (!FTerminated && PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
    if (msg.message == WM_QUIT) {
      PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE);
      FTerminated = true;
      break;
    }
    HandleMessage();
  }
}

void TmoxApplication::Terminate() noexcept {
  FTerminated = true;
  // The flag stops our own loops; WM_QUIT also ends a modal loop of the system running on this
  // thread.
  PostQuitMessage(0);
}

void TmoxApplication::DestroyForms() noexcept {
  while (!FForms.empty()) {
    // The entry leaves the list before its form is freed at the end of the pass, so code run by
    // the destruction finds neither it in FForms nor a dangling FMainForm. Forms go last to first.
    TmoxFormPtr<TmoxForm> form = std::move(FForms.back());
    FForms.pop_back();
    if (form.get() == FMainForm) FMainForm = nullptr;
  }
  FMainForm = nullptr;
}

HWND TmoxApplication::GetMainFormHandle() const noexcept { return FMainForm ? FMainForm->GetWindowHandle() : nullptr; }

HWND TmoxApplication::GetActiveFormHandle() const noexcept {
  HWND active = GetActiveWindow();
  return active && IsOurForm(active) ? active : nullptr;
}

// Tries the ExceptionText hook, then what() of a std::exception, then a fixed sentence. A hook
// that throws or returns nothing just passes to the next step, so the result is not empty.
std::wstring TmoxApplication::DescribeException(std::exception_ptr E) const {
  if (ExceptionText) {
    try {
      std::wstring text = ExceptionText(E);
      if (!text.empty()) return text;
    } catch (...) {
    }
  }
  try {
    std::rethrow_exception(E);
  } catch (const std::exception &e) {
    std::wstring text = WidenUtf8(e.what());
    if (!text.empty()) return text;
  } catch (...) {
  }
  return L"An unexpected error occurred.";
}

// OnException replaces the message box entirely; if it throws, no box follows. The box is owned by
// the active form, else the main form, else by none.
void TmoxApplication::HandleException(std::exception_ptr E) noexcept {
  try {
    if (OnException) {
      OnException(E);
      return;
    }
    const std::wstring text = DescribeException(E);
    HWND owner = GetActiveFormHandle();
    if (!owner) owner = GetMainFormHandle();
    MessageBoxW(owner, text.c_str(), Title.empty() ? L"Error" : Title.c_str(), MB_OK | MB_ICONERROR);
  } catch (...) {
    // Nothing can be shown; the loop goes on.
  }
}

void ReportFailureWhileUnwinding(std::exception_ptr E) noexcept { Application().HandleException(E); }
