// moxArchiveSevenZipCodecs: the registry of the codecs and hashers that modules offer.
//
// TmoxArchiveSevenZipCodecs scans one folder for modules with method exports (and, when asked,
// hasher exports), keeps one info per codec and per hasher, orders both lists by name and answers
// ICompressCodecsInfo, ICompressCodecsInfo2, IHashers and IInternalCompressCodecs (the last for
// code inside the program only).
//
//   TmoxRef<TmoxArchiveSevenZipCodecs> codecs = TmoxArchiveSevenZipCodecs::Create(true, false, false);
//   ICompressCodecsInfo2 *info = codecs->CodecsInfo2Interface();   // hand it to a parameter set
//   for (int i = 0; i < codecs->GetCodecCount(); ++i) codecs->GetCodec(i)->GetName();
//
// Creating a registry may raise: an info whose module cannot be read while the lists are sorted
// ends the construction, and nothing of the half-built registry stays.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "mox7z.h"
#include "mox7zCodec.h"
#include "mox7zHasher.h"
#include "mox7zParameterAPI.h"
#include "mox7zUtils.h"

// IInternalCompressCodecs: ICompressCodecsInfo2 plus the registry's own operations, in the
// program's native calling convention; they exchange the registry's objects and may raise.
struct IInternalCompressCodecs;
struct IInternalCompressCodecsVtbl {
  ICompressCodecsInfo2Vtbl CodecsInfo2;
  void (*Clear)(IInternalCompressCodecs *self);
  int (*GetCodecCount)(IInternalCompressCodecs *self);
  TmoxArchiveSevenZipCodecInfo *(*GetCodec)(IInternalCompressCodecs *self, int AIndex);
  TmoxArchiveSevenZipCodecInfo *(*GetCodecByID)(IInternalCompressCodecs *self, UINT64 AID);
  int (*GetHasherCount)(IInternalCompressCodecs *self);
  TmoxArchiveSevenZipHasherInfo *(*GetHasher)(IInternalCompressCodecs *self, int AIndex);
  TmoxArchiveSevenZipHasherInfo *(*GetHasherByID)(IInternalCompressCodecs *self, UINT64 AID);
};
struct IInternalCompressCodecs {
  const IInternalCompressCodecsVtbl *lpVtbl;
};
constexpr GUID IID_IInternalCompressCodecs = {
    0x366E2DE3, 0xBF63, 0x4FC7, {0x8C, 0xA7, 0x34, 0x69, 0x8A, 0x18, 0x17, 0xA2}};
MOX_SLOT(IInternalCompressCodecsVtbl, Clear, 8);
MOX_SLOT(IInternalCompressCodecsVtbl, GetHasherByID, 14);

// Calling side of IInternalCompressCodecs.
class TmoxInternalCodecsPtr : public TmoxComPtr<IInternalCompressCodecs> {
 public:
  using TmoxComPtr::TmoxComPtr;
  TmoxInternalCodecsPtr(TmoxComPtr<IInternalCompressCodecs> p) noexcept : TmoxComPtr(std::move(p)) {}

  void Clear() const { FPtr->lpVtbl->Clear(FPtr); }
  int GetCodecCount() const { return FPtr->lpVtbl->GetCodecCount(FPtr); }
  TmoxArchiveSevenZipCodecInfo *GetCodec(int AIndex) const { return FPtr->lpVtbl->GetCodec(FPtr, AIndex); }
  TmoxArchiveSevenZipCodecInfo *GetCodecByID(UINT64 AID) const { return FPtr->lpVtbl->GetCodecByID(FPtr, AID); }
  int GetHasherCount() const { return FPtr->lpVtbl->GetHasherCount(FPtr); }
  TmoxArchiveSevenZipHasherInfo *GetHasher(int AIndex) const { return FPtr->lpVtbl->GetHasher(FPtr, AIndex); }
  TmoxArchiveSevenZipHasherInfo *GetHasherByID(UINT64 AID) const { return FPtr->lpVtbl->GetHasherByID(FPtr, AID); }
  TmoxArchiveSevenZipCodecInfo *Codecs(int AIndex) const { return GetCodec(AIndex); }
  TmoxArchiveSevenZipCodecInfo *CodecsByID(UINT64 AID) const { return GetCodecByID(AID); }
  TmoxArchiveSevenZipHasherInfo *Hashers(int AIndex) const { return GetHasher(AIndex); }
  TmoxArchiveSevenZipHasherInfo *HasherByID(UINT64 AID) const { return GetHasherByID(AID); }
};

class TmoxArchiveSevenZipCodecs : public TmoxInterfacedObject {
 public:
  // ACodecs: take the codecs of the modules in AFolder; AHashers: their hashers; AInternal: with
  // either, also the entries of the built-in lists. Raises when sorting cannot read an info.
  TmoxArchiveSevenZipCodecs(bool ACodecs, bool AHashers, bool AInternal, const std::wstring &AFolder);
  // The same over the program's folder.
  TmoxArchiveSevenZipCodecs(bool ACodecs, bool AHashers, bool AInternal);
  ~TmoxArchiveSevenZipCodecs() override;

  static TmoxRef<TmoxArchiveSevenZipCodecs> Create(bool ACodecs, bool AHashers, bool AInternal,
                                                   const std::wstring &AFolder);
  static TmoxRef<TmoxArchiveSevenZipCodecs> Create(bool ACodecs, bool AHashers, bool AInternal);

  // Frees every codec info and then every hasher info, each list from last to first.
  void Clear();
  int GetCodecCount() const noexcept;
  // Raises std::out_of_range for a position outside the list.
  TmoxArchiveSevenZipCodecInfo *GetCodec(int AIndex) const;
  // The first codec in list order with that 64-bit ID, or null.
  TmoxArchiveSevenZipCodecInfo *GetCodecByID(UINT64 AID) const;
  int GetHasherCount() const noexcept;
  TmoxArchiveSevenZipHasherInfo *GetHasher(int AIndex) const;
  TmoxArchiveSevenZipHasherInfo *GetHasherByID(UINT64 AID) const;
  TmoxArchiveSevenZipCodecInfo *Codecs(int AIndex) const { return GetCodec(AIndex); }
  TmoxArchiveSevenZipCodecInfo *CodecsByID(UINT64 AID) const { return GetCodecByID(AID); }
  TmoxArchiveSevenZipHasherInfo *Hashers(int AIndex) const { return GetHasher(AIndex); }
  TmoxArchiveSevenZipHasherInfo *HasherByID(UINT64 AID) const { return GetHasherByID(AID); }

  // Probes one module file: one codec info per method index, one hasher info per hasher. A file
  // that does not load, or lacks the exports, contributes nothing.
  void AddModule(const std::wstring &APath);
  // Orders by name, case-insensitively under the user's locale; equal names keep their order.
  void SortCodecs();
  void SortHashers();

  // Kept up to date by the infos' construction and destruction.
  void AppendCodecInfo(TmoxArchiveSevenZipCodecInfo *AInfo);
  void RemoveCodecInfo(TmoxArchiveSevenZipCodecInfo *AInfo) noexcept;
  void AppendHasherInfo(TmoxArchiveSevenZipHasherInfo *AInfo);
  void RemoveHasherInfo(TmoxArchiveSevenZipHasherInfo *AInfo) noexcept;

  // The binary faces; no reference is added.
  ICompressCodecsInfo2 *CodecsInfo2Interface() noexcept;
  ICompressCodecsInfo *CodecsInfoInterface() noexcept;
  IHashers *HashersInterface() noexcept { return FHashersFace.Get(); }
  IInternalCompressCodecs *InternalInterface() noexcept { return FInternalFace.Get(); }

 protected:
  void *FindInterface(const GUID &iid) noexcept override;

 private:
  void Build(const std::wstring &AFolder);

  std::unique_ptr<std::vector<TmoxArchiveSevenZipCodecInfo *>> FCodecs;
  std::unique_ptr<std::vector<TmoxArchiveSevenZipHasherInfo *>> FHashers;
  bool FTakeCodecs;
  bool FTakeHashers;
  bool FTakeInternal;
  TmoxInterfaceSlot<IInternalCompressCodecs, TmoxArchiveSevenZipCodecs> FInternalFace;
  TmoxInterfaceSlot<IHashers, TmoxArchiveSevenZipCodecs> FHashersFace;
};
