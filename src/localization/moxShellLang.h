// moxShellLang: the program's built-in texts and the process-wide list of language sources.
//
// ShellLangSources() is created on first use with one TmoxShellBaseLangSource registered in it
// (eleven English texts under the integer tags 0 to 10, with Russian texts for Russian,
// Ukrainian and Belarusian tables), and then the fixed texts of moxShellFixedTexts:
//
//   std::wstring caption;
//   ShellLangSources().GetCurrentLanguage()->TryGetValue(L"2", caption);   // "Warning"
//
// Start and shutdown order: the process-wide lists are function-local statics. The first call
// of ShellLangSources() starts the string tables of moxShellStrings first, so at process exit
// the language sources (sources, then tables) are freed before the string cache and the string
// modules. Do not use either list from destructors of other statics.
#pragma once

#include "moxShellCommonLang.h"

class TmoxShellBaseLangSource : public TmoxShellLangSource {
 public:
  // Creates a source and registers it in the list, which owns it from then on.
  static TmoxShellBaseLangSource *Register(TmoxShellLangSourceList &list);
  // The same for the process-wide list.
  static TmoxShellBaseLangSource *Register();

  // Sets the eleven English texts; for a table whose primary language (the low 10 bits of its
  // LANGID) is Russian, Ukrainian or Belarusian, the Russian texts over them.
  void FillLanguage(TmoxShellLanguage &language) override;

 private:
  TmoxShellBaseLangSource() = default;
};

// Whether a LANGID's primary language (its low 10 bits) reads the Russian texts: Russian, and
// Ukrainian and Belarusian, which fall back to them.
bool LanguageReadsRussian(LANGID langID) noexcept;

// The process-wide source list, created on first use with the built-in source registered.
TmoxShellLangSourceList &ShellLangSources();
