// moxShellCommonLang: thread-safe text tables keyed by the user-interface language.
//
// - TmoxShellLanguage: one table of tag -> text for one LANGID.
// - TmoxShellLanguages: one table per LANGID; GetCurrentLanguage hands out the table of the
//   current UI language, creating it on first use and letting FillLanguage fill it.
// - TmoxShellLangSource / TmoxShellLangSourceList: a list whose FillLanguage asks registered
//   sources, in registration order, to fill each new table.
//
//   TmoxShellLanguages list;
//   TmoxShellLanguage *table = list.GetCurrentLanguage();
//   table->SetValue(L"greeting", L"Hello");
//   std::wstring text;
//   if (table->TryGetValue(L"greeting", text)) ...
//
// Every table and list carries its own multi-reader / single-writer lock. Lock order: a list's
// lock before the lock of one of its tables. A table with an owner is created with new and freed
// by its list (destroying it earlier removes it from the list); a table without an owner belongs
// to whoever created it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "moxLocale.h"
#include "moxShellLock.h"

// The language of the user interface: the system's UI language on Windows, the language of the
// user's messages locale (LC_ALL, LC_MESSAGES, LANG) on Linux.
LANGID GetUILanguage();

// The lock every table and list is built on.
class TmoxShellLockObject {
 public:
  TmoxShellLockObject() = default;
  virtual ~TmoxShellLockObject() = default;
  TmoxShellLockObject(const TmoxShellLockObject &) = delete;
  TmoxShellLockObject &operator=(const TmoxShellLockObject &) = delete;

  void BeginRead() { FLock.BeginRead(); }
  void EndRead() noexcept { FLock.EndRead(); }
  void BeginWrite() { FLock.BeginWrite(); }
  void EndWrite() noexcept { FLock.EndWrite(); }

  TmoxMultiReadExclusiveWriteLock &Lock() noexcept { return FLock; }

 private:
  TmoxMultiReadExclusiveWriteLock FLock;
};

struct TmoxShellTagValue {
  std::wstring Tag;
  std::wstring Value;
};
using PmoxShellTagValue = TmoxShellTagValue *;

class TmoxShellLanguages;

class TmoxShellLanguage : public TmoxShellLockObject {
 public:
  // With an owner the table appends itself to the owner's list (under the owner's write lock).
  TmoxShellLanguage(TmoxShellLanguages *owner, LANGID langID);
  // Removes the table from its owner's list (under the owner's write lock).
  ~TmoxShellLanguage() override;

  // Adds the tag with its text, or replaces the text of an existing tag. Tags compare exactly.
  void SetValue(const std::wstring &tag, const std::wstring &text);
  // The same with the tag written as a decimal number.
  void SetValue(int tag, const std::wstring &text);
  // True and the text when the tag exists; false with Text set to the tag itself otherwise.
  bool TryGetValue(const std::wstring &tag, std::wstring &text);

  int Count();
  // The record at a position, in insertion order; std::out_of_range outside 0..Count()-1.
  PmoxShellTagValue GetTagValue(int index);
  PmoxShellTagValue TagValues(int index) { return GetTagValue(index); }

  LANGID GetLangID() const noexcept { return FLangID; }
  TmoxShellLanguages *GetOwner() const noexcept { return FOwner; }

 private:
  void UpdateIndex();

  TmoxShellLanguages *FOwner;
  LANGID FLangID;
  std::vector<std::unique_ptr<TmoxShellTagValue>> FEntries;
  std::unordered_map<std::wstring, int> FIndex;  // tag -> position in FEntries
  bool FIndexValid = false;
};

class TmoxShellLanguages : public TmoxShellLockObject {
 public:
  TmoxShellLanguages() = default;
  // Frees every table, from the last to the first.
  ~TmoxShellLanguages() override;

  // Fills a table that has just been created for a new language; does nothing here.
  virtual void FillLanguage(TmoxShellLanguage &language);

  int Count();
  // The table at a position; std::out_of_range outside 0..Count()-1.
  TmoxShellLanguage *GetLang_(int index);
  TmoxShellLanguage *Langs(int index) { return GetLang_(index); }

  // The table of GetUILanguage().
  TmoxShellLanguage *GetCurrentLanguage();
  // The table of a given LANGID, created and filled on first use. A table stays in the list
  // even when FillLanguage fails.
  TmoxShellLanguage *GetLanguage(LANGID langID);

  // Frees every table, from the last to the first. Pointers to them become invalid.
  void Clear();

 private:
  friend class TmoxShellLanguage;

  // Absent until the first table is added.
  std::unique_ptr<std::vector<TmoxShellLanguage *>> FLangs;
};

// A provider of texts for new tables.
class TmoxShellLangSource {
 public:
  TmoxShellLangSource() = default;
  virtual ~TmoxShellLangSource() = default;
  TmoxShellLangSource(const TmoxShellLangSource &) = delete;
  TmoxShellLangSource &operator=(const TmoxShellLangSource &) = delete;

  virtual void FillLanguage(TmoxShellLanguage &language) = 0;
};

class TmoxShellLangSourceList : public TmoxShellLanguages {
 public:
  TmoxShellLangSourceList() = default;
  // Frees the sources from the last to the first, then the tables.
  ~TmoxShellLangSourceList() override;

  // Takes ownership of the source; sources fill new tables in registration order.
  void AddSource(std::unique_ptr<TmoxShellLangSource> source);

  // Asks every registered source, in registration order, to fill the table.
  void FillLanguage(TmoxShellLanguage &language) override;

  int ObjCount();
  // The source at a position; std::out_of_range outside 0..ObjCount()-1.
  TmoxShellLangSource *GetObj(int index);
  TmoxShellLangSource *Objs(int index) { return GetObj(index); }

 private:
  std::vector<std::unique_ptr<TmoxShellLangSource>> FSources;
};
