// Stored parameters, alias parameters and proxies, seen as a client sees them.
#include <gtest/gtest.h>

#include <type_traits>

#include "TestParameters.h"
#include "mox7zArchiveProperties.h"

namespace {

// Exercises stored parameters, alias parameters and proxies through the interface pointer a client
// holds and through the implementation's own methods. A test creates a set, adds parameters
// described by Desc, writes with Set, SetText or the typed setters, then reads back to see whether
// an accepted value was converted or a refused one left the old value in place. The factories
// return raw pointers into the set, so a test keeps the set in a local variable while it uses
// them. The proxy tests use two sets, a source with the target and a host with the proxy, because
// the lifetime of one across the other is part of what they check.
TestParameterDesc Desc(VARTYPE vt, std::uint32_t id = 1) {
  TestParameterDesc d;
  d.ID = TestID(id);
  d.VarType = vt;
  return d;
}

// The variant only carries the pointer of b's string, so it must not be cleared here. The string
// lives until SetValue has returned, and the tests read the parameter's text after that, so they
// also depend on the parameter keeping a copy.
HRESULT SetText(Tmox7zBaseParameter &p, const wchar_t *text) {
  TmoxBstr b(text);
  const PROPVARIANT v = PropBstr(b.Get());
  TmoxParameterPtr face(p.Interface());
  return face.SetValue(v);
}

// Returns the plain HRESULT instead of raising it, so that a test can tell E_INVALIDARG from S_OK,
// and from the S_FALSE of a proxy without a target.
HRESULT Set(Tmox7zBaseParameter &p, const PROPVARIANT &v) { return TmoxParameterPtr(p.Interface()).SetValue(v); }

// ---------------------------------------------------------------------------------------------
// Tmox7zParameter

TEST(Parameter, DefaultsByType) {
  auto set = CreateParameterSet<TestSet>();
  // No Reset is called here: the factory has already run it, so the defaults must be in place as
  // soon as it returns.
  auto *ui4 = CreateParameter<TestParameter>(*set, Desc(VT_UI4, 1));
  auto *flag = CreateParameter<TestParameter>(*set, Desc(VT_BOOL, 2));
  auto *text = CreateParameter<TestParameter>(*set, Desc(VT_BSTR, 3));
  EXPECT_EQ(ui4->GetValue().vt, VT_UI4);
  EXPECT_EQ(ui4->GetValue().ulVal, 0u);
  EXPECT_EQ(flag->GetValue().vt, VT_BOOL);
  EXPECT_EQ(flag->GetValue().boolVal, 0);
  EXPECT_EQ(text->GetValue().vt, VT_BSTR);
  // The default text is a null BSTR, not an allocated empty string, so readers of bstrVal have to
  // expect null.
  EXPECT_EQ(text->GetValue().bstrVal, nullptr);
  // Compared as a whole, so a stray CPF_ALIAS_LIST on a parameter without aliases would fail here
  // too.
  EXPECT_EQ(ui4->GetFlags(), CPF_ACTIVE | CPF_ENABLED);
}

TEST(Parameter, MinimumBoundsAndDefault) {
  auto set = CreateParameterSet<TestSet>();
  auto *p = CreateParameter<TestParameter>(*set, Desc(VT_UI4));
  p->SetMin(PropUI4(5));
  // Reset is what moves the stored 0 up to the new minimum of 5; the bound was set after the
  // factory had chosen the default.
  p->Reset();
  EXPECT_EQ(p->GetValue().ulVal, 5u);  // the minimum is the default without aliases
  // The bound is inclusive: 4 is refused and leaves 5 stored, while 5 itself is accepted below.
  EXPECT_EQ(Set(*p, PropUI4(4)), E_INVALIDARG);
  EXPECT_EQ(p->GetValue().ulVal, 5u);
  EXPECT_EQ(Set(*p, PropUI4(5)), S_OK);

  p->SetMin(PropUI4(0));  // a zero bound does not count
  p->Reset();
  EXPECT_EQ(p->GetValue().ulVal, 0u);
  EXPECT_EQ(Set(*p, PropUI4(0)), S_OK);
}

TEST(Parameter, MaximumAndSixtyFourBitBounds) {
  auto set = CreateParameterSet<TestSet>();
  auto *p = CreateParameter<TestParameter>(*set, Desc(VT_UI8));
  // The bound is 2^32, the smallest number that needs more than 32 bits. It is inclusive like the
  // minimum: one more is refused, the bound itself is taken.
  p->SetMax(PropUI8(0x100000000ull));
  EXPECT_EQ(Set(*p, PropUI8(0x100000001ull)), E_INVALIDARG);
  EXPECT_EQ(Set(*p, PropUI8(0x100000000ull)), S_OK);
  p->SetMax(PropUI4(3));  // a bound of the other width is ignored
  // This value is above both the new 3 and the earlier 2^32, and is still taken. So setting a
  // bound that is ignored also ends the effect of the one before it.
  EXPECT_EQ(Set(*p, PropUI8(0x200000000ull)), S_OK);
}

TEST(Parameter, TextLengthBounds) {
  auto set = CreateParameterSet<TestSet>();
  auto *p = CreateParameter<TestParameter>(*set, Desc(VT_BSTR));
  // For a text parameter the bounds are VT_UI4 lengths, not texts to compare with.
  p->SetMax(PropUI4(3));
  p->SetMin(PropBool(true));  // ignored: not a number
  EXPECT_EQ(SetText(*p, L"abc"), S_OK);
  EXPECT_EQ(SetText(*p, L"abcd"), E_INVALIDARG);
  EXPECT_STREQ(p->GetValue().bstrVal, L"abc");
  // Length counts UTF-16 units: one character outside the basic plane counts twice.
  EXPECT_EQ(SetText(*p, L"a\U0001F600"), S_OK);
  // Two letters and a surrogate pair make 2 + 2 = 4 units, one above the maximum of 3; the text
  // before it has 1 + 2 = 3 and just fits.
  EXPECT_EQ(SetText(*p, L"ab\U0001F600"), E_INVALIDARG);
}

TEST(Parameter, ConvertsOnSet) {
  auto set = CreateParameterSet<TestSet>();
  auto *p = CreateParameter<TestParameter>(*set, Desc(VT_UI4));
  // 70000 does not fit in 16 bits. A conversion that narrowed it on the way would leave 70000 -
  // 65536 = 4464.
  EXPECT_EQ(SetText(*p, L"70000"), S_OK);
  EXPECT_EQ(p->GetValue().ulVal, 70000u);
  // A number too wide for the parameter is refused, not cut: the low 32 bits of 2^32 would be 0.
  // The 70000 checked below shows that neither this nor the unreadable text touched the value.
  EXPECT_EQ(Set(*p, PropUI8(0x100000000ull)), E_INVALIDARG);
  EXPECT_EQ(SetText(*p, L"abc"), E_INVALIDARG);
  EXPECT_EQ(p->GetValue().ulVal, 70000u);

  auto *b = CreateParameter<TestParameter>(*set, Desc(VT_BOOL, 2));
  EXPECT_EQ(SetText(*b, L"on"), S_OK);
  EXPECT_EQ(b->GetValue().vt, VT_BOOL);
  EXPECT_EQ(b->GetValue().boolVal, VARIANT_TRUE);

  auto *none = CreateParameter<TestParameter>(*set, Desc(VT_EMPTY, 3));
  EXPECT_EQ(Set(*none, PropUI4(1)), E_INVALIDARG);  // no type refuses everything
}

TEST(Parameter, ResetRefusesUnknownTypes) {
  auto set = CreateParameterSet<TestSet>();
  // The refusal comes out of the factory as an exception, not as a result code. VT_EMPTY is
  // different: ConvertsOnSet creates such a parameter without trouble, and it is the later writes
  // that fail.
  EXPECT_THROW(CreateParameter<TestParameter>(*set, Desc(VT_I4)), EOleSysError);
  EXPECT_EQ(set->GetCount(), 0);  // the half-made parameter left the set again
}

TEST(Parameter, NameAndDisplayNameWhenEmpty) {
  auto set = CreateParameterSet<TestSet>();
  auto *p = CreateParameter<TestParameter>(*set, Desc(VT_UI4));
  TmoxParameterPtr face(p->Interface());
  // The two texts differ when nothing was described: a client must check the name for null, but
  // gets a real empty string as display name.
  EXPECT_EQ(face.GetName(), nullptr);
  ASSERT_NE(face.GetDisplayName(), nullptr);
  EXPECT_STREQ(face.GetDisplayName(), L"");
}

TEST(Parameter, PlainParameterRefusesAliasInterface) {
  auto set = CreateParameterSet<TestSet>();
  auto *p = CreateParameter<TestParameter>(*set, Desc(VT_UI4));
  TmoxParameterPtr face(p->Interface());
  TmoxComPtr<ICompressParameterAlias> alias;
  // The alias interface is refused at the query itself, so a client learns from E_NOINTERFACE that
  // there is no list to show, and its pointer stays empty.
  EXPECT_EQ(face.QueryInterface(IID_ICompressParameterAlias, alias), E_NOINTERFACE);
  EXPECT_FALSE(alias);
}

// One kind of condition, the number it compares with the master's alias index, and the slave's
// expected state at three successive indexes.
struct MasterCase {
  Tmox7zMasterKind Kind;
  UINT32 Value;
  std::vector<bool> EnabledAtIndex;  // master alias index 0, 1, 2
};

class MasterConditions : public ::testing::TestWithParam<MasterCase> {};

TEST_P(MasterConditions, ClearEnabledWhileTheyFail) {
  auto set = CreateParameterSet<TestSet>();
  auto *master = CreateParameter<TestAliasParameter>(*set, Desc(VT_UI4, 1));
  // Alias i holds the value i, so SetValueUI4(i) below also puts the master at alias index i,
  // which is what the conditions look at.
  for (UINT32 i = 0; i < 3; ++i) master->AddAliasUI4(L"@" + std::to_wstring(i), i);
  auto *slave = CreateParameter<TestParameter>(*set, Desc(VT_UI4, 2));
  slave->AddMaster(master, GetParam().Kind, GetParam().Value);
  for (UINT32 i = 0; i < 3; ++i) {
    master->SetValueUI4(i);
    EXPECT_EQ(slave->IsEnabled(), GetParam().EnabledAtIndex[i]) << "index " << i;
    // A failing condition shows in IsEnabled alone; the stored flag stays set. That is why the
    // slave comes back by itself once the master moves on, as in the row false, true, false.
    EXPECT_TRUE(slave->StoredFlags() & CPF_ENABLED);
  }
}

// With the number 1, index 0 lies below it, 1 equals it and 2 lies above. The three results
// therefore form a different pattern for each row, and two kinds mixed up in the code would be
// noticed.
INSTANTIATE_TEST_SUITE_P(Kinds, MasterConditions,
                         ::testing::Values(MasterCase{Tmox7zMasterKind::IndexEqual, 1, {false, true, false}},
                                           MasterCase{Tmox7zMasterKind::IndexNotEqual, 1, {true, false, true}},
                                           MasterCase{Tmox7zMasterKind::IndexAbove, 1, {false, false, true}},
                                           MasterCase{Tmox7zMasterKind::IndexAtLeast, 1, {false, true, true}},
                                           MasterCase{Tmox7zMasterKind::IndexBelow, 1, {true, false, false}},
                                           MasterCase{Tmox7zMasterKind::IndexAtMost, 1, {true, true, false}},
                                           // a number no test has: the condition always holds
                                           MasterCase{static_cast<Tmox7zMasterKind>(8), 1, {true, true, true}}));

TEST(MasterConditions, EnabledAndSwitchedOnMasters) {
  auto set = CreateParameterSet<TestSet>();
  auto *sw = CreateParameter<TestParameter>(*set, Desc(VT_BOOL, 1));
  auto *slave = CreateParameter<TestParameter>(*set, Desc(VT_UI4, 2));
  auto *second = CreateParameter<TestParameter>(*set, Desc(VT_UI4, 3));
  slave->AddMaster(sw, Tmox7zMasterKind::SwitchedOn, 0);
  // Conditions chain: second looks at whether slave is enabled after its own condition, not at
  // slave's stored flag. With the switch at its default of false both are disabled, and turning it
  // on frees both without touching either.
  second->AddMaster(slave, Tmox7zMasterKind::Enabled, 0);
  EXPECT_FALSE(slave->IsEnabled());
  EXPECT_FALSE(second->IsEnabled());
  sw->SetValueBool(true);
  EXPECT_TRUE(slave->IsEnabled());
  EXPECT_TRUE(second->IsEnabled());
}

// ---------------------------------------------------------------------------------------------
// Tmox7zParameterAlias

TEST(AliasParameter, IndexFollowsTheValue) {
  auto set = CreateParameterSet<TestSet>();
  auto *p = CreateParameter<TestAliasParameter>(*set, Desc(VT_UI4));
  p->AddAliasUI4(L"@Auto", 0);
  p->AddAliasUI4(L"1", 1);
  p->AddAliasUI4(L"2", 2);
  p->Reset();
  EXPECT_EQ(p->GetValue().ulVal, 0u);
  p->SetValueUI4(2);
  EXPECT_EQ(p->GetAliasIndex(), 2u);
  EXPECT_TRUE(p->SetValueUI4(7));  // not strict: any number is taken
  EXPECT_EQ(p->GetValue().ulVal, 7u);
  // No alias has the value 7, and the index then reads 0, the same as for the first alias. An
  // index of 0 alone does not prove that the value is the first alias's; the value has to be
  // compared as well.
  EXPECT_EQ(p->GetAliasIndex(), 0u);
  EXPECT_EQ(p->GetFlags() & CPF_ALIAS_LIST, CPF_ALIAS_LIST);
}

TEST(AliasParameter, FirstAliasIsTheDefault) {
  auto set = CreateParameterSet<TestSet>();
  auto *p = CreateParameter<TestAliasParameter>(*set, Desc(VT_UI4));
  p->AddAliasUI4(L"big", 70000);
  // The factory's own Reset ran while the alias list was still empty, so it has to run again after
  // the aliases are added for the first one to become the default.
  p->Reset();
  EXPECT_EQ(p->GetValue().ulVal, 70000u);

  auto *text = CreateParameter<TestAliasParameter>(*set, Desc(VT_BSTR, 2));
  text->AddAliasStr(L"LZMA2", L"LZMA2");
  text->Reset();
  EXPECT_STREQ(text->GetValue().bstrVal, L"LZMA2");
  EXPECT_NE(text->GetValue().bstrVal, text->GetAliasValue(0).bstrVal);  // its own copy
}

TEST(AliasParameter, StrictTextTakesTheAliasLetters) {
  auto set = CreateParameterSet<TestSet>();
  auto *p = CreateParameter<TestAliasParameter>(*set, Desc(VT_BSTR));
  p->SetStrict(true);
  p->AddAliasStr(L"Fast", L"Fast");
  p->AddAliasStr(L"Normal", L"Normal");
  // A strict parameter finds the alias without regard to letter case and stores the alias's
  // spelling, so FAST reads back as Fast. A text that matches no alias is refused and changes
  // nothing.
  EXPECT_EQ(SetText(*p, L"FAST"), S_OK);
  EXPECT_STREQ(p->GetValue().bstrVal, L"Fast");
  EXPECT_EQ(SetText(*p, L"Slow"), E_INVALIDARG);
  EXPECT_STREQ(p->GetValue().bstrVal, L"Fast");
}

TEST(AliasParameter, StrictNumbersMatchAliasValues) {
  auto set = CreateParameterSet<TestSet>();
  auto *p = CreateParameter<TestAliasParameter>(*set, Desc(VT_UI4));
  p->SetStrict(true);
  p->AddAliasUI4(L"one", 1);
  p->AddAliasUI4(L"five", 5);
  // The text is converted first and the number then looked up among the alias values: "5" is not
  // the caption of any alias, yet it matches the one named five. The number 3 converts as well but
  // has no alias, so it is refused.
  EXPECT_EQ(SetText(*p, L"5"), S_OK);
  EXPECT_EQ(p->GetValue().ulVal, 5u);
  EXPECT_EQ(Set(*p, PropUI4(3)), E_INVALIDARG);
  EXPECT_EQ(p->GetValue().ulVal, 5u);
}

TEST(AliasParameter, FailedAliasConversionStillAddsTheAlias) {
  auto set = CreateParameterSet<TestSet>();
  auto *p = CreateParameter<TestAliasParameter>(*set, Desc(VT_UI4));
  TmoxParameterPtr face(p->Interface());
  TmoxComPtr<ICompressParameterAlias> alias;
  EXPECT_EQ(face.QueryInterface(IID_ICompressParameterAlias, alias), E_NOINTERFACE);  // empty list
  // The error reports the failed conversion, not a missing entry: the alias is in the list with a
  // VT_EMPTY value. A caller must not count on the list being unchanged after a failure, since
  // later aliases get their index behind this one.
  EXPECT_EQ(p->AddAliasStr(L"bad", L"abc"), E_INVALIDARG);
  EXPECT_EQ(p->GetAliasCount(), 1u);
  EXPECT_EQ(p->GetAliasValue(0).vt, VT_EMPTY);
  // The same pointer that was refused the interface above now gets it, because the list has an
  // entry. An earlier E_NOINTERFACE is therefore no lasting answer.
  EXPECT_EQ(face.QueryInterface(IID_ICompressParameterAlias, alias), S_OK);
}

TEST(AliasParameter, NumbersAndSizes) {
  auto set = CreateParameterSet<TestSet>();
  auto *p = CreateParameter<TestSizeParameter>(*set);
  p->AddSizeKB(64);
  p->AddSizeMB(64);
  p->AddSizeGB(4);
  p->AddAliasNumber(~0ull);
  EXPECT_EQ(p->GetVarType(), VT_UI8);
  // The captions keep the unit of the call that added them, while the values are bytes: 64 * 1024
  // = 65536. 4 GB is 2^32 and needs the VT_UI8 type. A number with all bits set is captioned as
  // the signed -1.
  const std::pair<const wchar_t *, UINT64> expected[] = {
      {L"#64 KB", 65536}, {L"#64 MB", 67108864}, {L"#4 GB", 4294967296ull}, {L"-1", ~0ull}};
  ASSERT_EQ(p->GetAliasCount(), 4u);
  for (UINT32 i = 0; i < 4; ++i) {
    EXPECT_STREQ(p->GetAliasDisplayName(i), expected[i].first);
    EXPECT_EQ(p->GetAliasValue(i).uhVal.QuadPart, expected[i].second);
  }
  p->ClearAliases();
  EXPECT_EQ(p->GetAliasCount(), 0u);
}

// ---------------------------------------------------------------------------------------------
// Tmox7zProxyParameter

TEST(ProxyParameter, ForwardsAndFallsBackToItsSnapshot) {
  auto source = CreateParameterSet<TestSet>();
  TestParameterDesc d = Desc(VT_UI4, 7);
  d.DisplayName = L"@Level";
  d.Name = L"x";
  d.Category = CPC_ENCRYPTION;
  auto *target = CreateParameter<TestAliasParameter>(*source, d);
  target->AddAliasUI4(L"one", 1);
  target->AddAliasUI4(L"two", 2);
  target->Reset();

  auto host = CreateParameterSet<TestSet>();
  auto *proxy = CreateParameter<Tmox7zProxyParameter>(*host, target->Interface());
  EXPECT_EQ(proxy->GetID(), TestID(7));
  EXPECT_EQ(proxy->GetCategory(), CPC_ENCRYPTION);
  EXPECT_STREQ(proxy->GetName(), L"x");
  EXPECT_EQ(proxy->GetAliasCount(), 2u);
  // The write goes through to the target, whose value is checked next. The value 2 belongs to the
  // second alias, so the proxy reports index 1.
  EXPECT_TRUE(proxy->SetValueUI4(2));
  EXPECT_EQ(target->GetValue().ulVal, 2u);
  EXPECT_EQ(proxy->GetAliasIndex(), 1u);
  // The typed setters raise a failed write as an exception, unlike Set, which hands back the
  // result code.
  EXPECT_THROW(proxy->SetValueStr(L"abc"), EOleSysError);

  // Without a target the answers come from two places. Caption, alias flag and HasAliases come
  // from the snapshot; value, name and alias count read as empty, and CPF_ENABLED is gone.
  // HasAliases can thus be true beside a count of 0, so loops must go by the count.
  proxy->SetTarget(nullptr);
  EXPECT_STREQ(proxy->GetDisplayName(), L"@Level");  // still the last target's caption
  EXPECT_EQ(proxy->GetFlags(), CPF_ACTIVE | CPF_ALIAS_LIST);
  EXPECT_EQ(proxy->GetValue().vt, VT_EMPTY);
  EXPECT_EQ(proxy->GetName(), nullptr);
  EXPECT_TRUE(proxy->HasAliases());  // the snapshot flag
  EXPECT_EQ(proxy->GetAliasCount(), 0u);
  // S_FALSE is a success code: a caller that tests for failure alone will not notice that nothing
  // was stored.
  EXPECT_EQ(Set(*proxy, PropUI4(1)), S_FALSE);
}

TEST(ProxyParameter, HoldsItsTargetsSetAlive) {
  auto host = CreateParameterSet<TestSet>();
  Tmox7zProxyParameter *proxy;
  {
    auto source = MakeSet({1});
    proxy = CreateParameter<Tmox7zProxyParameter>(*host, source->GetItem(0)->Interface());
    // The proxy's hold on its target counts on the whole set: one reference is the local
    // variable's, the other the proxy's.
    EXPECT_EQ(source->RefCount(), 2);
  }
  EXPECT_EQ(proxy->GetValue().vt, VT_UI4);  // the source set lives on through the proxy
  proxy->SetTarget(nullptr);                // and goes now (the leak check would see it otherwise)
  // The caption is the proxy's own copy, still there once the set that lent it is gone.
  EXPECT_EQ(std::wstring(proxy->GetDisplayName()), L"");
}

// A module that claims billions of aliases would have every caller walk them.
class EndlessAliases : public TestAliasParameter {
 public:
  using TestAliasParameter::TestAliasParameter;
  // Off at first, so that the factory's Reset sees the real, empty list; the test switches it on
  // once the parameter exists.
  bool Endless = false;
  UINT32 GetAliasCount() override { return Endless ? 0xFFFFFFFFu : TestAliasParameter::GetAliasCount(); }
};

TEST(ProxyParameter, ImplausibleAliasCountReadsAsNone) {
  auto source = CreateParameterSet<TestSet>();
  auto *target = CreateParameter<EndlessAliases>(*source, Desc(VT_UI4, 3));
  target->Endless = true;
  const TmoxParameterAliasPtr face = QueryAliases(TmoxParameterPtr(target->Interface()));
  // The list holds no alias, yet the interface is granted, because the claimed count is not zero.
  // The wrapper must then turn that count into 0, so that a loop up to it ends at once.
  ASSERT_TRUE(face);
  EXPECT_EQ(face.GetAliasCount(), 0u);

  auto host = CreateParameterSet<TestSet>();
  auto *proxy = CreateParameter<Tmox7zProxyParameter>(*host, target->Interface());
  EXPECT_EQ(proxy->GetAliasCount(), 0u);
}

// Parameters and sets are made by the factories only, which run Reset and CreateParameters and
// tell a set whether it takes a codec registry.
static_assert(!std::is_constructible_v<Tmox7zSortProperty, Tmox7zParameterSet &>);
static_assert(!std::is_constructible_v<Tmox7zZeroParameterSet>);
static_assert(!std::is_constructible_v<Tmox7zProxyParameter, Tmox7zParameterSet &, ICompressParameter *>);

}  // namespace
