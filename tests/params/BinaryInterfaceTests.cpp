// A client that knows nothing but the binary contract: slots by number, result buffers first,
// reference counts through the tables. This is how a module or a client in another language
// sees a parameter set.
#include <gtest/gtest.h>

#include "TestParameters.h"

namespace {

// Slot N of the function table an interface pointer leads to, as a function of type F.
template <class F>
F Slot(void *face, int n) {
  void **table = *static_cast<void ***>(face);
  return reinterpret_cast<F>(table[n]);
}

using QueryInterfaceFn = HRESULT(MOX_STDCALL *)(void *, const GUID *, void **);
using CountFn = ULONG(MOX_STDCALL *)(void *);
using UInt32Fn = UINT32(MOX_STDCALL *)(void *);
using TextFn = const wchar_t *(MOX_STDCALL *)(void *);
using ResultFn = void(MOX_STDCALL *)(void *result, void *self);
using SetValueFn = HRESULT(MOX_STDCALL *)(void *, const PROPVARIANT *);
using GetItemIDFn = HRESULT(MOX_STDCALL *)(void *, UINT32, GUID *);
using QueryItemFn = HRESULT(MOX_STDCALL *)(void *, const GUID *, const GUID *, void **);
using BoolFn = void(MOX_STDCALL *)(void *, BOOL);
using VoidFn = void(MOX_STDCALL *)(void *);
using VarTypeFn = VARTYPE(MOX_STDCALL *)(void *);
using AliasTextFn = const wchar_t *(MOX_STDCALL *)(void *, UINT32);
using AliasValueFn = void(MOX_STDCALL *)(void *result, void *self, UINT32);

ULONG AddRef(void *face) { return Slot<CountFn>(face, 1)(face); }
ULONG Release(void *face) { return Slot<CountFn>(face, 2)(face); }

// A set with one keyed level list and one text parameter, destroyed when its count returns to 0.
class ClientSet : public TestSet {
 public:
  explicit ClientSet(bool *destroyed) : FDestroyed(destroyed) {}
  ~ClientSet() override { *FDestroyed = true; }
  void CreateParameters() override {
    TestParameterDesc level;
    level.ID = TestID(1);
    level.DisplayName = L"@Compression level";
    level.Name = L"x";
    auto *p = CreateParameter<TestAliasParameter>(*this, level);
    p->AddAliasUI4(L"@Store", 0);
    p->AddAliasUI4(L"@Normal", 5);
    TestParameterDesc text;
    text.ID = TestID(2);
    text.VarType = VT_BSTR;
    text.Category = 7;
    CreateParameter<TestParameter>(*this, text);
  }

 private:
  bool *FDestroyed;
};

TEST(BinaryInterface, ClientWalksASetBySlotNumbers) {
  bool destroyed = false;
  void *set;
  {
    auto owner = CreateParameterSet<ClientSet>(&destroyed);
    ASSERT_EQ(Slot<QueryInterfaceFn>(owner->Interface(), 0)(owner->Interface(), &IID_ICompressParameterSet, &set), S_OK);
  }
  // The client holds the only reference now.
  EXPECT_EQ(AddRef(set), 2u);
  EXPECT_EQ(Release(set), 1u);

  EXPECT_EQ(Slot<UInt32Fn>(set, 5)(set), 2u);  // GetCount
  GUID id{};
  EXPECT_EQ(Slot<GetItemIDFn>(set, 6)(set, 2, &id), E_INVALIDARG);
  ASSERT_EQ(Slot<GetItemIDFn>(set, 6)(set, 0, &id), S_OK);
  EXPECT_EQ(id, TestID(1));

  void *level = nullptr;
  ASSERT_EQ(Slot<QueryItemFn>(set, 7)(set, &id, &IID_ICompressParameterAlias, &level), S_OK);

  GUID levelID{};
  Slot<ResultFn>(level, 3)(&levelID, level);  // GetID: result buffer first
  EXPECT_EQ(levelID, TestID(1));
  EXPECT_EQ(Slot<UInt32Fn>(level, 4)(level), CPC_COMPRESSION);
  EXPECT_STREQ(Slot<TextFn>(level, 5)(level), L"@Compression level");
  EXPECT_EQ(Slot<UInt32Fn>(level, 6)(level), CPF_ACTIVE | CPF_ENABLED | CPF_ALIAS_LIST);
  EXPECT_EQ(Slot<VarTypeFn>(level, 7)(level), VT_UI4);  // GetVarType
  EXPECT_STREQ(Slot<TextFn>(level, 14)(level), L"x");            // GetName

  PROPVARIANT value{};
  Slot<ResultFn>(level, 12)(&value, level);  // GetValue
  EXPECT_EQ(value.vt, VT_UI4);
  EXPECT_EQ(value.ulVal, 0u);
  const PROPVARIANT five = PropUI4(5);
  EXPECT_EQ(Slot<SetValueFn>(level, 13)(level, &five), S_OK);
  EXPECT_EQ(Slot<UInt32Fn>(level, 15)(level), 2u);  // GetAliasCount
  EXPECT_EQ(Slot<UInt32Fn>(level, 16)(level), 1u);  // GetAliasIndex
  EXPECT_STREQ(Slot<AliasTextFn>(level, 17)(level, 1), L"@Normal");
  PROPVARIANT alias{};
  Slot<AliasValueFn>(level, 18)(&alias, level, 1);
  EXPECT_EQ(alias.ulVal, 5u);

  // A parameter's references are its set's references.
  EXPECT_EQ(AddRef(level), 3u);
  EXPECT_EQ(Release(level), 2u);

  ASSERT_EQ(Slot<GetItemIDFn>(set, 6)(set, 1, &id), S_OK);
  void *text = nullptr;
  ASSERT_EQ(Slot<QueryItemFn>(set, 7)(set, &id, &IID_ICompressParameter, &text), S_OK);
  EXPECT_EQ(Slot<UInt32Fn>(text, 4)(text), 7u);
  EXPECT_EQ(Slot<TextFn>(text, 14)(text), nullptr);
  void *none = &id;
  EXPECT_EQ(Slot<QueryInterfaceFn>(text, 0)(text, &IID_ICompressParameterAlias, &none), E_NOINTERFACE);
  EXPECT_EQ(none, nullptr);

  // Output mode and reset through slots 8 and 4.
  Slot<BoolFn>(set, 8)(set, TRUE);
  Slot<BoolFn>(set, 8)(set, FALSE);
  Slot<VoidFn>(set, 4)(set);
  Slot<ResultFn>(level, 12)(&value, level);
  EXPECT_EQ(value.ulVal, 0u);

  // Release order: the set's own reference first; the parameters keep it alive until the last.
  EXPECT_EQ(Release(set), 2u);
  EXPECT_FALSE(destroyed);
  EXPECT_EQ(Release(level), 1u);
  EXPECT_FALSE(destroyed);
  EXPECT_STREQ(Slot<TextFn>(text, 5)(text), L"");
  EXPECT_EQ(Release(text), 0u);
  EXPECT_TRUE(destroyed);
}

}  // namespace
