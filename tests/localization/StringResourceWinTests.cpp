// Windows: string resources read from real modules loaded as data files.
#include <gtest/gtest.h>

#include "mox7zUtils.h"
#include "moxShellStrings.h"

namespace {

// Built beside the test program, which is where a module name without a path is looked for.
const wchar_t *const kFixture = L"moxstrings.dll";

}  // namespace

TEST(StringResources, TextsOfAModuleLoadedAsDataFile) {
  TmoxShellStrings strings(kFixture);
  EXPECT_EQ(strings.GetString(1), L"%s Mo");
  EXPECT_EQ(strings.GetString(3), L"Fixture");
  EXPECT_EQ(strings.GetString(99), L"");  // no such ID
  const std::wstring text = strings.GetString(2);  // exactly 256 characters
  EXPECT_EQ(text.size(), 256u);
  EXPECT_EQ(text.back(), L'!');
}

TEST(StringResources, ModuleNamesCompareWithoutCaseAndExpandVariables) {
  TmoxShellStrings lower(kFixture), upper(L"MOXSTRINGS.DLL");
  ASSERT_NE(lower.GetHandle(), nullptr);
  EXPECT_EQ(upper.GetHandle(), lower.GetHandle());

  void *propsys = LoadStringModule(L"%SystemRoot%\\system32\\propsys.dll");
  EXPECT_NE(propsys, nullptr);
  EXPECT_EQ(LoadStringModule(L"%SYSTEMROOT%\\System32\\PROPSYS.DLL"), propsys);
}

TEST(StringResources, MissingModuleRaisesTheSystemError) {
  try {
    TmoxShellStrings(L"mox-no-such-module.dll").GetString(1);
    ADD_FAILURE() << "no error";
  } catch (const EOSError &e) {
    EXPECT_NE(e.ErrorCode, 0u);
  }
}

TEST(StringResources, SizePatternsOfThisSystemHoldOneStringPlaceholder) {
  for (auto pattern : {GetSizeFormatBytes, GetSizeFormatKB, GetSizeFormatMB, GetSizeFormatGB, GetSizeFormatTB,
                       GetSizeFormatPB, GetSizeFormatEB})
    EXPECT_TRUE(IsSingleStringPattern(pattern()));
  EXPECT_NE(FormatStringPattern(GetSizeFormatMB(), L"64").find(L"64"), std::wstring::npos);
}
