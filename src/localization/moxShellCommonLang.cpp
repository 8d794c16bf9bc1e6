/*
 * Keeps texts by tag in one table per language and creates a table when its language is first
 * asked for. GetCurrentLanguage passes the current language id to GetLanguage, which finds the
 * table or builds and fills it; TryGetValue then looks tags up through an index that is rebuilt
 * after additions. Tables enter their owner's list on construction and leave it on destruction.
 * Methods call one another while holding a lock, so one thread must be able to enter it
 * repeatedly, even to write inside its own read.
 */
#include "moxShellCommonLang.h"

#include <algorithm>
#include <stdexcept>

LANGID GetUILanguage() { return SystemUILanguage(); }

namespace {

[[noreturn]] void RaiseListIndexError(int index) {
  throw std::out_of_range("List index out of bounds (" + std::to_string(index) + ")");
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// TmoxShellLanguage

TmoxShellLanguage::TmoxShellLanguage(TmoxShellLanguages *owner, LANGID langID)
    : FOwner(owner), FLangID(langID), FIndex(256) {
  if (!FOwner) return;
  TmoxWriteLock write(FOwner->Lock());
  if (!FOwner->FLangs) FOwner->FLangs = std::make_unique<std::vector<TmoxShellLanguage *>>();
  FOwner->FLangs->push_back(this);
}

// Leaves the owner's list first, so a table deleted directly leaves no dangling pointer for
// GetLanguage or Clear to meet.
TmoxShellLanguage::~TmoxShellLanguage() {
  if (!FOwner) return;
  TmoxWriteLock write(FOwner->Lock());
  if (auto *langs = FOwner->FLangs.get()) {
    const auto it = std::find(langs->begin(), langs->end(), this);
    if (it != langs->end()) langs->erase(it);
  }
  FOwner = nullptr;
}

void TmoxShellLanguage::UpdateIndex() {
  TmoxWriteLock write(Lock());
  // Tested under the write lock, because another thread may have rebuilt the index while this one
  // waited.
  if (FIndexValid) return;
  FIndex.clear();
  for (int i = 0; i < static_cast<int>(FEntries.size()); ++i) FIndex.emplace(FEntries[i]->Tag, i);
  FIndexValid = true;
}

void TmoxShellLanguage::SetValue(const std::wstring &tag, const std::wstring &text) {
  TmoxWriteLock write(Lock());
  UpdateIndex();
  const auto found = FIndex.find(tag);
  if (found != FIndex.end()) {
    FEntries[found->second]->Value = text;
    return;
  }
  // Each entry is allocated separately, so pointers from GetTagValue survive growth of the vector.
  // The index does not know the new entry yet, hence the cleared flag.
  auto entry = std::make_unique<TmoxShellTagValue>(TmoxShellTagValue{tag, text});
  FEntries.push_back(std::move(entry));
  FIndexValid = false;
}

void TmoxShellLanguage::SetValue(int tag, const std::wstring &text) { SetValue(std::to_wstring(tag), text); }

bool TmoxShellLanguage::TryGetValue(const std::wstring &tag, std::wstring &text) {
  TmoxReadLock read(Lock());
  UpdateIndex();  // takes the write lock inside the read lock
  const auto found = FIndex.find(tag);
  if (found == FIndex.end()) {
    // An unknown tag comes back as its own text, so tag 120 gives "120" and false.
    text = tag;
    return false;
  }
  text = FEntries[found->second]->Value;
  return true;
}

int TmoxShellLanguage::Count() {
  TmoxReadLock read(Lock());
  return static_cast<int>(FEntries.size());
}

PmoxShellTagValue TmoxShellLanguage::GetTagValue(int index) {
  TmoxReadLock read(Lock());
  if (index < 0 || index >= static_cast<int>(FEntries.size())) RaiseListIndexError(index);
  return FEntries[index].get();
}

// ---------------------------------------------------------------------------------------------
// TmoxShellLanguages

TmoxShellLanguages::~TmoxShellLanguages() { Clear(); }

void TmoxShellLanguages::FillLanguage(TmoxShellLanguage &) {}

// The list owns its tables, so pointers obtained from GetLanguage or GetLang_ end here.
void TmoxShellLanguages::Clear() {
  TmoxWriteLock write(Lock());
  // Each table removes itself from the list as it goes.
  while (FLangs && !FLangs->empty()) delete FLangs->back();
  FLangs.reset();
}

int TmoxShellLanguages::Count() {
  TmoxReadLock read(Lock());
  return FLangs ? static_cast<int>(FLangs->size()) : 0;
}

TmoxShellLanguage *TmoxShellLanguages::GetLang_(int index) {
  TmoxReadLock read(Lock());
  if (!FLangs || index < 0 || index >= static_cast<int>(FLangs->size())) RaiseListIndexError(index);
  return (*FLangs)[index];
}

TmoxShellLanguage *TmoxShellLanguages::GetCurrentLanguage() {
  const LANGID id = GetUILanguage();  // asked before any lock is taken
  return GetLanguage(id);
}

TmoxShellLanguage *TmoxShellLanguages::GetLanguage(LANGID langID) {
  // Held from the search to the end of the filling, so two threads asking for the same new
  // language cannot both create it.
  TmoxWriteLock write(Lock());
  for (int i = 0, n = Count(); i < n; ++i) {
    TmoxShellLanguage *lang = GetLang_(i);
    if (lang->GetLangID() == langID) return lang;
  }
  // The constructor takes this list's write lock again to append the table.
  auto *lang = new TmoxShellLanguage(this, langID);
  // The table is already in the list, so a request for the same language during filling finds it
  // instead of creating another.
  FillLanguage(*lang);
  return lang;
}

// ---------------------------------------------------------------------------------------------
// TmoxShellLangSourceList

TmoxShellLangSourceList::~TmoxShellLangSourceList() {
  TmoxWriteLock write(Lock());
  while (!FSources.empty()) FSources.pop_back();
}

// Tables filled earlier are not filled again, so a source must be added before the languages it
// serves are first requested.
void TmoxShellLangSourceList::AddSource(std::unique_ptr<TmoxShellLangSource> source) {
  TmoxWriteLock write(Lock());
  FSources.push_back(std::move(source));
}

void TmoxShellLangSourceList::FillLanguage(TmoxShellLanguage &language) {
  TmoxReadLock read(Lock());
  // Sources run in the order added; where two set the same tag through SetValue, the later text
  // stays.
  for (auto &source : FSources) source->FillLanguage(language);
}

int TmoxShellLangSourceList::ObjCount() {
  TmoxReadLock read(Lock());
  return static_cast<int>(FSources.size());
}

TmoxShellLangSource *TmoxShellLangSourceList::GetObj(int index) {
  TmoxReadLock read(Lock());
  if (index < 0 || index >= static_cast<int>(FSources.size())) RaiseListIndexError(index);
  return FSources[index].get();
}
