// The built-in sets of 7-Zip's handler formats: the encoder property string after reset and after
// each level, zip's methods and encryption, the note of the formats that only store, and the
// format list choosing them for a module that offers no set (and not for one that does).
#include "FixtureFolder.h"
#include "FixtureKit.h"
#include "FormatsTestSupport.h"
#include "mox7zHandlerParameters.h"
#include "moxFormats.h"
#include "moxText.h"

namespace {

// Checks the built-in parameter sets directly, then through the format list that picks them for a
// module. A set is made from its class ID, changed through its parameters and judged mostly by the
// property string that Out returns. The mt value in those strings follows the processor count, so
// tests comparing it pin the count to 4 before creating anything. Changes build up on one set
// until Reset, so the order of the steps is part of what is tested.
struct LevelCase {
  UINT32 Level;
  const wchar_t *Out;
};

// Expectations for one format. With empty Levels, as for tar and wim, only the strings after
// creation and after Reset are compared.
struct HandlerSetCase {
  const char *Name;
  GUID ClassID;
  const wchar_t *AfterReset;
  std::vector<LevelCase> Levels;  // applied one after another
};

// GoogleTest finds this through argument-dependent lookup, so it has to stay in the namespace of
// HandlerSetCase; without it a failure would print the raw bytes of the struct.
void PrintTo(const HandlerSetCase &c, std::ostream *os) { *os << c.Name; }

// The lookup returns null for an unknown class ID; throwing here fails the test with a message
// instead of calling through a null pointer.
TmoxRef<Tmox7zObject> MakeBuiltIn(const GUID &AClassID) {
  Tmox7zObjectClass make = FindHandlerFormatClass(AClassID);
  if (!make) throw std::logic_error("no built-in set for the class ID");
  return make();
}

// QueryInterface adds a reference of its own, so the returned set outlives the object passed in.
// Calls such as SetOf(MakeBuiltIn(id)) rely on this, as the temporary is gone after the statement.
TmoxParameterSetPtr SetOf(const TmoxRef<Tmox7zObject> &AObject) {
  TmoxParameterSetPtr set;
  CheckHResult(AObject->QueryInterface(IID_ICompressParameterSet, set.PutVoid()));
  return set;
}

const HandlerSetCase kHandlerSets[] = {
    {"zip", CLSID_ZipFormat, L"x=5 m=Deflate fb=32 pass=1 mt=4",
     {{0, L"x=0"},
      {1, L"x=1 m=Deflate fb=32 pass=1 mt=4"},
      {3, L"x=3 m=Deflate fb=32 pass=1 mt=4"},
      {5, L"x=5 m=Deflate fb=32 pass=1 mt=4"},
      {7, L"x=7 m=Deflate fb=64 pass=3 mt=4"},
      {9, L"x=9 m=Deflate fb=128 pass=10 mt=4"},
      {12, L"x=12 m=Deflate fb=128 pass=10 mt=4"},  // above the table: enabled, values stay
      {0, L"x=0"}}},
    {"gzip", CLSID_GZipFormat, L"x=5 fb=32 pass=1",
     {{1, L"x=1 fb=32 pass=1"},
      {3, L"x=3 fb=32 pass=1"},
      {7, L"x=7 fb=64 pass=3"},
      {9, L"x=9 fb=128 pass=10"},
      {5, L"x=5 fb=32 pass=1"}}},
    {"bzip2", CLSID_BZip2Format, L"x=5 d=921600B pass=1 mt=4",
     {{1, L"x=1 d=102400B pass=1 mt=4"},
      {2, L"x=2 d=307200B pass=1 mt=4"},  // the levels the list does not offer follow the module too
      {3, L"x=3 d=512000B pass=1 mt=4"},
      {4, L"x=4 d=716800B pass=1 mt=4"},
      {5, L"x=5 d=921600B pass=1 mt=4"},
      {7, L"x=7 d=921600B pass=2 mt=4"},
      {9, L"x=9 d=921600B pass=7 mt=4"}}},
    {"xz", CLSID_XzFormat, L"x=5 d=33554432B fb=32 mt=4",
     {{1, L"x=1 d=262144B fb=32 mt=4"},
      {3, L"x=3 d=4194304B fb=32 mt=4"},
      {6, L"x=6 d=67108864B fb=32 mt=4"},
      {7, L"x=7 d=134217728B fb=64 mt=4"},
      {9, L"x=9 d=268435456B fb=64 mt=4"},
      {0, L"x=0"}}},
    {"tar", CLSID_TarFormat, L"", {}},
    {"wim", CLSID_WimFormat, L"", {}},
    // The fork's single-stream formats: the handler's own default level 3, threads at every level
    // (brotli compresses at 0, and naming threads there changes its stream).
    {"zstd", CLSID_ZstdFormat, L"x=3 mt=4", {{1, L"x=1 mt=4"}, {19, L"x=19 mt=4"}, {22, L"x=22 mt=4"}}},
    {"brotli", CLSID_BrotliFormat, L"x=3 mt=4", {{0, L"x=0 mt=4"}, {11, L"x=11 mt=4"}}},
    {"lz4", CLSID_LZ4Format, L"x=3 mt=4", {{1, L"x=1 mt=4"}, {12, L"x=12 mt=4"}}},
    {"lz5", CLSID_LZ5Format, L"x=3 mt=4", {{15, L"x=15 mt=4"}}},
    // Sub-method FastLZ4 (10) plus the level, also at 0.
    {"lizard", CLSID_LizardFormat, L"x=10 mt=4", {{0, L"x=10 mt=4"}, {9, L"x=19 mt=4"}}},
};

class HandlerSets : public ::testing::TestWithParam<HandlerSetCase> {};

}  // namespace

TEST_P(HandlerSets, StringAfterResetAndAfterEachLevel) {
  const HandlerSetCase &c = GetParam();
  // Pinned before the set is made, so that mt=4 is expected on any machine.
  ProcessorCountPin pin(4);
  const TmoxRef<Tmox7zObject> object = MakeBuiltIn(c.ClassID);
  EXPECT_EQ(object->GetClassID(), c.ClassID);
  const TmoxParameterSetPtr set = SetOf(object);
  EXPECT_EQ(Out(set.Get()), c.AfterReset);
  for (const LevelCase &l : c.Levels) {
    SCOPED_TRACE(l.Level);
    // The level drives the others: the client is told to re-read them.
    EXPECT_EQ(SetUI4(set.Get(), CPID_COMPRESSION_LEVEL, l.Level), S_FALSE);
    EXPECT_EQ(Out(set.Get()), l.Out);
  }
  // Reset has to undo whatever level came last. For zip and xz that is 0, so the values missing
  // from "x=0" must return as well.
  set.Reset();
  EXPECT_EQ(Out(set.Get()), c.AfterReset);
}

// The names become part of the test names, where GoogleTest allows only letters, digits and
// underscores and no duplicates.
INSTANTIATE_TEST_SUITE_P(Formats, HandlerSets, ::testing::ValuesIn(kHandlerSets),
                         [](const auto &info) { return std::string(info.param.Name); });

TEST(HandlerSets, OnlyThe7ZipHandlerIDsOfWritableFormatsHaveABuiltInSet) {
  for (const auto &rec : GetHandlerFormatClasses()) EXPECT_EQ(FindHandlerFormatClass(rec.HandlerClassID), rec.ObjectClass);
  EXPECT_EQ(GetHandlerFormatClasses().size(), 11u);
  EXPECT_EQ(FindHandlerFormatClass(CLSID_7zFormat), nullptr);  // 7z has its own built-in set
  EXPECT_EQ(FindHandlerFormatClass(Make7ZipHandlerClassID(0x03)), nullptr);
  EXPECT_EQ(FindHandlerFormatClass(GUID{}), nullptr);
}

TEST(HandlerSets, OnlyZipOffersStoreAsALevel) {
  const std::vector<std::wstring> compressing{L"@Fastest", L"@Fast", L"@Normal", L"@Maximum", L"@Ultra"};
  std::vector<std::wstring> withStore = compressing;
  // The lists are compared in order, so Store has to come first, not merely be present.
  withStore.insert(withStore.begin(), L"@Store");
  // gzip, bzip2 and xz compress at every level 7zz takes, 0 included.
  for (const GUID &id : {CLSID_GZipFormat, CLSID_BZip2Format, CLSID_XzFormat})
    EXPECT_EQ(AliasNamesOf(SetOf(MakeBuiltIn(id)).Get(), CPID_COMPRESSION_LEVEL), compressing);
  EXPECT_EQ(AliasNamesOf(SetOf(MakeBuiltIn(CLSID_ZipFormat)).Get(), CPID_COMPRESSION_LEVEL), withStore);
}

// The fork's single-stream formats offer every level their handler takes, named where their
// codec names it (never "Store": they compress at every level); any other level is refused and
// changes nothing. Their memory is not judged: unknown, never 0.
TEST(HandlerSets, SingleStreamFormatsOfferEveryLevelTheirHandlerTakes) {
  ProcessorCountPin pin(4);
  const auto numbers = [](UINT32 AFrom, UINT32 ATo) {
    std::vector<std::wstring> names;
    for (UINT32 n = AFrom; n <= ATo; ++n) names.push_back(std::to_wstring(n));
    return names;
  };
  const auto named = [](std::vector<std::wstring> ANames, UINT32 AFirst,
                        std::initializer_list<std::pair<UINT32, const wchar_t *>> ARenamed) {
    for (const auto &[value, name] : ARenamed) ANames[value - AFirst] = name;
    return ANames;
  };
  const struct {
    GUID ClassID;
    std::vector<std::wstring> Levels;
    UINT32 Refused[2];
  } cases[] = {
      {CLSID_ZstdFormat,
       named(numbers(1, 22), 1, {{1, L"@Fastest"}, {5, L"@Fast"}, {11, L"@Normal"}, {17, L"@Maximum"}, {22, L"@Ultra"}}),
       {0, 23}},
      {CLSID_BrotliFormat,
       named(numbers(0, 11), 0, {{1, L"@Fastest"}, {3, L"@Fast"}, {6, L"@Normal"}, {9, L"@Maximum"}, {11, L"@Ultra"}}),
       {12, 100}},
      {CLSID_LZ4Format,
       named(numbers(1, 12), 1, {{1, L"@Fastest"}, {3, L"@Fast"}, {6, L"@Normal"}, {9, L"@Maximum"}, {12, L"@Ultra"}}),
       {0, 13}},
      {CLSID_LZ5Format,
       named(numbers(1, 15), 1, {{1, L"@Fastest"}, {3, L"@Fast"}, {7, L"@Normal"}, {11, L"@Maximum"}, {15, L"@Ultra"}}),
       {0, 16}},
      // Within a sub-method; the string writes the sum.
      {CLSID_LizardFormat,
       named(numbers(0, 9), 0, {{1, L"@Fastest"}, {3, L"@Fast"}, {5, L"@Normal"}, {7, L"@Maximum"}, {9, L"@Ultra"}}),
       {10, 15}},
  };
  for (const auto &c : cases) {
    const TmoxParameterSetPtr set = SetOf(MakeBuiltIn(c.ClassID));
    SCOPED_TRACE(WideToUtf8(Out(set.Get())));
    EXPECT_EQ(AliasNamesOf(set.Get(), CPID_COMPRESSION_LEVEL), c.Levels);
    EXPECT_EQ(AliasNamesOf(set.Get(), CPID_THREADS), numbers(1, 8));
    const std::wstring before = Out(set.Get());
    for (UINT32 refused : c.Refused) {
      EXPECT_EQ(SetUI4(set.Get(), CPID_COMPRESSION_LEVEL, refused), E_INVALIDARG) << refused;
      EXPECT_EQ(Out(set.Get()), before);
    }
    const TmoxMemoryUsage memory = EstimateMemoryUsage(c.ClassID, before);
    EXPECT_FALSE(memory.Compress.has_value());
    EXPECT_FALSE(memory.Decompress.has_value());
  }
  // lizard's sub-method is its codec's, added to the level.
  const TmoxParameterSetPtr lizard = SetOf(MakeBuiltIn(CLSID_LizardFormat));
  EXPECT_EQ(SetUI4(lizard.Get(), CPID_COMPRESSION_SUBMETHOD, 40), S_OK);
  EXPECT_EQ(SetUI4(lizard.Get(), CPID_COMPRESSION_LEVEL, 9), S_FALSE);
  EXPECT_EQ(Out(lizard.Get()), L"x=49 mt=4");
  EXPECT_EQ(SetUI4(lizard.Get(), CPID_THREADS, 1), S_OK);
  EXPECT_EQ(Out(lizard.Get()), L"x=49 mt=1");
}

TEST(HandlerSets, ZipMethodsKeepTheirOwnSettingsAndParameters) {
  ProcessorCountPin pin(4);
  const TmoxParameterSetPtr zip = SetOf(MakeBuiltIn(CLSID_ZipFormat));
  EXPECT_EQ(AliasNamesOf(zip.Get(), CPID_COMPRESSION_METHOD),
            (std::vector<std::wstring>{L"Deflate", L"Deflate64", L"BZip2", L"LZMA", L"PPMd", L"Copy"}));
  struct MethodCase {
    const wchar_t *Method;
    const wchar_t *Out;
    UINT32 WordSizes;  // entries of the word size (or model order) list; 0 when it is not shown
  };
  const MethodCase methods[] = {
      {L"Deflate64", L"x=5 m=Deflate64 fb=32 pass=1 mt=4", 12},
      {L"BZip2", L"x=5 m=BZip2 d=921600B pass=1 mt=4", 0},
      {L"LZMA", L"x=5 m=LZMA d=33554432B fb=32 mt=4", 12},
      {L"PPMd", L"x=5 m=PPMd mem=16777216B o=8 mt=4", 13},
      {L"Copy", L"x=0", 0},
  };
  for (const MethodCase &m : methods) {
    SCOPED_TRACE(WideToUtf8(m.Method));
    // No Reset between the methods: each row also checks that nothing of the previous method stays
    // in the string. S_FALSE is expected because a new method changes which other parameters
    // apply.
    EXPECT_EQ(SetText(zip.Get(), CPID_COMPRESSION_METHOD, m.Method), S_FALSE);
    EXPECT_EQ(Out(zip.Get()), m.Out);
    const TmoxParameterPtr wordSize = FindParam(zip.Get(), CPID_WORD_SIZE);
    // The enabled flag and the length of the list must agree: BZip2 and Copy have neither, while
    // PPMd uses the same parameter for its model order, with 13 entries.
    EXPECT_EQ((wordSize.GetFlags() & CPF_ENABLED) != 0, m.WordSizes != 0);
    EXPECT_EQ(AliasNamesOf(zip.Get(), CPID_WORD_SIZE).size(), m.WordSizes);
  }
  // The loop ended on Copy, which leaves Store as the only level.
  EXPECT_EQ(AliasNamesOf(zip.Get(), CPID_COMPRESSION_LEVEL), std::vector<std::wstring>{L"@Store"});

  // Each method keeps its level when another is chosen and back again.
  SetText(zip.Get(), CPID_COMPRESSION_METHOD, L"LZMA");
  // Only LZMA is raised to 9. Deflate must still show x=5 afterwards, and LZMA must return with
  // x=9 and its 268435456 byte dictionary; a level shared by the methods would fail one of the
  // two.
  SetUI4(zip.Get(), CPID_COMPRESSION_LEVEL, 9);
  SetText(zip.Get(), CPID_COMPRESSION_METHOD, L"Deflate");
  EXPECT_EQ(Out(zip.Get()), L"x=5 m=Deflate fb=32 pass=1 mt=4");
  EXPECT_EQ(AliasNamesOf(zip.Get(), CPID_PASSES).size(), 15u);
  SetText(zip.Get(), CPID_COMPRESSION_METHOD, L"LZMA");
  EXPECT_EQ(Out(zip.Get()), L"x=9 m=LZMA d=268435456B fb=64 mt=4");

  zip.Reset();
  EXPECT_EQ(Out(zip.Get()), L"x=5 m=Deflate fb=32 pass=1 mt=4");
}

TEST(HandlerSets, ZipEncryptionMethodIsWrittenOnlyWhileTheArchiveIsEncrypted) {
  ProcessorCountPin pin(4);
  const TmoxParameterSetPtr zip = SetOf(MakeBuiltIn(CLSID_ZipFormat));
  // Fetched once and asked again after the switch, so its flags must follow the current state of
  // the set.
  const TmoxParameterPtr method = FindParam(zip.Get(), CPID_ZIP_ENCRYPTION_METHOD);
  ASSERT_TRUE(method);
  EXPECT_EQ(method.GetCategory(), CPC_ENCRYPTION);
  EXPECT_EQ(AliasNamesOf(zip.Get(), CPID_ZIP_ENCRYPTION_METHOD), (std::vector<std::wstring>{L"AES-256", L"ZipCrypto"}));
  EXPECT_EQ(method.GetFlags() & CPF_ENABLED, 0u);

  // The switch changes whether the method is enabled: the client must re-read.
  EXPECT_EQ(SetBool(zip.Get(), CPID_ENCRYPT_ARCHIVE, true), S_FALSE);
  EXPECT_NE(method.GetFlags() & CPF_ENABLED, 0u);
  // The list shows "AES-256", but the string takes the spelling "AES256".
  EXPECT_EQ(Out(zip.Get()), L"x=5 m=Deflate fb=32 pass=1 mt=4 em=AES256");
  // S_OK, not S_FALSE: the choice of cipher changes no other parameter.
  EXPECT_EQ(SetText(zip.Get(), CPID_ZIP_ENCRYPTION_METHOD, L"ZipCrypto"), S_OK);
  EXPECT_EQ(Out(zip.Get()), L"x=5 m=Deflate fb=32 pass=1 mt=4 em=ZipCrypto");
  EXPECT_EQ(SetBool(zip.Get(), CPID_ENCRYPT_ARCHIVE, false), S_FALSE);
  EXPECT_EQ(Out(zip.Get()), L"x=5 m=Deflate fb=32 pass=1 mt=4");

  // Encryption is switched on again first, so the missing em entry afterwards shows that Reset
  // turns the switch off.
  SetBool(zip.Get(), CPID_ENCRYPT_ARCHIVE, true);
  zip.Reset();
  EXPECT_EQ(Out(zip.Get()), L"x=5 m=Deflate fb=32 pass=1 mt=4");
}

TEST(HandlerSets, AFormatThatOnlyStoresSaysSoInItsMethodRow) {
  for (const GUID &id : {CLSID_TarFormat, CLSID_WimFormat}) {
    const TmoxParameterSetPtr set = SetOf(MakeBuiltIn(id));
    ASSERT_EQ(set.GetCount(), 1u);
    const TmoxParameterPtr note = FindParam(set.Get(), CPID_COMPRESSION_METHOD);
    ASSERT_TRUE(note);
    // Enabled: a disabled list shows no text in the dialog.
    EXPECT_EQ(note.GetFlags() & (CPF_ENABLED | CPF_HIDDEN | CPF_ALIAS_LIST), CPF_ENABLED | CPF_ALIAS_LIST);
    EXPECT_EQ(note.GetName(), nullptr);
    EXPECT_EQ(AliasNamesOf(set.Get(), CPID_COMPRESSION_METHOD), std::vector<std::wstring>{L"@None (store only)"});
    EXPECT_EQ(SetText(set.Get(), CPID_COMPRESSION_METHOD, L"LZMA"), E_INVALIDARG);
    EXPECT_EQ(SetText(set.Get(), CPID_COMPRESSION_METHOD, L"None"), S_OK);
    EXPECT_EQ(Out(set.Get()), L"");
  }
}

// ---------------------------------------------------------------------------------------------
// The format list over a module that stands for a 7-Zip module

namespace {

// The parameter that marks the zip set of the fx7zipown fixture. It is looked up by this ID, so
// both sides must use the same value.
constexpr GUID CPID_FX_ZIP_SWITCH = {0x3D0C7A12, 0x5E21, 0x4F6B, {0x8A, 0x90, 0x1B, 0x2C, 0x3D, 0x4E, 0x5F, 0x60}};

// Callers ignore the result and judge the choice by the string that follows.
HRESULT Choose(TmoxFormats &ARoot, const wchar_t *AName) { return SetText(ARoot.Interface(), CPID_FORMAT, AName); }

}  // namespace

TEST(HandlerSets, TheFormatListUsesThemForAModuleWithoutSets) {
  ProcessorCountPin pin(4);
  TFixtureFolder folder;
  folder.AddFixture(L"fx7zip");
  TmoxRef<TmoxFormats> root = CreateFormats(folder.Path());
  EXPECT_EQ(AliasNamesOf(root->Interface(), CPID_FORMAT),
            (std::vector<std::wstring>{L"7z", L"zip", L"gzip", L"bzip2", L"xz", L"tar"}));
  const struct {
    const wchar_t *Format;
    const wchar_t *Out;
  } cases[] = {
      {L"zip", L"x=5 m=Deflate fb=32 pass=1 mt=4"},
      {L"gzip", L"x=5 fb=32 pass=1"},
      {L"bzip2", L"x=5 d=921600B pass=1 mt=4"},
      {L"xz", L"x=5 d=33554432B fb=32 mt=4"},
      {L"tar", L""},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(WideToUtf8(c.Format));
    // All cases share one root, so each format is chosen while the previous one is still active
    // and must leave nothing of it in the string.
    Choose(*root, c.Format);
    EXPECT_EQ(Out(root->Interface()), c.Out);
    // The level and method rows the dialog shows are live for each compressing format.
    const bool compresses = *c.Out != 0;
    // Only tar has an empty expected string, so it is the one case where the level must be
    // disabled.
    EXPECT_EQ((FindParam(root->Interface(), CPID_COMPRESSION_LEVEL).GetFlags() & CPF_ENABLED) != 0, compresses);
  }
  // Through the root: choosing "Ultra" for xz.
  Choose(*root, L"xz");
  EXPECT_EQ(SetUI4(root->Interface(), CPID_COMPRESSION_LEVEL, 9), S_FALSE);
  EXPECT_EQ(Out(root->Interface()), L"x=9 d=268435456B fb=64 mt=4");
}

TEST(HandlerSets, AModulesOwnSetWinsOverTheBuiltInOne) {
  ProcessorCountPin pin(4);
  TFixtureFolder folder;
  folder.AddFixture(L"fx7zipown");
  TmoxRef<TmoxFormats> root = CreateFormats(folder.Path());
  Choose(*root, L"zip");
  EXPECT_EQ(Out(root->Interface()), L"x=5 fxz=False");
  // The module's own switch is live while passes, which the built-in zip set would enable for
  // Deflate, is not: the own set replaces the built-in one and is not merged with it.
  EXPECT_TRUE(FindParam(root->Interface(), CPID_FX_ZIP_SWITCH).GetFlags() & CPF_ENABLED);
  EXPECT_FALSE(FindParam(root->Interface(), CPID_PASSES).GetFlags() & CPF_ENABLED);
  // Its other formats still get the built-in sets.
  Choose(*root, L"gzip");
  EXPECT_EQ(Out(root->Interface()), L"x=5 fb=32 pass=1");
}

TEST(HandlerSets, OverTheRealSevenZipModuleEveryWritableFormatButTarAndWimCompresses) {
  // Needs a usable 7-Zip module on the machine, so it is skipped elsewhere. The strings equal
  // those expected over the fixture module, with wim added, and should be changed together with
  // them.
  if (!SevenZipModuleUsable()) GTEST_SKIP() << kSevenZipModule << " is not usable here";
  ProcessorCountPin pin(4);
  TFixtureFolder folder;
  folder.AddSevenZipModule();
  TmoxRef<TmoxFormats> root = CreateFormats(folder.Path());
  const struct {
    const wchar_t *Format;
    const wchar_t *Out;
  } cases[] = {
      {L"zip", L"x=5 m=Deflate fb=32 pass=1 mt=4"}, {L"gzip", L"x=5 fb=32 pass=1"},
      {L"bzip2", L"x=5 d=921600B pass=1 mt=4"},     {L"xz", L"x=5 d=33554432B fb=32 mt=4"},
      {L"tar", L""},                                {L"wim", L""},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(WideToUtf8(c.Format));
    Choose(*root, c.Format);
    EXPECT_EQ(Out(root->Interface()), c.Out);
  }
}
