#include "RidavEROZiviziForm.h"

#include <cstdio>
#include <optional>

#include "mox7zOutParameters.h"
#include "mox7zParamText.h"
#include "moxErrorText.h"
#include "moxFormats.h"
#include "moxMnemonic.h"
#include "moxShellFixedTexts.h"
#include "moxSystem.h"

TDovorEdiForm *DovorEdiForm = nullptr;

namespace {

TmoxParameterSetPtr CreateProgramRootSet() {
  const TmoxRef<TmoxFormats> root = CreateFormats();
  return TmoxParameterSetPtr(root->Interface());
}

bool IsComboKind(TmoxWinControl *Control) noexcept {
  return dynamic_cast<Tmox7zParamComboBox *>(Control) || dynamic_cast<Tmox7zHistoryParamEdit *>(Control);
}

TmoxLayoutRect RectOf(const TmoxWinControl &Control) noexcept {
  return {Control.GetLeft(), Control.GetTop(), Control.GetWidth(), Control.GetHeight()};
}

void Place(TmoxWinControl &Control, const TmoxLayoutRect &R) { Control.SetBounds(R.Left, R.Top, R.Width, R.Height); }

// The value of a read-only line: a screen reader hears the line's caption with it.
class TmoxLineValue : public TmoxLabel {
 public:
  TmoxLineValue(TmoxComponent *AOwner, TmoxLabel &ACaption) : TmoxLabel(AOwner), FCaption(ACaption) {}
  bool GetAccessibleName(std::wstring &Name) override {
    Name = FCaption.GetShownText() + L" " + GetShownText();
    return true;
  }

 private:
  TmoxLabel &FCaption;
};

// A memory figure as the line shows it.
std::wstring MemoryText(const std::optional<UINT64> &Bytes) { return Bytes ? FormatMemorySize(*Bytes) : FixedText(L"unknown"); }

}  // namespace

TDovorEdiForm::TDovorEdiForm(TmoxComponent *AOwner) : TDovorEdiForm(AOwner, TmoxParameterSetPtr()) {}

TDovorEdiForm::TDovorEdiForm(TmoxComponent *AOwner, TmoxParameterSetPtr ARootSet) : TmoxShellUIForm(AOwner) {
  LoadFormResource();
  CreateFixedControls();
  // Creating the root set loads the modules and builds every set.
  FParameterSet = ARootSet ? std::move(ARootSet) : CreateProgramRootSet();
  CreateParamControls();
}

TDovorEdiForm::~TDovorEdiForm() {
  // The root set goes first; controls keep their own parameters (and so their sets) until the
  // framework frees them.
  FParameterSet.reset();
  FGroupBoxes.clear();
  FParamLabels.clear();
  FParamControls.clear();
}

void TDovorEdiForm::LoadFormResource() {
  SetBounds(0, 0, GetWidth(), GetHeight());
  SetBorderStyle(TmoxBorderStyle::Dialog);
  SetCaption(FixedText(L"Compress dialog"));
  SetClientWidth(564);
  SetClientHeight(299);
  SetColor(clWindow);
  TmoxFont &font = GetFont();
  font.SetCharset(DEFAULT_CHARSET);
  font.SetColor(clWindowText);
  font.SetHeight(-11);
  font.SetName(L"Tahoma");
}

void TDovorEdiForm::CreateFixedControls() {
  static constexpr const wchar_t *kMemoryCaptions[] = {L"Memory for compressing:", L"Memory for decompressing:"};
  for (size_t i = 0; i < FMemoryLabels.size(); ++i) {
    FMemoryLabels[i] = new TmoxLabel(this);
    FMemoryLabels[i]->SetParent(this);
    FMemoryLabels[i]->SetShowAccelChar(false);
    FMemoryLabels[i]->SetCaption(FixedText(kMemoryCaptions[i]));
    FMemoryValues[i] = new TmoxLineValue(this, *FMemoryLabels[i]);
    FMemoryValues[i]->SetParent(this);
    FMemoryValues[i]->SetShowAccelChar(false);
  }
  // The bottom row is a group of its own; Alt+P reaches the edit and Alt+R the button (in
  // English; each language's table chooses the keys).
  FOutLabel = new TmoxLabel(this);
  FOutLabel->SetParent(this);
  FOutLabel->SetGroupStart(true);
  FOutLabel->SetCaption(FixedTextWithKey(L"Out parameters"));
  FOutEdit = new Tmox7zOutParamsEdit(this, [this](const std::wstring &Text) { return ApplyOutParameters(Text); });
  FOutEdit->SetParent(this);
  FResetButton = new TmoxButton(this);
  FResetButton->SetParent(this);
  FResetButton->SetCaption(FixedTextWithKey(L"Reset"));
  FResetButton->OnClick = [this] { ResetButtonClick(); };
}

void TDovorEdiForm::AfterConstruction() {
  TmoxShellUIForm::AfterConstruction();
  UpdateUI();
}

void TDovorEdiForm::CreateParamControls() {
  FreeComponent(FNoSettingsNote);
  FNoSettingsNote = nullptr;
  FNoSettings = false;
  for (int i = ParamControlCount() - 1; i >= 0; --i) {
    FreeComponent(FParamLabels[static_cast<size_t>(i)]);
    FreeComponent(FParamControls[static_cast<size_t>(i)]);
  }
  for (auto it = FGroupBoxes.rbegin(); it != FGroupBoxes.rend(); ++it) FreeComponent(*it);
  FGroupBoxes.clear();
  FParamLabels.clear();
  FParamControls.clear();

  for (int c : {0, 1, 2, 3, 4, -1}) AddCategory(c);
  CreateNoSettingsNote();
  UpdateControls();
  UpdateOutParameters();
  UpdateUI();
}

// The category's group box, created on the first visible parameter of the category.
TmoxShellGroupBox *TDovorEdiForm::GroupBoxFor(int C) {
  auto *box = new TmoxShellGroupBox(this);
  box->SetGroupStart(true);
  box->SetParent(this);
  box->SetCaption(CategoryCaption(static_cast<std::uint32_t>(C)));
  FGroupBoxes.push_back(box);
  return box;
}

void TDovorEdiForm::AddCategory(int C) {
  const UINT32 count = FParameterSet.GetCount();
  TmoxShellGroupBox *box = nullptr;
  for (UINT32 i = 0; i < count; ++i) {
    const TmoxParameterPtr parameter = FParameterSet.QueryParameter(i);
    if (!InCategoryGroup(parameter.GetCategory(), C)) continue;
    const UINT32 flags = parameter.GetFlags();
    if (!(flags & CPF_ACTIVE) || (flags & CPF_HIDDEN)) continue;
    const TmoxParameterAliasPtr aliases = QueryAliases(parameter);
    if (!box) box = GroupBoxFor(C);

    auto *label = new Tmox7zParamLabel(box, parameter);
    label->SetGroupStart(box->GetControlCount() == 0);  // arrow keys stay inside the group
    label->SetParent(box);
    FParamLabels.push_back(label);
    TmoxWinControl *control = CreateParamControl(box, parameter, aliases, label);
    control->SetParent(box);
    FParamControls.push_back(control);
  }
}

TmoxWinControl *TDovorEdiForm::CreateParamControl(TmoxShellGroupBox *Box, const TmoxParameterPtr &Parameter,
                                                   const TmoxParameterAliasPtr &Aliases, Tmox7zParamLabel *Label) {
  TmoxNotifyEvent parametersChanged = [this] { UpdateControls(); };
  TmoxNotifyEvent valueChanged = [this] { UpdateOutParameters(); };
  if (Aliases) return new Tmox7zParamComboBox(Box, Aliases, parametersChanged, valueChanged);
  switch (Parameter.GetVarType()) {
    case VT_BSTR:
    case VT_UI4:
    case VT_UI8:
      if (Parameter.GetFlags() & CPF_PLAIN_EDIT) return new Tmox7zParamEdit(Box, Parameter, parametersChanged, valueChanged);
      return new Tmox7zHistoryParamEdit(Box, Parameter, parametersChanged, valueChanged);
    case VT_BOOL: {
      // The check box shows the caption itself; it starts the group where its windowless label would.
      Label->SetVisible(false);
      return new Tmox7zParamCheckBox(Box, Parameter, parametersChanged, valueChanged);
    }
    default:
      RaiseHResult(E_NOTIMPL);
  }
}

TmoxWinControl *TDovorEdiForm::InitialFocusControl() {
  for (TmoxWinControl *control : FParamControls)
    if (control->CanFocus() && control->GetTabStop()) return control;
  return nullptr;
}

void TDovorEdiForm::UpdateControls() {
  for (int i = 0; i < ParamControlCount(); ++i) {
    QueryParamControl(FParamLabels[static_cast<size_t>(i)])->LoadFromParameter();
    QueryParamControl(FParamControls[static_cast<size_t>(i)])->LoadFromParameter();
  }
  UpdateNoSettingsNote();
  AssignDialogAccessKeys();
}

void TDovorEdiForm::AssignDialogAccessKeys() {
  // The bottom row's keys come first: they are the same whatever the parameters are.
  std::vector<std::wstring> sources{FixedTextWithKey(L"Out parameters"), FixedTextWithKey(L"Reset")};
  for (int i = 0; i < ParamControlCount(); ++i) {
    const auto *checkBox = dynamic_cast<Tmox7zParamCheckBox *>(FParamControls[static_cast<size_t>(i)]);
    sources.push_back(checkBox ? checkBox->CaptionSource() : FParamLabels[static_cast<size_t>(i)]->CaptionSource());
  }
  const std::vector<std::wstring> assigned = AssignAccessKeys(sources);
  if (FOutLabel->GetCaption() != assigned[0]) FOutLabel->SetCaption(assigned[0]);
  if (FResetButton->GetCaption() != assigned[1]) FResetButton->SetCaption(assigned[1]);
  for (int i = 0; i < ParamControlCount(); ++i) {
    const std::wstring &caption = assigned[static_cast<size_t>(i) + 2];
    if (auto *checkBox = dynamic_cast<Tmox7zParamCheckBox *>(FParamControls[static_cast<size_t>(i)]))
      checkBox->AssignCaption(caption);
    else
      FParamLabels[static_cast<size_t>(i)]->AssignCaption(caption);
  }
}

namespace {

bool IsFormatControl(TmoxWinControl *AControl) { return QueryParamControl(AControl)->GetParameter().GetID() == CPID_FORMAT; }

}  // namespace

// In the group of "Format" (the first group when there is none), below its rows.
void TDovorEdiForm::CreateNoSettingsNote() {
  if (FGroupBoxes.empty()) return;
  TmoxWinControl *box = FGroupBoxes.front();
  for (TmoxWinControl *control : FParamControls)
    if (IsFormatControl(control)) box = control->GetParent();
  FNoSettingsNote = new TmoxLabel(this);
  FNoSettingsNote->SetVisible(false);
  FNoSettingsNote->SetParent(box);
  FNoSettingsNote->SetShowAccelChar(false);
  FNoSettingsNote->SetCaption(FixedText(L"The chosen format offers no settings."));
}

// A wall of greyed rows says nothing: for a format without settings only "Format" and the note stay.
void TDovorEdiForm::UpdateNoSettingsNote() {
  const bool none = FNoSettingsNote && !ChosenFormatOffersSettings(FParameterSet);
  if (none == FNoSettings) return;
  FNoSettings = none;
  for (int i = 0; i < ParamControlCount(); ++i) {
    TmoxWinControl *control = FParamControls[static_cast<size_t>(i)];
    if (IsFormatControl(control)) continue;
    control->SetVisible(!none);
    // A check box's label stays hidden: the box shows the caption itself.
    if (!dynamic_cast<Tmox7zParamCheckBox *>(control)) FParamLabels[static_cast<size_t>(i)]->SetVisible(!none);
  }
  for (TmoxShellGroupBox *box : FGroupBoxes)
    box->SetVisible(!none || box == FNoSettingsNote->GetParent());
  FNoSettingsNote->SetVisible(none);
  if (HandleAllocated()) UpdateUI();
}

void TDovorEdiForm::UpdateOutParameters() {
  const std::wstring text = BuildOutParameters(FParameterSet.Get());
  FOutEdit->ShowString(text);
  UpdateMemoryLines(text);
}

void TDovorEdiForm::UpdateMemoryLines(const std::wstring &OutParameters) {
  const TmoxMemoryUsage usage = ChosenFormatMemoryUsage(FParameterSet, OutParameters);
  const UINT64 physical = GetPhysicalMemory();
  const bool exceeded = usage.Compress && physical != 0 && *usage.Compress > physical;
  // Said in words, not by colour alone; nothing is blocked.
  FMemoryValues[0]->SetCaption(exceeded ? FormatFixedText(L"%1, more than this computer has (%2)",
                                                          {MemoryText(usage.Compress), FormatMemorySize(physical)})
                                        : MemoryText(usage.Compress));
  FMemoryValues[0]->SetColor(exceeded ? clRefusedValue : GetColor());
  FMemoryValues[1]->SetCaption(MemoryText(usage.Decompress));
  // The warning widens the line: the dialog makes room for it.
  if (exceeded != FMemoryExceeded) {
    FMemoryExceeded = exceeded;
    if (HandleAllocated()) UpdateUI();
  }
}

TmoxInResult TDovorEdiForm::ApplyOutParameters(const std::wstring &Text) {
  // The string of the state shown is that state already. Applied, it would reset what it does not
  // name (the method at level Store), which the user did not change.
  if (Text == BuildOutParameters(FParameterSet.Get())) return {};
  const TmoxInResult r = ApplyInParameters(ChosenFormatSet(FParameterSet), Text, ChosenFormatName(FParameterSet));
  UpdateControls();
  if (!r.Ok()) return r;  // the set is as it was, and the edit keeps the typed text
  UpdateOutParameters();
  UpdateUI();
  return r;
}

void TDovorEdiForm::ResetButtonClick() {
  FParameterSet.Reset();
  UpdateControls();
  UpdateOutParameters();
  UpdateUI();
}

void TDovorEdiForm::WndProc(TmoxMessage &Message) {
  if (Message.Msg == WM_ACTIVATE && FOutEdit) FOutEdit->DialogActivated(LOWORD(Message.WParam) != WA_INACTIVE);
  TmoxShellUIForm::WndProc(Message);
}

void TDovorEdiForm::UpdateMetrics() {
  TmoxShellUIForm::UpdateMetrics();
  TmoxShellUI &ui = ShellUI();
  for (int i = 0; i < ParamControlCount(); ++i) {
    QueryParamControl(FParamLabels[static_cast<size_t>(i)])->ApplyMetrics(ui);
    QueryParamControl(FParamControls[static_cast<size_t>(i)])->ApplyMetrics(ui);
  }
  ui.AutoSizeEdit(FOutEdit);
  ui.AutoSizeButton(FResetButton);
}

TmoxLayoutRow TDovorEdiForm::LayoutRowOf(int Index) {
  TmoxWinControl *control = FParamControls[static_cast<size_t>(Index)];
  TmoxLayoutRow row;
  row.Indent = QueryParamControl(control)->GetParameter().GetIndent();
  row.Label = RectOf(*FParamLabels[static_cast<size_t>(Index)]);
  row.Control = RectOf(*control);
  if (dynamic_cast<Tmox7zParamCheckBox *>(control)) {
    row.Kind = TmoxLayoutControlKind::CheckBox;
  } else if (IsComboKind(control)) {
    row.Kind = TmoxLayoutControlKind::ComboBox;
    row.ComboStyle = static_cast<int>(GetWindowLongPtrW(control->GetHandle(), GWL_STYLE) & 3);
  } else {
    // Where the edit's client area starts inside it, so the label can sit level with its text.
    row.Kind = TmoxLayoutControlKind::Edit;
    row.ControlClientTop = control->GetClientOffset().y;
  }
  return row;
}

void TDovorEdiForm::ArrangeControls() {
  TmoxShellUIForm::ArrangeControls();
  const TmoxShellUI &ui = ShellUI();
  const TmoxDialogMetrics metrics{ui.DialogMarginX,      ui.DialogMarginY,     ui.GroupBoxTopMargin,
                                  ui.GroupBoxSideMargin, ui.GroupBoxBottomMargin, ui.LabelSpacingX,
                                  ui.LabelSpacingY,      ui.UnrelatedSpacingX, ui.UnrelatedSpacingY,
                                  ui.CharsToPixels(80)};
  // Only what is shown takes room: the groups and rows a format without settings hides do not.
  // The note, when shown, is the last row of its group (-1 among the members).
  TmoxDialogLayout layout;
  std::vector<TmoxShellGroupBox *> boxes;
  std::vector<std::vector<int>> members;
  for (TmoxShellGroupBox *box : FGroupBoxes) {
    if (!box->GetVisible()) continue;
    TmoxLayoutGroup group;
    std::vector<int> rows;
    for (int i = 0; i < ParamControlCount(); ++i) {
      TmoxWinControl *control = FParamControls[static_cast<size_t>(i)];
      if (control->GetParent() != box || !control->GetVisible()) continue;
      group.Rows.push_back(LayoutRowOf(i));
      rows.push_back(i);
    }
    if (FNoSettingsNote && FNoSettingsNote->GetVisible() && FNoSettingsNote->GetParent() == box) {
      TmoxLayoutRow note;
      note.Kind = TmoxLayoutControlKind::CheckBox;  // a control that shows its own text, at indent 0
      note.Control = RectOf(*FNoSettingsNote);
      group.Rows.push_back(note);
      rows.push_back(-1);
    }
    layout.Groups.push_back(std::move(group));
    boxes.push_back(box);
    members.push_back(std::move(rows));
  }
  for (size_t i = 0; i < FMemoryLabels.size(); ++i) layout.Lines.push_back({RectOf(*FMemoryLabels[i]), RectOf(*FMemoryValues[i])});
  layout.OutLabel = RectOf(*FOutLabel);
  layout.OutEdit = RectOf(*FOutEdit);
  layout.ResetButton = RectOf(*FResetButton);

  ArrangeDialog(layout, metrics);

  for (size_t g = 0; g < boxes.size(); ++g) {
    Place(*boxes[g], layout.Groups[g].Box);
    for (size_t r = 0; r < members[g].size(); ++r) {
      const TmoxLayoutRow &row = layout.Groups[g].Rows[r];
      if (members[g][r] < 0) {
        Place(*FNoSettingsNote, row.Control);
        continue;
      }
      const auto i = static_cast<size_t>(members[g][r]);
      if (row.Kind != TmoxLayoutControlKind::CheckBox) Place(*FParamLabels[i], row.Label);
      Place(*FParamControls[i], row.Control);
    }
  }
  for (size_t i = 0; i < FMemoryLabels.size(); ++i) {
    Place(*FMemoryLabels[i], layout.Lines[i].Label);
    Place(*FMemoryValues[i], layout.Lines[i].Value);
  }
  Place(*FOutLabel, layout.OutLabel);
  SetBoundsClientHeight(layout.ClientHeight);
  SetBoundsClientWidth(layout.ClientWidth);
  // The button is right-aligned in the client width the form reports (a batch may defer it), and
  // the edit fills the row up to it.
  TmoxLayoutRect button = layout.ResetButton;
  button.Left = GetBoundsClientWidth() - ui.DialogMarginX - button.Width;
  TmoxLayoutRect edit = layout.OutEdit;
  edit.Width = button.Left - ui.UnrelatedSpacingX - edit.Left;
  Place(*FResetButton, button);
  Place(*FOutEdit, edit);
}

std::wstring DescribeDialogException(std::exception_ptr E) {
  try {
    std::rethrow_exception(E);
  } catch (const EOleSysError &e) {
    const std::wstring text = SystemErrorText(static_cast<std::uint32_t>(e.ErrorCode));
    const std::wstring code = HResultTextW(e.ErrorCode);
    return text.empty() ? std::wstring(L"Error ") + code : text + L" (" + code + L")";
  } catch (...) {
    return {};  // the application's default text
  }
}
