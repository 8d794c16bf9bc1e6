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

#include "moxShellBaseUIForm.h"
#include "moxShellComboBox.h"
#include "moxShellEdit.h"
#include "moxShellGroupBox.h"
#include "moxShellUI.h"
#include "moxShellUIForm.h"
