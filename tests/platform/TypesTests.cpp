// System strings and text services of the platform layer.
#include <gtest/gtest.h>

#include <cstring>

#include "moxText.h"
#include "moxTypes.h"

namespace {

// Calls the system string functions and the text helpers directly with literal inputs. The tests
// share no state, so they can run in any order.
TEST(SystemString, LengthPrefixAndTerminator) {
  BSTR s = SysAllocString(L"abc");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(SysStringLen(s), 3u);
  EXPECT_EQ(SysStringByteLen(s), 3 * sizeof(OLECHAR));
  UINT prefix;
  std::memcpy(&prefix, reinterpret_cast<const char *>(s) - sizeof(UINT), sizeof prefix);
  EXPECT_EQ(prefix, 3 * sizeof(OLECHAR));  // the byte count stands right before the text
  EXPECT_EQ(s[3], L'\0');
  SysFreeString(s);

  // The length is passed as a count, so raw bytes need no terminator. The registry tests read a
  // class ID from a BSTR of this same 16-byte form.
  const char bytes[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  BSTR b = SysAllocStringByteLen(bytes, 16);
  EXPECT_EQ(SysStringByteLen(b), 16u);
  EXPECT_EQ(std::memcmp(b, bytes, 16), 0);
  SysFreeString(b);

  EXPECT_EQ(SysAllocString(nullptr), nullptr);
  EXPECT_EQ(SysStringLen(nullptr), 0u);
  SysFreeString(nullptr);
}

TEST(TextServices, LocaleComparison) {
  EXPECT_EQ(CompareTextLocale(L"LZMA", L"LZMA", false), 0);
  EXPECT_NE(CompareTextLocale(L"lzma", L"LZMA", false), 0);
  EXPECT_EQ(CompareTextLocale(L"lzma", L"LZMA", true), 0);
  EXPECT_LT(CompareTextLocale(L"BZip2", L"LZMA", true), 0);
  // By code units 'Z' (0x5A) stands before 'l' (0x6C); only with case ignored does "ZSTD" come
  // after "lz4".
  EXPECT_GT(CompareTextLocale(L"ZSTD", L"lz4", true), 0);
  // A null text compares as an empty one.
  EXPECT_EQ(CompareTextLocale(nullptr, L"", false), 0);
}

TEST(TextServices, Utf16LengthAndUtf8RoundTrip) {
  EXPECT_EQ(Utf16Length(L"abc"), 3u);
  EXPECT_EQ(Utf16Length(nullptr), 0u);
  const std::wstring text = L"Gr\u00F6\u00DFe \u0436 \u20AC";
  EXPECT_EQ(Utf8ToWide(WideToUtf8(text)), text);
  EXPECT_EQ(WideToUtf8(L"\u00E9"), "\xC3\xA9");
  // 0xFF can't occur in UTF-8, so it becomes one U+FFFD and its neighbours survive. The literals
  // are split because 'b' would otherwise be read as a further hex digit.
  EXPECT_EQ(Utf8ToWide("a\xFF" "b"), L"a\uFFFD" L"b");
}

}  // namespace
