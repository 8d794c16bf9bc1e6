// The shared codec properties on their own: sizes in output mode, the solid block list and "mt".
#include "FormatsTestSupport.h"

namespace {

// A bare set with no parameters of its own, so the strings the tests compare hold nothing but what
// each test adds.
class OneSet : public Tmox7zParameterSet {
 public:
  GUID GetClassID() override { return GUID{}; }
};

// Its single entry gives the value 64 * 1024 = 65536, and its name gives the "d=" in the encoder
// string.
class DictionaryForTest : public Tmox7zDictionarySizePropertyEx {
 public:
  explicit DictionaryForTest(Tmox7zParameterSet &ASet) : Tmox7zDictionarySizePropertyEx(ASet) {
    AddSizeKB(64);
    SetName(L"d");
  }
};

// A numeric or null value yields the marker text, so a wrong type fails the comparison instead of
// dereferencing a null pointer.
std::wstring Text(const PROPVARIANT &v) { return v.vt == VT_BSTR && v.bstrVal ? v.bstrVal : L"(not text)"; }

TEST(SharedProperties, SizesAreWrittenAsBytesOnlyInOutputMode) {
  auto set = CreateParameterSet<OneSet>();
  auto *dictionary = CreateParameter<DictionaryForTest>(*set);
  auto *solid = CreateParameter<TmoxSolidBlockSize>(*set);
  // The mode set through this interface reaches the parameters created on the same set: the same
  // GetValue call returns a number before the switch and text after it.
  const TmoxParameterSetPtr face(set->Interface());

  EXPECT_EQ(Number(dictionary->GetValue()), 65536u);
  face.SetOutputMode(true);
  EXPECT_EQ(Text(dictionary->GetValue()), L"65536B");
  EXPECT_EQ(Text(solid->GetValue()), L"0B");  // "@Non solid" until a level sets it
  face.SetOutputMode(false);

  solid->SetValueUI8(0x7FFFFFFFFFFFFFFFull);  // "@Solid"
  EXPECT_EQ(Out(set->Interface()), L"d=65536B s=9223372036854775807B");
  // The string above carried the "B" suffix, yet the value is a plain number again: building the
  // string leaves output mode off.
  EXPECT_EQ(solid->GetValue().vt, VT_UI8);
  // A size above the signed range reads as the signed number the encoder string shows.
  solid->SetValueUI8(0xFFFFFFFFFFFFFFFFull);
  EXPECT_EQ(Out(set->Interface()), L"d=65536B s=-1B");
}

TEST(SharedProperties, SolidBlockSizeList) {
  auto set = CreateParameterSet<OneSet>();
  auto *solid = CreateParameter<TmoxSolidBlockSize>(*set);
  // 1 non-solid entry, 10 from 1 MB to 512 MB, 7 from 1 GB to 64 GB and 1 solid entry make 19.
  ASSERT_EQ(solid->GetAliasCount(), 19u);
  EXPECT_STREQ(solid->GetAliasDisplayName(0), L"@Non solid");
  EXPECT_STREQ(solid->GetAliasDisplayName(1), L"#1 MB");
  EXPECT_STREQ(solid->GetAliasDisplayName(10), L"#512 MB");
  EXPECT_STREQ(solid->GetAliasDisplayName(11), L"#1 GB");
  EXPECT_STREQ(solid->GetAliasDisplayName(17), L"#64 GB");
  EXPECT_STREQ(solid->GetAliasDisplayName(18), L"@Solid");
  EXPECT_EQ(Number(solid->GetAliasValue(17)), 64 * GB);
  EXPECT_EQ(Number(solid->GetAliasValue(18)), 0x7FFFFFFFFFFFFFFFull);
  EXPECT_EQ(Number(solid->GetValue()), 0u);
  EXPECT_STREQ(solid->GetName(), L"s");
}

TEST(SharedProperties, ThreadReportFollowsAnEnabledThreadsParameter) {
  auto set = CreateParameterSet<OneSet>();
  auto *report = CreateParameter<Tmox7zReadThreadsProperty>(*set);
  EXPECT_EQ(report->GetFlags(), CPF_ACTIVE | CPF_ENABLED | CPF_HIDDEN);
  EXPECT_EQ(Out(set->Interface()), L"mt=4294967295");  // no threads parameter

  // Added after the report, yet the next string shows its 3, so the report looks for it when read,
  // not when created.
  auto *threads = CreateParameter<Tmox7zThreadsProperty>(*set, 4, false);
  threads->SetValueUI4(3);
  EXPECT_EQ(Out(set->Interface()), L"mt=3");
  threads->SetEnabled(false);
  EXPECT_EQ(Out(set->Interface()), L"mt=4294967295");
}

TEST(SharedProperties, FastLevelsUseTheMachinesProcessorsUpToEight) {
  for (const auto &[processors, threads] : {std::pair<UINT32, UINT64>{16, 8}, {4, 4}, {1, 1}}) {
    // Pinned before the set is built and held until its value is read; 16 processors are capped to
    // 8 threads, while 4 stay 4.
    const ProcessorCountPin pin(processors);
    auto zstd = CreateParameterSet<Tmox7zFormatZSTDCodec>();
    EXPECT_EQ(NumberOf(zstd->Interface(), CPID_THREADS), threads) << processors << " processors";
  }
}

TEST(SharedProperties, ProcessorCountComesFromTheSystemUnlessPinned) {
  const UINT32 system = GetProcessorCount();
  EXPECT_GE(system, 1u);
  {
    const ProcessorCountPin pin(12);
    EXPECT_EQ(GetProcessorCount(), 12u);
  }
  // The pin's scope has ended, so its destructor must have restored the system's count.
  EXPECT_EQ(GetProcessorCount(), system);
}

}  // namespace
