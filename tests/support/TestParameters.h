// Small parameter and set classes for the tests: every field settable from the test.
#pragma once

#include "mox7zCreateObject.h"
#include "mox7zParam.h"

inline GUID TestID(std::uint32_t n) { return GUID{n, 0x1111, 0x2222, {1, 2, 3, 4, 5, 6, 7, 8}}; }

struct TestParameterDesc {
  GUID ID{};
  VARTYPE VarType = VT_UI4;
  const wchar_t *DisplayName = L"";
  const wchar_t *Name = L"";
  UINT32 Flags = CPF_ACTIVE | CPF_ENABLED;
  UINT32 Category = CPC_COMPRESSION;
};

class TestParameter : public Tmox7zParameter {
 public:
  TestParameter(Tmox7zParameterSet &ASet, const TestParameterDesc &d) : Tmox7zParameter(ASet) { Describe(d); }
  void SetMin(const PROPVARIANT &v) { PropConvert(v, v.vt, *FMinValue); }
  void SetMax(const PROPVARIANT &v) { PropConvert(v, v.vt, *FMaxValue); }
  void SetStoredFlags(UINT32 f) { FFlags = f; }
  UINT32 StoredFlags() const { return FFlags; }

 private:
  void Describe(const TestParameterDesc &d) {
    FID = d.ID;
    FVarType = d.VarType;
    FDisplayName = d.DisplayName;
    FName = d.Name;
    FFlags = d.Flags;
    FCategory = d.Category;
  }
};

class TestAliasParameter : public Tmox7zParameterAlias {
 public:
  TestAliasParameter(Tmox7zParameterSet &ASet, const TestParameterDesc &d) : Tmox7zParameterAlias(ASet) {
    FID = d.ID;
    FVarType = d.VarType;
    FDisplayName = d.DisplayName;
    FName = d.Name;
    FFlags = d.Flags | CPF_ALIAS_LIST;
    FCategory = d.Category;
  }
  void SetStrict(bool b) { SetFlag(CPF_STRICT_ALIASES, b); }
};

class TestSizeParameter : public Tmox7zSizeParameterAlias {
 public:
  explicit TestSizeParameter(Tmox7zParameterSet &ASet) : Tmox7zSizeParameterAlias(ASet) { FID = TestID(99); }
};

// A plain set; tests fill it with parameters after creation.
class TestSet : public Tmox7zParameterSet {
 public:
  GUID GetClassID() override { return TestID(1000); }
};

// A set that takes part in the registry hand-over and counts the calls.
class TestCodecsAwareSet : public Tmox7zParameterSet {
 public:
  GUID GetClassID() override { return TestID(1001); }
  void CodecsInfoChanged(ICompressCodecsInfo2 *Info) override {
    ++Calls;
    LastInfo = Info;
  }
  int Calls = 0;
  ICompressCodecsInfo2 *LastInfo = nullptr;
};

// A set of named sub-sets, filled by the test before CreateParameters runs.
class TestSetEx : public Tmox7zParameterSetEx {
 public:
  GUID GetClassID() override { return TestID(1002); }
  using Tmox7zParameterSetEx::CreateParameters;
};

// Makes a plain set whose parameters have the given identifiers (VT_UI4, key "k<n>").
inline TmoxRef<TestSet> MakeSet(std::initializer_list<std::uint32_t> ids) {
  auto set = CreateParameterSet<TestSet>();
  for (auto id : ids) {
    TestParameterDesc d;
    d.ID = TestID(id);
    CreateParameter<TestParameter>(*set, d);
  }
  return set;
}
