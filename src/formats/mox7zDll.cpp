/*
 * Loads handler libraries, looks up their exports and reads format properties through them as
 * typed values. A module enters its owner's list in its constructor and leaves it in its
 * destructor, so the list holds plain pointers and still owns the modules: deleting one is what
 * shortens the list. Property reads go from the typed getters through ReadConverted to
 * GetFormatProperty, which turns a missing or failing export into an empty value. The export
 * pointers are valid only while the library stays loaded.
 */
#include "mox7zDll.h"

#include <algorithm>
#include <stdexcept>

// ---------------------------------------------------------------------------------------------
// Tmox7zDll

Tmox7zDll::Tmox7zDll(Tmox7zDlls *AOwner, const std::wstring &AFileName) : FOwner(AOwner), FFileName(AFileName) {
  if (FOwner) FOwner->Append(this);
  std::uint32_t error = 0;
  FModule = TmoxLibrary::Load(AFileName, error);
  if (!FModule.IsLoaded()) {
    // The destructor does not run for an object whose constructor throws, so the entry made above
    // must be taken out here or the list would keep a dangling pointer.
    if (FOwner) FOwner->Remove(this);
    throw EOSError(error);
  }
  // Objects of a module whose interface tables are laid out otherwise are never asked for.
  if (FModule.SharesInterfaceLayout()) FCreateObject = FModule.GetProc<CreateObjectFunc>("CreateObject");
  FGetHandlerProperty = FModule.GetProc<GetHandlerPropertyFunc>("GetHandlerProperty");
  FGetHandlerProperty2 = FModule.GetProc<GetHandlerProperty2Func>("GetHandlerProperty2");
  FGetMethodProperty = FModule.GetProc<GetMethodPropertyFunc>("GetMethodProperty");
  FGetNumberOfFormats = FModule.GetProc<GetNumberFunc>("GetNumberOfFormats");
  FGetNumberOfMethods = FModule.GetProc<GetNumberFunc>("GetNumberOfMethods");
}

Tmox7zDll::~Tmox7zDll() {
  FModule.Unload();
  // Tmox7zDlls::Clear counts on this call to take the deleted module off the list.
  if (FOwner) FOwner->Remove(this);
}

UINT32 Tmox7zDll::FormatCount() {
  UINT32 count = 0;
  if (!FGetNumberOfFormats || FAILED(FGetNumberOfFormats(&count)) || !PlausibleCount(count)) return 0;
  return count;
}

void Tmox7zDll::GetFormatProperty(UINT32 AIndex, PROPID APropID, PROPVARIANT &AValue) {
  // The old content is overwritten without being cleared, so the caller must pass a value that
  // owns nothing.
  AValue = PROPVARIANT{};
  if (!FGetHandlerProperty2) return;
  TmoxPropVariant value;
  // What a failing call left behind is the module's own string all the same: cleared here.
  if (SUCCEEDED(FGetHandlerProperty2(AIndex, APropID, value.Put()))) AValue = DetachProp(value);
}

namespace {

// Names for the error text of a refused conversion; an ID outside the three gives null.
const wchar_t *HandlerPropertyName(PROPID APropID) {
  switch (APropID) {
    case kHandlerPropName: return L"name";
    case kHandlerPropClassID: return L"class ID";
    case kHandlerPropUpdate: return L"update";
    default: return nullptr;
  }
}

}  // namespace

// Reads a raw value, converts it and clears it on every path; a refused conversion raises an error
// that names the module and the property.
template <class T, class Convert>
T Tmox7zDll::ReadConverted(UINT32 AIndex, PROPID APropID, Convert AConvert) {
  T result{};
  const TmoxModuleCall call{FFileName, L"GetHandlerProperty2", AIndex, HandlerPropertyName(APropID)};
  ReadModuleValue(
      call,
      [&](PROPVARIANT *raw) {
        GetFormatProperty(AIndex, APropID, *raw);
        // The read itself counts as a success, since GetFormatProperty has already made a failure
        // VT_EMPTY. Whether an empty value is acceptable is left to the conversion.
        return S_OK;
      },
      Succeeded, [&](const PROPVARIANT &raw) { return AConvert(raw, result); });
  return result;
}

bool Tmox7zDll::GetFormatBool(UINT32 AIndex, PROPID APropID) {
  return ReadConverted<bool>(AIndex, APropID, [](const PROPVARIANT &v, bool &b) { return PropToBoolean(v, b); });
}

std::wstring Tmox7zDll::GetFormatString(UINT32 AIndex, PROPID APropID) {
  return ReadConverted<std::wstring>(AIndex, APropID, [](const PROPVARIANT &v, std::wstring &s) { return PropToString(v, s); });
}

GUID Tmox7zDll::GetFormatGUID(UINT32 AIndex, PROPID APropID) {
  return ReadConverted<GUID>(AIndex, APropID, [](const PROPVARIANT &v, GUID &g) { return PropToGUID(v, g); });
}

void Tmox7zDll::CreateFormatParameterSet(const GUID &AClassID, ICompressParameterSet **AOut) {
  // This return comes before AOut is set to null, so a caller that tests AOut afterwards must have
  // initialised it.
  if (!FCreateObject) return;
  *AOut = nullptr;
  // Only the object counts: the result code is not looked at.
  FCreateObject(&AClassID, &IID_ICompressParameterSet, reinterpret_cast<void **>(AOut));
}

// ---------------------------------------------------------------------------------------------
// Tmox7zDlls

Tmox7zDlls::Tmox7zDlls(const std::wstring &AFolder) {
  // File names are appended directly to this text to form the full path the loader is given.
  const std::wstring folder = IncludeTrailingSeparator(AFolder);
  try {
    for (const TmoxFolderEntry &entry : ListFolder(folder, ModulePattern())) {
      if (entry.IsDirectory) continue;
      try {
        // The pointer need not be kept: the constructor has put the module into the list, or has
        // taken it out again before throwing.
        new Tmox7zDll(this, folder + entry.Name);  // owned by the list
      } catch (const EOSError &e) {
        ReportModuleNotLoaded(entry.Name, e.ErrorCode);  // and left out
      } catch (...) {
        // A library that does not load is left out.
      }
    }
  } catch (...) {
    // The destructor does not run when the constructor throws, and the vector frees its pointers
    // but not the modules behind them. Those loaded so far are therefore deleted here.
    Clear();
    throw;
  }
}

Tmox7zDlls::~Tmox7zDlls() { Clear(); }

Tmox7zDll *Tmox7zDlls::GetDll(int AIndex) const {
  // The list does not exist until the first Append, so a folder without modules ends here for
  // every position.
  if (!FList || AIndex < 0 || static_cast<std::size_t>(AIndex) >= FList->size())
    throw std::out_of_range("List index out of bounds");
  return (*FList)[static_cast<std::size_t>(AIndex)];
}

void Tmox7zDlls::Clear() {
  if (!FList) return;
  while (!FList->empty()) {
    Tmox7zDll *last = FList->back();
    delete last;
    // Deleting a module normally removes its entry. A module appended by hand with another owner,
    // or none, would stay, and the loop would not end without this step; the pointer is compared
    // but not followed.
    if (!FList->empty() && FList->back() == last) FList->pop_back();
  }
}

void Tmox7zDlls::Append(Tmox7zDll *ADll) {
  if (!FList) FList = std::make_unique<std::vector<Tmox7zDll *>>();
  ReserveForAppend(*FList);
  FList->push_back(ADll);
}

void Tmox7zDlls::Remove(Tmox7zDll *ADll) noexcept {
  if (!FList) return;
  const auto it = std::find(FList->begin(), FList->end(), ADll);
  // A module that is not in the list is ignored, and the order of the others is kept.
  if (it != FList->end()) FList->erase(it);
}
