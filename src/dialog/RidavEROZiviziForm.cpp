#include "RidavEROZiviziForm.h"

#include <cstdio>
#include <optional>

#include "mox7zOutParameters.h"
#include "mox7zParamText.h"
#include "moxFormats.h"
#include "moxMnemonic.h"
#include "moxShellFixedTexts.h"
#include "moxSystem.h"

// Null until WinMain assigns the result of CreateForm, so code that runs during the form's
// construction can't reach the form through it.
TDovorEdiForm *DovorEdiForm = nullptr;

namespace {

TmoxParameterSetPtr CreateProgramRootSet() {
  const TmoxRef<TmoxFormats> root = CreateFormats();
  return TmoxParameterSetPtr(root->Interface());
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

bool TDovorEdiRow::IsFormat() const { return Parameter().GetID() == CPID_FORMAT; }

Tmox7zParamCheckBox *TDovorEdiRow::CheckBox() const noexcept {
  return IsCheckBox() ? static_cast<Tmox7zParamCheckBox *>(Control) : nullptr;
}

TDovorEdiForm::TDovorEdiForm(TmoxComponent *AOwner) : TDovorEdiForm(AOwner, TmoxParameterSetPtr()) {}

// The order matters: CreateParamControls reads FParameterSet and ends by writing to FOutEdit, so
// both must exist before it runs. An empty ARootSet, as the other constructor passes, selects the
// program's own set.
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
  FRows.clear();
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
  for (auto it = FRows.rbegin(); it != FRows.rend(); ++it) {
    FreeComponent(it->Label);
    FreeComponent(it->Control);
  }
  for (auto it = FGroupBoxes.rbegin(); it != FGroupBoxes.rend(); ++it) FreeComponent(*it);
  FGroupBoxes.clear();
  FRows.clear();

  for (int c : {0, 1, 2, 3, 4, -1}) AddCategory(c);
  CreateNoSettingsNote();
  UpdateControls();
  UpdateOutParameters();
  UpdateUI();
}

// The category's group box, created on the first visible parameter of the category.
TmoxShellGroupBox *TDovorEdiForm::GroupBoxFor(int C) {
  // Makes a new box on every call and looks none up. AddCategory keeps the result in a local, so a
  // category gets at most one box, and none when it has no visible parameter.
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
    if (!box) box = GroupBoxFor(C);
    FRows.push_back(CreateParamRow(box, parameter));
  }
}

TDovorEdiRow TDovorEdiForm::CreateParamRow(TmoxShellGroupBox *Box, const TmoxParameterPtr &Parameter) {
  const TmoxParameterAliasPtr aliases = QueryAliases(Parameter);
  TDovorEdiRow row;
  row.Label = new Tmox7zParamLabel(Box, Parameter);
  row.Label->SetGroupStart(Box->GetControlCount() == 0);  // arrow keys stay inside the group
  row.Label->SetParent(Box);
  CreateParamControl(row, Box, Parameter, aliases);
  row.Control->SetParent(Box);
  return row;
}

void TDovorEdiForm::CreateParamControl(TDovorEdiRow &Row, TmoxShellGroupBox *Box, const TmoxParameterPtr &Parameter,
                                       const TmoxParameterAliasPtr &Aliases) {
  TmoxNotifyEvent parametersChanged = [this] { UpdateControls(); };
  TmoxNotifyEvent valueChanged = [this] { UpdateOutParameters(); };
  if (Aliases) {
    Row.Control = new Tmox7zParamComboBox(Box, Aliases, parametersChanged, valueChanged);
    Row.Kind = TmoxLayoutControlKind::ComboBox;
    return;
  }
  switch (Parameter.GetVarType()) {
    case VT_BSTR:
    case VT_UI4:
    case VT_UI8:
      if (Parameter.GetFlags() & CPF_PLAIN_EDIT) {
        Row.Control = new Tmox7zParamEdit(Box, Parameter, parametersChanged, valueChanged);
        Row.Kind = TmoxLayoutControlKind::Edit;
      } else {
        Row.Control = new Tmox7zHistoryParamEdit(Box, Parameter, parametersChanged, valueChanged);
        Row.Kind = TmoxLayoutControlKind::ComboBox;  // an editable drop-down
      }
      return;
    case VT_BOOL:
      // The check box shows the caption itself; it starts the group where its windowless label would.
      Row.Label->SetVisible(false);
      Row.Control = new Tmox7zParamCheckBox(Box, Parameter, parametersChanged, valueChanged);
      Row.Kind = TmoxLayoutControlKind::CheckBox;
      return;
    default:
      RaiseHResult(E_NOTIMPL);
  }
}

TmoxWinControl *TDovorEdiForm::InitialFocusControl() {
  for (const TDovorEdiRow &row : FRows)
    if (row.Control->CanFocus() && row.Control->GetTabStop()) return row.Control;
  return nullptr;
}

void TDovorEdiForm::UpdateControls() {
  for (const TDovorEdiRow &row : FRows) {
    QueryParamControl(row.Label)->LoadFromParameter();
    QueryParamControl(row.Control)->LoadFromParameter();
  }
  UpdateNoSettingsNote();
  AssignDialogAccessKeys();
}

void TDovorEdiForm::AssignDialogAccessKeys() {
  // The bottom row's keys come first: they are the same whatever the parameters are.
  std::vector<std::wstring> sources{FixedTextWithKey(L"Out parameters"), FixedTextWithKey(L"Reset")};
  for (const TDovorEdiRow &row : FRows)
    sources.push_back(row.IsCheckBox() ? row.CheckBox()->CaptionSource() : row.Label->CaptionSource());
  const std::vector<std::wstring> assigned = AssignAccessKeys(sources);
  if (FOutLabel->GetCaption() != assigned[0]) FOutLabel->SetCaption(assigned[0]);
  if (FResetButton->GetCaption() != assigned[1]) FResetButton->SetCaption(assigned[1]);
  auto caption = assigned.begin() + 2;
  for (const TDovorEdiRow &row : FRows) {
    if (row.IsCheckBox())
      row.CheckBox()->AssignCaption(*caption++);
    else
      row.Label->AssignCaption(*caption++);
  }
}

// In the group of "Format" (the first group when there is none), below its rows.
void TDovorEdiForm::CreateNoSettingsNote() {
  if (FGroupBoxes.empty()) return;
  TmoxWinControl *box = FGroupBoxes.front();
  for (const TDovorEdiRow &row : FRows)
    if (row.IsFormat()) box = row.Control->GetParent();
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
  for (const TDovorEdiRow &row : FRows) {
    if (row.IsFormat()) continue;
    row.Control->SetVisible(!none);
    if (!row.IsCheckBox()) row.Label->SetVisible(!none);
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
  // Runs before the result is tested, so the controls are reloaded from the set after a failure
  // too.
  UpdateControls();
  if (!r.Ok()) return r;  // the set is as it was, and the edit keeps the typed text
  // Replaces the typed text with the string built from the new state, so applying it again
  // unchanged takes the early return above.
  UpdateOutParameters();
  UpdateUI();
  return r;
}

void TDovorEdiForm::ResetButtonClick() {
  // Puts the parameters back to their defaults; the lower-case reset() in the destructor lets go
  // of the set instead.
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
  for (const TDovorEdiRow &row : FRows) {
    QueryParamControl(row.Label)->ApplyMetrics(ui);
    QueryParamControl(row.Control)->ApplyMetrics(ui);
  }
  ui.AutoSizeEdit(FOutEdit);
  ui.AutoSizeButton(FResetButton);
}

TmoxLayoutRow TDovorEdiForm::LayoutRowOf(const TDovorEdiRow &Row) {
  TmoxLayoutRow row;
  row.Kind = Row.Kind;
  row.Indent = Row.Parameter().GetIndent();
  row.Label = RectOf(*Row.Label);
  row.Control = RectOf(*Row.Control);
  switch (Row.Kind) {
    case TmoxLayoutControlKind::CheckBox:
      break;
    case TmoxLayoutControlKind::ComboBox:
      row.ComboStyle = static_cast<int>(GetWindowLongPtrW(Row.Control->GetHandle(), GWL_STYLE) & 3);
      break;
    case TmoxLayoutControlKind::Edit:
      // Where the edit's client area starts inside it, so the label can sit level with its text.
      row.ControlClientTop = Row.Control->GetClientOffset().y;
      break;
  }
  return row;
}

std::vector<const TDovorEdiRow *> TDovorEdiForm::ShownRowsIn(const TmoxShellGroupBox *Box) const {
  std::vector<const TDovorEdiRow *> shown;
  for (const TDovorEdiRow &row : FRows)
    if (row.Control->GetParent() == Box && row.Control->GetVisible()) shown.push_back(&row);
  return shown;
}

void TDovorEdiForm::ArrangeControls() {
  TmoxShellUIForm::ArrangeControls();
  const TmoxShellUI &ui = ShellUI();
  const TmoxDialogMetrics metrics{ui.DialogMarginX,      ui.DialogMarginY,     ui.GroupBoxTopMargin,
                                  ui.GroupBoxSideMargin, ui.GroupBoxBottomMargin, ui.LabelSpacingX,
                                  ui.LabelSpacingY,      ui.UnrelatedSpacingX, ui.UnrelatedSpacingY,
                                  ui.CharsToPixels(80)};
  // Only what is shown takes room: the groups and rows a format without settings hides do not.
  // The note, when shown, is the last row of its group.
  struct TShownGroup {
    TmoxShellGroupBox *Box;
    std::vector<const TDovorEdiRow *> Rows;
    bool WithNote;
  };
  TmoxDialogLayout layout;
  std::vector<TShownGroup> shown;
  for (TmoxShellGroupBox *box : FGroupBoxes) {
    if (!box->GetVisible()) continue;
    TShownGroup &group = shown.emplace_back(
        TShownGroup{box, ShownRowsIn(box), FNoSettingsNote && FNoSettingsNote->GetVisible() && FNoSettingsNote->GetParent() == box});
    TmoxLayoutGroup &laid = layout.Groups.emplace_back();
    for (const TDovorEdiRow *row : group.Rows) laid.Rows.push_back(LayoutRowOf(*row));
    if (group.WithNote) {
      TmoxLayoutRow note;
      note.Kind = TmoxLayoutControlKind::CheckBox;  // a control that shows its own text, at indent 0
      note.Control = RectOf(*FNoSettingsNote);
      laid.Rows.push_back(note);
    }
  }
  for (size_t i = 0; i < FMemoryLabels.size(); ++i) layout.Lines.push_back({RectOf(*FMemoryLabels[i]), RectOf(*FMemoryValues[i])});
  layout.OutLabel = RectOf(*FOutLabel);
  layout.OutEdit = RectOf(*FOutEdit);
  layout.ResetButton = RectOf(*FResetButton);

  ArrangeDialog(layout, metrics);

  for (size_t g = 0; g < shown.size(); ++g) {
    const TmoxLayoutGroup &laid = layout.Groups[g];
    Place(*shown[g].Box, laid.Box);
    for (size_t r = 0; r < shown[g].Rows.size(); ++r) {
      const TDovorEdiRow &row = *shown[g].Rows[r];
      if (!row.IsCheckBox()) Place(*row.Label, laid.Rows[r].Label);
      Place(*row.Control, laid.Rows[r].Control);
    }
    if (shown[g].WithNote) Place(*FNoSettingsNote, laid.Rows.back().Control);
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

// WinMain installs this as the application's ExceptionText. E must not be null, because rethrowing
// a null exception_ptr is undefined.
std::wstring DescribeDialogException(std::exception_ptr E) {
  try {
    std::rethrow_exception(E);
  } catch (const EOleSysError &e) {
    wchar_t *buffer = nullptr;
    // With ALLOCATE_BUFFER Windows allocates the text and stores its address through the cast
    // pointer, hence LocalFree below. IGNORE_INSERTS is needed because no arguments are passed for
    // placeholders such as %1.
    const DWORD length = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                            FORMAT_MESSAGE_IGNORE_INSERTS,
                                        nullptr, static_cast<DWORD>(e.ErrorCode), 0,
                                        reinterpret_cast<wchar_t *>(&buffer), 0, nullptr);
    std::wstring text = length && buffer ? std::wstring(buffer, length) : std::wstring();
    if (buffer) LocalFree(buffer);
    while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' ')) text.pop_back();
    wchar_t code[32];
    std::swprintf(code, 32, L"0x%08X", static_cast<unsigned>(e.ErrorCode));
    // E_INVALIDARG gives the system's text followed by " (0x80070057)", or "Error 0x80070057" when
    // the system has no text for the code.
    return text.empty() ? std::wstring(L"Error ") + code : text + L" (" + code + L")";
  } catch (...) {
    return {};  // the application's default text
  }
}
