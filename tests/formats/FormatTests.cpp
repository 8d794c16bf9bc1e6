// The built-in 7z format set: its methods, the encoder property string it writes, and the codecs
// a registry adds.
#include "FormatsTestSupport.h"

namespace {

// In list order. The first entry is the one a reset selects, and codecs from a registry are
// appended after the last.
const std::vector<std::wstring> kBuiltInMethods = {L"LZMA2", L"LZMA", L"PPMd", L"BZip2"};
// The hidden format level comes first, then the selected method with its settings, then the
// format's own switches. The mt=8 holds only under a pinned processor count, so each test that
// compares with this string pins 12.
const wchar_t *const kDefaultOut = L"x=5 0=LZMA2 0d=16777216B 0fb=32 s=2147483648B mt=8 qs=on";

// Sets no parameter set factory, so a 7z set has to supply a level and a solid block size by
// itself.
TestCodec PlainCodec(UINT64 AID, const wchar_t *AName) {
  TestCodec c;
  c.ID = AID;
  c.Name = AName;
  return c;
}

// The lambda copies the descriptions because it runs later, when a set is asked for, and may run
// more than once. Each call builds a fresh set.
TestCodec CodecWithSet(UINT64 AID, const wchar_t *AName, std::vector<TestParamDesc> AParams) {
  TestCodec c = PlainCodec(AID, AName);
  c.MakeSet = [AParams] { return TmoxRef<Tmox7zObject>(CreateParameterSet<TestCodecSet>(AParams)); };
  return c;
}

// A 7z set after the registry hand-over and the reset that follows it.
struct FormatWithRegistry {
  // Declared before Format, so it is initialised first and released last.
  TmoxRef<TestRegistry> Registry;
  TmoxRef<Tmox7zFormat> Format = CreateParameterSet<Tmox7zFormat>();

  // Hands the registry over through the COM interface, as a host would. GoogleTest's ASSERT macros
  // cannot be used in a constructor, so the checks are EXPECTs and a missing interface is caught
  // by the if.
  explicit FormatWithRegistry(std::vector<TestCodec> ACodecs) : Registry(new TestRegistry(std::move(ACodecs))) {
    TmoxComPtr<ISetCompressCodecsInfo2> target;
    EXPECT_EQ(TmoxParameterSetPtr(Set()).QueryInterface(IID_ISetCompressCodecsInfo2, target), S_OK);
    if (target) {
      EXPECT_EQ(target->lpVtbl->SetCompressCodecsInfo2(target.Get(), Registry->Interface()), S_OK);
    }
    // The hand-over rebuilds the method list, but the tests count on default values only after
    // this reset.
    TmoxParameterSetPtr(Set()).Reset();
  }
  ICompressParameterSet *Set() { return Format->Interface(); }
  std::vector<std::wstring> Methods() { return AliasNamesOf(Set(), CPID_COMPRESSION_METHOD); }
};

TEST(Format7z, DefaultsToLZMA2WithSorting) {
  const ProcessorCountPin pin(12);
  auto format = CreateParameterSet<Tmox7zFormat>();
  ICompressParameterSet *set = format->Interface();
  EXPECT_EQ(Out(set), kDefaultOut);
  EXPECT_EQ(AliasNamesOf(set, CPID_COMPRESSION_METHOD), kBuiltInMethods);
  // The selected index counts methods, not parameters, so 0 stands for LZMA2.
  EXPECT_EQ(format->GetSelectedIndex(), 0);
  // The visible level is the selected method's; the hidden one writes "x".
  EXPECT_EQ(AliasNamesOf(set, CPID_COMPRESSION_LEVEL),
            (std::vector<std::wstring>{L"@Store", L"@Fastest", L"@Fast", L"@Normal", L"@Maximum", L"@Ultra"}));
  // Both levels exist side by side. The hidden one belongs to the format and writes the x item;
  // the visible one has no name of its own, so the level is not written twice.
  EXPECT_EQ(FindParam(set, CPID_FORMAT_COMPRESSION_LEVEL).GetFlags(), CPF_ACTIVE | CPF_ENABLED | CPF_HIDDEN);
  EXPECT_EQ(FindParam(set, CPID_COMPRESSION_LEVEL).GetName(), nullptr);

  const std::vector<std::wstring> order = ParameterIDs(set);
  // Fatal on mismatch, because the list is indexed up to 10 below. Positions 3 to 6 are left
  // unchecked; they lie between the method's level and its last parameter.
  ASSERT_EQ(order.size(), 11u);
  EXPECT_EQ(order[0], GUIDToString(CPID_FORMAT_COMPRESSION_LEVEL));
  EXPECT_EQ(order[1], GUIDToString(CPID_COMPRESSION_METHOD));
  EXPECT_EQ(order[2], GUIDToString(CPID_COMPRESSION_LEVEL));
  EXPECT_EQ(order[7], GUIDToString(CPID_READ_THREADS));
  EXPECT_EQ(order[8], GUIDToString(CPID_SORT_FILES));
  EXPECT_EQ(order[9], GUIDToString(CPID_ENCRYPT_ARCHIVE));
  EXPECT_EQ(order[10], GUIDToString(CPID_ENCRYPT_FILE_NAMES));

  // Reset returns every method to its defaults and selects LZMA2 again.
  ASSERT_EQ(SetText(set, CPID_COMPRESSION_METHOD, L"BZip2"), S_FALSE);
  // Leaves BZip2 at 1 so that the reset has something to undo in a method that will not be
  // selected afterwards.
  ASSERT_EQ(SetUI4(set, CPID_COMPRESSION_LEVEL, 1), S_FALSE);
  ASSERT_EQ(SetBool(set, CPID_SORT_FILES, false), S_OK);
  TmoxParameterSetPtr(set).Reset();
  EXPECT_EQ(Out(set), kDefaultOut);
  // Selecting BZip2 again must show 5. If Reset reached only the newly selected LZMA2, the 1 from
  // above would still be there.
  ASSERT_EQ(SetText(set, CPID_COMPRESSION_METHOD, L"BZip2"), S_FALSE);
  EXPECT_EQ(NumberOf(set, CPID_COMPRESSION_LEVEL), 5u);
}

TEST(Format7z, SwitchingMethodsShowsEachMethodsOwnSettings) {
  const ProcessorCountPin pin(12);
  auto format = CreateParameterSet<Tmox7zFormat>();
  ICompressParameterSet *set = format->Interface();
  // LZMA2 is selected at the start, so it comes last: each step is then a real change and returns
  // S_FALSE. LZMA writes mt=2 and LZMA2 mt=8 under the same 12 processors.
  const struct {
    const wchar_t *Method;
    const wchar_t *Out;
  } cases[] = {
      {L"LZMA", L"x=5 0=LZMA 0d=16777216B 0fb=32 s=2147483648B mt=2 qs=on"},
      {L"PPMd", L"x=5 0=PPMd 0mem=16777216B 0o=6 s=2147483648B mt=4294967295 qs=on"},
      {L"BZip2", L"x=5 0=BZip2 0d=921600B s=67108864B mt=8 qs=on"},
      {L"LZMA2", kDefaultOut},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Method);
    EXPECT_EQ(SetText(set, CPID_COMPRESSION_METHOD, c.Method), S_FALSE);
    EXPECT_EQ(Out(set), c.Out);
  }

  // PPMd has no threads: that proxy loses its target and reads as disabled.
  ASSERT_EQ(SetText(set, CPID_COMPRESSION_METHOD, L"PPMd"), S_FALSE);
  // The parameter itself stays in the list, so FindParam still finds it and only its flags and
  // value show that nothing is behind it.
  EXPECT_FALSE(FindParam(set, CPID_THREADS).GetFlags() & CPF_ENABLED);
  EXPECT_EQ(FindParam(set, CPID_THREADS).GetValue().vt, VT_EMPTY);

  // A method keeps its settings while another is shown.
  ASSERT_EQ(SetText(set, CPID_COMPRESSION_METHOD, L"LZMA2"), S_FALSE);
  ASSERT_EQ(SetUI4(set, CPID_COMPRESSION_LEVEL, 9), S_FALSE);
  ASSERT_EQ(SetText(set, CPID_COMPRESSION_METHOD, L"LZMA"), S_FALSE);
  // The level has one identifier for all methods, but the value belongs to the method: LZMA reads
  // 5 although LZMA2 was just set to 9.
  EXPECT_EQ(NumberOf(set, CPID_COMPRESSION_LEVEL), 5u);
  ASSERT_EQ(SetText(set, CPID_COMPRESSION_METHOD, L"LZMA2"), S_FALSE);
  EXPECT_EQ(Out(set), L"x=9 0=LZMA2 0d=67108864B 0fb=64 s=4294967296B mt=8 qs=on");
}

TEST(Format7z, StoreWritesNoMethod) {
  const ProcessorCountPin pin(12);
  auto format = CreateParameterSet<Tmox7zFormat>();
  ICompressParameterSet *set = format->Interface();
  // Level 0 drops the method and all of its settings from the string. Only the format's own items
  // remain, here qs.
  ASSERT_EQ(SetUI4(set, CPID_COMPRESSION_LEVEL, 0), S_FALSE);
  EXPECT_EQ(Out(set), L"x=0 qs=on");
  // The settings were left out, not lost: going back to 5 gives the full default string again.
  ASSERT_EQ(SetUI4(set, CPID_COMPRESSION_LEVEL, 5), S_FALSE);
  EXPECT_EQ(Out(set), kDefaultOut);
}

TEST(Format7z, SortAndEncryptionSwitches) {
  const ProcessorCountPin pin(12);
  auto format = CreateParameterSet<Tmox7zFormat>();
  ICompressParameterSet *set = format->Interface();
  // S_OK, because no other parameter depends on sorting.
  EXPECT_EQ(SetBool(set, CPID_SORT_FILES, false), S_OK);
  EXPECT_EQ(Out(set), L"x=5 0=LZMA2 0d=16777216B 0fb=32 s=2147483648B mt=8 qs=off");

  // The he item is written only while archive encryption is on, so it appears here with its
  // default, off.
  EXPECT_EQ(SetBool(set, CPID_ENCRYPT_ARCHIVE, true), S_FALSE);  // file names become available
  EXPECT_EQ(Out(set), L"x=5 0=LZMA2 0d=16777216B 0fb=32 s=2147483648B mt=8 qs=off he=off");
  EXPECT_EQ(SetBool(set, CPID_ENCRYPT_FILE_NAMES, true), S_OK);
  EXPECT_EQ(Out(set), L"x=5 0=LZMA2 0d=16777216B 0fb=32 s=2147483648B mt=8 qs=off he=on");
  // The file name switch is still on at this point, yet he vanishes from the string altogether
  // instead of turning to he=off.
  EXPECT_EQ(SetBool(set, CPID_ENCRYPT_ARCHIVE, false), S_FALSE);
  EXPECT_EQ(Out(set), L"x=5 0=LZMA2 0d=16777216B 0fb=32 s=2147483648B mt=8 qs=off");
}

// A codec needs an ID in the fast block, an encoder, and a readable name and encoder class. One
// that lacks any of these is skipped without stopping the ones after it.
TEST(Format7z, RegistryAddsTheCodecsOfTheFastBlockWithAnEncoder) {
  const ProcessorCountPin pin(12);
  TestCodec noEncoder = FastCodec(0x04F71104, L"LZ4");
  noEncoder.HasEncoder = false;
  TestCodec unreadableName = FastCodec(0x04F71105, L"LZ5");
  unreadableName.FailingProperty = 1;
  TestCodec unreadableClass = FastCodec(0x04F71102, L"Brotli");
  unreadableClass.FailingProperty = 3;
  // The low half is 0x04F71199, so it passes the block check.
  TestCodec highBits = PlainCodec(0x1234567804F71199ull, L"HighBits");  // only the low 32 bits count
  // LZMA's 0x030101 lies outside the block and so does not list that method a second time.
  // 0x04F80000 is the first ID past the block's end.
  FormatWithRegistry f({PlainCodec(0x030101, L"LZMA"), FastCodec(0x04F71101, L"ZSTD"), noEncoder, unreadableName,
                        unreadableClass, PlainCodec(0x04F80000, L"Beside"), FastCodec(0x04F71106, L"Lizard"),
                        highBits});
  // The accepted codecs keep their registry order behind the built-in methods.
  EXPECT_EQ(f.Methods(),
            (std::vector<std::wstring>{L"LZMA2", L"LZMA", L"PPMd", L"BZip2", L"ZSTD", L"Lizard", L"HighBits"}));
  EXPECT_EQ(Out(f.Set()), kDefaultOut);

  // The hidden format level follows the selected method, so x becomes ZSTD's default 11 and not
  // the format's usual 5.
  ASSERT_EQ(SetText(f.Set(), CPID_COMPRESSION_METHOD, L"ZSTD"), S_FALSE);
  EXPECT_EQ(Out(f.Set()), L"x=11 0=ZSTD s=33554432B mt=8 qs=on");
  ASSERT_EQ(SetUI4(f.Set(), CPID_COMPRESSION_LEVEL, 22), S_FALSE);
  EXPECT_EQ(Out(f.Set()), L"x=22 0=ZSTD s=67108864B mt=8 qs=on");

  // Lizard's level is written with its sub-method; "@Store" is written as 0 alone, which stores.
  ASSERT_EQ(SetText(f.Set(), CPID_COMPRESSION_METHOD, L"Lizard"), S_FALSE);
  EXPECT_EQ(Out(f.Set()), L"x=15 0=Lizard s=67108864B mt=8 qs=on");
  ASSERT_EQ(SetUI4(f.Set(), CPID_COMPRESSION_LEVEL, 0), S_FALSE);
  EXPECT_EQ(Out(f.Set()), L"x=0 qs=on");
  // Accepted while the level is still 0 and kept, so the level 9 set next is written as 40 + 9 =
  // 49.
  ASSERT_EQ(SetUI4(f.Set(), CPID_COMPRESSION_SUBMETHOD, 40), S_OK);
  ASSERT_EQ(SetUI4(f.Set(), CPID_COMPRESSION_LEVEL, 9), S_FALSE);
  EXPECT_EQ(Out(f.Set()), L"x=49 0=Lizard s=67108864B mt=8 qs=on");
  // The codec's refusal comes back through the 7z set unchanged, and the level keeps its 9.
  EXPECT_EQ(SetUI4(f.Set(), CPID_COMPRESSION_LEVEL, 10), E_INVALIDARG);
  EXPECT_EQ(NumberOf(f.Set(), CPID_COMPRESSION_LEVEL), 9u);

  // Sub-method only exists for Lizard.
  ASSERT_EQ(SetText(f.Set(), CPID_COMPRESSION_METHOD, L"LZMA2"), S_FALSE);
  EXPECT_FALSE(FindParam(f.Set(), CPID_COMPRESSION_SUBMETHOD).GetFlags() & CPF_ENABLED);
}

TEST(Format7z, CodecWithoutParameterSetGetsALevelAndSolidBlocks) {
  const ProcessorCountPin pin(12);
  // This codec has no set, so the 7z set makes up one with a level and a solid block size. That is
  // why the string below has no 0d, 0fb or mt item.
  FormatWithRegistry f({PlainCodec(0x04F71199, L"Plain")});
  ASSERT_EQ(f.Methods().back(), L"Plain");
  ASSERT_EQ(SetText(f.Set(), CPID_COMPRESSION_METHOD, L"Plain"), S_FALSE);
  // Five captions instead of six: there is no "@Store" for such a codec.
  EXPECT_EQ(AliasNamesOf(f.Set(), CPID_COMPRESSION_LEVEL),
            (std::vector<std::wstring>{L"@Fastest", L"@Fast", L"@Normal", L"@Maximum", L"@Ultra"}));
  EXPECT_EQ(NumberOf(f.Set(), CPID_COMPRESSION_LEVEL), 5u);
  EXPECT_EQ(Out(f.Set()), L"x=5 0=Plain s=2147483648B qs=on");

  // Starts at 9 because the level already stands at 5. The sizes are UINT64 since 4 GB is
  // 4294967296, one more than a UINT32 can hold. Level 12 gets the same size as 9.
  const std::pair<UINT32, UINT64> levels[] = {{9, 4 * GB}, {1, 16 * MB}, {2, 32 * MB}, {3, 128 * MB},
                                              {4, 512 * MB}, {5, 2 * GB}, {6, 4 * GB}, {12, 4 * GB}};
  for (const auto &[level, solid] : levels) {
    SCOPED_TRACE(level);
    EXPECT_EQ(SetUI4(f.Set(), CPID_COMPRESSION_LEVEL, level), S_FALSE);
    EXPECT_EQ(NumberOf(f.Set(), CPID_SOLID_BLOCK_SIZE), solid);
  }
  // Still S_FALSE, although the solid block size is 4 GB at both 12 and 9.
  ASSERT_EQ(SetUI4(f.Set(), CPID_COMPRESSION_LEVEL, 9), S_FALSE);
  EXPECT_EQ(Out(f.Set()), L"x=9 0=Plain s=4294967296B qs=on");

  TmoxParameterSetPtr(f.Set()).Reset();
  ASSERT_EQ(SetText(f.Set(), CPID_COMPRESSION_METHOD, L"Plain"), S_FALSE);
  EXPECT_EQ(Out(f.Set()), L"x=5 0=Plain s=2147483648B qs=on");
}

// The hidden format level finds no method level to follow and falls back to 5. The added solid
// block comes before t, because the codec's only parameter is a compression one.
TEST(Format7z, MethodWithoutLevelWritesFive) {
  const ProcessorCountPin pin(12);
  FormatWithRegistry f({CodecWithSet(0x04F71198, L"NoLevel", {{CPID_THREADS, 0, CPF_ACTIVE | CPF_ENABLED, L"t"}})});
  ASSERT_EQ(SetText(f.Set(), CPID_COMPRESSION_METHOD, L"NoLevel"), S_FALSE);
  EXPECT_EQ(Out(f.Set()), L"x=5 0=NoLevel s=2147483648B t=0 qs=on");
}

TEST(Format7z, RegistryFailuresLeaveTheBuiltInMethods) {
  // Built with a working registry first, so that ZSTD is listed before the failure is switched on.
  FormatWithRegistry failingCount({FastCodec(0x04F71101, L"ZSTD")});
  failingCount.Registry->FailCount = true;
  // Makes the format read the registry again, now with a failing count. ZSTD must disappear, which
  // shows that the old codecs are not kept when the new list cannot be read.
  failingCount.Format->CodecsInfoChanged(failingCount.Registry->Interface());
  failingCount.Format->Reset();
  EXPECT_EQ(failingCount.Methods(), kBuiltInMethods);

  // A codec set that lists a parameter it cannot deliver is left out; the next codec still comes.
  TestCodec broken = PlainCodec(0x04F71197, L"Broken");
  broken.MakeSet = [] { return TmoxRef<Tmox7zObject>(CreateParameterSet<BrokenCodecSet>()); };
  FormatWithRegistry f({broken, FastCodec(0x04F71101, L"ZSTD")});
  // Two calls for two codecs: the failure of the first does not end the loop, and the reset after
  // the hand-over creates no sets again.
  EXPECT_EQ(f.Registry->CreateParameterSetCalls, 2);
  std::vector<std::wstring> expected = kBuiltInMethods;
  expected.push_back(L"ZSTD");
  EXPECT_EQ(f.Methods(), expected);
}

// The registry hand-over rebuilds the set; it waits for the reset that follows.
TEST(Format7z, HandOverRebuildsTheMethods) {
  const ProcessorCountPin pin(12);
  auto format = CreateParameterSet<Tmox7zFormat>();
  TmoxRef<TestRegistry> registry(new TestRegistry({FastCodec(0x04F71101, L"ZSTD")}));
  TmoxComPtr<ISetCompressCodecsInfo2> target;
  ASSERT_EQ(TmoxParameterSetPtr(format->Interface()).QueryInterface(IID_ISetCompressCodecsInfo2, target), S_OK);
  ASSERT_EQ(target->lpVtbl->SetCompressCodecsInfo2(target.Get(), registry->Interface()), S_OK);
  // The new method is listed at once, before any reset: four built-in methods and ZSTD.
  EXPECT_EQ(AliasNamesOf(format->Interface(), CPID_COMPRESSION_METHOD).size(), 5u);
  // The same pointer that was handed over, not a wrapper around it.
  EXPECT_EQ(format->GetCodecsInfo(), registry->Interface());
  TmoxParameterSetPtr(format->Interface()).Reset();
  EXPECT_EQ(Out(format->Interface()), kDefaultOut);

  // A second hand-over replaces the codecs instead of adding to them.
  TmoxRef<TestRegistry> other(new TestRegistry({FastCodec(0x04F71104, L"LZ4"), FastCodec(0x04F71105, L"LZ5")}));
  // ZSTD came from the first registry and must be gone afterwards; only the built-in methods are
  // carried over.
  ASSERT_EQ(target->lpVtbl->SetCompressCodecsInfo2(target.Get(), other->Interface()), S_OK);
  TmoxParameterSetPtr(format->Interface()).Reset();
  EXPECT_EQ(AliasNamesOf(format->Interface(), CPID_COMPRESSION_METHOD),
            (std::vector<std::wstring>{L"LZMA2", L"LZMA", L"PPMd", L"BZip2", L"LZ4", L"LZ5"}));
  EXPECT_EQ(Out(format->Interface()), kDefaultOut);
}

// ---------------------------------------------------------------------------------------------
// Where a codec proxy puts the solid block size it adds

struct PlacementCase {
  // Also compared as text in the test below to recognise the row whose codec brings its own solid
  // block, so renaming that row means changing both places.
  const char *Name;
  // The parameters of the codec set in order. The proxy must keep this order and may insert only
  // one entry.
  std::vector<TestParamDesc> Codec;
  std::vector<std::wstring> Expected;  // the proxy set's identifiers in order
};

void PrintTo(const PlacementCase &c, std::ostream *os) { *os << c.Name; }

// Identifiers are compared as texts, which keeps a failing order readable.
const std::wstring kSolid = GUIDToString(CPID_SOLID_BLOCK_SIZE);
std::wstring Id(std::uint8_t n) { return GUIDToString(TestParamID(n)); }

// Category and flags left out here take their defaults, which count as a visible compression
// parameter.
const TestParamDesc kLevel{CPID_COMPRESSION_LEVEL};
const TestParamDesc kThreads{CPID_THREADS};
const TestParamDesc kPassword{TestParamID(9), CPC_ENCRYPTION};

// The added block goes directly before the first active, visible parameter outside the compression
// category, or to the front if there is none. With level, threads and password that is index 2,
// giving level, threads, solid, password. In the hidden and inactive row, parameters 1 and 2 are
// passed over, so the block lands before parameter 9. A later compression parameter does not
// matter: in the third row threads ends up behind the block.
std::vector<PlacementCase> PlacementCases() {
  const std::wstring level = GUIDToString(CPID_COMPRESSION_LEVEL), threads = GUIDToString(CPID_THREADS);
  return {
      {"BeforeTheFirstParameterOutsideCompression", {kLevel, kThreads, kPassword}, {level, threads, kSolid, Id(9)}},
      {"InFrontWhenAllAreCompression", {kLevel, kThreads}, {kSolid, level, threads}},
      {"LowestVisibleOutsideCompression",
       {kLevel, {TestParamID(1), CPC_SFX}, kThreads, {TestParamID(2), CPC_ENCRYPTION}},
       {level, kSolid, Id(1), threads, Id(2)}},
      {"HiddenAndInactiveDoNotCount",
       {kLevel, {TestParamID(1), CPC_SFX, CPF_ACTIVE | CPF_ENABLED | CPF_HIDDEN}, {TestParamID(2), CPC_SFX, CPF_ENABLED},
        kPassword},
       {level, Id(1), Id(2), kSolid, Id(9)}},
      {"OwnSolidBlockIsKept", {kLevel, {CPID_SOLID_BLOCK_SIZE}, kPassword}, {level, kSolid, Id(9)}},
      {"EmptyCodecSetStillGetsOne", {}, {kSolid}},
  };
}

class CodecProxyPlacement : public testing::TestWithParam<PlacementCase> {};

TEST_P(CodecProxyPlacement, AddsTheSolidBlockWhereItBelongs) {
  const PlacementCase &c = GetParam();
  auto codec = CreateParameterSet<TestCodecSet>(c.Codec);
  auto proxy = CreateParameterSet<Tmox7zCodecProxy>(codec->Interface());
  EXPECT_EQ(ParameterIDs(proxy->Interface()), c.Expected);
  // The proxy resets the codec set and gives an added solid block 2 GB.
  const TmoxParameterPtr solid = FindParam(proxy->Interface(), CPID_SOLID_BLOCK_SIZE);
  // Fatal if missing, because the value is read through this pointer next.
  ASSERT_TRUE(solid);
  // A solid block that the codec set brings along keeps its own value, so the 2 GB applies only to
  // an added one.
  if (c.Name != std::string("OwnSolidBlockIsKept")) {
    EXPECT_EQ(Number(solid.GetValue()), 2 * GB);
  }
}

INSTANTIATE_TEST_SUITE_P(Format7z, CodecProxyPlacement, testing::ValuesIn(PlacementCases()),
                         [](const testing::TestParamInfo<PlacementCase> &info) { return info.param.Name; });

// Drives a real Lizard set through the proxy and reads it back directly, so a proxy that kept its
// own copies of the values would fail.
TEST(CodecProxy, ForwardsToTheCodecSetAndPassesModesOn) {
  const ProcessorCountPin pin(12);
  auto lizard = CreateParameterSet<Tmox7zFormatLizardCodec>();
  auto proxy = CreateParameterSet<Tmox7zCodecProxy>(lizard->Interface());
  ICompressParameterSet *set = proxy->Interface();
  EXPECT_EQ(ParameterIDs(set), ParameterIDs(lizard->Interface()));  // its own solid block: nothing added
  // x=15 is sub-method 10 plus level 5. The codec adds them only in output mode, so the proxy must
  // have passed that mode on.
  EXPECT_EQ(Out(set), L"x=15 s=67108864B mt=8");
  EXPECT_FALSE(lizard->IsOutputMode());  // switched back off after the walk

  // The S_FALSE of the codec set comes through the proxy as well, so a caller knows to read the
  // other values again.
  ASSERT_EQ(SetUI4(set, CPID_COMPRESSION_LEVEL, 1), S_FALSE);
  EXPECT_EQ(NumberOf(lizard->Interface(), CPID_COMPRESSION_LEVEL), 1u);
  // Resetting the proxy resets the codec set behind it, from 1 back to 5.
  TmoxParameterSetPtr(set).Reset();
  EXPECT_EQ(NumberOf(lizard->Interface(), CPID_COMPRESSION_LEVEL), 5u);

  TmoxParameterSetPtr(set).SetOptionFlag(true);
  EXPECT_TRUE(lizard->GetOptionFlag());

  // The proxy keeps the codec set alive on its own.
  lizard.reset();
  // The test has dropped its own reference by now, so a proxy without one would be calling into a
  // destroyed set. The string then shows 10 + 9 = 19.
  ASSERT_EQ(SetUI4(set, CPID_COMPRESSION_LEVEL, 9), S_FALSE);
  EXPECT_EQ(Out(set), L"x=19 s=67108864B mt=8");
}

}  // namespace
