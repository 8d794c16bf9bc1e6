#include "ridavModules.h"

#include <new>
#include <optional>

#include "mox7zDllParameters.h"
#include "moxArchiveSevenZipCodecs.h"
#include "moxFormats.h"
#include "moxModule.h"

namespace {

std::wstring FolderOrProgram(const std::wstring &folder) {
  return folder.empty() ? ProgramFolder() : IncludeTrailingSeparator(folder);
}

}  // namespace

TmoxParameterSetPtr CreateRootSet(const std::wstring &folder) {
  const TmoxRef<TmoxFormats> root = CreateFormats(FolderOrProgram(folder));
  return TmoxParameterSetPtr(root->Interface());
}

// The formats the dialog's "Format" list offers, from the root set that builds it.
std::vector<TridavFormatRow> ListFormats(const std::wstring &folder) {
  const TmoxRef<TmoxFormats> root = CreateFormats(FolderOrProgram(folder));
  std::vector<TridavFormatRow> rows;
  for (const TmoxFormatEntry &f : root->GetFormatEntries()) {
    std::optional<std::wstring> module;
    if (!f.ModuleFile.empty()) module = FileNameOf(f.ModuleFile);
    rows.push_back({f.Name, f.ClassID, module});
  }
  return rows;
}

// The registry the 7z set is handed; a codec whose properties cannot be read is left out, as the
// 7z set leaves it out of its methods.
std::vector<TridavCodecRow> ListCodecs(const std::wstring &folder) {
  const auto registry = TmoxArchiveSevenZipCodecs::Create(true, false, false, FolderOrProgram(folder));
  std::vector<TridavCodecRow> rows;
  for (int i = 0; i < registry->GetCodecCount(); ++i) {
    TmoxArchiveSevenZipCodecInfo *c = registry->GetCodec(i);
    try {
      rows.push_back({c->GetID(), c->GetName(), c->GetEncoderIsAssigned(), c->GetDecoderIsAssigned(),
                      FileNameOf(c->GetFileName())});
    } catch (const std::bad_alloc &) {
      throw;
    } catch (...) {
      // Not listed, as the dialog does not list it.
    }
  }
  return rows;
}

std::vector<TridavHasherRow> ListHashers(const std::wstring &folder) {
  const auto registry = TmoxArchiveSevenZipCodecs::Create(false, true, false, FolderOrProgram(folder));
  std::vector<TridavHasherRow> rows;
  for (int i = 0; i < registry->GetHasherCount(); ++i) {
    TmoxArchiveSevenZipHasherInfo *h = registry->GetHasher(i);
    try {
      rows.push_back({h->GetID(), h->GetName(), h->GetDigestSize(), FileNameOf(h->GetFileName())});
    } catch (const std::bad_alloc &) {
      throw;
    } catch (...) {
      // Not listed, as its codecs would not be.
    }
  }
  return rows;
}
