// The Compress dialog over hand-made parameter trees: the group boxes and controls a tree gives, what
// a screen reader meets of them, and the trees the dialog refuses or shows as they are.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "DialogWindowTestSupport.h"
#include "ShellTestSupport.h"

#include <oleacc.h>

namespace {

using namespace moxDialogTests;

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

}  // namespace
