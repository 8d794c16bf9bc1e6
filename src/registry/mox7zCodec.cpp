/*
 * Describes codecs and creates their coders, either from a module loaded on first use or from
 * function tables built into the program. For a module, the getters defined here start with Load,
 * which fills the fields once, and then answer from those fields; GetProperty asks the module
 * anew. A built-in codec stores no answers and calls its class record each time. The Create
 * functions clear the output before anything can fail and return an HRESULT, while failures to
 * load or to allocate a string are thrown.
 */
#include "mox7zCodec.h"

#include <utility>

#include "mox7zFastCodecParameters.h"
#include "moxArchiveSevenZipCodecs.h"

std::vector<Tmox7zCodecClassRec> &Tmox7zCodecs() {
  // Built on the first call, so code that registers a codec during static initialisation finds a
  // usable list whatever the order of the source files. Later changes to the list take no lock.
  static std::vector<Tmox7zCodecClassRec> codecs;
  return codecs;
}

namespace {

// A class ID as 7-Zip modules report it: a system string of 8 wide characters (16 bytes on Windows)
// whose bytes are the raw GUID.
BSTR GuidToBstr(const GUID &AGuid) {
  // The byte length is 16 on every system, but with four-byte characters SysStringLen gives 4, so
  // a reader has to go by bytes.
  BSTR b = SysAllocStringByteLen(reinterpret_cast<const char *>(&AGuid), sizeof(GUID));
  if (!b) throw std::bad_alloc();
  return b;
}

BSTR TextToBstr(const std::wstring &AText) {
  BSTR b = SysAllocStringLen(AText.data(), static_cast<UINT>(AText.size()));
  // Empty text still gives a block, so null means failure and not emptiness.
  if (!b) throw std::bad_alloc();
  return b;
}

// Queries AObject for AIID into AOut and drops the caller's reference to AObject.
HRESULT QueryAndRelease(IMoxUnknown *AObject, const GUID &AIID, void **AOut) {
  // Holds the reference until the function returns, after the query has added its own. If the
  // query fails, this may be the last reference and the object goes away.
  TmoxComPtr<IMoxUnknown> object = TmoxComPtr<IMoxUnknown>::Attach(AObject);
  return AObject->lpVtbl->QueryInterface(AObject, &AIID, AOut);
}

// A new instance of a built-in coder class queried for AIID; a failed query frees the instance.
HRESULT CreateInstance(Tmox7zCoderClass AClass, const GUID &AIID, void **AOut) {
  if (!AClass || !AClass->Create) return E_NOINTERFACE;
  // Create gives a count of 0 and this holder raises it to 1. A successful query makes it 2 and
  // leaving the function brings it back to 1, the caller's; after a failed query it falls to 0.
  TmoxRef<TmoxInterfacedObject> instance(AClass->Create());
  if (!instance) return E_NOINTERFACE;
  return instance->QueryInterface(AIID, AOut);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// TmoxArchiveSevenZipCodecInfo

TmoxArchiveSevenZipCodecInfo::TmoxArchiveSevenZipCodecInfo(TmoxArchiveSevenZipCodecs *AOwner) : FOwner(AOwner) {
  // The derived part does not exist yet, so AppendCodecInfo may store the pointer but must not
  // call the info's pure virtual functions.
  if (FOwner) FOwner->AppendCodecInfo(this);
}

TmoxArchiveSevenZipCodecInfo::~TmoxArchiveSevenZipCodecInfo() {
  // The derived part is already destroyed here, so RemoveCodecInfo has to go by the pointer alone.
  if (FOwner) FOwner->RemoveCodecInfo(this);
}

TmoxPropVariant TmoxArchiveSevenZipCodecInfo::GetProperty(PROPID APropID) {
  TmoxPropVariant v;
  switch (APropID) {
    case kMethodPropID:
      *v = PropUI8(GetID());
      break;
    case kMethodPropName:
      // The string comes first and the type second: if the allocation throws, v is not yet marked
      // as holding a string.
      v->bstrVal = TextToBstr(GetName());
      v->vt = VT_BSTR;
      break;
    case kMethodPropDecoder:
      // A built-in codec without a decoder gives sixteen zero bytes here and not an empty value;
      // kMethodPropDecoderIsAssigned tells whether there is one.
      v->bstrVal = GuidToBstr(GetDecoderCLSID());
      v->vt = VT_BSTR;
      break;
    case kMethodPropEncoder:
      v->bstrVal = GuidToBstr(GetEncoderCLSID());
      v->vt = VT_BSTR;
      break;
    case kMethodPropDescription:
      v->bstrVal = TextToBstr(GetDescription());
      v->vt = VT_BSTR;
      break;
    case kMethodPropDecoderIsAssigned:
      *v = PropBool(GetDecoderIsAssigned());
      break;
    case kMethodPropEncoderIsAssigned:
      *v = PropBool(GetEncoderIsAssigned());
      break;
    default:
      break;
  }
  return v;
}

// ---------------------------------------------------------------------------------------------
// TmoxArchiveSevenZipExternalCodecInfo

TmoxArchiveSevenZipExternalCodecInfo::TmoxArchiveSevenZipExternalCodecInfo(TmoxArchiveSevenZipCodecs *AOwner,
                                                                           const std::wstring &AFileName,
                                                                           UINT32 AIndex)
    : TmoxArchiveSevenZipCodecInfo(AOwner), FFileName(AFileName), FIndex(AIndex) {}

template <class Convert>
void TmoxArchiveSevenZipExternalCodecInfo::ReadProperty(PROPID APropID, const wchar_t *AName, Convert AConvert) {
  // Names the module, function, method and property for the reading below. FGetMethodProperty must
  // be set before this runs, as it is called unchecked.
  const TmoxModuleCall call{FFileName, L"GetMethodProperty", FIndex, AName};
  ReadModuleValue(call, [&](PROPVARIANT *v) { return FGetMethodProperty(FIndex, APropID, v); }, Succeeded, AConvert);
}

void TmoxArchiveSevenZipExternalCodecInfo::Load() {
  if (FModule.IsLoaded()) return;
  std::uint32_t error = 0;
  TmoxLibrary module = TmoxLibrary::Load(FFileName, error);
  // FModule is still empty at this throw, so the next call tries to load the file again.
  if (!module.IsLoaded()) throw EOSError(error);
  // From here on Load returns at once. An error thrown further down is therefore seen by one
  // caller only, and later getters answer with what the fields hold, such as 0 for an ID not yet
  // read.
  FModule = std::move(module);

  // Objects of a module whose interface tables are laid out otherwise are never called.
  if (FModule.SharesInterfaceLayout()) {
    FCreateObject = FModule.GetProc<CreateObjectFunc>("CreateObject");
    FCreateDecoder = FModule.GetProc<CreateCoderFunc>("CreateDecoder");
    FCreateEncoder = FModule.GetProc<CreateCoderFunc>("CreateEncoder");
  }
  FGetMethodProperty = FModule.GetProc<GetMethodPropertyFunc>("GetMethodProperty");
  FGetNumberOfMethods = FModule.GetProc<GetNumberOfMethodsFunc>("GetNumberOfMethods");
  // One way of creating coders is enough. A module with another interface layout has all three
  // pointers null and stops here too.
  if (!FCreateObject && !FCreateDecoder && !FCreateEncoder) throw EmoxMissingExport("CreateObject");
  if (!FGetMethodProperty) throw EmoxMissingExport("GetMethodProperty");
  if (!FGetNumberOfMethods) throw EmoxMissingExport("GetNumberOfMethods");

  ReadProperty(kMethodPropID, L"ID", [this](const PROPVARIANT &v) {
    // Converting into a local keeps FID as it was when the conversion fails. The cast keeps the
    // bits, so -1 becomes 0xFFFFFFFFFFFFFFFF.
    std::int64_t id = 0;
    const HRESULT hr = PropToInt64(v, id);
    if (SUCCEEDED(hr)) FID = static_cast<UINT64>(id);
    return hr;
  });
  ReadProperty(kMethodPropName, L"name", [this](const PROPVARIANT &v) { return PropToString(v, FName); });
  // The class IDs do more than describe: CreateObject receives them when the module has no
  // function that creates by index.
  ReadProperty(kMethodPropDecoder, L"decoder",
               [this](const PROPVARIANT &v) { return PropToGUID(v, FDecoderCLSID); });
  ReadProperty(kMethodPropEncoder, L"encoder",
               [this](const PROPVARIANT &v) { return PropToGUID(v, FEncoderCLSID); });
  ReadProperty(kMethodPropDescription, L"description",
               [this](const PROPVARIANT &v) { return PropToString(v, FDescription); });
  ReadProperty(kMethodPropDecoderIsAssigned, L"decoder is assigned",
               [this](const PROPVARIANT &v) { return PropToBoolean(v, FDecoderIsAssigned); });
  ReadProperty(kMethodPropEncoderIsAssigned, L"encoder is assigned",
               [this](const PROPVARIANT &v) { return PropToBoolean(v, FEncoderIsAssigned); });
}

UINT64 TmoxArchiveSevenZipExternalCodecInfo::GetID() {
  Load();
  return FID;
}

std::wstring TmoxArchiveSevenZipExternalCodecInfo::GetName() {
  Load();
  return FName;
}

std::wstring TmoxArchiveSevenZipExternalCodecInfo::GetDescription() {
  Load();
  return FDescription;
}

GUID TmoxArchiveSevenZipExternalCodecInfo::GetDecoderCLSID() {
  Load();
  return FDecoderCLSID;
}

GUID TmoxArchiveSevenZipExternalCodecInfo::GetEncoderCLSID() {
  Load();
  return FEncoderCLSID;
}

bool TmoxArchiveSevenZipExternalCodecInfo::GetDecoderIsAssigned() {
  Load();
  return FDecoderIsAssigned;
}

bool TmoxArchiveSevenZipExternalCodecInfo::GetEncoderIsAssigned() {
  Load();
  return FEncoderIsAssigned;
}

TmoxPropVariant TmoxArchiveSevenZipExternalCodecInfo::GetProperty(PROPID APropID) {
  Load();
  // Load reports a missing export only the first time. After that it returns early with this
  // pointer still null, so it is checked again.
  if (!FGetMethodProperty) throw EmoxMissingExport("GetMethodProperty");
  PROPVARIANT v{};
  const HRESULT hr = FGetMethodProperty(FIndex, APropID, &v);
  // The wrapper takes the value before the result is checked, so a value delivered along with an
  // error is not left without an owner.
  TmoxPropVariant result;
  *result = v;
  CheckHResult(hr);
  return result;
}

HRESULT TmoxArchiveSevenZipExternalCodecInfo::CreateDecoder(const GUID &AIID, void **AOut) {
  *AOut = nullptr;
  Load();
  // Creation by index comes first because it does not depend on the class ID having been read.
  if (FCreateDecoder) return FCreateDecoder(FIndex, &AIID, AOut);
  if (FCreateObject) return FCreateObject(&FDecoderCLSID, &AIID, AOut);
  // Reached when the module exports only CreateEncoder, or when an earlier Load failed before
  // finding the exports.
  return E_NOINTERFACE;
}

HRESULT TmoxArchiveSevenZipExternalCodecInfo::CreateEncoder(const GUID &AIID, void **AOut) {
  *AOut = nullptr;
  Load();
  if (FCreateEncoder) return FCreateEncoder(FIndex, &AIID, AOut);
  // Needs the encoder class ID that Load read; it stays all zero if that property was not taken.
  if (FCreateObject) return FCreateObject(&FEncoderCLSID, &AIID, AOut);
  return E_NOINTERFACE;
}

HRESULT TmoxArchiveSevenZipExternalCodecInfo::CreateParameterSet(const GUID &AIID, void **AOut) {
  *AOut = nullptr;
  Load();
  // Only CreateObject is asked, since the functions that take an index create coders and not
  // parameter sets.
  const HRESULT hr = FCreateObject ? FCreateObject(&FEncoderCLSID, &AIID, AOut) : E_NOINTERFACE;
  // The test is for S_OK exactly, so another success code such as S_FALSE goes on to the built-in
  // set.
  if (hr == S_OK || AIID != IID_ICompressParameterSet) return hr;
  // The module offers no set of its own: a built-in set stands in for the five fast codecs.
  Tmox7zObjectClass builtInClass = FindFastCodecClass(FEncoderCLSID);
  if (!builtInClass) return hr;
  TmoxRef<Tmox7zObject> builtIn = builtInClass();
  // The module may have stored an object although its result was not S_OK. It is released before
  // the pointer is overwritten, or its reference would be lost.
  if (auto *stale = static_cast<IMoxUnknown *>(*AOut)) {
    *AOut = nullptr;
    stale->lpVtbl->Release(stale);
  }
  // The query adds the caller's reference, and builtIn drops its own on return.
  CheckHResult(builtIn->QueryInterface(IID_ICompressParameterSet, AOut));
  return S_OK;
}

// ---------------------------------------------------------------------------------------------
// TmoxArchiveSevenZipInternalCodecInfo

TmoxArchiveSevenZipInternalCodecInfo::TmoxArchiveSevenZipInternalCodecInfo(TmoxArchiveSevenZipCodecs *AOwner,
                                                                           const Tmox7zCodecClassRec &AClasses)
    : TmoxArchiveSevenZipCodecInfo(AOwner), FClasses(AClasses) {}

// An encoder-only codec is described by its encoder. With neither class this is null, and the
// getters below answer with empty text or 0.
Tmox7zCoderClass TmoxArchiveSevenZipInternalCodecInfo::Describer() const noexcept {
  return FClasses.DecoderClass ? FClasses.DecoderClass : FClasses.EncoderClass;
}

std::wstring TmoxArchiveSevenZipInternalCodecInfo::GetFileName() {
  Tmox7zCoderClass c = Describer();
  return c && c->GetFileName ? c->GetFileName() : std::wstring();
}

UINT64 TmoxArchiveSevenZipInternalCodecInfo::GetID() {
  Tmox7zCoderClass c = Describer();
  return c && c->GetID ? c->GetID() : 0;
}

std::wstring TmoxArchiveSevenZipInternalCodecInfo::GetName() {
  Tmox7zCoderClass c = Describer();
  return c && c->GetName ? c->GetName() : std::wstring();
}

std::wstring TmoxArchiveSevenZipInternalCodecInfo::GetDescription() {
  Tmox7zCoderClass c = Describer();
  return c && c->GetDescription ? c->GetDescription() : std::wstring();
}

GUID TmoxArchiveSevenZipInternalCodecInfo::GetDecoderCLSID() {
  // Describer is not used for class IDs: an encoder-only codec would otherwise report its
  // encoder's ID as a decoder.
  Tmox7zCoderClass c = FClasses.DecoderClass;
  return c && c->GetClassID ? c->GetClassID() : GUID{};
}

GUID TmoxArchiveSevenZipInternalCodecInfo::GetEncoderCLSID() {
  Tmox7zCoderClass c = FClasses.EncoderClass;
  return c && c->GetClassID ? c->GetClassID() : GUID{};
}

HRESULT TmoxArchiveSevenZipInternalCodecInfo::CreateDecoder(const GUID &AIID, void **AOut) {
  *AOut = nullptr;
  return CreateInstance(FClasses.DecoderClass, AIID, AOut);
}

HRESULT TmoxArchiveSevenZipInternalCodecInfo::CreateEncoder(const GUID &AIID, void **AOut) {
  *AOut = nullptr;
  return CreateInstance(FClasses.EncoderClass, AIID, AOut);
}

HRESULT TmoxArchiveSevenZipInternalCodecInfo::CreateParameterSet(const GUID &AIID, void **AOut) {
  *AOut = nullptr;
  Tmox7zCoderClass c = FClasses.EncoderClass;
  if (!c || !c->GetEncoderObject) return E_NOINTERFACE;
  // This reference belongs to the function, and QueryAndRelease gives it up whether or not the
  // query succeeds.
  IMoxUnknown *object = c->GetEncoderObject();
  if (!object) return E_NOINTERFACE;
  return QueryAndRelease(object, AIID, AOut);
}
