// moxShellUI: a form's metrics: its DPI, the system message font at that DPI, the dialog base
// units of that font and the spacing metrics of the layout grid in pixels (TmoxShellMetrics), with
// helpers that size buttons, edits and check boxes to their text and align labels with their controls.
//
//   TmoxShellUI &ui = form->ShellUI();
//   ui.AutoSizeButton(okButton);
//   okButton->SetLeft(ui.DialogMarginX);
#pragma once

#include <windows.h>

#include <memory>
#include <string>

#include "moxShellMetrics.h"
#include "moxStdCtrls.h"

// Base units of a font on a device context: the size of the 52 letters (0 x 0 without a context).
TmoxTextSize FontLettersSize(HDC DC, HFONT Font) noexcept;

// The height of "qW" (a descender and a capital) in the font, on the window's device context.
int TextLineHeight(HWND Wnd, HFONT Font) noexcept;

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
