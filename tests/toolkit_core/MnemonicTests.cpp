#include "moxMnemonic.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

// A caption as written, what it shows and the key that reaches it.
struct TCaptionCase {
  const wchar_t *Caption;
  const wchar_t *Shown;
  std::optional<wchar_t> Key;
};

const TCaptionCase CaptionCases[] = {
    {L"", L"", std::nullopt},
    {L"Compression", L"Compression", std::nullopt},                // no mark
    {L"&Reset", L"Reset", L'R'},                                   // first letter
    {L"Com&pression", L"Compression", L'p'},                       // mid-word, kept as written
    {L"R&&D", L"R&D", std::nullopt},                               // a literal '&' marks nothing
    {L"&&", L"&", std::nullopt},
    {L"Fast&", L"Fast", std::nullopt},                             // a trailing mark shows nothing
    {L"&", L"", std::nullopt},
    {L"a&&&", L"a&", std::nullopt},                                // a literal, then a trailing mark
    {L"&&&x", L"&x", L'x'},                                        // a literal, then a mark
    {L"Solid && &fast", L"Solid & fast", L'f'},
    {L"&one &two", L"one two", L'o'},                              // the first mark is the key
    {L"&&not &&a key", L"&not &a key", std::nullopt},
    {L"100 &% full", L"100 % full", L'%'},                         // any character can be marked
};

TEST(Mnemonic, CaptionsShowTheirTextWithoutMarksAndGiveTheMarkedKey) {
  for (const TCaptionCase &c : CaptionCases) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(c.Caption)));
    EXPECT_EQ(MnemonicFreeText(c.Caption), c.Shown);
    EXPECT_EQ(MnemonicAccessKey(c.Caption), c.Key);
  }
}

// Escaped text shows exactly as it was, '&' included, and has no key.
TEST(Mnemonic, EscapedTextShowsLiterallyAndHasNoKey) {
  const struct {
    const wchar_t *Text;
    const wchar_t *Escaped;
  } cases[] = {
      {L"", L""},
      {L"7z", L"7z"},
      {L"R&D", L"R&&D"},
      {L"&&", L"&&&&"},
      {L"trailing&", L"trailing&&"},
      {L"&lead & mid&", L"&&lead && mid&&"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(c.Text)));
    const std::wstring escaped = EscapeMnemonics(c.Text);
    EXPECT_EQ(escaped, c.Escaped);
    EXPECT_EQ(MnemonicFreeText(escaped), c.Text);
    EXPECT_EQ(MnemonicAccessKey(escaped), std::nullopt);
  }
}

}  // namespace
