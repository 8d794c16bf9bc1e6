// mox7zParameterAPI: the Parameter API, through which a format or codec describes its settings.
//
// Five interfaces as C-layout tables (slot order fixed, IUnknown's three slots first), declared
// once in include/moxParameterAPI.h. Methods that return a GUID or a PROPVARIANT take the caller's
// result buffer first, ahead of the interface pointer. Returned strings and PROPVARIANTs are
// borrowed from the provider.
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

// The tables, identifiers, flags and categories are those of the public header for module
// authors, include/moxParameterAPI.h (through mox7z.h); this unit adds the calling side.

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
