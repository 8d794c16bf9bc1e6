// moxShellFixedTexts: the program's fixed texts in the user's language.
//
// The fixed texts are the program's own captions and messages, and the captions a parameter set
// marks with "@" ("@Ultra", "@Compression level": the system's words, whoever writes them). They
// are written in English, the texts of record, and looked up by that English text in the language
// tables of ShellLangSources(), which a TmoxShellFixedTextSource fills from one built-in table
// (English and Russian; Russian also for Ukrainian and Belarusian). '&' marks the access key a
// text carries in each language:
//
//   FixedText(L"Compression level")              // "Уровень сжатия" under a Russian UI language
//   FixedTextWithKey(L"Compression level")       // "&Уровень сжатия"
//   FixedTextWithKey(L"Out parameters")          // "Out &parameters" under any other one
//   FixedText(L"LZMA2")                          // "LZMA2": a text the table does not hold
//   FormatFixedText(L"%1 does not apply now", {caption})
//
// The language is the UI language (GetUILanguage) unless the program chose another with
// SetTextLanguage (ridav shows English unless told otherwise; tests choose one).
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "moxShellCommonLang.h"

// Fills a new table with the fixed texts: English for every language, Russian for Russian,
// Ukrainian and Belarusian tables. Each tag is the English text without its '&' mark; each value
// the text in the table's language with its mark.
class TmoxShellFixedTextSource : public TmoxShellLangSource {
 public:
  // Creates a source and registers it in the list, which owns it from then on.
  static TmoxShellFixedTextSource *Register(TmoxShellLangSourceList &list);

  void FillLanguage(TmoxShellLanguage &language) override;

 private:
  TmoxShellFixedTextSource() = default;
};

// The language fixed texts are shown in: the one SetTextLanguage chose, else GetUILanguage().
LANGID TextLanguage();
// Chooses the language of the fixed texts for the whole process; 0 follows the UI language again.
void SetTextLanguage(LANGID langID) noexcept;

// The fixed text ENGLISH (as the table's key: without a mark) in the text language, with the
// access-key mark the table gives it there; a text the table does not hold comes back escaped, so
// that a control taking '&' as a mark shows it as written.
std::wstring FixedTextWithKey(std::wstring_view english);
// The same as it is shown, without the mark; a text the table does not hold comes back as given.
std::wstring FixedText(std::wstring_view english);
// FixedText of a message whose %1 to %9 stand for ARGUMENTS in order (a translation may place
// them elsewhere or leave one out); a placeholder without an argument stays as written.
std::wstring FormatFixedText(std::wstring_view english, std::initializer_list<std::wstring_view> arguments);

// Every English fixed text of the built-in table, with its mark (for tests and for checking a
// table against the captions of the built-in sets).
std::vector<std::wstring_view> BuiltInFixedTexts();
