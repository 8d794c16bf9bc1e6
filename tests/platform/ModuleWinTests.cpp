// Windows: loading a module where the system does not know the restricted search flags.
#include <gtest/gtest.h>

#include <vector>

#include "moxErrorText.h"
#include "moxModule_win.h"

namespace {

// A loader as an old system has it: the restricted search flags are an invalid parameter.
std::vector<DWORD> gFlagsSeen;
HMODULE WINAPI LoaderWithoutSearchFlags(LPCWSTR path, HANDLE file, DWORD flags) {
  gFlagsSeen.push_back(flags);
  if (flags & (LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_DEFAULT_DIRS)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return LoadLibraryExW(path, file, flags);
}

// A loader that fails for another reason: no second attempt.
HMODULE WINAPI LoaderOfAMissingFile(LPCWSTR, HANDLE, DWORD flags) {
  gFlagsSeen.push_back(flags);
  SetLastError(ERROR_MOD_NOT_FOUND);
  return nullptr;
}

std::wstring ThisProgram() {
  wchar_t path[MAX_PATH];
  const DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
  return std::wstring(path, n);
}

}  // namespace

TEST(ModuleLoadingWin, FallsBackToTheFullPathWhereTheSearchFlagsAreUnknown) {
  gFlagsSeen.clear();
  DWORD error = 1;
  HMODULE h = LoadModuleFile(ThisProgram(), LoaderWithoutSearchFlags, error);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(error, 0u);
  EXPECT_EQ(gFlagsSeen, (std::vector<DWORD>{LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_DEFAULT_DIRS,
                                            LOAD_WITH_ALTERED_SEARCH_PATH}));
  FreeLibrary(h);
}

TEST(ModuleLoadingWin, OtherFailuresAreReportedAsTheyAre) {
  gFlagsSeen.clear();
  DWORD error = 0;
  EXPECT_EQ(LoadModuleFile(L"C:\\nowhere\\none.dll", LoaderOfAMissingFile, error), nullptr);
  EXPECT_EQ(error, static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
  EXPECT_EQ(gFlagsSeen.size(), 1u);
}

namespace {

// A code the system has no text for gives no text (the caller then shows the code alone).
TEST(SystemErrorTextWin, NoTextForACodeTheSystemDoesNotKnow) { EXPECT_EQ(SystemErrorText(0x20001234u), L""); }

}  // namespace
