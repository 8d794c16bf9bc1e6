// Parameter sets: the interface, shared reference counts, the hand-over class check and the merge.
#include <gtest/gtest.h>

#include <string>

#include "TestParameters.h"

namespace {

// Checks parameter sets through the client interface: lookup, lifetime, the codec registry
// hand-over, and the merging of several sub-sets into one list of proxies. A set and its
// parameters share one reference count, so holding a single parameter keeps the whole set alive.
// For the merge tests, Merge turns strings of letters into sub-sets and builds the proxies, and
// OrderOf turns the resulting proxies back into letters, so a whole merge compares as text.
TmoxParameterSetPtr Face(Tmox7zParameterSet &set) { return TmoxParameterSetPtr(set.Interface()); }

TEST(ParameterSet, ZeroSetIsEmptyAndRefusesTheHandOver) {
  auto set = CreateParameterSet<Tmox7zZeroParameterSet>();
  TmoxParameterSetPtr face = Face(*set);
  EXPECT_EQ(face.GetCount(), 0u);
  GUID id = TestID(5);
  EXPECT_EQ(face.GetItemID(0, id), E_INVALIDARG);
  EXPECT_EQ(id, TestID(5));  // untouched
  face.Reset();
  EXPECT_EQ(set->GetClassID(), GUID{});
  TmoxComPtr<ISetCompressCodecsInfo2> hand;
  EXPECT_EQ(face.QueryInterface(IID_ISetCompressCodecsInfo2, hand), E_NOINTERFACE);
  EXPECT_FALSE(hand);
}

TEST(ParameterSet, ClassThatReactsToCodecsAnswersTheHandOver) {
  auto set = CreateParameterSet<TestCodecsAwareSet>();
  TmoxComPtr<ISetCompressCodecsInfo2> hand;
  ASSERT_EQ(Face(*set).QueryInterface(IID_ISetCompressCodecsInfo2, hand), S_OK);
  // Any object stands in for a registry here; the set only keeps and passes the reference.
  auto other = CreateParameterSet<Tmox7zZeroParameterSet>();
  // The cast works because reference counting sits in the same table slots for both interfaces,
  // and nothing else is called through this pointer.
  auto *info = reinterpret_cast<ICompressCodecsInfo2 *>(other->Interface());
  EXPECT_EQ(hand->lpVtbl->SetCompressCodecsInfo2(hand.Get(), info), S_OK);
  EXPECT_EQ(set->Calls, 1);
  EXPECT_EQ(set->LastInfo, info);
  EXPECT_EQ(set->GetCodecsInfo(), info);
  // One reference belongs to the local variable and one to the set; handing over null below makes
  // the set drop its own.
  EXPECT_EQ(other->RefCount(), 2);
  EXPECT_EQ(hand->lpVtbl->SetCompressCodecsInfo2(hand.Get(), nullptr), S_OK);
  EXPECT_EQ(other->RefCount(), 1);
}

TEST(ParameterSet, QueryItemFindsTheFirstOfEqualIdentifiers) {
  auto set = MakeSet({1, 1});
  TmoxParameterSetPtr face = Face(*set);
  TmoxParameterPtr p;
  ASSERT_EQ(face.QueryItem(TestID(1), IID_ICompressParameter, p.PutVoid()), S_OK);
  EXPECT_EQ(p.Get(), set->GetItem(0)->Interface());

  // Starts as a non-null dummy so that the checks prove a failed query clears the output. An
  // unknown identifier gives E_INVALIDARG, a known parameter without the wanted interface
  // E_NOINTERFACE.
  void *obj = reinterpret_cast<void *>(1);
  EXPECT_EQ(face.QueryItem(TestID(2), IID_ICompressParameter, &obj), E_INVALIDARG);
  EXPECT_EQ(obj, nullptr);
  obj = reinterpret_cast<void *>(1);
  EXPECT_EQ(face.QueryItem(TestID(1), IID_ICompressParameterAlias, &obj), E_NOINTERFACE);
  EXPECT_EQ(obj, nullptr);
}

TEST(ParameterSet, DestroyingAParameterRemovesItInOrder) {
  auto set = MakeSet({1, 2, 3});
  // Deleting a parameter directly takes it out of its set, and the later ones move up: 1, 2, 3
  // becomes 1, 3.
  delete set->GetItem(1);
  ASSERT_EQ(set->GetCount(), 2);
  EXPECT_EQ(set->GetItem(0)->GetID(), TestID(1));
  EXPECT_EQ(set->GetItem(1)->GetID(), TestID(3));
}

TEST(ParameterSet, ParameterReferencesKeepTheSetAlive) {
  // Declared before the pointer that keeps the set alive, since the set's destructor writes to it.
  bool destroyed = false;
  struct WatchedSet : TestSet {
    bool *Flag = nullptr;
    ~WatchedSet() override { *Flag = true; }
  };
  TmoxParameterPtr held;
  {
    auto set = CreateParameterSet<WatchedSet>();
    // Must be assigned before the set can go away, because the destructor writes through the
    // pointer without testing it.
    set->Flag = &destroyed;
    CreateParameter<TestParameter>(*set, TestParameterDesc{TestID(1)});
    held = Face(*set).QueryParameter(0);
    EXPECT_EQ(set->RefCount(), 2);
  }
  EXPECT_FALSE(destroyed);
  EXPECT_EQ(held.GetVarType(), VT_UI4);
  held.reset();
  EXPECT_TRUE(destroyed);
}

// ---------------------------------------------------------------------------------------------
// Sets of sub-sets

std::wstring OrderOf(Tmox7zParameterSet &set) {
  std::wstring order;
  // Reverses the mapping in Merge: the number given to TestID is read back from Data1, so 3
  // becomes D.
  for (int i = 0; i < set.GetCount(); ++i) order += static_cast<wchar_t>(L'A' + set.GetItem(i)->GetID().Data1);
  return order;
}

// Sub-set lists as letters: each letter is one parameter identifier.
TmoxRef<TestSetEx> Merge(const std::vector<const wchar_t *> &lists) {
  // Made with new and not through CreateParameterSet, so that CreateParameters runs once, below,
  // after the sub-sets are in place.
  TmoxRef<TestSetEx> ex(new TestSetEx());
  for (const wchar_t *letters : lists) {
    auto sub = CreateParameterSet<TestSet>();
    for (const wchar_t *c = letters; *c; ++c) {
      TestParameterDesc d;
      d.ID = TestID(static_cast<std::uint32_t>(*c - L'A'));
      CreateParameter<TestParameter>(*sub, d);
    }
    // The letters double as the sub-set's name. The outer set keeps its own reference, as the
    // local one ends with this loop round.
    ex->AddParameterSet(letters, sub->Interface());
  }
  ex->CreateParameters();
  return ex;
}

struct MergeCase {
  std::vector<const wchar_t *> Lists;
  const wchar_t *Order;
};

class MergeOrder : public ::testing::TestWithParam<MergeCase> {};

// For LDWS, LDT and LPS the result LDWTPS leaves each list's own letters in order. Where lists
// contradict each other no order suits both, and the earlier list wins: XY with YX stays XY. ABC
// with CDA gives DABC, which keeps ABC and D before A but gives up C before D.
TEST_P(MergeOrder, OneProxyPerIdentifierInAnOrderEverySubSetAgreesWith) {
  EXPECT_EQ(OrderOf(*Merge(GetParam().Lists)), GetParam().Order);
}

// The first three rows are the worked examples of the merge.
INSTANTIATE_TEST_SUITE_P(Table, MergeOrder,
                         ::testing::Values(MergeCase{{L"LDW", L"LT"}, L"LDWT"}, MergeCase{{L"LD", L"LTD"}, L"LTD"},
                                           MergeCase{{L"XY", L"YX"}, L"XY"}, MergeCase{{}, L""},
                                           MergeCase{{L"", L"AB"}, L"AB"}, MergeCase{{L"ABC", L"", L"CDA"}, L"DABC"},
                                           MergeCase{{L"AB", L"BC", L"CD"}, L"ABCD"},
                                           MergeCase{{L"LDWS", L"LDT", L"LPS"}, L"LDWTPS"}));

TEST(SetEx, SelectionRetargetsProxiesAndAllSubSetsFollowTheModes) {
  auto ex = Merge({L"AB", L"A"});
  ASSERT_EQ(ex->GetCount(), 2);
  ex->SelectParameterSet(1);
  // The same proxy object is kept across the selections below; selecting a sub-set changes its
  // target, not the list.
  auto *b = ex->GetItem(1);
  EXPECT_FALSE(b->IsEnabled());  // sub-set 1 has no B
  EXPECT_EQ(b->GetValue().vt, VT_EMPTY);
  EXPECT_EQ(b->GetName(), nullptr);
  EXPECT_EQ(ex->GetItem(0)->GetValue().vt, VT_UI4);

  TmoxParameterSetPtr face(ex->Interface());
  face.SetOutputMode(true);
  auto *sub0 = dynamic_cast<Tmox7zParameterSet *>(
      TmoxInterfaceSlot<ICompressParameterSet, Tmox7zParameterSet>::From(ex->GetParameterSet(0)));
  // From leads back from the interface pointer to the C++ object, so the mode can be read on the
  // sub-set itself and not through a proxy.
  auto *sub1 = TmoxInterfaceSlot<ICompressParameterSet, Tmox7zParameterSet>::From(ex->GetParameterSet(1));
  EXPECT_TRUE(sub0->IsOutputMode());
  EXPECT_TRUE(sub1->IsOutputMode());
  face.SetOutputMode(false);
  EXPECT_FALSE(sub0->IsOutputMode());
  EXPECT_FALSE(sub1->IsOutputMode());
  face.SetOptionFlag(true);
  EXPECT_TRUE(sub1->GetOptionFlag());

  ex->SelectParameterSet(0);
  EXPECT_TRUE(b->IsEnabled());
  ex->SelectParameterSet(5);  // names no sub-set: every proxy is left without target
  EXPECT_FALSE(ex->GetItem(0)->IsEnabled());
}

TEST(SetEx, ResetReachesEverySubSet) {
  auto ex = Merge({L"A", L"A"});
  auto *sub1 = TmoxInterfaceSlot<ICompressParameterSet, Tmox7zParameterSet>::From(ex->GetParameterSet(1));
  // Written straight to the sub-set, past the proxies, so that only a Reset passed on by the outer
  // set can bring it back to 0.
  sub1->GetItem(0)->SetValueUI4(9);
  TmoxParameterSetPtr(ex->Interface()).Reset();
  EXPECT_EQ(sub1->GetItem(0)->GetValue().ulVal, 0u);
}

}  // namespace
