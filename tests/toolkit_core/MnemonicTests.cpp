#include "moxMnemonic.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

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

// The captions of one dialog get keys unique among them: chosen ones where they are free, the
// first free letter of the text for the others, whatever the case or the script.
TEST(Mnemonic, AssignedKeysAreUniqueAndKeepChosenOnesAndLiteralAmpersands) {
  const struct {
    const char *Name;
    std::vector<std::wstring> Captions, Assigned;
  } cases[] = {
      {"chosen keys stay", {L"&Reset", L"Compression &level:"}, {L"&Reset", L"Compression &level:"}},
      {"a module caption gets its first free letter",
       {L"&Reset", L"Ratio:", L"Rate:"}, {L"&Reset", L"R&atio:", L"Ra&te:"}},
      {"a chosen key taken earlier is given up for a free one",
       {L"&Level:", L"&Length:"}, {L"&Level:", L"L&ength:"}},
      {"chosen keys win over module captions written before them",
       {L"Size:", L"&Store"}, {L"S&ize:", L"&Store"}},
      {"keys compare without case", {L"&Format", L"fast:"}, {L"&Format", L"f&ast:"}},
      {"Cyrillic keys compare without case too",
       {L"&Формат", L"формула:", L"&Ёж", L"ёлка:"}, {L"&Формат", L"ф&ормула:", L"&Ёж", L"ё&лка:"}},
      {"a literal '&' stays literal and is never the key",
       {L"&Reset", L"R&&D:", L"&&:"}, {L"&Reset", L"R&&&D:", L"&&:"}},
      {"blanks, signs and punctuation are no keys", {L"&a", L"a - 1:"}, {L"&a", L"a - &1:"}},
      {"without a free letter a caption stays without a key", {L"&ab", L"&ba", L"ab:"}, {L"&ab", L"&ba", L"ab:"}},
      {"empty captions", {L"", L"&x"}, {L"", L"&x"}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    const std::vector<std::wstring> assigned = AssignAccessKeys(c.Captions);
    EXPECT_EQ(assigned, c.Assigned);
    // What each caption shows is unchanged: only marks move.
    for (size_t i = 0; i < assigned.size(); ++i) EXPECT_EQ(MnemonicFreeText(assigned[i]), MnemonicFreeText(c.Captions[i]));
  }
}
