/*
 * Checks the per-language text tables and the lists that keep them. A request goes through
 * GetLanguage, which returns the table already in the list or makes a new one and lets the
 * registered sources fill it in order; texts are then looked up by tag with TryGetValue. The first
 * tests use a table alone, the next ones lists with recording or failing sources, and the later
 * ones the built-in texts, at the end from several threads at once.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "TestEnvironment.h"
#include "moxShellCommonLang.h"
#include "moxShellLang.h"
#include "moxText.h"

using namespace std::chrono_literals;

namespace {

// A missing tag fails the test without stopping it, and the caller then compares the tag itself,
// which TryGetValue leaves in the text.
std::wstring Text(TmoxShellLanguage &table, const std::wstring &tag) {
  std::wstring text;
  EXPECT_TRUE(table.TryGetValue(tag, text)) << "no tag " << WideToUtf8(tag);
  return text;
}

// Records which sources filled which table, in order.
class TRecordingSource : public TmoxShellLangSource {
 public:
  // The log is kept by reference and shared between sources, so it must outlive every FillLanguage
  // call.
  TRecordingSource(std::vector<std::wstring> &log, std::wstring name) : FLog(log), FName(std::move(name)) {}
  void FillLanguage(TmoxShellLanguage &language) override {
    FLog.push_back(FName);
    // Each source writes the same tag, so the value left in the table names the source that ran
    // last.
    language.SetValue(L"filled by", FName);
  }

 private:
  std::vector<std::wstring> &FLog;
  std::wstring FName;
};

class TFailingSource : public TmoxShellLangSource {
 public:
  void FillLanguage(TmoxShellLanguage &) override { throw std::runtime_error("no texts"); }
};

}  // namespace

TEST(ShellLanguage, SetValueAddsOrReplacesAndTagsCompareExactly) {
  TmoxShellLanguage table(nullptr, 0x0409);
  table.SetValue(L"Tag", L"first");
  table.SetValue(L"tag", L"lower case");
  table.SetValue(L"Tag", L"second");
  table.SetValue(7, L"seven");

  // Four calls leave three entries: the second "Tag" replaces the first, "tag" is separate, and
  // the number 7 is stored under its decimal text.
  EXPECT_EQ(table.Count(), 3);
  EXPECT_EQ(Text(table, L"Tag"), L"second");
  EXPECT_EQ(Text(table, L"tag"), L"lower case");
  EXPECT_EQ(Text(table, L"7"), L"seven");
  // Insertion order, the replaced entry keeping its place.
  EXPECT_EQ(table.GetTagValue(0)->Tag, L"Tag");
  EXPECT_EQ(table.GetTagValue(0)->Value, L"second");
  EXPECT_EQ(table.GetTagValue(2)->Tag, L"7");
  // With three entries the valid indexes are 0 to 2; one past either end throws.
  EXPECT_THROW(table.GetTagValue(3), std::out_of_range);
  EXPECT_THROW(table.GetTagValue(-1), std::out_of_range);
}

TEST(ShellLanguage, MissingTagGivesFalseAndTheTagItself) {
  TmoxShellLanguages list;
  TmoxShellLanguage *table = list.GetLanguage(0x0409);  // a plain list fills nothing
  EXPECT_EQ(table->Count(), 0);
  // The old text shows that a failed lookup overwrites the output instead of leaving it alone.
  std::wstring text = L"old";
  EXPECT_FALSE(table->TryGetValue(L"Caption", text));
  EXPECT_EQ(text, L"Caption");
}

TEST(ShellLanguages, OneTablePerLanguageKeptInOrder) {
  TmoxShellLanguages list;
  EXPECT_EQ(list.Count(), 0);
  TmoxShellLanguage *english = list.GetLanguage(0x0409);
  EXPECT_EQ(list.GetLanguage(0x0409), english);
  TmoxShellLanguage *russian = list.GetLanguage(0x0419);
  EXPECT_NE(russian, english);
  TmoxShellLanguage *neutral = list.GetLanguage(0x0009);  // all 16 bits count
  // 0x0009 has the same low ten bits as 0x0409, the primary language English, and still gets its
  // own table.
  EXPECT_NE(neutral, english);

  ASSERT_EQ(list.Count(), 3);
  EXPECT_EQ(list.GetLang_(0), english);
  EXPECT_EQ(list.GetLang_(1), russian);
  EXPECT_EQ(list.GetLang_(2)->GetLangID(), 0x0009);
  EXPECT_EQ(english->GetOwner(), &list);
  EXPECT_THROW(list.GetLang_(3), std::out_of_range);

  delete russian;  // a table leaves its list when it goes
  ASSERT_EQ(list.Count(), 2);
  // The entries behind the deleted table move up, so neutral goes from index 2 to index 1.
  EXPECT_EQ(list.GetLang_(1), neutral);
}

TEST(ShellLanguages, CurrentLanguageIsTheTableOfTheUILanguage) {
  TmoxShellLanguages list;
  TmoxShellLanguage *current = list.GetCurrentLanguage();
  EXPECT_EQ(current->GetLangID(), GetUILanguage());
  EXPECT_EQ(list.GetCurrentLanguage(), current);
  EXPECT_EQ(list.Count(), 1);
}

TEST(ShellLanguages, TableStaysWhenFillingFails) {
  TmoxShellLangSourceList list;
  list.AddSource(std::make_unique<TFailingSource>());
  // The source's exception reaches the caller of GetLanguage, but the new table is in the list by
  // then.
  EXPECT_THROW(list.GetLanguage(0x0407), std::runtime_error);
  ASSERT_EQ(list.Count(), 1);
  // If the failing source ran again here, this call would throw like the first one.
  EXPECT_EQ(list.GetLanguage(0x0407), list.GetLang_(0));  // found now, not filled again
}

TEST(ShellLangSourceList, SourcesFillNewTablesInRegistrationOrder) {
  std::vector<std::wstring> log;
  TmoxShellLangSourceList list;
  list.AddSource(std::make_unique<TRecordingSource>(log, L"first"));
  list.AddSource(std::make_unique<TRecordingSource>(log, L"second"));
  EXPECT_EQ(list.ObjCount(), 2);
  EXPECT_THROW(list.GetObj(2), std::out_of_range);

  TmoxShellLanguage *table = list.GetLanguage(0x0409);
  EXPECT_EQ(log, (std::vector<std::wstring>{L"first", L"second"}));
  EXPECT_EQ(Text(*table, L"filled by"), L"second");
  list.GetLanguage(0x0409);
  EXPECT_EQ(log.size(), 2u);  // an existing table is not filled again
}

TEST(ShellBaseLangSource, EnglishTextsAndRussianForRussianUkrainianBelarusian) {
  TmoxShellLangSourceList list;
  TmoxShellBaseLangSource::Register(list);

  struct Case {
    LANGID LangID;
    const wchar_t *Warning;
  };
  // 0x0819 is Russian with another sublanguage than 0x0419; both share the primary language 0x19
  // and get the same texts. German, 0x0407, has no texts of its own here and gets the English
  // ones.
  const Case cases[] = {
      {0x0409, L"Warning"},        {0x0407, L"Warning"},        {0x0419, L"Предупреждение"},
      {0x0422, L"Предупреждение"}, {0x0423, L"Предупреждение"}, {0x0819, L"Предупреждение"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.LangID);
    TmoxShellLanguage *table = list.GetLanguage(c.LangID);
    // The count is the same for both sets of texts, so an entry left out of one of them shows
    // here.
    EXPECT_EQ(table->Count(), 11);
    EXPECT_EQ(Text(*table, L"2"), c.Warning);
  }
  TmoxShellLanguage &english = *list.GetLanguage(0x0409);
  EXPECT_EQ(Text(english, L"0"), L"Information");
  EXPECT_EQ(Text(english, L"7"), L"New  folder");
  EXPECT_EQ(Text(english, L"10"), L"No error description available");
  TmoxShellLanguage &russian = *list.GetLanguage(0x0419);
  EXPECT_EQ(Text(russian, L"7"), L"Новая папка");
  EXPECT_EQ(Text(russian, L"9"), L"Ошибка %s: %s");
}

TEST(ShellBaseLangSource, ProcessWideListHasTheBuiltInSource) {
  TmoxShellLangSourceList &sources = ShellLangSources();
  // Other sources may be registered behind the built-in one, so the count has a lower limit only,
  // but index 0 must be the built-in one.
  ASSERT_GE(sources.ObjCount(), 1);
  EXPECT_NE(dynamic_cast<TmoxShellBaseLangSource *>(sources.GetObj(0)), nullptr);
  std::wstring text;
  EXPECT_TRUE(sources.GetCurrentLanguage()->TryGetValue(L"8", text));
}

// Threads asking for the same language get one table; threads writing and reading one table see
// whole entries while the index is rebuilt under them.
TEST(ShellLanguages, ContendingThreadsShareTablesAndEntries) {
  TmoxShellLangSourceList list;
  TmoxShellBaseLangSource::Register(list);
  constexpr int kThreads = 4, kTags = 200;
  std::vector<TmoxShellLanguage *> seen(kThreads);
  std::atomic<int> wrong{0};

  EXPECT_TRUE(FinishesWithin(60s, [&] {
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
      threads.emplace_back([&, t] {
        TmoxShellLanguage *table = list.GetLanguage(0x0419);
        // Each thread writes its own element only, so the vector needs no lock; the joins below
        // make the values visible to the checks.
        seen[t] = table;
        for (int i = 0; i < kTags; ++i) {
          // The thread number keeps the tags of different threads apart, such as t2-17, so the
          // final count can be exact.
          const std::wstring tag = L"t" + std::to_wstring(t) + L"-" + std::to_wstring(i);
          table->SetValue(tag, tag);
          std::wstring text;
          if (!table->TryGetValue(tag, text) || text != tag) ++wrong;
          // A built-in text must be found from the start and stay found while other threads add
          // entries, so no thread may get the table before it is filled.
          if (!table->TryGetValue(L"2", text) || text != L"Предупреждение") ++wrong;
        }
      });
    for (auto &t : threads) t.join();
  }));

  EXPECT_EQ(wrong.load(), 0);
  EXPECT_EQ(list.Count(), 1);
  for (auto *table : seen) EXPECT_EQ(table, seen[0]);
  // 11 built-in texts and 4 * 200 = 800 added ones make 811; a lost or doubled entry changes the
  // sum.
  EXPECT_EQ(seen[0]->Count(), 11 + kThreads * kTags);
}
