// How error codes are written for people: the hexadecimal form and the system's own words.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "moxErrorText.h"

namespace {

struct THexCase {
  std::uint32_t Code;
  const char *Text;
};

TEST(HResultText, EightUpperCaseDigits) {
  const THexCase cases[] = {
      {0x00000000u, "0x00000000"},  // leading zeros kept
      {0x8007000Eu, "0x8007000E"},  // a failure HRESULT: its sign bit is no minus sign
      {0xC0000005u, "0xC0000005"},  // an exception code
      {0x0000abcdu, "0x0000ABCD"},  // upper-case letters
      {0xFFFFFFFFu, "0xFFFFFFFF"},
  };
  for (const THexCase &c : cases) {
    const HRESULT code = static_cast<HRESULT>(c.Code);
    EXPECT_EQ(HResultText(code), c.Text) << c.Text;
    EXPECT_EQ(HResultTextW(code), std::wstring(c.Text, c.Text + std::char_traits<char>::length(c.Text))) << c.Text;
  }
}

// Code 2 is "file not found" for Windows (ERROR_FILE_NOT_FOUND) and for errno (ENOENT) alike.
TEST(SystemErrorText, TheSystemsWordsOnOneLine) {
  const std::wstring text = SystemErrorText(2);
  ASSERT_FALSE(text.empty());
  const wchar_t last = text.back();
  EXPECT_TRUE(last != L'\n' && last != L'\r' && last != L' ') << "trailing blank or line break";
  EXPECT_EQ(text.find(L'\n'), std::wstring::npos);
}

}  // namespace
