// mox7zParam: the provider side of the Parameter API.
//
// Classes in this file:
//   Tmox7zBaseParameter       abstract parameter; serves ICompressParameter(Alias) through thunks
//   Tmox7zParameter           a parameter that stores its description and value
//   Tmox7zParameterAlias      a stored parameter with a list of named values
//   Tmox7zSizeParameterAlias  a VT_UI8 alias parameter whose aliases are byte sizes
//   Tmox7zProxyParameter      forwards to a parameter of another set (its target)
//   Tmox7zObject              reference-counted base with a class identifier
//   Tmox7zParameterSet        a set owning its parameters; serves ICompressParameterSet
//   Tmox7zZeroParameterSet    a set without parameters
//   Tmox7zParameterSetEx      a set of named sub-sets, showing their union through proxies
//
// A parameter belongs to one set, which owns it and lends it its reference count. Parameters and
// sets are made through the factories of mox7zCreateObject.h, which run the construction hooks:
//
//   TmoxRef<Tmox7zZeroParameterSet> set = CreateParameterSet<Tmox7zZeroParameterSet>();
//   auto *level = CreateParameter<MyLevel>(*set);     // constructed, then Reset
//   ICompressParameterSet *face = set->Interface();
#pragma once

#include <string>
#include <type_traits>
#include <vector>

#include "mox7zParameterAPI.h"
#include "mox7zUtils.h"

class Tmox7zParameterSet;
class Tmox7zParameterSetEx;

// ---------------------------------------------------------------------------------------------
// Parameters

class Tmox7zBaseParameter {
 public:
  Tmox7zBaseParameter(const Tmox7zBaseParameter &) = delete;
  Tmox7zBaseParameter &operator=(const Tmox7zBaseParameter &) = delete;
  // Removes the parameter from its set's list.
  virtual ~Tmox7zBaseParameter();

  // True when nothing but this parameter changed, false when other parameters of the set may
  // have changed. A refused value raises E_INVALIDARG and leaves the value as it was.
  virtual bool SetValue(const PROPVARIANT &Value) = 0;
  virtual void Reset();
  virtual GUID GetID() = 0;
  virtual UINT32 GetCategory() = 0;
  virtual const wchar_t *GetDisplayName() = 0;
  virtual UINT32 GetFlags() = 0;
  virtual VARTYPE GetVarType() = 0;
  virtual UINT32 GetIndent() = 0;
  virtual UINT32 GetWidth() = 0;
  // The three values are shallow copies: a VT_BSTR payload stays owned by the parameter.
  virtual PROPVARIANT GetMinValue() = 0;
  virtual PROPVARIANT GetMaxValue() = 0;
  virtual PROPVARIANT GetValue() = 0;
  virtual const wchar_t *GetName() = 0;
  virtual UINT32 GetAliasCount();
  virtual UINT32 GetAliasIndex();
  virtual const wchar_t *GetAliasDisplayName(UINT32 Index);
  virtual PROPVARIANT GetAliasValue(UINT32 Index);
  virtual bool HasAliases();

  // SetValue with a value of each type; the virtual SetValue decides.
  bool SetValueStr(const std::wstring &S);
  bool SetValueBool(bool B);
  bool SetValueUI4(UINT32 N);
  bool SetValueUI8(UINT64 N);
  bool IsEnabled() { return (GetFlags() & CPF_ENABLED) != 0; }
  bool IsStrictAliases() { return (GetFlags() & CPF_STRICT_ALIASES) != 0; }

  const wchar_t *AliasDisplayNames(UINT32 Index) { return GetAliasDisplayName(Index); }
  PROPVARIANT AliasValues(UINT32 Index) { return GetAliasValue(Index); }

  Tmox7zParameterSet &Owner() const noexcept { return FOwner; }
  // The binary face; no reference is added.
  ICompressParameter *Interface() noexcept { return reinterpret_cast<ICompressParameter *>(FFace.Get()); }

 protected:
  // Records the set as owner and appends the parameter to its list.
  explicit Tmox7zBaseParameter(Tmox7zParameterSet &ASet);

 private:
  Tmox7zParameterSet &FOwner;
  TmoxInterfaceSlot<ICompressParameterAlias, Tmox7zBaseParameter> FFace;
};

// Which test a master condition makes of its master. The index tests compare the master's alias
// index with the condition's value, both unsigned. Every number above IndexAtMost (8 to 255) is a
// test that always holds.
enum class Tmox7zMasterKind : std::uint8_t {
  Enabled = 0,     // the master reports CPF_ENABLED
  SwitchedOn = 1,  // the master's value is no VT_BOOL, or a true one
  IndexEqual = 2,
  IndexNotEqual = 3,
  IndexAbove = 4,
  IndexAtLeast = 5,
  IndexBelow = 6,
  IndexAtMost = 7,
};

// One master condition: while it fails, the parameter reports itself disabled.
struct Tmox7zMasterRec {
  Tmox7zBaseParameter *Master;  // a parameter of the same set, not owned
  Tmox7zMasterKind Kind;
  UINT32 Value;
};

class Tmox7zParameter : public Tmox7zBaseParameter {
 public:
  bool SetValue(const PROPVARIANT &Value) override;
  void Reset() override;
  GUID GetID() override { return FID; }
  UINT32 GetCategory() override { return FCategory; }
  const wchar_t *GetDisplayName() override { return FDisplayName.c_str(); }
  UINT32 GetFlags() override;
  VARTYPE GetVarType() override { return FVarType; }
  UINT32 GetIndent() override { return FIndent; }
  UINT32 GetWidth() override { return FWidth; }
  PROPVARIANT GetMinValue() override { return *FMinValue; }
  PROPVARIANT GetMaxValue() override { return *FMaxValue; }
  PROPVARIANT GetValue() override { return *FValue; }
  const wchar_t *GetName() override { return FName.empty() ? nullptr : FName.c_str(); }

  void SetActive(bool Value) { SetFlag(CPF_ACTIVE, Value); }
  void SetEnabled(bool Value) { SetFlag(CPF_ENABLED, Value); }
  void SetAliasList(bool Value) { SetFlag(CPF_ALIAS_LIST, Value); }
  void SetHidden(bool Value) { SetFlag(CPF_HIDDEN, Value); }

  // Appends a condition on another parameter of the same set.
  void AddMaster(Tmox7zBaseParameter *AMaster, Tmox7zMasterKind AKind, UINT32 AValue);

 protected:
  explicit Tmox7zParameter(Tmox7zParameterSet &ASet);

  void SetFlag(UINT32 Flag, bool Value) { FFlags = Value ? (FFlags | Flag) : (FFlags & ~Flag); }

  // The description, assigned by subclass constructors.
  GUID FID{};
  UINT32 FCategory = CPC_COMPRESSION;
  std::wstring FDisplayName;
  UINT32 FFlags = 0;
  VARTYPE FVarType = VT_EMPTY;
  UINT32 FIndent = 0;
  UINT32 FWidth = 0;
  TmoxPropVariant FMinValue;
  TmoxPropVariant FMaxValue;
  TmoxPropVariant FValue;
  std::wstring FName;
  std::vector<Tmox7zMasterRec> FMasters;

 private:
  void CheckBounds(const PROPVARIANT &Value);
  bool MasterHolds(const Tmox7zMasterRec &Rec);
};

struct Tmox7zParameterAliasRec {
  std::wstring DisplayName;  // may carry the marks "@" and "#"
  TmoxPropVariant Value;     // of the parameter's type, VT_EMPTY when the conversion failed
};
using Pmox7zParameterAliasRec = Tmox7zParameterAliasRec *;

class Tmox7zParameterAlias : public Tmox7zParameter {
 public:
  bool SetValue(const PROPVARIANT &Value) override;
  UINT32 GetAliasCount() override { return static_cast<UINT32>(FAliases.size()); }
  UINT32 GetAliasIndex() override { return FindAliasIndex(); }
  const wchar_t *GetAliasDisplayName(UINT32 Index) override { return FAliases[Index].DisplayName.c_str(); }
  PROPVARIANT GetAliasValue(UINT32 Index) override { return *FAliases[Index].Value; }
  // Index of the first alias equal to the current value; 0 when none.
  virtual UINT32 FindAliasIndex();

  void ClearAliases();
  // Adds the alias even when the value cannot be converted (its value is then VT_EMPTY) and
  // returns the conversion's result.
  // The display name is taken by value and kept: the lists are made of captions built just then.
  HRESULT AddAlias(std::wstring DisplayName, const PROPVARIANT &Value);
  HRESULT AddAliasStr(std::wstring DisplayName, const std::wstring &Text);
  HRESULT AddAliasUI4(std::wstring DisplayName, UINT32 N);
  HRESULT AddAliasUI8(std::wstring DisplayName, UINT64 N);
  // The decimal text of N (taken as signed) as display name.
  HRESULT AddAliasNumber(UINT64 N);
  Pmox7zParameterAliasRec GetItem(int AIndex) { return &FAliases[static_cast<std::size_t>(AIndex)]; }
  Pmox7zParameterAliasRec Items(int AIndex) { return GetItem(AIndex); }

 protected:
  explicit Tmox7zParameterAlias(Tmox7zParameterSet &ASet);

 private:
  std::vector<Tmox7zParameterAliasRec> FAliases;
};

class Tmox7zSizeParameterAlias : public Tmox7zParameterAlias {
 public:
  // "#" and "N KB" / "N MB" / "N GB", with the value N times the unit (64-bit, unchecked).
  void AddSizeKB(UINT64 N);
  void AddSizeMB(UINT64 N);
  void AddSizeGB(UINT64 N);

 protected:
  explicit Tmox7zSizeParameterAlias(Tmox7zParameterSet &ASet);

 private:
  void AddSize(UINT64 N, const wchar_t *Unit, UINT64 Bytes);
};

class Tmox7zProxyParameter : public Tmox7zBaseParameter {
 protected:
  // Snapshots ATarget's description, then targets it.
  Tmox7zProxyParameter(Tmox7zParameterSet &ASet, ICompressParameter *ATarget);
 public:
  ~Tmox7zProxyParameter() override;

  // Releases the old target; a non-null target also refreshes the display name.
  void SetTarget(ICompressParameter *ATarget);
  ICompressParameter *Target() const noexcept { return FTarget.Get(); }

  bool SetValue(const PROPVARIANT &Value) override;
  void Reset() override {}
  GUID GetID() override { return FID; }
  UINT32 GetCategory() override { return FCategory; }
  const wchar_t *GetDisplayName() override { return FDisplayName.c_str(); }
  UINT32 GetFlags() override;
  VARTYPE GetVarType() override;
  UINT32 GetIndent() override;
  UINT32 GetWidth() override;
  PROPVARIANT GetMinValue() override;
  PROPVARIANT GetMaxValue() override;
  PROPVARIANT GetValue() override;
  const wchar_t *GetName() override;
  UINT32 GetAliasCount() override;
  UINT32 GetAliasIndex() override;
  const wchar_t *GetAliasDisplayName(UINT32 Index) override;
  PROPVARIANT GetAliasValue(UINT32 Index) override;
  bool HasAliases() override;

 private:
  GUID FID{};
  UINT32 FCategory = 0;
  std::wstring FDisplayName;  // a copy: the target's text is only lent while the target is
  UINT32 FFlags = 0;
  VARTYPE FVarType = VT_EMPTY;
  UINT32 FIndent = 0;
  UINT32 FWidth = 0;
  bool FAliasFlag = false;
  TmoxParameterPtr FTarget;
  TmoxParameterAliasPtr FAliasTarget;
};

// Which proxy class a set creates for a parameter of a sub-set.
using Tmox7zProxyClass = Tmox7zProxyParameter *(*)(Tmox7zParameterSet &ASet, ICompressParameter *ATarget);

// ---------------------------------------------------------------------------------------------
// Sets

class Tmox7zObject : public TmoxInterfacedObject {
 public:
  // The class identifier of the concrete class.
  virtual GUID GetClassID() = 0;

 protected:
  Tmox7zObject() = default;
};

class Tmox7zParameterSet : public Tmox7zObject {
 public:
  HRESULT QueryInterface(const GUID &iid, void **obj) override;

  // Destroys every parameter, from the last to the first.
  virtual void Clear();
  virtual void CreateParameters() {}
  virtual void OptionFlagChanged(bool /*Value*/) {}
  // Resets every parameter, first to last.
  virtual void Reset();
  virtual void OutputModeChanged(bool /*Value*/) {}
  // A set class that overrides this takes part in the registry hand-over (it answers
  // ISetCompressCodecsInfo2); all others refuse that interface.
  virtual void CodecsInfoChanged(ICompressCodecsInfo2 * /*Info*/) {}

  void AddItem(Tmox7zBaseParameter *P);
  void RemoveItem(Tmox7zBaseParameter *P) noexcept;
  int GetCount() const noexcept { return static_cast<int>(FItems.size()); }
  Tmox7zBaseParameter *GetItem(int AIndex) const { return FItems[static_cast<std::size_t>(AIndex)]; }
  Tmox7zBaseParameter *Items(int AIndex) const { return GetItem(AIndex); }
  // The first parameter with identifier AID, or null.
  Tmox7zBaseParameter *GetItemByID(const GUID &AID) const;
  Tmox7zBaseParameter *ItemsByID(const GUID &AID) const { return GetItemByID(AID); }

  bool GetOptionFlag() const noexcept { return FOptionFlag; }
  bool IsOutputMode() const noexcept { return FOutputMode; }
  ICompressCodecsInfo2 *GetCodecsInfo() const noexcept { return FCodecsInfo.Get(); }

  // The binary faces; no reference is added.
  ICompressParameterSet *Interface() noexcept { return FSetFace.Get(); }
  // The set behind an interface this program handed out; null for any other (a module's).
  static Tmox7zParameterSet *FromInterface(ICompressParameterSet *ASet) noexcept;
  ISetCompressCodecsInfo2 *CodecsInfoInterface() noexcept { return FCodecsFace.Get(); }

  // Whether class T provides its own CodecsInfoChanged (the class check of the hand-over).
  template <class T>
  static constexpr bool OverridesCodecsInfoChanged() {
    return !std::is_same_v<decltype(&T::CodecsInfoChanged), decltype(&Tmox7zParameterSet::CodecsInfoChanged)>;
  }
  // Set once by the factory from OverridesCodecsInfoChanged of the concrete class.
  void SetAnswersCodecsInfo(bool Value) noexcept { FAnswersCodecsInfo = Value; }

  // The interface operations behind the thunks.
  void DoSetOptionFlag(bool Value);
  void DoSetOutputMode(bool Value);
  HRESULT DoSetCompressCodecsInfo2(ICompressCodecsInfo2 *Info);

 protected:
  Tmox7zParameterSet();
  ~Tmox7zParameterSet() override;
  void BeforeDestruction() override;
  void *FindInterface(const GUID &iid) noexcept override;
  // Keeps Info as the registry handed over, without CodecsInfoChanged: for a set given its registry
  // as it is constructed, which makes its parameters with it afterwards.
  void KeepCodecsInfo(ICompressCodecsInfo2 *Info) { FCodecsInfo = TmoxComPtr<ICompressCodecsInfo2>(Info); }

 private:
  bool FOptionFlag = false;
  bool FOutputMode = false;
  bool FAnswersCodecsInfo = false;
  std::vector<Tmox7zBaseParameter *> FItems;
  TmoxComPtr<ICompressCodecsInfo2> FCodecsInfo;
  TmoxInterfaceSlot<ICompressParameterSet, Tmox7zParameterSet> FSetFace;
  TmoxInterfaceSlot<ISetCompressCodecsInfo2, Tmox7zParameterSet> FCodecsFace;
};

class Tmox7zZeroParameterSet : public Tmox7zParameterSet {
 protected:
  Tmox7zZeroParameterSet() = default;
 public:
  GUID GetClassID() override { return GUID{}; }
};

struct Tmox7ParameterSetRec {
  std::wstring Name;
  TmoxParameterSetPtr ParameterSet;
};

using TCompressParameterArray = std::vector<TmoxParameterPtr>;
using TAllParameterArray = std::vector<TCompressParameterArray>;

class Tmox7zParameterSetEx : public Tmox7zParameterSet {
 public:
  // Parameters, then the sub-set references from the last to the first.
  void Clear() override;
  // One proxy per distinct parameter identifier of the sub-sets (the merge).
  void CreateParameters() override;
  void OptionFlagChanged(bool Value) override;
  // Own parameters, then every sub-set, first to last.
  void Reset() override;
  void OutputModeChanged(bool Value) override;
  virtual Tmox7zProxyClass GetProxyClass(ICompressParameter *Parameter);

  void AddParameterSet(const std::wstring &Name, ICompressParameterSet *Set);
  // Points every proxy at the parameter with its identifier in sub-set AIndex (none when that
  // sub-set lacks it, or when AIndex names no sub-set).
  void SelectParameterSet(int AIndex);
  int GetSelectedIndex() const noexcept { return FSelectedIndex; }
  int GetParameterSetCount() const noexcept { return static_cast<int>(FSubSets.size()); }
  const std::wstring &GetParameterSetName(int AIndex) const { return FSubSets[static_cast<std::size_t>(AIndex)].Name; }
  ICompressParameterSet *GetParameterSet(int AIndex) const {
    return FSubSets[static_cast<std::size_t>(AIndex)].ParameterSet.Get();
  }
  const std::wstring &ParameterSetNames(int AIndex) const { return GetParameterSetName(AIndex); }
  ICompressParameterSet *ParameterSets(int AIndex) const { return GetParameterSet(AIndex); }

 protected:
  Tmox7zParameterSetEx() = default;

 private:
  std::vector<Tmox7ParameterSetRec> FSubSets;
  int FSelectedIndex = 0;
};
