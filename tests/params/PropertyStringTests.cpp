// The grammar of the encoder property string and of 7-Zip's switch line: one table per rule.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mox7zPropertyString.h"
#include "moxText.h"

namespace {

// Checks how text is cut into property items, how their values are read as sizes or switches, and
// how items are written back as a property string or a 7-Zip switch line. Most tests walk a table
// in which a null expectation or a false flag marks input that must be refused. ReadPropItem and
// ReadPropItems come first in the flow; SplitJoinedValue and SplitMethodProperties work on the
// items they give. U8 makes a row's text printable, so that a failure names its input.
std::string U8(const std::wstring &s) { return WideToUtf8(s); }

// The keys (and values) of a text's items as "key=value" or "key" words, or "bad:WORD".
std::wstring Items(std::wstring_view text) {
  std::vector<TmoxPropItem> items;
  TmoxPropItem bad;
  // One bad word refuses the whole text. The items read before it are dropped, and "x=9 -m" gives
  // just "bad:-m".
  if (!ReadPropItems(text, items, bad)) return L"bad:" + bad.Text;
  std::wstring out;
  for (const TmoxPropItem &i : items) {
    if (!out.empty()) out += L'|';
    // A format switch has an empty key and carries the format as its value, so "-t7z" shows as
    // "-t:=7z". HasValue keeps "key=", with an empty value, apart from the bare "qs".
    out += (i.FormatSwitch ? L"-t:" : L"") + i.Key + (i.HasValue ? L"=" + i.Value : L"");
  }
  return out;
}

TEST(PropertyString, BlanksSeparateItems) {
  const struct {
    const wchar_t *Text, *Items;
  } kCases[] = {
      {L"x=9 0=LZMA2", L"x=9|0=LZMA2"},
      {L"x=9\t0=LZMA2", L"x=9|0=LZMA2"},
      {L"x=9\u00A00=LZMA2", L"x=9|0=LZMA2"},  // no-break space, as documents copy it
      {L"x=9\u30000=LZMA2", L"x=9|0=LZMA2"},  // ideographic space, as East Asian input types it
      {L"  x=9 \r\n 0=LZMA2  ", L"x=9|0=LZMA2"},
      {L"", L""},
      {L" \u00A0\t", L""},
      {L"x=9\u20090=LZMA2", L"x=9\u20090=LZMA2"},  // a thin space is no blank: one item
  };
  for (const auto &c : kCases) EXPECT_EQ(Items(c.Text), c.Items) << U8(c.Text);
}

TEST(PropertyString, ItemForms) {
  // The prefixes -m and -t are taken in either letter case and removed. A closing plus or minus
  // becomes the value, so "-mqs+" reads as qs with "+". Refused are an item with no key, a prefix
  // with nothing after it, and other switches.
  const struct {
    const wchar_t *Text, *Items;
  } kCases[] = {
      {L"0d=64m", L"0d=64m"},
      {L"-m0d=64m", L"0d=64m"},
      {L"-M0d=64m", L"0d=64m"},
      {L"key=", L"key="},         // an empty value
      {L"qs", L"qs"},             // a switch that is on
      {L"-mqs+ -mhe-", L"qs=+|he=-"},
      {L"-t7z -tGZip", L"-t:=7z|-t:=GZip"},
      {L"-T7z", L"-t:=7z"},
      {L"=1", L"bad:=1"},
      {L"x=9 -m", L"bad:-m"},
      {L"+x", L"bad:+x"},
      {L"-mx=9 -p", L"bad:-p"},
      {L"-t", L"bad:-t"},
  };
  for (const auto &c : kCases) EXPECT_EQ(Items(c.Text), c.Items) << U8(c.Text);
}

TEST(PropertyString, KeysCompareWithAsciiLettersInAnyCase) {
  const struct {
    const wchar_t *A, *B;
    bool Same;
  } kCases[] = {
      {L"x", L"X", true},
      {L"0fb", L"0FB", true},
      {L"lzma2", L"LZMA2", true},
      {L"mt", L"mt ", false},
      {L"d", L"0d", false},
      // Other letters as they are: a key is 7-Zip's, and 7-Zip folds only ASCII; so no user's
      // locale (Turkish dotless i) makes two keys equal or different.
      {L"\u0416", L"\u0436", false},
      {L"i", L"\u0130", false},
  };
  for (const auto &c : kCases) EXPECT_EQ(SameKey(c.A, c.B), c.Same) << U8(c.A) << " / " << U8(c.B);
  // Folding keeps to the rule of the comparison: the ASCII letters turn small, the Cyrillic one
  // stays as it is.
  EXPECT_EQ(FoldedKey(L"0FB\u0416"), L"0fb\u0416");
}

TEST(PropertyString, JoinedValueFollowsAKeyOfLetters) {
  // The key is the run of ASCII letters before the first digit: "-md64m" splits into d and 64m. A
  // key that starts with a number, an item without digits and one that already has a value are not
  // split.
  const struct {
    const wchar_t *Text, *Key, *Value;  // Key null: not read so
  } kCases[] = {
      {L"-mx9", L"x", L"9"}, {L"-mmt4", L"mt", L"4"}, {L"-md64m", L"d", L"64m"},
      {L"-mx", nullptr, nullptr}, {L"-m0d64m", nullptr, nullptr}, {L"-mx=9", nullptr, nullptr},
      {L"-m\u0416x9", nullptr, nullptr},
  };
  for (const auto &c : kCases) {
    TmoxPropItem item, split;
    ASSERT_TRUE(ReadPropItem(c.Text, item)) << U8(c.Text);
    ASSERT_EQ(SplitJoinedValue(item, split), c.Key != nullptr) << U8(c.Text);
    if (c.Key) {
      EXPECT_EQ(split.Key, c.Key);
      EXPECT_EQ(split.Value, c.Value);
      // The split item keeps the whole word as it was written, not just its own parts.
      EXPECT_EQ(split.Text, c.Text);
    }
  }
}

TEST(PropertyString, MethodWithItsProperties) {
  // The properties take over the method's number: 0=LZMA2 followed by d=64m gives 0d=64m, and the
  // joined form o32 gives 0o=32. One empty part, even after a closing colon, or a switch among the
  // parts refuses the whole item.
  const struct {
    const wchar_t *Text, *Method, *Properties;  // Method null: refused
  } kCases[] = {
      {L"-m0=LZMA2:d=64m:fb=64", L"LZMA2", L"0d=64m|0fb=64"},
      {L"-m0=PPMd:mem=256m:o32", L"PPMd", L"0mem=256m|0o=32"},
      {L"-mm=Deflate:fb=258", L"Deflate", L"fb=258"},  // zip's method key has no number
      {L"0=LZMA2", L"LZMA2", L""},
      {L"-m0=LZMA2:d=64m:", nullptr, nullptr},
      {L"-m0=LZMA2:-mx", nullptr, nullptr},
      {L"-m0=LZMA2::d=1m", nullptr, nullptr},
  };
  for (const auto &c : kCases) {
    TmoxPropItem item, method;
    std::vector<TmoxPropItem> properties;
    ASSERT_TRUE(ReadPropItem(c.Text, item)) << U8(c.Text);
    ASSERT_EQ(SplitMethodProperties(item, method, properties), c.Method != nullptr) << U8(c.Text);
    if (!c.Method) continue;
    EXPECT_EQ(method.Value, c.Method) << U8(c.Text);
    std::wstring shown;
    for (const TmoxPropItem &p : properties) shown += (shown.empty() ? L"" : L"|") + p.Key + L"=" + p.Value;
    EXPECT_EQ(shown, c.Properties) << U8(c.Text);
    // The first three characters, "-m0" or "-mm", show that a property's Text still starts like
    // the switch it came from.
    for (const TmoxPropItem &p : properties) EXPECT_TRUE(p.Text.starts_with(std::wstring(c.Text).substr(0, 3))) << U8(p.Text);
  }
}

TEST(PropertyString, SizesTakeSevenZipsUnits) {
  // Units are powers of 1024 in either letter case, with an optional B after them: 64Mb is 64 *
  // 2^20. A negative number is taken without a unit and kept as its 64-bit pattern, so -1 gives
  // 2^64 - 1. Overflow is refused after scaling too: 17179869184G is 2^34 * 2^30 = 2^64, one too
  // many.
  const struct {
    const wchar_t *Text;
    bool Ok;
    std::uint64_t Value;
  } kCases[] = {
      {L"0", true, 0}, {L"67108864B", true, 67108864}, {L"64m", true, 64ull << 20}, {L"64Mb", true, 64ull << 20},
      {L"3k", true, 3ull << 10}, {L"2G", true, 2ull << 30}, {L"1t", true, 1ull << 40}, {L"7b", true, 7},
      {L"-1", true, ~0ull}, {L"-9223372036854775808", true, 1ull << 63}, {L"18446744073709551615", true, ~0ull},
      {L"18446744073709551616", false, 0}, {L"17179869184G", false, 0}, {L"16777216t", false, 0},
      {L"64mm", false, 0}, {L"m", false, 0}, {L"", false, 0}, {L"-0", false, 0}, {L"-5k", false, 0},
      {L"64 m", false, 0}, {L"1bB", false, 0}, {L"0x10", false, 0}, {L"1p", false, 0},
  };
  for (const auto &c : kCases) {
    // Starts at a number no row expects, so a parser that reports success without storing a result
    // is caught.
    std::uint64_t v = 12345;
    EXPECT_EQ(ParseSizeText(c.Text, v), c.Ok) << U8(c.Text);
    if (c.Ok) {
      EXPECT_EQ(v, c.Value) << U8(c.Text);
    }
  }
}

TEST(PropertyString, BareNumbersBelow32AreExponents) {
  // "24" means 2^24, and "0" means 1, not nothing. A unit, a sign or an exponent of 32 and above
  // is refused.
  const struct {
    const wchar_t *Text;
    bool Ok;
    std::uint64_t Value;
  } kCases[] = {{L"24", true, 1ull << 24}, {L"0", true, 1}, {L"31", true, 1ull << 31},
                {L"32", false, 0},       {L"24b", false, 0}, {L"-1", false, 0}, {L"", false, 0}};
  for (const auto &c : kCases) {
    std::uint64_t v = 0;
    EXPECT_EQ(ParseSizeExponent(c.Text, v), c.Ok) << U8(c.Text);
    if (c.Ok) {
      EXPECT_EQ(v, c.Value) << U8(c.Text);
    }
  }
}

TEST(PropertyString, SwitchWords) {
  // These words differ from those PropConvert takes for VT_BOOL: true and false count here, but
  // yes does not.
  const struct {
    const wchar_t *Text;
    bool Ok, On;
  } kCases[] = {{L"on", true, true},   {L"ON", true, true},    {L"+", true, true},  {L"true", true, true},
                {L"True", true, true}, {L"off", true, false},  {L"-", true, false}, {L"false", true, false},
                {L"FALSE", true, false}, {L"", false, false},  {L"yes", false, false}, {L"1", false, false},
                {L"onn", false, false}};
  for (const auto &c : kCases) {
    // Starts as the opposite of the expected state, so success without a stored result fails the
    // row.
    bool on = !c.On;
    EXPECT_EQ(ParseSwitchWord(c.Text, on), c.Ok) << U8(c.Text);
    if (c.Ok) {
      EXPECT_EQ(on, c.On) << U8(c.Text);
    }
  }
  EXPECT_STREQ(WrittenSwitch(true), L"on");
  EXPECT_STREQ(WrittenSwitch(false), L"off");
}

TEST(PropertyString, WrittenForms) {
  EXPECT_EQ(WrittenSize(67108864), L"67108864B");
  EXPECT_EQ(WrittenSize(-1), L"-1B");
  std::wstring text;
  // The blank goes between items and not in front of the first. An empty value still gets its
  // equals sign, which keeps "e=" from reading back as a bare switch.
  AppendPropItem(text, L"x", L"5");
  AppendPropItem(text, L"0", L"LZMA2");
  AppendPropItem(text, L"e", L"");
  EXPECT_EQ(text, L"x=5 0=LZMA2 e=");
  // The largest unit that divides the size without remainder is used: 921600 is 900 * 1024 and
  // gives 900k, while 1536 MB would be 1.5 GB and stays 1536m.
  const struct {
    std::uint64_t Bytes;
    const wchar_t *Text;
  } kSizes[] = {{67108864, L"64m"},  {4ull << 30, L"4g"},  {1ull << 40, L"1t"},       {3ull << 40, L"3t"},
                {1536ull << 20, L"1536m"}, {921600, L"900k"}, {1536, L"1536b"}, {0, L"0b"}, {1, L"1b"}};
  for (const auto &c : kSizes) {
    EXPECT_EQ(SwitchSize(c.Bytes), c.Text) << c.Bytes;
    std::uint64_t back = 0;
    // The written form has to read back as the same number of bytes, zero included.
    EXPECT_TRUE(ParseSizeText(SwitchSize(c.Bytes), back) && back == c.Bytes) << c.Bytes;
  }
}

TEST(PropertyString, SwitchLines) {
  // For the key s, size 0 is written as off and the largest signed 64-bit number as on; sizes in
  // between stay sizes, as 4294967296B gives 4g.
  const std::vector<TmoxSwitchedSize> solid{{L"s", 0, 0x7FFFFFFFFFFFFFFFull}};
  // The closing B marks a value as a size: 0d=67108864B becomes 64m, while mt=4294967295 has none
  // and keeps its digits.
  const struct {
    const wchar_t *Format, *Properties, *Line, *Problem;
  } kCases[] = {
      {L"7z", L"x=9 0=LZMA2 0d=67108864B 0fb=64 s=4294967296B mt=8 qs=on",
       L"-t7z -mx=9 -m0=LZMA2 -md=64m -mfb=64 -ms=4g -mmt=8 -mqs=on", nullptr},
      {L"7z", L"x=9 0=PPMd 0mem=201326592B 0o=32 s=9223372036854775807B mt=4294967295 qs=on",
       L"-t7z -mx=9 -m0=PPMd -mmem=192m -mo=32 -ms=on -mmt=4294967295 -mqs=on", nullptr},
      {L"7z", L"x=0 s=0B", L"-t7z -mx=0 -ms=off", nullptr},
      {L"zip", L"x=5 m=Deflate fb=32 pass=1 mt=8", L"-tzip -mx=5 -mm=Deflate -mfb=32 -mpass=1 -mmt=8", nullptr},
      {L"bzip2", L"x=5 d=921600B pass=1", L"-tbzip2 -mx=5 -md=900k -mpass=1", nullptr},
      {L"tar", L"", L"-ttar", nullptr},
      // A size that is no whole unit keeps its bytes.
      {L"xz", L"d=1536B", L"-txz -md=1536b", nullptr},
      // Booleans a parameter left as True/False are 7-Zip's on/off, which alone it takes.
      {L"fx", L"x=9 fxs=True fxt=False", L"-tfx -mx=9 -mfxs=on -mfxt=off", nullptr},
      // The first method's keys keep their number where the bare key would be the format's own.
      {L"7z", L"0s=1B 0mtx=2 0xy=3 1d=4B", L"-t7z -m0s=1b -m0mtx=2 -m0xy=3 -m1d=4b", nullptr},
      {L"7z", L"d=1B 0d=2B", L"-t7z -md=1b -m0d=2b", nullptr},
      {L"my fmt", L"x=1", nullptr, L"\"my fmt\""},
      {L"7z", L"x=9 key=a\u00E9", nullptr, L"\"key=a\u00E9\""},
      {L"7z", L"x=9 0=LZMA2:d=1m", nullptr, L"\"0=LZMA2:d=1m\""},
      {L"7z", L"x=9 v=(?)", nullptr, L"\"v=(?)\""},
      {L"7z", L"x=9 he", nullptr, L"\"he\""},
      {L"7z", L"=9", nullptr, L"\"=9\""},
  };
  for (const auto &c : kCases) {
    const TmoxSwitchLine line = WriteSwitchLine(c.Format, c.Properties, solid);
    if (c.Line) {
      EXPECT_TRUE(line.Ok()) << U8(c.Properties) << ": " << U8(line.Problem);
      EXPECT_EQ(line.Line, c.Line) << U8(c.Properties);
    } else {
      EXPECT_FALSE(line.Ok()) << U8(c.Properties) << " gave " << U8(line.Line);
      // A refused item leaves no partial line behind, so the items before it cannot be run by
      // mistake.
      EXPECT_TRUE(line.Line.empty());
      EXPECT_EQ(line.ProblemArgument, c.Problem) << U8(line.Problem);
    }
  }
  // The switch words stand for a size only where the caller says that key takes them.
  EXPECT_EQ(WriteSwitchLine(L"7z", L"s=0B", {}).Line, L"-t7z -ms=0b");
  // Even a key that takes the words keeps a size that is neither of its two special ones: 1048576
  // is 2^20, hence 1m.
  EXPECT_EQ(WriteSwitchLine(L"7z", L"s=1048576B", solid).Line, L"-t7z -ms=1m");
}

}  // namespace
