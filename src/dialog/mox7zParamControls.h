// mox7zParamControls: the controls the Compress dialog binds to parameters.
//
// Each control is bound to one parameter for its whole life: it reads caption, enabled state,
// list and value from it (LoadFromParameter), writes the user's changes back through SetValue and
// reports to the dialog through two callbacks: OnParametersChanged when SetValue answered anything
// but S_OK (other parameters may have changed, or the value was refused), then OnValueChanged after
// every committed change.
//
//   | parameter                           | control                   |
//   | answers ICompressParameterAlias     | Tmox7zParamComboBox       |
//   | text or number, CPF_PLAIN_EDIT      | Tmox7zParamEdit           |
//   | text or number                      | Tmox7zHistoryParamEdit    |
//   | VT_BOOL                             | Tmox7zParamCheckBox       |
//
//   auto *combo = new Tmox7zParamComboBox(box, aliases, [&] { UpdateControls(); },
//                                         [&] { UpdateOutParameters(); });
//   QueryParamControl(combo)->LoadFromParameter();
#pragma once

#include <functional>
#include <string>

#include "mox7zParamText.h"
#include "mox7zParameterAPI.h"
#include "moxPalette.h"
#include "moxShellForm.h"
#include "moxStdCtrls.h"

using TmoxNotifyEvent = std::function<void()>;

// {140C9E35-CAE9-418C-A692-AB86783A3ACF}: the in-process interface of every parameter-bound label
// and control. Obtaining it (QueryParamControl) does not change the control's lifetime: controls
// are freed by their owner.
constexpr GUID IID_Imox7zParamControl = {0x140C9E35, 0xCAE9, 0x418C, {0xA6, 0x92, 0xAB, 0x86, 0x78, 0x3A, 0x3A, 0xCF}};

class Imox7zParamControl {
public:
  // The bound parameter (a counted reference).
  virtual TmoxParameterPtr GetParameter() const = 0;
  // Re-reads caption, enabled state, list and value from the parameter.
  virtual void LoadFromParameter() = 0;
  // Sizes the control from the form's metrics.
  virtual void ApplyMetrics(TmoxShellUI &UI) = 0;

protected:
  ~Imox7zParamControl() = default;
};

// The parameter face of a label or control, or null for any other window object.
Imox7zParamControl *QueryParamControl(TmoxWinControl *Control) noexcept;

// The width of a list or edit: N average characters, N = the parameter's width (20 when it gives
// none, at most 80).
int ParamControlWidth(const TmoxParameterPtr &Parameter, const TmoxShellUI &UI);

// A caption whose access key the dialog assigns (AssignAccessKeys over all its captions): the
// source the parameter asks for (a fixed caption with the key the language table gives it, or a
// module's name escaped) and the caption the dialog made of it. A new source is shown as it is
// until the dialog assigns again, and an unchanged one keeps its assigned key across reloads.
class Tmox7zKeyedCaption {
public:
  // The caption to show for SOURCE.
  const std::wstring &Load(std::wstring Source);
  void Assign(std::wstring Caption) { FShown = std::move(Caption); }
  const std::wstring &Source() const noexcept { return FSource; }
  const std::wstring &Shown() const noexcept { return FShown; }

private:
  std::wstring FSource, FShown;
};

// The caption beside a control: the display name with its marks removed and a colon, with an
// access key (Alt+key focuses the control after the label).
class Tmox7zParamLabel : public TmoxLabel, public Imox7zParamControl {
public:
  Tmox7zParamLabel(TmoxComponent *AOwner, TmoxParameterPtr AParameter);
  TmoxParameterPtr GetParameter() const override { return FParameter; }
  void LoadFromParameter() override;
  void ApplyMetrics(TmoxShellUI &) override {}
  // The caption as the parameter asks for it, in the '&' grammar, and the one the dialog assigned.
  const std::wstring &CaptionSource() const noexcept { return FCaption.Source(); }
  void AssignCaption(const std::wstring &Caption);

private:
  TmoxParameterPtr FParameter;
  Tmox7zKeyedCaption FCaption;
};

// What the text controls share (edits, history edits and editable lists): typed text committed as
// the parameter's value, a light-red background for a refused value (also for text that is no
// number in a number field, which is not committed) with a warning beep when the text turns
// refused, and the reload when the focus leaves for another control of the dialog (the focus going
// to another window leaves the text as typed). While the control's own change reloads the dialog,
// the control keeps the text being typed and its caret.
class Tmox7zParamTextCommit {
protected:
  Tmox7zParamTextCommit(TmoxParameterPtr AParameter, TmoxNotifyEvent AOnParametersChanged,
                        TmoxNotifyEvent AOnValueChanged, TmoxStringCommit AStringCommit);
  ~Tmox7zParamTextCommit() = default;

  // Loads enabled state and text into the control unless the control's own commit is running.
  void LoadInto(TmoxWinControl &Control);
  // Commits the control's text, unless a load or the control's own commit is running.
  void CommitFrom(TmoxWinControl &Control);
  void FilterKey(wchar_t &Key) const;

  TmoxParameterPtr FParameter;
  TmoxNotifyEvent FOnParametersChanged, FOnValueChanged;
  TmoxStringCommit FStringCommit;
  bool FUpdating = false;
  bool FChanging = false;
};

// A list of the parameter's named values: a fixed list for CPF_ALIAS_LIST or CPF_STRICT_ALIASES,
// else an editable drop-down whose rows show the display names while its items hold the value
// texts that picking a row puts into the edit field. The editable list commits its text as the
// text controls do.
class Tmox7zParamComboBox : public TmoxShellComboBox, public Imox7zParamControl, protected Tmox7zParamTextCommit {
public:
  Tmox7zParamComboBox(TmoxComponent *AOwner, TmoxParameterAliasPtr AParameter,
                      TmoxNotifyEvent AOnParametersChanged, TmoxNotifyEvent AOnValueChanged);
  TmoxParameterPtr GetParameter() const override { return FParameter; }
  void LoadFromParameter() override;
  void ApplyMetrics(TmoxShellUI &UI) override;
  std::wstring GetItemText(int Index) const override;

  static constexpr int MaxDropDownRows = 15;

protected:
  bool HasOwnItemText() const noexcept override { return true; }
  void CreateParams(TmoxCreateParams &Params) override;
  void Change() override;
  void KeyPress(wchar_t &Key) override;
  void DoExit() override;

private:
  bool IsFixedList() const noexcept { return GetStyle() == TmoxComboStyle::DropDownList; }
  void LoadItems();

  TmoxParameterAliasPtr FAliases;
};

// Background of an edit whose value was refused: RGB(255, 170, 170) in light mode, the dark
// palette's error ground while dark.
constexpr TmoxColor clRefusedValue = clRefusedGround;

// The warning beep of a refused value: the system's MessageBeep(MB_ICONWARNING), or the listener a
// test sets to count the beeps (an empty function gives the system's beep back).
void RefusedValueBeep();
void SetRefusedValueBeepListener(std::function<void()> AListener);

class Tmox7zParamEdit : public TmoxShellEdit, public Imox7zParamControl, protected Tmox7zParamTextCommit {
public:
  Tmox7zParamEdit(TmoxComponent *AOwner, TmoxParameterPtr AParameter, TmoxNotifyEvent AOnParametersChanged,
                  TmoxNotifyEvent AOnValueChanged);
  TmoxParameterPtr GetParameter() const override { return FParameter; }
  void LoadFromParameter() override { LoadInto(*this); }
  void ApplyMetrics(TmoxShellUI &UI) override;

protected:
  void Change() override { CommitFrom(*this); }
  void KeyPress(wchar_t &Key) override { FilterKey(Key); }
  void DoExit() override;
};

// An editable drop-down for text and number parameters (its list is never filled); text is
// committed with leading and trailing blanks removed, also when set by other means than typing.
class Tmox7zHistoryParamEdit : public TmoxShellComboBox, public Imox7zParamControl, protected Tmox7zParamTextCommit {
public:
  Tmox7zHistoryParamEdit(TmoxComponent *AOwner, TmoxParameterPtr AParameter, TmoxNotifyEvent AOnParametersChanged,
                         TmoxNotifyEvent AOnValueChanged);
  TmoxParameterPtr GetParameter() const override { return FParameter; }
  void LoadFromParameter() override { LoadInto(*this); }
  void ApplyMetrics(TmoxShellUI &UI) override;

protected:
  void Change() override { CommitFrom(*this); }
  void TextChanged() override { CommitFrom(*this); }
  void KeyPress(wchar_t &Key) override { FilterKey(Key); }
  void DoExit() override;
};

// A check box for a VT_BOOL parameter; it shows the caption itself, with an access key.
class Tmox7zParamCheckBox : public TmoxCheckBox, public Imox7zParamControl {
public:
  Tmox7zParamCheckBox(TmoxComponent *AOwner, TmoxParameterPtr AParameter, TmoxNotifyEvent AOnParametersChanged,
                      TmoxNotifyEvent AOnValueChanged);
  TmoxParameterPtr GetParameter() const override { return FParameter; }
  void LoadFromParameter() override;
  void ApplyMetrics(TmoxShellUI &UI) override;
  const std::wstring &CaptionSource() const noexcept { return FCaption.Source(); }
  void AssignCaption(const std::wstring &Caption);

protected:
  void Click() override;

private:
  TmoxParameterPtr FParameter;
  TmoxNotifyEvent FOnParametersChanged, FOnValueChanged;
  Tmox7zKeyedCaption FCaption;
  bool FUpdating = false;
};
