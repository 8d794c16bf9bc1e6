#include "ridavModules.h"

#include "mox7zDllParameters.h"
#include "moxArchiveSevenZipCodecs.h"
#include "moxFormats.h"
#include "moxModule.h"

namespace {

std::wstring FolderOrProgram(const std::wstring &folder) {
  return folder.empty() ? ProgramFolder() : IncludeTrailingSeparator(folder);
}

// The file name of a module path, without its folder.
std::wstring FileNameOf(const std::wstring &path) {
  const auto slash = path.find_last_of(L"/\\");
  return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

}  // namespace

TmoxParameterSetPtr CreateRootSet(const std::wstring &folder) {
  const TmoxRef<TmoxFormats> root = CreateFormats(FolderOrProgram(folder));
  return TmoxParameterSetPtr(root->Interface());
}

std::vector<TridavFormatRow> ListFormats(const std::wstring &folder) {
  const TmoxRef<TmoxFormats> root = CreateFormats(FolderOrProgram(folder));
  std::vector<TridavFormatRow> rows{{L"7z", CLSID_7zFormat, std::nullopt}};
  const Tmox7zDlls &modules = root->GetModules();
  for (int m = 0; m < modules.Count(); ++m) {
    Tmox7zDll &dll = *modules.GetDll(m);
    for (UINT32 i = 0; i < dll.FormatCount(); ++i)
      if (dll.GetFormatBool(i, kHandlerPropUpdate))
        rows.push_back({dll.GetFormatString(i, kHandlerPropName), dll.GetFormatGUID(i, kHandlerPropClassID),
                        FileNameOf(dll.FileName())});
  }
  return rows;
}

std::vector<TridavCodecRow> ListCodecs(const std::wstring &folder) {
  const auto registry = TmoxArchiveSevenZipCodecs::Create(true, false, false, FolderOrProgram(folder));
  std::vector<TridavCodecRow> rows;
  for (int i = 0; i < registry->GetCodecCount(); ++i) {
    TmoxArchiveSevenZipCodecInfo *c = registry->GetCodec(i);
    rows.push_back({c->GetID(), c->GetName(), c->GetEncoderIsAssigned(), c->GetDecoderIsAssigned(),
                    FileNameOf(c->GetFileName())});
  }
  return rows;
}

std::vector<TridavHasherRow> ListHashers(const std::wstring &folder) {
  const auto registry = TmoxArchiveSevenZipCodecs::Create(false, true, false, FolderOrProgram(folder));
  std::vector<TridavHasherRow> rows;
  for (int i = 0; i < registry->GetHasherCount(); ++i) {
    TmoxArchiveSevenZipHasherInfo *h = registry->GetHasher(i);
    rows.push_back({h->GetID(), h->GetName(), h->GetDigestSize(), FileNameOf(h->GetFileName())});
  }
  return rows;
}
