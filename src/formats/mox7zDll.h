// mox7zDll: the archive-handler modules of one folder.
//
// Tmox7zDlls loads every module file of a folder (ModulePattern: "*.dll" on Windows, "*.so"
// elsewhere) and keeps it loaded until the list goes; Tmox7zDll wraps the three exports through
// which formats are listed and their parameter sets created. Libraries that do not load are left
// out silently; missing exports read as no formats, empty properties and no object.
//
//   Tmox7zDlls modules(folder);
//   for (int m = 0; m < modules.Count(); ++m)
//     for (UINT32 i = 0; i < modules.GetDll(m)->FormatCount(); ++i)
//       if (modules.GetDll(m)->GetFormatBool(i, kHandlerPropUpdate)) ...
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "mox7zParameterAPI.h"
#include "mox7zUtils.h"
#include "moxModule.h"

// Handler property IDs of the 7-Zip module interface.
enum : PROPID {
  kHandlerPropName = 0,
  kHandlerPropClassID = 1,
  kHandlerPropExtension = 2,  // the archive's extensions, the usual one first ("gz tgz")
  kHandlerPropUpdate = 4,
};

class Tmox7zDlls;

class Tmox7zDll {
 public:
  // Appends the module to AOwner's list (when given), then loads the library at AFileName (a full
  // path). A library that does not load raises EOSError and leaves the list as it was.
  Tmox7zDll(Tmox7zDlls *AOwner, const std::wstring &AFileName);
  Tmox7zDll(const Tmox7zDll &) = delete;
  Tmox7zDll &operator=(const Tmox7zDll &) = delete;
  // Unloads the library, then leaves the owner's list.
  ~Tmox7zDll();

  // The number of formats; 0 when the export is missing or fails, or when it answers a count no
  // module has (PlausibleCount).
  UINT32 FormatCount();
  // A handler property, owned by the caller (clear it); VT_EMPTY when the export is missing or fails.
  void GetFormatProperty(UINT32 AIndex, PROPID APropID, PROPVARIANT &AValue);
  // Typed reads; a value the conversion refuses raises EmoxModuleError (an EOleSysError with the
  // conversion's code) naming the module file and the property.
  bool GetFormatBool(UINT32 AIndex, PROPID APropID);
  std::wstring GetFormatString(UINT32 AIndex, PROPID APropID);
  GUID GetFormatGUID(UINT32 AIndex, PROPID APropID);
  // The format's own set into AOut (null when the module offers none). Without CreateObject AOut is
  // left as the caller passed it.
  void CreateFormatParameterSet(const GUID &AClassID, ICompressParameterSet **AOut);

  const std::wstring &FileName() const noexcept { return FFileName; }

 private:
  template <class T, class Convert>
  T ReadConverted(UINT32 AIndex, PROPID APropID, Convert AConvert);

  using CreateObjectFunc = TmoxCreateObjectExport;
  using GetHandlerPropertyFunc = TmoxGetPropertyExport;
  using GetHandlerProperty2Func = TmoxGetIndexedPropertyExport;
  using GetMethodPropertyFunc = TmoxGetIndexedPropertyExport;
  using GetNumberFunc = TmoxGetNumberExport;

  Tmox7zDlls *FOwner;
  std::wstring FFileName;
  TmoxLibrary FModule;
  CreateObjectFunc FCreateObject = nullptr;
  GetHandlerProperty2Func FGetHandlerProperty2 = nullptr;
  GetHandlerPropertyFunc FGetHandlerProperty = nullptr;
  GetMethodPropertyFunc FGetMethodProperty = nullptr;
  GetNumberFunc FGetNumberOfFormats = nullptr;
  GetNumberFunc FGetNumberOfMethods = nullptr;
};

class Tmox7zDlls {
 public:
  // Loads the modules of AFolder, in the order the file system lists them.
  explicit Tmox7zDlls(const std::wstring &AFolder);
  Tmox7zDlls(const Tmox7zDlls &) = delete;
  Tmox7zDlls &operator=(const Tmox7zDlls &) = delete;
  // Unloads the modules from the last found to the first.
  ~Tmox7zDlls();

  int Count() const noexcept { return FList ? static_cast<int>(FList->size()) : 0; }
  // Raises std::out_of_range for a position outside the list.
  Tmox7zDll *GetDll(int AIndex) const;
  Tmox7zDll *Dlls(int AIndex) const { return GetDll(AIndex); }
  void Clear();

  // Kept up to date by the modules' construction and destruction.
  void Append(Tmox7zDll *ADll);
  void Remove(Tmox7zDll *ADll) noexcept;

 private:
  std::unique_ptr<std::vector<Tmox7zDll *>> FList;
};
