// Helpers of the Compress dialog's window tests: parameters whose every field a test chooses, the
// trees and sets the tests open, what a control's window is painted with, and the fixture that
// opens the dialog over a root set and drives its controls as a user would.
//
//   TEST_F(DialogWindowTest, Something) {
//     TParam *number = nullptr;
//     auto tree = MakeTree(number);
//     Open(TmoxParameterSetPtr(tree->Interface()));
//     Pick(Control(L"Level"), 1);
//     EXPECT_EQ(Out().substr(0, 4), L"x=9 ");
//   }
#pragma once

#include <gtest/gtest.h>

#include <exception>
#include <string>
#include <vector>

#include "RidavEROZiviziForm.h"
#include "TestParameters.h"
#include "mox7zUtils.h"
#include "moxMnemonic.h"
#include "moxShellFixedTexts.h"

namespace moxDialogTests {

// Parameters whose every field the tests choose.
template <class TBase>
class TDescribed : public TBase {
public:
  TDescribed(Tmox7zParameterSet &ASet, UINT32 Id, const wchar_t *Caption, const wchar_t *Key, VARTYPE Type,
             UINT32 Flags, UINT32 Category = CPC_COMPRESSION, UINT32 Indent = 0)
      : TBase(ASet) {
    this->FID = TestID(Id);
    this->FDisplayName = Caption;
    this->FName = Key;
    this->FVarType = Type;
    this->FFlags = Flags;
    this->FCategory = Category;
    this->FIndent = Indent;
  }
  void SetMaximum(UINT32 N) { *this->FMaxValue = PropUI4(N); }
};

using TAliasParam = TDescribed<Tmox7zParameterAlias>;

class TParam : public TDescribed<Tmox7zParameter> {
public:
  using TDescribed::TDescribed;
  void SetType(VARTYPE Type) { FVarType = Type; }
  bool SetValue(const PROPVARIANT &Value) override {
    LastSetType = Value.vt;
    return Tmox7zParameter::SetValue(Value);
  }
  VARTYPE LastSetType = VT_ILLEGAL;
};

// An editable list whose every change may change other parameters (S_FALSE), as a module's may.
class TRelatedAliasParam : public TAliasParam {
public:
  using TAliasParam::TAliasParam;
  bool SetValue(const PROPVARIANT &Value) override {
    ++Sets;
    TAliasParam::SetValue(Value);
    return false;
  }
  int Sets = 0;
};

constexpr UINT32 On = CPF_ACTIVE | CPF_ENABLED;

// The colour of the brush a control's window gets for painting its background.
COLORREF BrushColor(LRESULT Brush);
// The brush an edit gets from the window it asks (for a combo box's inner edit: the combo box).
COLORREF EditBackground(HWND Edit);
HWND InnerEdit(TmoxWinControl *Combo);
// Puts TEXT on the clipboard, as another program's copy would.
void CopyToClipboard(const std::wstring &Text);
// The tree every control kind comes from; NUMBER receives its plain number edit's parameter.
TmoxRef<TestSet> MakeTree(TParam *&number);
// One number parameter for each text control, at 1 of at most 5: "Plain" (an edit, a), "History"
// (a history edit, b) and "List" (an editable list, c).
TmoxRef<TestSet> MakeTextControls();

class DialogWindowTest : public ::testing::Test {
protected:
  void SetUp() override {
    // English, whatever the prefix's language: the tests read the texts of record.
    SetTextLanguage(0x0409);
    Application().Initialize();
    Application().OnException = [this](std::exception_ptr e) { Errors.push_back(DescribeDialogException(e)); };
  }
  void TearDown() override {
    Form.reset();
    Application().ProcessMessages();
    Application().OnException = nullptr;
    SetTextLanguage(0);
  }
  void Open(TmoxParameterSetPtr Root) {
    Form = MakeForm<TDovorEdiForm>(nullptr, std::move(Root));
    Form->Show();
    Application().ProcessMessages();
  }
  // The control whose label (or check box) shows CAPTION.
  TmoxWinControl *Control(const std::wstring &Caption) {
    for (int i = 0; i < Form->ParamControlCount(); ++i)
      if (Form->GetParamLabel(i)->GetShownText() == Caption + L":" ||
          MnemonicFreeText(Form->GetParamControl(i)->GetCaption()) == Caption)
        return Form->GetParamControl(i);
    ADD_FAILURE() << "no control for " << testing::PrintToString(Caption);
    return nullptr;
  }
  std::wstring Out() { return Form->GetOutEdit()->GetText(); }
  // The field typed into of each control MakeTextControls gives.
  struct TTextField {
    const wchar_t *Caption;
    HWND Edit;
  };
  std::vector<TTextField> TextFields() {
    return {{L"Plain", Control(L"Plain")->GetHandle()},
            {L"History", InnerEdit(Control(L"History"))},
            {L"List", InnerEdit(Control(L"List"))}};
  }
  // What the system does when the user picks row INDEX of a list.
  void Pick(TmoxWinControl *Combo, int Index) {
    SendMessageW(Combo->GetHandle(), CB_SETCURSEL, static_cast<WPARAM>(Index), 0);
    SendMessageW(Combo->GetParent()->GetHandle(), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(Combo->GetHandle()), CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(Combo->GetHandle()));
  }
  static void Type(HWND Edit, const std::wstring &Keys) {
    for (wchar_t key : Keys) SendMessageW(Edit, WM_CHAR, key, 1);
  }

  TmoxFormPtr<TDovorEdiForm> Form;
  std::vector<std::wstring> Errors;
};

}  // namespace moxDialogTests
