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
//
// Its context menu (right click, the context-menu key, Shift+F10) has the system edit menu's
// entries, enabled as the system enables them, then "Copy as 7-Zip command line", which puts the
// command for the dialog's state (as shown, not as typed) on the clipboard; where 7-Zip's command
// line cannot express that state, choosing it says why in a message box and copies nothing.
//
//   auto *edit = new Tmox7zOutParamsEdit(form, [form](const std::wstring &t) { return form->Apply(t); });
//   edit->SetOnCommandLine([root] { return SevenZipCommandLineOf(root); });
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
  // The 7-Zip command of the dialog's state, or (Command empty) why there is none.
  struct TmoxCommandLine {
    std::wstring Command;
    std::wstring Problem;
  };
  using TmoxCommandLineEvent = std::function<TmoxCommandLine()>;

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
  // What "Copy as 7-Zip command line" copies; without it the entry is greyed.
  void SetOnCommandLine(TmoxCommandLineEvent AOnCommandLine) { FOnCommandLine = std::move(AOnCommandLine); }
  // Does what "Copy as 7-Zip command line" does: false when nothing was copied.
  bool CopyCommandLine();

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
  // Shows the context menu at SCREEN (the caret's place for the keyboard's -1, -1) and does what
  // is chosen.
  void ShowContextMenu(POINT Screen);
  POINT KeyboardMenuPoint() const;

  TmoxApplyEvent FOnApply;
  TmoxCommandLineEvent FOnCommandLine;
  std::wstring FString;  // the string of the dialog's state
  std::wstring FError;
  TmoxUniqueWindow FTip;  // the balloon tip, created on the first error
};

// The 7-Zip command of the state of ROOT (a root set of formats): "7z a <switches> archive.<ext>"
// with the chosen format's switch line and usual extension, or why it cannot be written.
Tmox7zOutParamsEdit::TmoxCommandLine SevenZipCommandLineOf(const TmoxParameterSetPtr &ARoot);
