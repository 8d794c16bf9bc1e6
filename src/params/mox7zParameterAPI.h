// mox7zParameterAPI: the Parameter API, through which a format or codec describes its settings.
//
// Five interfaces as C-layout tables (slot order fixed, IUnknown's three slots first). Methods
// that return a GUID or a PROPVARIANT take the caller's result buffer first, ahead of the
// interface pointer. Returned strings and PROPVARIANTs are borrowed from the provider.
//
// Calling side: typed holders read like the interface itself.
//
//   TmoxParameterSetPtr set = ...;
//   for (UINT32 i = 0; i < set.GetCount(); ++i) {
//     TmoxParameterPtr p = set.QueryParameter(i);   // GetItemID + QueryItem, raises on failure
//     if (p.GetFlags() & CPF_ACTIVE) ... p.GetValue() ...
//   }
#pragma once

#include "mox7z.h"
#include "mox7zUtils.h"

// Flags of a parameter (GetFlags).
constexpr UINT32 CPF_ACTIVE = 0x01;
constexpr UINT32 CPF_ENABLED = 0x02;
constexpr UINT32 CPF_ALIAS_LIST = 0x04;
constexpr UINT32 CPF_STRICT_ALIASES = 0x08;
constexpr UINT32 CPF_HIDDEN = 0x10;
constexpr UINT32 CPF_PLAIN_EDIT = 0x20;

// Categories (GetCategory); any other number is "Other".
constexpr UINT32 CPC_COMPRESSION = 0;
constexpr UINT32 CPC_STORE_OPTIONS = 1;
constexpr UINT32 CPC_ENCRYPTION = 2;
constexpr UINT32 CPC_SFX = 3;
constexpr UINT32 CPC_CONTAINER_OPTIONS = 4;

constexpr GUID IID_ICompressParameterSet = {
    0x98EBF028, 0xCD74, 0x4006, {0xB9, 0x37, 0x03, 0xDA, 0x39, 0xA1, 0xC7, 0x8C}};
constexpr GUID IID_ICompressParameter = {
    0xE6F284CD, 0x8084, 0x4E66, {0x82, 0x7C, 0x3D, 0x7E, 0x07, 0x3D, 0x32, 0x6C}};
constexpr GUID IID_ICompressParameterAlias = {
    0x5B51CEA7, 0x1B13, 0x4EC5, {0xA9, 0xA5, 0xFE, 0x28, 0x1C, 0x7E, 0xBD, 0x38}};
constexpr GUID IID_ICompressCodecsInfo2 = {
    0xD27AAD2B, 0xAD39, 0x40D9, {0xB4, 0x9D, 0x56, 0xC3, 0xFD, 0x5B, 0x69, 0x7F}};
constexpr GUID IID_ISetCompressCodecsInfo2 = {
    0x11993F08, 0x26C0, 0x4DE1, {0x98, 0x1E, 0x78, 0x31, 0x12, 0x99, 0x7C, 0xCD}};

struct ICompressParameterSet;
struct ICompressParameterSetVtbl {
  MOX_UNKNOWN_SLOTS(ICompressParameterSet);
  void(MOX_STDCALL *SetOptionFlag)(ICompressParameterSet *self, BOOL value);
  void(MOX_STDCALL *Reset)(ICompressParameterSet *self);
  UINT32(MOX_STDCALL *GetCount)(ICompressParameterSet *self);
  HRESULT(MOX_STDCALL *GetItemID)(ICompressParameterSet *self, UINT32 index, GUID *id);
  HRESULT(MOX_STDCALL *QueryItem)(ICompressParameterSet *self, const GUID *id, const GUID *iid, void **obj);
  void(MOX_STDCALL *SetOutputMode)(ICompressParameterSet *self, BOOL value);
};
struct ICompressParameterSet {
  const ICompressParameterSetVtbl *lpVtbl;
};

// ICompressParameterAlias extends ICompressParameter, so one table type serves both; a plain
// parameter's table simply ends after GetName.
struct ICompressParameter;
struct ICompressParameterVtbl {
  MOX_UNKNOWN_SLOTS(ICompressParameter);
  void(MOX_STDCALL *GetID)(GUID *result, ICompressParameter *self);
  UINT32(MOX_STDCALL *GetCategory)(ICompressParameter *self);
  const wchar_t *(MOX_STDCALL *GetDisplayName)(ICompressParameter *self);
  UINT32(MOX_STDCALL *GetFlags)(ICompressParameter *self);
  VARTYPE(MOX_STDCALL *GetVarType)(ICompressParameter *self);
  UINT32(MOX_STDCALL *GetIndent)(ICompressParameter *self);
  UINT32(MOX_STDCALL *GetWidth)(ICompressParameter *self);
  void(MOX_STDCALL *GetMinValue)(PROPVARIANT *result, ICompressParameter *self);
  void(MOX_STDCALL *GetMaxValue)(PROPVARIANT *result, ICompressParameter *self);
  void(MOX_STDCALL *GetValue)(PROPVARIANT *result, ICompressParameter *self);
  HRESULT(MOX_STDCALL *SetValue)(ICompressParameter *self, const PROPVARIANT *value);
  const wchar_t *(MOX_STDCALL *GetName)(ICompressParameter *self);
};
struct ICompressParameter {
  const ICompressParameterVtbl *lpVtbl;
};

struct ICompressParameterAlias;
struct ICompressParameterAliasVtbl {
  ICompressParameterVtbl Parameter;  // slots 1 to 12, typed for ICompressParameter
  UINT32(MOX_STDCALL *GetAliasCount)(ICompressParameterAlias *self);
  UINT32(MOX_STDCALL *GetAliasIndex)(ICompressParameterAlias *self);
  const wchar_t *(MOX_STDCALL *GetAliasDisplayName)(ICompressParameterAlias *self, UINT32 index);
  void(MOX_STDCALL *GetAliasValue)(PROPVARIANT *result, ICompressParameterAlias *self, UINT32 index);
};
struct ICompressParameterAlias {
  const ICompressParameterAliasVtbl *lpVtbl;
};

struct ICompressCodecsInfo2;
struct ICompressCodecsInfo2Vtbl {
  ICompressCodecsInfoVtbl CodecsInfo;  // the four methods of the 7-Zip codec list
  HRESULT(MOX_STDCALL *CreateParameterSet)(ICompressCodecsInfo2 *self, UINT32 index, const GUID *iid, void **obj);
};
struct ICompressCodecsInfo2 {
  const ICompressCodecsInfo2Vtbl *lpVtbl;
};

struct ISetCompressCodecsInfo2;
struct ISetCompressCodecsInfo2Vtbl {
  MOX_UNKNOWN_SLOTS(ISetCompressCodecsInfo2);
  HRESULT(MOX_STDCALL *SetCompressCodecsInfo2)(ISetCompressCodecsInfo2 *self, ICompressCodecsInfo2 *info);
};
struct ISetCompressCodecsInfo2 {
  const ISetCompressCodecsInfo2Vtbl *lpVtbl;
};

MOX_SLOT(ICompressParameterSetVtbl, SetOptionFlag, 3);
MOX_SLOT(ICompressParameterSetVtbl, GetItemID, 6);
MOX_SLOT(ICompressParameterSetVtbl, SetOutputMode, 8);
MOX_SLOT(ICompressParameterVtbl, GetID, 3);
MOX_SLOT(ICompressParameterVtbl, GetFlags, 6);
MOX_SLOT(ICompressParameterVtbl, GetValue, 12);
MOX_SLOT(ICompressParameterVtbl, SetValue, 13);
MOX_SLOT(ICompressParameterVtbl, GetName, 14);
MOX_SLOT(ICompressParameterAliasVtbl, GetAliasCount, 15);
MOX_SLOT(ICompressParameterAliasVtbl, GetAliasValue, 18);
MOX_SLOT(ICompressCodecsInfo2Vtbl, CreateParameterSet, 7);
MOX_SLOT(ISetCompressCodecsInfo2Vtbl, SetCompressCodecsInfo2, 3);

// ---------------------------------------------------------------------------------------------
// Calling side

class TmoxParameterPtr : public TmoxComPtr<ICompressParameter> {
 public:
  using TmoxComPtr::TmoxComPtr;
  TmoxParameterPtr(TmoxComPtr<ICompressParameter> p) noexcept : TmoxComPtr(std::move(p)) {}

  GUID GetID() const {
    GUID id{};
    FPtr->lpVtbl->GetID(&id, FPtr);
    return id;
  }
  UINT32 GetCategory() const { return FPtr->lpVtbl->GetCategory(FPtr); }
  const wchar_t *GetDisplayName() const { return FPtr->lpVtbl->GetDisplayName(FPtr); }
  UINT32 GetFlags() const { return FPtr->lpVtbl->GetFlags(FPtr); }
  VARTYPE GetVarType() const { return FPtr->lpVtbl->GetVarType(FPtr); }
  UINT32 GetIndent() const { return FPtr->lpVtbl->GetIndent(FPtr); }
  UINT32 GetWidth() const { return FPtr->lpVtbl->GetWidth(FPtr); }
  // The three values are borrowed: never cleared by the caller.
  PROPVARIANT GetMinValue() const { return Read(FPtr->lpVtbl->GetMinValue); }
  PROPVARIANT GetMaxValue() const { return Read(FPtr->lpVtbl->GetMaxValue); }
  PROPVARIANT GetValue() const { return Read(FPtr->lpVtbl->GetValue); }
  HRESULT SetValue(const PROPVARIANT &value) const { return FPtr->lpVtbl->SetValue(FPtr, &value); }
  const wchar_t *GetName() const { return FPtr->lpVtbl->GetName(FPtr); }

 private:
  PROPVARIANT Read(void(MOX_STDCALL *method)(PROPVARIANT *, ICompressParameter *)) const {
    PROPVARIANT v{};
    method(&v, FPtr);
    return v;
  }
};

class TmoxParameterAliasPtr : public TmoxComPtr<ICompressParameterAlias> {
 public:
  using TmoxComPtr::TmoxComPtr;
  TmoxParameterAliasPtr(TmoxComPtr<ICompressParameterAlias> p) noexcept : TmoxComPtr(std::move(p)) {}

  // A count no list has (PlausibleCount) reads as no aliases: walking it would stall the caller.
  UINT32 GetAliasCount() const {
    const UINT32 count = FPtr->lpVtbl->GetAliasCount(FPtr);
    return PlausibleCount(count) ? count : 0;
  }
  UINT32 GetAliasIndex() const { return FPtr->lpVtbl->GetAliasIndex(FPtr); }
  const wchar_t *GetAliasDisplayName(UINT32 index) const { return FPtr->lpVtbl->GetAliasDisplayName(FPtr, index); }
  PROPVARIANT GetAliasValue(UINT32 index) const {
    PROPVARIANT v{};
    FPtr->lpVtbl->GetAliasValue(&v, FPtr, index);
    return v;
  }
};

class TmoxParameterSetPtr : public TmoxComPtr<ICompressParameterSet> {
 public:
  using TmoxComPtr::TmoxComPtr;
  TmoxParameterSetPtr(TmoxComPtr<ICompressParameterSet> p) noexcept : TmoxComPtr(std::move(p)) {}

  void SetOptionFlag(bool value) const { FPtr->lpVtbl->SetOptionFlag(FPtr, value ? TRUE : FALSE); }
  void Reset() const { FPtr->lpVtbl->Reset(FPtr); }
  UINT32 GetCount() const { return FPtr->lpVtbl->GetCount(FPtr); }
  HRESULT GetItemID(UINT32 index, GUID &id) const { return FPtr->lpVtbl->GetItemID(FPtr, index, &id); }
  HRESULT QueryItem(const GUID &id, const GUID &iid, void **obj) const {
    return FPtr->lpVtbl->QueryItem(FPtr, &id, &iid, obj);
  }
  void SetOutputMode(bool value) const { FPtr->lpVtbl->SetOutputMode(FPtr, value ? TRUE : FALSE); }

  // The parameter with identifier ID, or null when the set refuses (any failure code).
  TmoxParameterPtr FindParameter(const GUID &id) const {
    TmoxParameterPtr p;
    if (FAILED(QueryItem(id, IID_ICompressParameter, p.PutVoid()))) p.reset();
    return p;
  }
  // The parameter with identifier ID; a failure raises its HRESULT, and a set that reports success
  // without handing out an object raises E_NOINTERFACE: the result is never null.
  TmoxParameterPtr QueryParameterByID(const GUID &id) const {
    TmoxParameterPtr p;
    CheckHResult(QueryItem(id, IID_ICompressParameter, p.PutVoid()));
    if (!p) RaiseHResult(E_NOINTERFACE);
    return p;
  }
  // Parameter INDEX through GetItemID and QueryItem, as QueryParameterByID.
  TmoxParameterPtr QueryParameter(UINT32 index) const {
    GUID id{};
    CheckHResult(GetItemID(index, id));
    return QueryParameterByID(id);
  }
  // GetCount, raising E_UNEXPECTED for a count no set has (PlausibleCount).
  UINT32 CheckedCount() const {
    const UINT32 count = GetCount();
    if (!PlausibleCount(count)) RaiseHResult(E_UNEXPECTED);
    return count;
  }
};

// The alias face of a parameter, or null when it has no aliases now.
inline TmoxParameterAliasPtr QueryAliases(const TmoxParameterPtr &p) {
  TmoxParameterAliasPtr a;
  if (FAILED(p.QueryInterface(IID_ICompressParameterAlias, a))) a.reset();
  return a;
}
