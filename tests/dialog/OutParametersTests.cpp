// The encoder property string over hand-made sets.
#include <gtest/gtest.h>

#include "TestParameters.h"
#include "mox7zOutParameters.h"
#include "mox7zParamText.h"

#include <cstring>

namespace {

// The defaults describe a parameter that belongs in the output, so a call names just the property
// that departs from that.
TestParameterDesc Keyed(std::uint32_t id, const wchar_t *name, VARTYPE vt = VT_UI4,
                        UINT32 flags = CPF_ACTIVE | CPF_ENABLED) {
  TestParameterDesc d;
  d.ID = TestID(id);
  d.Name = name;
  d.VarType = vt;
  d.Flags = flags;
  return d;
}

TEST(OutParameters, EmptySetGivesEmptyText) {
  auto set = CreateParameterSet<Tmox7zZeroParameterSet>();
  EXPECT_EQ(BuildOutParameters(set->Interface()), L"");
}

TEST(OutParameters, KeepsActiveEnabledKeyedValuesOnly) {
  auto set = CreateParameterSet<TestSet>();
  CreateParameter<TestParameter>(*set, Keyed(1, L"x"))->SetValueUI4(5);
  CreateParameter<TestParameter>(*set, Keyed(2, L"off", VT_UI4, CPF_ACTIVE));             // disabled
  CreateParameter<TestParameter>(*set, Keyed(3, L"in", VT_UI4, CPF_ENABLED));             // inactive
  // Being hidden does not exclude a parameter: this one appears as h=0, the zero being what a
  // VT_UI4 holds here before any value is set.
  CreateParameter<TestParameter>(*set, Keyed(4, L"h", VT_UI4, CPF_ACTIVE | CPF_ENABLED | CPF_HIDDEN));
  CreateParameter<TestParameter>(*set, Keyed(5, L""));                                    // no key
  CreateParameter<TestParameter>(*set, Keyed(6, L"e", VT_EMPTY));                         // no value
  CreateParameter<TestParameter>(*set, Keyed(7, L"mt", VT_BSTR))->SetValueStr(L"on");
  CreateParameter<TestParameter>(*set, Keyed(8, L"b", VT_BOOL))->SetValueBool(true);
  CreateParameter<TestParameter>(*set, Keyed(9, L"c", VT_BOOL));
  // All 64 bits set come out signed, as -1.
  CreateParameter<TestParameter>(*set, Keyed(10, L"s", VT_UI8))->SetValueUI8(~0ull);
  // Entries keep the order of creation, and the four dropped ones (2, 3, 5 and 6) leave no extra
  // space behind.
  EXPECT_EQ(BuildOutParameters(set->Interface()), L"x=5 h=0 mt=on b=True c=False s=-1");
}

// A set that records its output-mode switches.
class ModeRecordingSet : public TestSet {
 public:
  // Keeping the sequence, and not just the last state, tells "on, then off" from a mode that was
  // never entered.
  void OutputModeChanged(bool Value) override { Modes.push_back(Value); }
  std::vector<bool> Modes;
};

HRESULT MOX_STDCALL FailingQueryItem(ICompressParameterSet *, const GUID *, const GUID *, void **obj) {
  *obj = nullptr;
  return static_cast<HRESULT>(0x80004005);
}

TEST(OutParameters, FailedWalkRaisesItsCodeAndSwitchesOutputModeOff) {
  auto set = CreateParameterSet<ModeRecordingSet>();
  // Gives the walk an item to query, so that the failing function is reached.
  CreateParameter<TestParameter>(*set, Keyed(1, L"x"));
  // The set's own table, with a QueryItem that fails.
  ICompressParameterSetVtbl table = *set->Interface()->lpVtbl;
  table.QueryItem = FailingQueryItem;
  // Pairs the patched copy with the same set object: calls other than QueryItem still reach the
  // real set, which is how Modes gets filled.
  TmoxInterfaceSlot<ICompressParameterSet, Tmox7zParameterSet> face(&table, set.Get());
  try {
    BuildOutParameters(face.Get());
    // Without this a walk that swallowed the error would go unnoticed, as the mode checks below
    // could still pass.
    FAIL() << "the walk should fail";
  } catch (const EOleSysError &e) {
    EXPECT_EQ(e.ErrorCode, static_cast<HRESULT>(0x80004005));
  }
  EXPECT_EQ(set->Modes, (std::vector<bool>{true, false}));
  EXPECT_FALSE(set->IsOutputMode());
}

}  // namespace

namespace {

// A module's text whose byte length is no whole number of characters: no aligned zero ends it.
TEST(OutParameters, TextOfAnOddByteLengthIsReadWithinItsLength) {
  const OLECHAR text[] = {L'o', L'n'};
  // One byte more than the two characters; with a two-byte OLECHAR that makes five bytes, the last
  // being half a character.
  char bytes[sizeof(text) + 1];
  std::memcpy(bytes, text, sizeof(text));
  bytes[sizeof(text)] = 'X';
  TmoxPropVariant v;
  *v = PropBstr(SysAllocStringByteLen(bytes, sizeof(bytes)));
  std::wstring out;
  ASSERT_TRUE(OutValueText(*v, out));
  EXPECT_EQ(out, L"on");
  EXPECT_EQ(ValueText(*v), L"on");
}

}  // namespace
