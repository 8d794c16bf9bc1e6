// The codec registry over folders of fixture modules: what is listed, in which order, what the
// interfaces answer, and every failure the modules can cause.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FixtureFolder.h"
#include "FixtureKit.h"
#include "mox7zFastCodecParameters.h"
#include "moxText.h"
#include "moxArchiveSevenZipCodecs.h"

namespace {

// Builds registries over temporary folders filled with fixture modules and compares what they list
// and answer with what the modules are known to hold. The first three arguments of Create ask for
// codecs, hashers and built-in entries; the folder is scanned at once. Tests then read the infos
// directly or call through the interface tables, as a client would. A TFixtureProbe on the same
// module file reads its counters of calls and living objects, so it is made before the registry
// and outlives it. Where loading itself is tested, AddModule puts a module into a registry made
// over an empty folder.
std::vector<std::wstring> CodecNames(TmoxArchiveSevenZipCodecs &ARegistry) {
  std::vector<std::wstring> names;
  for (int i = 0; i < ARegistry.GetCodecCount(); ++i) names.push_back(ARegistry.GetCodec(i)->GetName());
  return names;
}

std::vector<std::wstring> HasherNames(TmoxArchiveSevenZipCodecs &ARegistry) {
  std::vector<std::wstring> names;
  for (int i = 0; i < ARegistry.GetHasherCount(); ++i) names.push_back(ARegistry.GetHasher(i)->GetName());
  return names;
}

// The position of the codec with ID AID in the registry.
UINT32 IndexOf(TmoxArchiveSevenZipCodecs &ARegistry, UINT64 AID) {
  // Positions depend on the sorting, so tests look a codec up by ID before calling an interface
  // that takes an index.
  for (int i = 0; i < ARegistry.GetCodecCount(); ++i)
    if (ARegistry.GetCodec(i)->GetID() == AID) return static_cast<UINT32>(i);
  ADD_FAILURE() << "no codec " << AID;
  // Out of range for any registry here, so a call made with it is refused instead of reaching a
  // different codec.
  return ~0u;
}

// A failed conversion marks the test as failed but doesn't stop it; the caller then compares
// whatever text is left.
std::wstring TextOf(const PROPVARIANT &AValue) {
  std::wstring s;
  EXPECT_EQ(PropToString(AValue, s), S_OK);
  return s;
}

// Method IDs reported by fxcodecs. They have to agree with the fixture's own, otherwise IndexOf
// reports a failure.
constexpr UINT64 kZSTD = 0x04F71101;
constexpr UINT64 kFxFast = 0x04F7110A;
constexpr UINT64 kLzma = 0x00030101;
constexpr UINT64 kBrotliDecoderOnly = 0x04F71102;
constexpr UINT64 kLZ4 = 0x04F71104;

}  // namespace

TEST(CodecRegistry, AnEmptyFolderGivesAnEmptyRegistryThatRefusesEveryIndex) {
  TFixtureFolder folder;
  auto registry = TmoxArchiveSevenZipCodecs::Create(true, true, false, folder.Path());
  ICompressCodecsInfo2 *info = registry->CodecsInfo2Interface();
  const ICompressCodecsInfoVtbl &t = info->lpVtbl->CodecsInfo;
  auto *self = reinterpret_cast<ICompressCodecsInfo *>(info);

  // Starts away from zero, so the zero below must have been written by the call.
  UINT32 n = 99;
  EXPECT_EQ(t.GetNumMethods(self, &n), S_OK);
  EXPECT_EQ(n, 0u);
  EXPECT_EQ(t.GetNumMethods(self, nullptr), E_POINTER);

  PROPVARIANT v{};
  // Starts as a non-null value to show that a refused call still clears the output pointer.
  void *obj = reinterpret_cast<void *>(1);
  EXPECT_EQ(t.GetProperty(self, 0, 0, &v), E_UNEXPECTED);
  EXPECT_EQ(t.CreateDecoder(self, 0, &IID_IMoxUnknown, &obj), E_UNEXPECTED);
  EXPECT_EQ(obj, nullptr);
  EXPECT_EQ(t.CreateEncoder(self, 0, &IID_IMoxUnknown, &obj), E_UNEXPECTED);
  EXPECT_EQ(info->lpVtbl->CreateParameterSet(info, 0, &IID_ICompressParameterSet, &obj), E_UNEXPECTED);
  // Index 0 is out of range too, yet the answer is E_POINTER: the output pointer is checked before
  // the index.
  EXPECT_EQ(t.CreateDecoder(self, 0, &IID_IMoxUnknown, nullptr), E_POINTER);
  EXPECT_EQ(t.CreateEncoder(self, 0, &IID_IMoxUnknown, nullptr), E_POINTER);
  EXPECT_EQ(info->lpVtbl->CreateParameterSet(info, 0, &IID_ICompressParameterSet, nullptr), E_POINTER);

  IHashers *hashers = registry->HashersInterface();
  // The same non-null start as for obj, here for the hasher output.
  IHasher *hasher = reinterpret_cast<IHasher *>(1);
  EXPECT_EQ(hashers->lpVtbl->GetNumHashers(hashers), 0u);
  EXPECT_EQ(hashers->lpVtbl->GetHasherProp(hashers, 0, 0, &v), E_UNEXPECTED);
  EXPECT_EQ(hashers->lpVtbl->CreateHasher(hashers, 0, &hasher), E_UNEXPECTED);
  EXPECT_EQ(hasher, nullptr);
  EXPECT_EQ(hashers->lpVtbl->CreateHasher(hashers, 0, nullptr), E_POINTER);

  // The C++ accessors treat the two lookups differently: a bad index throws, an unknown ID gives
  // null.
  EXPECT_THROW(registry->GetCodec(0), std::out_of_range);
  EXPECT_EQ(registry->GetCodecByID(kZSTD), nullptr);
}

TEST(CodecRegistry, AnswersEveryInterfaceItDeclaresFromOneObject) {
  TFixtureFolder folder;
  auto registry = TmoxArchiveSevenZipCodecs::Create(true, false, false, folder.Path());
  for (const GUID &iid : {IID_IMoxUnknown, IID_IInternalCompressCodecs, IID_ICompressCodecsInfo2,
                          IID_ICompressCodecsInfo, IID_IHashers}) {
    void *obj = nullptr;
    ASSERT_EQ(registry->QueryInterface(iid, &obj), S_OK) << WideToUtf8(GUIDToString(iid));
    auto *unknown = static_cast<IMoxUnknown *>(obj);
    // Release returns the count that remains. The 1 is the reference held by registry, so every
    // face counts on the same object; a face with a count of its own would give 0 here.
    EXPECT_EQ(unknown->lpVtbl->Release(unknown), 1u);
  }
  void *obj = nullptr;
  EXPECT_EQ(registry->QueryInterface(IID_ICompressParameterSet, &obj), E_NOINTERFACE);
}

TEST(CodecRegistry, ItsInternalInterfaceReachesTheInfos) {
  TFixtureFolder folder;
  folder.AddFixture(L"fxcodecs");
  auto registry = TmoxArchiveSevenZipCodecs::Create(true, true, false, folder.Path());
  TmoxInternalCodecsPtr internal;
  // The query starts from the IHashers face, to show that the internal interface can be reached
  // from another face and not just from the object itself.
  ASSERT_EQ(TmoxComPtr<IMoxUnknown>(reinterpret_cast<IMoxUnknown *>(registry->HashersInterface()))
                .QueryInterface(IID_IInternalCompressCodecs, internal),
            S_OK);
  EXPECT_EQ(internal.GetCodecCount(), 7);
  EXPECT_EQ(internal.Codecs(0)->GetName(), L"Brotli");
  EXPECT_EQ(internal.CodecsByID(kZSTD)->GetName(), L"ZSTD");
  EXPECT_EQ(internal.GetHasherCount(), 3);
  EXPECT_EQ(internal.HasherByID(0x201)->GetName(), L"SHA-1");
  // The valid indexes are 0 to 2, so 3 is the first one refused.
  EXPECT_THROW(internal.Hashers(3), std::out_of_range);
  // Clears the registry itself, not a copy: the counts read through the other pointer drop to zero
  // as well.
  internal.Clear();
  EXPECT_EQ(registry->GetCodecCount(), 0);
  EXPECT_EQ(registry->GetHasherCount(), 0);
}

TEST(CodecRegistry, SkipsEverythingThatOffersNoMethods) {
  TFixtureFolder folder;
  // Both names carry the module suffix, so they match the search pattern. The text file has to be
  // rejected when it is loaded, and the folder has to be rejected although its name fits.
  folder.AddFile(L"notalib" + ModuleSuffix(), "this is no library");
  folder.AddSubfolder(L"folder" + ModuleSuffix());
  for (const wchar_t *name : {L"fxempty", L"fxfailing", L"fxhollow", L"fxhandler"}) folder.AddFixture(name);
  // The probes keep the modules loaded, so their counters outlive the registry's own loads.
  TFixtureProbe failing(folder.ModulePath(L"fxfailing")), hollow(folder.ModulePath(L"fxhollow"));
  auto registry = TmoxArchiveSevenZipCodecs::Create(true, true, false, folder.Path());
  EXPECT_EQ(registry->GetCodecCount(), 0);
  // The failing module's GetHashers fails; the hollow module's hasher list is empty and released.
  EXPECT_EQ(registry->GetHasherCount(), 0);
  // One call each shows that the modules were really loaded and asked; without it the zero counts
  // would also hold if they had never been opened.
  EXPECT_EQ(failing.Calls(fx::kGetHashers), 1);
  EXPECT_EQ(hollow.Calls(fx::kGetHashers), 1);
  EXPECT_EQ(hollow.Live(), 0);
}

TEST(CodecRegistry, ListsEveryMethodSortedByNameIgnoringCase) {
  TFixtureFolder folder;
  folder.AddFixture(L"fxcodecs");
  // With case ignored "lzma" follows "LZ4", as '4' sorts before 'm'. A comparison by code units
  // would put "lzma" after "ZSTD", behind all the capitals.
  auto registry = TmoxArchiveSevenZipCodecs::Create(true, false, false, folder.Path());
  // "Same" and "SAME" differ in case only and keep the order of their method indexes.
  EXPECT_EQ(CodecNames(*registry),
            (std::vector<std::wstring>{L"Brotli", L"FxFast", L"LZ4", L"lzma", L"Same", L"SAME", L"ZSTD"}));
  // The second of two names that differ only in case is found, so the lookup goes by ID and not by
  // name.
  EXPECT_EQ(registry->GetCodecByID(0x007F0002)->GetName(), L"SAME");
  EXPECT_EQ(registry->GetCodecByID(0x12345678), nullptr);

  TmoxArchiveSevenZipCodecInfo *zstd = registry->GetCodecByID(kZSTD);
  ASSERT_NE(zstd, nullptr);
  EXPECT_EQ(zstd->GetFileName(), folder.ModulePath(L"fxcodecs"));
  // The encoder carries the class ID that the built-in parameter sets know, while the decoder's is
  // made by the fixture from the method ID. The fallback test below depends on the first.
  EXPECT_EQ(zstd->GetEncoderCLSID(), CLSID_ZSTDEncoder);
  EXPECT_EQ(zstd->GetDecoderCLSID(), fx::DecoderClassID(kZSTD));
  EXPECT_TRUE(zstd->GetDecoderIsAssigned());
  EXPECT_TRUE(zstd->GetEncoderIsAssigned());
  TmoxArchiveSevenZipCodecInfo *brotli = registry->GetCodecByID(kBrotliDecoderOnly);
  EXPECT_FALSE(brotli->GetEncoderIsAssigned());
  // A missing encoder reads as an all-zero class ID, not as an error.
  EXPECT_EQ(brotli->GetEncoderCLSID(), GUID{});
  EXPECT_EQ(registry->GetCodecByID(kFxFast)->GetDescription(), L"fixture codec with its own set");
}

TEST(CodecRegistry, EqualNamesFromTwoModulesKeepTheOrderOfTheFolderListing) {
  TFixtureFolder folder;
  folder.AddFixture(L"fxcodecs");
  folder.AddFixture(L"fxobjonly");
  std::vector<std::wstring> listed;
  // The order of a folder listing isn't assumed. The test takes it from ListFolder and refers to
  // the modules by their position in it.
  for (const TmoxFolderEntry &e : ListFolder(folder.Path(), ModulePattern())) listed.push_back(folder.Path() + e.Name);
  ASSERT_EQ(listed.size(), 2u);

  // Names equal but for case form one group; inside it the first module listed comes first, and
  // inside a module the method order.
  struct Entry {
    const wchar_t *Name;
    int Module;
  };
  // The four entries named "Same" or "SAME" count as equal, so they stay in the order they were
  // added: both of module 0, then both of module 1. An unstable sort, or one that used case to
  // break ties, could bring the two "Same" entries together.
  const Entry expected[] = {{L"Brotli", 0}, {L"Brotli", 1}, {L"FxFast", 0}, {L"FxFast", 1}, {L"LZ4", 0},
                            {L"LZ4", 1},    {L"lzma", 0},   {L"lzma", 1},   {L"Same", 0},   {L"SAME", 0},
                            {L"Same", 1},   {L"SAME", 1},   {L"ZSTD", 0},   {L"ZSTD", 1}};
  auto registry = TmoxArchiveSevenZipCodecs::Create(true, false, false, folder.Path());
  // Two modules with seven methods each: equal IDs are not merged. The assertion also guards the
  // loop, which reads indexes up to 13.
  ASSERT_EQ(registry->GetCodecCount(), 14);
  for (int i = 0; i < 14; ++i) {
    EXPECT_EQ(registry->GetCodec(i)->GetName(), expected[i].Name) << i;
    // The names alone can't tell the modules apart; the file name shows which of the two an entry
    // came from.
    EXPECT_EQ(registry->GetCodec(i)->GetFileName(), listed[static_cast<std::size_t>(expected[i].Module)]) << i;
  }
}

TEST(CodecRegistry, PassesTheModulesOwnPropertyValuesToTheCaller) {
  TFixtureFolder folder;
  folder.AddFixture(L"fxcodecs");
  auto registry = TmoxArchiveSevenZipCodecs::Create(true, false, false, folder.Path());
  auto *info = registry->CodecsInfoInterface();
  // Sorting moves ZSTD to the end of the registry, so this index differs from its place in the
  // module. The values below are right only if the registry turns it back into the module's own
  // method index.
  const UINT32 zstd = IndexOf(*registry, kZSTD);

  TmoxPropVariant v;
  ASSERT_EQ(info->lpVtbl->GetProperty(info, zstd, kMethodPropID, v.Put()), S_OK);
  EXPECT_EQ(v->vt, VT_UI8);
  EXPECT_EQ(v->uhVal.QuadPart, kZSTD);
  ASSERT_EQ(info->lpVtbl->GetProperty(info, zstd, kMethodPropName, v.Put()), S_OK);
  EXPECT_EQ(TextOf(*v), L"ZSTD");
  ASSERT_EQ(info->lpVtbl->GetProperty(info, zstd, kMethodPropEncoder, v.Put()), S_OK);
  // Has to stop the test on another type, because the next line reads bstrVal from the union.
  ASSERT_EQ(v->vt, VT_BSTR);
  EXPECT_EQ(SysStringByteLen(v->bstrVal), 16u);
  GUID encoder{};
  EXPECT_EQ(PropToGUID(*v, encoder), S_OK);
  EXPECT_EQ(encoder, CLSID_ZSTDEncoder);
  // A property the module leaves empty comes through as success with VT_EMPTY.
  ASSERT_EQ(info->lpVtbl->GetProperty(info, zstd, 5, v.Put()), S_OK);
  EXPECT_EQ(v->vt, VT_EMPTY);
  EXPECT_EQ(info->lpVtbl->GetProperty(info, 100, kMethodPropName, v.Put()), E_UNEXPECTED);
}

TEST(CodecRegistry, CreatesCodersThroughTheCoderExportsOrThroughCreateObject) {
  // The same steps run on a module with coder exports and on one that creates coders only through
  // CreateObject. The caller must see the same results; only the counters differ.
  for (const wchar_t *module : {L"fxcodecs", L"fxobjonly"}) {
    SCOPED_TRACE(WideToUtf8(module));
    const bool objectOnly = std::wstring(module) == L"fxobjonly";
    TFixtureFolder folder;
    folder.AddFixture(module);
    // Declared outside the inner block so that the living objects can still be counted after the
    // registry is gone.
    TFixtureProbe probe(folder.ModulePath(module));
    {
      auto registry = TmoxArchiveSevenZipCodecs::Create(true, false, false, folder.Path());
      auto *info = registry->CodecsInfoInterface();
      const UINT32 zstd = IndexOf(*registry, kZSTD);

      void *coder = nullptr;
      ASSERT_EQ(info->lpVtbl->CreateDecoder(info, zstd, &fx::IID_ICompressCoder, &coder), S_OK);
      ASSERT_NE(coder, nullptr);
      EXPECT_EQ(probe.Live(), 1);
      static_cast<IMoxUnknown *>(coder)->lpVtbl->Release(static_cast<IMoxUnknown *>(coder));
      EXPECT_EQ(probe.Live(), 0);
      // CreateObject is given a class ID, so here the probe can tell whether the decoder's or the
      // encoder's was passed.
      if (objectOnly) {
        EXPECT_EQ(probe.LastClassID(), fx::DecoderClassID(kZSTD));
      }

      ASSERT_EQ(info->lpVtbl->CreateEncoder(info, zstd, &fx::IID_ICompressCoder, &coder), S_OK);
      static_cast<IMoxUnknown *>(coder)->lpVtbl->Release(static_cast<IMoxUnknown *>(coder));
      if (objectOnly) {
        EXPECT_EQ(probe.LastClassID(), CLSID_ZSTDEncoder);
      }

      // One decoder and one encoder were made: either one call to each coder export, or two to
      // CreateObject. The counts are read before the refused call below, which could add to them.
      EXPECT_EQ(probe.Calls(fx::kCreateDecoder), objectOnly ? 0 : 1);
      EXPECT_EQ(probe.Calls(fx::kCreateEncoder), objectOnly ? 0 : 1);
      EXPECT_EQ(probe.Calls(fx::kCreateObject), objectOnly ? 2 : 0);

      // A decoder-only method has no encoder: the module's refusal comes back unchanged.
      coder = reinterpret_cast<void *>(1);
      EXPECT_EQ(info->lpVtbl->CreateEncoder(info, IndexOf(*registry, kBrotliDecoderOnly), &fx::IID_ICompressCoder,
                                            &coder),
                CLASS_E_CLASSNOTAVAILABLE);
      // The output started as a non-null value, so the failed call has cleared it.
      EXPECT_EQ(coder, nullptr);
    }
    // The registry no longer exists here; a coder or factory object it had kept would still be
    // counted.
    EXPECT_EQ(probe.Live(), 0);
  }
}

TEST(CodecRegistry, CreateParameterSetPrefersTheModulesSetAndFallsBackToTheBuiltInFastSets) {
  TFixtureFolder folder;
  folder.AddFixture(L"fxcodecs");
  TFixtureProbe probe(folder.ModulePath(L"fxcodecs"));
  auto registry = TmoxArchiveSevenZipCodecs::Create(true, false, false, folder.Path());
  ICompressCodecsInfo2 *info = registry->CodecsInfo2Interface();
  // Looks the index up anew for each ID and returns the raw result, so each call can check its
  // code and its set separately.
  auto create = [&](UINT64 id, const GUID &iid, TmoxParameterSetPtr &set) {
    return info->lpVtbl->CreateParameterSet(info, IndexOf(*registry, id), &iid, set.PutVoid());
  };

  // ZSTD: the module refuses, so the built-in ZSTD set answers (level, solid block, threads, "mt").
  TmoxParameterSetPtr set;
  ASSERT_EQ(create(kZSTD, IID_ICompressParameterSet, set), S_OK);
  ASSERT_TRUE(set);
  EXPECT_EQ(set.GetCount(), 4u);
  // The last class ID seen by the module is the ZSTD encoder's, so the module was asked first. The
  // zero on the next line shows that the set in hand is not one of its objects.
  EXPECT_EQ(probe.LastClassID(), CLSID_ZSTDEncoder);
  EXPECT_EQ(probe.Live(), 0);
  // The same refusal for another interface is passed on as it is.
  EXPECT_EQ(create(kZSTD, IID_IHasher, set), E_NOINTERFACE);
  // The set held the four-parameter object before this call; a failure leaves it empty, not with
  // the old content.
  EXPECT_FALSE(set);

  // A class ID outside the five: the module's failure code, unchanged.
  EXPECT_EQ(create(kLzma, IID_ICompressParameterSet, set), E_NOTIMPL);
  EXPECT_FALSE(set);

  // The module's own sets, also for LZ4, one of the five.
  for (UINT64 id : {kFxFast, kLZ4}) {
    ASSERT_EQ(create(id, IID_ICompressParameterSet, set), S_OK);
    // Three parameters and one living module object identify the module's set; the built-in ZSTD
    // set above has four and leaves the module's count at zero.
    EXPECT_EQ(set.GetCount(), 3u);
    EXPECT_EQ(probe.Live(), 1);
    // Drops the reference before the next round, so the count of 1 in each round belongs to that
    // round's set alone.
    set = TmoxParameterSetPtr();  // (its Reset is the interface's)
    EXPECT_EQ(probe.Live(), 0);
  }
}

TEST(CodecRegistry, OffersTheModulesHashersOnlyWhenAskedFor) {
  TFixtureFolder folder;
  folder.AddFixture(L"fxcodecs");
  // The same module offers three hashers below; here the second argument keeps them out.
  EXPECT_EQ(TmoxArchiveSevenZipCodecs::Create(true, false, false, folder.Path())->GetHasherCount(), 0);
  EXPECT_EQ(TFixtureProbe(folder.ModulePath(L"fxcodecs")).Calls(fx::kGetHashers), 0);

  auto registry = TmoxArchiveSevenZipCodecs::Create(false, true, false, folder.Path());
  EXPECT_EQ(registry->GetCodecCount(), 0);
  // IDs 0x0A and 0x201 carry fixed names, whatever the module calls them.
  EXPECT_EQ(HasherNames(*registry), (std::vector<std::wstring>{L"Quirk", L"SHA-1", L"SHA-256"}));
  TmoxArchiveSevenZipHasherInfo *sha256 = registry->GetHasherByID(0x0A);
  ASSERT_NE(sha256, nullptr);
  EXPECT_EQ(sha256->GetName(), L"SHA-256");
  EXPECT_EQ(sha256->GetDescription(), L"fixture digest");
  // Only the name is replaced by a fixed one; description and digest size are the module's own.
  EXPECT_EQ(sha256->GetDigestSize(), 32u);
  EXPECT_EQ(sha256->GetFileName(), folder.ModulePath(L"fxcodecs"));
  EXPECT_EQ(registry->GetHasherByID(0x201)->GetDigestSize(), 20u);
  EXPECT_EQ(registry->GetHasherByID(0x999), nullptr);

  // S_FALSE for the ID and the description still takes them; for the digest size it does not.
  TmoxArchiveSevenZipHasherInfo *quirk = registry->GetHasher(0);
  EXPECT_EQ(quirk->GetID(), 0x1234u);
  EXPECT_EQ(quirk->GetDescription(), L"quiet answers");
  EXPECT_EQ(quirk->GetDigestSize(), 0u);

  IHashers *hashers = registry->HashersInterface();
  EXPECT_EQ(hashers->lpVtbl->GetNumHashers(hashers), 3u);
  TmoxPropVariant v;
  // The module's own name comes through the property.
  ASSERT_EQ(hashers->lpVtbl->GetHasherProp(hashers, 2, kHasherPropName, v.Put()), S_OK);
  EXPECT_EQ(TextOf(*v), L"SHA256");
  // A property the module answers with S_FALSE fails.
  EXPECT_EQ(hashers->lpVtbl->GetHasherProp(hashers, 0, kHasherPropDigestSize, v.Put()), E_FAIL);
  // The index is checked by the registry, which has three hashers, so 7 gives E_UNEXPECTED and not
  // the E_FAIL of an unanswered property.
  EXPECT_EQ(hashers->lpVtbl->GetHasherProp(hashers, 7, kHasherPropName, v.Put()), E_UNEXPECTED);
}

TEST(CodecRegistry, CreatesWorkingHashersOfTheModule) {
  TFixtureFolder folder;
  folder.AddFixture(L"fxcodecs");
  TFixtureProbe probe(folder.ModulePath(L"fxcodecs"));
  {
    auto registry = TmoxArchiveSevenZipCodecs::Create(false, true, false, folder.Path());
    IHashers *hashers = registry->HashersInterface();
    // Declared after registry and therefore destroyed before it. The hasher's code lies in the
    // module, so it has to be released while the module is still loaded.
    TmoxComPtr<IHasher> hasher;
    // Index 1 is a position in the sorted list: "Quirk", "SHA-1", "SHA-256".
    ASSERT_EQ(hashers->lpVtbl->CreateHasher(hashers, 1, hasher.Put()), S_OK);  // "SHA-1", 20 bytes
    ASSERT_TRUE(hasher);
    const BYTE data[] = {1, 2, 250};
    hasher->lpVtbl->Init(hasher.Get());
    hasher->lpVtbl->Update(hasher.Get(), data, sizeof(data));
    // Final gets no buffer size, so the array must hold the full digest of 20 bytes.
    BYTE digest[20];
    hasher->lpVtbl->Final(hasher.Get(), digest);
    EXPECT_EQ(hasher->lpVtbl->GetDigestSize(hasher.Get()), 20u);
    // The fixture sums the bytes: 1 + 2 + 250 = 253 fits into the first byte, so the second stays
    // 0.
    EXPECT_EQ(digest[0], 253);
    EXPECT_EQ(digest[1], 0);
  }
  // The module's IHashers and hasher are released with the registry.
  EXPECT_EQ(probe.Live(), 0);
}

TEST(CodecRegistry, AModuleWhoseEntriesCannotBeReadContributesNoneAndTheOthersStay) {
  TFixtureFolder folder;
  folder.AddFixture(L"fxbadcodec");  // "Bad": a class ID that is a number
  folder.AddFixture(L"fxtextnum");   // "FxTextID": an ID that is a text; its hasher's digest size too
  folder.AddFixture(L"fxcodecs");
  // Create reads the values of the entries it found, so an unreadable one shows up here and costs
  // its module all its entries. AddModule, used in the next test, leaves such entries in place.
  auto registry = TmoxArchiveSevenZipCodecs::Create(true, true, false, folder.Path());
  // Every entry of the two broken modules goes, the readable "Good" and "FxFine" with them.
  EXPECT_EQ(CodecNames(*registry),
            (std::vector<std::wstring>{L"Brotli", L"FxFast", L"LZ4", L"lzma", L"Same", L"SAME", L"ZSTD"}));
  EXPECT_EQ(HasherNames(*registry), (std::vector<std::wstring>{L"Quirk", L"SHA-1", L"SHA-256"}));
  // The broken modules might offer codecs of the same names, so the source file of each entry is
  // checked too.
  for (int i = 0; i < registry->GetCodecCount(); ++i)
    EXPECT_EQ(registry->GetCodec(i)->GetFileName(), folder.ModulePath(L"fxcodecs"));
}

// The values a module hands over are freed also when they cannot be converted (the leak check of
// the sanitizer build watches this one).
TEST(CodecRegistry, AValueThatCannotBeConvertedIsStillFreed) {
  TFixtureFolder folder;
  folder.AddFixture(L"fxtextnum");
  // The registry starts from an empty folder because Create would drop the module; AddModule keeps
  // the bad entry so that it can be read below.
  TFixtureFolder empty;
  auto registry = TmoxArchiveSevenZipCodecs::Create(true, true, false, empty.Path());
  registry->AddModule(folder.ModulePath(L"fxtextnum"));
  // Both methods are counted, the unreadable one included: adding a module doesn't convert the
  // values.
  ASSERT_EQ(registry->GetCodecCount(), 2);
  ASSERT_EQ(registry->GetHasherCount(), 1);
  // The error names the module file and the call, and keeps the conversion's own words.
  const std::string suffix = WideToUtf8(ModuleSuffix());
  try {
    // The conversion happens on this first access and throws. The 0 in the expected message is the
    // method index within the module.
    registry->GetCodec(0)->GetID();
    ADD_FAILURE() << "an ID that is no number was read";
  } catch (const EmoxModuleError &e) {
    EXPECT_EQ(std::string(e.what()), "fxtextnum" + suffix +
                                         ": GetMethodProperty(0, ID): 0x8000FFFF ('method four' is not a valid "
                                         "integer value)");
  }
  // The hasher's digest size is a text as well and fails with the same type of exception, so
  // callers have one type to catch for both.
  EXPECT_THROW(registry->GetHasher(0)->GetDigestSize(), EmoxModuleError);
  // The other method of the module reads fine.
  EXPECT_EQ(registry->GetCodec(1)->GetName(), L"FxFine");
}

TEST(CodecRegistry, AModuleFileThatIsGoneFailsEachOperationUntilItIsBack) {
  TFixtureFolder folder;
  folder.AddFixture(L"fxcodecs");
  TFixtureFolder empty;
  auto registry = TmoxArchiveSevenZipCodecs::Create(true, false, false, empty.Path());
  // The probe adds unloaded infos: nothing is read until an operation needs it.
  registry->AddModule(folder.ModulePath(L"fxcodecs"));
  // The number of methods is known without their values having been read, so the infos can outlive
  // the file they came from.
  ASSERT_EQ(registry->GetCodecCount(), 7);
  // Windows doesn't delete the file of a loaded library, so this step also needs AddModule to have
  // let go of the module.
  folder.Remove(L"fxcodecs" + ModuleSuffix());

  auto *info = registry->CodecsInfoInterface();
  TmoxPropVariant v;
  // The expected code depends on the platform: where the module layout is checked, the loader has
  // its own code for a file it could not load.
  const HRESULT notLoaded = HResultFromOSError(ModuleLayoutIsChecked() ? MOX_ERROR_MODULE_NOT_LOADED : 126);
  EXPECT_EQ(info->lpVtbl->GetProperty(info, 0, kMethodPropName, v.Put()), notLoaded);
  // The same failure reaches C++ callers as an exception, while the interface call above turns it
  // into a result code.
  EXPECT_THROW(registry->GetCodec(0)->GetName(), EOSError);

  folder.AddFixture(L"fxcodecs");
  // The failed attempts are not remembered: the same info loads once the file is back. ZSTD stands
  // at index 0 because AddModule keeps the module's method order, whereas a registry built by
  // Create would start with "Brotli".
  EXPECT_EQ(registry->GetCodec(0)->GetName(), L"ZSTD");
}

TEST(CodecRegistry, AModuleThatLostItsExportsStaysLoadedAndFailsItsOperations) {
  TFixtureFolder folder;
  folder.AddFixture(L"fxcodecs");
  TFixtureFolder empty;
  auto registry = TmoxArchiveSevenZipCodecs::Create(true, false, false, empty.Path());
  // The infos are made from the complete module; what follows changes the file behind them before
  // their values are first read.
  registry->AddModule(folder.ModulePath(L"fxcodecs"));
  // The file is now a library without the method exports.
  folder.Remove(L"fxcodecs" + ModuleSuffix());
  // fxempty takes the place of fxcodecs under the same file name, so loading succeeds and only the
  // exports are missing.
  folder.AddFixtureAs(L"fxempty", L"fxcodecs");

  auto *info = registry->CodecsInfo2Interface();
  auto *codecs = reinterpret_cast<ICompressCodecsInfo *>(info);
  TmoxPropVariant v;
  void *obj = nullptr;
  // The missing export is a general failure, not an HRESULT of its own.
  EXPECT_EQ(codecs->lpVtbl->GetProperty(codecs, 0, kMethodPropName, v.Put()), E_UNEXPECTED);
  // IsLoaded belongs to the class for codecs from modules, so the general info pointer has to be
  // cast down first.
  auto *external = dynamic_cast<TmoxArchiveSevenZipExternalCodecInfo *>(registry->GetCodec(0));
  ASSERT_NE(external, nullptr);
  // The failed property call has loaded the module all the same. This is the difference from the
  // missing file, where a later access tries to load again.
  EXPECT_TRUE(external->IsLoaded());
  // Loaded for good: the values stay empty and the operations that need exports refuse.
  EXPECT_EQ(external->GetName(), L"");
  EXPECT_EQ(codecs->lpVtbl->GetProperty(codecs, 0, kMethodPropName, v.Put()), E_UNEXPECTED);
  // Without exports there is nothing to create an object with, so the creating calls answer
  // E_NOINTERFACE, while reading a property gives E_UNEXPECTED.
  EXPECT_EQ(codecs->lpVtbl->CreateDecoder(codecs, 0, &fx::IID_ICompressCoder, &obj), E_NOINTERFACE);
  EXPECT_EQ(codecs->lpVtbl->CreateEncoder(codecs, 0, &fx::IID_ICompressCoder, &obj), E_NOINTERFACE);
  EXPECT_EQ(info->lpVtbl->CreateParameterSet(info, 0, &IID_ICompressParameterSet, &obj), E_NOINTERFACE);
  EXPECT_EQ(obj, nullptr);
}

TEST(CodecRegistry, NeverCallsTheObjectsOfAModuleWithAnotherInterfaceLayout) {
  if (!ModuleLayoutIsChecked()) GTEST_SKIP() << "every module of this platform shares the interface layout";
  TFixtureFolder folder;
  folder.AddFixture(L"fxoldlayout");
  folder.AddFixture(L"fxcodecs");
  TFixtureProbe probe(folder.ModulePath(L"fxoldlayout"));
  auto registry = TmoxArchiveSevenZipCodecs::Create(true, true, false, folder.Path());
  // These are the counts fxcodecs gives alone: the module with the other layout adds nothing and
  // doesn't disturb its neighbour.
  EXPECT_EQ(registry->GetCodecCount(), 7);
  EXPECT_EQ(registry->GetCodecByID(0x04F7110B), nullptr);
  EXPECT_EQ(registry->GetHasherCount(), 3);
  // Being left out of the lists is not enough. An object with another table layout would have its
  // functions called at the wrong places, so the module must not even be asked to make one.
  for (int kind : {fx::kCreateObject, fx::kCreateDecoder, fx::kCreateEncoder, fx::kGetHashers})
    EXPECT_EQ(probe.Calls(kind), 0) << kind;
}
