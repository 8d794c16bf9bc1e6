/*
 * Describes hashers and creates them, from a module's IHashers object or from classes built into
 * the program. For a module, Load opens the file, obtains IHashers and copies the properties into
 * fields that the getters return; GetProperty and CreateHasher go back to IHashers. A built-in
 * hasher is one object with two binary faces, whose function tables lead to its virtual methods
 * and stop exceptions from Init, Update and Final. The module has to outlive its IHashers, which
 * fixes the order of destruction.
 */
#include "mox7zHasher.h"

#include <utility>

#include "mox7zCodec.h"
#include "moxArchiveSevenZipCodecs.h"

std::vector<Tmox7zHasherClass> &Tmox7zHashers() {
  // Created by the first caller, which may be a static initialiser in another source file.
  static std::vector<Tmox7zHasherClass> hashers;
  return hashers;
}

namespace {

// Load compares these with the low 32 bits of a module's hasher ID to choose a fixed name.
constexpr UINT32 kSha256ID = 0x0A;
constexpr UINT32 kSha1ID = 0x201;

BSTR TextToBstr(const std::wstring &AText) {
  BSTR b = SysAllocStringLen(AText.data(), static_cast<UINT>(AText.size()));
  if (!b) throw std::bad_alloc();
  return b;
}

// ---------------------------------------------------------------------------------------------
// The binary faces of Tmox7zHasher

using PropertiesSlot = TmoxInterfaceSlot<ICompressSetCoderProperties, Tmox7zHasher>;
using HasherSlot = TmoxInterfaceSlot<IHasher, Tmox7zHasher>;

HRESULT MOX_STDCALL HasherSetCoderProperties(ICompressSetCoderProperties *, const PROPID *, const PROPVARIANT *,
                                             UINT32) {
  // Any properties are accepted and ignored, so a caller that sets properties on a hasher gets no
  // error.
  return S_OK;
}

void MOX_STDCALL HasherInit(IHasher *self) {
  // Init returns nothing, so an exception is dropped here and the caller cannot learn of it.
  try {
    HasherSlot::From(self)->Init();
  } catch (...) {
    // A hasher's failures never leave IHasher.
  }
}

void MOX_STDCALL HasherUpdate(IHasher *self, const void *data, UINT32 size) {
  try {
    HasherSlot::From(self)->Update(data, size);
  } catch (...) {
    // A hasher's failures never leave IHasher.
  }
}

// No buffer size is passed, so digest must have room for as many bytes as HasherGetDigestSize
// reports.
void MOX_STDCALL HasherFinal(IHasher *self, BYTE *digest) {
  try {
    HasherSlot::From(self)->Final(digest);
  } catch (...) {
    // A hasher's failures never leave IHasher.
  }
}

UINT32 MOX_STDCALL HasherGetDigestSize(IHasher *self) {
  try {
    // The size comes from the class record and not from the instance, so it is available before
    // Init.
    return HasherSlot::From(self)->ClassType()->GetDigestSize();
  } catch (...) {
    // A size of 0 stands for failure, as the interface has no error code for this call.
    return 0;
  }
}

// The order of entries is the binary contract: the three IUnknown functions first, then the
// interface's own. Callers find functions by position, so moving one breaks them.
const ICompressSetCoderPropertiesVtbl kPropertiesTable = {
    ObjectQueryInterface<PropertiesSlot, ICompressSetCoderProperties>,
    ObjectAddRef<PropertiesSlot, ICompressSetCoderProperties>,
    ObjectRelease<PropertiesSlot, ICompressSetCoderProperties>,
    HasherSetCoderProperties,
};

const IHasherVtbl kHasherTable = {
    ObjectQueryInterface<HasherSlot, IHasher>,
    ObjectAddRef<HasherSlot, IHasher>,
    ObjectRelease<HasherSlot, IHasher>,
    HasherInit,
    HasherUpdate,
    HasherFinal,
    HasherGetDigestSize,
};

}  // namespace

// ---------------------------------------------------------------------------------------------
// Tmox7zHasher

Tmox7zHasher::Tmox7zHasher(Tmox7zHasherClass AClass)
    : FClass(AClass), FPropertiesFace(&kPropertiesTable, this), FHasherFace(&kHasherTable, this) {}

void *Tmox7zHasher::FindInterface(const GUID &iid) noexcept {
  // IUnknown is answered with the same face whichever interface was asked, because COM callers
  // compare that pointer to see whether two interfaces belong to one object.
  if (iid == IID_IMoxUnknown || iid == IID_ICompressSetCoderProperties) return FPropertiesFace.Get();
  if (iid == IID_IHasher) return FHasherFace.Get();
  return nullptr;
}

// ---------------------------------------------------------------------------------------------
// TmoxArchiveSevenZipHasherInfo

TmoxArchiveSevenZipHasherInfo::TmoxArchiveSevenZipHasherInfo(TmoxArchiveSevenZipCodecs *AOwner) : FOwner(AOwner) {
  // Only the base part exists at this point, so the list may keep the pointer but not yet ask it
  // for a name or ID.
  if (FOwner) FOwner->AppendHasherInfo(this);
}

TmoxArchiveSevenZipHasherInfo::~TmoxArchiveSevenZipHasherInfo() {
  if (FOwner) FOwner->RemoveHasherInfo(this);
}

TmoxPropVariant TmoxArchiveSevenZipHasherInfo::GetProperty(PROPID APropID) {
  TmoxPropVariant v;
  switch (APropID) {
    case kHasherPropID:
      *v = PropUI8(GetID());
      break;
    case kHasherPropName:
      // Setting the type after the allocation keeps v free of a string type without a string if
      // TextToBstr throws.
      v->bstrVal = TextToBstr(GetName());
      v->vt = VT_BSTR;
      break;
    case kHasherPropDescription:
      v->bstrVal = TextToBstr(GetDescription());
      v->vt = VT_BSTR;
      break;
    case kHasherPropDigestSize:
      *v = PropUI4(GetDigestSize());
      break;
    default:
      break;
  }
  return v;
}

// ---------------------------------------------------------------------------------------------
// TmoxArchiveSevenZipExternalHasherInfo

TmoxArchiveSevenZipExternalHasherInfo::TmoxArchiveSevenZipExternalHasherInfo(TmoxArchiveSevenZipCodecs *AOwner,
                                                                             const std::wstring &AFileName,
                                                                             UINT32 AIndex)
    : TmoxArchiveSevenZipHasherInfo(AOwner), FFileName(AFileName), FIndex(AIndex) {}

TmoxArchiveSevenZipExternalHasherInfo::~TmoxArchiveSevenZipExternalHasherInfo() {
  // Releasing IHashers runs code inside the module, which must still be in memory. Hashers handed
  // out by CreateHasher run there too, so their holders should release them before this info is
  // destroyed.
  FHashers.reset();
  FModule.Unload();
}

IHashers *TmoxArchiveSevenZipExternalHasherInfo::ModuleHashers() {
  // Reached when an earlier Load kept the module but failed to get IHashers: the next Load returns
  // early, and this check stops the use of a null pointer. The pointer returned below is borrowed,
  // without a reference of its own.
  if (!FHashers) throw EmoxMissingExport("GetHashers");
  return FHashers.Get();
}

namespace {

const wchar_t *HasherPropertyName(PROPID APropID) {
  switch (APropID) {
    case kHasherPropID: return L"ID";
    case kHasherPropName: return L"name";
    case kHasherPropDescription: return L"description";
    case kHasherPropDigestSize: return L"digest size";
    default: return nullptr;
  }
}

}  // namespace

void TmoxArchiveSevenZipExternalHasherInfo::Load() {
  if (FModule.IsLoaded()) return;
  std::uint32_t error = 0;
  TmoxLibrary module = TmoxLibrary::Load(FFileName, error);
  if (!module.IsLoaded()) throw EOSError(error);
  // The module counts as loaded from here, so a failure below is not tried again and the getters
  // then answer with default fields.
  FModule = std::move(module);

  // The hashers of a module whose interface tables are laid out otherwise are never called.
  if (FModule.SharesInterfaceLayout()) FGetHashers = FModule.GetProc<GetHashersFunc>("GetHashers");
  if (!FGetHashers) throw EmoxMissingExport("GetHashers");
  HRESULT hr = FGetHashers(FHashers.Put());
  // S_FALSE is a success code in COM, so it is turned into an error code before being raised.
  if (hr == S_FALSE) hr = E_FAIL;
  if (hr != S_OK) {
    // Drops whatever the module stored despite its failure, so that ModuleHashers refuses later
    // calls.
    FHashers.reset();
    RaiseHResult(hr);
  }
  // Also catches a module that returned S_OK but left the pointer null.
  IHashers *hashers = ModuleHashers();

  // Reads one property; ACCEPT says which results count. A value not taken keeps the field.
  auto read = [&](PROPID APropID, auto AAccept, auto AConvert) {
    const TmoxModuleCall call{FFileName, L"GetHasherProp", FIndex, HasherPropertyName(APropID)};
    ReadModuleValue(
        call, [&](PROPVARIANT *v) { return hashers->lpVtbl->GetHasherProp(hashers, FIndex, APropID, v); }, AAccept,
        AConvert);
  };
  // The ID and description accept any success code, while the name and digest size accept only
  // S_OK. With S_FALSE for the name, FName stays empty.
  auto succeeded = [](HRESULT r) { return SUCCEEDED(r); };
  auto exactlyOK = [](HRESULT r) { return r == S_OK; };
  auto toText = [](std::wstring &AField) {
    return [&AField](const PROPVARIANT &v) { return PropToString(v, AField); };
  };

  // The ID has to be read first, because the choice of name below depends on it.
  read(kHasherPropID, succeeded, [this](const PROPVARIANT &v) {
    std::int64_t id = 0;
    const HRESULT r = PropToInt64(v, id);
    if (SUCCEEDED(r)) FID = static_cast<UINT64>(id);
    return r;
  });
  // Only the low half counts: an ID of 0x100000201 gives 0x201 and is named SHA-1. If no ID was
  // taken this is 0, and the module is asked for the name.
  const UINT32 lowID = static_cast<UINT32>(FID);
  if (lowID == kSha256ID)
    FName = L"SHA-256";
  else if (lowID == kSha1ID)
    FName = L"SHA-1";
  else
    read(kHasherPropName, exactlyOK, toText(FName));
  read(kHasherPropDescription, succeeded, toText(FDescription));
  read(kHasherPropDigestSize, exactlyOK, [this](const PROPVARIANT &v) {
    std::int64_t size = 0;
    const HRESULT r = PropToInt64(v, size);
    // Keeps the low 32 bits. FDigestSize remains 0 when the module gives no usable value.
    if (SUCCEEDED(r)) FDigestSize = static_cast<UINT32>(size);
    return r;
  });
}

UINT64 TmoxArchiveSevenZipExternalHasherInfo::GetID() {
  Load();
  return FID;
}

std::wstring TmoxArchiveSevenZipExternalHasherInfo::GetName() {
  Load();
  return FName;
}

std::wstring TmoxArchiveSevenZipExternalHasherInfo::GetDescription() {
  Load();
  return FDescription;
}

UINT32 TmoxArchiveSevenZipExternalHasherInfo::GetDigestSize() {
  Load();
  return FDigestSize;
}

TmoxPropVariant TmoxArchiveSevenZipExternalHasherInfo::GetProperty(PROPID APropID) {
  Load();
  IHashers *hashers = ModuleHashers();
  PROPVARIANT v{};
  // Asks the module and not the fields, so for ID 0x201 the name given here can differ from the
  // one GetName returns.
  HRESULT hr = hashers->lpVtbl->GetHasherProp(hashers, FIndex, APropID, &v);
  TmoxPropVariant result;
  *result = v;
  // A plain success test would let S_FALSE through, so it is made an error first; result already
  // holds the value by then.
  if (hr == S_FALSE) hr = E_FAIL;
  if (hr != S_OK) RaiseHResult(hr);
  return result;
}

HRESULT TmoxArchiveSevenZipExternalHasherInfo::CreateHasher(IHasher **AOut) {
  *AOut = nullptr;
  Load();
  IHashers *hashers = ModuleHashers();
  // The module's result goes back as it is, without the S_FALSE change made in GetProperty.
  return hashers->lpVtbl->CreateHasher(hashers, FIndex, AOut);
}

// ---------------------------------------------------------------------------------------------
// TmoxArchiveSevenZipInternalHasherInfo

TmoxArchiveSevenZipInternalHasherInfo::TmoxArchiveSevenZipInternalHasherInfo(TmoxArchiveSevenZipCodecs *AOwner,
                                                                             Tmox7zHasherClass AClass)
    : TmoxArchiveSevenZipHasherInfo(AOwner), FClass(CheckPointer(AClass)) {}

HRESULT TmoxArchiveSevenZipInternalHasherInfo::CreateHasher(IHasher **AOut) {
  // A null AOut is allowed here: a hasher is created, then freed on return, and the result is
  // still S_OK.
  if (AOut) *AOut = nullptr;
  TmoxRef<Tmox7zHasher> hasher(FClass->Create());
  if (AOut) {
    *AOut = hasher->HasherInterface();
    // HasherInterface adds no reference. The count goes from 1 to 2 here and back to 1 when the
    // local holder ends; without this the caller would get a freed object.
    hasher->AddRef();
  }
  return S_OK;
}
