// The format list over folders of fixture modules and the real 7-Zip module: which formats are
// listed, choosing one, resetting, the codec registry handed to the 7z set, and the lifetime of
// the modules' sets.
#include "FixtureFolder.h"
#include "FixtureKit.h"
#include "FormatsTestSupport.h"
#include "mox7zHandlerParameters.h"
#include "moxFormats.h"
#include "moxText.h"

namespace {

constexpr GUID CPID_FX_SWITCH = {0x6A1C0F51, 0x2B7D, 0x4E0A, {0x9C, 0x11, 0x51, 0x0E, 0x7A, 0x22, 0x40, 0x01}};

std::vector<std::wstring> Formats(TmoxFormats &ARoot) { return AliasNamesOf(ARoot.Interface(), CPID_FORMAT); }

// Gives an empty string for a value that is not text or holds no string, so a comparison fails
// instead of reading a null pointer.
std::wstring ChosenFormat(TmoxFormats &ARoot) {
  const PROPVARIANT v = FindParam(ARoot.Interface(), CPID_FORMAT).GetValue();
  return v.vt == VT_BSTR && v.bstrVal ? v.bstrVal : L"";
}

// Passes on the result of SetValue: S_FALSE tells the caller to re-read the set, and E_INVALIDARG
// also stands for a missing format parameter.
HRESULT Choose(TmoxFormats &ARoot, const wchar_t *AName) { return SetText(ARoot.Interface(), CPID_FORMAT, AName); }

// The module files of the folder that load, in the order the scan meets them.
std::vector<std::wstring> ModuleOrder(const TFixtureFolder &AFolder) {
  // The names are matched against the pattern, not loaded; callers pick out the fixtures they know
  // and pass over the rest.
  std::vector<std::wstring> names;
  for (const TmoxFolderEntry &e : ListFolder(AFolder.Path(), ModulePattern())) names.push_back(e.Name);
  return names;
}

// The encoder property string of the built-in 7z set alone, after a reset.
std::wstring Plain7zOut() { return Out(CreateParameterSet<Tmox7zFormat>()->Interface()); }

}  // namespace

TEST(FormatList, WithoutModulesListsTheBuilt7zSetAloneAndChoosesIt) {
  ProcessorCountPin pin(8);
  TFixtureFolder folder;
  TmoxRef<TmoxFormats> root = CreateFormats(folder.Path());
  EXPECT_EQ(Formats(*root), std::vector<std::wstring>{L"7z"});
  EXPECT_EQ(ChosenFormat(*root), L"7z");
  EXPECT_EQ(root->GetSelectedIndex(), 0);
  EXPECT_EQ(root->GetClassID(), GUID{});

  const TmoxParameterSetPtr set(root->Interface());
  GUID first{};
  ASSERT_EQ(set.GetItemID(0, first), S_OK);
  EXPECT_EQ(first, CPID_FORMAT);
  const TmoxParameterPtr format = set.QueryParameter(0);
  EXPECT_EQ(std::wstring(format.GetDisplayName()), L"@Format");
  EXPECT_EQ(format.GetFlags(), CPF_ACTIVE | CPF_ENABLED | CPF_ALIAS_LIST);
  EXPECT_EQ(format.GetVarType(), VT_BSTR);
  EXPECT_EQ(format.GetCategory(), CPC_COMPRESSION);
  EXPECT_EQ(format.GetName(), nullptr);
  EXPECT_EQ(Out(root->Interface()), Plain7zOut());
}

TEST(FormatList, ListsTheFormatsThatCanUpdateInModuleOrder) {
  TFixtureFolder folder;
  for (const wchar_t *name : {L"fxhandler", L"fxodd", L"fxfailing", L"fxhollow", L"fxempty"}) folder.AddFixture(name);
  folder.AddFile(L"notalib" + ModuleSuffix(), "this is no library");
  folder.AddSubfolder(L"folder" + ModuleSuffix());

  // "FxReadOnly" cannot update and "FxBadID" has an unreadable class ID: neither is listed.
  std::vector<std::wstring> expected{L"7z"};
  for (const std::wstring &file : ModuleOrder(folder)) {
    if (file == L"fxhandler" + ModuleSuffix()) expected.push_back(L"FxArc");
    if (file == L"fxodd" + ModuleSuffix()) expected.insert(expected.end(), {L"FxBare", L"7z (fxodd" + ModuleSuffix() + L")"});
  }
  TmoxRef<TmoxFormats> root = CreateFormats(folder.Path());
  EXPECT_EQ(Formats(*root), expected);
  EXPECT_EQ(root->GetModules().Count(), 5);
  EXPECT_EQ(ChosenFormat(*root), L"7z");
}

TEST(FormatList, ChoosingAFormatShowsItsSetThroughTheRootsProxies) {
  ProcessorCountPin pin(8);
  TFixtureFolder folder;
  folder.AddFixture(L"fxhandler");
  folder.AddFixture(L"fxodd");
  TmoxRef<TmoxFormats> root = CreateFormats(folder.Path());
  ICompressParameterSet *set = root->Interface();

  // Choosing asks the caller to re-read everything.
  EXPECT_EQ(Choose(*root, L"FxArc"), S_FALSE);
  EXPECT_EQ(root->GetParameterSetName(root->GetSelectedIndex()), L"FxArc");
  // The level shares its identifier with the 7z set's level: one proxy serves both.
  EXPECT_EQ(NumberOf(set, CPID_COMPRESSION_LEVEL), 5u);
  EXPECT_EQ(SetUI4(set, CPID_COMPRESSION_LEVEL, 9), S_OK);
  EXPECT_TRUE(FindParam(set, CPID_FX_SWITCH).GetFlags() & CPF_ENABLED);
  // The method belongs to the 7z set. Its proxy stays in the root's list without a target and
  // reads as disabled, so FindParam still finds it.
  EXPECT_FALSE(FindParam(set, CPID_COMPRESSION_METHOD).GetFlags() & CPF_ENABLED);
  EXPECT_EQ(Out(set), L"x=9 fxs=False");

  // A format whose module offers no set shows no parameter but the format.
  EXPECT_EQ(Choose(*root, L"FxBare"), S_FALSE);
  // The search starts at position 1 to pass over the format parameter at 0, which stays enabled;
  // npos means that no later parameter is.
  EXPECT_EQ(EnabledStates(set).find('1', 1), std::string::npos);
  EXPECT_EQ(Out(set), L"");

  // Each format keeps its own values.
  Choose(*root, L"7z");
  // The 9 written through the shared level proxy went to FxArc's set alone, so the 7z string still
  // has its default level.
  EXPECT_EQ(Out(set), Plain7zOut());
  Choose(*root, L"FxArc");
  EXPECT_EQ(NumberOf(set, CPID_COMPRESSION_LEVEL), 9u);
}

TEST(FormatList, ANameListedTwiceOrNotAtAllChoosesTheFirstEntry) {
  TFixtureFolder folder;
  folder.AddFixture(L"fxodd");
  TmoxRef<TmoxFormats> root = CreateFormats(folder.Path());
  // The second "7z" is shown with its module, so that the two can be told apart.
  ASSERT_EQ(Formats(*root), (std::vector<std::wstring>{L"7z", L"FxBare", L"7z (fxodd" + ModuleSuffix() + L")"}));
  Choose(*root, L"FxBare");
  Choose(*root, L"7z");
  EXPECT_EQ(root->GetSelectedIndex(), 0);
  Choose(*root, L"no such format");
  EXPECT_EQ(root->GetSelectedIndex(), 0);
  EXPECT_EQ(ChosenFormat(*root), L"no such format");
}

TEST(FormatList, AFormatNamedLikeAnEarlierOneIsChosenByItsModule) {
  TFixtureFolder folder;
  folder.AddFixture(L"fxodd");  // its third format is a second "7z"
  TmoxRef<TmoxFormats> root = CreateFormats(folder.Path());
  ASSERT_EQ(Formats(*root), (std::vector<std::wstring>{L"7z", L"FxBare", L"7z (fxodd" + ModuleSuffix() + L")"}));
  root->GetFormat()->SetValueStr(L"7z (fxodd" + ModuleSuffix() + L")");
  EXPECT_EQ(root->GetSelectedIndex(), 2);
  EXPECT_EQ(root->GetFormat()->GetAliasIndex(), 2u);
  root->GetFormat()->SetValueStr(L"7z");
  EXPECT_EQ(root->GetSelectedIndex(), 0);
}

// A format offers settings when its set shows a parameter: a module's second "7z" gets an empty
// set and offers none; the built-in sets do; a set that is no format list is taken as it is.
TEST(FormatList, OnlyAFormatWhoseSetShowsAParameterOffersSettings) {
  TFixtureFolder folder;
  folder.AddFixture(L"fx7zipfork");
  TmoxRef<TmoxFormats> root = CreateFormats(folder.Path());
  const TmoxParameterSetPtr set(root->Interface());
  const struct {
    std::wstring Format;
    bool Offers;
  } cases[] = {{L"7z", true}, {L"7z (fx7zipfork" + ModuleSuffix() + L")", false}, {L"zstd", true}, {L"lizard", true}};
  for (const auto &c : cases) {
    root->GetFormat()->SetValueStr(c.Format);
    EXPECT_EQ(ChosenFormatOffersSettings(set), c.Offers) << WideToUtf8(c.Format);
  }
  const TmoxParameterSetPtr plain(root->GetParameterSet(1));  // the empty set itself
  EXPECT_TRUE(ChosenFormatOffersSettings(plain));
}

TEST(FormatList, ResetKeepsTheChosenFormatAndResetsEverySet) {
  TFixtureFolder folder;
  folder.AddFixture(L"fxhandler");
  TmoxRef<TmoxFormats> root = CreateFormats(folder.Path());
  ICompressParameterSet *set = root->Interface();
  // Both sets are moved off their defaults before the reset: the 7z set gets another method, then
  // FxArc, once chosen, gets level 1.
  SetText(set, CPID_COMPRESSION_METHOD, L"PPMd");
  Choose(*root, L"FxArc");
  SetUI4(set, CPID_COMPRESSION_LEVEL, 1);

  TmoxParameterSetPtr(set).Reset();
  EXPECT_EQ(ChosenFormat(*root), L"FxArc");
  EXPECT_EQ(NumberOf(set, CPID_COMPRESSION_LEVEL), 5u);
  Choose(*root, L"7z");
  EXPECT_EQ(SetText(set, CPID_COMPRESSION_METHOD, L"LZMA2"), S_FALSE);
  const PROPVARIANT method = FindParam(set, CPID_COMPRESSION_METHOD).GetValue();
  EXPECT_EQ(std::wstring(method.bstrVal), L"LZMA2");
}

TEST(FormatList, The7zSetOffersTheFastCodecsOfTheFolder) {
  TFixtureFolder folder;
  folder.AddFixture(L"fxcodecs");
  TmoxRef<TmoxFormats> root = CreateFormats(folder.Path());
  // Registry order (by name); "Brotli" has no encoder, "lzma", "Same" and "SAME" lie outside the block.
  EXPECT_EQ(AliasNamesOf(root->Interface(), CPID_COMPRESSION_METHOD),
            (std::vector<std::wstring>{L"LZMA2", L"LZMA", L"PPMd", L"BZip2", L"FxFast", L"LZ4", L"ZSTD"}));
  EXPECT_EQ(SetText(root->Interface(), CPID_COMPRESSION_METHOD, L"ZSTD"), S_FALSE);
  EXPECT_EQ(NumberOf(root->Interface(), CPID_COMPRESSION_LEVEL), 11u);  // the built-in ZSTD set
}

TEST(FormatList, AModuleWhoseCodecsCannotBeReadLeavesThe7zSetItsOwnMethods) {
  TFixtureFolder folder;
  folder.AddFixture(L"fxbadcodec");
  folder.AddFixture(L"fxhandler");
  TmoxRef<TmoxFormats> root = CreateFormats(folder.Path());
  EXPECT_EQ(AliasNamesOf(root->Interface(), CPID_COMPRESSION_METHOD),
            (std::vector<std::wstring>{L"LZMA2", L"LZMA", L"PPMd", L"BZip2"}));
  // The failure stays with the codecs: the format of the other module is still listed.
  EXPECT_EQ(Formats(*root), (std::vector<std::wstring>{L"7z", L"FxArc"}));
}

TEST(FormatList, ABrokenCodecModuleBesideAGoodOneHidesOnlyItsOwnCodecs) {
  TFixtureFolder folder;
  folder.AddFixture(L"fxbadcodec");
  folder.AddFixture(L"fxcodecs");
  TmoxRef<TmoxFormats> root = CreateFormats(folder.Path());
  EXPECT_EQ(AliasNamesOf(root->Interface(), CPID_COMPRESSION_METHOD),
            (std::vector<std::wstring>{L"LZMA2", L"LZMA", L"PPMd", L"BZip2", L"FxFast", L"LZ4", L"ZSTD"}));
}

TEST(FormatList, ACodecSetThatHandsOutNoParameterItListsLeavesOnlyThatCodecOut) {
  TFixtureFolder folder;
  folder.AddFixture(L"fxnullparam");
  // The probe is made outside the block and outlives the root, so the module's count of live
  // objects can still be read once the root is gone.
  TFixtureProbe probe(folder.ModulePath(L"fxnullparam"));
  {
    TmoxRef<TmoxFormats> root = CreateFormats(folder.Path());
    EXPECT_EQ(AliasNamesOf(root->Interface(), CPID_COMPRESSION_METHOD),
              (std::vector<std::wstring>{L"LZMA2", L"LZMA", L"PPMd", L"BZip2", L"FxSound"}));
    EXPECT_EQ(SetText(root->Interface(), CPID_COMPRESSION_METHOD, L"FxSound"), S_FALSE);
    EXPECT_EQ(NumberOf(root->Interface(), CPID_COMPRESSION_LEVEL), 5u);
  }
  // The set of the skipped codec was released with the attempt.
  EXPECT_EQ(probe.Live(), 0);
}

TEST(FormatList, AttachCodecRegistryOnlyReachesSetsThatTakeOne) {
  TFixtureFolder folder;
  folder.AddFixture(L"fxcodecs");
  TmoxRef<Tmox7zZeroParameterSet> plain = CreateParameterSet<Tmox7zZeroParameterSet>();
  // This set takes no registry; the call must leave it as it was, without a registry pointer.
  AttachCodecRegistry(plain->Interface(), folder.Path());
  EXPECT_EQ(plain->GetCodecsInfo(), nullptr);

  TmoxRef<Tmox7zFormat> format = CreateParameterSet<Tmox7zFormat>();
  AttachCodecRegistry(format->Interface(), folder.Path());
  ASSERT_NE(format->GetCodecsInfo(), nullptr);
  UINT32 n = 0;
  // The method table of ICompressCodecsInfo2 begins with that of ICompressCodecsInfo, so the
  // pointer can be read as the smaller interface.
  auto *info = reinterpret_cast<ICompressCodecsInfo *>(format->GetCodecsInfo());
  EXPECT_EQ(info->lpVtbl->GetNumMethods(info, &n), S_OK);
  // The registry counts every codec it holds, not just those offered as methods: FxFast, LZ4 and
  // ZSTD plus Brotli, lzma, Same and SAME make 7.
  EXPECT_EQ(n, 7u);
  // The set holds the only reference.
  EXPECT_EQ(info->lpVtbl->AddRef(info), 2u);
  // Undoes the AddRef above, whose 2 is the set's reference plus this one; without it the registry
  // would outlive the set.
  info->lpVtbl->Release(info);
}

TEST(FormatList, ModuleSetsAreReleasedBeforeTheirModulesAreUnloaded) {
  TFixtureFolder folder;
  folder.AddFixture(L"fxhandler");
  folder.AddFixture(L"fxcodecs");
  TFixtureProbe handler(folder.ModulePath(L"fxhandler")), codecs(folder.ModulePath(L"fxcodecs"));
  {
    TmoxRef<TmoxFormats> root = CreateFormats(folder.Path());
    EXPECT_EQ(handler.Live(), 1);  // the FxArc set
    // ZSTD shows the built-in set, so it adds no object of the module.
    EXPECT_EQ(codecs.Live(), 2);   // the sets of FxFast and LZ4
    // A parameter interface keeps the whole tree alive.
    TmoxParameterPtr level = FindParam(root->Interface(), CPID_COMPRESSION_LEVEL);
    // Drops the test's own hold on the root; from here the level's interface holds the tree until
    // the block ends, and reading it still reaches the set.
    root = TmoxRef<TmoxFormats>();
    EXPECT_EQ(handler.Live(), 1);
    EXPECT_EQ(level.GetValue().ulVal, 5u);
  }
  EXPECT_EQ(handler.Live(), 0);
  EXPECT_EQ(codecs.Live(), 0);
}

TEST(FormatList, AModuleWithAnotherInterfaceLayoutGetsAnEmptySetAndNoCodec) {
  if (!ModuleLayoutIsChecked()) GTEST_SKIP() << "every module of this platform shares the interface layout";
  TFixtureFolder folder;
  folder.AddFixture(L"fxoldlayout");
  TFixtureProbe probe(folder.ModulePath(L"fxoldlayout"));
  TmoxRef<TmoxFormats> root = CreateFormats(folder.Path());
  EXPECT_EQ(Formats(*root), (std::vector<std::wstring>{L"7z", L"FxOld"}));
  EXPECT_EQ(AliasNamesOf(root->Interface(), CPID_COMPRESSION_METHOD).size(), 4u);
  Choose(*root, L"FxOld");
  EXPECT_EQ(TmoxParameterSetPtr(root->GetParameterSet(1)).GetCount(), 0u);
  // A different layout would send calls to the wrong table entries, so the module's creating
  // functions must not be called even once, not even by choosing FxOld.
  for (int kind : {fx::kCreateObject, fx::kCreateDecoder, fx::kCreateEncoder, fx::kGetHashers})
    EXPECT_EQ(probe.Calls(kind), 0) << kind;
}

TEST(FormatList, OverTheRealSevenZipModule) {
  if (!SevenZipModuleUsable()) GTEST_SKIP() << kSevenZipModule << " is not usable here";
  ProcessorCountPin pin(8);
  TFixtureFolder folder;
  folder.AddSevenZipModule();
  TmoxRef<TmoxFormats> root = CreateFormats(folder.Path());
  EXPECT_EQ(Formats(*root),
            (std::vector<std::wstring>{L"7z", L"bzip2", L"gzip", L"xz", L"7z (7z.so)",
                                       L"tar", L"wim", L"zip"}));
  EXPECT_EQ(ChosenFormat(*root), L"7z");
  EXPECT_EQ(root->GetSelectedIndex(), 0);
  // None of its methods lies in the fast-codec block: the built-in 7z set is unchanged.
  EXPECT_EQ(AliasNamesOf(root->Interface(), CPID_COMPRESSION_METHOD),
            (std::vector<std::wstring>{L"LZMA2", L"LZMA", L"PPMd", L"BZip2"}));
  EXPECT_EQ(Out(root->Interface()), Plain7zOut());
  // The module offers no parameter sets: its zip shows the built-in one.
  Choose(*root, L"zip");
  EXPECT_EQ(Out(root->Interface()), L"x=5 m=Deflate fb=32 pass=1 mt=8");
  Choose(*root, L"7z");
  EXPECT_EQ(Out(root->Interface()), Plain7zOut());
}

// The memory figures judge only a format whose set is a built-in one: a module's own set (its own
// "7z" too, even with the 7z class ID) describes settings the estimate does not know.
TEST(FormatList, MemoryUsageJudgesTheChosenFormatOnlyWhenItsSetIsBuiltIn) {
  TFixtureFolder folder;
  folder.AddFixture(L"fxhandler");
  folder.AddFixture(L"fxodd");
  const bool sevenZipModule = SevenZipModuleUsable();
  if (sevenZipModule) folder.AddSevenZipModule();
  TmoxRef<TmoxFormats> root = CreateFormats(folder.Path());
  const TmoxParameterSetPtr set(root->Interface());
  const auto judgedAs = [&](const std::wstring &AFormat) {
    Choose(*root, AFormat.c_str());
    EXPECT_EQ(ChosenFormat(*root), AFormat);
    return ChosenFormatMemoryUsage(set, Out(root->Interface()));
  };

  const TmoxMemoryUsage builtIn = judgedAs(L"7z");
  ASSERT_TRUE(builtIn.Compress && builtIn.Decompress);
  EXPECT_EQ(builtIn.Compress, EstimateMemoryUsage(CLSID_7zFormat, Out(root->Interface())).Compress);
  for (const std::wstring &own : {std::wstring(L"FxArc"), L"7z (fxodd" + ModuleSuffix() + L")"}) {
    const TmoxMemoryUsage m = judgedAs(own);
    EXPECT_FALSE(m.Compress || m.Decompress) << WideToUtf8(own);
  }
  if (!sevenZipModule) return;
  const TmoxMemoryUsage xz = judgedAs(L"xz");  // the module's format with the built-in set
  ASSERT_TRUE(xz.Decompress);
  EXPECT_EQ(xz.Decompress, EstimateMemoryUsage(CLSID_XzFormat, Out(root->Interface())).Decompress);
  EXPECT_FALSE(judgedAs(L"7z (7z" + ModuleSuffix() + L")").Compress);
}
