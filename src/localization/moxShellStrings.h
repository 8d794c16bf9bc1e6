// moxShellStrings: user-interface texts read from string resources of system modules, cached
// per UI language, and the seven patterns with which byte sizes are shown.
//
//   std::wstring pattern = GetSizeFormatMB();                 // "%s MB"
//   std::wstring text = FormatStringPattern(pattern, L"64");  // "64 MB"
//
//   std::wstring s = GetPropSysString(212);                   // one resource, read once per language
//
// Modules are loaded once per process as data files and kept until FreeStringModules (at
// shutdown); texts are kept in ShellStringCache(), one table per UI language, under the tag
// "<module name>,StringID<id>". On Windows before version 6 the size patterns come from
// shlwapi.dll (IDs 259 to 265), later from propsys.dll (IDs 210 to 216). Where the module or the
// resource is missing, or its text is not a pattern with exactly one string placeholder, the
// built-in patterns are used ("%s bytes", "%s KB", "%s MB", "%s GB", "%s TB", "%s PB",
// "%s EB"; in Russian where the user interface reads the Russian texts, see moxShellLang); systems
// without such modules (Linux) always use them.
//
// The string cache and the module cache are function-local statics, created on first use and
// freed at process exit after the language sources of moxShellLang (see there).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "moxShellCommonLang.h"

// The Windows version read once at start: 5.1 where the system cannot tell (and on Linux).
std::uint32_t WindowsMajorVersion();
std::uint32_t WindowsMinorVersion();

// The texts already read, one table per UI language (a plain TmoxShellLanguages).
TmoxShellLanguages &ShellStringCache();

// The handle of the named module, loaded once as a data file; names compare without regard to
// case and may hold %NAME% environment references. Null when the name cannot be expanded (nothing
// is cached then); raises EOSError when the module does not load.
void *LoadStringModule(const std::wstring &name);
// Unloads every cached module and empties the module cache.
void FreeStringModules();

class TmoxModule {
 public:
  explicit TmoxModule(std::wstring name) : FName(std::move(name)) {}
  virtual ~TmoxModule() = default;

  const std::wstring &GetName() const noexcept { return FName; }
  // The module's handle, taken from LoadStringModule on first use (the module cache owns it).
  void *GetHandle();

 private:
  std::wstring FName;
  void *FHandle = nullptr;
};

class TmoxShellStrings : public TmoxModule {
 public:
  using TmoxModule::TmoxModule;

  // The text of string resource ID (empty when the module has none), from the cache of the
  // current UI language or read from the module and cached. Raises EOSError when the module
  // does not load.
  std::wstring GetString(std::uint32_t id);
  std::wstring Strings(std::uint32_t id) { return GetString(id); }
};

class TmoxShlwApiStrings : public TmoxShellStrings {
 public:
  TmoxShlwApiStrings() : TmoxShellStrings(L"shlwapi.dll") {}
};

class TmoxPropSysStrings : public TmoxShellStrings {
 public:
  TmoxPropSysStrings() : TmoxShellStrings(L"propsys.dll") {}
};

std::wstring GetShlwApiString(std::uint32_t id);
std::wstring GetPropSysString(std::uint32_t id);

// The byte-size patterns, each with one string placeholder for the formatted number.
std::wstring GetSizeFormatBytes();
std::wstring GetSizeFormatKB();
std::wstring GetSizeFormatMB();
std::wstring GetSizeFormatGB();
std::wstring GetSizeFormatTB();
std::wstring GetSizeFormatPB();
std::wstring GetSizeFormatEB();

// True when the pattern holds exactly one placeholder and it takes a string: "%s", with an
// optional argument index ("%0:s"), left alignment ("%-8s"), width and precision ("%8.3s");
// "%%" is a literal percent sign. Anything else ("%d", a lone "%") makes it no such pattern.
bool IsSingleStringPattern(std::wstring_view pattern);
// The pattern with its placeholder replaced by the argument (padded to the width, cut to the
// precision) and "%%" by "%". A text that is no single-string pattern comes back unchanged.
std::wstring FormatStringPattern(std::wstring_view pattern, std::wstring_view argument);

// The system services behind the string tables. The defaults are the platform's (moxResources);
// tests put their own in place to serve chosen texts and count the reads.
struct TmoxStringModuleServices {
  bool Available;  // the system has modules with these string resources
  bool (*ExpandName)(const std::wstring &name, std::wstring &path);
  void *(*Load)(const std::wstring &path, std::uint32_t &error);
  void (*Free)(void *module);
  int (*ReadString)(void *module, std::uint32_t id, wchar_t *buffer, int size);
};

TmoxStringModuleServices DefaultStringModuleServices();
// Installs other services and returns the previous ones. The modules loaded and the texts read
// through the previous services are dropped: FreeStringModules, and ShellStringCache() emptied.
TmoxStringModuleServices SetStringModuleServices(const TmoxStringModuleServices &services);
