// moxShellBaseUIForm: a form that owns its TmoxShellUI and applies it: font, UpdateMetrics (size
// the controls), ArrangeControls (place them and set the client size), repaint; it re-applies it
// after a theme or DPI change and arranges again after a resize.
#pragma once

#include <windows.h>

#include <memory>

#include "moxForms.h"
#include "moxShellLayoutState.h"
#include "moxShellThemes.h"
#include "moxShellUI.h"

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
  bool InLayoutPass() const noexcept { return FLayout.InPass(); }
  virtual bool IsReady() const { return FLayout.Constructed(); }
  // Not while the controls are arranged after a resize already, nor inside a bounds batch.
  virtual bool CanArrange() const { return FLayout.MayArrangeOnResize() && IsReady(); }

  void WndProc(TmoxMessage &Message) override;
  void Resize() override;
  void WindowCreated() override;

  std::unique_ptr<TmoxShellActivationContext> FActivationContext;
  // Construction, layout passes, the arrangement after a resize (FConstructed, FInResize and the
  // pass depth) and, for TmoxShellUIForm, its batches and DPI changes.
  TmoxShellLayoutState FLayout;
  std::unique_ptr<TmoxShellUI> FShellUI;

private:
  // Runs one layout step as part of a layout pass; LayoutPassEnded follows the outermost one.
  template <class TStep>
  void RunLayoutPass(TStep Step);
};
