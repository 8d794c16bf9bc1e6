// The standard archive properties: identifiers, alias lists, method switching, the encryption
// dependency and the output-mode form of the switches.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mox7zArchiveProperties.h"
#include "mox7zCreateObject.h"

namespace {

// Exercises the ready-made archive parameters on small throwaway sets, both as C++ objects and
// through the interface a client would use. CreateParameter attaches a parameter to its set and
// hands back a raw pointer, so the set has to stay in scope for as long as the pointer is used.
// The method tests stack a set over four sub-sets, where choosing a method name decides which
// sub-set answers. The encryption tests watch the return code of SetValue: S_OK when nothing else
// changed, S_FALSE when the client has to read other parameters again.
class PlainSet : public Tmox7zParameterSet {
 public:
  GUID GetClassID() override { return GUID{}; }
};

// A set of named sub-sets; the test adds them, then builds the proxies.
class MethodSet : public Tmox7zParameterSetEx {
 public:
  GUID GetClassID() override { return GUID{}; }
  using Tmox7zParameterSetEx::CreateParameters;
};

// Lookups go by identifier, so this one must differ from the other identifiers used in the same
// set.
const GUID kMarkerID = {0x600DF00D, 0, 0, {1, 2, 3, 4, 5, 6, 7, 8}};

// A parameter with any identifier; its value tells which sub-set answered.
class MarkerParameter : public Tmox7zParameter {
 public:
  // The number passed in becomes the minimum, and the Reset that CreateParameter runs turns it
  // into the current value: a parameter made with 102 reads 102 before anything is set.
  MarkerParameter(Tmox7zParameterSet &ASet, const GUID &AID, UINT32 AValue) : Tmox7zParameter(ASet) {
    FID = AID;
    FVarType = VT_UI4;
    // The type tag must match FVarType, because a numeric bound of another width is ignored and
    // the value would then start at 0.
    FMinValue->vt = VT_UI4;
    FMinValue->ulVal = AValue;  // the default value (Reset takes the minimum)
  }
};

// Goes through the set's interface instead of its C++ methods, so the returned wrapper sees the
// codes and flags a client would see.
TmoxParameterPtr Find(Tmox7zParameterSet &ASet, const GUID &AID) {
  return TmoxParameterSetPtr(ASet.Interface()).FindParameter(AID);
}

// Copies the captions into strings so that whole lists compare by content and not by pointer; a
// parameter without aliases gives an empty vector.
std::vector<std::wstring> AliasNames(Tmox7zBaseParameter &P) {
  std::vector<std::wstring> names;
  for (UINT32 i = 0; i < P.GetAliasCount(); ++i) names.emplace_back(P.GetAliasDisplayName(i));
  return names;
}

std::vector<UINT64> AliasNumbers(Tmox7zBaseParameter &P) {
  std::vector<UINT64> values;
  for (UINT32 i = 0; i < P.GetAliasCount(); ++i) {
    const PROPVARIANT v = P.GetAliasValue(i);
    // Widens 32-bit values so that one expected type serves both widths. Use it for numeric
    // aliases only, since whatever is not VT_UI4 is read as a 64-bit number.
    values.push_back(v.vt == VT_UI4 ? v.ulVal : v.uhVal.QuadPart);
  }
  return values;
}

// The null check matters because building a std::wstring from a null pointer is undefined; a null
// or non-text value comes back as a marker that shows up in the failure message.
std::wstring Text(const PROPVARIANT &v) { return v.vt == VT_BSTR && v.bstrVal ? v.bstrVal : L"(not text)"; }

TEST(StandardProperties, DescribeThemselvesWithTheSharedIdentifiers) {
  // The method parameter needs a set that can hold sub-sets, while the others share a plain one.
  // The table below keeps raw pointers into both, so both must outlive the loop.
  auto set = CreateParameterSet<PlainSet>();
  auto sets = CreateParameterSet<MethodSet>();
  const std::int32_t sizes[] = {8};
  struct Case {
    Tmox7zBaseParameter *Parameter;
    GUID ID;
    const wchar_t *DisplayName;
    VARTYPE VarType;
    UINT32 Category;
    const wchar_t *Key;
    UINT32 Flags;
  } cases[] = {
      {CreateParameter<Tmox7zCompressionMethodProperty>(*sets), CPID_COMPRESSION_METHOD, L"@Compression method",
       VT_BSTR, 0, nullptr, CPF_ACTIVE | CPF_ENABLED | CPF_ALIAS_LIST},
      {CreateParameter<Tmox7zCompressionLevelProperty>(*set), CPID_COMPRESSION_LEVEL, L"@Compression level", VT_UI4,
       0, L"x", CPF_ACTIVE | CPF_ENABLED | CPF_ALIAS_LIST},
      {CreateParameter<Tmox7zDictionarySizeProperty>(*set), CPID_DICTIONARY_SIZE, L"@Dictionary size", VT_UI8, 0,
       nullptr, CPF_ACTIVE | CPF_ENABLED | CPF_ALIAS_LIST},
      {CreateParameter<Tmox7zWordSizeProperty>(*set, sizes), CPID_WORD_SIZE, L"@Word size", VT_UI4, 0, nullptr,
       CPF_ACTIVE | CPF_ENABLED | CPF_ALIAS_LIST},
      {CreateParameter<Tmox7zSolidBlockProperty>(*set), CPID_SOLID_BLOCK_SIZE, L"@Solid block size", VT_UI8, 0,
       nullptr, CPF_ACTIVE | CPF_ENABLED | CPF_ALIAS_LIST},
      {CreateParameter<Tmox7zSortProperty>(*set), CPID_SORT_FILES, L"@Sort files", VT_BOOL, 0, L"qs",
       CPF_ACTIVE | CPF_ENABLED},
      {CreateParameter<Tmox7zThreadsProperty>(*set, 2, false), CPID_THREADS, L"@Threads", VT_UI4, 0, nullptr,
       CPF_ACTIVE | CPF_ENABLED | CPF_ALIAS_LIST},
      {CreateParameter<Tmox7zEncryptArchiveProperty>(*set), CPID_ENCRYPT_ARCHIVE, L"@Encrypt archive", VT_BOOL,
       CPC_ENCRYPTION, nullptr, CPF_ACTIVE | CPF_ENABLED},
      {CreateParameter<Tmox7zEncryptFileNamesProperty>(*set), CPID_ENCRYPT_FILE_NAMES, L"@Encrypt file names",
       VT_BOOL, CPC_ENCRYPTION, nullptr, CPF_ACTIVE},  // disabled while the archive is not encrypted
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.DisplayName);
    Tmox7zBaseParameter &p = *c.Parameter;
    // Compared as strings so that a failure prints readable identifiers instead of raw bytes.
    EXPECT_EQ(GUIDToString(p.GetID()), GUIDToString(c.ID));
    EXPECT_STREQ(p.GetDisplayName(), c.DisplayName);
    EXPECT_EQ(p.GetVarType(), c.VarType);
    EXPECT_EQ(p.GetCategory(), c.Category);
    if (c.Key) EXPECT_STREQ(p.GetName(), c.Key);
    else EXPECT_EQ(p.GetName(), nullptr);
    // CPF_ALIAS_LIST marks the kind of parameter, not a filled list: the solid block size carries
    // it here although no alias has been added to it yet.
    EXPECT_EQ(p.GetFlags(), c.Flags);
  }
  // The last two groups come from the eight bytes of Data4: its first two bytes print as 0002, the
  // other six as 000000000004.
  EXPECT_EQ(GUIDToString(CPID_ENCRYPTION_PARAM4), L"{00000000-0000-0000-0002-000000000004}");
  EXPECT_EQ(GUIDToString(CPID_SORT_FILES), L"{00000000-0000-0000-0000-000000000008}");
}

TEST(StandardProperties, ThreadCountsWithAndWithoutAuto) {
  auto set = CreateParameterSet<PlainSet>();
  // The Auto entry comes on top of the thread counts, so a maximum of 4 gives five aliases. It is
  // first in the list and therefore the default, with the value 0.
  auto *withAuto = CreateParameter<Tmox7zThreadsProperty>(*set, 4, true);
  EXPECT_EQ(AliasNames(*withAuto), (std::vector<std::wstring>{L"@Auto", L"1", L"2", L"3", L"4"}));
  EXPECT_EQ(AliasNumbers(*withAuto), (std::vector<UINT64>{0, 1, 2, 3, 4}));
  EXPECT_EQ(withAuto->GetValue().ulVal, 0u);

  auto *plain = CreateParameter<Tmox7zThreadsProperty>(*set, 4, false);
  EXPECT_EQ(AliasNames(*plain), (std::vector<std::wstring>{L"1", L"2", L"3", L"4"}));
  EXPECT_EQ(plain->GetValue().ulVal, 1u);

  // A maximum of 0 without Auto leaves the list empty.
  auto *none = CreateParameter<Tmox7zThreadsProperty>(*set, 0, false);
  EXPECT_EQ(none->GetAliasCount(), 0u);
}

TEST(StandardProperties, WordSizesAreNumberedAliases) {
  auto set = CreateParameterSet<PlainSet>();
  const std::int32_t sizes[] = {8, 12, 16};
  auto *words = CreateParameter<Tmox7zWordSizeProperty>(*set, sizes);
  EXPECT_EQ(AliasNames(*words), (std::vector<std::wstring>{L"8", L"12", L"16"}));
  // Checked separately because AliasNumbers widens its results and would hide a change from 32 to
  // 64 bits.
  for (UINT32 i = 0; i < 3; ++i) EXPECT_EQ(words->GetAliasValue(i).vt, VT_UI4);
  EXPECT_EQ(AliasNumbers(*words), (std::vector<UINT64>{8, 12, 16}));
  EXPECT_EQ(words->GetValue().ulVal, 8u);
}

TEST(StandardProperties, SolidBlockEnds) {
  auto set = CreateParameterSet<PlainSet>();
  auto *solid = CreateParameter<Tmox7zSolidBlockProperty>(*set);
  solid->AddNonSolid();
  solid->AddSolid();
  // The factory's Reset ran while the list was still empty, so it has to run again for the first
  // alias to become the default.
  solid->Reset();
  EXPECT_EQ(AliasNames(*solid), (std::vector<std::wstring>{L"@Non solid", L"@Solid"}));
  // The solid end is the largest signed 64-bit number, 2^63 - 1, and the non-solid end is 0.
  EXPECT_EQ(AliasNumbers(*solid), (std::vector<UINT64>{0, 9223372036854775807ull}));
  EXPECT_EQ(solid->GetValue().vt, VT_UI8);
  EXPECT_EQ(solid->GetValue().uhVal.QuadPart, 0u);
}

// Three sub-sets, each answering the marker parameter with its own number.
struct MethodFixture {
  // Must stay declared before Method, whose initialiser dereferences it; members are initialised
  // in declaration order.
  TmoxRef<MethodSet> Set = CreateParameterSet<MethodSet>();
  Tmox7zCompressionMethodProperty *Method = CreateParameter<Tmox7zCompressionMethodProperty>(*Set);

  MethodFixture() {
    const wchar_t *names[] = {L"LZMA2", L"LZMA", L"PPMd", L"BZip2"};
    // The marker value encodes the position, 100 + i, so reading 102 proves that sub-set 2, PPMd,
    // answered.
    for (UINT32 i = 0; i < 4; ++i) {
      auto sub = CreateParameterSet<PlainSet>();
      CreateParameter<MarkerParameter>(*sub, kMarkerID, 100 + i);
      Set->AddParameterSet(names[i], sub->Interface());
    }
    // The factory's own call came before there were any sub-sets, so the proxies are built here.
    // The four markers share one identifier and end up behind a single proxy.
    Set->CreateParameters();
    Method->FillMethods();
  }
  // Reads the proxy, which passes the request on to the selected sub-set.
  UINT32 Marker() { return Find(*Set, kMarkerID).GetValue().ulVal; }
};

TEST(MethodProperty, FillMethodsListsTheSubSets) {
  MethodFixture f;
  EXPECT_EQ(AliasNames(*f.Method), (std::vector<std::wstring>{L"LZMA2", L"LZMA", L"PPMd", L"BZip2"}));
  for (UINT32 i = 0; i < 4; ++i) EXPECT_EQ(Text(f.Method->GetAliasValue(i)), AliasNames(*f.Method)[i]);
  f.Method->FillMethods();  // rebuilt, not doubled
  EXPECT_EQ(f.Method->GetAliasCount(), 4u);
}

TEST(MethodProperty, ChoosingANameSelectsItsSubSet) {
  MethodFixture f;
  const TmoxParameterPtr method = Find(*f.Set, CPID_COMPRESSION_METHOD);
  TmoxBstr ppmd(L"PPMd");
  // S_FALSE means the value was taken and that other parameters now answer differently, because
  // the proxies moved to another sub-set.
  EXPECT_EQ(method.SetValue(PropBstr(ppmd.Get())), S_FALSE);
  EXPECT_EQ(f.Set->GetSelectedIndex(), 2);
  EXPECT_EQ(f.Marker(), 102u);
  EXPECT_EQ(Text(method.GetValue()), L"PPMd");

  // An unknown name is stored (the list is not strict) and selects the first method.
  TmoxBstr unknown(L"Deflate");
  EXPECT_EQ(method.SetValue(PropBstr(unknown.Get())), S_FALSE);
  EXPECT_EQ(f.Set->GetSelectedIndex(), 0);
  EXPECT_EQ(f.Marker(), 100u);
  EXPECT_EQ(Text(method.GetValue()), L"Deflate");
}

TEST(EncryptionProperties, FileNamesFollowTheArchiveSwitch) {
  auto set = CreateParameterSet<PlainSet>();
  CreateParameter<Tmox7zEncryptArchiveProperty>(*set);
  auto *names = CreateParameter<Tmox7zEncryptFileNamesProperty>(*set);
  // Both wrappers are fetched once and kept, so the checks below show that the enabled flag is
  // worked out at the time of reading, not when the parameter was looked up.
  const TmoxParameterPtr archiveFace = Find(*set, CPID_ENCRYPT_ARCHIVE);
  const TmoxParameterPtr namesFace = Find(*set, CPID_ENCRYPT_FILE_NAMES);

  EXPECT_FALSE(namesFace.GetFlags() & CPF_ENABLED);
  EXPECT_EQ(archiveFace.SetValue(PropBool(true)), S_FALSE);  // the client must re-read the names switch
  EXPECT_TRUE(namesFace.GetFlags() & CPF_ENABLED);
  EXPECT_EQ(archiveFace.SetValue(PropBool(false)), S_FALSE);
  EXPECT_FALSE(names->IsEncryptionOn());
  EXPECT_FALSE(namesFace.GetFlags() & CPF_ENABLED);

  // With no archive switch in the set there is nothing to depend on, so the names switch is
  // enabled.
  auto alone = CreateParameterSet<PlainSet>();
  CreateParameter<Tmox7zEncryptFileNamesProperty>(*alone);
  EXPECT_TRUE(Find(*alone, CPID_ENCRYPT_FILE_NAMES).GetFlags() & CPF_ENABLED);
}

TEST(EncryptionProperties, RefreshIsAskedOnlyWhenADependentParameterExists) {
  auto lone = CreateParameterSet<PlainSet>();
  CreateParameter<Tmox7zEncryptArchiveProperty>(*lone);
  EXPECT_EQ(Find(*lone, CPID_ENCRYPT_ARCHIVE).SetValue(PropBool(true)), S_OK);

  // A module's encryption parameter 2 depends on the archive switch as well.
  auto withParam2 = CreateParameterSet<PlainSet>();
  CreateParameter<Tmox7zEncryptArchiveProperty>(*withParam2);
  CreateParameter<MarkerParameter>(*withParam2, CPID_ENCRYPTION_PARAM2, 0);
  EXPECT_EQ(Find(*withParam2, CPID_ENCRYPT_ARCHIVE).SetValue(PropBool(true)), S_FALSE);

  auto names = CreateParameterSet<PlainSet>();
  CreateParameter<Tmox7zEncryptFileNamesProperty>(*names);
  EXPECT_EQ(Find(*names, CPID_ENCRYPT_FILE_NAMES).SetValue(PropBool(true)), S_OK);
  // Added after the names switch has already been used: the next SetValue must notice it, so
  // dependents are looked up when a value is set, not when the switch is created.
  CreateParameter<MarkerParameter>(*names, CPID_ENCRYPTION_PARAM4, 0);
  EXPECT_EQ(Find(*names, CPID_ENCRYPT_FILE_NAMES).SetValue(PropBool(false)), S_FALSE);

  // A refused value changes nothing and asks for nothing.
  TmoxBstr maybe(L"maybe");
  EXPECT_EQ(Find(*names, CPID_ENCRYPT_FILE_NAMES).SetValue(PropBstr(maybe.Get())), E_INVALIDARG);
  EXPECT_EQ(Find(*names, CPID_ENCRYPT_FILE_NAMES).GetValue().boolVal, 0);
}

// The encoder takes these switches as "on"/"off"; outside output mode they stay Booleans.
TEST(SwitchProperties, ReadOnOffInOutputMode) {
  auto set = CreateParameterSet<PlainSet>();
  CreateParameter<Tmox7zSortProperty>(*set);
  CreateParameter<Tmox7zEncryptFileNamesProperty>(*set);
  const TmoxParameterSetPtr face(set->Interface());
  for (const GUID &id : {CPID_SORT_FILES, CPID_ENCRYPT_FILE_NAMES}) {
    SCOPED_TRACE(GUIDToString(id));
    const TmoxParameterPtr p = face.FindParameter(id);
    // On comes before off because both switches start as off; this way both rounds really change
    // the value.
    for (bool on : {true, false}) {
      ASSERT_EQ(p.SetValue(PropBool(on)), S_OK);
      face.SetOutputMode(true);
      EXPECT_EQ(Text(p.GetValue()), on ? L"on" : L"off");
      // Output mode affects how the value is read, not what is stored. It has to be off again
      // before the Boolean checks and the next round.
      face.SetOutputMode(false);
      const PROPVARIANT v = p.GetValue();
      EXPECT_EQ(v.vt, VT_BOOL);
      // VARIANT_TRUE is -1, not 1, so compare with the constant.
      EXPECT_EQ(v.boolVal, on ? VARIANT_TRUE : VARIANT_FALSE);
    }
  }
}

}  // namespace
