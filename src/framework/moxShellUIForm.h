// moxShellUIForm: a shell form that follows per-monitor DPI changes, fits itself into the monitor's
// work area (shrinking spacing, then font), centres itself on creation, attaches an owner window
// while shown, and batches bounds so that layout code may set sizes many times and move the window once.
#pragma once

#include <windows.h>

#include <vector>

#include "moxShellBaseUIForm.h"
#include "moxStdCtrls.h"

// One queued WM_DPICHANGED.
struct TmoxShellDPIChangeRec {
  int DpiY = 0;
  int DpiX = 0;
  RECT SuggestedRect{};
};
using PmoxShellDPIChangeRec = TmoxShellDPIChangeRec *;

class TmoxShellUIForm : public TmoxShellBaseUIForm {
public:
  // Arguments of the constructors for a form owned by a window of another program or module.
  struct CreateForWindow {
    HWND OwnerWnd = nullptr;  // owner while shown, and the window to centre on
  };
  struct CreateForWindows {
    HWND OwnerWnd = nullptr;   // owner while shown (0: CenterWnd)
    HWND CenterWnd = nullptr;  // window to centre on (0: OwnerWnd)
  };

  explicit TmoxShellUIForm(TmoxComponent *AOwner);
  explicit TmoxShellUIForm(CreateForWindow Args);
  explicit TmoxShellUIForm(CreateForWindows Args);
  ~TmoxShellUIForm() override;

  void AfterConstruction() override;

  // Bounds that inside a batch read and write the pending values; the window moves once, when
  // the outermost batch ends.
  int GetBoundsLeft() const;
  int GetBoundsTop() const;
  int GetBoundsWidth() const;
  int GetBoundsHeight() const;
  int GetBoundsClientWidth();
  int GetBoundsClientHeight();
  void SetBoundsLeft(int Value);
  void SetBoundsTop(int Value);
  void SetBoundsWidth(int Value);
  void SetBoundsHeight(int Value);
  void SetBoundsClientWidth(int Value);
  void SetBoundsClientHeight(int Value);
  // Inside a batch: records the four bounds instead of moving the window.
  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;

  void BeginBoundsBatch();
  void EndBoundsBatch();
  bool InBoundsBatch() const noexcept { return FBoundsUpdateCount > 0; }

  // Re-applies the UI and, when the form is larger than its monitor's work area, shrinks spacing
  // and then font until it fits or nothing shrinks further.
  void FitToWorkArea();

  bool GetCenterOnCreate() const noexcept { return FCenterOnCreate; }
  void SetCenterOnCreate(bool Value) noexcept { FCenterOnCreate = Value; }
  bool GetFitToWorkArea() const noexcept { return FFitToWorkArea; }
  void SetFitToWorkArea(bool Value) noexcept { FFitToWorkArea = Value; }
  HWND GetOwnerWnd() const noexcept { return FOwnerWnd; }
  // The window that owns the form while it is shown (0: none); attached at once when shown.
  void SetOwnerWnd(HWND Value);

protected:
  // May change the rectangle the window is created at (the work area of the monitor to use).
  virtual void AdjustCreateRect(RECT &Rect) { (void)Rect; }
  virtual SIZE GetMinimumSize() { return {0, 0}; }
  virtual SIZE GetInitialClientSize();
  bool IsReady() const override { return FReady && TmoxShellBaseUIForm::IsReady(); }
  bool CanArrange() const override { return FBoundsUpdateCount == 0 && TmoxShellBaseUIForm::CanArrange(); }

  void CreateParams(TmoxCreateParams &Params) override;
  void WndProc(TmoxMessage &Message) override;
  void ShowingChanged(bool Showing) override;
  // A theme change fits the form into its work area again, as a display change does.
  void ThemeChanged() override;
  void LayoutPassEnded() override;

  TmoxDpiAwarenessContext FSavedDpiContext = nullptr;
  bool FPerMonitorV2 = false;
  bool FPlacedByHook = false;
  bool FDpiChanged = false;
  bool FProcessingDpi = false;
  std::vector<TmoxShellDPIChangeRec> FDpiChanges;  // size and capacity are the queue's count and capacity
  TmoxTimer *FOwnerTimer = nullptr;
  HWND FOwnerWnd = nullptr;
  HWND FCenterWnd = nullptr;
  bool FCenterOnCreate = true;
  bool FFitToWorkArea = true;
  bool FReady = false;
  int FBoundsUpdateCount = 0;
  struct {
    int Left = 0, Top = 0, Width = 0, Height = 0;
  } FBoundsDelta;
  struct {
    int Width = 0, Height = 0;
  } FNonClientDelta;

private:
  // The work area of the monitor nearest the window; false when it cannot be read.
  bool GetWorkArea(RECT &WorkArea) const;
  void SwitchThreadDpiAwareness() noexcept;
  void QueueDpiChange(WPARAM WParam, LPARAM LParam);
  void ProcessDpiChanges();
  // Runs Work inside a bounds batch that ends however Work ends.
  template <class TWork>
  void RunInBoundsBatch(TWork Work);
  // Works off the queued DPI changes once no batch or layout pass is running any more.
  void ProcessPendingDpiChanges();
  void ApplyDpiChange(const TmoxShellDPIChangeRec &Change);
  void SendToChildren(UINT Msg);
  void AttachOwner(HWND Wnd);
  void CenterOnCreate();
};
