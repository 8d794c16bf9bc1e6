// Linux: module files whose names are not UTF-8 are found and loaded by the system's own bytes.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "FixtureFolder.h"
#include "moxModule.h"
#include "moxText.h"

TEST(ModulePaths, AModuleNamedInLatin1InALatin1FolderIsListedAndLoads) {
  TFixtureFolder folder;
  folder.AddFixture(L"fxempty");
  const std::filesystem::path base(WideToUtf8(folder.Path()));
  const std::string latin1Folder = "caf\xE9";         // "café" in Latin-1: no UTF-8
  const std::string latin1Name = "m\xF6" "dul.so";  // "mödul.so"
  std::filesystem::create_directory(base / latin1Folder);
  std::filesystem::rename(base / "fxempty.so", base / latin1Folder / latin1Name);

  const std::wstring widened = PathToWide(base.string() + latin1Folder);
  const std::vector<TmoxFolderEntry> entries = ListFolder(widened, ModulePattern());
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(WideToPath(entries[0].Name), latin1Name);

  std::uint32_t error = 0;
  TmoxLibrary module = TmoxLibrary::Load(IncludeTrailingSeparator(widened) + entries[0].Name, error);
  EXPECT_TRUE(module.IsLoaded());
  EXPECT_EQ(error, 0u);
  module.Unload();
  std::filesystem::remove_all(base / latin1Folder);
}

TEST(ModulePaths, FileNameBytesSurviveTheWideFormUnchanged) {
  for (const std::string &bytes : {std::string("plain.so"), std::string("\xC3\xA9t\xC3\xA9.so"), std::string("\xE9t\xE9"),
                                  std::string("\xC3"), std::string("\xED\xB2\x80"), std::string("\xF0\x9F\x98\x80\xFF")})
    EXPECT_EQ(WideToPath(PathToWide(bytes)), bytes);
  EXPECT_EQ(PathToWide("\xC3\xA9"), L"\u00E9");  // valid UTF-8 reads as the text it is
}
