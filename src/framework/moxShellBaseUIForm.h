// moxShellBaseUIForm: a form that owns its TmoxShellUI and applies it: font, UpdateMetrics (size
// the controls), ArrangeControls (place them and set the client size), repaint; it re-applies it
// after a theme or DPI change and arranges again after a resize.
#pragma once

#include <windows.h>

#include <memory>

#include "moxForms.h"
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
