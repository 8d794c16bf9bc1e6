// mox7zOutParamsEdit: the dialog's "Out parameters" edit, which shows the encoder property string
// and takes one back.
//
// Enter applies the text through the callback (the form resets the set, applies the string and
// reloads every control and the string, which then shows in its written form); so does leaving the
// edit for another control of the dialog (Tab, a click), as every other control commits what was
// typed. A string that is refused keeps the typed text: the edit turns the refused colour, beeps
// and shows the error in a balloon tip below itself, while the dialog is the active window. The
// focus going to another window (another program, a message box) leaves the text as typed. Escape
// puts the current string back while the text differs from it or an error shows; only then does
// Escape close the dialog.
//
//   auto *edit = new Tmox7zOutParamsEdit(form, [form](const std::wstring &t) { return form->Apply(t); });
//   edit->ShowString(BuildOutParameters(set));   // after every change of the dialog's state
#pragma once

#include <functional>
#include <string>

#include "mox7zInParameters.h"
#include "moxScope.h"
#include "moxShellForm.h"

class Tmox7zOutParamsEdit : public TmoxShellEdit {
public:
  using TmoxApplyEvent = std::function<TmoxInResult(const std::wstring &Text)>;

  // AOnApply applies a string and, when it succeeds, shows the new state (ShowString).
  Tmox7zOutParamsEdit(TmoxComponent *AOwner, TmoxApplyEvent AOnApply);

  // Shows the string of the dialog's state, the one Escape puts back.
  void ShowString(const std::wstring &AString);
  // Applies the text as Enter does; false when it was refused.
  bool ApplyText();
  // Puts the string of the dialog's state back and hides the error; false when there was nothing
  // to put back.
  bool PutStringBack();
  // The error of the refused text, empty once the text changes.
  const std::wstring &GetError() const noexcept { return FError; }
  // The dialog became the active window or stopped being it: the balloon tip shows only over the
  // active dialog, not over another program or a message box.
  void DialogActivated(bool Active);

protected:
  void WndProc(TmoxMessage &Message) override;
  void KeyPress(wchar_t &Key) override;
  void Change() override;
  void DoExit() override;
  void DestroyWnd() override;
  // The balloon tip takes the palette's colours too.
  void AppearanceChanged() override;

private:
  bool HoldsOtherText() const { return !FError.empty() || GetText() != FString; }
  void ShowError(const std::wstring &AMessage);
  void HideError();
  void TrackTip(bool Show);

  TmoxApplyEvent FOnApply;
  std::wstring FString;  // the string of the dialog's state
  std::wstring FError;
  TmoxUniqueWindow FTip;  // the balloon tip, created on the first error
};
