// The Compress dialog as a user meets it: the controls a parameter tree gives, and changes made
// through the controls' windows, checked against the "Out parameters" text after each.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "../../params/TestParameters.h"
#include "FixtureFolder.h"
#include "RidavEROZiviziForm.h"
#include "ShellTestSupport.h"
#include "mox7zUtils.h"
#include "moxAccessible.h"
#include "moxFormats.h"
#include "moxMnemonic.h"
#include "moxShellFixedTexts.h"
#include "moxScope.h"
#include "moxSystem.h"
#include "moxText.h"

#include <oleacc.h>

namespace {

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
COLORREF BrushColor(LRESULT Brush) {
  LOGBRUSH lb{};
  if (!GetObjectW(reinterpret_cast<HBRUSH>(Brush), sizeof lb, &lb)) return CLR_INVALID;
  return lb.lbColor;
}

// The brush an edit gets from the window it asks (for a combo box's inner edit: the combo box).
COLORREF EditBackground(HWND Edit) {
  HDC dc = GetDC(Edit);
  const LRESULT brush = SendMessageW(GetParent(Edit), WM_CTLCOLOREDIT, reinterpret_cast<WPARAM>(dc),
                                     reinterpret_cast<LPARAM>(Edit));
  ReleaseDC(Edit, dc);
  return BrushColor(brush);
}

HWND InnerEdit(TmoxWinControl *Combo) {
  COMBOBOXINFO info{};
  info.cbSize = sizeof info;
  return GetComboBoxInfo(Combo->GetHandle(), &info) ? info.hwndItem : nullptr;
}

// Puts TEXT on the clipboard, as another program's copy would.
void CopyToClipboard(const std::wstring &Text) {
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  const size_t bytes = (Text.size() + 1) * sizeof(wchar_t);
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
  std::memcpy(GlobalLock(memory), Text.c_str(), bytes);
  GlobalUnlock(memory);
  SetClipboardData(CF_UNICODETEXT, memory);
  CloseClipboard();
}

// The tree every control kind comes from; NUMBER receives its plain number edit's parameter.
TmoxRef<TestSet> MakeTree(TParam *&number) {
  auto set = CreateParameterSet<TestSet>();
  auto *level = CreateParameter<TAliasParam>(*set, 1, L"@Level", L"x", VT_UI4, On | CPF_STRICT_ALIASES);
  level->AddAliasUI4(L"@Fast", 1);
  level->AddAliasUI4(L"@Ultra", 9);
  level->SetValueUI4(1);
  auto *size = CreateParameter<TAliasParam>(*set, 2, L"Dictionary", L"d", VT_UI8, On);  // editable list
  size->AddAliasUI8(L"#1M", 1048576);
  size->AddAliasUI8(L"#odd", 1536);
  size->SetValueUI8(1048576);
  number = CreateParameter<TParam>(*set, 3, L"Passes", L"n", VT_UI4, On | CPF_PLAIN_EDIT, CPC_STORE_OPTIONS, 1);
  number->SetMaximum(100);
  number->SetValueUI4(7);
  CreateParameter<TParam>(*set, 4, L"Comment", L"c", VT_BSTR, On, CPC_STORE_OPTIONS)->SetValueStr(L"hi");
  CreateParameter<TParam>(*set, 5, L"@Encrypt", L"he", VT_BOOL, On, CPC_ENCRYPTION);
  auto *boolList = CreateParameter<TAliasParam>(*set, 6, L"Switch", L"sw", VT_BOOL, On | CPF_ALIAS_LIST, CPC_ENCRYPTION);
  boolList->AddAlias(L"off", PropBool(false));
  boolList->AddAlias(L"on", PropBool(true));
  CreateParameter<TParam>(*set, 7, L"Seven", L"s7", VT_UI4, CPF_ACTIVE | CPF_PLAIN_EDIT, 7);  // disabled
  CreateParameter<TParam>(*set, 8, L"Last", L"l", VT_UI4, On | CPF_PLAIN_EDIT, 4294967295u, 9);
  CreateParameter<TParam>(*set, 9, L"Hidden", L"h", VT_UI4, On | CPF_HIDDEN)->SetValueUI4(3);
  auto *many = CreateParameter<TAliasParam>(*set, 10, L"Many", L"m", VT_UI4, On | CPF_ALIAS_LIST, CPC_SFX);
  for (UINT32 i = 0; i < 20; ++i) many->AddAliasNumber(i);
  auto *three = CreateParameter<TAliasParam>(*set, 11, L"Three", L"t", VT_UI4, On | CPF_ALIAS_LIST, CPC_SFX);
  for (UINT32 i = 0; i < 3; ++i) three->AddAliasNumber(i);
  CreateParameter<TParam>(*set, 12, L"Inactive", L"i", VT_UI4, CPF_ENABLED);
  return set;
}

// One number parameter for each text control, at 1 of at most 5: "Plain" (an edit, a), "History"
// (a history edit, b) and "List" (an editable list, c).
TmoxRef<TestSet> MakeTextControls() {
  auto set = CreateParameterSet<TestSet>();
  auto *plain = CreateParameter<TParam>(*set, 1, L"Plain", L"a", VT_UI4, On | CPF_PLAIN_EDIT);
  auto *history = CreateParameter<TParam>(*set, 2, L"History", L"b", VT_UI4, On);
  auto *list = CreateParameter<TAliasParam>(*set, 3, L"List", L"c", VT_UI4, On);
  list->AddAliasNumber(1);
  for (TParam *p : {plain, history}) {
    p->SetValueUI4(1);
    p->SetMaximum(5);
  }
  list->SetValueUI4(1);
  list->SetMaximum(5);
  return set;
}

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

TEST_F(DialogWindowTest, TreeGivesOneGroupPerCategoryAndOneControlPerVisibleParameter) {
  TParam *number = nullptr;
  auto tree = MakeTree(number);
  Open(TmoxParameterSetPtr(tree->Interface()));

  std::vector<std::wstring> groups;
  for (int i = 0; i < Form->GroupBoxCount(); ++i) groups.push_back(Form->GetGroupBox(i)->GetCaption());
  EXPECT_EQ(groups, (std::vector<std::wstring>{L"Compression", L"Store options", L"Encryption", L"SFX", L"Other"}));
  ASSERT_EQ(Form->ParamControlCount(), 10);  // neither the hidden nor the inactive parameter

  EXPECT_TRUE(dynamic_cast<Tmox7zParamComboBox *>(Control(L"Level")));
  EXPECT_TRUE(dynamic_cast<Tmox7zParamComboBox *>(Control(L"Dictionary")));
  EXPECT_TRUE(dynamic_cast<Tmox7zParamEdit *>(Control(L"Passes")));
  EXPECT_TRUE(dynamic_cast<Tmox7zHistoryParamEdit *>(Control(L"Comment")));
  EXPECT_TRUE(dynamic_cast<Tmox7zParamCheckBox *>(Control(L"Encrypt")));
  EXPECT_TRUE(dynamic_cast<Tmox7zParamComboBox *>(Control(L"Switch")));  // a VT_BOOL with aliases
  // Categories 7 and 4294967295 land in "Other", in set order.
  EXPECT_EQ(Control(L"Seven")->GetParent(), Form->GetGroupBox(4));
  EXPECT_EQ(Control(L"Last")->GetParent(), Form->GetGroupBox(4));

  auto *level = static_cast<Tmox7zParamComboBox *>(Control(L"Level"));
  EXPECT_EQ(level->GetStyle(), TmoxComboStyle::DropDownList);
  EXPECT_EQ(level->GetItem(1), L"Ultra");
  EXPECT_EQ(level->GetItemIndex(), 0);
  auto *dictionary = static_cast<Tmox7zParamComboBox *>(Control(L"Dictionary"));
  EXPECT_EQ(dictionary->GetStyle(), TmoxComboStyle::DropDown);
  EXPECT_EQ(dictionary->GetItem(0), L"1048576");            // items carry the value texts...
  EXPECT_EQ(dictionary->GetItemText(0), FormatByteSize(1048576));  // ...rows show the sizes
  EXPECT_EQ(dictionary->GetItemText(1), FormatByteSize(1536));
  EXPECT_EQ(dictionary->GetText(), L"1048576");
  EXPECT_EQ(static_cast<Tmox7zParamComboBox *>(Control(L"Many"))->GetDropDownCount(), 15);
  EXPECT_EQ(static_cast<Tmox7zParamComboBox *>(Control(L"Three"))->GetDropDownCount(), 3);

  // The check box shows its caption itself; its label stays hidden.
  for (int i = 0; i < Form->ParamControlCount(); ++i)
    if (dynamic_cast<Tmox7zParamCheckBox *>(Form->GetParamControl(i))) {
      EXPECT_FALSE(Form->GetParamLabel(i)->GetVisible());
    }
  EXPECT_FALSE(Control(L"Seven")->GetEnabled());
  EXPECT_EQ(Control(L"Seven")->GetCaption(), L"");

  // Level 1 is indented by two dialog margins, level 9 like level 5.
  const TmoxShellUI &ui = static_cast<TmoxShellUIForm &>(*Form).ShellUI();
  std::map<std::wstring, int> labelLeft;
  for (int i = 0; i < Form->ParamControlCount(); ++i) labelLeft[Form->GetParamLabel(i)->GetShownText()] = Form->GetParamLabel(i)->GetLeft();
  EXPECT_EQ(labelLeft[L"Comment:"], ui.GroupBoxSideMargin);
  EXPECT_EQ(labelLeft[L"Passes:"], ui.GroupBoxSideMargin + 2 * ui.DialogMarginX);
  EXPECT_EQ(labelLeft[L"Last:"], ui.GroupBoxSideMargin + 10 * ui.DialogMarginX);
  // Hidden parameters write their keys; disabled ones do not.
  EXPECT_EQ(Out(), L"x=1 d=1048576 n=7 c=hi he=False sw=False l=0 h=3 m=0 t=0");
}

// A screen reader meets each group box as a grouping named by its caption and each control named
// by its label as the label shows it (a check box by its own caption).
TEST_F(DialogWindowTest, ScreenReadersMeetGroupsByCaptionAndControlsByLabel) {
  TParam *number = nullptr;
  auto tree = MakeTree(number);
  Open(TmoxParameterSetPtr(tree->Interface()));

  for (int i = 0; i < Form->GroupBoxCount(); ++i) {
    const moxShellTests::TAccessibleClient group = moxShellTests::DescribeAccessible(Form->GetGroupBox(i)->GetHandle());
    EXPECT_EQ(group.Role, ROLE_SYSTEM_GROUPING) << i;
    EXPECT_EQ(group.Name, Form->GetGroupBox(i)->GetCaption()) << i;
    EXPECT_EQ(group.InvokedRole, ROLE_SYSTEM_GROUPING) << i;  // late-bound clients too
    EXPECT_EQ(group.InvokedName, group.Name) << i;
  }
  EXPECT_EQ(moxShellTests::DescribeAccessible(Form->GetGroupBox(0)->GetHandle()).Name, L"Compression");
  for (int i = 0; i < Form->ParamControlCount(); ++i) {
    TmoxWinControl *control = Form->GetParamControl(i);
    const bool checkBox = dynamic_cast<Tmox7zParamCheckBox *>(control) != nullptr;
    const std::wstring shown = checkBox ? MnemonicFreeText(control->GetCaption()) : Form->GetParamLabel(i)->GetShownText();
    const moxShellTests::TAccessibleClient client = moxShellTests::DescribeAccessible(control->GetHandle());
    EXPECT_EQ(client.Name, shown) << i;
    EXPECT_EQ(client.Role, client.SystemRole) << i;
  }
  using moxShellTests::DescribeAccessible;
  EXPECT_EQ(DescribeAccessible(Control(L"Level")->GetHandle()).Name, L"Level:");            // a fixed list
  EXPECT_EQ(DescribeAccessible(Control(L"Dictionary")->GetHandle()).Name, L"Dictionary:");  // an editable one
  EXPECT_EQ(DescribeAccessible(Control(L"Passes")->GetHandle()).Name, L"Passes:");          // a number edit
  EXPECT_EQ(DescribeAccessible(Control(L"Comment")->GetHandle()).Name, L"Comment:");        // a history edit
  EXPECT_EQ(DescribeAccessible(Control(L"Seven")->GetHandle()).Name, L"Seven:");            // disabled
  EXPECT_EQ(DescribeAccessible(Control(L"Encrypt")->GetHandle()).Name, L"Encrypt");         // a check box
  EXPECT_EQ(DescribeAccessible(Form->GetOutEdit()->GetHandle()).Name, Form->GetOutLabel()->GetShownText());
}

TEST_F(DialogWindowTest, UserChangesReachTheParametersAndTheOutParameters) {
  TParam *number = nullptr;
  auto tree = MakeTree(number);
  Open(TmoxParameterSetPtr(tree->Interface()));
  auto *passes = Control(L"Passes");

  Pick(Control(L"Level"), 1);
  EXPECT_EQ(Out().substr(0, 4), L"x=9 ");

  // Letters are dropped by the key filter; digits and backspace pass.
  SetFocus(passes->GetHandle());
  SendMessageW(passes->GetHandle(), EM_SETSEL, 0, -1);
  Type(passes->GetHandle(), L"4a2");
  EXPECT_EQ(passes->GetCaption(), L"42");
  EXPECT_NE(Out().find(L" n=42 "), std::wstring::npos);

  // A value above the maximum is refused: light red, and the parameter keeps 42.
  Type(passes->GetHandle(), L"0");
  EXPECT_EQ(passes->GetColor(), clRefusedValue);
  EXPECT_NE(Out().find(L" n=42 "), std::wstring::npos);
  EXPECT_EQ(passes->GetCaption(), L"420");  // the typed text stays while the user is in the edit
  Type(passes->GetHandle(), L"\b");
  EXPECT_EQ(passes->GetColor(), clWindow);

  // Clearing the edit commits no value.
  SetWindowTextW(passes->GetHandle(), L"");
  EXPECT_EQ(number->LastSetType, VT_EMPTY);

  // Leaving the edit shows what the parameter stored.
  Type(passes->GetHandle(), L"500");
  SetFocus(Control(L"Comment")->GetHandle());
  Application().ProcessMessages();
  EXPECT_EQ(passes->GetColor(), clWindow);
  EXPECT_EQ(passes->GetCaption(), L"50");

  // The history edit commits its text without surrounding blanks, also when set by automation.
  SetWindowTextW(Control(L"Comment")->GetHandle(), L"  note ");
  EXPECT_NE(Out().find(L" c=note "), std::wstring::npos);

  SendMessageW(Control(L"Encrypt")->GetHandle(), BM_CLICK, 0, 0);
  EXPECT_NE(Out().find(L" he=True "), std::wstring::npos);

  // Picking a row of the editable list puts the row's value text into the field.
  Pick(Control(L"Dictionary"), 1);
  EXPECT_EQ(Control(L"Dictionary")->GetCaption(), L"1536");
  EXPECT_NE(Out().find(L" d=1536 "), std::wstring::npos);

  EXPECT_TRUE(Errors.empty());
}

TEST_F(DialogWindowTest, UnsupportedTypeRefusesTheDialog) {
  auto set = CreateParameterSet<TestSet>();
  CreateParameter<TParam>(*set, 1, L"Odd", L"o", VT_UI4, On)->SetType(VT_I4);
  try {
    Open(TmoxParameterSetPtr(set->Interface()));
    FAIL() << "the dialog should refuse a parameter it cannot show";
  } catch (const EOleSysError &e) {
    EXPECT_EQ(e.ErrorCode, E_NOTIMPL);
  }
}

TEST_F(DialogWindowTest, CreatingOrRecreatingWindowsCommitsNothing) {
  auto set = CreateParameterSet<TestSet>();
  auto *secret = CreateParameter<TParam>(*set, 1, L"Secret", L"k", VT_BSTR, CPF_ACTIVE);  // disabled
  secret->SetValueStr(L"secret");
  auto *padded = CreateParameter<TParam>(*set, 2, L"Padded", L"p", VT_BSTR, On);
  padded->SetValueStr(L"  padded  ");
  auto *kept = CreateParameter<TParam>(*set, 3, L"Kept", L"n", VT_UI4, On);
  kept->SetValueUI4(7);
  kept->SetMaximum(5);  // the value it holds would be refused if it were set again
  for (TParam *p : {secret, padded, kept}) p->LastSetType = VT_ILLEGAL;
  Open(TmoxParameterSetPtr(set->Interface()));

  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round == 0 ? "windows created" : "windows created again");
    for (TParam *p : {secret, padded, kept}) EXPECT_EQ(p->LastSetType, VT_ILLEGAL) << "a value was set";
    EXPECT_EQ(Out(), L"p=  padded   n=7");
    EXPECT_EQ(Control(L"Kept")->GetColor(), clWindow);
    EXPECT_EQ(Control(L"Padded")->GetCaption(), L"  padded  ");
    for (int i = 0; i < Form->ParamControlCount(); ++i) Form->GetParamControl(i)->RecreateWnd();
  }
  PROPVARIANT value = secret->GetValue();
  ASSERT_EQ(value.vt, VT_BSTR);
  EXPECT_STREQ(value.bstrVal, L"secret");
}

TEST_F(DialogWindowTest, TypingIntoAnEditableListKeepsTheTextAndTheCaret) {
  auto set = CreateParameterSet<TestSet>();
  auto *threads = CreateParameter<TRelatedAliasParam>(*set, 1, L"Threads", L"mt", VT_UI4, On);
  threads->AddAliasNumber(1);
  threads->AddAliasNumber(2);
  threads->SetValueUI4(1);
  threads->Sets = 0;
  Open(TmoxParameterSetPtr(set->Interface()));
  HWND edit = InnerEdit(Control(L"Threads"));
  ASSERT_NE(edit, nullptr);
  SetFocus(edit);
  SendMessageW(edit, EM_SETSEL, 0, -1);
  Type(edit, L"123");
  EXPECT_EQ(Control(L"Threads")->GetCaption(), L"123");
  DWORD start = 0, end = 0;
  SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  EXPECT_EQ(start, 3u);
  EXPECT_EQ(end, 3u);
  EXPECT_EQ(Out(), L"mt=123");
  EXPECT_EQ(threads->Sets, 3);
}

TEST_F(DialogWindowTest, ARefusedValueShowsInEveryTextControlAndPastedWordsAreRefused) {
  auto set = MakeTextControls();
  Open(TmoxParameterSetPtr(set->Interface()));
  const COLORREF refused = ColorToRGB(clRefusedValue);

  for (const TTextField &c : TextFields()) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(c.Caption)));
    ASSERT_NE(c.Edit, nullptr);
    EXPECT_EQ(EditBackground(c.Edit), GetSysColor(COLOR_WINDOW));
    SetFocus(c.Edit);
    SendMessageW(c.Edit, EM_SETSEL, 0, -1);
    Type(c.Edit, L"9");  // above the maximum
    EXPECT_EQ(EditBackground(c.Edit), refused);
    EXPECT_EQ(Control(c.Caption)->GetCaption(), L"9");
    Type(c.Edit, L"\b3");
    EXPECT_EQ(EditBackground(c.Edit), GetSysColor(COLOR_WINDOW));

    // Ctrl+V brings the clipboard's text: words are refused and the value stays 3.
    const std::wstring before = Out();
    CopyToClipboard(L"12ab");
    SendMessageW(c.Edit, EM_SETSEL, 0, -1);
    Type(c.Edit, L"\x16");
    EXPECT_EQ(Control(c.Caption)->GetCaption(), L"12ab");
    EXPECT_EQ(EditBackground(c.Edit), refused);
    EXPECT_EQ(Out(), before);
    // The context menu's paste of a number commits it.
    CopyToClipboard(L"4");
    SendMessageW(c.Edit, EM_SETSEL, 0, -1);
    SendMessageW(c.Edit, WM_PASTE, 0, 0);
    EXPECT_EQ(EditBackground(c.Edit), GetSysColor(COLOR_WINDOW));
    EXPECT_NE(Out().find(std::wstring(c.Caption) == L"Plain" ? L"a=4" : std::wstring(c.Caption) == L"History" ? L"b=4" : L"c=4"),
              std::wstring::npos)
        << testing::PrintToString(Out());
  }
  EXPECT_TRUE(Errors.empty());
}

// The text controls and what they show of a refused text: the focus going to another window (a
// message box, another program) leaves it as typed; going to another control of the dialog shows
// the stored value, as the control commits what was typed.
TEST_F(DialogWindowTest, LeavingTheWindowKeepsTypedTextAndLeavingForAControlCommitsIt) {
  auto set = MakeTextControls();
  Open(TmoxParameterSetPtr(set->Interface()));
  // A window of the program's own that is not the dialog, as a message box it owns.
  HWND other = CreateWindowExW(0, L"STATIC", L"Message", WS_POPUP | WS_CAPTION | WS_VISIBLE, 0, 0, 200, 100,
                               Form->GetHandle(), nullptr, GetModuleHandleW(nullptr), nullptr);
  ASSERT_NE(other, nullptr);
  TmoxScopeExit destroyOther([other] { DestroyWindow(other); });
  const COLORREF refused = ColorToRGB(clRefusedValue);

  for (const TTextField &c : TextFields()) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(c.Caption)));
    ASSERT_NE(c.Edit, nullptr);
    SetFocus(c.Edit);
    SendMessageW(c.Edit, EM_SETSEL, 0, -1);
    Type(c.Edit, L"9");  // above the maximum
    ASSERT_EQ(EditBackground(c.Edit), refused);

    SetFocus(other);
    Application().ProcessMessages();
    ASSERT_EQ(GetFocus(), other);
    EXPECT_EQ(Control(c.Caption)->GetCaption(), L"9");
    EXPECT_EQ(EditBackground(c.Edit), refused);
    SetFocus(c.Edit);
    Application().ProcessMessages();
    EXPECT_EQ(Control(c.Caption)->GetCaption(), L"9");

    SetFocus(Form->GetResetButton()->GetHandle());
    Application().ProcessMessages();
    EXPECT_EQ(Control(c.Caption)->GetCaption(), L"1");
    EXPECT_EQ(EditBackground(c.Edit), GetSysColor(COLOR_WINDOW));
  }
  EXPECT_EQ(Out(), L"a=1 b=1 c=1");
  EXPECT_TRUE(Errors.empty());
}

// A list opened and moved in with the arrow keys: Escape puts the entry shown back and commits
// nothing, Enter takes the entry; for fixed and editable lists.
TEST_F(DialogWindowTest, AListLeftWithEscapeChangesNothingAndEnterTakesTheEntry) {
  TParam *number = nullptr;
  auto tree = MakeTree(number);
  Open(TmoxParameterSetPtr(tree->Interface()));
  struct TCase {
    const wchar_t *Caption;
    const wchar_t *Shown, *Taken;  // the entry shown at first, and the one after Down
    const wchar_t *Committed;       // a part of the string once the entry is taken
  } cases[] = {{L"Level", L"Fast", L"Ultra", L"x=9 "}, {L"Dictionary", L"1048576", L"1536", L" d=1536 "}};
  for (const TCase &c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(c.Caption)));
    auto *combo = static_cast<TmoxComboBox *>(Control(c.Caption));
    HWND wnd = combo->GetHandle();
    const auto shown = [&] {
      return combo->GetStyle() == TmoxComboStyle::DropDownList ? combo->GetItem(combo->GetItemIndex()) : combo->GetText();
    };
    SetFocus(combo->GetStyle() == TmoxComboStyle::DropDownList ? wnd : InnerEdit(combo));
    const std::wstring before = Out();
    for (UINT key : {VK_ESCAPE, VK_RETURN}) {
      SendMessageW(wnd, CB_SHOWDROPDOWN, TRUE, 0);
      ASSERT_TRUE(combo->GetDroppedDown());
      SendMessageW(wnd, WM_KEYDOWN, VK_DOWN, 0);
      Application().ProcessMessages();
      EXPECT_EQ(shown(), c.Taken) << "Down did not move in the open list";
      SendMessageW(wnd, WM_KEYDOWN, key, 0);
      Application().ProcessMessages();
      EXPECT_FALSE(combo->GetDroppedDown());
      if (key == VK_ESCAPE) {
        EXPECT_EQ(shown(), c.Shown);
        EXPECT_EQ(Out(), before);
      } else {
        EXPECT_EQ(shown(), c.Taken);
        EXPECT_NE(Out().find(c.Committed), std::wstring::npos) << testing::PrintToString(Out());
      }
    }
  }
  EXPECT_TRUE(Errors.empty());
}

// A number field beeps when its text turns from accepted to refused, not at every key after.
TEST_F(DialogWindowTest, ANumberFieldBeepsOnceWhenItsTextTurnsRefused) {
  TParam *number = nullptr;
  auto tree = MakeTree(number);
  Open(TmoxParameterSetPtr(tree->Interface()));
  int beeps = 0;
  SetRefusedValueBeepListener([&beeps] { ++beeps; });
  TmoxScopeExit silence([] { SetRefusedValueBeepListener(nullptr); });
  HWND passes = Control(L"Passes")->GetHandle();  // at most 100
  SetFocus(passes);
  SendMessageW(passes, EM_SETSEL, 0, -1);

  Type(passes, L"500");
  EXPECT_EQ(beeps, 1) << "500 is refused";
  Type(passes, L"0");
  EXPECT_EQ(beeps, 1) << "5000 is refused still";
  Type(passes, L"\b\b");
  Type(passes, L"0");
  EXPECT_EQ(beeps, 2) << "50 was taken, 500 is refused again";
  Type(passes, L"\b");

  CopyToClipboard(L"12ab");
  SendMessageW(passes, EM_SETSEL, 0, -1);
  Type(passes, L"\x16");
  EXPECT_EQ(beeps, 3) << "text that is no number";
  Type(passes, L"3\b\b");
  EXPECT_EQ(Control(L"Passes")->GetCaption(), L"12a");
  EXPECT_EQ(beeps, 3) << "no number still";
  EXPECT_TRUE(Errors.empty());
}

// A module's '&' is a character of its name, shown once; the access key the dialog gives its caption
// is another letter.
TEST_F(DialogWindowTest, AModulesAmpersandIsShownAsACharacter) {
  auto set = CreateParameterSet<TestSet>();
  CreateParameter<TParam>(*set, 1, L"A&B", L"a", VT_UI4, On | CPF_PLAIN_EDIT);
  CreateParameter<TParam>(*set, 2, L"C&D", L"c", VT_BOOL, On);
  Open(TmoxParameterSetPtr(set->Interface()));
  EXPECT_EQ(Form->GetParamLabel(0)->GetCaption(), L"&A&&B:");
  EXPECT_EQ(Form->GetParamLabel(0)->GetShownText(), L"A&B:");
  EXPECT_EQ(Form->GetParamControl(1)->GetCaption(), L"&C&&D");
  EXPECT_EQ(MnemonicFreeText(Form->GetParamControl(1)->GetCaption()), L"C&D");
}

TEST_F(DialogWindowTest, SystemColoursFollowTheSchemeAtOnce) {
  TParam *number = nullptr;
  auto tree = MakeTree(number);
  Open(TmoxParameterSetPtr(tree->Interface()));
  HWND edit = Control(L"Passes")->GetHandle();
  ASSERT_EQ(EditBackground(edit), GetSysColor(COLOR_WINDOW));

  // A high-contrast scheme: black windows, white text.
  const int elements[] = {COLOR_WINDOW, COLOR_WINDOWTEXT};
  const COLORREF saved[] = {GetSysColor(COLOR_WINDOW), GetSysColor(COLOR_WINDOWTEXT)};
  const COLORREF contrast[] = {RGB(0, 0, 0), RGB(255, 255, 255)};
  ASSERT_TRUE(SetSysColors(2, elements, contrast));
  Application().ProcessMessages();
  const COLORREF background = EditBackground(edit);
  HDC dc = GetDC(edit);
  SendMessageW(GetParent(edit), WM_CTLCOLOREDIT, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(edit));
  const COLORREF text = GetTextColor(dc);
  ReleaseDC(edit, dc);
  SetSysColors(2, elements, saved);
  Application().ProcessMessages();
  EXPECT_EQ(background, RGB(0, 0, 0));
  EXPECT_EQ(text, RGB(255, 255, 255));
}

// QueryItem of a set that starts failing on demand, as a module's set may.
bool GQueryItemFails = false;
decltype(ICompressParameterSetVtbl::QueryItem) GSetQueryItem = nullptr;
HRESULT MOX_STDCALL FailingOnDemandQueryItem(ICompressParameterSet *self, const GUID *id, const GUID *iid, void **obj) {
  if (!GQueryItemFails) return GSetQueryItem(self, id, iid, obj);
  *obj = nullptr;
  return E_FAIL;
}

TEST_F(DialogWindowTest, AFailingStringReachesTheErrorDisplayAndTheDialogGoesOn) {
  auto set = CreateParameterSet<TestSet>();
  CreateParameter<TParam>(*set, 1, L"@Encrypt", L"he", VT_BOOL, On)->SetValueBool(false);
  ICompressParameterSetVtbl table = *set->Interface()->lpVtbl;
  GSetQueryItem = table.QueryItem;
  table.QueryItem = FailingOnDemandQueryItem;
  TmoxInterfaceSlot<ICompressParameterSet, Tmox7zParameterSet> face(&table, set.Get());
  Open(TmoxParameterSetPtr(face.Get()));
  HWND check = Control(L"Encrypt")->GetHandle();

  GQueryItemFails = true;
  SendMessageW(check, BM_CLICK, 0, 0);
  GQueryItemFails = false;
  ASSERT_EQ(Errors.size(), 1u);
  EXPECT_NE(Errors[0].find(L"0x80004005"), std::wstring::npos);
  EXPECT_EQ(Out(), L"he=False");  // the edit keeps its text

  SendMessageW(check, BM_CLICK, 0, 0);
  EXPECT_EQ(Out(), L"he=False");  // the second click unchecks the box: false again, and the string follows
  SendMessageW(check, BM_CLICK, 0, 0);
  EXPECT_EQ(Out(), L"he=True");
  Form.reset();  // before the table it uses goes
}

// The program's own tree: the built-in 7z set over a folder without modules.
// Every window below WINDOW, depth first, with its place and size in its parent.
void CollectBounds(HWND Window, std::vector<std::vector<LONG>> &Bounds) {
  for (HWND child = GetWindow(Window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    RECT r{};
    GetWindowRect(child, &r);
    MapWindowPoints(HWND_DESKTOP, Window, reinterpret_cast<POINT *>(&r), 2);
    Bounds.push_back({r.left, r.top, r.right - r.left, r.bottom - r.top});
    CollectBounds(child, Bounds);
  }
}

// The first layout is the one shown: showing the dialog moves no window.
TEST_F(DialogWindowTest, TheLayoutMadeBeforeShowingIsTheOneShown) {
  TFixtureFolder folder;
  TmoxRef<TmoxFormats> root = CreateFormats(folder.Path());
  Form = MakeForm<TDovorEdiForm>(nullptr, TmoxParameterSetPtr(root->Interface()));
  std::vector<std::vector<LONG>> made, shown;
  CollectBounds(Form->GetHandle(), made);
  RECT formMade{};
  GetWindowRect(Form->GetHandle(), &formMade);
  for (int i = 0; i < Form->ParamControlCount(); ++i) EXPECT_FALSE(Form->GetParamControl(i)->MovePending()) << i;

  Form->Show();
  Application().ProcessMessages();
  CollectBounds(Form->GetHandle(), shown);
  RECT formShown{};
  GetWindowRect(Form->GetHandle(), &formShown);
  EXPECT_EQ(made, shown);
  EXPECT_TRUE(EqualRect(&formMade, &formShown));
  Form.reset();
}

// The memory lines follow every change of level, method, threads and format and Reset, say in words
// (and on the refused background) when compressing needs more than the machine has, and say
// "unknown" where the settings are a module's own. Screen readers hear each value with its caption;
// the lines take no focus.
TEST_F(DialogWindowTest, MemoryLinesFollowTheSettingsAndSayWhenTheMachineHasTooLittle) {
  TFixtureFolder folder;
  folder.AddFixture(L"fx7zip");
  folder.AddFixture(L"fx7zipown");
  TmoxRef<TmoxFormats> root = CreateFormats(folder.Path());
  Open(TmoxParameterSetPtr(root->Interface()));
  const auto shown = [this] { return Form->GetMemoryValue(0)->GetCaption() + L" / " + Form->GetMemoryValue(1)->GetCaption(); };
  const auto compressing = [this] { return Form->GetMemoryValue(0)->GetCaption(); };
  // The first row showing ENTRY, or the last one with LAST (a module's own "zip" after the built-in).
  const auto pick = [this](const wchar_t *Caption, const wchar_t *Entry, bool Last = false) {
    auto *combo = static_cast<TmoxComboBox *>(Control(Caption));
    for (int n = 0; n < combo->GetItemCount(); ++n) {
      const int i = Last ? combo->GetItemCount() - 1 - n : n;
      if (combo->GetItem(i) == Entry) return Pick(combo, i);
    }
    std::wstring entries;
    for (int i = 0; i < combo->GetItemCount(); ++i) entries += L"|" + combo->GetItem(i);
    ADD_FAILURE() << "no entry " << testing::PrintToString(std::wstring(Entry)) << " in " << testing::PrintToString(entries);
  };
  const std::wstring normal = shown();
  EXPECT_EQ(normal.find(L"unknown"), std::wstring::npos) << testing::PrintToString(normal);
  for (int i = 0; i < 2; ++i) {
    EXPECT_FALSE(GetWindowLongPtrW(Form->GetMemoryValue(i)->GetHandle(), GWL_STYLE) & WS_TABSTOP);
    std::wstring name;
    ASSERT_TRUE(Form->GetMemoryValue(i)->GetAccessibleName(name));
    EXPECT_EQ(name, Form->GetMemoryLabel(i)->GetCaption() + L" " + Form->GetMemoryValue(i)->GetCaption());
  }
  EXPECT_EQ(Form->GetMemoryLabel(0)->GetCaption(), L"Memory for compressing:");
  EXPECT_EQ(Form->GetMemoryLabel(1)->GetCaption(), L"Memory for decompressing:");

  // Each change moves the figures; Reset brings the first ones back.
  std::vector<std::wstring> seen{normal};
  const auto changed = [&](const char *What) {
    EXPECT_EQ(std::find(seen.begin(), seen.end(), shown()), seen.end()) << What << ": " << testing::PrintToString(shown());
    seen.push_back(shown());
  };
  pick(L"Compression level", L"Ultra");
  changed("Ultra");
  // A screen reader hears the figure shown now, and so does a late-bound client.
  const moxShellTests::TAccessibleClient line = moxShellTests::DescribeAccessible(Form->GetMemoryValue(0)->GetHandle());
  EXPECT_EQ(line.Name, Form->GetMemoryLabel(0)->GetCaption() + L" " + compressing());
  EXPECT_EQ(line.InvokedName, line.Name);
  pick(L"Threads", L"1");
  changed("one thread");
  pick(L"Compression method", L"PPMd");
  changed("PPMd");
  pick(L"Format", L"xz");
  changed("xz");
  pick(L"Format", L"7z");
  SendMessageW(Form->GetResetButton()->GetHandle(), BM_CLICK, 0, 0);
  EXPECT_EQ(shown(), normal);

  // More than the machine has: said in words and on the refused background; nothing is blocked.
  SetPhysicalMemoryOverride(64ull << 20);
  pick(L"Compression level", L"Ultra");
  EXPECT_NE(compressing().find(L", more than this computer has (64 MB)"), std::wstring::npos) << testing::PrintToString(compressing());
  EXPECT_EQ(Form->GetMemoryValue(0)->GetColor(), clRefusedValue);
  EXPECT_EQ(Out().substr(0, 4), L"x=9 ");
  // Saved to be looked at at every DPI: the warning fits its line and reads on its background.
  const TmoxShellUI &ui = Form->ShellUI();
  EXPECT_TRUE(moxShellTests::CaptureWindow(Form->GetHandle(), false)
                  .SaveBmp(moxShellTests::ProgramFolder() + L"\\dialog-memory-warning-" + std::to_wstring(ui.DpiX) + L"dpi.bmp"));
  pick(L"Compression level", L"Fastest");
  EXPECT_EQ(compressing().find(L"more than"), std::wstring::npos) << testing::PrintToString(compressing());
  EXPECT_NE(Form->GetMemoryValue(0)->GetColor(), clRefusedValue);
  SetPhysicalMemoryOverride(0);

  // A module's own settings: only its module knows what they cost. The list names the second "zip"
  // with its module.
  pick(L"Format", (L"zip (fx7zipown" + ModuleSuffix() + L")").c_str());
  EXPECT_EQ(shown(), L"unknown / unknown");
  Form.reset();
}

// A format without settings (a module's second "7z") shows "Format" and one line that says so, not
// a wall of greyed rows; choosing a format with settings brings every row back. The list tells the
// two "7z" apart by the module's name.
TEST_F(DialogWindowTest, AFormatWithoutSettingsSaysSoInPlaceOfItsRows) {
  TFixtureFolder folder;
  folder.AddFixture(L"fx7zipfork");
  TmoxRef<TmoxFormats> root = CreateFormats(folder.Path());
  Open(TmoxParameterSetPtr(root->Interface()));
  auto *format = static_cast<TmoxComboBox *>(Control(L"Format"));
  const std::wstring second = L"7z (fx7zipfork" + ModuleSuffix() + L")";
  const auto rowOf = [format](const std::wstring &AText) {
    for (int i = 0; i < format->GetItemCount(); ++i)
      if (format->GetItem(i) == AText) return i;
    ADD_FAILURE() << "no entry " << testing::PrintToString(AText);
    return 0;
  };
  const auto shownRows = [this] {
    int n = 0;
    for (int i = 0; i < Form->ParamControlCount(); ++i) n += Form->GetParamControl(i)->GetVisible() ? 1 : 0;
    return n;
  };
  const auto shownBoxes = [this] {
    int n = 0;
    for (int i = 0; i < Form->GroupBoxCount(); ++i) n += Form->GetGroupBox(i)->GetVisible() ? 1 : 0;
    return n;
  };
  const int allRows = shownRows(), allBoxes = shownBoxes();
  const int fullHeight = Form->GetClientHeight();
  ASSERT_NE(Form->GetNoSettingsNote(), nullptr);
  EXPECT_FALSE(Form->GetNoSettingsNote()->GetVisible());
  EXPECT_EQ(format->GetItem(0), L"7z");

  Pick(format, rowOf(second));
  EXPECT_EQ(Out(), L"");
  EXPECT_TRUE(Form->GetNoSettingsNote()->GetVisible());
  EXPECT_EQ(Form->GetNoSettingsNote()->GetCaption(), L"The chosen format offers no settings.");
  EXPECT_EQ(shownRows(), 1);  // "Format"
  EXPECT_EQ(shownBoxes(), 1);
  EXPECT_TRUE(format->GetVisible());
  EXPECT_EQ(Form->GetNoSettingsNote()->GetParent(), format->GetParent());
  EXPECT_GT(Form->GetNoSettingsNote()->GetTop(), format->GetTop() + format->GetHeight() - 1);
  EXPECT_LT(Form->GetClientHeight(), fullHeight);  // the hidden rows take no room
  EXPECT_TRUE(moxShellTests::CaptureWindow(Form->GetHandle(), false)
                  .SaveBmp(moxShellTests::ProgramFolder() + L"\\dialog-no-settings-" + std::to_wstring(Form->ShellUI().DpiX) + L"dpi.bmp"));

  Pick(format, rowOf(L"zstd"));
  EXPECT_FALSE(Form->GetNoSettingsNote()->GetVisible());
  EXPECT_EQ(shownRows(), allRows);
  EXPECT_EQ(shownBoxes(), allBoxes);
  EXPECT_EQ(Out().substr(0, 7), L"x=3 mt=");
  EXPECT_EQ(static_cast<TmoxComboBox *>(Control(L"Compression level"))->GetItemCount(), 22);
  EXPECT_TRUE(Errors.empty());
  Form.reset();
}

// With the 7-Zip-zstd fork's own 7z.dll (where it lies beside the project): zstd offers its levels
// and threads, and what is chosen is what the string says.
TEST_F(DialogWindowTest, TheForksZstdShowsItsLevelsAndThreads) {
  const std::filesystem::path forkDll = std::filesystem::path(ZS_PEER_DIR).lexically_normal() / L"7z.dll";
  std::error_code missing;
  if (!std::filesystem::is_regular_file(forkDll, missing))
    GTEST_SKIP() << "the 7-Zip-zstd fork's 7z.dll is not in ZS_PEER_DIR (it lies beside the project only where it is developed)";
  // The module is tried from a folder of the test's own, as a user places it beside the program.
  TFixtureFolder folder;
  std::filesystem::copy_file(forkDll, std::filesystem::path(folder.Path()) / L"7z.dll");
  // A file this system cannot load at all (a module for another processor) is a peer missing here.
  const std::wstring copy = folder.ModulePath(L"7z");
  if (HMODULE h = LoadLibraryExW(copy.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH)) {
    FreeLibrary(h);
  } else {
    const DWORD error = GetLastError();
    std::wstring reason = TmoxLibrary::LoadErrorText(error);
    if (const auto at = reason.find(L"%1"); at != std::wstring::npos) reason.replace(at, 2, L"7z.dll");
    GTEST_SKIP() << "the system cannot load the fork's 7z.dll: " << WideToUtf8(reason) << " (error " << error << ")";
  }
  static std::vector<std::wstring> moduleProblems;
  moduleProblems.clear();
  const TmoxModuleProblemHandler previous =
      SetModuleProblemHandler([](const std::wstring &AMessage) { moduleProblems.push_back(AMessage); });
  TmoxRef<TmoxFormats> root = CreateFormats(folder.Path());
  SetModuleProblemHandler(previous);
  Open(TmoxParameterSetPtr(root->Interface()));
  auto *format = static_cast<TmoxComboBox *>(Control(L"Format"));
  std::vector<std::wstring> formats;
  for (int i = 0; i < format->GetItemCount(); ++i) formats.push_back(format->GetItem(i));
  const auto zstd = std::find(formats.begin(), formats.end(), L"zstd");
  ASSERT_NE(zstd, formats.end()) << testing::PrintToString(formats) << " " << testing::PrintToString(moduleProblems);
  EXPECT_TRUE(moduleProblems.empty()) << testing::PrintToString(moduleProblems);
  EXPECT_NE(std::find(formats.begin(), formats.end(), L"7z (7z.dll)"), formats.end()) << testing::PrintToString(formats);
  Pick(format, static_cast<int>(zstd - formats.begin()));

  auto *level = static_cast<TmoxComboBox *>(Control(L"Compression level"));
  auto *threads = static_cast<TmoxComboBox *>(Control(L"Threads"));
  ASSERT_TRUE(level && threads);
  EXPECT_TRUE(level->GetEnabled());
  EXPECT_TRUE(threads->GetEnabled());
  ASSERT_EQ(level->GetItemCount(), 22);
  EXPECT_EQ(level->GetItem(0), L"Fastest");
  EXPECT_EQ(level->GetItem(18), L"19");
  EXPECT_EQ(level->GetItem(21), L"Ultra");
  ASSERT_EQ(threads->GetItemCount(), 8);
  Pick(level, 18);
  Pick(threads, 1);
  EXPECT_EQ(Out(), L"x=19 mt=2");
  EXPECT_FALSE(Form->GetNoSettingsNote()->GetVisible());
  EXPECT_TRUE(Errors.empty());
  Form.reset();
}

class ProgramTreeTest : public DialogWindowTest {
protected:
  void SetUp() override {
    DialogWindowTest::SetUp();
    Root = CreateFormats(Folder.Path());
    Open(TmoxParameterSetPtr(Root->Interface()));
  }
  void TearDown() override {
    DialogWindowTest::TearDown();
    Root.reset();
  }
  int RowOf(TmoxWinControl *Combo, const std::wstring &Text) {
    auto *combo = static_cast<TmoxComboBox *>(Combo);
    for (int i = 0; i < combo->GetItemCount(); ++i)
      if (combo->GetItem(i) == Text) return i;
    ADD_FAILURE() << "no row " << testing::PrintToString(Text);
    return -1;
  }
  TFixtureFolder Folder;
  TmoxRef<TmoxFormats> Root;
};

TEST_F(ProgramTreeTest, UltraFollowsTheLevelTableAndResetBringsTheDefaultsBack) {
  const std::wstring normal = Out();
  EXPECT_EQ(normal.substr(0, 48), L"x=5 0=LZMA2 0d=16777216B 0fb=32 s=2147483648B mt");
  EXPECT_EQ(normal.substr(normal.size() - 6), L" qs=on");

  Pick(Control(L"Compression level"), RowOf(Control(L"Compression level"), L"Ultra"));
  EXPECT_EQ(Out().substr(0, 49), L"x=9 0=LZMA2 0d=67108864B 0fb=64 s=4294967296B mt=");
  // Every control follows: the dictionary list shows the level's value.
  EXPECT_EQ(static_cast<TmoxComboBox *>(Control(L"Dictionary size"))->GetItemIndex(),
            RowOf(Control(L"Dictionary size"), L"64 MB"));

  SendMessageW(Form->GetResetButton()->GetHandle(), BM_CLICK, 0, 0);
  EXPECT_EQ(Out(), normal);
  EXPECT_EQ(static_cast<TmoxComboBox *>(Control(L"Compression level"))->GetItemIndex(),
            RowOf(Control(L"Compression level"), L"Normal"));
}

TEST_F(ProgramTreeTest, OpeningAListShowsTheChosenEntry) {
  auto *level = static_cast<TmoxComboBox *>(Control(L"Compression level"));
  const int ultra = RowOf(level, L"Ultra");
  Pick(level, ultra);
  EXPECT_EQ(level->GetItemIndex(), ultra);
  // The pointer out of the way: a list dropped under it follows it (in Tahoma at 144 DPI the level
  // list drops over the screen's centre, where the pointer starts); F4 opens it so, with the pointer elsewhere.
  SetCursorPos(GetSystemMetrics(SM_CXSCREEN) - 1, GetSystemMetrics(SM_CYSCREEN) - 1);
  SendMessageW(level->GetHandle(), CB_SHOWDROPDOWN, TRUE, 0);
  Application().ProcessMessages();
  EXPECT_EQ(level->GetItemIndex(), ultra);
  SendMessageW(level->GetHandle(), CB_SHOWDROPDOWN, FALSE, 0);
  Application().ProcessMessages();
  EXPECT_EQ(level->GetItemIndex(), ultra);
  EXPECT_EQ(Out().substr(0, 4), L"x=9 ");
}

TEST_F(ProgramTreeTest, FocusOrderIsOutEditResetThenTheGroups) {
  HWND form = Form->GetHandle();
  EXPECT_EQ(GetNextDlgTabItem(form, Form->GetOutEdit()->GetHandle(), FALSE), Form->GetResetButton()->GetHandle());
  EXPECT_EQ(GetNextDlgTabItem(form, Form->GetResetButton()->GetHandle(), FALSE), Form->GetParamControl(0)->GetHandle());
  // The out edit's text can be selected and copied.
  EXPECT_FALSE(GetWindowLongPtrW(Form->GetOutEdit()->GetHandle(), GWL_STYLE) & ES_READONLY);
}

}  // namespace

// The size CONTROL's caption takes in its font, '&' marks as it draws them.
SIZE ShownTextSize(TmoxWinControl &Control) {
  HWND window = Control.GetHandle();
  HDC dc = GetDC(window);
  const HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(window, WM_GETFONT, 0, 0)));
  RECT r{};
  const std::wstring text = Control.GetCaption();
  DrawTextW(dc, text.c_str(), -1, &r, DT_CALCRECT | DT_SINGLELINE);
  SelectObject(dc, old);
  ReleaseDC(window, dc);
  return {r.right, r.bottom};
}

// The dialog under a Russian user-interface language (chosen through the text language, as the
// program would take it from the system): every fixed caption in Russian, module and method names
// as they are, access keys unique, and every text as wide as it shows.
class RussianDialogTest : public DialogWindowTest {
protected:
  void SetUp() override {
    DialogWindowTest::SetUp();
    SetTextLanguage(0x0419);
    Folder.AddFixture(L"fx7zip");
    Root = CreateFormats(Folder.Path());
    Open(TmoxParameterSetPtr(Root->Interface()));
  }
  void TearDown() override {
    DialogWindowTest::TearDown();
    Root.reset();
  }
  // The captions of the group boxes, then the shown caption of the label of every enabled control
  // (check boxes: their own): at its default level, what the chosen format has.
  std::vector<std::wstring> Captions() {
    std::vector<std::wstring> captions;
    for (int i = 0; i < Form->GroupBoxCount(); ++i) captions.push_back(L"[" + Form->GetGroupBox(i)->GetCaption() + L"]");
    for (int i = 0; i < Form->ParamControlCount(); ++i) {
      TmoxWinControl *control = Form->GetParamControl(i);
      if (!control->GetEnabled()) continue;
      captions.push_back(dynamic_cast<Tmox7zParamCheckBox *>(control) ? MnemonicFreeText(control->GetCaption())
                                                                      : Form->GetParamLabel(i)->GetShownText());
    }
    return captions;
  }
  std::vector<std::wstring> Entries(const std::wstring &Caption) {
    auto *combo = static_cast<TmoxComboBox *>(Control(Caption));
    std::vector<std::wstring> entries;
    for (int i = 0; combo && i < combo->GetItemCount(); ++i) entries.push_back(combo->GetItem(i));
    return entries;
  }
  void PickFormat(const std::wstring &Name) {
    auto *format = static_cast<TmoxComboBox *>(Control(L"Формат"));
    for (int i = 0; i < format->GetItemCount(); ++i)
      if (format->GetItem(i) == Name) return Pick(format, i);
    ADD_FAILURE() << "no format " << testing::PrintToString(Name);
  }
  // Every access key of the dialog once; every caption as wide as its text, inside its group box,
  // clear of the control beside it, and every group box inside the window.
  void ExpectKeysUniqueAndNothingClipped() {
    std::vector<std::wstring> captions{Form->GetOutLabel()->GetCaption(), Form->GetResetButton()->GetCaption()};
    for (int i = 0; i < Form->ParamControlCount(); ++i) {
      TmoxWinControl *control = Form->GetParamControl(i);
      const bool checkBox = dynamic_cast<Tmox7zParamCheckBox *>(control) != nullptr;
      captions.push_back(checkBox ? control->GetCaption() : Form->GetParamLabel(i)->GetCaption());
      TmoxWinControl &caption = checkBox ? *control : *Form->GetParamLabel(i);
      const SIZE text = ShownTextSize(caption);
      EXPECT_GE(caption.GetWidth(), text.cx) << testing::PrintToString(caption.GetCaption());
      EXPECT_LE(caption.GetLeft() + caption.GetWidth(), caption.GetParent()->GetClientWidth());
      if (!checkBox) {
        EXPECT_LE(caption.GetLeft() + caption.GetWidth(), control->GetLeft());
      }
      EXPECT_LE(control->GetLeft() + control->GetWidth(), control->GetParent()->GetClientWidth());
    }
    std::set<wchar_t> keys;
    for (const std::wstring &caption : captions) {
      const auto key = MnemonicAccessKey(caption);
      ASSERT_TRUE(key) << testing::PrintToString(caption) << " has no access key";
      EXPECT_TRUE(keys.insert(FoldAccessKey(*key)).second) << testing::PrintToString(caption) << " repeats a key";
    }
    for (int i = 0; i < Form->GroupBoxCount(); ++i) {
      const TmoxWinControl &box = *Form->GetGroupBox(i);
      EXPECT_LE(box.GetLeft() + box.GetWidth(), Form->GetClientWidth()) << i;
      EXPECT_LE(box.GetTop() + box.GetHeight(), Form->GetClientHeight()) << i;
    }
  }
  TFixtureFolder Folder;
  TmoxRef<TmoxFormats> Root;
};

TEST_F(RussianDialogTest, FixedCaptionsOf7zXzAndZipAreRussian) {
  EXPECT_EQ(Form->GetCaption(), L"Диалог сжатия");
  EXPECT_EQ(Form->GetOutLabel()->GetShownText(), L"Выходные параметры");
  EXPECT_EQ(MnemonicFreeText(Form->GetResetButton()->GetCaption()), L"Сброс");
  EXPECT_EQ(Form->GetMemoryLabel(0)->GetCaption(), L"Память для сжатия:");
  EXPECT_EQ(Form->GetMemoryLabel(1)->GetCaption(), L"Память для распаковки:");
  EXPECT_EQ(Captions(), (std::vector<std::wstring>{L"[Сжатие]", L"[Шифрование]", L"Формат:", L"Метод сжатия:",
                                                   L"Уровень сжатия:", L"Размер словаря:", L"Размер слова:",
                                                   L"Размер блока:", L"Число потоков:", L"Сортировать файлы",
                                                   L"Шифровать архив"}));
  EXPECT_EQ(Entries(L"Уровень сжатия"), (std::vector<std::wstring>{L"Без сжатия", L"Скоростной", L"Быстрый",
                                                                  L"Нормальный", L"Максимальный", L"Ультра"}));
  EXPECT_EQ(Entries(L"Метод сжатия"), (std::vector<std::wstring>{L"LZMA2", L"LZMA", L"PPMd", L"BZip2"}));
  const std::vector<std::wstring> solid = Entries(L"Размер блока");
  EXPECT_EQ(solid.front(), L"Не непрерывный");
  EXPECT_EQ(solid.back(), L"Непрерывный");
  ExpectKeysUniqueAndNothingClipped();

  PickFormat(L"xz");
  EXPECT_EQ(Captions(), (std::vector<std::wstring>{L"[Сжатие]", L"[Шифрование]", L"Формат:", L"Уровень сжатия:", L"Размер словаря:",
                                                   L"Размер слова:", L"Число потоков:"}));
  ExpectKeysUniqueAndNothingClipped();

  PickFormat(L"zip");
  EXPECT_EQ(Captions(), (std::vector<std::wstring>{L"[Сжатие]", L"[Шифрование]", L"Формат:", L"Метод сжатия:",
                                                   L"Уровень сжатия:", L"Размер слова:", L"Число проходов:",
                                                   L"Число потоков:", L"Шифровать архив"}));
  EXPECT_EQ(Entries(L"Метод сжатия").front(), L"Deflate");
  ExpectKeysUniqueAndNothingClipped();
  EXPECT_TRUE(Errors.empty());
}
