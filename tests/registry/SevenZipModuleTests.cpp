// The registry over the real 7-Zip module for Linux (Debian's p7zip-full), copied into a temporary
// folder: its 21 methods and 10 hashers, read, sorted and used through their interface tables.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FixtureFolder.h"
#include "FixtureKit.h"
#include "moxArchiveSevenZipCodecs.h"

namespace {

// Each test builds a registry over the fixture's folder with TmoxArchiveSevenZipCodecs::Create and
// compares what it lists with fixed expectations. An item is reached in two ways: through the
// registry's C++ getters, and through raw interface tables whose functions take the interface
// pointer as an explicit first argument. The position in the registry's list is also the index
// those table functions expect, so the tests search for it before they call them. SetUp copies the
// module before a test body runs, because Create is given the folder's path.
class SevenZipModule : public testing::Test {
 protected:
  void SetUp() override {
    if (!SevenZipModuleUsable()) GTEST_SKIP() << kSevenZipModule << " is not usable here";
    FFolder.AddSevenZipModule();
  }
  TFixtureFolder FFolder;
};

}  // namespace

TEST_F(SevenZipModule, ListsItsMethodsSortedByName) {
  // With the flags true, false, false the registry holds codecs and no hashers, as the count of 0
  // at the end confirms. The hasher test swaps the first two.
  auto registry = TmoxArchiveSevenZipCodecs::Create(true, false, false, FFolder.Path());
  std::vector<std::wstring> names;
  for (int i = 0; i < registry->GetCodecCount(); ++i) names.push_back(registry->GetCodec(i)->GetName());
  EXPECT_EQ(names, (std::vector<std::wstring>{L"7zAES", L"AES256CBC", L"ARM", L"ARM64", L"ARMT", L"BCJ", L"BCJ2",
                                              L"BZip2", L"Copy", L"Deflate", L"Deflate64", L"Delta", L"IA64",
                                              L"LZMA", L"LZMA2", L"PPC", L"PPMD", L"RISCV", L"SPARC", L"Swap2",
                                              L"Swap4"}));
  TmoxArchiveSevenZipCodecInfo *lzma2 = registry->GetCodecByID(0x21);
  ASSERT_NE(lzma2, nullptr);
  EXPECT_EQ(lzma2->GetName(), L"LZMA2");
  EXPECT_TRUE(lzma2->GetEncoderIsAssigned());
  EXPECT_EQ(registry->GetHasherCount(), 0);
}

TEST_F(SevenZipModule, HandsOutCodersAndRefusesParameterSets) {
  auto registry = TmoxArchiveSevenZipCodecs::Create(true, false, false, FFolder.Path());
  ICompressCodecsInfo2 *info = registry->CodecsInfo2Interface();
  const ICompressCodecsInfoVtbl &t = info->lpVtbl->CodecsInfo;
  // The second interface's table embeds the first one's, so its functions take the same object,
  // cast to the type they declare.
  auto *self = reinterpret_cast<ICompressCodecsInfo *>(info);
  // ~0u marks "not found", so the assertion after the loop stops the test before a bad index
  // reaches the table.
  UINT32 lzma = ~0u;
  for (int i = 0; i < registry->GetCodecCount(); ++i)
    if (registry->GetCodec(i)->GetID() == 0x030101) lzma = static_cast<UINT32>(i);
  ASSERT_NE(lzma, ~0u);

  for (auto create : {t.CreateEncoder, t.CreateDecoder}) {
    // A new pointer on each pass keeps the encoder from satisfying the check meant for the
    // decoder.
    TmoxComPtr<IMoxUnknown> coder;
    ASSERT_EQ(create(self, lzma, &fx::IID_ICompressCoder, coder.PutVoid()), S_OK);
    EXPECT_TRUE(coder);
  }
  TmoxPropVariant v;
  ASSERT_EQ(t.GetProperty(self, lzma, kMethodPropName, v.Put()), S_OK);
  // bstrVal is one member of a union and may be read only once the type is known to be VT_BSTR.
  ASSERT_EQ(v->vt, VT_BSTR);
  EXPECT_EQ(std::wstring(v->bstrVal), L"LZMA");
  // No method of this module lies in the fast-codec block, and it offers no parameter sets.
  TmoxParameterSetPtr set;
  EXPECT_LT(info->lpVtbl->CreateParameterSet(info, lzma, &IID_ICompressParameterSet, set.PutVoid()), 0);
  EXPECT_FALSE(set);
}

TEST_F(SevenZipModule, ListsItsHashersWithTheFixedNamesAndComputesDigests) {
  auto registry = TmoxArchiveSevenZipCodecs::Create(false, true, false, FFolder.Path());
  std::vector<std::wstring> names;
  for (int i = 0; i < registry->GetHasherCount(); ++i) names.push_back(registry->GetHasher(i)->GetName());
  EXPECT_EQ(names, (std::vector<std::wstring>{L"BLAKE2sp", L"CRC32", L"CRC64", L"MD5", L"SHA-1", L"SHA-256",
                                              L"SHA3-256", L"SHA384", L"SHA512", L"XXH64"}));
  TmoxArchiveSevenZipHasherInfo *sha256 = registry->GetHasherByID(0x0A);
  ASSERT_NE(sha256, nullptr);
  EXPECT_EQ(sha256->GetName(), L"SHA-256");
  EXPECT_EQ(sha256->GetDigestSize(), 32u);
  EXPECT_EQ(registry->GetHasherByID(0x201)->GetName(), L"SHA-1");

  IHashers *hashers = registry->HashersInterface();
  // CreateHasher takes a position, not an ID, so the hasher found by ID is located again by
  // comparing pointers.
  int index = -1;
  for (int i = 0; i < registry->GetHasherCount(); ++i)
    if (registry->GetHasher(i) == sha256) index = i;
  TmoxComPtr<IHasher> hasher;
  ASSERT_EQ(hashers->lpVtbl->CreateHasher(hashers, static_cast<UINT32>(index), hasher.Put()), S_OK);
  hasher->lpVtbl->Init(hasher.Get());
  // The length 3 leaves out the literal's terminating zero, which would change the digest.
  hasher->lpVtbl->Update(hasher.Get(), "abc", 3);
  BYTE digest[32];
  hasher->lpVtbl->Final(hasher.Get(), digest);
  static const BYTE kAbc[32] = {0xba, 0x78, 0x16, 0xbf, 0x8f, 0x01, 0xcf, 0xea, 0x41, 0x41, 0x40,
                                0xde, 0x5d, 0xae, 0x22, 0x23, 0xb0, 0x03, 0x61, 0xa3, 0x96, 0x17,
                                0x7a, 0x9c, 0xb4, 0x10, 0xff, 0x61, 0xf2, 0x00, 0x15, 0xad};
  EXPECT_EQ(std::vector<BYTE>(digest, digest + 32), std::vector<BYTE>(kAbc, kAbc + 32));
  EXPECT_EQ(hasher->lpVtbl->GetDigestSize(hasher.Get()), 32u);
}
