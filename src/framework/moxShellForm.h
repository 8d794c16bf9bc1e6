// moxShellForm: per-form metrics, the shell controls and the scaled forms.
//
// - TmoxShellUI: a form's DPI, the system message font at that DPI, the dialog base units of that
//   font and the spacing metrics of the layout grid in pixels (TmoxShellMetrics), with helpers that
//   size buttons, edits and check boxes to their text and align labels with their controls.
// - TmoxShellEdit, TmoxShellComboBox, TmoxShellGroupBox: the controls the dialog is built of.
// - TmoxShellBaseUIForm: owns the form's TmoxShellUI and applies it: font, UpdateMetrics (size the
//   controls), ArrangeControls (place them and set the client size), repaint.
// - TmoxShellUIForm: follows per-monitor DPI changes, fits itself into the monitor's work area
//   (shrinking spacing, then font), centres itself on creation, attaches an owner window while
//   shown, and batches bounds so that layout code may set sizes many times and move the window once.
//
//   class TMyForm : public TmoxShellUIForm {
//   protected:
//     void UpdateMetrics() override { ShellUI().AutoSizeButton(FOkButton); }
//     void ArrangeControls() override {
//       const TmoxShellUI &ui = ShellUI();
//       FOkButton->SetBounds(ui.DialogMarginX, ui.DialogMarginY, FOkButton->GetWidth(), FOkButton->GetHeight());
//       SetBoundsClientWidth(FOkButton->GetLeft() + FOkButton->GetWidth() + ui.DialogMarginX);
//       SetBoundsClientHeight(FOkButton->GetTop() + FOkButton->GetHeight() + ui.DialogMarginY);
//     }
//   };
//   auto form = MakeForm<TMyForm>(nullptr);   // AfterConstruction lays it out, fits and centres it
#pragma once

#include <windows.h>
#include <uxtheme.h>

#include <memory>
#include <string>
#include <vector>

#include "moxForms.h"
#include "moxShellMetrics.h"
#include "moxShellThemes.h"
#include "moxStdCtrls.h"

// Messages of the per-monitor DPI support (declared here: the SDK declares them only for newer
// target versions than ours).
constexpr UINT WM_MOX_DPICHANGED = 0x02E0;
constexpr UINT WM_MOX_DPICHANGED_BEFOREPARENT = 0x02E2;
constexpr UINT WM_MOX_DPICHANGED_AFTERPARENT = 0x02E3;
constexpr UINT WM_MOX_GETDPISCALEDSIZE = 0x02E4;

// Base units of a font on a device context: the size of the 52 letters (0 x 0 without a context).
TmoxTextSize FontLettersSize(HDC DC, HFONT Font) noexcept;

class TmoxShellUI;
// Creates the TmoxShellUI of a form (a class reference): the window and the DPI as for Create.
using TmoxShellUIClass = std::unique_ptr<TmoxShellUI> (*)(HWND Window, int DpiY, int DpiX);

// A form's metrics. The fields of TmoxShellMetrics (base units, ShrinkCount, the 13 metrics,
// SmallestMetric) always describe MessageFont at DpiX.
class TmoxShellUI : public TmoxShellMetrics {
public:
  virtual ~TmoxShellUI() = default;
  TmoxShellUI(const TmoxShellUI &) = delete;
  TmoxShellUI &operator=(const TmoxShellUI &) = delete;

  // Creates the object for a window (0: the system) and loads its font. A DPI of 0 stands for the
  // window's (or the system's) DPI; when either is 0 both are taken from there.
  template <class TUI = TmoxShellUI>
  static std::unique_ptr<TUI> Create(HWND Window, int ADpiY, int ADpiX) {
    std::unique_ptr<TUI> ui(new TUI(Window, ADpiY, ADpiX));
    ui->ReloadFont();
    return ui;
  }
  // The class reference of TUI, for GetShellUIClass.
  template <class TUI = TmoxShellUI>
  static std::unique_ptr<TmoxShellUI> CreateInstance(HWND Window, int ADpiY, int ADpiX) {
    return Create<TUI>(Window, ADpiY, ADpiX);
  }

  int DpiY = 96;
  int DpiX = 96;
  // The system message font at DpiX; every change recomputes base units and metrics.
  TmoxFont MessageFont;

  // The system message font at DpiX (a new handle the caller owns; 0 when none can be had).
  virtual HFONT CreateMessageFont();
  // MessageFont takes a new handle from CreateMessageFont; base units and metrics follow.
  virtual void ReloadFont();

  // Changes the DPI (0: the window's); the font is reloaded when a value changed. True when one did.
  bool SetDpi(HWND Window, int Dpi);
  bool SetDpi(HWND Window, int ADpiY, int ADpiX);

  // One shrink step: all spacing one pixel smaller, or, once the smallest metric is below 4
  // pixels, the font one pixel smaller (down to 10 pixels). False when nothing shrinks further.
  bool Shrink();

  // Size to the text and the system's rules for the control kind.
  void AutoSizeButton(TmoxButton *Button);
  void AutoSizeEdit(TmoxEdit *Edit);
  void AutoSizeCheckBox(TmoxCheckBox *CheckBox);
  // Labels level with the text of their control.
  void AlignLabelToEdit(TmoxWinControl *Label, TmoxWinControl *Control);
  void AlignLabelToComboBox(TmoxWinControl *Label, TmoxComboBox *ComboBox);
  void CenterButtonOnEdit(TmoxWinControl *Edit, TmoxWinControl *Button);

protected:
  TmoxShellUI(HWND Window, int ADpiY, int ADpiX);

private:
  void FontChanged();
};

// A single-line edit whose height comes from TmoxShellUI::AutoSizeEdit, not from its font.
class TmoxShellEdit : public TmoxEdit {
public:
  explicit TmoxShellEdit(TmoxComponent *AOwner);
};

// A combo box whose list can be drawn from GetItemText, whose item height follows its font
// ("qW"), and whose text selection survives a re-creation of its window.
class TmoxShellComboBox : public TmoxComboBox {
public:
  explicit TmoxShellComboBox(TmoxComponent *AOwner);

  // The text drawn for item Index; the base returns the item string.
  virtual std::wstring GetItemText(int Index) const;

protected:
  // Subclasses that override GetItemText return true here, so that the drop-down list style is
  // owner-drawn as well (the editable styles always are).
  virtual bool HasOwnItemText() const noexcept { return false; }

  void CreateParams(TmoxCreateParams &Params) override;
  void CreateWnd() override;
  void DestroyWnd() override;
  void DrawItem(int Index, const RECT &Rect, UINT State, TmoxCanvas &Canvas) override;
  void MeasureItem(UINT &Height) override;
  void FontChanged() override;

  int FSavedSelStart = -1;
  int FSavedSelLength = -1;
};

// A group box painted by us: themed when visual styles are on, the classic etched or flat frame
// otherwise, its caption inset by the form's GroupBoxSideMargin. It parents the controls of its
// group; Alt + its mnemonic focuses the first of them. Screen readers meet it as a grouping.
class TmoxShellGroupBox : public TmoxCustomControl {
public:
  explicit TmoxShellGroupBox(TmoxComponent *AOwner);
  ~TmoxShellGroupBox() override;

  // The area left for children: below the caption line, inside the frame.
  RECT GetClientRect() override;
  bool GetCtl3D() const noexcept { return FCtl3D; }
  void SetCtl3D(bool Value);
  HTHEME GetTheme() const noexcept { return FTheme; }
  // Accessibility clients meet it as a grouping named by its caption.
  LONG GetAccessibleRole() noexcept override;
  bool GetAccessibleName(std::wstring &Name) override;

protected:
  void CreateParams(TmoxCreateParams &Params) override;
  void WndProc(TmoxMessage &Message) override;
  void Paint(TmoxCanvas &Canvas) override;
  void Resize() override;
  void TextChanged() override;
  void EnabledChanged() override;
  // The caption inset: GroupBoxSideMargin of the form's TmoxShellUI, else 8 pixels.
  int CaptionInset();

private:
  void OpenTheme() noexcept;
  void CloseTheme() noexcept;

  HTHEME FTheme = nullptr;
  bool FCtl3D = true;
};

class TmoxShellBaseUIForm : public TmoxForm {
public:
  explicit TmoxShellBaseUIForm(TmoxComponent *AOwner);
  ~TmoxShellBaseUIForm() override;

  void AfterConstruction() override;

  // The form's metrics, created on first use (for the window when it exists, else the system DPI).
  TmoxShellUI &ShellUI();
  // Takes the DPI (0: the window's) and re-applies the UI; nothing until the form IsReady.
  virtual void ChangeDpi(int DpiY, int DpiX);
  // ChangeDpi(0, 0).
  void UpdateUI();
  // Font from ShellUI, UpdateMetrics, ArrangeControls, repaint.
  void ApplyUI();

protected:
  virtual TmoxShellUIClass GetShellUIClass() const;
  // Size every control from ShellUI (layout hook; empty here).
  virtual void UpdateMetrics() {}
  // Place every control and set the client size (layout hook; empty here).
  virtual void ArrangeControls() {}
  // Theme hooks, called as a pair (close first), except that window destruction only closes.
  virtual void ThemeClose() {}
  virtual void ThemeOpen() {}
  // After a theme change (font reloaded, theme data opened again): lays the form out again.
  virtual void ThemeChanged() { UpdateUI(); }
  // The outermost layout pass (ApplyUI or the arrangement after a resize) has ended.
  virtual void LayoutPassEnded() {}
  bool InLayoutPass() const noexcept { return FLayoutDepth > 0; }
  virtual bool IsReady() const { return FConstructed; }
  virtual bool CanArrange() const { return !FInResize && IsReady(); }

  void WndProc(TmoxMessage &Message) override;
  void Resize() override;
  void WindowCreated() override;

  std::unique_ptr<TmoxShellActivationContext> FActivationContext;
  bool FConstructed = false;
  bool FInResize = false;
  int FLayoutDepth = 0;
  std::unique_ptr<TmoxShellUI> FShellUI;

private:
  // Runs one layout step as part of a layout pass; LayoutPassEnded follows the outermost one.
  template <class TStep>
  void RunLayoutPass(TStep Step);
};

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
