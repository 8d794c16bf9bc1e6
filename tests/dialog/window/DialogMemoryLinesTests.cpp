// The two memory lines of the Compress dialog over the fixture modules' formats.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "DialogWindowTestSupport.h"
#include "FixtureFolder.h"
#include "ShellTestSupport.h"
#include "moxFormats.h"
#include "moxSystem.h"

namespace {

using namespace moxDialogTests;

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

}  // namespace
