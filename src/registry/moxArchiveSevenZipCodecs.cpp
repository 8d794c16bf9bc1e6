/*
 * Builds and serves two lists, one of codecs and one of hashers, gathered from the modules of a
 * folder and, when asked, from built-in tables. Construction loads each module briefly, creates
 * infos that register themselves in the lists, and then sorts both lists by name. Callers reach
 * the lists through the class or through two function tables, whose thunks recover the registry
 * from the interface pointer. The lists hold raw pointers that the registry owns, and a destroyed
 * info takes itself off its list, so infos must be freed while the lists still exist.
 */
#include "moxArchiveSevenZipCodecs.h"

#include <algorithm>
#include <iterator>
#include <numeric>
#include <stdexcept>
#include <utility>

#include "moxModule.h"
#include "moxText.h"

namespace {

using InternalSlot = TmoxInterfaceSlot<IInternalCompressCodecs, TmoxArchiveSevenZipCodecs>;
using HashersSlot = TmoxInterfaceSlot<IHashers, TmoxArchiveSevenZipCodecs>;

using CreateObjectFunc = TmoxCreateObjectExport;
using GetNumberOfMethodsFunc = TmoxGetNumberExport;
using GetHashersFunc = TmoxGetHashersExport;

// The entry at AIndex; a position outside the list (or no list) is an index error.
template <class Info>
Info *ItemAt(const std::unique_ptr<std::vector<Info *>> &AList, int AIndex) {
  // The sign test comes before the cast because the thunks turn a UINT32 index into an int:
  // 0xFFFFFFFF arrives here as -1 and is refused.
  if (!AList || AIndex < 0 || static_cast<std::size_t>(AIndex) >= AList->size())
    throw std::out_of_range("List index out of bounds");
  return (*AList)[static_cast<std::size_t>(AIndex)];
}

// IDs need not be unique: the first match in list order wins, so sorting can change which of two
// entries is found. Having no list means not found here, whereas ItemAt raises.
template <class Info>
Info *FirstWithID(const std::unique_ptr<std::vector<Info *>> &AList, UINT64 AID) {
  if (!AList) return nullptr;
  for (Info *info : *AList)
    if (info->GetID() == AID) return info;
  return nullptr;
}

// The list is created by its first entry, so the readers treat a null list and an empty one alike.
template <class Info>
void Append(std::unique_ptr<std::vector<Info *>> &AList, Info *AInfo) {
  if (!AList) AList = std::make_unique<std::vector<Info *>>();
  ReserveForAppend(*AList);
  AList->push_back(AInfo);
}

template <class Info>
void Remove(const std::unique_ptr<std::vector<Info *>> &AList, Info *AInfo) noexcept {
  if (!AList) return;
  // An info is listed once; searching from the end keeps freeing the list from its end linear.
  const auto it = std::find(AList->rbegin(), AList->rend(), AInfo);
  // A reverse iterator's base lies one past its element. With {A, B, C} and it at B, it.base() is
  // C and next(it).base() is B, the element to erase.
  if (it != AList->rend()) AList->erase(std::next(it).base());
}

// Frees every info from the last to the first (each leaves the list itself), then the list.
template <class Info>
void FreeAll(std::unique_ptr<std::vector<Info *>> &AList) noexcept {
  if (!AList) return;
  while (!AList->empty()) {
    Info *last = AList->back();
    delete last;
    // The info's destructor normally has removed it already. This pop covers one that is still
    // listed, so each round shortens the list and the loop ends.
    if (!AList->empty() && AList->back() == last) AList->pop_back();
  }
  AList.reset();
}

// Frees every info of the modules in AFiles (each leaves the list itself).
template <class Info>
void FreeModules(const std::unique_ptr<std::vector<Info *>> &AList, const std::vector<std::wstring> &AFiles) {
  // The infos are collected first because deleting one erases it from AList, which would upset a
  // loop still walking that list. AList must not be null here; SortByName has checked that.
  std::vector<Info *> doomed;
  for (Info *info : *AList)
    if (std::find(AFiles.begin(), AFiles.end(), info->GetFileName()) != AFiles.end()) doomed.push_back(info);
  // From the last: a module's entries lie together at the end of what is listed before them.
  for (auto it = doomed.rbegin(); it != doomed.rend(); ++it) delete *it;
}

// Orders by name, case-insensitively under the user's locale; equal names keep their order. Every
// name is read first, in list order, so every info is loaded once before any is moved. A module
// with an entry that cannot be read contributes no entries at all; the other modules' stay.
template <class Info>
void SortByName(const std::unique_ptr<std::vector<Info *>> &AList) {
  if (!AList || AList->empty()) return;
  std::vector<std::wstring> unreadable;
  for (Info *info : *AList) {
    try {
      info->GetName();
    } catch (...) {
      unreadable.push_back(info->GetFileName());
    }
  }
  if (!unreadable.empty()) FreeModules(AList, unreadable);
  std::vector<Info *> &list = *AList;
  std::vector<std::wstring> names;
  names.reserve(list.size());
  // names[i] belongs to list[i]. A name that raises on this second read leaves the function with
  // the order unchanged, since the list is swapped only at the end.
  for (Info *info : list) names.push_back(info->GetName());
  // Positions are sorted instead of the infos, so names and infos stay paired. The names {"b",
  // "A", "a"} give the order {1, 2, 0} and thus the list A, a, b.
  std::vector<std::size_t> order(list.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return CompareTextLocale(names[a].c_str(), names[b].c_str(), true) < 0;
  });
  std::vector<Info *> sorted;
  sorted.reserve(list.size());
  for (std::size_t i : order) sorted.push_back(list[i]);
  list.swap(sorted);
}

// ---------------------------------------------------------------------------------------------
// Thunks of ICompressCodecsInfo, ICompressCodecsInfo2 and IInternalCompressCodecs

template <class Face>
TmoxArchiveSevenZipCodecs *Registry(Face *self) noexcept {
  // The codec interfaces all share the address of FInternalFace, so this one slot type finds the
  // registry from whichever of them the caller holds.
  return InternalSlot::From(self);
}

// No exception may cross this binary interface, so whatever is raised inside is turned into a
// result code.
HRESULT MOX_STDCALL CodecsGetNumMethods(ICompressCodecsInfo *self, UINT32 *numMethods) {
  try {
    *CheckPointer(numMethods) = static_cast<UINT32>(Registry(self)->GetCodecCount());
    return S_OK;
  } catch (...) {
    return CurrentExceptionToHResult();
  }
}

// Copied over the caller's value without clearing it: the caller owns what it held.
HRESULT MOX_STDCALL CodecsGetProperty(ICompressCodecsInfo *self, UINT32 index, PROPID propID, PROPVARIANT *value) {
  try {
    // The value is read into a local first: a bad index or a failing property leaves the caller's
    // variant untouched.
    TmoxPropVariant v = Registry(self)->GetCodec(static_cast<int>(index))->GetProperty(propID);
    *CheckPointer(value) = DetachProp(v);
    return S_OK;
  } catch (...) {
    return CurrentExceptionToHResult();
  }
}

// One body serves decoders, encoders and parameter sets: Create selects the info's method and Face
// the interface type the table slot expects.
template <HRESULT (TmoxArchiveSevenZipCodecInfo::*Create)(const GUID &, void **), class Face>
HRESULT MOX_STDCALL CodecsCreate(Face *self, UINT32 index, const GUID *iid, void **obj) {
  try {
    // The output is checked and cleared before the index is looked up, so after a bad index the
    // caller finds null and the handler below finds nothing to release.
    CheckPointer(obj);
    *obj = nullptr;
    return (Registry(self)->GetCodec(static_cast<int>(index))->*Create)(*CheckPointer(iid), obj);
  } catch (...) {
    // Reached with an object when Create stored one and then raised. The caller gets a failure
    // code and would not release it, so it is released here.
    if (obj && *obj) {
      auto *stale = static_cast<IMoxUnknown *>(*obj);
      *obj = nullptr;
      stale->lpVtbl->Release(stale);
    }
    return CurrentExceptionToHResult();
  }
}

// This and the following thunks have no exception guard: the std::out_of_range of a bad index
// reaches the calling C++ code as it is.
void InternalClear(IInternalCompressCodecs *self) { Registry(self)->Clear(); }
int InternalGetCodecCount(IInternalCompressCodecs *self) { return Registry(self)->GetCodecCount(); }
TmoxArchiveSevenZipCodecInfo *InternalGetCodec(IInternalCompressCodecs *self, int AIndex) {
  return Registry(self)->GetCodec(AIndex);
}
TmoxArchiveSevenZipCodecInfo *InternalGetCodecByID(IInternalCompressCodecs *self, UINT64 AID) {
  return Registry(self)->GetCodecByID(AID);
}
int InternalGetHasherCount(IInternalCompressCodecs *self) { return Registry(self)->GetHasherCount(); }
TmoxArchiveSevenZipHasherInfo *InternalGetHasher(IInternalCompressCodecs *self, int AIndex) {
  return Registry(self)->GetHasher(AIndex);
}
TmoxArchiveSevenZipHasherInfo *InternalGetHasherByID(IInternalCompressCodecs *self, UINT64 AID) {
  return Registry(self)->GetHasherByID(AID);
}

// The order of entries is the binary layout. IUnknown's three, four of ICompressCodecsInfo and one
// of ICompressCodecsInfo2 fill slots 0 to 7, which puts Clear at 8 and InternalGetHasherByID at
// 14, as the header's slot checks demand.
const IInternalCompressCodecsVtbl kInternalTable = {
    {
        {
            ObjectQueryInterface<InternalSlot, ICompressCodecsInfo>,
            ObjectAddRef<InternalSlot, ICompressCodecsInfo>,
            ObjectRelease<InternalSlot, ICompressCodecsInfo>,
            CodecsGetNumMethods,
            CodecsGetProperty,
            CodecsCreate<&TmoxArchiveSevenZipCodecInfo::CreateDecoder, ICompressCodecsInfo>,
            CodecsCreate<&TmoxArchiveSevenZipCodecInfo::CreateEncoder, ICompressCodecsInfo>,
        },
        CodecsCreate<&TmoxArchiveSevenZipCodecInfo::CreateParameterSet, ICompressCodecsInfo2>,
    },
    InternalClear,
    InternalGetCodecCount,
    InternalGetCodec,
    InternalGetCodecByID,
    InternalGetHasherCount,
    InternalGetHasher,
    InternalGetHasherByID,
};

// ---------------------------------------------------------------------------------------------
// Thunks of IHashers

UINT32 MOX_STDCALL HashersGetNumHashers(IHashers *self) {
  // This method returns the number itself and has no result code to report through; GetHasherCount
  // is noexcept, so no guard is needed.
  return static_cast<UINT32>(HashersSlot::From(self)->GetHasherCount());
}

HRESULT MOX_STDCALL HashersGetHasherProp(IHashers *self, UINT32 index, PROPID propID, PROPVARIANT *value) {
  try {
    TmoxPropVariant v = HashersSlot::From(self)->GetHasher(static_cast<int>(index))->GetProperty(propID);
    *CheckPointer(value) = DetachProp(v);
    return S_OK;
  } catch (...) {
    return CurrentExceptionToHResult();
  }
}

// Follows the pattern of CodecsCreate: clear the output, look up the hasher, and release an object
// left behind by a call that raised.
HRESULT MOX_STDCALL HashersCreateHasher(IHashers *self, UINT32 index, IHasher **hasher) {
  try {
    CheckPointer(hasher);
    *hasher = nullptr;
    return HashersSlot::From(self)->GetHasher(static_cast<int>(index))->CreateHasher(hasher);
  } catch (...) {
    if (hasher && *hasher) {
      IHasher *stale = *hasher;
      *hasher = nullptr;
      stale->lpVtbl->Release(stale);
    }
    return CurrentExceptionToHResult();
  }
}

const IHashersVtbl kHashersTable = {
    ObjectQueryInterface<HashersSlot, IHashers>,
    ObjectAddRef<HashersSlot, IHashers>,
    ObjectRelease<HashersSlot, IHashers>,
    HashersGetNumHashers,
    HashersGetHasherProp,
    HashersCreateHasher,
};

}  // namespace

// ---------------------------------------------------------------------------------------------
// TmoxArchiveSevenZipCodecs

TmoxArchiveSevenZipCodecs::TmoxArchiveSevenZipCodecs(bool ACodecs, bool AHashers, bool AInternal,
                                                     const std::wstring &AFolder)
    : FTakeCodecs(ACodecs),
      FTakeHashers(AHashers),
      FTakeInternal(AInternal),
      FInternalFace(&kInternalTable, this),
      FHashersFace(&kHashersTable, this) {
  // The destructor does not run for an object whose constructor raises, and the lists would drop
  // their raw pointers without deleting the infos. They are therefore freed here before the
  // exception goes on.
  try {
    Build(AFolder);
  } catch (...) {
    Clear();
    throw;
  }
}

TmoxArchiveSevenZipCodecs::TmoxArchiveSevenZipCodecs(bool ACodecs, bool AHashers, bool AInternal)
    : TmoxArchiveSevenZipCodecs(ACodecs, AHashers, AInternal, ProgramFolder()) {}

// Clearing must happen in the destructor's body, while the list members are alive, because each
// info's destructor reaches back into them.
TmoxArchiveSevenZipCodecs::~TmoxArchiveSevenZipCodecs() { Clear(); }

TmoxRef<TmoxArchiveSevenZipCodecs> TmoxArchiveSevenZipCodecs::Create(bool ACodecs, bool AHashers, bool AInternal,
                                                                     const std::wstring &AFolder) {
  return TmoxRef<TmoxArchiveSevenZipCodecs>(new TmoxArchiveSevenZipCodecs(ACodecs, AHashers, AInternal, AFolder));
}

TmoxRef<TmoxArchiveSevenZipCodecs> TmoxArchiveSevenZipCodecs::Create(bool ACodecs, bool AHashers, bool AInternal) {
  return Create(ACodecs, AHashers, AInternal, ProgramFolder());
}

// Modules go in before the built-in entries and the sort is stable, so of two entries with equal
// names the module's comes first, and an ID lookup meets it first.
void TmoxArchiveSevenZipCodecs::Build(const std::wstring &AFolder) {
  const std::wstring folder = IncludeTrailingSeparator(AFolder);
  std::vector<std::wstring> paths;
  for (const TmoxFolderEntry &entry : ListFolder(folder, ModulePattern()))
    if (!entry.IsDirectory) paths.push_back(folder + entry.Name);
  for (const std::wstring &path : paths) AddModule(path);

  // Built-in entries need both flags: (true, false, true) adds built-in codecs but no built-in
  // hashers.
  if (FTakeCodecs && FTakeInternal) {
    for (const Tmox7zCodecClassRec &rec : Tmox7zCodecs()) {
      try {
        new TmoxArchiveSevenZipInternalCodecInfo(this, rec);  // owned by the codec list
      } catch (...) {
        // That entry is left out.
      }
    }
  }
  if (FTakeHashers && FTakeInternal) {
    for (Tmox7zHasherClass hasherClass : Tmox7zHashers()) {
      try {
        new TmoxArchiveSevenZipInternalHasherInfo(this, hasherClass);  // owned by the hasher list
      } catch (...) {
        // That entry is left out.
      }
    }
  }
  // An exception from either sort is not caught here; it passes to the constructor, which frees
  // both lists.
  SortCodecs();
  SortHashers();
}

// New entries go to the end of the lists without sorting, so a caller that adds a module later
// must sort again if it needs name order.
void TmoxArchiveSevenZipCodecs::AddModule(const std::wstring &APath) {
  std::uint32_t error = 0;
  TmoxLibrary module = TmoxLibrary::Load(APath, error);
  if (!module.IsLoaded()) {
    ReportModuleNotLoaded(FileNameOf(APath), error);
    return;
  }

  // A module whose interface tables are laid out otherwise counts as one without the exports that
  // hand out objects.
  const bool tables = module.SharesInterfaceLayout();
  const bool creates = tables && (module.GetProcAddress("CreateObject") || module.GetProcAddress("CreateDecoder") ||
                                  module.GetProcAddress("CreateEncoder"));
  const bool hasMethodProperty = module.GetProcAddress("GetMethodProperty") != nullptr;
  auto getNumberOfMethods = module.GetProc<GetNumberOfMethodsFunc>("GetNumberOfMethods");
  // GetHashers hands out an interface object, so it is ignored when the tables differ.
  // GetNumberOfMethods yields a plain number and can be looked up either way.
  auto getHashers = tables ? module.GetProc<GetHashersFunc>("GetHashers") : nullptr;

  // All conditions must hold: a module that exports CreateObject but no GetNumberOfMethods, for
  // instance, adds no codec.
  if (FTakeCodecs && creates && hasMethodProperty && getNumberOfMethods) {
    UINT32 count = 0;
    // An implausible count is not cut down to a usable one; the module's codecs are skipped
    // altogether.
    if (SUCCEEDED(getNumberOfMethods(&count)) && PlausibleCount(count)) {
      for (UINT32 i = 0; i < count; ++i) {
        try {
          // i is the module's own index, which is not the list position: if index 2 of four fails,
          // the entries for 0, 1 and 3 remain with their own indexes.
          new TmoxArchiveSevenZipExternalCodecInfo(this, APath, i);  // owned by the codec list
        } catch (...) {
          // That codec is left out.
        }
      }
    }
  }

  if (FTakeHashers && getHashers) {
    try {
      // Scoped inside the block so that the reference is released before the module is unloaded at
      // the end of the function; its Release is code of that module.
      TmoxComPtr<IHashers> hashers;
      if (SUCCEEDED(getHashers(hashers.Put())) && hashers) {
        UINT32 count = hashers->lpVtbl->GetNumHashers(hashers.Get());
        if (!PlausibleCount(count)) count = 0;
        for (UINT32 i = 0; i < count; ++i) {
          try {
            new TmoxArchiveSevenZipExternalHasherInfo(this, APath, i);  // owned by the hasher list
          } catch (...) {
            // That hasher is left out.
          }
        }
      }
    } catch (...) {
      // A module whose hashers cannot be counted contributes none.
    }
  }
  // The module is unloaded here; the infos load it again on first use.
}

// Pointers obtained earlier from GetCodec or GetHasher dangle after this. The registry itself
// stays usable: counts are 0 and the next append starts a new list.
void TmoxArchiveSevenZipCodecs::Clear() {
  FreeAll(FCodecs);
  FreeAll(FHashers);
}

int TmoxArchiveSevenZipCodecs::GetCodecCount() const noexcept { return FCodecs ? static_cast<int>(FCodecs->size()) : 0; }

TmoxArchiveSevenZipCodecInfo *TmoxArchiveSevenZipCodecs::GetCodec(int AIndex) const { return ItemAt(FCodecs, AIndex); }

TmoxArchiveSevenZipCodecInfo *TmoxArchiveSevenZipCodecs::GetCodecByID(UINT64 AID) const {
  return FirstWithID(FCodecs, AID);
}

int TmoxArchiveSevenZipCodecs::GetHasherCount() const noexcept {
  return FHashers ? static_cast<int>(FHashers->size()) : 0;
}

TmoxArchiveSevenZipHasherInfo *TmoxArchiveSevenZipCodecs::GetHasher(int AIndex) const {
  return ItemAt(FHashers, AIndex);
}

TmoxArchiveSevenZipHasherInfo *TmoxArchiveSevenZipCodecs::GetHasherByID(UINT64 AID) const {
  return FirstWithID(FHashers, AID);
}

// Sorting can also shorten a list, because modules with an unreadable name are dropped, so counts
// and positions taken earlier no longer hold.
void TmoxArchiveSevenZipCodecs::SortCodecs() { SortByName(FCodecs); }
void TmoxArchiveSevenZipCodecs::SortHashers() { SortByName(FHashers); }

void TmoxArchiveSevenZipCodecs::AppendCodecInfo(TmoxArchiveSevenZipCodecInfo *AInfo) { Append(FCodecs, AInfo); }
void TmoxArchiveSevenZipCodecs::RemoveCodecInfo(TmoxArchiveSevenZipCodecInfo *AInfo) noexcept { Remove(FCodecs, AInfo); }
void TmoxArchiveSevenZipCodecs::AppendHasherInfo(TmoxArchiveSevenZipHasherInfo *AInfo) { Append(FHashers, AInfo); }
void TmoxArchiveSevenZipCodecs::RemoveHasherInfo(TmoxArchiveSevenZipHasherInfo *AInfo) noexcept {
  Remove(FHashers, AInfo);
}

// The cast holds because the internal table begins with the ICompressCodecsInfo2 table, which in
// turn begins with that of ICompressCodecsInfo.
ICompressCodecsInfo2 *TmoxArchiveSevenZipCodecs::CodecsInfo2Interface() noexcept {
  return reinterpret_cast<ICompressCodecsInfo2 *>(FInternalFace.Get());
}

ICompressCodecsInfo *TmoxArchiveSevenZipCodecs::CodecsInfoInterface() noexcept {
  return reinterpret_cast<ICompressCodecsInfo *>(FInternalFace.Get());
}

// IID_IMoxUnknown yields the codec face even when the request came through the hasher face, so a
// caller comparing these pointers sees one object.
void *TmoxArchiveSevenZipCodecs::FindInterface(const GUID &iid) noexcept {
  // One table serves the codec interfaces: each extends the one before it.
  if (iid == IID_IMoxUnknown || iid == IID_IInternalCompressCodecs || iid == IID_ICompressCodecsInfo2 ||
      iid == IID_ICompressCodecsInfo)
    return FInternalFace.Get();
  if (iid == IID_IHashers) return FHashersFace.Get();
  return nullptr;
}
