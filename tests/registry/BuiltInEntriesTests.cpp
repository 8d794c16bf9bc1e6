// Built-in codecs and hashers: the registry takes them only with AInternal, describes them from
// their classes and creates their objects.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "FixtureFolder.h"
#include "FixtureKit.h"
#include "moxArchiveSevenZipCodecs.h"

namespace {

// Runs built-in entries through the same registry interfaces that serve the codecs of modules. The
// fixture appends one codec record and one hasher class to the shared lists before each test and
// takes them off afterwards. A registry has to be created in between, with the internal flag set,
// to pick them up. Its calls then reach the functions of the record, which make a TTestCoder or a
// parameter set, or the virtual methods of TSumHasher. This counter follows the living TTestCoder
// objects, so a test can see whether a reference was leaked.
int gLiveCoders = 0;

// Stands in for a coder but has only the three IMoxUnknown entries in its table. Tests may query
// and release it; calling a coding method through the pointer would read past the table.
class TTestCoder : public TmoxInterfacedObject {
 public:
  TTestCoder() : FFace(&kTable, this) { ++gLiveCoders; }
  ~TTestCoder() override { --gLiveCoders; }

 protected:
  // Both accepted IDs lead to the same face. The null for any other ID ends as E_NOINTERFACE,
  // which the refused CreateEncoder call below depends on.
  void *FindInterface(const GUID &iid) noexcept override {
    return iid == IID_IMoxUnknown || iid == fx::IID_ICompressCoder ? FFace.Get() : nullptr;
  }

 private:
  using Slot = TmoxInterfaceSlot<IMoxUnknown, TTestCoder>;
  // The table functions get only the interface pointer. Slot::From leads from the slot back to the
  // object holding it, so the face uses the object's own reference count.
  static HRESULT MOX_STDCALL FaceQueryInterface(IMoxUnknown *self, const GUID *iid, void **obj) {
    return Slot::From(self)->QueryInterface(*iid, obj);
  }
  static ULONG MOX_STDCALL FaceAddRef(IMoxUnknown *self) { return Slot::From(self)->AddRef(); }
  static ULONG MOX_STDCALL FaceRelease(IMoxUnknown *self) { return Slot::From(self)->Release(); }
  static constexpr IMoxUnknownVtbl kTable = {FaceQueryInterface, FaceAddRef, FaceRelease};
  Slot FFace;
};

constexpr GUID kEncoderClassID = fx::EncoderClassID(0x0A0B0C);

// The functions are matched by position: class ID, the name reported as file name, method ID,
// codec name, description, object, parameter set. Swapping two of the text functions would still
// compile and only change what the registry reports.
const Tmox7zCoderClassRec kEncoderClass = {
    [] { return kEncoderClassID; },
    [] { return std::wstring(L"builtin-encoder"); },
    [] { return UINT64{0x0A0B0C}; },
    [] { return std::wstring(L"AAA built in"); },
    [] { return std::wstring(L"an encoder of the tests"); },
    []() -> TmoxInterfacedObject * { return new TTestCoder(); },
    []() -> IMoxUnknown * {
      // The local reference goes away on return, so QueryInterface has to add the one handed to
      // the caller. If the query failed, obj would still be null and null would be returned.
      TmoxRef<Tmox7zZeroParameterSet> set = CreateParameterSet<Tmox7zZeroParameterSet>();
      void *obj = nullptr;
      set->QueryInterface(IID_IMoxUnknown, &obj);
      return static_cast<IMoxUnknown *>(obj);
    },
};

// Sums the bytes; an update of 0xDEAD bytes fails inside.
class TSumHasher : public Tmox7zHasher {
 public:
  // Hands the class's own description to the base, which is how an instance can answer
  // GetDigestSize with the 4 of ClassDigestSize.
  TSumHasher() : Tmox7zHasher(Tmox7zHasherClassOf<TSumHasher>()) {}
  static UINT64 ClassID() { return 0x7777; }
  static std::wstring ClassName() { return L"Sum"; }
  static std::wstring ClassDescription() { return L"byte sum"; }
  static UINT32 ClassDigestSize() { return 4; }
  void Init() override { FSum = 0; }
  // The size is tested before any byte is read, so a test can pass 0xDEAD with a two-byte array.
  // The sum wraps at 32 bits.
  void Update(const void *AData, UINT32 ASize) override {
    if (ASize == 0xDEAD) throw std::runtime_error("refused");
    for (UINT32 i = 0; i < ASize; ++i) FSum += static_cast<const BYTE *>(AData)[i];
  }
  // Writes the sum with its lowest byte first: 300 is 0x12C and gives 44, 1, 0, 0.
  void Final(BYTE *ADigest) override {
    for (int i = 0; i < 4; ++i) ADigest[i] = static_cast<BYTE>(FSum >> (8 * i));
  }

 private:
  UINT32 FSum = 0;
};

// Registers one built-in codec (encoder only) and one built-in hasher while it lives.
class BuiltInEntries : public testing::Test {
 protected:
  void SetUp() override {
    // The first pointer is the encoder and the second the decoder; the null makes this codec
    // encoder-only.
    Tmox7zCodecs().push_back({&kEncoderClass, nullptr});
    Tmox7zHashers().push_back(Tmox7zHasherClassOf<TSumHasher>());
  }
  // Removes the last element of each list, so a test must not leave entries of its own behind
  // these two.
  void TearDown() override {
    Tmox7zCodecs().pop_back();
    Tmox7zHashers().pop_back();
  }
  TFixtureFolder FFolder;
};

}  // namespace

TEST_F(BuiltInEntries, AreTakenOnlyWithTheInternalFlag) {
  // The codec is in the list at this point; the third argument alone keeps it out.
  EXPECT_EQ(TmoxArchiveSevenZipCodecs::Create(true, true, false, FFolder.Path())->GetCodecCount(), 0);
  auto codecsOnly = TmoxArchiveSevenZipCodecs::Create(true, false, true, FFolder.Path());
  EXPECT_EQ(codecsOnly->GetCodecCount(), 1);
  EXPECT_EQ(codecsOnly->GetHasherCount(), 0);

  // Sorted together with the module's codecs.
  FFolder.AddFixture(L"fxcodecs");
  // Seven codecs of the module and one built in make 8, three hashers and one make 4. "AAA built
  // in" sorts before "Brotli" and so takes index 0.
  auto both = TmoxArchiveSevenZipCodecs::Create(true, true, true, FFolder.Path());
  EXPECT_EQ(both->GetCodecCount(), 8);
  EXPECT_EQ(both->GetCodec(0)->GetName(), L"AAA built in");
  EXPECT_EQ(both->GetHasherCount(), 4);
  EXPECT_EQ(both->GetHasherByID(0x7777)->GetName(), L"Sum");
}

TEST_F(BuiltInEntries, CodecIsDescribedByItsClassAndCreatesItsObjects) {
  auto registry = TmoxArchiveSevenZipCodecs::Create(true, false, true, FFolder.Path());
  TmoxArchiveSevenZipCodecInfo *codec = registry->GetCodecByID(0x0A0B0C);
  ASSERT_NE(codec, nullptr);
  EXPECT_EQ(codec->GetFileName(), L"builtin-encoder");
  EXPECT_EQ(codec->GetDescription(), L"an encoder of the tests");
  EXPECT_EQ(codec->GetEncoderCLSID(), kEncoderClassID);
  // The absent decoder shows as an all-zero class ID together with a false assigned flag.
  EXPECT_EQ(codec->GetDecoderCLSID(), GUID{});
  EXPECT_FALSE(codec->GetDecoderIsAssigned());

  ICompressCodecsInfo2 *info = registry->CodecsInfo2Interface();
  // The table of ICompressCodecsInfo2 begins with the one of ICompressCodecsInfo, so the same
  // pointer can serve as self for both.
  auto *self = reinterpret_cast<ICompressCodecsInfo *>(info);
  const ICompressCodecsInfoVtbl &t = info->lpVtbl->CodecsInfo;
  TmoxPropVariant v;
  ASSERT_EQ(t.GetProperty(self, 0, kMethodPropID, v.Put()), S_OK);
  EXPECT_EQ(v->vt, VT_UI8);
  EXPECT_EQ(v->uhVal.QuadPart, 0x0A0B0Cu);
  ASSERT_EQ(t.GetProperty(self, 0, kMethodPropEncoder, v.Put()), S_OK);
  GUID g{};
  // The class ID travels as 16 raw bytes in a BSTR, not as its printed form.
  EXPECT_EQ(SysStringByteLen(v->bstrVal), 16u);
  EXPECT_EQ(PropToGUID(*v, g), S_OK);
  EXPECT_EQ(g, kEncoderClassID);
  ASSERT_EQ(t.GetProperty(self, 0, kMethodPropDecoderIsAssigned, v.Put()), S_OK);
  EXPECT_EQ(v->vt, VT_BOOL);
  EXPECT_EQ(v->boolVal, VARIANT_FALSE);
  ASSERT_EQ(t.GetProperty(self, 0, kMethodPropEncoderIsAssigned, v.Put()), S_OK);
  EXPECT_EQ(v->boolVal, VARIANT_TRUE);
  // A property without a value here succeeds and leaves the variant empty, instead of failing.
  ASSERT_EQ(t.GetProperty(self, 0, 4, v.Put()), S_OK);
  EXPECT_EQ(v->vt, VT_EMPTY);

  void *obj = nullptr;
  // The index is valid but there is no decoder class, so the answer is E_NOINTERFACE and not the
  // E_UNEXPECTED of a bad index.
  EXPECT_EQ(t.CreateDecoder(self, 0, &fx::IID_ICompressCoder, &obj), E_NOINTERFACE);
  ASSERT_EQ(t.CreateEncoder(self, 0, &fx::IID_ICompressCoder, &obj), S_OK);
  EXPECT_EQ(gLiveCoders, 1);
  static_cast<IMoxUnknown *>(obj)->lpVtbl->Release(static_cast<IMoxUnknown *>(obj));
  // A refused interface frees the new instance again.
  EXPECT_EQ(t.CreateEncoder(self, 0, &IID_IHasher, &obj), E_NOINTERFACE);
  EXPECT_EQ(obj, nullptr);
  EXPECT_EQ(gLiveCoders, 0);

  TmoxParameterSetPtr set;
  // This reaches the last function of the record, whose set has no parameters.
  ASSERT_EQ(info->lpVtbl->CreateParameterSet(info, 0, &IID_ICompressParameterSet, set.PutVoid()), S_OK);
  EXPECT_EQ(set.GetCount(), 0u);
}

TEST_F(BuiltInEntries, HasherAnswersIHasherAndSwallowsItsFailures) {
  auto registry = TmoxArchiveSevenZipCodecs::Create(false, true, true, FFolder.Path());
  IHashers *hashers = registry->HashersInterface();
  ASSERT_EQ(hashers->lpVtbl->GetNumHashers(hashers), 1u);
  TmoxPropVariant v;
  ASSERT_EQ(hashers->lpVtbl->GetHasherProp(hashers, 0, kHasherPropDigestSize, v.Put()), S_OK);
  EXPECT_EQ(v->vt, VT_UI4);
  EXPECT_EQ(v->ulVal, 4u);
  ASSERT_EQ(hashers->lpVtbl->GetHasherProp(hashers, 0, kHasherPropDescription, v.Put()), S_OK);
  EXPECT_EQ(std::wstring(v->bstrVal), L"byte sum");

  TmoxComPtr<IHasher> hasher;
  ASSERT_EQ(hashers->lpVtbl->CreateHasher(hashers, 0, hasher.Put()), S_OK);
  const BYTE data[] = {200, 100};
  hasher->lpVtbl->Init(hasher.Get());
  // Adds 200 + 100 = 300 to the sum.
  hasher->lpVtbl->Update(hasher.Get(), data, 2);
  hasher->lpVtbl->Update(hasher.Get(), data, 0xDEAD);  // fails inside, nothing leaves
  BYTE digest[4];
  hasher->lpVtbl->Final(hasher.Get(), digest);
  // The failed update left the sum at 300, which is 1 * 256 + 44.
  EXPECT_EQ(digest[0], 44);
  EXPECT_EQ(digest[1], 1);
  EXPECT_EQ(hasher->lpVtbl->GetDigestSize(hasher.Get()), 4u);

  TmoxComPtr<ICompressSetCoderProperties> properties;
  ASSERT_EQ(hasher.QueryInterface(IID_ICompressSetCoderProperties, properties), S_OK);
  // Five properties are announced with null arrays, so S_OK is only possible if the arrays aren't
  // read.
  EXPECT_EQ(properties->lpVtbl->SetCoderProperties(properties.Get(), nullptr, nullptr, 5), S_OK);
}
