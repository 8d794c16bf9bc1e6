// RidavEROZiviziForm: the Compress dialog, the program's only window.
//
// TDovorEdiForm turns every visible parameter of the root set into a label and a control, one
// group box per category ("Compression", "Store options", "Encryption", "SFX", "Container options",
// "Other"), and keeps the "Out parameters" edit filled with the encoder property string, and the
// two lines above it with the memory that compressing and decompressing with it will take. "Reset"
// restores every default. It knows the parameters only through the Parameter API.
//
//   DovorEdiForm = Application().CreateForm<TDovorEdiForm>(nullptr);   // the program's modules
//   auto form = MakeForm<TDovorEdiForm>(nullptr, rootSet);             // any root set (tests)
#pragma once

#include <array>
#include <exception>
#include <string>
#include <vector>

#include "mox7zDialogLayout.h"
#include "mox7zInParameters.h"
#include "mox7zOutParamsEdit.h"
#include "mox7zParamControls.h"
#include "moxShellForm.h"

// One parameter's row of the dialog: its label, the control bound to the same parameter, and the
// kind of that control, fixed when the row is made. A check box shows its caption itself: its label
// stays hidden, is never placed, and the box carries the access key.
struct TDovorEdiRow {
  Tmox7zParamLabel *Label = nullptr;
  TmoxWinControl *Control = nullptr;
  TmoxLayoutControlKind Kind = TmoxLayoutControlKind::Edit;

  TmoxParameterPtr Parameter() const { return Label->GetParameter(); }
  bool IsFormat() const;
  bool IsCheckBox() const noexcept { return Kind == TmoxLayoutControlKind::CheckBox; }
  // The check box of a check-box row (null for every other row).
  Tmox7zParamCheckBox *CheckBox() const noexcept;
};

class TDovorEdiForm : public TmoxShellUIForm {
public:
  // Over the root set of the program's own folder (every "*.dll" there is a module).
  explicit TDovorEdiForm(TmoxComponent *AOwner);
  // Over a given root set.
  TDovorEdiForm(TmoxComponent *AOwner, TmoxParameterSetPtr ARootSet);
  ~TDovorEdiForm() override;

  void AfterConstruction() override;

  int GroupBoxCount() const noexcept { return static_cast<int>(FGroupBoxes.size()); }
  int ParamControlCount() const noexcept { return static_cast<int>(FRows.size()); }
  TmoxShellGroupBox *GetGroupBox(int Index) const { return FGroupBoxes.at(static_cast<size_t>(Index)); }
  Tmox7zParamLabel *GetParamLabel(int Index) const { return FRows.at(static_cast<size_t>(Index)).Label; }
  TmoxWinControl *GetParamControl(int Index) const { return FRows.at(static_cast<size_t>(Index)).Control; }
  // The memory lines: 0 compressing, 1 decompressing.
  TmoxLabel *GetMemoryLabel(int Index) const { return FMemoryLabels.at(static_cast<size_t>(Index)); }
  TmoxLabel *GetMemoryValue(int Index) const { return FMemoryValues.at(static_cast<size_t>(Index)); }
  // The line that stands in the format's group for the rows of a format that offers no settings;
  // hidden while the chosen format offers some.
  TmoxLabel *GetNoSettingsNote() const noexcept { return FNoSettingsNote; }
  TmoxLabel *GetOutLabel() const noexcept { return FOutLabel; }
  Tmox7zOutParamsEdit *GetOutEdit() const noexcept { return FOutEdit; }
  TmoxButton *GetResetButton() const noexcept { return FResetButton; }

  // Frees and rebuilds every group box, label and control.
  void CreateParamControls();
  // Reloads every label and control from its parameter; captions get access keys unique in the
  // dialog, and for a format that offers no settings the note stands in for every row but "Format".
  void UpdateControls();
  // Rebuilds the encoder property string, and the memory lines from it; when that fails the edit
  // keeps its text.
  void UpdateOutParameters();
  // Applies an encoder property string to the root set and, when it is taken, shows the new state.
  TmoxInResult ApplyOutParameters(const std::wstring &Text);
  void ResetButtonClick();

protected:
  void WndProc(TmoxMessage &Message) override;
  void UpdateMetrics() override;
  void ArrangeControls() override;
  // The first parameter control ("Format" in the program) has the focus when the dialog opens.
  TmoxWinControl *InitialFocusControl() override;

private:
  void LoadFormResource();
  void CreateFixedControls();
  void AddCategory(int C);
  TmoxShellGroupBox *GroupBoxFor(int C);
  // The row of a visible parameter, its label and control parented to the box.
  TDovorEdiRow CreateParamRow(TmoxShellGroupBox *Box, const TmoxParameterPtr &Parameter);
  // The control of a row and its kind; a check box hides the row's label.
  void CreateParamControl(TDovorEdiRow &Row, TmoxShellGroupBox *Box, const TmoxParameterPtr &Parameter,
                          const TmoxParameterAliasPtr &Aliases);
  static TmoxLayoutRow LayoutRowOf(const TDovorEdiRow &Row);
  // The rows the box shows, in order.
  std::vector<const TDovorEdiRow *> ShownRowsIn(const TmoxShellGroupBox *Box) const;
  // Every label of a parameter, every check box and the bottom row get keys unique among them.
  void AssignDialogAccessKeys();
  void UpdateMemoryLines(const std::wstring &OutParameters);
  void CreateNoSettingsNote();
  void UpdateNoSettingsNote();

  TmoxParameterSetPtr FParameterSet;
  std::vector<TmoxShellGroupBox *> FGroupBoxes;
  std::vector<TDovorEdiRow> FRows;
  std::array<TmoxLabel *, 2> FMemoryLabels{};
  std::array<TmoxLabel *, 2> FMemoryValues{};
  bool FMemoryExceeded = false;
  TmoxLabel *FNoSettingsNote = nullptr;
  bool FNoSettings = false;
  TmoxLabel *FOutLabel = nullptr;
  Tmox7zOutParamsEdit *FOutEdit = nullptr;
  TmoxButton *FResetButton = nullptr;
};

extern TDovorEdiForm *DovorEdiForm;

// The text the error display shows: the exception's message, or for a failure that carries only
// an HRESULT the system's text of it with the code.
std::wstring DescribeDialogException(std::exception_ptr E);
