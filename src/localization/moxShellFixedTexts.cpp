#include "moxShellFixedTexts.h"

#include <atomic>
#include <memory>

#include "moxMnemonic.h"
#include "moxShellLang.h"

namespace {

// The one table of fixed texts: English, the texts of record, and beside it each language the
// program carries. A new language is a new column and a line in TmoxShellFixedTextSource::
// FillLanguage. '&' marks the access key of a caption (unique among the captions one dialog shows
// together, in each language); texts shown where no key is taken carry none. %1, %2, ... are the
// arguments of a message, in the order the program passes them.
struct TmoxFixedTextRec {
  const wchar_t *English;
  const wchar_t *Russian;
};

constexpr TmoxFixedTextRec kFixedTexts[] = {
    // The window and its fixed controls.
    {L"Compress dialog", L"Диалог сжатия"},
    {L"Out &parameters", L"&Выходные параметры"},
    {L"&Reset", L"&Сброс"},
    {L"Memory for compressing:", L"Память для сжатия:"},
    {L"Memory for decompressing:", L"Память для распаковки:"},
    {L"unknown", L"неизвестно"},
    {L"%1, more than this computer has (%2)", L"%1, больше, чем есть у этого компьютера (%2)"},
    {L"Not applied", L"Не применено"},
    {L"The chosen format offers no settings.", L"Выбранный формат не имеет параметров."},
    // Group boxes, by category.
    {L"Compression", L"Сжатие"},
    {L"Store options", L"Параметры хранения"},
    {L"Encryption", L"Шифрование"},
    {L"Container options", L"Параметры контейнера"},
    {L"Other", L"Другое"},
    // Captions of parameters ("@" captions and the format list's own).
    {L"&Format", L"&Формат"},
    {L"Compression &level", L"&Уровень сжатия"},
    {L"Compression &method", L"&Метод сжатия"},
    {L"Compression s&ubmethod", L"Подметод с&жатия"},
    {L"&Dictionary size", L"Размер с&ловаря"},
    {L"&Word size", L"Ра&змер слова"},
    {L"&Solid block size", L"Размер &блока"},
    {L"Number of p&asses", L"Число про&ходов"},
    {L"&Threads", L"Число &потоков"},
    {L"S&ort files", L"Со&ртировать файлы"},
    {L"&Encrypt archive", L"&Шифровать архив"},
    {L"Encrypt file &names", L"Шифровать &имена файлов"},
    {L"Encr&yption method", L"Мет&од шифрования"},
    // Entries of lists.
    {L"Store", L"Без сжатия"},
    {L"Fastest", L"Скоростной"},
    {L"Fast", L"Быстрый"},
    {L"Normal", L"Нормальный"},
    {L"Maximum", L"Максимальный"},
    {L"Ultra", L"Ультра"},
    {L"Auto", L"Авто"},
    {L"Non solid", L"Не непрерывный"},
    {L"Solid", L"Непрерывный"},
    {L"None (store only)", L"Нет (только хранение)"},
    // Why the "Out parameters" edit refuses an item (the item itself goes before the text).
    {L"not a setting (KEY=VALUE, or KEY for a switch that is on)",
     L"не параметр (КЛЮЧ=ЗНАЧЕНИЕ или КЛЮЧ для включённого переключателя)"},
    {L"needs a value (KEY=VALUE)", L"нужно значение (КЛЮЧ=ЗНАЧЕНИЕ)"},
    {L"not a switch (on, off, +, -, true, false)", L"не переключатель (on, off, +, -, true, false)"},
    {L"not a size", L"не размер"},
    {L"not a number", L"не число"},
    {L"does not fit: it takes 0 to 4294967295", L"не помещается: допустимо от 0 до 4294967295"},
    {L"the dialog has no control for its type", L"в окне нет элемента для его типа"},
    {L"not one of the %1: %3", L"нет в списке %2: %3"},
    {L"a method does not apply at level Store (7-Zip would compress with it at its lowest level)",
     L"метод неприменим на уровне \"Без сжатия\" (7-Zip сжал бы им на самом низком уровне)"},
    {L"not a method with its properties (METHOD:KEY=VALUE:...)",
     L"не метод со свойствами (МЕТОД:КЛЮЧ=ЗНАЧЕНИЕ:...)"},
    {L"names several settings in %1", L"обозначает несколько параметров в %1"},
    {L"%1 does not apply now", L"%1 сейчас не применяется"},
    {L"with no thread count named the format writes another stream, which the dialog does not write",
     L"без указанного числа потоков формат пишет другой поток, которого окно не пишет"},
    {L"no such setting in %1", L"в %1 нет такого параметра"},
    {L"it reports what other settings decide, and writes %1 now",
     L"он показывает то, что задают другие параметры, и сейчас пишет %1"},
    {L"%1 refused it (%2)", L"%1 не принимает это значение (%2)"},
    {L"the line is for the format %1; the chosen format is %2", L"строка для формата %1, а выбран формат %2"},
    // The "Out parameters" edit's context menu: the system edit menu's entries, then the command line.
    {L"&Undo\tCtrl+Z", L"&Отменить\tCtrl+Z"},
    {L"Cu&t\tCtrl+X", L"&Вырезать\tCtrl+X"},
    {L"&Copy\tCtrl+C", L"&Копировать\tCtrl+C"},
    {L"&Paste\tCtrl+V", L"Вст&авить\tCtrl+V"},
    {L"&Delete\tDel", L"&Удалить\tDel"},
    {L"Select &All\tCtrl+A", L"Выделить в&сё\tCtrl+A"},
    {L"Copy as 7-Zip co&mmand line", L"Копировать как командную с&троку 7-Zip"},
    {L"7-Zip switches", L"Ключи 7-Zip"},
    // Why the settings cannot be written as a 7-Zip command line.
    {L"The settings cannot be written as a 7-Zip command line: %1.", L"Параметры нельзя записать командной строкой 7-Zip: %1."},
    {L"the format's name %1 cannot be written as 7-Zip's -t switch", L"имя формата %1 нельзя записать ключом -t 7-Zip"},
    {L"%1 is no setting 7-Zip's command line takes", L"%1 — не параметр, который принимает командная строка 7-Zip"},
    {L"%1 cannot be written as a 7-Zip switch: a shell would not pass it as one word",
     L"%1 нельзя записать ключом 7-Zip: оболочка не передаст его одним словом"},
    {L"the settings belong to no format that 7-Zip's -t switch names",
     L"параметры не относятся ни к одному формату, который называет ключ -t 7-Zip"},
    {L"the settings of %1 come from its module's own parameter set, whose keys 7-Zip's command line does not know",
     L"параметры %1 заданы собственным набором параметров модуля, ключей которого командная строка 7-Zip не знает"},
};

std::atomic<LANGID> &ChosenTextLanguage() {
  static std::atomic<LANGID> language{0};
  return language;
}

// "%1" to "%9" replaced by their arguments; any other '%' stays.
std::wstring ReplacePlaceholders(std::wstring_view text, std::initializer_list<std::wstring_view> arguments) {
  std::wstring result;
  result.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == L'%' && i + 1 < text.size() && text[i + 1] >= L'1' && text[i + 1] <= L'9') {
      const auto index = static_cast<std::size_t>(text[i + 1] - L'1');
      if (index < arguments.size()) {
        result += *(arguments.begin() + index);
        ++i;
        continue;
      }
    }
    result += text[i];
  }
  return result;
}

}  // namespace

TmoxShellFixedTextSource *TmoxShellFixedTextSource::Register(TmoxShellLangSourceList &list) {
  std::unique_ptr<TmoxShellFixedTextSource> source(new TmoxShellFixedTextSource());
  TmoxShellFixedTextSource *registered = source.get();
  list.AddSource(std::move(source));
  return registered;
}

void TmoxShellFixedTextSource::FillLanguage(TmoxShellLanguage &language) {
  const bool russian = LanguageReadsRussian(language.GetLangID());
  for (const TmoxFixedTextRec &text : kFixedTexts)
    language.SetValue(MnemonicFreeText(text.English), russian ? text.Russian : text.English);
}

LANGID TextLanguage() {
  const LANGID chosen = ChosenTextLanguage().load(std::memory_order_relaxed);
  return chosen ? chosen : GetUILanguage();
}

void SetTextLanguage(LANGID langID) noexcept { ChosenTextLanguage().store(langID, std::memory_order_relaxed); }

namespace {

// The text of the table in the text language, with its mark; false for a text it does not hold.
bool LookUpFixedText(std::wstring_view english, std::wstring &text) {
  return ShellLangSources().GetLanguage(TextLanguage())->TryGetValue(std::wstring(english), text);
}

}  // namespace

std::wstring FixedTextWithKey(std::wstring_view english) {
  std::wstring text;
  return LookUpFixedText(english, text) ? text : EscapeMnemonics(english);
}

std::wstring FixedText(std::wstring_view english) {
  std::wstring text;
  return LookUpFixedText(english, text) ? MnemonicFreeText(text) : std::wstring(english);
}

std::wstring FormatFixedText(std::wstring_view english, std::initializer_list<std::wstring_view> arguments) {
  return ReplacePlaceholders(FixedText(english), arguments);
}

std::vector<std::wstring_view> BuiltInFixedTexts() {
  std::vector<std::wstring_view> texts;
  for (const TmoxFixedTextRec &text : kFixedTexts) texts.emplace_back(text.English);
  return texts;
}
