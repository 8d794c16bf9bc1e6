// fzmodule: a plug-in module whose every answer comes from a script of bytes, so that one fuzz
// input stands for any module at once: counts, value types, texts, class IDs of any length,
// objects that are null, failing or odd. The fuzz target hands the script over through
// FuzzSetScript before each run and asks FuzzLiveObjects afterwards: every object the module
// handed out must have been released by then.
//
// Answers are read from the front of the script; once it is used up every call fails or answers 0.
// Strings and values handed out as borrowed stay alive as long as the object that lent them.
#include <atomic>
#include <cstdint>
#include <cstring>
#include <map>
#include <utility>
#include <string>

#include "mox7z.h"
#include "mox7zParameterAPI.h"

#define FZ_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

const std::uint8_t *gScript = nullptr;
std::size_t gLeft = 0;
std::atomic<long> gLive{0};

std::uint8_t Byte() {
  if (!gLeft) return 0;
  --gLeft;
  return *gScript++;
}
bool Used() { return gLeft == 0; }
UINT32 U32() {
  UINT32 n = 0;
  for (int i = 0; i < 4; ++i) n = n << 8 | Byte();
  return n;
}
UINT64 U64() { return static_cast<UINT64>(U32()) << 32 | U32(); }

// Mostly small counts, now and then any 32-bit number.
UINT32 Count() {
  const std::uint8_t b = Byte();
  if (b == 0xFF) return U32();
  return b % 6;
}

HRESULT Result() {
  if (Used()) return E_FAIL;
  switch (Byte() % 8) {
    case 0: return E_FAIL;
    case 1: return E_INVALIDARG;
    case 2: return S_FALSE;
    default: return S_OK;
  }
}

std::wstring Text() {
  const std::size_t n = Byte() % 24;
  std::wstring s;
  static const wchar_t kPieces[] = L"@#7zLZMA 0123456789,.KMGB-x\u00E9\u0416\uFFFF";
  for (std::size_t i = 0; i < n; ++i) {
    const std::uint8_t b = Byte();
    s += b < 0xC0 ? kPieces[b % (sizeof(kPieces) / sizeof(wchar_t) - 1)] : static_cast<wchar_t>(b << 8 | Byte());
  }
  return s;
}

// Identifiers a host knows (level, solid block, method, threads), or any.
GUID Guid() {
  GUID g{};
  switch (Byte() % 6) {
    case 0: break;  // the standard level
    case 1: g.Data4[7] = 0x07; break;  // solid block size
    case 2: g.Data4[7] = 0x01; break;  // compression method
    case 3: g.Data4[7] = static_cast<std::uint8_t>(Byte() % 16); break;
    default:
      for (std::size_t i = 0; i < sizeof g; ++i) reinterpret_cast<std::uint8_t *>(&g)[i] = Byte();
  }
  return g;
}

// A value of a type the platform can free, with texts and class IDs of any length.
void Value(PROPVARIANT *AValue) {
  *AValue = PROPVARIANT{};
  switch (Byte() % 12) {
    case 0: break;
    case 1: AValue->vt = VT_BOOL; AValue->boolVal = Byte() & 1 ? VARIANT_TRUE : VARIANT_FALSE; break;
    case 2: AValue->vt = VT_UI4; AValue->ulVal = U32(); break;
    case 3: AValue->vt = VT_UI8; AValue->uhVal.QuadPart = U64(); break;
    case 4: {
      const std::wstring t = Text();
      AValue->vt = VT_BSTR;
      AValue->bstrVal = SysAllocStringLen(t.data(), static_cast<UINT>(t.size()));
      break;
    }
    case 5: {  // raw bytes: a class ID of any length
      char bytes[24];
      const UINT n = Byte() % 24;
      for (UINT i = 0; i < n; ++i) bytes[i] = static_cast<char>(Byte());
      AValue->vt = VT_BSTR;
      AValue->bstrVal = SysAllocStringByteLen(bytes, n);
      break;
    }
    case 6: AValue->vt = VT_I4; AValue->lVal = static_cast<LONG>(U32()); break;
    case 7: AValue->vt = VT_I8; AValue->hVal.QuadPart = static_cast<LONGLONG>(U64()); break;
    case 8: AValue->vt = VT_R8; {
      const UINT64 bits = U64();
      std::memcpy(&AValue->dblVal, &bits, sizeof bits);
    } break;
    case 9: AValue->vt = VT_NULL; break;
    case 10: AValue->vt = VT_FILETIME; AValue->filetime.dwLowDateTime = U32(); AValue->filetime.dwHighDateTime = U32(); break;
    default: AValue->vt = VT_BSTR; AValue->bstrVal = nullptr; break;
  }
}

// What a method hands out by pointer (its "slot"): a text or a value stays valid until the same
// method is asked again for the same index, or until the object goes, as in a module that keeps
// the last answer in a field. One answer per slot keeps the bookkeeping as small as the object.
enum class Slot : std::uint8_t { DisplayName, Name, Value, MinValue, MaxValue, AliasDisplayName, AliasValue };

struct Lent {
  std::map<std::pair<Slot, UINT32>, std::wstring> Texts;
  std::map<std::pair<Slot, UINT32>, PROPVARIANT> Values;
  Lent() = default;
  Lent(const Lent &) = delete;
  Lent &operator=(const Lent &) = delete;
  ~Lent() {
    for (auto &[slot, v] : Values) Free(v);
  }
  const wchar_t *LendText(Slot ASlot, UINT32 AIndex = 0) {
    if (Byte() % 5 == 0) return nullptr;
    std::wstring &text = Texts[{ASlot, AIndex}];
    text = Text();
    return text.c_str();
  }
  PROPVARIANT LendValue(Slot ASlot, UINT32 AIndex = 0) {
    PROPVARIANT &v = Values[{ASlot, AIndex}];
    Free(v);
    Value(&v);
    return v;
  }

 private:
  static void Free(PROPVARIANT &AValue) {
    if (AValue.vt == VT_BSTR) SysFreeString(AValue.bstrVal);
    AValue = PROPVARIANT{};
  }
};

template <class Self>
struct Counted {
  const void *Table;
  std::atomic<ULONG> Refs{1};
  Lent Storage;
  explicit Counted(const void *ATable) : Table(ATable) { ++gLive; }
  ~Counted() { --gLive; }
  static Self *Of(void *p) { return static_cast<Self *>(p); }
};

template <class Self, class Face>
ULONG MOX_STDCALL AddRefOf(Face *self) {
  return ++Self::Of(self)->Refs;
}
template <class Self, class Face>
ULONG MOX_STDCALL ReleaseOf(Face *self) {
  Self *o = Self::Of(self);
  const ULONG n = --o->Refs;
  if (n == 0) delete o;
  return n;
}

// Answers a query with itself (for IIDs it claims), with a failure, or with S_OK and no object.
template <class Face>
HRESULT Query(Face *self, const GUID *iid, void **obj, bool AClaims) {
  if (!obj) return E_POINTER;
  *obj = nullptr;
  (void)iid;
  switch (Byte() % 6) {
    case 0: return E_NOINTERFACE;
    case 1: return S_OK;  // success without an object
    default:
      if (!AClaims) return E_NOINTERFACE;
      self->lpVtbl->AddRef(self);
      *obj = self;
      return S_OK;
  }
}

// ---------------------------------------------------------------------------------------------
// A parameter, with or without aliases.

struct FzParameter : Counted<FzParameter> {
  using Counted::Counted;
};
extern const ICompressParameterAliasVtbl kParameterTable;
ICompressParameterAlias *NewParameter() { return reinterpret_cast<ICompressParameterAlias *>(new FzParameter(&kParameterTable)); }
Lent &Store(void *self) { return FzParameter::Of(self)->Storage; }

HRESULT MOX_STDCALL ParamQuery(ICompressParameter *self, const GUID *iid, void **obj) {
  const bool known = iid && (*iid == IID_IMoxUnknown || *iid == IID_ICompressParameter || *iid == IID_ICompressParameterAlias);
  return Query(self, iid, obj, known);
}
void MOX_STDCALL ParamGetID(GUID *r, ICompressParameter *) { *r = Guid(); }
UINT32 MOX_STDCALL ParamGetCategory(ICompressParameter *) { return Byte() == 0xFF ? U32() : Byte() % 7; }
const wchar_t *MOX_STDCALL ParamGetDisplayName(ICompressParameter *self) { return Store(self).LendText(Slot::DisplayName); }
UINT32 MOX_STDCALL ParamGetFlags(ICompressParameter *) { return Byte(); }
VARTYPE MOX_STDCALL ParamGetVarType(ICompressParameter *) {
  static const VARTYPE kTypes[] = {VT_EMPTY, VT_BSTR, VT_BOOL, VT_UI4, VT_UI8, VT_I4, VT_R8, VT_UI4};
  return kTypes[Byte() % 8];
}
UINT32 MOX_STDCALL ParamGetIndent(ICompressParameter *) { return Byte() == 0xFF ? U32() : Byte() % 4; }
UINT32 MOX_STDCALL ParamGetWidth(ICompressParameter *) { return Byte(); }
void MOX_STDCALL ParamGetMinValue(PROPVARIANT *r, ICompressParameter *self) { *r = Store(self).LendValue(Slot::MinValue); }
void MOX_STDCALL ParamGetMaxValue(PROPVARIANT *r, ICompressParameter *self) { *r = Store(self).LendValue(Slot::MaxValue); }
void MOX_STDCALL ParamGetValue(PROPVARIANT *r, ICompressParameter *self) { *r = Store(self).LendValue(Slot::Value); }
HRESULT MOX_STDCALL ParamSetValue(ICompressParameter *, const PROPVARIANT *) { return Result(); }
const wchar_t *MOX_STDCALL ParamGetName(ICompressParameter *self) { return Store(self).LendText(Slot::Name); }
UINT32 MOX_STDCALL ParamGetAliasCount(ICompressParameterAlias *) { return Count(); }
UINT32 MOX_STDCALL ParamGetAliasIndex(ICompressParameterAlias *) { return Count(); }
const wchar_t *MOX_STDCALL ParamGetAliasDisplayName(ICompressParameterAlias *self, UINT32 i) {
  return Store(self).LendText(Slot::AliasDisplayName, i);
}
void MOX_STDCALL ParamGetAliasValue(PROPVARIANT *r, ICompressParameterAlias *self, UINT32 i) {
  *r = Store(self).LendValue(Slot::AliasValue, i);
}

const ICompressParameterAliasVtbl kParameterTable = {
    {ParamQuery, AddRefOf<FzParameter, ICompressParameter>, ReleaseOf<FzParameter, ICompressParameter>,
     ParamGetID, ParamGetCategory, ParamGetDisplayName, ParamGetFlags, ParamGetVarType, ParamGetIndent,
     ParamGetWidth, ParamGetMinValue, ParamGetMaxValue, ParamGetValue, ParamSetValue, ParamGetName},
    ParamGetAliasCount,
    ParamGetAliasIndex,
    ParamGetAliasDisplayName,
    ParamGetAliasValue,
};

// ---------------------------------------------------------------------------------------------
// A parameter set.

struct FzSet : Counted<FzSet> {
  using Counted::Counted;
};
extern const ICompressParameterSetVtbl kSetTable;

HRESULT MOX_STDCALL SetQuery(ICompressParameterSet *self, const GUID *iid, void **obj) {
  const bool known = iid && (*iid == IID_IMoxUnknown || *iid == IID_ICompressParameterSet);
  return Query(self, iid, obj, known);
}
void MOX_STDCALL SetFlag(ICompressParameterSet *, BOOL) {}
void MOX_STDCALL SetReset(ICompressParameterSet *) {}
UINT32 MOX_STDCALL SetGetCount(ICompressParameterSet *) { return Count(); }
HRESULT MOX_STDCALL SetGetItemID(ICompressParameterSet *, UINT32, GUID *id) {
  *id = Guid();
  return Result();
}
HRESULT MOX_STDCALL SetQueryItem(ICompressParameterSet *, const GUID *, const GUID *, void **obj) {
  *obj = nullptr;
  const HRESULT hr = Result();
  // A failing answer may still hand out an object, which the caller must release all the same.
  if (Byte() % 4) *obj = NewParameter();
  return hr;
}

const ICompressParameterSetVtbl kSetTable = {SetQuery,  AddRefOf<FzSet, ICompressParameterSet>,
                                             ReleaseOf<FzSet, ICompressParameterSet>,
                                             SetFlag,   SetReset, SetGetCount, SetGetItemID, SetQueryItem, SetFlag};

// ---------------------------------------------------------------------------------------------
// Hashers.

struct FzHashers : Counted<FzHashers> {
  using Counted::Counted;
};
extern const IHashersVtbl kHashersTable;

HRESULT MOX_STDCALL HashersQuery(IHashers *self, const GUID *iid, void **obj) {
  const bool known = iid && (*iid == IID_IMoxUnknown || *iid == IID_IHashers);
  return Query(self, iid, obj, known);
}
UINT32 MOX_STDCALL HashersCount(IHashers *) { return Count(); }
HRESULT MOX_STDCALL HashersProp(IHashers *, UINT32, PROPID, PROPVARIANT *value) {
  Value(value);
  return Result();
}
HRESULT MOX_STDCALL HashersCreate(IHashers *, UINT32, IHasher **hasher) {
  *hasher = nullptr;
  return E_NOTIMPL;
}
const IHashersVtbl kHashersTable = {HashersQuery, AddRefOf<FzHashers, IHashers>, ReleaseOf<FzHashers, IHashers>,
                                    HashersCount, HashersProp, HashersCreate};

// A property of the plain exports: a value (also on a failing answer) and a result.
HRESULT Property(PROPVARIANT *value) {
  Value(value);
  return Result();
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The exports of a 7-Zip-compatible module.

FZ_EXPORT HRESULT MOX_STDCALL GetModuleProp(PROPID propID, PROPVARIANT *value) {
  *value = PROPVARIANT{};
  if (propID == 0) {
    value->vt = VT_UI4;
    value->ulVal = 0;
  }
  return S_OK;
}

FZ_EXPORT HRESULT MOX_STDCALL GetNumberOfFormats(UINT32 *count) {
  *count = Count();
  return Result();
}

FZ_EXPORT HRESULT MOX_STDCALL GetHandlerProperty2(UINT32, PROPID, PROPVARIANT *value) { return Property(value); }

FZ_EXPORT HRESULT MOX_STDCALL GetNumberOfMethods(UINT32 *count) {
  *count = Count();
  return Result();
}

FZ_EXPORT HRESULT MOX_STDCALL GetMethodProperty(UINT32, PROPID, PROPVARIANT *value) { return Property(value); }

FZ_EXPORT HRESULT MOX_STDCALL CreateObject(const GUID *, const GUID *, void **obj) {
  *obj = nullptr;
  const HRESULT hr = Result();
  switch (Byte() % 4) {
    case 0: break;  // no object
    default: *obj = new FzSet(&kSetTable); break;
  }
  return hr;
}

FZ_EXPORT HRESULT MOX_STDCALL CreateDecoder(UINT32, const GUID *, void **obj) {
  *obj = nullptr;
  return E_NOTIMPL;
}

FZ_EXPORT HRESULT MOX_STDCALL CreateEncoder(UINT32, const GUID *, void **obj) {
  *obj = nullptr;
  return E_NOTIMPL;
}

FZ_EXPORT HRESULT MOX_STDCALL GetHashers(IHashers **hashers) {
  *hashers = nullptr;
  const HRESULT hr = Result();
  if (Byte() % 4) *hashers = reinterpret_cast<IHashers *>(new FzHashers(&kHashersTable));
  return hr;
}

// The driver's side.
FZ_EXPORT void FuzzSetScript(const std::uint8_t *data, std::size_t size) {
  gScript = data;
  gLeft = size;
}

FZ_EXPORT long FuzzLiveObjects() { return gLive.load(); }
