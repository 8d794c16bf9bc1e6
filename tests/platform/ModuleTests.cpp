// Module services: folder listings, loading and looking up exports, the interface-layout check and
// the program's folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "FixtureFolder.h"
#include "moxModule.h"

TEST(FolderListing, MatchesThePatternAndFlagsFolders) {
  TFixtureFolder folder;
  folder.AddFixture(L"fxempty");
  folder.AddFile(L"readme.txt", "text");
  // The folder's name ends like a module's, so it matches the pattern; callers have to look at
  // IsDirectory before loading an entry.
  folder.AddSubfolder(L"sub" + ModuleSuffix());
  std::vector<TmoxFolderEntry> entries = ListFolder(folder.Path(), ModulePattern());
  // Sorting by name fixes the indexes used below, whatever order the listing has.
  std::sort(entries.begin(), entries.end(), [](const auto &a, const auto &b) { return a.Name < b.Name; });
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].Name, L"fxempty" + ModuleSuffix());
  EXPECT_FALSE(entries[0].IsDirectory);
  EXPECT_EQ(entries[1].Name, L"sub" + ModuleSuffix());
  EXPECT_TRUE(entries[1].IsDirectory);

  // A folder without its separator is the same folder; a missing or unnamed one lists nothing.
  std::wstring bare = folder.Path();
  // Path() ends with a separator, and this removes just that character.
  bare.pop_back();
  EXPECT_EQ(ListFolder(bare, L"*.txt").size(), 1u);
  EXPECT_TRUE(ListFolder(folder.Path() + L"missing", ModulePattern()).empty());
  EXPECT_TRUE(ListFolder(L"", ModulePattern()).empty());
}

TEST(FolderListing, TrailingSeparatorIsAddedOnce) {
  const std::wstring once = IncludeTrailingSeparator(L"dir");
  EXPECT_EQ(once.size(), 4u);
  EXPECT_EQ(IncludeTrailingSeparator(once), once);
  // An empty path stays empty, since a lone separator would name the root folder.
  EXPECT_EQ(IncludeTrailingSeparator(L""), L"");
}

TEST(ModuleLoading, LoadsLooksUpAndReportsFailures) {
  TFixtureFolder folder;
  folder.AddFixture(L"fxempty");
  folder.AddFixture(L"fxoldlayout");
  // This file exists but is no library, so its load fails for another reason than the missing one
  // below.
  folder.AddFile(L"notalib" + ModuleSuffix(), "this is no library");

  std::uint32_t error = 0;
  TmoxLibrary module = TmoxLibrary::Load(folder.ModulePath(L"fxempty"), error);
  ASSERT_TRUE(module.IsLoaded());
  EXPECT_EQ(error, 0u);
  EXPECT_NE(module.GetProcAddress("GetModuleProp"), nullptr);
  EXPECT_EQ(module.GetProcAddress("GetNumberOfFormats"), nullptr);
  EXPECT_TRUE(module.SharesInterfaceLayout());

  TmoxLibrary moved = std::move(module);
  // The handle has passed to moved, so the emptied object must answer lookups with null.
  EXPECT_FALSE(module.IsLoaded());
  EXPECT_EQ(module.GetProcAddress("GetModuleProp"), nullptr);
  EXPECT_TRUE(moved.IsLoaded());
  moved.Unload();
  EXPECT_FALSE(moved.IsLoaded());

  // A module answering with another interface type is refused where the check applies.
  TmoxLibrary old = TmoxLibrary::Load(folder.ModulePath(L"fxoldlayout"), error);
  ASSERT_TRUE(old.IsLoaded());
  // Where the layout check does not apply, the same module is expected to pass.
  EXPECT_EQ(old.SharesInterfaceLayout(), !ModuleLayoutIsChecked());

  for (const std::wstring &path : {folder.ModulePath(L"notalib"), folder.ModulePath(L"missing")}) {
    TmoxLibrary none = TmoxLibrary::Load(path, error);
    EXPECT_FALSE(none.IsLoaded());
    EXPECT_NE(error, 0u);
  }
}

TEST(ProgramFolder, IsTheFolderOfTheRunningProgram) {
  const std::wstring folder = ProgramFolder();
  ASSERT_FALSE(folder.empty());
  // Adding a separator changes nothing, so the folder already ends with one.
  EXPECT_EQ(IncludeTrailingSeparator(folder), folder);
  // With an error code, a failed lookup gives false instead of throwing.
  std::error_code ec;
  EXPECT_TRUE(std::filesystem::is_directory(std::filesystem::path(folder), ec));
  EXPECT_TRUE(RestrictLibrarySearchPath());
}
