// moxShellGroupBox: the group box of the shell forms, painted by us.
#pragma once

#include <windows.h>
#include <uxtheme.h>

#include <string>

#include "moxControls.h"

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
