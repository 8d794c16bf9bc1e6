/*
 * Implements parameters and parameter sets and exposes both through hand-filled function tables. A
 * call through a table lands in a static slot function, which recovers the C++ object from the
 * interface pointer, calls its method and turns a caught exception into an HRESULT or a neutral
 * value. Parameters have no reference count of their own: they register with their set on
 * construction, leave it on destruction, and count references on the set. A set with sub-sets
 * merges their parameters into proxies in CreateParameters, and SelectParameterSet then points
 * those proxies at one sub-set. Sub-sets therefore have to be added before CreateParameters runs.
 */
#include "mox7zParam.h"

#include <algorithm>
#include <utility>

#include "mox7zCreateObject.h"
#include "moxText.h"

// ---------------------------------------------------------------------------------------------
// The binary face of a parameter: every slot forwards to one virtual operation and never lets an
// exception out.

namespace {

using ParameterSlot = TmoxInterfaceSlot<ICompressParameterAlias, Tmox7zBaseParameter>;

// Takes either interface type, because one table serves both: it begins with the
// ICompressParameter slots and the alias slots follow.
template <class Face>
Tmox7zBaseParameter *Param(Face *self) noexcept {
  return ParameterSlot::From(self);
}

// The three identifiers answered here yield the same pointer. The alias interface is granted only
// while HasAliases says yes, so a proxy's answer can change when it gets another target.
HRESULT MOX_STDCALL ParamQueryInterface(ICompressParameter *self, const GUID *iid, void **obj) {
  if (!obj) return E_POINTER;
  *obj = nullptr;
  if (!iid) return E_INVALIDARG;
  try {
    Tmox7zBaseParameter *p = Param(self);
    if (*iid == IID_ICompressParameterAlias) {
      if (!p->HasAliases()) return E_NOINTERFACE;
    } else if (*iid != IID_ICompressParameter && *iid != IID_IMoxUnknown) {
      return E_NOINTERFACE;
    }
    // The reference is counted on the owning set, matching ParamRelease, so a caller holding one
    // parameter keeps the whole set alive.
    p->Owner().AddRef();
    *obj = p->Interface();
    return S_OK;
  } catch (...) {
    return CurrentExceptionToHResult();
  }
}

// The count protects the set and not the single parameter: deleting a parameter on its own, as
// Clear does, leaves pointers to it dangling whatever the count is.
ULONG MOX_STDCALL ParamAddRef(ICompressParameter *self) { return Param(self)->Owner().AddRef(); }
ULONG MOX_STDCALL ParamRelease(ICompressParameter *self) { return Param(self)->Owner().Release(); }

// The result pointer comes before self, unlike the slots that return a plain number;
// ParamReadValue and ParamGetAliasValue use the same order.
void MOX_STDCALL ParamGetID(GUID *result, ICompressParameter *self) {
  try {
    *result = Param(self)->GetID();
  } catch (...) {
    *result = GUID{};
  }
}

UINT32 MOX_STDCALL ParamGetCategory(ICompressParameter *self) {
  try {
    return Param(self)->GetCategory();
  } catch (...) {
    return 0;
  }
}

const wchar_t *MOX_STDCALL ParamGetDisplayName(ICompressParameter *self) {
  try {
    const wchar_t *name = Param(self)->GetDisplayName();
    // Callers get an empty text instead of null here, whereas ParamGetName and
    // ParamGetAliasDisplayName pass a null through.
    return name ? name : L"";
  } catch (...) {
    return L"";
  }
}

UINT32 MOX_STDCALL ParamGetFlags(ICompressParameter *self) {
  try {
    return Param(self)->GetFlags();
  } catch (...) {
    return 0;
  }
}

VARTYPE MOX_STDCALL ParamGetVarType(ICompressParameter *self) {
  try {
    return Param(self)->GetVarType();
  } catch (...) {
    return VT_EMPTY;
  }
}

UINT32 MOX_STDCALL ParamGetIndent(ICompressParameter *self) {
  try {
    return Param(self)->GetIndent();
  } catch (...) {
    return 0;
  }
}

UINT32 MOX_STDCALL ParamGetWidth(ICompressParameter *self) {
  try {
    return Param(self)->GetWidth();
  } catch (...) {
    return 0;
  }
}

// One body serves the minimum, maximum and value slots. Read points to a member of the base class,
// and calling a virtual method through such a pointer still reaches the override.
template <PROPVARIANT (Tmox7zBaseParameter::*Read)()>
void MOX_STDCALL ParamReadValue(PROPVARIANT *result, ICompressParameter *self) {
  try {
    *result = (Param(self)->*Read)();
  } catch (...) {
    *result = PROPVARIANT{};
  }
}

HRESULT MOX_STDCALL ParamSetValue(ICompressParameter *self, const PROPVARIANT *value) {
  try {
    // False is not a failure: it travels as the success code S_FALSE, and a proxy in another set
    // turns it back into false.
    return Param(self)->SetValue(*CheckPointer(value)) ? S_OK : S_FALSE;
  } catch (...) {
    return CurrentExceptionToHResult();
  }
}

const wchar_t *MOX_STDCALL ParamGetName(ICompressParameter *self) {
  try {
    return Param(self)->GetName();
  } catch (...) {
    return nullptr;
  }
}

UINT32 MOX_STDCALL ParamGetAliasCount(ICompressParameterAlias *self) {
  try {
    return Param(self)->GetAliasCount();
  } catch (...) {
    return 0;
  }
}

UINT32 MOX_STDCALL ParamGetAliasIndex(ICompressParameterAlias *self) {
  try {
    return Param(self)->GetAliasIndex();
  } catch (...) {
    return 0;
  }
}

const wchar_t *MOX_STDCALL ParamGetAliasDisplayName(ICompressParameterAlias *self, UINT32 index) {
  try {
    return Param(self)->GetAliasDisplayName(index);
  } catch (...) {
    return nullptr;
  }
}

void MOX_STDCALL ParamGetAliasValue(PROPVARIANT *result, ICompressParameterAlias *self, UINT32 index) {
  try {
    *result = Param(self)->GetAliasValue(index);
  } catch (...) {
    *result = PROPVARIANT{};
  }
}

// The order of the entries is the binary contract, so an entry moved here would make callers reach
// the wrong function. Parameters without aliases carry the alias slots too, but
// ParamQueryInterface does not hand out that interface for them.
const ICompressParameterAliasVtbl kParameterTable = {
    {
        ParamQueryInterface,
        ParamAddRef,
        ParamRelease,
        ParamGetID,
        ParamGetCategory,
        ParamGetDisplayName,
        ParamGetFlags,
        ParamGetVarType,
        ParamGetIndent,
        ParamGetWidth,
        ParamReadValue<&Tmox7zBaseParameter::GetMinValue>,
        ParamReadValue<&Tmox7zBaseParameter::GetMaxValue>,
        ParamReadValue<&Tmox7zBaseParameter::GetValue>,
        ParamSetValue,
        ParamGetName,
    },
    ParamGetAliasCount,
    ParamGetAliasIndex,
    ParamGetAliasDisplayName,
    ParamGetAliasValue,
};

// Texts compared as lists compare them: under the user's locale.
bool SameText(const wchar_t *a, const wchar_t *b, bool ignoreCase) {
  // A null text counts as empty, so null and an empty text compare as equal.
  return CompareTextLocale(a ? a : L"", b ? b : L"", ignoreCase) == 0;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Tmox7zBaseParameter

Tmox7zBaseParameter::Tmox7zBaseParameter(Tmox7zParameterSet &ASet) : FOwner(ASet), FFace(&kParameterTable, this) {
  // Registration happens before the derived constructor has run, so AddItem may store the pointer
  // but must not call virtual methods expecting the derived class. If a derived constructor
  // throws, the base destructor takes the entry out again.
  ASet.AddItem(this);
}

// The loops that empty a set depend on this: they delete the last item until the list is empty,
// and without the removal they would delete the same pointer again.
Tmox7zBaseParameter::~Tmox7zBaseParameter() { FOwner.RemoveItem(this); }

void Tmox7zBaseParameter::Reset() {}
UINT32 Tmox7zBaseParameter::GetAliasCount() { return 0; }
UINT32 Tmox7zBaseParameter::GetAliasIndex() { return 0; }
const wchar_t *Tmox7zBaseParameter::GetAliasDisplayName(UINT32) { return nullptr; }
PROPVARIANT Tmox7zBaseParameter::GetAliasValue(UINT32) { return PROPVARIANT{}; }
bool Tmox7zBaseParameter::HasAliases() { return GetAliasCount() > 0; }

bool Tmox7zBaseParameter::SetValueStr(const std::wstring &S) {
  // The temporary text is freed when this call returns, so a SetValue that keeps the text needs
  // its own copy.
  TmoxBstr text(S.c_str());
  return SetValue(PropBstr(text.Get()));
}
bool Tmox7zBaseParameter::SetValueBool(bool B) { return SetValue(PropBool(B)); }
bool Tmox7zBaseParameter::SetValueUI4(UINT32 N) { return SetValue(PropUI4(N)); }
bool Tmox7zBaseParameter::SetValueUI8(UINT64 N) { return SetValue(PropUI8(N)); }

// ---------------------------------------------------------------------------------------------
// Tmox7zParameter

Tmox7zParameter::Tmox7zParameter(Tmox7zParameterSet &ASet) : Tmox7zBaseParameter(ASet) {
  FFlags = CPF_ACTIVE | CPF_ENABLED;
}

// Both bounds are inclusive, and a bound of zero means no bound. For a text the length in UTF-16
// units is checked: with a maximum of 10 held as VT_UI4, 10 units pass and 11 raise E_INVALIDARG.
void Tmox7zParameter::CheckBounds(const PROPVARIANT &Value) {
  // A bound counts only when it is non-zero and of the type the value type asks for.
  auto bound = [](const PROPVARIANT &b, VARTYPE type, UINT64 &n) {
    if (b.vt != type) return false;
    n = type == VT_UI4 ? b.ulVal : b.uhVal.QuadPart;
    return n != 0;
  };
  auto check = [&](UINT64 actual, VARTYPE boundType) {
    UINT64 n;
    // n is filled only once the bound's type has matched; the order of the && operands keeps the
    // comparison from reading it before that.
    if (bound(*FMinValue, boundType, n) && actual < n) RaiseHResult(E_INVALIDARG);
    if (bound(*FMaxValue, boundType, n) && actual > n) RaiseHResult(E_INVALIDARG);
  };
  switch (FVarType) {
    case VT_UI4: check(Value.ulVal, VT_UI4); break;
    case VT_UI8: check(Value.uhVal.QuadPart, VT_UI8); break;
    case VT_BSTR: {
      const UINT64 length = Utf16Length(Value.bstrVal);
      // The bounds of a text may be stored in either number type. A bound has one type, so at most
      // one of these two calls applies it.
      check(length, VT_UI4);
      check(length, VT_UI8);
      break;
    }
    default: break;
  }
}

// Converts into a temporary and checks that before touching FValue, so a value of the wrong kind
// or out of bounds leaves the old one in place. The second conversion is to the same type and
// serves as the copy into FValue.
bool Tmox7zParameter::SetValue(const PROPVARIANT &Value) {
  TmoxPropVariant converted;
  if (FAILED(PropConvert(Value, FVarType, *converted))) RaiseHResult(E_INVALIDARG);
  CheckBounds(*converted);
  CheckHResult(PropConvert(*converted, FVarType, *FValue));
  return true;
}

// The default is the first alias if there is one, otherwise the minimum when it has the value's
// own type, otherwise zero, false or a null text. A thread list that starts with "@Auto" thus
// resets to 0, and one without it to 1. The value is stored directly, without SetValue and its
// bounds check.
void Tmox7zParameter::Reset() {
  switch (FVarType) {
    case VT_EMPTY: case VT_BOOL: case VT_UI4: case VT_UI8: case VT_BSTR: break;
    default: RaiseHResult(E_INVALIDARG);
  }
  PROPVARIANT value{};
  value.vt = FVarType;
  if (HasAliases() && GetAliasCount() > 0) {
    const PROPVARIANT first = GetAliasValue(0);
    switch (FVarType) {
      case VT_BOOL: value.boolVal = first.boolVal; break;
      case VT_UI4: value.ulVal = first.ulVal; break;
      case VT_UI8: value.uhVal.QuadPart = first.uhVal.QuadPart; break;
      case VT_BSTR:
        // The text is copied because the original belongs to the alias list; with a shared pointer
        // both owners would free it.
        if (first.vt == VT_BSTR && first.bstrVal) value.bstrVal = TmoxBstr(first.bstrVal).Detach();
        break;
      default: break;
    }
  } else {
    if (FVarType == VT_UI4 && FMinValue->vt == VT_UI4) value.ulVal = FMinValue->ulVal;
    if (FVarType == VT_UI8 && FMinValue->vt == VT_UI8) value.uhVal.QuadPart = FMinValue->uhVal.QuadPart;
  }
  *FValue.Put() = value;
}

// CPF_ENABLED survives only if each master's condition holds; the other flags pass unchanged.
// Masters of kind Enabled are asked for their own flags, so disabling one parameter disables the
// chain behind it, and such a chain must not lead back to its start or the calls would never end.
UINT32 Tmox7zParameter::GetFlags() {
  UINT32 flags = FFlags;
  for (const auto &rec : FMasters)
    if (!MasterHolds(rec)) flags &= ~CPF_ENABLED;
  return flags;
}

// The index kinds compare the master's current alias position, counted from 0, with Rec.Value:
// IndexAbove with 0 holds from the second entry on.
bool Tmox7zParameter::MasterHolds(const Tmox7zMasterRec &Rec) {
  Tmox7zBaseParameter &m = *Rec.Master;
  switch (Rec.Kind) {
    case Tmox7zMasterKind::Enabled: return (m.GetFlags() & CPF_ENABLED) != 0;
    case Tmox7zMasterKind::SwitchedOn: {
      const PROPVARIANT v = m.GetValue();
      // A master whose value is not a boolean counts as switched on.
      return v.vt != VT_BOOL || v.boolVal != 0;
    }
    case Tmox7zMasterKind::IndexEqual: return m.GetAliasIndex() == Rec.Value;
    case Tmox7zMasterKind::IndexNotEqual: return m.GetAliasIndex() != Rec.Value;
    case Tmox7zMasterKind::IndexAbove: return m.GetAliasIndex() > Rec.Value;
    case Tmox7zMasterKind::IndexAtLeast: return m.GetAliasIndex() >= Rec.Value;
    case Tmox7zMasterKind::IndexBelow: return m.GetAliasIndex() < Rec.Value;
    case Tmox7zMasterKind::IndexAtMost: return m.GetAliasIndex() <= Rec.Value;
    default: return true;
  }
}

// The master is neither owned nor counted, and GetFlags follows the pointer each time, so it has
// to live as long as this parameter is asked for its flags. AValue matters only for the index
// kinds.
void Tmox7zParameter::AddMaster(Tmox7zBaseParameter *AMaster, Tmox7zMasterKind AKind, UINT32 AValue) {
  CheckPointer(AMaster);
  ReserveForAppend(FMasters);
  FMasters.push_back({AMaster, AKind, AValue});
}

// ---------------------------------------------------------------------------------------------
// Tmox7zParameterAlias

Tmox7zParameterAlias::Tmox7zParameterAlias(Tmox7zParameterSet &ASet) : Tmox7zParameter(ASet) {
  SetAliasList(true);
}

// Reports the first alias equal to the current value, so of two aliases with the same value the
// later is never reported. With values 0, 1, 2, 3, 4 a current value of 3 gives index 3, while 9
// gives 0, which callers cannot tell from a real match on the first entry.
UINT32 Tmox7zParameterAlias::FindAliasIndex() {
  const PROPVARIANT &v = *FValue;
  for (std::size_t i = 0; i < FAliases.size(); ++i) {
    const PROPVARIANT &a = *FAliases[i].Value;
    bool equal = false;
    switch (v.vt) {
      case VT_BSTR: equal = a.vt == VT_BSTR && SameText(a.bstrVal, v.bstrVal, false); break;
      // Compared as truth values, since any non-zero number means true and two true values may
      // differ in their bits.
      case VT_BOOL: equal = (a.boolVal != 0) == (v.boolVal != 0); break;
      case VT_UI4: equal = a.ulVal == v.ulVal; break;
      case VT_UI8: equal = a.uhVal.QuadPart == v.uhVal.QuadPart; break;
      default: return 0;
    }
    if (equal) return static_cast<UINT32>(i);
  }
  return 0;
}

// With strict aliases only a listed value is accepted, and anything else raises E_INVALIDARG with
// the old value kept. Other lists, and booleans, take the plain path, where the aliases are mere
// suggestions.
bool Tmox7zParameterAlias::SetValue(const PROPVARIANT &Value) {
  if (!IsStrictAliases() || FVarType == VT_BOOL) return Tmox7zParameter::SetValue(Value);
  TmoxPropVariant converted;
  if (FAILED(PropConvert(Value, FVarType, *converted))) RaiseHResult(E_INVALIDARG);
  const PROPVARIANT &c = *converted;
  auto matches = [&](const PROPVARIANT &a, bool ignoreCase) {
    // AddAlias also keeps entries whose conversion failed; one without a value of the right type
    // can never be chosen here.
    if (a.vt != FVarType) return false;
    switch (FVarType) {
      case VT_UI4: return a.ulVal == c.ulVal;
      case VT_UI8: return a.uhVal.QuadPart == c.uhVal.QuadPart;
      case VT_BSTR: return SameText(a.bstrVal, c.bstrVal, ignoreCase);
      default: return false;
    }
  };
  // Texts: an exact match first, then one ignoring case; the alias's own letters are stored.
  for (bool ignoreCase : {false, true}) {
    // With the aliases "Fast" and "FAST", the input "FAST" finds the second in the exact pass,
    // while "fast" matches neither there and takes the first in the pass that ignores case.
    for (auto &alias : FAliases)
      if (matches(*alias.Value, ignoreCase)) return Tmox7zParameter::SetValue(*alias.Value);
    // Case means nothing to numbers, so a second pass would only repeat the first.
    if (FVarType != VT_BSTR) break;
  }
  RaiseHResult(E_INVALIDARG);
}

// The current value is left alone. After the list is refilled without that value, FindAliasIndex
// answers 0 until a new value is set or Reset runs.
void Tmox7zParameterAlias::ClearAliases() {
  for (auto &alias : FAliases) {
    alias.DisplayName.clear();
    CheckHResult(PropClear(*alias.Value));
  }
  FAliases.clear();
}

// The value is converted to FVarType, which must therefore be set before the first alias is added.
// The entry is appended even if the conversion fails, so positions follow the order of the calls,
// and the result tells the caller. Order matters, because Reset takes the first entry as the
// default.
HRESULT Tmox7zParameterAlias::AddAlias(std::wstring DisplayName, const PROPVARIANT &Value) {
  Tmox7zParameterAliasRec rec{std::move(DisplayName), {}};
  const HRESULT hr = PropConvert(Value, FVarType, *rec.Value);
  ReserveForAppend(FAliases);
  FAliases.push_back(std::move(rec));
  return hr;
}

HRESULT Tmox7zParameterAlias::AddAliasStr(std::wstring DisplayName, const std::wstring &Text) {
  TmoxBstr text(Text.c_str());
  return AddAlias(std::move(DisplayName), PropBstr(text.Get()));
}

HRESULT Tmox7zParameterAlias::AddAliasUI4(std::wstring DisplayName, UINT32 N) {
  return AddAlias(std::move(DisplayName), PropUI4(N));
}

HRESULT Tmox7zParameterAlias::AddAliasUI8(std::wstring DisplayName, UINT64 N) {
  return AddAlias(std::move(DisplayName), PropUI8(N));
}

// The caption is made from a signed number, so N should not exceed the largest signed 64-bit
// value. AddAlias still converts the number to the parameter's own type.
HRESULT Tmox7zParameterAlias::AddAliasNumber(UINT64 N) {
  return AddAliasUI8(DecimalText(static_cast<std::int64_t>(N)), N);
}

// ---------------------------------------------------------------------------------------------
// Tmox7zSizeParameterAlias

Tmox7zSizeParameterAlias::Tmox7zSizeParameterAlias(Tmox7zParameterSet &ASet) : Tmox7zParameterAlias(ASet) {
  // Sizes need 64 bits: 4 GB is 4294967296 bytes, one more than a 32-bit number holds.
  FVarType = VT_UI8;
}

// AddSizeMB(64) gives the caption "#64 MB" and the value 64 * 1048576 = 67108864. The product is
// unsigned and wraps on overflow, so N times the unit must stay below 2^64.
void Tmox7zSizeParameterAlias::AddSize(UINT64 N, const wchar_t *Unit, UINT64 Bytes) {
  const std::wstring number = DecimalText(static_cast<std::int64_t>(N));
  std::wstring caption;
  caption.reserve(number.size() + 5);  // "#", the number, " " and a unit of two letters
  caption += L'#';
  caption += number;
  caption += L' ';
  caption += Unit;
  AddAliasUI8(std::move(caption), N * Bytes);
}

void Tmox7zSizeParameterAlias::AddSizeKB(UINT64 N) { AddSize(N, L"KB", 1024ull); }
void Tmox7zSizeParameterAlias::AddSizeMB(UINT64 N) { AddSize(N, L"MB", 1048576ull); }
void Tmox7zSizeParameterAlias::AddSizeGB(UINT64 N) { AddSize(N, L"GB", 1073741824ull); }

// ---------------------------------------------------------------------------------------------
// Tmox7zProxyParameter

Tmox7zProxyParameter::Tmox7zProxyParameter(Tmox7zParameterSet &ASet, ICompressParameter *ATarget)
    : Tmox7zBaseParameter(ASet) {
  // These copies answer for the proxy while it has no target. The identifier matters most, because
  // SelectParameterSet uses it to find the matching parameter in the newly chosen sub-set.
  if (ATarget) {
    const TmoxParameterPtr target(ATarget);
    FID = target.GetID();
    FCategory = target.GetCategory();
    FFlags = target.GetFlags() | CPF_ACTIVE;
    FVarType = target.GetVarType();
    FIndent = target.GetIndent();
    FWidth = target.GetWidth();
    FAliasFlag = static_cast<bool>(QueryAliases(target));
  }
  SetTarget(ATarget);
}

Tmox7zProxyParameter::~Tmox7zProxyParameter() { SetTarget(nullptr); }

// The old alias interface is dropped first, so it can never be paired with a different target. A
// null target leaves FDisplayName as it was, so the proxy keeps its last caption while detached.
void Tmox7zProxyParameter::SetTarget(ICompressParameter *ATarget) {
  FAliasTarget.reset();
  FTarget = TmoxParameterPtr(ATarget);
  if (FTarget) {
    FAliasTarget = QueryAliases(FTarget);
    const wchar_t *name = FTarget.GetDisplayName();
    FDisplayName = name ? name : L"";
  }
}

// Without a target the value is dropped and false returned, with no error. Otherwise failures of
// the target are raised again, and S_FALSE comes back as false.
bool Tmox7zProxyParameter::SetValue(const PROPVARIANT &Value) {
  if (!FTarget) return false;
  return CheckHResult(FTarget.SetValue(Value)) == S_OK;
}

// A proxy without a target keeps its remembered flags except CPF_ENABLED, so it stays in the set
// but disabled.
UINT32 Tmox7zProxyParameter::GetFlags() { return FTarget ? FTarget.GetFlags() : FFlags & ~CPF_ENABLED; }
VARTYPE Tmox7zProxyParameter::GetVarType() { return FTarget ? FTarget.GetVarType() : FVarType; }
UINT32 Tmox7zProxyParameter::GetIndent() { return FTarget ? FTarget.GetIndent() : FIndent; }
UINT32 Tmox7zProxyParameter::GetWidth() { return FTarget ? FTarget.GetWidth() : FWidth; }
PROPVARIANT Tmox7zProxyParameter::GetMinValue() { return FTarget ? FTarget.GetMinValue() : PROPVARIANT{}; }
PROPVARIANT Tmox7zProxyParameter::GetMaxValue() { return FTarget ? FTarget.GetMaxValue() : PROPVARIANT{}; }
PROPVARIANT Tmox7zProxyParameter::GetValue() { return FTarget ? FTarget.GetValue() : PROPVARIANT{}; }
const wchar_t *Tmox7zProxyParameter::GetName() { return FTarget ? FTarget.GetName() : nullptr; }

UINT32 Tmox7zProxyParameter::GetAliasCount() { return FAliasTarget ? FAliasTarget.GetAliasCount() : 0; }
UINT32 Tmox7zProxyParameter::GetAliasIndex() { return FAliasTarget ? FAliasTarget.GetAliasIndex() : 0; }

const wchar_t *Tmox7zProxyParameter::GetAliasDisplayName(UINT32 Index) {
  return FAliasTarget ? FAliasTarget.GetAliasDisplayName(Index) : nullptr;
}

PROPVARIANT Tmox7zProxyParameter::GetAliasValue(UINT32 Index) {
  return FAliasTarget ? FAliasTarget.GetAliasValue(Index) : PROPVARIANT{};
}

// A target is asked afresh, while the alias methods above use the interface fetched in SetTarget.
// Without a target the answer from construction stands, so this can be true while GetAliasCount
// gives 0.
bool Tmox7zProxyParameter::HasAliases() {
  if (!FTarget) return FAliasFlag;
  return static_cast<bool>(QueryAliases(FTarget));
}

// ---------------------------------------------------------------------------------------------
// The binary faces of a set.

namespace {

using SetSlot = TmoxInterfaceSlot<ICompressParameterSet, Tmox7zParameterSet>;
using CodecsSlot = TmoxInterfaceSlot<ISetCompressCodecsInfo2, Tmox7zParameterSet>;

void MOX_STDCALL SetSetOptionFlag(ICompressParameterSet *self, BOOL value) {
  try {
    SetSlot::From(self)->DoSetOptionFlag(value != 0);
  } catch (...) {
    // Swallowed: the option flag reports no failures.
  }
}

void MOX_STDCALL SetReset(ICompressParameterSet *self) {
  try {
    SetSlot::From(self)->Reset();
  } catch (...) {
    // Swallowed: Reset reports no failures.
  }
}

UINT32 MOX_STDCALL SetGetCount(ICompressParameterSet *self) {
  return static_cast<UINT32>(SetSlot::From(self)->GetCount());
}

HRESULT MOX_STDCALL SetGetItemID(ICompressParameterSet *self, UINT32 index, GUID *id) {
  try {
    Tmox7zParameterSet *set = SetSlot::From(self);
    CheckPointer(id);
    // The comparison is made unsigned, before the cast to int, so a huge index is refused and
    // cannot turn negative.
    if (index >= static_cast<UINT32>(set->GetCount())) return E_INVALIDARG;
    *id = set->GetItem(static_cast<int>(index))->GetID();
    return S_OK;
  } catch (...) {
    return CurrentExceptionToHResult();
  }
}

// An unknown parameter identifier gives E_INVALIDARG; a known one that lacks the requested
// interface gives the parameter's own E_NOINTERFACE. Asking through the parameter also takes the
// reference on the set.
HRESULT MOX_STDCALL SetQueryItem(ICompressParameterSet *self, const GUID *id, const GUID *iid, void **obj) {
  if (!obj) return E_POINTER;
  *obj = nullptr;
  try {
    Tmox7zBaseParameter *p = SetSlot::From(self)->GetItemByID(*CheckPointer(id));
    if (!p) return E_INVALIDARG;
    ICompressParameter *face = p->Interface();
    return face->lpVtbl->QueryInterface(face, CheckPointer(iid), obj);
  } catch (...) {
    *obj = nullptr;
    return CurrentExceptionToHResult();
  }
}

void MOX_STDCALL SetSetOutputMode(ICompressParameterSet *self, BOOL value) {
  try {
    SetSlot::From(self)->DoSetOutputMode(value != 0);
  } catch (...) {
    // The sets of this program only pass the mode on; nothing to report through this slot.
  }
}

HRESULT MOX_STDCALL SetSetCompressCodecsInfo2(ISetCompressCodecsInfo2 *self, ICompressCodecsInfo2 *info) {
  try {
    return CodecsSlot::From(self)->DoSetCompressCodecsInfo2(info);
  } catch (...) {
    return CurrentExceptionToHResult();
  }
}

const ICompressParameterSetVtbl kParameterSetTable = {
    ObjectQueryInterface<SetSlot, ICompressParameterSet>,
    ObjectAddRef<SetSlot, ICompressParameterSet>,
    ObjectRelease<SetSlot, ICompressParameterSet>,
    SetSetOptionFlag,
    SetReset,
    SetGetCount,
    SetGetItemID,
    SetQueryItem,
    SetSetOutputMode,
};

const ISetCompressCodecsInfo2Vtbl kSetCodecsInfoTable = {
    ObjectQueryInterface<CodecsSlot, ISetCompressCodecsInfo2>,
    ObjectAddRef<CodecsSlot, ISetCompressCodecsInfo2>,
    ObjectRelease<CodecsSlot, ISetCompressCodecsInfo2>,
    SetSetCompressCodecsInfo2,
};

}  // namespace

// ---------------------------------------------------------------------------------------------
// Tmox7zParameterSet

Tmox7zParameterSet *Tmox7zParameterSet::FromInterface(ICompressParameterSet *ASet) noexcept {
  // The table address identifies sets built on this class, so the conversion to a C++ object is
  // made only for those. An interface with another table gives null, as does a null pointer.
  return ASet && ASet->lpVtbl == &kParameterSetTable ? SetSlot::From(ASet) : nullptr;
}

Tmox7zParameterSet::Tmox7zParameterSet() : FSetFace(&kParameterSetTable, this), FCodecsFace(&kSetCodecsInfoTable, this) {}

Tmox7zParameterSet::~Tmox7zParameterSet() {
  // Normally emptied by BeforeDestruction; a set that never had a reference ends here.
  while (!FItems.empty()) delete FItems.back();
}

// Parameters are deleted here because by the time the base destructor runs, the derived part of
// the set and its members are already gone.
void Tmox7zParameterSet::BeforeDestruction() {
  Clear();
  FCodecsInfo.reset();
}

void *Tmox7zParameterSet::FindInterface(const GUID &iid) noexcept {
  // IMoxUnknown leads to the same face whichever interface was asked, so two pointers can be
  // compared to see whether they belong to one object.
  if (iid == IID_IMoxUnknown || iid == IID_ICompressParameterSet) return FSetFace.Get();
  if (iid == IID_ISetCompressCodecsInfo2) return FCodecsFace.Get();
  return nullptr;
}

// FindInterface knows the codecs interface for any set, but it is refused here unless the flag is
// set. CreateParameterSet sets that flag for classes that override CodecsInfoChanged, so a host
// can tell which sets react to codec information.
HRESULT Tmox7zParameterSet::QueryInterface(const GUID &iid, void **obj) {
  if (iid == IID_ISetCompressCodecsInfo2 && !FAnswersCodecsInfo) {
    *obj = nullptr;
    return E_NOINTERFACE;
  }
  return Tmox7zObject::QueryInterface(iid, obj);
}

void Tmox7zParameterSet::Clear() {
  // Each parameter removes itself from the list as it is destroyed.
  while (!FItems.empty()) delete FItems.back();
}

void Tmox7zParameterSet::Reset() {
  // Indexing and reading the size anew each round keeps the loop valid even if a Reset adds a
  // parameter.
  for (std::size_t i = 0; i < FItems.size(); ++i) FItems[i]->Reset();
}

void Tmox7zParameterSet::AddItem(Tmox7zBaseParameter *P) {
  ReserveForAppend(FItems);
  FItems.push_back(P);
}

void Tmox7zParameterSet::RemoveItem(Tmox7zBaseParameter *P) noexcept {
  const auto it = std::find(FItems.begin(), FItems.end(), P);
  if (it != FItems.end()) FItems.erase(it);
}

// Identifiers need not be unique within a set; the parameter added first wins.
Tmox7zBaseParameter *Tmox7zParameterSet::GetItemByID(const GUID &AID) const {
  for (Tmox7zBaseParameter *p : FItems)
    if (p->GetID() == AID) return p;
  return nullptr;
}

// The field is stored before the hook runs, so an override can rely on it; the two setters below
// keep the same order.
void Tmox7zParameterSet::DoSetOptionFlag(bool Value) {
  FOptionFlag = Value;
  OptionFlagChanged(Value);
}

void Tmox7zParameterSet::DoSetOutputMode(bool Value) {
  FOutputMode = Value;
  OutputModeChanged(Value);
}

HRESULT Tmox7zParameterSet::DoSetCompressCodecsInfo2(ICompressCodecsInfo2 *Info) {
  FCodecsInfo = TmoxComPtr<ICompressCodecsInfo2>(Info);
  CodecsInfoChanged(Info);
  return S_OK;
}

// ---------------------------------------------------------------------------------------------
// Tmox7zParameterSetEx

void Tmox7zParameterSetEx::Clear() {
  // The proxies go first, since they hold references to parameters of the sub-sets released next.
  Tmox7zParameterSet::Clear();
  while (!FSubSets.empty()) FSubSets.pop_back();
}

void Tmox7zParameterSetEx::OptionFlagChanged(bool Value) {
  // The flag goes to each sub-set and not just the selected one, so a later change of selection
  // finds them in step.
  for (auto &rec : FSubSets) rec.ParameterSet.SetOptionFlag(Value);
}

void Tmox7zParameterSetEx::Reset() {
  Tmox7zParameterSet::Reset();
  // The values that proxies show live in the sub-sets, which is why those are reset as well.
  for (auto &rec : FSubSets) rec.ParameterSet.Reset();
}

void Tmox7zParameterSetEx::OutputModeChanged(bool Value) {
  for (auto &rec : FSubSets) rec.ParameterSet.SetOutputMode(Value);
}

// CreateParameters asks once for each merged parameter and passes it along, so the choice can
// depend on it. The default is a plain proxy.
Tmox7zProxyClass Tmox7zParameterSetEx::GetProxyClass(ICompressParameter * /*Parameter*/) {
  return CreateProxyOfClass<Tmox7zProxyParameter>;
}

// The position in FSubSets is the index SelectParameterSet expects. A null set keeps its place and
// adds no parameters to the merge.
void Tmox7zParameterSetEx::AddParameterSet(const std::wstring &Name, ICompressParameterSet *Set) {
  ReserveForAppend(FSubSets);
  FSubSets.push_back({Name, TmoxParameterSetPtr(Set)});
}

// Moves each proxy to the parameter with its identifier in the chosen sub-set. An index out of
// range, such as -1, is stored as given and detaches the proxies.
void Tmox7zParameterSetEx::SelectParameterSet(int AIndex) {
  const bool valid = AIndex >= 0 && AIndex < GetParameterSetCount();
  FSelectedIndex = AIndex;
  for (int i = 0; i < GetCount(); ++i) {
    // The set's own parameters, such as the method list, are no proxies and stay untouched.
    auto *proxy = dynamic_cast<Tmox7zProxyParameter *>(GetItem(i));
    if (!proxy) continue;
    ICompressParameterSet *sub = valid ? GetParameterSet(AIndex) : nullptr;
    // A sub-set without this identifier leaves a null target, and the proxy then shows as
    // disabled.
    const TmoxParameterPtr target = sub ? TmoxParameterSetPtr(sub).FindParameter(proxy->GetID()) : TmoxParameterPtr();
    proxy->SetTarget(target.Get());
  }
}

namespace {

// One entry of the merge: a sub-set's parameter and its identifier (null once picked).
struct MergeEntry {
  TmoxParameterPtr Parameter;
  GUID ID;
};
using MergeList = std::vector<MergeEntry>;

const MergeEntry *LastLive(const MergeList &list) {
  for (auto it = list.rbegin(); it != list.rend(); ++it)
    if (it->Parameter) return &*it;
  return nullptr;
}

// P may go next when no earlier list still holds its identifier before that list's last entry.
bool Eligible(const std::vector<MergeList> &lists, std::size_t s, const GUID &id) {
  // With the lists A, B and B, A, the second list's A has to wait, because the first still holds A
  // ahead of its last entry B. So B is picked first, then A, and the first list's order A, B
  // prevails.
  for (std::size_t i = 0; i < s; ++i) {
    const MergeEntry *last = LastLive(lists[i]);
    if (!last || last->ID == id) continue;
    for (const auto &e : lists[i])
      if (e.Parameter && e.ID == id) return false;
  }
  return true;
}

}  // namespace

// Makes one proxy per identifier, in an order that fits the sub-sets' own orders as far as
// possible. For the lists A, B, C and A, D, C the picks are C, D, B, A, which gives the proxies A,
// B, D, C.
void Tmox7zParameterSetEx::CreateParameters() {
  // Collect every sub-set's parameters in their order; failed queries leave null entries.
  std::vector<MergeList> lists;
  std::size_t total = 0;
  for (auto &rec : FSubSets) {
    MergeList list;
    const TmoxParameterSetPtr &set = rec.ParameterSet;
    // A sub-set that claims more parameters than any set has offers none.
    const UINT32 count = set ? set.GetCount() : 0;
    if (!PlausibleCount(count)) {
      lists.emplace_back();
      continue;
    }
    for (UINT32 i = 0; i < count; ++i) {
      MergeEntry e{};
      if (SUCCEEDED(set.GetItemID(i, e.ID)))
        if (FAILED(set.QueryItem(e.ID, IID_ICompressParameter, e.Parameter.PutVoid()))) e.Parameter.reset();
      list.push_back(std::move(e));
    }
    total += list.size();
    lists.push_back(std::move(list));
  }

  // Pick from the ends of the lists backwards, later lists first, earlier lists winning.
  std::vector<TmoxParameterPtr> picked;
  picked.reserve(total);
  // The first list with live entries always has an eligible last one, as no earlier list can
  // object, and each round clears at least one entry. The loop therefore ends exactly when nothing
  // is left.
  for (;;) {
    const MergeEntry *pick = nullptr;
    for (std::size_t s = lists.size(); s-- > 0 && !pick;) {
      const MergeEntry *last = LastLive(lists[s]);
      if (last && Eligible(lists, s, last->ID)) pick = last;
    }
    if (!pick) break;
    // The identifier and the parameter are copied out first, because pick points into a list and
    // the loop below clears that very entry.
    const GUID id = pick->ID;
    picked.push_back(pick->Parameter);
    for (auto &list : lists)
      for (auto &e : list)
        if (e.Parameter && e.ID == id) e.Parameter.reset();
  }

  // The picks were gathered from the back, so they are walked in reverse; each proxy appends
  // itself to this set when constructed. Its first target is the parameter picked, which may come
  // from any sub-set, so SelectParameterSet is needed to bring the proxies onto a single one.
  for (auto it = picked.rbegin(); it != picked.rend(); ++it) GetProxyClass(it->Get())(*this, it->Get());
}
