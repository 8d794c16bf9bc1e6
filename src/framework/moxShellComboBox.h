// moxShellComboBox: the combo box of the shell forms, drawn by us where its items have texts of
// their own.
#pragma once

#include <windows.h>

#include <string>

#include "moxStdCtrls.h"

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
