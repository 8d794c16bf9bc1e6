// mox7zHasher: the hashers of the registry (checksums and digests).
//
// Classes in this file:
//   TmoxArchiveSevenZipHasherInfo          abstract hasher info, kept in its registry's hasher list
//   TmoxArchiveSevenZipExternalHasherInfo  one hasher of a module's IHashers, loaded on first use
//   TmoxArchiveSevenZipInternalHasherInfo  a hasher class built into the program
//   Tmox7zHasher                           base of built-in hashers; answers IHasher
//
// A built-in hasher derives from Tmox7zHasher, answers the class-level questions with static
// functions and is registered by its class value:
//
//   class TMyCrc : public Tmox7zHasher {
//    public:
//     TMyCrc() : Tmox7zHasher(Tmox7zHasherClassOf<TMyCrc>()) {}
//     static UINT64 ClassID() { return 1; }
//     static std::wstring ClassName() { return L"CRC32"; }
//     static std::wstring ClassDescription() { return L""; }
//     static UINT32 ClassDigestSize() { return 4; }
//     void Init() override; void Update(const void *, UINT32) override; void Final(BYTE *) override;
//   };
//   Tmox7zHashers().push_back(Tmox7zHasherClassOf<TMyCrc>());
//
// The names of two well-known hashers are fixed, whatever a module calls them: ID 0x0A is
// "SHA-256" and ID 0x201 is "SHA-1".
#pragma once

#include <string>
#include <vector>

#include "mox7z.h"
#include "mox7zUtils.h"
#include "moxModule.h"

class TmoxArchiveSevenZipCodecs;
class Tmox7zHasher;

// Hasher property IDs of the 7-Zip module interface.
enum : PROPID {
  kHasherPropID = 0,
  kHasherPropName = 1,
  kHasherPropDescription = 6,
  kHasherPropDigestSize = 9,
};

// A built-in hasher class as a class reference.
struct Tmox7zHasherClassRec {
  std::wstring (*GetFileName)();
  UINT64 (*GetID)();
  std::wstring (*GetName)();
  std::wstring (*GetDescription)();
  UINT32 (*GetDigestSize)();
  // A new instance with count 0.
  Tmox7zHasher *(*Create)();
};
using Tmox7zHasherClass = const Tmox7zHasherClassRec *;

// The built-in hasher list, in registration order.
std::vector<Tmox7zHasherClass> &Tmox7zHashers();

class Tmox7zHasher : public TmoxInterfacedObject {
 public:
  // The class-level file name of a hasher that does not give one.
  static std::wstring ClassFileName() { return std::wstring(); }

  virtual void Init() = 0;
  virtual void Update(const void *AData, UINT32 ASize) = 0;
  virtual void Final(BYTE *ADigest) = 0;

  Tmox7zHasherClass ClassType() const noexcept { return FClass; }
  // The binary face; no reference is added.
  IHasher *HasherInterface() noexcept { return FHasherFace.Get(); }

 protected:
  explicit Tmox7zHasher(Tmox7zHasherClass AClass);
  void *FindInterface(const GUID &iid) noexcept override;

 private:
  Tmox7zHasherClass FClass;
  TmoxInterfaceSlot<ICompressSetCoderProperties, Tmox7zHasher> FPropertiesFace;
  TmoxInterfaceSlot<IHasher, Tmox7zHasher> FHasherFace;
};

// The class value of hasher class T (see the example above).
template <class T>
Tmox7zHasherClass Tmox7zHasherClassOf() {
  static const Tmox7zHasherClassRec rec = {
      &T::ClassFileName, &T::ClassID, &T::ClassName, &T::ClassDescription, &T::ClassDigestSize,
      []() -> Tmox7zHasher * { return new T(); },
  };
  return &rec;
}

class TmoxArchiveSevenZipHasherInfo {
 public:
  // Appends the info to AOwner's hasher list (created when absent).
  explicit TmoxArchiveSevenZipHasherInfo(TmoxArchiveSevenZipCodecs *AOwner);
  TmoxArchiveSevenZipHasherInfo(const TmoxArchiveSevenZipHasherInfo &) = delete;
  TmoxArchiveSevenZipHasherInfo &operator=(const TmoxArchiveSevenZipHasherInfo &) = delete;
  // Removes the info from its owner's hasher list.
  virtual ~TmoxArchiveSevenZipHasherInfo();

  // AOut receives a hasher with one reference, or null.
  virtual HRESULT CreateHasher(IHasher **AOut) = 0;
  virtual std::wstring GetFileName() = 0;
  virtual UINT64 GetID() = 0;
  virtual std::wstring GetName() = 0;
  virtual std::wstring GetDescription() = 0;
  virtual UINT32 GetDigestSize() = 0;
  // A hasher property from the stored answers (VT_EMPTY for IDs without one).
  virtual TmoxPropVariant GetProperty(PROPID APropID);
  TmoxPropVariant Properties(PROPID APropID) { return GetProperty(APropID); }

 protected:
  TmoxArchiveSevenZipCodecs *FOwner;
};

class TmoxArchiveSevenZipExternalHasherInfo : public TmoxArchiveSevenZipHasherInfo {
 public:
  // Only stores; the module is loaded by the first operation.
  TmoxArchiveSevenZipExternalHasherInfo(TmoxArchiveSevenZipCodecs *AOwner, const std::wstring &AFileName,
                                        UINT32 AIndex);
  // Releases the module's IHashers before the module itself.
  ~TmoxArchiveSevenZipExternalHasherInfo() override;

  HRESULT CreateHasher(IHasher **AOut) override;
  std::wstring GetFileName() override { return FFileName; }
  UINT64 GetID() override;
  std::wstring GetName() override;
  std::wstring GetDescription() override;
  UINT32 GetDigestSize() override;
  // The module's own answer (S_FALSE counts as E_FAIL), passed on unchanged.
  TmoxPropVariant GetProperty(PROPID APropID) override;

  bool IsLoaded() const noexcept { return FModule.IsLoaded(); }

 private:
  using GetHashersFunc = TmoxGetHashersExport;

  // Loads the module, takes its IHashers and reads the hasher's properties, once.
  void Load();
  // The module's IHashers; an error when Load could not take it.
  IHashers *ModuleHashers();

  std::wstring FFileName;
  UINT32 FIndex;
  TmoxLibrary FModule;
  UINT64 FID = 0;
  std::wstring FName;
  std::wstring FDescription;
  UINT32 FDigestSize = 0;
  GetHashersFunc FGetHashers = nullptr;
  TmoxComPtr<IHashers> FHashers;
};

class TmoxArchiveSevenZipInternalHasherInfo : public TmoxArchiveSevenZipHasherInfo {
 public:
  TmoxArchiveSevenZipInternalHasherInfo(TmoxArchiveSevenZipCodecs *AOwner, Tmox7zHasherClass AClass);

  HRESULT CreateHasher(IHasher **AOut) override;
  std::wstring GetFileName() override { return FClass->GetFileName ? FClass->GetFileName() : std::wstring(); }
  UINT64 GetID() override { return FClass->GetID(); }
  std::wstring GetName() override { return FClass->GetName(); }
  std::wstring GetDescription() override { return FClass->GetDescription(); }
  UINT32 GetDigestSize() override { return FClass->GetDigestSize(); }

 private:
  Tmox7zHasherClass FClass;
};
