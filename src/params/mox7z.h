// mox7z: the 7-Zip plug-in interfaces the program calls, as plain C-layout tables, and the
// calling-side reference that holds any interface of this kind.
//
// Every interface is a struct whose only member points at a table of function pointers,
// IUnknown's three slots first. On Windows every slot is __stdcall; on Linux the tables match
// 7-Zip-compatible modules built for Linux.
//
//   TmoxComPtr<IHashers> hashers;
//   CheckHResult(unknown.QueryInterface(IID_IHashers, hashers));
//   UINT32 n = hashers->lpVtbl->GetNumHashers(hashers.Get());
#pragma once

#include <cstddef>
#include <utility>

#include "moxTypes.h"

// The value types come from moxTypes.h; the public header for module authors adds the Parameter
// API's tables and ICompressCodecsInfo, so that the program and the modules read one definition.
#define MOX_HOST_VALUE_TYPES 1
#include "moxParameterAPI.h"

// ---------------------------------------------------------------------------------------------
// IUnknown as seen through a table (named apart from the Windows SDK's C++ class).

struct IMoxUnknown;
struct IMoxUnknownVtbl {
  HRESULT(MOX_STDCALL *QueryInterface)(IMoxUnknown *self, const GUID *iid, void **obj);
  ULONG(MOX_STDCALL *AddRef)(IMoxUnknown *self);
  ULONG(MOX_STDCALL *Release)(IMoxUnknown *self);
};
struct IMoxUnknown {
  const IMoxUnknownVtbl *lpVtbl;
};


// ---------------------------------------------------------------------------------------------
// 7-Zip interfaces

// Identifiers of the 7-Zip family: 23170F69-40C1-278A-0000-00gg00xx0000.
constexpr GUID Make7ZipIID(std::uint8_t group, std::uint8_t id) {
  return {0x23170F69, 0x40C1, 0x278A, {0, 0, 0, group, 0, id, 0, 0}};
}

struct ICompressSetCoderProperties;
struct ICompressSetCoderPropertiesVtbl {
  MOX_UNKNOWN_SLOTS(ICompressSetCoderProperties);
  HRESULT(MOX_STDCALL *SetCoderProperties)(ICompressSetCoderProperties *self, const PROPID *propIDs,
                                            const PROPVARIANT *props, UINT32 numProps);
};
struct ICompressSetCoderProperties {
  const ICompressSetCoderPropertiesVtbl *lpVtbl;
};
constexpr GUID IID_ICompressSetCoderProperties = Make7ZipIID(0x04, 0x20);

// ICompressCodecsInfo is in the public header (moxParameterAPI.h), beside ICompressCodecsInfo2.

struct IHasher;
struct IHasherVtbl {
  MOX_UNKNOWN_SLOTS(IHasher);
  void(MOX_STDCALL *Init)(IHasher *self);
  void(MOX_STDCALL *Update)(IHasher *self, const void *data, UINT32 size);
  void(MOX_STDCALL *Final)(IHasher *self, BYTE *digest);
  UINT32(MOX_STDCALL *GetDigestSize)(IHasher *self);
};
struct IHasher {
  const IHasherVtbl *lpVtbl;
};
constexpr GUID IID_IHasher = Make7ZipIID(0x04, 0xC0);

struct IHashers;
struct IHashersVtbl {
  MOX_UNKNOWN_SLOTS(IHashers);
  UINT32(MOX_STDCALL *GetNumHashers)(IHashers *self);
  HRESULT(MOX_STDCALL *GetHasherProp)(IHashers *self, UINT32 index, PROPID propID, PROPVARIANT *value);
  HRESULT(MOX_STDCALL *CreateHasher)(IHashers *self, UINT32 index, IHasher **hasher);
};
struct IHashers {
  const IHashersVtbl *lpVtbl;
};
constexpr GUID IID_IHashers = Make7ZipIID(0x04, 0xC1);

// The exports of a 7-Zip-compatible module, as the loaders look them up by name.
using TmoxCreateObjectExport = HRESULT(MOX_STDCALL *)(const GUID *clsid, const GUID *iid, void **obj);
using TmoxCreateCoderExport = HRESULT(MOX_STDCALL *)(UINT32 index, const GUID *iid, void **obj);
using TmoxGetNumberExport = HRESULT(MOX_STDCALL *)(UINT32 *count);
using TmoxGetPropertyExport = HRESULT(MOX_STDCALL *)(PROPID propID, PROPVARIANT *value);
using TmoxGetIndexedPropertyExport = HRESULT(MOX_STDCALL *)(UINT32 index, PROPID propID, PROPVARIANT *value);
using TmoxGetHashersExport = HRESULT(MOX_STDCALL *)(IHashers **hashers);

// Slot positions are part of the binary contract.
#define MOX_SLOT(Vtbl, name, n) static_assert(offsetof(Vtbl, name) == (n) * sizeof(void *), #Vtbl "::" #name)
MOX_SLOT(IMoxUnknownVtbl, Release, 2);
MOX_SLOT(ICompressSetCoderPropertiesVtbl, SetCoderProperties, 3);
MOX_SLOT(ICompressCodecsInfoVtbl, GetNumMethods, 3);
MOX_SLOT(ICompressCodecsInfoVtbl, CreateEncoder, 6);
MOX_SLOT(IHasherVtbl, Init, 3);
MOX_SLOT(IHasherVtbl, GetDigestSize, 6);
MOX_SLOT(IHashersVtbl, GetNumHashers, 3);
MOX_SLOT(IHashersVtbl, CreateHasher, 5);

// ---------------------------------------------------------------------------------------------
// Calling side

// Holds one reference to an interface of the table kind; AddRef and Release go through its table.
template <class I>
class TmoxComPtr {
 public:
  TmoxComPtr() noexcept = default;
  // Takes a new reference to P.
  explicit TmoxComPtr(I *p) noexcept : FPtr(p) {
    if (FPtr) Unknown()->lpVtbl->AddRef(Unknown());
  }
  TmoxComPtr(const TmoxComPtr &o) noexcept : TmoxComPtr(o.FPtr) {}
  TmoxComPtr(TmoxComPtr &&o) noexcept : FPtr(std::exchange(o.FPtr, nullptr)) {}
  ~TmoxComPtr() { reset(); }
  TmoxComPtr &operator=(TmoxComPtr o) noexcept {
    std::swap(FPtr, o.FPtr);
    return *this;
  }

  // Adopts a reference the caller already owns (for example one returned by a method).
  static TmoxComPtr Attach(I *p) noexcept {
    TmoxComPtr r;
    r.FPtr = p;
    return r;
  }
  I *Detach() noexcept { return std::exchange(FPtr, nullptr); }

  // Drops the held reference. Lower case like the standard's smart pointers, so that it never
  // hides an interface method of the same name (ICompressParameterSet's Reset).
  void reset() noexcept {
    if (I *p = std::exchange(FPtr, nullptr)) reinterpret_cast<IMoxUnknown *>(p)->lpVtbl->Release(reinterpret_cast<IMoxUnknown *>(p));
  }
  // Releases the held reference and hands out the slot for an out-parameter.
  I **Put() noexcept {
    reset();
    return &FPtr;
  }
  void **PutVoid() noexcept { return reinterpret_cast<void **>(Put()); }

  I *Get() const noexcept { return FPtr; }
  I *operator->() const noexcept { return FPtr; }
  explicit operator bool() const noexcept { return FPtr != nullptr; }

  // QueryInterface through the table into another holder.
  template <class J>
  HRESULT QueryInterface(const GUID &iid, TmoxComPtr<J> &out) const noexcept {
    if (!FPtr) {
      out.reset();
      return E_POINTER;
    }
    return Unknown()->lpVtbl->QueryInterface(Unknown(), &iid, out.PutVoid());
  }

 protected:
  IMoxUnknown *Unknown() const noexcept { return reinterpret_cast<IMoxUnknown *>(FPtr); }
  I *FPtr = nullptr;
};
