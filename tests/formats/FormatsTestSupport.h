// Helpers of the format and codec set tests: a pinned processor count, parameter access through
// the binary interfaces, a configurable codec set and a small codec registry.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "mox7zArchiveProperties.h"
#include "mox7zCreateObject.h"
#include "mox7zDllParameters.h"
#include "mox7zFastCodecParameters.h"
#include "mox7zOutParameters.h"
#include "mox7zSizes.h"
#include "moxSystem.h"

// The processor count the sets see while the object lives.
class ProcessorCountPin {
 public:
  explicit ProcessorCountPin(UINT32 n) { SetProcessorCountOverride(n); }
  ~ProcessorCountPin() { SetProcessorCountOverride(0); }
  ProcessorCountPin(const ProcessorCountPin &) = delete;
  ProcessorCountPin &operator=(const ProcessorCountPin &) = delete;
};

inline TmoxParameterPtr FindParam(ICompressParameterSet *ASet, const GUID &AID) {
  return TmoxParameterSetPtr(ASet).FindParameter(AID);
}

inline HRESULT SetUI4(ICompressParameterSet *ASet, const GUID &AID, UINT32 AValue) {
  const TmoxParameterPtr p = FindParam(ASet, AID);
  return p ? p.SetValue(PropUI4(AValue)) : E_INVALIDARG;
}

inline HRESULT SetText(ICompressParameterSet *ASet, const GUID &AID, const wchar_t *AText) {
  const TmoxParameterPtr p = FindParam(ASet, AID);
  TmoxBstr text(AText);
  return p ? p.SetValue(PropBstr(text.Get())) : E_INVALIDARG;
}

inline HRESULT SetBool(ICompressParameterSet *ASet, const GUID &AID, bool AValue) {
  const TmoxParameterPtr p = FindParam(ASet, AID);
  return p ? p.SetValue(PropBool(AValue)) : E_INVALIDARG;
}

// The value as a number (VT_UI4 or VT_UI8); ~0 for anything else.
inline UINT64 Number(const PROPVARIANT &v) {
  if (v.vt == VT_UI4) return v.ulVal;
  if (v.vt == VT_UI8) return v.uhVal.QuadPart;
  return ~0ull;
}

inline UINT64 NumberOf(ICompressParameterSet *ASet, const GUID &AID) {
  const TmoxParameterPtr p = FindParam(ASet, AID);
  return p ? Number(p.GetValue()) : ~0ull;
}

inline std::vector<std::wstring> AliasNamesOf(ICompressParameterSet *ASet, const GUID &AID) {
  std::vector<std::wstring> names;
  if (const TmoxParameterAliasPtr a = QueryAliases(FindParam(ASet, AID)))
    for (UINT32 i = 0; i < a.GetAliasCount(); ++i) names.emplace_back(a.GetAliasDisplayName(i));
  return names;
}

// The identifiers of a set's parameters, in order.
inline std::vector<std::wstring> ParameterIDs(ICompressParameterSet *ASet) {
  const TmoxParameterSetPtr set(ASet);
  std::vector<std::wstring> ids;
  for (UINT32 i = 0; i < set.GetCount(); ++i) {
    GUID id{};
    set.GetItemID(i, id);
    ids.push_back(GUIDToString(id));
  }
  return ids;
}

// Whether each parameter of the set reports CPF_ENABLED, in order ("1" enabled, "0" not).
inline std::string EnabledStates(ICompressParameterSet *ASet) {
  const TmoxParameterSetPtr set(ASet);
  std::string states;
  for (UINT32 i = 0; i < set.GetCount(); ++i) states += (set.QueryParameter(i).GetFlags() & CPF_ENABLED) ? '1' : '0';
  return states;
}

// ---------------------------------------------------------------------------------------------
// A codec set of the tests' own: parameters with any identifier, category and flags.

struct TestParamDesc {
  GUID ID;
  UINT32 Category = CPC_COMPRESSION;
  UINT32 Flags = CPF_ACTIVE | CPF_ENABLED;
  const wchar_t *Key = nullptr;
};

inline GUID TestParamID(std::uint8_t n) { return GUID{0x7E570000u + n, 0x1234, 0x5678, {9, 9, 9, 9, 9, 9, 9, n}}; }

class TestCodecParameter : public Tmox7zParameter {
 public:
  TestCodecParameter(Tmox7zParameterSet &ASet, const TestParamDesc &D) : Tmox7zParameter(ASet) {
    FID = D.ID;
    FCategory = D.Category;
    FFlags = D.Flags;
    FVarType = VT_UI4;
    if (D.Key) FName = D.Key;
  }
};

class TestCodecSet : public Tmox7zParameterSet {
 public:
  explicit TestCodecSet(std::vector<TestParamDesc> AParams) {
    for (const auto &d : AParams) CreateParameter<TestCodecParameter>(*this, d);
  }
  GUID GetClassID() override { return TestParamID(0xCC); }
};

// A parameter that answers to another identifier each time it is asked: its set lists an
// identifier and then cannot deliver the parameter for it.
class ElusiveParameter : public Tmox7zParameter {
 public:
  explicit ElusiveParameter(Tmox7zParameterSet &ASet) : Tmox7zParameter(ASet) { FVarType = VT_UI4; }
  GUID GetID() override { return TestParamID(static_cast<std::uint8_t>(100 + ++FAsked)); }

 private:
  int FAsked = 0;
};

class BrokenCodecSet : public Tmox7zParameterSet {
 public:
  BrokenCodecSet() { CreateParameter<ElusiveParameter>(*this); }
  GUID GetClassID() override { return TestParamID(0xBB); }
};

// ---------------------------------------------------------------------------------------------
// A codec registry of the tests' own, answering ICompressCodecsInfo2.

struct TestCodec {
  UINT64 ID = 0;
  std::wstring Name;
  bool HasEncoder = true;
  GUID EncoderClassID{};
  // Makes the codec's own parameter set; none when empty (CreateParameterSet fails).
  std::function<TmoxRef<Tmox7zObject>()> MakeSet;
  PROPID FailingProperty = ~PROPID{0};  // this property's read fails
};

class TestRegistry : public TmoxInterfacedObject {
 public:
  explicit TestRegistry(std::vector<TestCodec> ACodecs);
  ICompressCodecsInfo2 *Interface() noexcept { return FFace.Get(); }

  std::vector<TestCodec> Codecs;
  bool FailCount = false;
  int CreateParameterSetCalls = 0;

  HRESULT GetProperty(UINT32 AIndex, PROPID AProp, PROPVARIANT *AValue);
  HRESULT CreateParameterSet(UINT32 AIndex, const GUID &AIID, void **AObj);

 protected:
  void *FindInterface(const GUID &iid) noexcept override;

 private:
  TmoxInterfaceSlot<ICompressCodecsInfo2, TestRegistry> FFace;
};

// A codec of the 0x04F7xxxx block with a built-in fast set, as the codec registry would offer it.
TestCodec FastCodec(UINT64 AMethodID, const wchar_t *AName);

// The encoder property string of a set.
inline std::wstring Out(ICompressParameterSet *ASet) { return BuildOutParameters(ASet); }
