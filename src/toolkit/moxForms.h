// moxForms: top-level forms, timers and the application object with its message loop.
//
//   int WINAPI wWinMain(...) {
//     Application().Initialize();
//     Application().MainFormOnTaskBar = true;
//     Application().CreateForm<TMyForm>();   // constructor, then AfterConstruction
//     Application().Run();                   // until the main form closes
//   }
//
// The loop gives every form the keyboard of a dialog: Tab and Shift+Tab follow the focus order,
// arrow keys move in lists and Alt+letter reaches the control a mnemonic names. An exception that
// reaches the loop is shown in a message box (HandleException) and the loop goes on.
#pragma once

#include <windows.h>

#include <exception>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "moxControls.h"

// A form held alone, freed as its owner would free it (FreeComponent). A form given an owner is
// the owner's to free: MakeForm and CreateForm refuse one.
template <class TForm>
using TmoxFormPtr = std::unique_ptr<TForm, TmoxComponentDeleter>;

namespace moxFormsDetail {
// The form a factory made, held alone: std::invalid_argument (and the form freed) when it was
// given an owner, which would free it a second time.
template <class TForm>
TmoxFormPtr<TForm> HoldAlone(TForm *Form) {
  TmoxFormPtr<TForm> form(Form);
  if (form->GetOwner()) {
    form.reset();
    throw std::invalid_argument("a form held alone has no owner; an owned form is freed by its owner");
  }
  return form;
}
}  // namespace moxFormsDetail

enum class TmoxBorderStyle {
  Dialog,    // fixed size, caption and system menu
  Sizeable,  // resizable frame with minimise and maximise boxes
};

struct TmoxSizeConstraints {
  int MinWidth = 0, MinHeight = 0, MaxWidth = 0, MaxHeight = 0;  // 0: no limit
};

// A form ends only through FreeComponent (its owner, TmoxFormPtr, the application), so that its
// window goes while the whole form can still answer the last messages: a constructed form that
// is deleted or left on the stack ends the program, as a joinable std::thread does.
class TmoxForm : public TmoxWinControl {
public:
  explicit TmoxForm(TmoxComponent *AOwner);

  // Runs once after the constructor (the factories call it); forms finish their set-up here.
  // Overrides call the base first: from here on the form is whole and must end through
  // FreeComponent.
  virtual void AfterConstruction() { FWhole = true; }

  TmoxBorderStyle GetBorderStyle() const noexcept { return FBorderStyle; }
  void SetBorderStyle(TmoxBorderStyle Value);
  const TmoxSizeConstraints &GetConstraints() const noexcept { return FConstraints; }
  void SetConstraints(const TmoxSizeConstraints &Value);

  void Show() { SetVisible(true); }
  void Hide() { SetVisible(false); }
  // Hides the form; closing the main form ends the application's loop.
  void Close();

  std::function<void()> OnShow;
  std::function<void()> OnResize;

protected:
  ~TmoxForm() override;
  // The control that takes the keyboard focus when the form is first activated (null: the first
  // tab stop); the focus order stays as built.
  virtual TmoxWinControl *InitialFocusControl() { return nullptr; }
  // The window is destroyed while the whole form exists, so a form's own handlers of its last
  // messages (WM_NCDESTROY) run on delete; owned controls take no notifications meanwhile.
  void BeforeDestruction() noexcept override;
  void CreateParams(TmoxCreateParams &Params) override;
  void WndProc(TmoxMessage &Message) override;
  void VisibleChanged() final;
  void Resize() override;
  // The title bar follows the palette's mode.
  void AppearanceChanged() override;
  // The form is shown or hidden: the base shows or hides the window.
  virtual void ShowingChanged(bool Showing);

private:
  TmoxBorderStyle FBorderStyle = TmoxBorderStyle::Dialog;
  TmoxSizeConstraints FConstraints;
  HWND InitialFocusWindow();
  // The system's look may have changed: the palette reads it again, every control takes the
  // mode's system parts and the whole form is drawn again. Nothing moves, no value changes.
  void FollowSystemAppearance();

  HWND FSavedFocus = nullptr;
  bool FDarkTitleBar = false;
  bool FWhole = false;  // AfterConstruction ran
};

// Whether a WM_SETTINGCHANGE tells of a change of the system's look: the app mode
// ("ImmersiveColorSet") or high contrast.
bool IsAppearanceSetting(WPARAM WParam, LPARAM LParam) noexcept;

// Calls OnTimer every Interval milliseconds while enabled.
class TmoxTimer : public TmoxComponent {
public:
  explicit TmoxTimer(TmoxComponent *AOwner);
  ~TmoxTimer() override;
  UINT GetInterval() const noexcept { return FInterval; }
  void SetInterval(UINT Value);
  bool GetEnabled() const noexcept { return FEnabled; }
  void SetEnabled(bool Value);
  std::function<void()> OnTimer;

private:
  friend class TmoxApplication;
  void Update();
  UINT FInterval = 1000;
  bool FEnabled = true;
  bool FRunning = false;
};

class TmoxApplication {
public:
  TmoxApplication() = default;
  // Frees the forms left while every member still exists (their timers leave FTimers).
  ~TmoxApplication() { DestroyForms(); }
  TmoxApplication(const TmoxApplication &) = delete;
  TmoxApplication &operator=(const TmoxApplication &) = delete;

  // Loads the common controls; call once before the first form.
  void Initialize();
  // The main form gets its own task bar button.
  bool MainFormOnTaskBar = false;
  std::wstring Title;

  // Constructs a form, runs its AfterConstruction and keeps it until the loop ends; the first
  // form created becomes the main form.
  template <class TForm, class... TArgs>
  TForm *CreateForm(TArgs &&...Args) {
    TmoxFormPtr<TForm> form = moxFormsDetail::HoldAlone(new TForm(std::forward<TArgs>(Args)...));
    form->AfterConstruction();
    TForm *result = form.get();
    FForms.push_back(std::move(form));
    if (!FMainForm) FMainForm = result;
    return result;
  }

  // Shows the main form and processes messages until it closes; then frees the forms.
  void Run();
  // Processes one message, waiting for one when none is queued; false when the loop must end.
  bool HandleMessage();
  // Processes every message already queued.
  void ProcessMessages();
  void Terminate() noexcept;
  bool Terminated() const noexcept { return FTerminated; }
  // Frees the forms made by CreateForm, the last first.
  void DestroyForms() noexcept;

  TmoxForm *GetMainForm() const noexcept { return FMainForm; }
  HWND GetMainFormHandle() const noexcept;
  // The active top-level window when it is one of our forms, else none.
  HWND GetActiveFormHandle() const noexcept;

  // The default error display: the exception's text in a message box; the loop goes on.
  void HandleException(std::exception_ptr E) noexcept;
  // Replaces the default display (tests record what would be shown).
  std::function<void(std::exception_ptr)> OnException;
  // Turns an exception into the text shown; the default uses what(), or a generic text.
  std::function<std::wstring(std::exception_ptr)> ExceptionText;
  std::wstring DescribeException(std::exception_ptr E) const;

  // A message-only window that receives the timers' ticks.
  HWND GetUtilityWindow();

private:
  friend class TmoxTimer;
  bool PreTranslate(MSG &Msg);
  static LRESULT CALLBACK UtilityProc(HWND, UINT, WPARAM, LPARAM) noexcept;

  std::vector<TmoxFormPtr<TmoxForm>> FForms;
  TmoxForm *FMainForm = nullptr;
  bool FTerminated = false;
  HWND FUtilityWindow = nullptr;
  std::vector<TmoxTimer *> FTimers;
};

TmoxApplication &Application();

// Constructs a form that is not kept by the application, running AfterConstruction after the
// constructor; the caller owns it.
template <class TForm, class... TArgs>
TmoxFormPtr<TForm> MakeForm(TArgs &&...Args) {
  TmoxFormPtr<TForm> form = moxFormsDetail::HoldAlone(new TForm(std::forward<TArgs>(Args)...));
  form->AfterConstruction();
  return form;
}
