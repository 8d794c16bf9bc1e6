// Formats of modules in the Compress dialog: a format without settings, and the 7-Zip-zstd fork's
// own module where it lies beside the project.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "DialogWindowTestSupport.h"
#include "FixtureFolder.h"
#include "ShellTestSupport.h"
#include "moxFormats.h"
#include "moxText.h"

namespace {

using namespace moxDialogTests;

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

}  // namespace
