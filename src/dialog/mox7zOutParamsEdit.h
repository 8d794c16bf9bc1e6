// mox7zOutParamsEdit: the dialog's "Out parameters" edit, which shows the encoder property string
// and takes one back.
//
// Enter applies the text through the callback (the form resets the set, applies the string and
// reloads every control and the string, which then shows in its written form). A string that is
// refused keeps the typed text: the edit turns the refused colour, beeps and shows the error in a
// balloon tip below itself. Leaving the edit puts the current string back.
//
//   auto *edit = new Tmox7zOutParamsEdit(form, [form](const std::wstring &t) { return form->Apply(t); },
//                                        [form] { form->UpdateOutParameters(); });
#pragma once

#include <functional>
#include <string>

#include "mox7zInParameters.h"
#include "moxShellForm.h"

class Tmox7zOutParamsEdit : public TmoxShellEdit {
public:
  using TmoxApplyEvent = std::function<TmoxInResult(const std::wstring &Text)>;

  // AOnApply applies a string and, when it succeeds, shows the new state; AOnRestore puts the
  // current string back into the edit.
  Tmox7zOutParamsEdit(TmoxComponent *AOwner, TmoxApplyEvent AOnApply, std::function<void()> AOnRestore);
  ~Tmox7zOutParamsEdit() override;

  // Applies the text as Enter does; false when it was refused.
  bool ApplyText();
  // The error the balloon tip shows, empty while none is shown.
  const std::wstring &GetError() const noexcept { return FError; }

protected:
  void WndProc(TmoxMessage &Message) override;
  void KeyPress(wchar_t &Key) override;
  void DoExit() override;
  void DestroyWnd() override;

private:
  void ShowError(const std::wstring &AMessage);
  void HideError();

  TmoxApplyEvent FOnApply;
  std::function<void()> FOnRestore;
  std::wstring FError;
  HWND FTip = nullptr;  // the balloon tip, created on the first error
};
