// mox7zCodec: the codecs of the registry, one info object per codec.
//
// Classes in this file:
//   TmoxArchiveSevenZipCodecInfo          abstract codec info, kept in its registry's codec list
//   TmoxArchiveSevenZipExternalCodecInfo  one method of one module, loaded on first use
//   TmoxArchiveSevenZipInternalCodecInfo  a codec built into the program (Tmox7zCodecClassRec)
//   EmoxMissingExport                     a module lacks an export a codec or hasher needs
//
// An info appends itself to its owner's list when constructed and removes itself when destroyed;
// the registry (moxArchiveSevenZipCodecs.h) owns the infos and frees them.
//
// The built-in codec list (Tmox7zCodecs) is process-wide; this program registers no built-in codec.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "mox7z.h"
#include "mox7zUtils.h"
#include "moxModule.h"

class TmoxArchiveSevenZipCodecs;

// A module lacks an export; a general failure (not an EOleSysError) that carries E_NOTIMPL and the
// export's name as message, so interface methods report E_UNEXPECTED for it.
class EmoxMissingExport : public std::runtime_error {
 public:
  explicit EmoxMissingExport(const char *AExport) : std::runtime_error(AExport) {}
  HRESULT ErrorCode = E_NOTIMPL;
};

// Method property IDs of the 7-Zip module interface.
enum : PROPID {
  kMethodPropID = 0,
  kMethodPropName = 1,
  kMethodPropDecoder = 2,
  kMethodPropEncoder = 3,
  kMethodPropDescription = 6,
  kMethodPropDecoderIsAssigned = 7,
  kMethodPropEncoderIsAssigned = 8,
};

// A class of a coder built into the program, as a class reference: class-level answers and the
// construction of an instance. Any function may be null, which reads as an empty answer.
struct Tmox7zCoderClassRec {
  GUID (*GetClassID)();
  std::wstring (*GetFileName)();
  UINT64 (*GetID)();
  std::wstring (*GetName)();
  std::wstring (*GetDescription)();
  // A new instance with count 0.
  TmoxInterfacedObject *(*Create)();
  // The class-level object of an encoder class (its parameter set), one reference added; or null.
  IMoxUnknown *(*GetEncoderObject)();
};
using Tmox7zCoderClass = const Tmox7zCoderClassRec *;

struct Tmox7zCodecClassRec {
  Tmox7zCoderClass EncoderClass;  // may be null
  Tmox7zCoderClass DecoderClass;  // may be null
};

// The built-in codec list, in registration order.
std::vector<Tmox7zCodecClassRec> &Tmox7zCodecs();

class TmoxArchiveSevenZipCodecInfo {
 public:
  // Appends the info to AOwner's codec list (created when absent).
  explicit TmoxArchiveSevenZipCodecInfo(TmoxArchiveSevenZipCodecs *AOwner);
  TmoxArchiveSevenZipCodecInfo(const TmoxArchiveSevenZipCodecInfo &) = delete;
  TmoxArchiveSevenZipCodecInfo &operator=(const TmoxArchiveSevenZipCodecInfo &) = delete;
  // Removes the info from its owner's codec list.
  virtual ~TmoxArchiveSevenZipCodecInfo();

  // AOut receives an interface with one reference, or null.
  virtual HRESULT CreateDecoder(const GUID &AIID, void **AOut) = 0;
  virtual HRESULT CreateEncoder(const GUID &AIID, void **AOut) = 0;
  virtual HRESULT CreateParameterSet(const GUID &AIID, void **AOut) = 0;
  virtual std::wstring GetFileName() = 0;
  virtual UINT64 GetID() = 0;
  virtual std::wstring GetName() = 0;
  virtual std::wstring GetDescription() = 0;
  virtual GUID GetDecoderCLSID() = 0;
  virtual GUID GetEncoderCLSID() = 0;
  virtual bool GetDecoderIsAssigned() = 0;
  virtual bool GetEncoderIsAssigned() = 0;
  // A method property from the stored answers (VT_EMPTY for IDs without one).
  virtual TmoxPropVariant GetProperty(PROPID APropID);
  TmoxPropVariant Properties(PROPID APropID) { return GetProperty(APropID); }

 protected:
  TmoxArchiveSevenZipCodecs *FOwner;
};

class TmoxArchiveSevenZipExternalCodecInfo : public TmoxArchiveSevenZipCodecInfo {
 public:
  // Only stores; the module is loaded by the first operation.
  TmoxArchiveSevenZipExternalCodecInfo(TmoxArchiveSevenZipCodecs *AOwner, const std::wstring &AFileName,
                                       UINT32 AIndex);

  HRESULT CreateDecoder(const GUID &AIID, void **AOut) override;
  HRESULT CreateEncoder(const GUID &AIID, void **AOut) override;
  // The module's own set; for ICompressParameterSet a built-in fast codec set when the module has
  // none and the encoder class is one of the five it stands in for.
  HRESULT CreateParameterSet(const GUID &AIID, void **AOut) override;
  std::wstring GetFileName() override { return FFileName; }
  UINT64 GetID() override;
  std::wstring GetName() override;
  std::wstring GetDescription() override;
  GUID GetDecoderCLSID() override;
  GUID GetEncoderCLSID() override;
  bool GetDecoderIsAssigned() override;
  bool GetEncoderIsAssigned() override;
  // The module's own answer, passed on unchanged.
  TmoxPropVariant GetProperty(PROPID APropID) override;

  bool IsLoaded() const noexcept { return FModule.IsLoaded(); }
  UINT32 GetIndex() const noexcept { return FIndex; }

 private:
  using CreateObjectFunc = TmoxCreateObjectExport;
  using CreateCoderFunc = TmoxCreateCoderExport;
  using GetMethodPropertyFunc = TmoxGetIndexedPropertyExport;
  using GetNumberOfMethodsFunc = TmoxGetNumberExport;

  // Loads the module and reads the method's properties, once: after the module is held a later
  // failure leaves the values read so far and is not retried.
  void Load();
  // Reads one property; CONVERT turns the value into a field. A failing call keeps the field.
  template <class Convert>
  void ReadProperty(PROPID APropID, const wchar_t *AName, Convert AConvert);

  std::wstring FFileName;
  UINT32 FIndex;
  TmoxLibrary FModule;
  UINT64 FID = 0;
  std::wstring FName;
  std::wstring FDescription;
  GUID FDecoderCLSID{};
  GUID FEncoderCLSID{};
  bool FDecoderIsAssigned = false;
  bool FEncoderIsAssigned = false;
  CreateObjectFunc FCreateObject = nullptr;
  CreateCoderFunc FCreateDecoder = nullptr;
  CreateCoderFunc FCreateEncoder = nullptr;
  GetMethodPropertyFunc FGetMethodProperty = nullptr;
  GetNumberOfMethodsFunc FGetNumberOfMethods = nullptr;
};

class TmoxArchiveSevenZipInternalCodecInfo : public TmoxArchiveSevenZipCodecInfo {
 public:
  TmoxArchiveSevenZipInternalCodecInfo(TmoxArchiveSevenZipCodecs *AOwner, const Tmox7zCodecClassRec &AClasses);

  HRESULT CreateDecoder(const GUID &AIID, void **AOut) override;
  HRESULT CreateEncoder(const GUID &AIID, void **AOut) override;
  HRESULT CreateParameterSet(const GUID &AIID, void **AOut) override;
  std::wstring GetFileName() override;
  UINT64 GetID() override;
  std::wstring GetName() override;
  std::wstring GetDescription() override;
  GUID GetDecoderCLSID() override;
  GUID GetEncoderCLSID() override;
  bool GetDecoderIsAssigned() override { return FClasses.DecoderClass != nullptr; }
  bool GetEncoderIsAssigned() override { return FClasses.EncoderClass != nullptr; }

 private:
  // The class that answers the class-level questions: the decoder's when present.
  Tmox7zCoderClass Describer() const noexcept;

  Tmox7zCodecClassRec FClasses;
};
