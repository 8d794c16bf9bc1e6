// moxModule: plug-in modules beside the program, for the core.
//
// - TmoxLibrary: one loaded library (unloaded when the object goes), with look-up of its exports.
// - ListFolder: the entries of one folder that match a file pattern, with a directory flag.
// - ProgramFolder / ModulePattern: where modules are looked for and what their files are called
//   ("*.dll" on Windows, "*.so" elsewhere).
//
//   std::uint32_t error = 0;
//   TmoxLibrary module = TmoxLibrary::Load(folder + L"7z.so", error);   // empty on failure
//   auto count = module.GetProc<HRESULT(MOX_STDCALL *)(UINT32 *)>("GetNumberOfFormats");
//
// Safety: on Windows a module is loaded by its full path with its dependencies taken from its own
// folder and the system folders (never the current directory), with critical-error boxes off during
// the load. On Linux, modules of older 7-Zip ports put a virtual destructor into IUnknown, which
// shifts every slot of their interface tables; SharesInterfaceLayout tells whether a module declares
// the layout of our tables, and callers treat a module that does not as one without the exports that
// hand out objects.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "moxTypes.h"

// The error a library that does not load reports on Linux, where the loader gives no code of its
// own: the value Windows reports for a file that is no loadable image (ERROR_BAD_EXE_FORMAT).
constexpr std::uint32_t MOX_ERROR_MODULE_NOT_LOADED = 193;

class TmoxLibrary {
 public:
  TmoxLibrary() noexcept = default;
  TmoxLibrary(TmoxLibrary &&o) noexcept : FHandle(o.FHandle) { o.FHandle = nullptr; }
  TmoxLibrary &operator=(TmoxLibrary &&o) noexcept {
    if (this != &o) {
      Unload();
      FHandle = std::exchange(o.FHandle, nullptr);
    }
    return *this;
  }
  TmoxLibrary(const TmoxLibrary &) = delete;
  TmoxLibrary &operator=(const TmoxLibrary &) = delete;
  ~TmoxLibrary() { Unload(); }

  // Loads the library at APath (a full path). On failure the result is empty and AError holds the
  // operating system's code (MOX_ERROR_MODULE_NOT_LOADED on Linux).
  static TmoxLibrary Load(const std::wstring &APath, std::uint32_t &AError) noexcept;
  // Why the last Load on this thread failed with AError, in the system's words ("invalid ELF
  // header", "%1 is not a valid Win32 application."); empty when the system does not say.
  static std::wstring LoadErrorText(std::uint32_t AError);

  bool IsLoaded() const noexcept { return FHandle != nullptr; }
  // The export called AName, or null when the library has none (or nothing is loaded).
  void *GetProcAddress(const char *AName) const noexcept;
  template <class F>
  F GetProc(const char *AName) const noexcept {
    return reinterpret_cast<F>(GetProcAddress(AName));
  }
  // Whether objects handed out by this module may be called through our interface tables: always on
  // Windows; on Linux only when the module exports GetModuleProp and answers property 0 (interface
  // type) with VT_UI4 0.
  bool SharesInterfaceLayout() const noexcept;
  void Unload() noexcept;

 private:
  void *FHandle = nullptr;
};

// Whether SharesInterfaceLayout can refuse a module on this platform.
bool ModuleLayoutIsChecked() noexcept;

struct TmoxFolderEntry {
  std::wstring Name;  // the entry's name, without the folder
  bool IsDirectory;
};

// The entries of AFolder whose names match APattern ("*" and "?" wildcards), in the order the file
// system returns them. Empty when the folder is missing, empty as a text, or nothing matches.
std::vector<TmoxFolderEntry> ListFolder(const std::wstring &AFolder, const std::wstring &APattern);

// Whether APath names a folder that exists (not a file; an empty path names none).
bool FolderExists(const std::wstring &APath) noexcept;

// The file pattern of modules on this platform.
const wchar_t *ModulePattern() noexcept;

// AFolder with one trailing path separator (unchanged when it has one; empty stays empty).
std::wstring IncludeTrailingSeparator(const std::wstring &AFolder);

// The folder of the running program, with its trailing separator; empty when it cannot be found.
std::wstring ProgramFolder();

// Called first thing at start: libraries the process loads later by name come from the system
// folders only, never from the current directory (on Windows; elsewhere nothing to do). False when
// the system cannot restrict the search.
bool RestrictLibrarySearchPath() noexcept;
