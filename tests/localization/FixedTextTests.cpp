#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "moxMnemonic.h"
#include "moxShellFixedTexts.h"
#include "moxShellLang.h"
#include "moxText.h"

namespace {

constexpr LANGID kEnglishUS = 0x0409, kGerman = 0x0407, kRussian = 0x0419, kUkrainian = 0x0422, kBelarusian = 0x0423;

// The text language for the length of a scope.
class TTextLanguage {
 public:
  explicit TTextLanguage(LANGID langID) { SetTextLanguage(langID); }
  ~TTextLanguage() { SetTextLanguage(0); }
  TTextLanguage(const TTextLanguage &) = delete;
  TTextLanguage &operator=(const TTextLanguage &) = delete;
};

// The captions of parameters the built-in sets and the dialog show together, and the bottom row.
const wchar_t *const kDialogCaptions[] = {
    L"Out parameters", L"Reset",   L"Format",          L"Compression level", L"Compression method",
    L"Compression submethod",      L"Dictionary size", L"Word size",         L"Solid block size",
    L"Number of passes",           L"Threads",         L"Sort files",        L"Encrypt archive",
    L"Encrypt file names",         L"Encryption method",
};

}  // namespace

TEST(FixedTexts, LookUpByTheEnglishTextInTheTextLanguage) {
  struct Case {
    LANGID Language;
    const wchar_t *English, *Shown, *WithKey;
  };
  const Case cases[] = {
      {kEnglishUS, L"Compression level", L"Compression level", L"Compression &level"},
      {kGerman, L"Ultra", L"Ultra", L"Ultra"},  // a language without its own texts reads English
      {kRussian, L"Compression level", L"Уровень сжатия", L"&Уровень сжатия"},
      {kRussian, L"Out parameters", L"Выходные параметры", L"&Выходные параметры"},
      {kUkrainian, L"Ultra", L"Ультра", L"Ультра"},  // Ukrainian and Belarusian read Russian
      {kBelarusian, L"Sort files", L"Сортировать файлы", L"Со&ртировать файлы"},
      {0x0819, L"Compression", L"Сжатие", L"Сжатие"},  // Russian of Moldova: the primary language counts
      // Not in the table: as given, and escaped where a key would be read from it.
      {kRussian, L"LZMA2", L"LZMA2", L"LZMA2"},
      {kRussian, L"R&D level", L"R&D level", L"R&&D level"},
      {kRussian, L"ultra", L"ultra", L"ultra"},  // keys compare exactly
      {kRussian, L"", L"", L""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(WideToUtf8(c.English) + " in " + std::to_string(c.Language));
    TTextLanguage language(c.Language);
    EXPECT_EQ(TextLanguage(), c.Language);
    EXPECT_EQ(FixedText(c.English), c.Shown);
    EXPECT_EQ(FixedTextWithKey(c.English), c.WithKey);
  }
}

TEST(FixedTexts, NoChoiceFollowsTheUILanguage) {
  SetTextLanguage(0);
  EXPECT_EQ(TextLanguage(), GetUILanguage());
  EXPECT_EQ(FixedText(L"Ultra"), LanguageReadsRussian(GetUILanguage()) ? L"Ультра" : L"Ultra");
}

TEST(FixedTexts, MessagesTakeTheirArgumentsWhereTheLanguagePutsThem) {
  TTextLanguage english(kEnglishUS);
  EXPECT_EQ(FormatFixedText(L"not one of the %1: %3", {L"levels", L"\"Compression level\"", L"0 (Store)"}),
            L"not one of the levels: 0 (Store)");
  EXPECT_EQ(FormatFixedText(L"%1 refused it (%2)", {L"\"Threads\"", L"0x80070057"}), L"\"Threads\" refused it (0x80070057)");
  // A placeholder without an argument, and a '%' that is none, stay as written.
  EXPECT_EQ(FormatFixedText(L"100% of %1 and %2", {L"x"}), L"100% of x and %2");
  {
    TTextLanguage russian(kRussian);
    // The Russian message names the list by its caption and leaves the English plural out.
    EXPECT_EQ(FormatFixedText(L"not one of the %1: %3", {L"levels", L"\"Уровень сжатия\"", L"0 (Без сжатия)"}),
              L"нет в списке \"Уровень сжатия\": 0 (Без сжатия)");
  }
}

// Every text of record has its Russian, which is not the English; the tags are unique.
TEST(FixedTexts, EveryTextHasItsRussianAndEveryTagIsUnique) {
  TmoxShellLangSourceList list;
  TmoxShellFixedTextSource::Register(list);
  TmoxShellLanguage &english = *list.GetLanguage(kEnglishUS);
  TmoxShellLanguage &russian = *list.GetLanguage(kRussian);
  const std::vector<std::wstring_view> texts = BuiltInFixedTexts();
  EXPECT_EQ(english.Count(), static_cast<int>(texts.size()));
  EXPECT_EQ(russian.Count(), static_cast<int>(texts.size()));
  for (const std::wstring_view text : texts) {
    SCOPED_TRACE(WideToUtf8(std::wstring(text)));
    std::wstring inEnglish, inRussian;
    ASSERT_TRUE(russian.TryGetValue(MnemonicFreeText(text), inRussian));
    ASSERT_TRUE(english.TryGetValue(MnemonicFreeText(text), inEnglish));
    EXPECT_EQ(inEnglish, text);
    EXPECT_NE(inRussian, inEnglish);
  }
}

// The keys the table chooses for the captions one dialog shows together are unique in each
// language, so the dialog keeps every one of them.
TEST(FixedTexts, ChosenKeysOfTheDialogsCaptionsAreUniqueInEachLanguage) {
  for (const LANGID language : {kEnglishUS, kRussian}) {
    SCOPED_TRACE(language);
    TTextLanguage chosen(language);
    std::vector<std::wstring> captions;
    std::set<wchar_t> keys;
    for (const wchar_t *caption : kDialogCaptions) {
      captions.push_back(FixedTextWithKey(caption));
      const auto key = MnemonicAccessKey(captions.back());
      ASSERT_TRUE(key) << WideToUtf8(captions.back()) << " has no chosen key";
      EXPECT_TRUE(keys.insert(FoldAccessKey(*key)).second) << WideToUtf8(captions.back()) << " repeats a key";
    }
    EXPECT_EQ(AssignAccessKeys(captions), captions);
  }
}
