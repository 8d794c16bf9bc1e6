/*
 * Reads texts from string resources of modules, caches them by UI language, and selects and fills
 * the size patterns. GetString looks in the current language's table first; on a miss it goes
 * through the module cache and the installed services, then stores the text. SizePattern checks
 * what comes back and falls back on a built-in pattern. One lazily created unit holds the shared
 * state: its mutex guards the modules and services, while the text tables use their own locks.
 */
#include "moxShellStrings.h"

#include <memory>
#include <mutex>
#include <vector>

#include "mox7zUtils.h"
#include "moxShellLang.h"
#include "moxResources.h"
#include "moxText.h"
#include "moxVersion.h"

namespace {

struct TCachedModule {
  std::wstring Name;  // as asked for, unexpanded
  void *Handle;
};

// The unit's process-wide state. Members start in declaration order and finish in reverse, after
// the destructor has unloaded the modules: version, critical section, module cache, string cache.
class TStringUnit {
 public:
  TStringUnit() : FServices(DefaultStringModuleServices()) {
    if (!ReadWindowsVersion(FMajor, FMinor)) {
      // Being below 6, this fallback makes SizePattern ask for the shlwapi.dll strings.
      FMajor = 5;
      FMinor = 1;
    }
  }
  ~TStringUnit() { FreeModules(); }

  std::uint32_t Major() const noexcept { return FMajor; }
  std::uint32_t Minor() const noexcept { return FMinor; }
  TmoxShellLanguages &Cache() noexcept { return FCache; }

  TmoxStringModuleServices Services() {
    std::lock_guard guard(FLock);
    return FServices;
  }

  TmoxStringModuleServices ReplaceServices(const TmoxStringModuleServices &services) {
    TmoxStringModuleServices previous;
    {
      std::lock_guard guard(FLock);
      // The old modules go before the services are swapped, because each handle must be freed by
      // the services that loaded it.
      FreeModulesLocked();
      previous = FServices;
      FServices = services;
    }
    // Runs after FLock is released, so the cache's lock is not taken while FLock is held.
    FCache.Clear();
    return previous;
  }

  void *Load(const std::wstring &name) {
    // Held during the load as well, so two threads asking for the same name cannot load it twice.
    std::lock_guard guard(FLock);
    if (!FModules) FModules = std::make_unique<std::vector<TCachedModule>>();
    // The name is compared as it was asked for, so two spellings that expand to the same path get
    // separate entries.
    for (const auto &m : *FModules)
      if (CompareTextLocale(m.Name.c_str(), name.c_str(), /*ignoreCase=*/true) == 0) return m.Handle;
    std::wstring path;
    if (!FServices.ExpandName(name, path)) return nullptr;
    std::uint32_t error = 0;
    void *handle = FServices.Load(path, error);
    if (!handle) throw EOSError(error);
    try {
      ReserveForAppend(*FModules);
      FModules->push_back({name, handle});
    } catch (...) {
      // The handle is not in the cache yet, so nothing else would free it.
      FServices.Free(handle);
      throw;
    }
    return handle;
  }

  void FreeModules() {
    std::lock_guard guard(FLock);
    FreeModulesLocked();
  }

 private:
  // The caller must hold FLock. Handles given out earlier are invalid afterwards.
  void FreeModulesLocked() noexcept {
    if (!FModules) return;
    for (const auto &m : *FModules) FServices.Free(m.Handle);
    FModules->clear();
  }

  std::uint32_t FMajor = 5;
  std::uint32_t FMinor = 1;
  std::mutex FLock;
  std::unique_ptr<std::vector<TCachedModule>> FModules;  // absent until first use
  TmoxStringModuleServices FServices;
  TmoxShellLanguages FCache;
};

TStringUnit &Unit() {
  static TStringUnit unit;
  return unit;
}

// LoadStringW's contract: a text that fills the buffer exactly may be longer, so the buffer
// starts at 256 characters and doubles until the text comes back shorter than the buffer.
std::wstring ReadModuleString(void *module, std::uint32_t id) {
  if (!module) return {};
  // Services() returns a copy, so FLock is not held during the reads.
  const auto read = Unit().Services().ReadString;
  constexpr int kLongest = 1 << 24;  // far beyond any string resource
  int n = 128, r = 0;
  std::wstring result;
  do {
    n *= 2;
    result.assign(static_cast<std::size_t>(n), L'\0');
    // The size passed counts the terminator, which lands in the string's own terminating slot. A
    // text of 300 characters returns 256 on the first pass, equal to n, so the second pass runs
    // with n = 512 and returns 300.
    r = read(module, id, result.data(), n + 1);
  } while (r == n && n < kLongest);
  result.resize(static_cast<std::size_t>(r > 0 ? r : 0));
  return result;
}

// A number of a pattern placeholder; false when there is none or it is unreasonably large.
bool ReadPatternNumber(std::wstring_view p, std::size_t &k, std::size_t &value) {
  constexpr std::size_t kLargest = 4096;
  const std::size_t start = k;
  value = 0;
  for (; k < p.size() && p[k] >= L'0' && p[k] <= L'9'; ++k) {
    value = value * 10 + static_cast<std::size_t>(p[k] - L'0');
    // Checked after each digit, so value never passes 40969 and a long run of digits cannot
    // overflow.
    if (value > kLargest) return false;
  }
  return k > start;
}

// Begin is the index of the percent sign and End is one past the type letter: in "a%-8sb" they are
// 1 and 5. HasPrecision tells a missing precision from ".0", which cuts the argument to nothing.
struct TPlaceholder {
  std::size_t Begin = 0, End = 0;
  bool Left = false;
  std::size_t Width = 0;
  bool HasPrecision = false;
  std::size_t Precision = 0;
};

// % [index ":"] ["-"] [width] ["." precision] type
bool ParseSingleStringPattern(std::wstring_view p, TPlaceholder &found) {
  int count = 0;
  for (std::size_t i = 0; i < p.size(); ++i) {
    if (p[i] != L'%') continue;
    if (i + 1 < p.size() && p[i + 1] == L'%') {
      ++i;
      continue;
    }
    TPlaceholder ph;
    ph.Begin = i;
    std::size_t k = i + 1, number = 0;
    if (ReadPatternNumber(p, k, number) && k < p.size() && p[k] == L':') {
      if (number != 0) return false;  // there is only one argument
      ++k;
    } else {
      // The digits were no index, so they are read again as a width: "%8s" has no colon after the
      // 8.
      k = i + 1;
    }
    if (k < p.size() && p[k] == L'-') {
      ph.Left = true;
      ++k;
    }
    // A width may be missing, hence the test for a digit first; after a dot the number is
    // required, so "%.s" is refused.
    if (k < p.size() && p[k] >= L'0' && p[k] <= L'9' && !ReadPatternNumber(p, k, ph.Width)) return false;
    if (k < p.size() && p[k] == L'.') {
      ++k;
      if (!ReadPatternNumber(p, k, ph.Precision)) return false;
      ph.HasPrecision = true;
    }
    if (k >= p.size() || (p[k] != L's' && p[k] != L'S')) return false;
    if (++count > 1) return false;
    ph.End = k + 1;
    found = ph;
    i = k;
  }
  return count == 1;
}

std::wstring Unescaped(std::wstring_view text) {
  std::wstring out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    out += text[i];
    // The first sign of a pair is kept and the second skipped, so "%%%%" becomes "%%".
    if (text[i] == L'%' && i + 1 < text.size() && text[i + 1] == L'%') ++i;
  }
  return out;
}

// The built-in pattern of a unit in the user interface's language: Russian where the Russian texts
// are read, English otherwise.
struct TBuiltInPattern {
  const wchar_t *English;
  const wchar_t *Russian;
};

std::wstring SizePattern(std::uint32_t shlwApiID, std::uint32_t propSysID, TBuiltInPattern patterns) {
  const wchar_t *builtIn = LanguageReadsRussian(GetUILanguage()) ? patterns.Russian : patterns.English;
  if (!Unit().Services().Available) return builtIn;
  std::wstring text;
  try {
    text = WindowsMajorVersion() < 6 ? GetShlwApiString(shlwApiID) : GetPropSysString(propSysID);
  } catch (const EOSError &) {
    return builtIn;  // the module is missing; the next call tries again
  }
  // An empty text or one such as "%d KB" is refused here, since FormatStringPattern would return
  // it without the number filled in.
  return IsSingleStringPattern(text) ? text : builtIn;
}

}  // namespace

std::uint32_t WindowsMajorVersion() { return Unit().Major(); }
std::uint32_t WindowsMinorVersion() { return Unit().Minor(); }

TmoxShellLanguages &ShellStringCache() { return Unit().Cache(); }

void *LoadStringModule(const std::wstring &name) { return Unit().Load(name); }

void FreeStringModules() { Unit().FreeModules(); }

void *TmoxModule::GetHandle() {
  // A null handle is not remembered, so the next call tries to expand the name again.
  if (!FHandle) FHandle = LoadStringModule(FName);
  return FHandle;
}

std::wstring TmoxShellStrings::GetString(std::uint32_t id) {
  TmoxShellLanguage *table = ShellStringCache().GetCurrentLanguage();
  const std::wstring tag = GetName() + L",StringID" + std::to_wstring(id);
  std::wstring text;
  if (table->TryGetValue(tag, text)) return text;
  // Replaces the tag that the failed lookup left in text. When the module does not load, the
  // exception skips SetValue, so nothing is cached and a later call tries again.
  text = ReadModuleString(GetHandle(), id);
  table->SetValue(tag, text);  // an empty text is cached too
  return text;
}

// The object lives for this call only; what lasts between calls is the module cache and the text
// cache.
std::wstring GetShlwApiString(std::uint32_t id) { return TmoxShlwApiStrings().GetString(id); }
std::wstring GetPropSysString(std::uint32_t id) { return TmoxPropSysStrings().GetString(id); }

std::wstring GetSizeFormatBytes() { return SizePattern(259, 210, {L"%s bytes", L"%s \u0431\u0430\u0439\u0442"}); }
std::wstring GetSizeFormatKB() { return SizePattern(260, 211, {L"%s KB", L"%s \u041A\u0411"}); }
std::wstring GetSizeFormatMB() { return SizePattern(261, 212, {L"%s MB", L"%s \u041C\u0411"}); }
std::wstring GetSizeFormatGB() { return SizePattern(262, 213, {L"%s GB", L"%s \u0413\u0411"}); }
std::wstring GetSizeFormatTB() { return SizePattern(263, 214, {L"%s TB", L"%s \u0422\u0411"}); }
std::wstring GetSizeFormatPB() { return SizePattern(264, 215, {L"%s PB", L"%s \u041F\u0411"}); }
std::wstring GetSizeFormatEB() { return SizePattern(265, 216, {L"%s EB", L"%s \u042D\u0411"}); }

bool IsSingleStringPattern(std::wstring_view pattern) {
  TPlaceholder ph;
  return ParseSingleStringPattern(pattern, ph);
}

std::wstring FormatStringPattern(std::wstring_view pattern, std::wstring_view argument) {
  TPlaceholder ph;
  if (!ParseSingleStringPattern(pattern, ph)) return std::wstring(pattern);
  // The cut comes before the padding: "%8.3s" with "abcdef" gives "abc" behind five spaces, and
  // "%-8.3s" puts the spaces after it.
  std::wstring value(ph.HasPrecision ? argument.substr(0, ph.Precision) : argument);
  if (value.size() < ph.Width) value.insert(ph.Left ? value.size() : 0, ph.Width - value.size(), L' ');
  // Only the pattern's own pieces are unescaped, so percent signs in the argument stay as they
  // are.
  return Unescaped(pattern.substr(0, ph.Begin)) + value + Unescaped(pattern.substr(ph.End));
}

TmoxStringModuleServices DefaultStringModuleServices() {
  // The values are matched to the fields of TmoxStringModuleServices by position, so both must
  // keep the same order.
  return {SystemStringModulesAvailable(), ExpandEnvironmentText, LoadDataModule, FreeDataModule,
          LoadModuleString};
}

TmoxStringModuleServices SetStringModuleServices(const TmoxStringModuleServices &services) {
  return Unit().ReplaceServices(services);
}
