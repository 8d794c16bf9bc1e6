// The Compress dialog over the program's own tree: the built-in 7z set over a folder without modules.
#include <gtest/gtest.h>

#include <string>

#include "DialogWindowTestSupport.h"
#include "FixtureFolder.h"
#include "moxFormats.h"

namespace {

using namespace moxDialogTests;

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
