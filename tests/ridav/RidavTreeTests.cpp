// The dialog's view of a set without a window, and changes made by name and shown value.
#include <gtest/gtest.h>

#include "TestParameters.h"
#include "ridavTree.h"

namespace {

// A set laid out to touch every kind of control and every filter of the dialog.
class ShowSet : public TestSet {
 public:
  // Creation order is the order in the out string, so a parameter added here changes each expected
  // string below. "off" and "g" are missing from those strings because one is not active and the
  // other not enabled, while the hidden "lx" is included.
  void CreateParameters() override {
    // The leading @ is not shown: the tree's caption is "Compression level". The set starts at the
    // first entry, which is why untouched strings begin with x=0 and 0d=65536.
    auto *level = CreateParameter<TestAliasParameter>(*this, Desc(1, L"@Compression level", L"x", VT_UI4));
    level->AddAliasUI4(L"@Store", 0);
    level->AddAliasUI4(L"@Normal", 5);
    level->AddAliasUI4(L"@Ultra", 9);
    auto *dict = CreateParameter<TestAliasParameter>(*this, Desc(2, L"@Dictionary size", L"0d", VT_UI8));
    dict->AddAliasUI8(L"#64 KB", 65536);
    dict->AddAliasUI8(L"#64 MB", 67108864);
    dict->AddAliasUI8(L"#1536 MB", 1610612736);  // shown with the locale's digit grouping
    CreateParameter<TestParameter>(*this, Desc(3, L"@Sort files", L"qs", VT_BOOL));
    auto *pass = CreateParameter<TestParameter>(*this, Desc(4, L"Password", L"p", VT_BSTR));
    // This replaces the flags given by Desc, so the active and enabled bits are repeated.
    // CPF_PLAIN_EDIT gives a plain edit, where "Memory" without it becomes one with a history.
    pass->SetStoredFlags(CPF_ACTIVE | CPF_ENABLED | CPF_PLAIN_EDIT);
    auto *memory = CreateParameter<TestParameter>(*this, Desc(5, L"Memory", L"mem", VT_UI4, CPC_ENCRYPTION));
    // The limit makes 101 a refused value, though it fits the type.
    memory->SetMax(PropUI4(100));
    // Category 7 is neither compression nor encryption, so the parameter lands in the "Other"
    // group, whose category is -1.
    CreateParameter<TestParameter>(*this, Desc(6, L"Odd", L"odd", VT_UI4, 7));
    // Hidden parameters get no place in the groups but can still be set by key.
    CreateParameter<TestParameter>(*this, Desc(7, L"Level copy", L"lx", VT_UI4, 0, CPF_ACTIVE | CPF_ENABLED | CPF_HIDDEN));
    CreateParameter<TestParameter>(*this, Desc(8, L"Off", L"off", VT_UI4, 0, CPF_ENABLED));
    CreateParameter<TestParameter>(*this, Desc(9, L"Grey", L"g", VT_UI4, CPC_ENCRYPTION, CPF_ACTIVE));
    // Without its @ this caption equals the next one, so the name "Twice" is ambiguous, while the
    // keys t1 and t2 stay distinct.
    CreateParameter<TestParameter>(*this, Desc(10, L"@Twice", L"t1", VT_UI4, 7));
    CreateParameter<TestParameter>(*this, Desc(11, L"Twice", L"t2", VT_UI4, 7));
  }

 private:
  // The default flags make a parameter active and enabled. A caller that passes flags replaces
  // both, so CPF_ENABLED alone creates an inactive one.
  static TestParameterDesc Desc(std::uint32_t id, const wchar_t *caption, const wchar_t *key, VARTYPE vt,
                                UINT32 category = CPC_COMPRESSION, UINT32 flags = CPF_ACTIVE | CPF_ENABLED) {
    TestParameterDesc d;
    d.ID = TestID(id);
    d.DisplayName = caption;
    d.Name = key;
    d.VarType = vt;
    d.Category = category;
    d.Flags = flags;
    return d;
  }
};

// ReadTree and ApplySetting work on the set's interface, not on the C++ object. The state stays in
// the set, so a tree read after a setting shows the change even through a newly wrapped pointer.
TmoxParameterSetPtr Face(Tmox7zParameterSet &set) { return TmoxParameterSetPtr(set.Interface()); }

TEST(RidavTree, GroupsControlsAndShownValues) {
  auto set = CreateParameterSet<ShowSet>();
  const TridavTree tree = ReadTree(Face(*set));
  // The sizes are asserted before the elements are indexed, since a read past the end of a vector
  // is undefined.
  ASSERT_EQ(tree.Groups.size(), 3u);
  EXPECT_EQ(tree.Groups[0].Caption, L"Compression");
  EXPECT_EQ(tree.Groups[1].Caption, L"Encryption");
  EXPECT_EQ(tree.Groups[2].Caption, L"Other");
  EXPECT_EQ(tree.Groups[2].Category, -1);

  const auto &c = tree.Groups[0].Parameters;
  ASSERT_EQ(c.size(), 4u);
  EXPECT_EQ(c[0].Caption, L"Compression level");
  EXPECT_EQ(c[0].Control, TridavControl::List);
  EXPECT_EQ(c[0].Value, L"Store");
  EXPECT_TRUE(c[0].Entries[0].Selected);
  EXPECT_EQ(c[1].Entries[1].Text, L"64 MB");
  // An entry carries its shown text and its raw value; 64 MB is 64 * 1024 * 1024 = 67108864.
  EXPECT_EQ(c[1].Entries[1].ValueText, L"67108864");
  EXPECT_EQ(c[2].Control, TridavControl::CheckBox);
  // The check box shows "off" where the out string writes False for the same value.
  EXPECT_EQ(c[2].Value, L"off");
  EXPECT_EQ(c[3].Control, TridavControl::Edit);

  const auto &e = tree.Groups[1].Parameters;
  ASSERT_EQ(e.size(), 2u);
  EXPECT_EQ(e[0].Control, TridavControl::HistoryEdit);
  EXPECT_EQ(e[0].Value, L"0");
  EXPECT_FALSE(e[1].Enabled);
  EXPECT_EQ(e[1].Value, L"");  // a disabled edit shows nothing

  ASSERT_EQ(tree.Hidden.size(), 1u);
  EXPECT_EQ(tree.Hidden[0].Key, L"lx");
  EXPECT_EQ(tree.OutParameters, L"x=0 0d=65536 qs=False p= mem=0 odd=0 lx=0 t1=0 t2=0");
}

// Name may be a caption or a key. OutParameters is nullptr in rows that do not apply, where it is
// never read.
struct SettingCase {
  const wchar_t *Name;
  const wchar_t *Value;
  TridavSetCode Code;
  const wchar_t *OutParameters;  // after the setting, when it applied
};

class RidavSetting : public ::testing::TestWithParam<SettingCase> {};

// The whole out string is compared, so a setting that also changed another parameter would fail. A
// setting that does not apply must give a message. Its conversion to narrow characters serves just
// the failure output.
TEST_P(RidavSetting, ResolvesNamesAndValuesAsTheDialogWould) {
  auto set = CreateParameterSet<ShowSet>();
  const SettingCase &c = GetParam();
  const TridavSetResult r = ApplySetting(Face(*set), c.Name, c.Value);
  EXPECT_EQ(r.Code, c.Code) << std::string(r.Message.begin(), r.Message.end());
  if (c.Code == TridavSetCode::Applied) {
    EXPECT_EQ(ReadTree(Face(*set)).OutParameters, c.OutParameters);
  } else {
    EXPECT_FALSE(r.Message.empty());
  }
}

// Captions and entry texts match without regard to case, and an entry can also be chosen by its
// raw value: x=5 applies, while x=4 is refused because no entry holds 4. Text keeps its blanks, so
// " a b " stays whole, whereas " 7 " becomes 7. 4294967296 is one above the largest 32-bit value,
// and the twenty nines exceed even 64 bits.
INSTANTIATE_TEST_SUITE_P(
    Table, RidavSetting,
    ::testing::Values(
        SettingCase{L"compression LEVEL", L"ultra", TridavSetCode::Applied, L"x=9 0d=65536 qs=False p= mem=0 odd=0 lx=0 t1=0 t2=0"},
        SettingCase{L"x", L"5", TridavSetCode::Applied, L"x=5 0d=65536 qs=False p= mem=0 odd=0 lx=0 t1=0 t2=0"},
        SettingCase{L"Dictionary size", L"64 MB", TridavSetCode::Applied, L"x=0 0d=67108864 qs=False p= mem=0 odd=0 lx=0 t1=0 t2=0"},
        SettingCase{L"0d", L"67108864", TridavSetCode::Applied, L"x=0 0d=67108864 qs=False p= mem=0 odd=0 lx=0 t1=0 t2=0"},
        SettingCase{L"Sort files", L"yes", TridavSetCode::Applied, L"x=0 0d=65536 qs=True p= mem=0 odd=0 lx=0 t1=0 t2=0"},
        SettingCase{L"Password", L" a b ", TridavSetCode::Applied, L"x=0 0d=65536 qs=False p= a b  mem=0 odd=0 lx=0 t1=0 t2=0"},
        SettingCase{L"lx", L"7", TridavSetCode::Applied, L"x=0 0d=65536 qs=False p= mem=0 odd=0 lx=7 t1=0 t2=0"},
        SettingCase{L"Nothing", L"1", TridavSetCode::UnknownName, nullptr},
        SettingCase{L"off", L"1", TridavSetCode::UnknownName, nullptr},  // inactive: not a choice
        SettingCase{L"Twice", L"1", TridavSetCode::AmbiguousName, nullptr},
        SettingCase{L"x", L"4", TridavSetCode::Refused, nullptr},
        SettingCase{L"Sort files", L"maybe", TridavSetCode::Refused, nullptr},
        SettingCase{L"mem", L"101", TridavSetCode::Refused, nullptr},
        SettingCase{L"mem", L"12a", TridavSetCode::Refused, nullptr},
        SettingCase{L"mem", L"", TridavSetCode::Refused, nullptr},
        SettingCase{L"Grey", L"1", TridavSetCode::Refused, nullptr},
        // Entries match with or without the digit grouping of any locale.
        SettingCase{L"Dictionary size", L"1536 MB", TridavSetCode::Applied, L"x=0 0d=1610612736 qs=False p= mem=0 odd=0 lx=0 t1=0 t2=0"},
        SettingCase{L"Dictionary size", L"1,536 MB", TridavSetCode::Applied, L"x=0 0d=1610612736 qs=False p= mem=0 odd=0 lx=0 t1=0 t2=0"},
        SettingCase{L"Dictionary size", L"1.536 MB", TridavSetCode::Applied, L"x=0 0d=1610612736 qs=False p= mem=0 odd=0 lx=0 t1=0 t2=0"},
        // Numbers: blanks around them are dropped, a number that does not fit is refused.
        SettingCase{L"odd", L" 7 ", TridavSetCode::Applied, L"x=0 0d=65536 qs=False p= mem=0 odd=7 lx=0 t1=0 t2=0"},
        SettingCase{L"odd", L"4294967295", TridavSetCode::Applied, L"x=0 0d=65536 qs=False p= mem=0 odd=4294967295 lx=0 t1=0 t2=0"},
        SettingCase{L"odd", L"4294967296", TridavSetCode::Refused, nullptr},
        SettingCase{L"odd", L"99999999999999999999", TridavSetCode::Refused, nullptr}));

// "odd" has no maximum of its own, so the message gives the full range of its 32-bit type. The
// last check shows that a refused setting leaves the set unchanged.
TEST(RidavSetting, ANumberThatDoesNotFitSaysTheRange) {
  auto set = CreateParameterSet<ShowSet>();
  const TridavSetResult r = ApplySetting(Face(*set), L"odd", L"4294967296");
  EXPECT_EQ(r.Code, TridavSetCode::Refused);
  EXPECT_NE(r.Message.find(L"0 to 4294967295"), std::wstring::npos);
  EXPECT_EQ(ReadTree(Face(*set)).OutParameters, L"x=0 0d=65536 qs=False p= mem=0 odd=0 lx=0 t1=0 t2=0");
}

TEST(RidavSetting, RefusalOfAListNamesItsEntries) {
  auto set = CreateParameterSet<ShowSet>();
  const TridavSetResult r = ApplySetting(Face(*set), L"Compression level", L"Fastest");
  EXPECT_EQ(r.Code, TridavSetCode::Refused);
  EXPECT_NE(r.Message.find(L"\"Compression level\""), std::wstring::npos);
  // The entries are quoted in creation order and as shown, without their leading @.
  EXPECT_NE(r.Message.find(L"\"Store\", \"Normal\", \"Ultra\""), std::wstring::npos);
}

}  // namespace
