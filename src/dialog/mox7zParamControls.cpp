#include "mox7zParamControls.h"

#include <algorithm>

#include "moxForms.h"
#include "moxScope.h"

namespace {

// Sets FLAG until the scope ends; it is false again on every path out:
//   const auto updating = RaiseFlag(FUpdating);
auto RaiseFlag(bool &Flag) noexcept {
  Flag = true;
  return TmoxScopeExit([&Flag]() noexcept { Flag = false; });
}

bool IsEnabled(const TmoxParameterPtr &Parameter) { return (Parameter.GetFlags() & CPF_ENABLED) != 0; }

// The caption in the '&' grammar: a fixed caption with its key, a module's name escaped.
std::wstring KeyedCaptionOf(const TmoxParameterPtr &Parameter) {
  const wchar_t *name = Parameter.GetDisplayName();
  return CaptionWithAccessKey(name ? name : L"");
}

// A reload sets only what changed: a new caption costs a message, a repaint and, for a label, a
// measurement and a move.
void SetCaptionIfChanged(TmoxWinControl &Control, const std::wstring &Caption) {
  if (Control.GetCaption() != Caption) Control.SetCaption(Caption);
}

// SetValue, then the two callbacks: anything but S_OK means other parameters may have changed.
void CommitValue(const TmoxParameterPtr &Parameter, const PROPVARIANT &Value, const TmoxNotifyEvent &OnParametersChanged,
                 const TmoxNotifyEvent &OnValueChanged) {
  if (Parameter.SetValue(Value) != S_OK && OnParametersChanged) OnParametersChanged();
  if (OnValueChanged) OnValueChanged();
}

// Shows the control's text as refused. The beep marks the turn from accepted to refused, not every
// key typed into a text that stays refused.
void ShowRefused(TmoxWinControl &Control) {
  if (Control.GetColor() != clRefusedValue) RefusedValueBeep();
  Control.SetColor(clRefusedValue);
}

std::function<void()> &RefusedValueBeepListener() {
  static std::function<void()> listener;
  return listener;
}

}  // namespace

void RefusedValueBeep() {
  if (const auto &listener = RefusedValueBeepListener()) listener();
  else MessageBeep(MB_ICONWARNING);
}

void SetRefusedValueBeepListener(std::function<void()> AListener) { RefusedValueBeepListener() = std::move(AListener); }

Imox7zParamControl *QueryParamControl(TmoxWinControl *Control) noexcept {
  return dynamic_cast<Imox7zParamControl *>(Control);
}

int ParamControlWidth(const TmoxParameterPtr &Parameter, const TmoxShellUI &UI) {
  const UINT32 width = Parameter.GetWidth();
  return UI.CharsToPixels(static_cast<int>(width == 0 ? 20 : std::min<UINT32>(width, 80)));
}

const std::wstring &Tmox7zKeyedCaption::Load(std::wstring Source) {
  if (Source != FSource) {
    FSource = std::move(Source);
    FShown = FSource;
  }
  return FShown;
}

// --- Tmox7zParamLabel

Tmox7zParamLabel::Tmox7zParamLabel(TmoxComponent *AOwner, TmoxParameterPtr AParameter)
    : TmoxLabel(AOwner), FParameter(std::move(AParameter)) {}

void Tmox7zParamLabel::LoadFromParameter() {
  SetCaptionIfChanged(*this, FCaption.Load(KeyedCaptionOf(FParameter) + L":"));
  SetEnabled(IsEnabled(FParameter));
}

void Tmox7zParamLabel::AssignCaption(const std::wstring &Caption) {
  FCaption.Assign(Caption);
  SetCaptionIfChanged(*this, Caption);
}

// --- Tmox7zParamComboBox

namespace {

// The alias interface extends the parameter's table: the same object, a new reference.
TmoxParameterPtr ParameterOf(const TmoxParameterAliasPtr &Aliases) {
  return TmoxParameterPtr(reinterpret_cast<ICompressParameter *>(Aliases.Get()));
}

}  // namespace

Tmox7zParamComboBox::Tmox7zParamComboBox(TmoxComponent *AOwner, TmoxParameterAliasPtr AParameter,
                                         TmoxNotifyEvent AOnParametersChanged, TmoxNotifyEvent AOnValueChanged)
    : TmoxShellComboBox(AOwner),
      Tmox7zParamTextCommit(ParameterOf(AParameter), std::move(AOnParametersChanged), std::move(AOnValueChanged),
                            TmoxStringCommit::AsTyped),
      FAliases(std::move(AParameter)) {
  const bool fixedList = (FParameter.GetFlags() & (CPF_ALIAS_LIST | CPF_STRICT_ALIASES)) != 0;
  SetStyle(fixedList ? TmoxComboStyle::DropDownList : TmoxComboStyle::DropDown);
}

void Tmox7zParamComboBox::CreateParams(TmoxCreateParams &Params) {
  TmoxShellComboBox::CreateParams(Params);
  // The editable list draws the display names over its value-text items; the fixed list holds
  // the display names themselves and is drawn by the system.
  if (GetStyle() == TmoxComboStyle::DropDown) Params.Style |= CBS_OWNERDRAWFIXED;
  else Params.Style &= ~static_cast<DWORD>(CBS_OWNERDRAWFIXED);
}

std::wstring Tmox7zParamComboBox::GetItemText(int Index) const {
  const wchar_t *name = FAliases.GetAliasDisplayName(static_cast<UINT32>(Index));
  const std::wstring_view text = name ? name : L"";
  if (!text.empty() && text.front() == L'#') return CleanDisplayName(text, FAliases.GetAliasValue(static_cast<UINT32>(Index)));
  return CleanDisplayName(text);
}

void Tmox7zParamComboBox::LoadFromParameter() {
  // While the user types into the editable list, the dialog's reload leaves the text alone.
  if (FChanging) return;
  const auto updating = RaiseFlag(FUpdating);
  const bool enabled = IsEnabled(FParameter);
  SetEnabled(enabled);
  if (!IsFixedList()) SetColor(clWindow);
  if (!enabled) {
    SetItemIndex(-1);  // the items stay as they were
    return;
  }
  BeginUpdate();
  // The list is drawn again however loading ends; a failure of that while unwinding goes to the
  // error display.
  RunThenFinish([this] { LoadItems(); }, [this] { EndUpdate(); });
}

void Tmox7zParamComboBox::LoadItems() {
  const bool fixedList = IsFixedList();
  const int count = static_cast<int>(FAliases.GetAliasCount());
  for (int i = 0; i < count; ++i) {
    const std::wstring text = fixedList ? GetItemText(i) : ValueListText(FAliases.GetAliasValue(static_cast<UINT32>(i)));
    if (i < GetItemCount()) SetItem(i, text);
    else AddItem(text);
  }
  while (GetItemCount() > count) DeleteItem(GetItemCount() - 1);
  SetDropDownCount(std::min(GetItemCount(), MaxDropDownRows));
  if (fixedList) {
    const UINT32 index = FAliases.GetAliasIndex();
    SetItemIndex(index < static_cast<UINT32>(count) ? static_cast<int>(index) : -1);
  } else {
    SetCaptionIfChanged(*this, ValueText(FParameter.GetValue()));
  }
}

void Tmox7zParamComboBox::ApplyMetrics(TmoxShellUI &UI) { SetWidth(ParamControlWidth(FParameter, UI)); }

void Tmox7zParamComboBox::Change() {
  if (FUpdating) return;
  if (!IsFixedList()) {
    CommitFrom(*this);
    return;
  }
  const int index = GetItemIndex();
  if (index < 0) return;
  CommitValue(FParameter, FAliases.GetAliasValue(static_cast<UINT32>(index)), FOnParametersChanged, FOnValueChanged);
}

void Tmox7zParamComboBox::KeyPress(wchar_t &Key) {
  if (!IsFixedList()) FilterKey(Key);
}

void Tmox7zParamComboBox::DoExit() {
  TmoxShellComboBox::DoExit();
  if (!IsFixedList()) LoadFromParameter();  // shows the value as the parameter stored it
}

// --- the text controls

Tmox7zParamTextCommit::Tmox7zParamTextCommit(TmoxParameterPtr AParameter, TmoxNotifyEvent AOnParametersChanged,
                                             TmoxNotifyEvent AOnValueChanged, TmoxStringCommit AStringCommit)
    : FParameter(std::move(AParameter)),
      FOnParametersChanged(std::move(AOnParametersChanged)),
      FOnValueChanged(std::move(AOnValueChanged)),
      FStringCommit(AStringCommit) {}

void Tmox7zParamTextCommit::LoadInto(TmoxWinControl &Control) {
  // While this control's own change reloads the dialog, the text being typed stays.
  if (FChanging) return;
  const auto updating = RaiseFlag(FUpdating);
  const bool enabled = IsEnabled(FParameter);
  Control.SetEnabled(enabled);
  SetCaptionIfChanged(Control, enabled ? ValueText(FParameter.GetValue()) : std::wstring());
  Control.SetColor(clWindow);
}

void Tmox7zParamTextCommit::CommitFrom(TmoxWinControl &Control) {
  if (FUpdating || FChanging) return;
  const std::wstring text = Control.GetCaption();
  const VARTYPE type = FParameter.GetVarType();
  if (!TextIsValueOf(text, type)) {
    // Pasted words in a number field: refused like a refused value, and nothing is committed.
    ShowRefused(Control);
    return;
  }
  const TmoxPropVariant value = TextToValue(text, type, FStringCommit);
  const HRESULT hr = FParameter.SetValue(*value);
  if (FAILED(hr)) ShowRefused(Control);
  else Control.SetColor(clWindow);
  if (hr != S_OK && FOnParametersChanged) {
    const auto changing = RaiseFlag(FChanging);
    FOnParametersChanged();
  }
  if (FOnValueChanged) FOnValueChanged();
}

void Tmox7zParamTextCommit::FilterKey(wchar_t &Key) const {
  if (!ParamKeyPasses(Key, FParameter.GetVarType())) Key = 0;
}

Tmox7zParamEdit::Tmox7zParamEdit(TmoxComponent *AOwner, TmoxParameterPtr AParameter, TmoxNotifyEvent AOnParametersChanged,
                                 TmoxNotifyEvent AOnValueChanged)
    : TmoxShellEdit(AOwner),
      Tmox7zParamTextCommit(std::move(AParameter), std::move(AOnParametersChanged), std::move(AOnValueChanged),
                            TmoxStringCommit::AsTyped) {}

void Tmox7zParamEdit::ApplyMetrics(TmoxShellUI &UI) {
  UI.AutoSizeEdit(this);
  SetWidth(ParamControlWidth(FParameter, UI));
}

void Tmox7zParamEdit::DoExit() {
  TmoxShellEdit::DoExit();
  LoadFromParameter();  // shows the value as the parameter stored it
}

Tmox7zHistoryParamEdit::Tmox7zHistoryParamEdit(TmoxComponent *AOwner, TmoxParameterPtr AParameter,
                                               TmoxNotifyEvent AOnParametersChanged, TmoxNotifyEvent AOnValueChanged)
    : TmoxShellComboBox(AOwner),
      Tmox7zParamTextCommit(std::move(AParameter), std::move(AOnParametersChanged), std::move(AOnValueChanged),
                            TmoxStringCommit::Trimmed) {
  SetStyle(TmoxComboStyle::DropDown);
}

void Tmox7zHistoryParamEdit::ApplyMetrics(TmoxShellUI &UI) { SetWidth(ParamControlWidth(FParameter, UI)); }

void Tmox7zHistoryParamEdit::DoExit() {
  TmoxShellComboBox::DoExit();
  LoadFromParameter();
}

// --- Tmox7zParamCheckBox

Tmox7zParamCheckBox::Tmox7zParamCheckBox(TmoxComponent *AOwner, TmoxParameterPtr AParameter,
                                         TmoxNotifyEvent AOnParametersChanged, TmoxNotifyEvent AOnValueChanged)
    : TmoxCheckBox(AOwner),
      FParameter(std::move(AParameter)),
      FOnParametersChanged(std::move(AOnParametersChanged)),
      FOnValueChanged(std::move(AOnValueChanged)) {}

void Tmox7zParamCheckBox::LoadFromParameter() {
  const auto updating = RaiseFlag(FUpdating);
  // A check box takes '&' as a mnemonic mark; a module's name shows as written.
  SetCaptionIfChanged(*this, FCaption.Load(KeyedCaptionOf(FParameter)));
  const bool enabled = IsEnabled(FParameter);
  SetEnabled(enabled);
  if (!enabled) {
    SetChecked(false);
    return;
  }
  const PROPVARIANT value = FParameter.GetValue();
  if (value.vt == VT_BOOL) SetChecked(value.boolVal != 0);
}

void Tmox7zParamCheckBox::ApplyMetrics(TmoxShellUI &UI) { UI.AutoSizeCheckBox(this); }

void Tmox7zParamCheckBox::AssignCaption(const std::wstring &Caption) {
  FCaption.Assign(Caption);
  SetCaptionIfChanged(*this, Caption);
}

void Tmox7zParamCheckBox::Click() {
  if (FUpdating) return;
  CommitValue(FParameter, PropBool(GetChecked()), FOnParametersChanged, FOnValueChanged);
}
