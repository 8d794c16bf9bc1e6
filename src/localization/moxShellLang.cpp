/*
 * Keeps two parallel arrays of built-in texts and builds the process-wide source list. The first
 * ShellLangSources() call registers the base source, then the fixed-text source; FillLanguage
 * writes the base texts into a table it is given. LanguageReadsRussian decides for both sources
 * whether Russian texts apply.
 */
#include "moxShellLang.h"

#include <memory>

#include "moxShellFixedTexts.h"
#include "moxShellStrings.h"

namespace {

// A text's position is its integer tag, so inserting or reordering entries changes what existing
// lookups return.
constexpr const wchar_t *kEnglishTexts[] = {
    L"Information",
    L"Confirmation",
    L"Warning",
    L"Calculating...",
    L"Uploading...",
    L"Next volumn is required",
    L"You need to have the following volume to continue extraction:",
    L"New  folder",
    L"Enter new folder name:",
    L"Error %s: %s",
    L"No error description available",
};

constexpr const wchar_t *kRussianTexts[] = {
    L"Информация",
    L"Подтверждение",
    L"Предупреждение",
    L"Оценка...",
    L"Отправка...",
    L"Требуется следующий том",
    L"Вы должны иметь следующий том для продолжения извлечения:",
    L"Новая папка",
    L"Введите имя новой папки:",
    L"Ошибка %s: %s",
    L"Отсутствует описание ошибки",
};

// Compares counts alone: two swapped translations would still compile.
static_assert(std::size(kEnglishTexts) == std::size(kRussianTexts));

constexpr LANGID kLangRussian = 0x19;
constexpr LANGID kLangUkrainian = 0x22;
constexpr LANGID kLangBelarusian = 0x23;

}  // namespace

TmoxShellBaseLangSource *TmoxShellBaseLangSource::Register(TmoxShellLangSourceList &list) {
  std::unique_ptr<TmoxShellBaseLangSource> source(new TmoxShellBaseLangSource());
  // Taken before the move, which leaves source null.
  TmoxShellBaseLangSource *registered = source.get();
  list.AddSource(std::move(source));
  return registered;
}

TmoxShellBaseLangSource *TmoxShellBaseLangSource::Register() { return Register(ShellLangSources()); }

void TmoxShellBaseLangSource::FillLanguage(TmoxShellLanguage &language) {
  for (int tag = 0; tag < static_cast<int>(std::size(kEnglishTexts)); ++tag)
    language.SetValue(tag, kEnglishTexts[tag]);
  if (!LanguageReadsRussian(language.GetLangID())) return;
  for (int tag = 0; tag < static_cast<int>(std::size(kRussianTexts)); ++tag)
    language.SetValue(tag, kRussianTexts[tag]);
}

TmoxShellLangSourceList &ShellLangSources() {
  static TmoxShellLangSourceList &sources = []() -> TmoxShellLangSourceList & {
    // The string tables start first so that they finish last.
    ShellStringCache();
    static TmoxShellLangSourceList list;
    // Passes the list explicitly: Register() without arguments would re-enter ShellLangSources()
    // while its static is still being initialized, which is undefined behavior.
    TmoxShellBaseLangSource::Register(list);
    TmoxShellFixedTextSource::Register(list);
    return list;
  }();
  return sources;
}

bool LanguageReadsRussian(LANGID langID) noexcept {
  // Drops the sublanguage bits: 0x0419 & 0x3FF gives 0x19, kLangRussian.
  const LANGID primary = langID & 0x3FF;
  return primary == kLangRussian || primary == kLangUkrainian || primary == kLangBelarusian;
}
