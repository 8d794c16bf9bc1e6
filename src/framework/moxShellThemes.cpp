/*
 * Looks up optional Windows theme, DPI and composition functions by name at run time and wraps
 * each with a substitute result for when it is absent. A wrapper asks one of two function-local
 * tables for an entry; the first request loads the table's libraries under its lock, and later
 * ones read the filled entries without it. Separately, a unit object built during static
 * initialisation finds the activation context of the library that holds this code.
 * ActivateModuleContext and DeactivateModuleContext push and pop that context with a nesting count
 * per thread, so the two must be paired on one thread.
 */
#include "moxShellThemes.h"

#include <atomic>
#include <cstddef>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "moxGraphics.h"
#include "moxVersion.h"

// The start of the image this code is linked into: the executable's, or a library's.
extern "C" IMAGE_DOS_HEADER __ImageBase;

namespace {

// A module handle is the address where its image is mapped, so the address of __ImageBase is the
// handle of whichever executable or library holds this code.
HMODULE ThisModule() noexcept { return reinterpret_cast<HMODULE>(&__ImageBase); }

class TmoxCriticalSection {
public:
  TmoxCriticalSection() noexcept { InitializeCriticalSection(&FSection); }
  ~TmoxCriticalSection() { DeleteCriticalSection(&FSection); }
  TmoxCriticalSection(const TmoxCriticalSection &) = delete;
  TmoxCriticalSection &operator=(const TmoxCriticalSection &) = delete;
  void Enter() noexcept { EnterCriticalSection(&FSection); }
  void Leave() noexcept { LeaveCriticalSection(&FSection); }

private:
  CRITICAL_SECTION FSection;
};

// Holds the section until the end of the scope, so every way out of a function leaves it. The
// section is kept by reference and must outlive the lock.
class TmoxLock {
public:
  explicit TmoxLock(TmoxCriticalSection &Section) noexcept : FSection(Section) { FSection.Enter(); }
  ~TmoxLock() { FSection.Leave(); }
  TmoxLock(const TmoxLock &) = delete;
  TmoxLock &operator=(const TmoxLock &) = delete;

private:
  TmoxCriticalSection &FSection;
};

// The functions a table wants from one library, in the table's order.
struct TmoxLibraryFunctions {
  const wchar_t *Library;
  std::initializer_list<const char *> Names;
};

// Optional functions of one or more system libraries, loaded on first use under the table's lock.
// Entries are numbered across the libraries in the order given; an entry is empty when its
// library or the function is missing.
class TmoxFunctionTable {
public:
  // Flattens the libraries into one run of entries and notes which library each entry belongs to.
  // Nothing is loaded yet. Only the name pointers are kept, so the strings must live as long as
  // the table, as literals do.
  explicit TmoxFunctionTable(std::initializer_list<TmoxLibraryFunctions> Libraries) {
    for (const TmoxLibraryFunctions &library : Libraries) {
      FLibraryNames.push_back(library.Library);
      for (const char *name : library.Names) {
        FNames.push_back(name);
        FLibraryOfEntry.push_back(FLibraryNames.size() - 1);
      }
    }
    FHandles.assign(FLibraryNames.size(), nullptr);
    FEntries.assign(FNames.size(), nullptr);
  }
  ~TmoxFunctionTable() { Unload(); }
  TmoxFunctionTable(const TmoxFunctionTable &) = delete;
  TmoxFunctionTable &operator=(const TmoxFunctionTable &) = delete;

  // TFunction must repeat the export's signature and calling convention, since the cast checks
  // neither, and Index must be an entry of this table. The result is null for an absent function,
  // so callers test it first.
  template <class TFunction>
  TFunction Get(std::size_t Index) noexcept {
    EnsureLoaded();
    return reinterpret_cast<TFunction>(reinterpret_cast<void *>(FEntries[Index]));
  }

  bool LibraryLoaded(std::size_t Library) noexcept {
    EnsureLoaded();
    return FHandles[Library] != nullptr;
  }

  bool Has(const char *Name) noexcept {
    EnsureLoaded();
    for (std::size_t i = 0; i < FNames.size(); ++i)
      if (std::strcmp(FNames[i], Name) == 0) return FEntries[i] != nullptr;
    return false;
  }

  // Loads from other libraries than the system's (one name per library of the table).
  void LoadFrom(std::initializer_list<const wchar_t *> Libraries) noexcept {
    // One lock spans both steps, so no other thread can load the system's libraries in between.
    // FLibraryNames stays unchanged, which is why Unload leads back to the system's libraries on
    // the next request.
    TmoxLock lock(FLock);
    UnloadLocked();
    Load(std::vector<const wchar_t *>(Libraries));
  }

  void Unload() noexcept {
    TmoxLock lock(FLock);
    UnloadLocked();
  }

private:
  // The acquire load pairs with the release store in Load. Threads that arrive together queue on
  // the lock, and the second check keeps the later ones from loading again, which would add
  // library references that the single FreeLibrary in UnloadLocked does not give back.
  void EnsureLoaded() noexcept {
    if (FLoaded.load(std::memory_order_acquire)) return;
    TmoxLock lock(FLock);
    if (!FLoaded.load(std::memory_order_relaxed)) Load(FLibraryNames);
  }

  // The flag is published only after every entry is filled, so a thread that finds it set never
  // reads a half-filled table.
  void Load(const std::vector<const wchar_t *> &LibraryNames) noexcept {
    // A library that fails to load leaves a null handle and null entries, yet the table counts as
    // loaded, so the attempt is not repeated on every call.
    for (std::size_t i = 0; i < FHandles.size(); ++i) FHandles[i] = LoadLibraryW(LibraryNames[i]);
    for (std::size_t i = 0; i < FEntries.size(); ++i) {
      const HMODULE library = FHandles[FLibraryOfEntry[i]];
      FEntries[i] = library ? GetProcAddress(library, FNames[i]) : nullptr;
    }
    FLoaded.store(true, std::memory_order_release);
  }

  // The caller must hold FLock. Entries are cleared before the libraries are freed, so none is
  // left pointing into unmapped code, and the nulled handles make a second call do nothing.
  void UnloadLocked() noexcept {
    FLoaded.store(false, std::memory_order_release);
    FEntries.assign(FEntries.size(), nullptr);
    for (HMODULE &handle : FHandles) {
      if (handle) FreeLibrary(handle);
      handle = nullptr;
    }
  }

  TmoxCriticalSection FLock;
  std::atomic<bool> FLoaded{false};
  std::vector<const wchar_t *> FLibraryNames;
  std::vector<const char *> FNames;
  std::vector<std::size_t> FLibraryOfEntry;
  std::vector<HMODULE> FHandles;
  std::vector<FARPROC> FEntries;
};

// Entry numbers of the theme table.
enum TmoxThemeEntry : std::size_t {
  // The values are positions in the name list of ThemeTable, so both must change together:
  // teGetWindowTheme is 4 and GetWindowTheme is the fifth name. The names after
  // OpenThemeDataForDpi have no number here, but Has can still find them.
  teCloseThemeData,
  teDrawThemeBackground,
  teGetThemeFont,
  teGetThemePartSize,
  teGetWindowTheme,
  teIsAppThemed,
  teIsThemeActive,
  teOpenThemeData,
  teOpenThemeDataForDpi,
};

TmoxFunctionTable &ThemeTable() {
  static TmoxFunctionTable table{
      {L"uxtheme.dll",
       {"CloseThemeData", "DrawThemeBackground", "GetThemeFont", "GetThemePartSize", "GetWindowTheme",
        "IsAppThemed", "IsThemeActive", "OpenThemeData", "OpenThemeDataForDpi", "DrawThemeParentBackground",
        "DrawThemeTextEx", "GetThemeColor", "OpenThemeDataEx", "SetWindowTheme"}},
  };
  return table;
}

// Entry numbers of the DPI table, in the order of its names below.
enum TmoxDpiEntry : std::size_t {
  deSetThreadDpiAwarenessContext,
  deGetDpiForWindow,
  deGetDpiForSystem,
  deEnableNonClientDpiScaling,
  deSystemParametersInfoForDpi,
  deAdjustWindowRectExForDpi,
  deSetProcessDPIAware,
  deIsProcessDPIAware,
  deGetThreadDpiAwarenessContext,
  deGetWindowDpiAwarenessContext,
  deGetAwarenessFromDpiAwarenessContext,
  deAreDpiAwarenessContextsEqual,
  deIsValidDpiAwarenessContext,
  deGetSystemMetricsForDpi,
  deLogicalToPhysicalPoint,
  dePhysicalToLogicalPoint,
  dePhysicalToLogicalPointForPerMonitorDPI,
  deLogicalToPhysicalPointForPerMonitorDPI,
  deGetScaleFactorForMonitor,
  deSetProcessDpiAwareness,
  deGetProcessDpiAwareness,
  deGetDpiForMonitor,
  // Entry 22, because 18 names of User32.dll and 4 of Shcore.dll come before it. A name inserted
  // in either list needs its constant at the same place, or the later numbers select a different
  // function.
  deDwmIsCompositionEnabled,
  deDwmGetWindowAttribute,
};

TmoxFunctionTable &DpiTable() {
  static TmoxFunctionTable table{
      {L"User32.dll",
       {"SetThreadDpiAwarenessContext", "GetDpiForWindow", "GetDpiForSystem", "EnableNonClientDpiScaling",
        "SystemParametersInfoForDpi", "AdjustWindowRectExForDpi", "SetProcessDPIAware", "IsProcessDPIAware",
        "GetThreadDpiAwarenessContext", "GetWindowDpiAwarenessContext", "GetAwarenessFromDpiAwarenessContext",
        "AreDpiAwarenessContextsEqual", "IsValidDpiAwarenessContext", "GetSystemMetricsForDpi",
        "LogicalToPhysicalPoint", "PhysicalToLogicalPoint", "PhysicalToLogicalPointForPerMonitorDPI",
        "LogicalToPhysicalPointForPerMonitorDPI"}},
      {L"Shcore.dll", {"GetScaleFactorForMonitor", "SetProcessDpiAwareness", "GetProcessDpiAwareness", "GetDpiForMonitor"}},
      {L"Dwmapi.dll", {"DwmIsCompositionEnabled", "DwmGetWindowAttribute"}},
  };
  return table;
}

UINT LogPixelsY(HWND Wnd) noexcept {
  const TmoxWindowDC dc(Wnd);
  return dc.Get() ? static_cast<UINT>(GetDeviceCaps(dc.Get(), LOGPIXELSY)) : 96;
}

}  // namespace

// ---- Theme services -------------------------------------------------------------------------

HRESULT moxCloseThemeData(HTHEME Theme) noexcept {
  // The pointer is fetched on each call and not kept in a static, so a table replaced by LoadFrom
  // or unloaded takes effect at the next call. The other wrappers do the same.
  const auto function = ThemeTable().Get<HRESULT(WINAPI *)(HTHEME)>(teCloseThemeData);
  return function ? function(Theme) : E_NOTIMPL;
}

HRESULT moxDrawThemeBackground(HTHEME Theme, HDC DC, int Part, int State, const RECT *Rect, const RECT *Clip) noexcept {
  const auto function =
      ThemeTable().Get<HRESULT(WINAPI *)(HTHEME, HDC, int, int, const RECT *, const RECT *)>(teDrawThemeBackground);
  return function ? function(Theme, DC, Part, State, Rect, Clip) : E_NOTIMPL;
}

HRESULT moxGetThemeFont(HTHEME Theme, HDC DC, int Part, int State, int Prop, LOGFONTW *Font) noexcept {
  const auto function = ThemeTable().Get<HRESULT(WINAPI *)(HTHEME, HDC, int, int, int, LOGFONTW *)>(teGetThemeFont);
  return function ? function(Theme, DC, Part, State, Prop, Font) : E_NOTIMPL;
}

HRESULT moxGetThemePartSize(HTHEME Theme, HDC DC, int Part, int State, const RECT *Rect, THEMESIZE Size,
                            SIZE *Result) noexcept {
  const auto function =
      ThemeTable().Get<HRESULT(WINAPI *)(HTHEME, HDC, int, int, const RECT *, THEMESIZE, SIZE *)>(teGetThemePartSize);
  return function ? function(Theme, DC, Part, State, Rect, Size, Result) : E_NOTIMPL;
}

HTHEME moxGetWindowTheme(HWND Wnd) noexcept {
  const auto function = ThemeTable().Get<HTHEME(WINAPI *)(HWND)>(teGetWindowTheme);
  return function ? function(Wnd) : nullptr;
}

bool moxIsAppThemed() noexcept {
  const auto function = ThemeTable().Get<BOOL(WINAPI *)()>(teIsAppThemed);
  return function && function();
}

bool moxIsThemeActive() noexcept {
  const auto function = ThemeTable().Get<BOOL(WINAPI *)()>(teIsThemeActive);
  return function && function();
}

HTHEME moxOpenThemeData(HWND Wnd, LPCWSTR ClassList) noexcept {
  const auto function = ThemeTable().Get<HTHEME(WINAPI *)(HWND, LPCWSTR)>(teOpenThemeData);
  return function ? function(Wnd, ClassList) : nullptr;
}

HTHEME moxOpenThemeDataForDpi(HWND Wnd, LPCWSTR ClassList, UINT Dpi, bool AllowFallback) noexcept {
  const auto function = ThemeTable().Get<HTHEME(WINAPI *)(HWND, LPCWSTR, UINT)>(teOpenThemeDataForDpi);
  if (function) return function(Wnd, ClassList, Dpi);
  // OpenThemeData has no DPI parameter, so Dpi has no influence on the theme the fallback opens.
  return AllowFallback ? moxOpenThemeData(Wnd, ClassList) : nullptr;
}

bool ThemesEnabled() noexcept { return ThemeTable().LibraryLoaded(0) && moxIsThemeActive() && moxIsAppThemed(); }

// ---- DPI services ---------------------------------------------------------------------------

TmoxDpiAwarenessContext moxSetThreadDpiAwarenessContext(TmoxDpiAwarenessContext Context) noexcept {
  const auto function =
      DpiTable().Get<TmoxDpiAwarenessContext(WINAPI *)(TmoxDpiAwarenessContext)>(deSetThreadDpiAwarenessContext);
  return function ? function(Context) : nullptr;
}

bool IsWindowPerMonitorV2(HWND Wnd) noexcept {
  const auto windowContext =
      DpiTable().Get<TmoxDpiAwarenessContext(WINAPI *)(HWND)>(deGetWindowDpiAwarenessContext);
  const auto equal = DpiTable().Get<BOOL(WINAPI *)(TmoxDpiAwarenessContext, TmoxDpiAwarenessContext)>(
      deAreDpiAwarenessContextsEqual);
  if (!windowContext || !equal) return false;
  const TmoxDpiAwarenessContext context = windowContext(Wnd);
  // Context handles are opaque, and different values can stand for the same awareness, so the
  // system's function compares them instead of ==. A null context gives false without being
  // compared.
  return context && equal(context, DpiAwarenessContextPerMonitorAwareV2());
}

UINT GetWindowDpi(HWND Wnd) noexcept {
  const auto function = DpiTable().Get<UINT(WINAPI *)(HWND)>(deGetDpiForWindow);
  return function ? function(Wnd) : LogPixelsY(Wnd);
}

UINT GetSystemDpi() noexcept {
  const auto function = DpiTable().Get<UINT(WINAPI *)()>(deGetDpiForSystem);
  return function ? function() : LogPixelsY(nullptr);
}

bool moxEnableNonClientDpiScaling(HWND Wnd) noexcept {
  const auto function = DpiTable().Get<BOOL(WINAPI *)(HWND)>(deEnableNonClientDpiScaling);
  return function && function(Wnd);
}

bool moxSystemParametersInfoForDpi(UINT Action, UINT Param, void *Buffer, UINT WinIni, UINT Dpi,
                                   bool Fallback) noexcept {
  const auto function = DpiTable().Get<BOOL(WINAPI *)(UINT, UINT, void *, UINT, UINT)>(deSystemParametersInfoForDpi);
  // A failed call falls through just as a missing function does. SystemParametersInfoW takes no
  // DPI, so on the fallback Dpi has no influence on what is written to Buffer.
  if (function && function(Action, Param, Buffer, WinIni, Dpi)) return true;
  return Fallback && SystemParametersInfoW(Action, Param, Buffer, WinIni);
}

bool moxAdjustWindowRectExForDpi(RECT *Rect, DWORD Style, bool Menu, DWORD ExStyle, UINT Dpi,
                                 bool Fallback) noexcept {
  const auto function = DpiTable().Get<BOOL(WINAPI *)(RECT *, DWORD, BOOL, DWORD, UINT)>(deAdjustWindowRectExForDpi);
  if (function && function(Rect, Style, Menu, ExStyle, Dpi)) return true;
  return Fallback && AdjustWindowRectEx(Rect, Style, Menu, ExStyle);
}

HRESULT moxDwmIsCompositionEnabled(BOOL *Enabled) noexcept {
  const auto function = DpiTable().Get<HRESULT(WINAPI *)(BOOL *)>(deDwmIsCompositionEnabled);
  return function ? function(Enabled) : E_NOTIMPL;
}

HRESULT moxDwmGetWindowAttribute(HWND Wnd, DWORD Attribute, void *Value, DWORD Size) noexcept {
  const auto function = DpiTable().Get<HRESULT(WINAPI *)(HWND, DWORD, void *, DWORD)>(deDwmGetWindowAttribute);
  return function ? function(Wnd, Attribute, Value, Size) : E_NOTIMPL;
}

// A nullptr result means there is nothing to restore, and RestoreThreadDpiAwareness then does
// nothing. Any other result must be restored on the same thread, because the setting belongs to
// the thread.
TmoxDpiAwarenessContext SetThreadDpiAwareness(TmoxDpiAwarenessContext Context) noexcept {
  return IsLibraryModule() ? moxSetThreadDpiAwarenessContext(Context) : nullptr;
}

void RestoreThreadDpiAwareness(TmoxDpiAwarenessContext &Saved) noexcept {
  if (!Saved) return;
  moxSetThreadDpiAwarenessContext(Saved);
  Saved = nullptr;
}

// ---- Windows version ------------------------------------------------------------------------

const TmoxWindowsVersion &ShellWindowsVersion() noexcept {
  // Initialised once, by whichever call comes first. When the read fails the member defaults
  // remain, and FindModuleContext counts those, 5.1, as new enough for activation contexts.
  static const TmoxWindowsVersion version = [] {
    TmoxWindowsVersion read;
    std::uint32_t major = 0, minor = 0, build = 0;
    if (ReadWindowsVersion(major, minor, build)) read = {major, minor, build};
    return read;
  }();
  return version;
}

// ---- Activation context (library mode) ------------------------------------------------------

bool IsLibraryModule() noexcept { return ThisModule() != GetModuleHandleW(nullptr); }

namespace {

// The part of the loader's module entry that leads to the entry point's activation context; the
// members before it fix its offset (0x48 on x86, 0x88 on x64).
struct TmoxUnicodeString {
  USHORT Length;
  USHORT MaximumLength;
  PWSTR Buffer;
};

// Overlays a record the Windows loader owns: it is reached through the pointer from
// LdrFindEntryForAddress and is not allocated, written or freed here.
struct TmoxLoaderEntry {
  LIST_ENTRY InLoadOrderLinks;
  LIST_ENTRY InMemoryOrderLinks;
  LIST_ENTRY InInitializationOrderLinks;
  void *DllBase;
  void *EntryPoint;
  ULONG SizeOfImage;
  TmoxUnicodeString FullDllName;
  TmoxUnicodeString BaseDllName;
  ULONG Flags;
  USHORT LoadCount;
  USHORT TlsIndex;
  LIST_ENTRY HashLinks;
  ULONG TimeDateStamp;
  HANDLE EntryPointActivationContext;
};
// Alignment decides the x64 offset: SizeOfImage at 0x40 is padded so that FullDllName starts at
// 0x48, and TimeDateStamp at 0x80 so that the handle starts at 0x88. A changed member would
// otherwise make other bytes pass for a context handle.
static_assert(offsetof(TmoxLoaderEntry, EntryPointActivationContext) == (sizeof(void *) == 8 ? 0x88 : 0x48));

using TLdrFindEntryForAddress = LONG(NTAPI *)(void *Address, TmoxLoaderEntry **Entry);
using TActivateActCtx = BOOL(WINAPI *)(HANDLE Context, ULONG_PTR *Cookie);
using TDeactivateActCtx = BOOL(WINAPI *)(DWORD Flags, ULONG_PTR Cookie);

struct TmoxThreadActivation {
  int Nesting = 0;
  ULONG_PTR Cookie = 0;
  bool Activated = false;
};

// One record per thread, because the system keeps its activation stack per thread and a cookie is
// valid only on the thread that received it. Cookie has meaning only while Activated is true.
thread_local TmoxThreadActivation ThreadActivation;

// Unit start and finish of the theme services: the activation state of a library.
class TmoxShellThemesUnit {
public:
  TmoxShellThemesUnit() noexcept {
    ShellWindowsVersion();
    if (!IsLibraryModule()) return;
    ShowLibraryDefineNotice();
    FindModuleContext();
  }

  // FModuleContext is assigned last in FindModuleContext, after both function pointers were
  // checked, so Activate and Deactivate can call them without testing them again.
  bool ContextsUsed() const noexcept { return FModuleContext != nullptr; }

  void Activate() noexcept {
    if (!ContextsUsed()) return;
    TmoxLock lock(FLock);
    TmoxThreadActivation &state = ThreadActivation;
    // Only the outermost call activates: three nested calls take Nesting to 1, 2 and 3, and the
    // system is asked once. A failed activation leaves Activated false but still counts, so the
    // pairs stay balanced.
    if (++state.Nesting == 1) state.Activated = FActivateActCtx(FModuleContext, &state.Cookie) != FALSE;
  }

  void Deactivate() noexcept {
    if (!ContextsUsed()) return;
    TmoxLock lock(FLock);
    TmoxThreadActivation &state = ThreadActivation;
    // Three nested activations are undone as Nesting falls to 2, 1 and 0, and only the last step
    // pops the context. Each call needs an earlier Activate on this thread: an extra one would
    // leave Nesting at -1, and the next Activate would reach 0 and activate nothing.
    if (--state.Nesting == 0 && state.Activated) {
      FDeactivateActCtx(0, state.Cookie);
      state.Activated = false;
    }
  }

private:
  // The framework is meant to be built into a library with that define set; the notice tells a
  // developer who linked it otherwise.
  static void ShowLibraryDefineNotice() noexcept {
    std::wstring path(MAX_PATH, L'\0');
    DWORD length = 0;
    // GetModuleFileNameW returns the buffer size when the path was cut off, so the buffer doubles,
    // from 260 to 520 characters and on, until the result is shorter. A failure returns 0, which
    // ends the loop and leaves the title empty.
    while ((length = GetModuleFileNameW(ThisModule(), path.data(), static_cast<DWORD>(path.size()))) == path.size())
      path.resize(path.size() * 2);
    path.resize(length);
    const std::size_t slash = path.find_last_of(L"\\/");
    const std::wstring title = slash == std::wstring::npos ? path : path.substr(slash + 1);
    MessageBoxW(nullptr, L"Please add define '_DLL_' to project options", title.c_str(), MB_OK);
  }

  void FindModuleContext() noexcept {
    const TmoxWindowsVersion &version = ShellWindowsVersion();
    // Activation contexts came with Windows 5.1: version 5.0 gives false, while 5.1 and 6.0 give
    // true.
    const bool xpOrLater = (version.Major == 5 && version.Minor != 0) || version.Major > 5;
    if (!xpOrLater) return;
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    const HMODULE kernel32 = GetModuleHandleW(L"kernel32.dll");
    if (!ntdll || !kernel32) return;
    const auto findEntry = reinterpret_cast<TLdrFindEntryForAddress>(
        reinterpret_cast<void *>(GetProcAddress(ntdll, "LdrFindEntryForAddress")));
    FActivateActCtx =
        reinterpret_cast<TActivateActCtx>(reinterpret_cast<void *>(GetProcAddress(kernel32, "ActivateActCtx")));
    FDeactivateActCtx =
        reinterpret_cast<TDeactivateActCtx>(reinterpret_cast<void *>(GetProcAddress(kernel32, "DeactivateActCtx")));
    if (!findEntry || !FActivateActCtx || !FDeactivateActCtx) return;
    TmoxLoaderEntry *entry = nullptr;
    // The result is an NTSTATUS, whose negative values are errors. The module's base lies inside
    // its own image, so the search finds this module's entry.
    if (findEntry(ThisModule(), &entry) < 0 || !entry) return;
    FModuleContext = entry->EntryPointActivationContext;
  }

  TmoxCriticalSection FLock;
  HANDLE FModuleContext = nullptr;
  TActivateActCtx FActivateActCtx = nullptr;
  TDeactivateActCtx FDeactivateActCtx = nullptr;
};

TmoxShellThemesUnit &ShellThemesUnit() noexcept {
  static TmoxShellThemesUnit unit;
  return unit;
}

// Runs the unit start with the program's other units, not on the first activation.
[[maybe_unused]] const TmoxShellThemesUnit &ShellThemesUnitStart = ShellThemesUnit();

// The record DllGetVersion fills (20 bytes).
struct TmoxDllVersionInfo {
  DWORD Size;
  DWORD MajorVersion;
  DWORD MinorVersion;
  DWORD BuildNumber;
  DWORD PlatformID;
};
static_assert(sizeof(TmoxDllVersionInfo) == 20);

}  // namespace

// Major and minor are packed so that versions compare as plain numbers: 5.82 gives 5 * 256 + 82 =
// 1362, below the 6 * 256 = 1536 of 6.0.
DWORD GetModuleVersion(LPCWSTR Name) noexcept {
  constexpr DWORD version4 = 4 * 256;
  HMODULE loadedHere = nullptr;
  HMODULE module = GetModuleHandleW(Name);
  // GetModuleHandleW adds no reference, so a module found that way must not be freed. loadedHere
  // is set only for a library loaded by this call, and only that reference is released at the end.
  if (!module) module = loadedHere = LoadLibraryW(Name);
  if (!module) return version4;
  DWORD result = version4;
  using TDllGetVersion = HRESULT(WINAPI *)(TmoxDllVersionInfo *);
  const auto dllGetVersion =
      reinterpret_cast<TDllGetVersion>(reinterpret_cast<void *>(GetProcAddress(module, "DllGetVersion")));
  if (dllGetVersion) {
    TmoxDllVersionInfo info{};
    // DllGetVersion reads this member to learn which record layout the caller passes, so it must
    // be set before the call.
    info.Size = sizeof info;
    if (SUCCEEDED(dllGetVersion(&info))) result = info.MajorVersion * 256 + info.MinorVersion;
  }
  if (loadedHere) FreeLibrary(loadedHere);
  return result;
}

void ActivateModuleContext() noexcept { ShellThemesUnit().Activate(); }

void DeactivateModuleContext() noexcept { ShellThemesUnit().Deactivate(); }

TmoxShellActivationContext::TmoxShellActivationContext() noexcept {
  if (GetModuleVersion(L"comctl32.dll") < 6 * 256) {
    ActivateModuleContext();
    // The destructor goes by this flag and does not ask for the version again, since the answer
    // can change once the module's context is active. The object must be destroyed on the thread
    // that created it, as the nesting count is per thread.
    FActivated = true;
  }
}

TmoxShellActivationContext::~TmoxShellActivationContext() {
  if (FActivated) DeactivateModuleContext();
}

// ---- Test support ---------------------------------------------------------------------------

void moxShellThemesTesting::LoadThemeTableFrom(LPCWSTR Library) noexcept { ThemeTable().LoadFrom({Library}); }

// The names must follow the library order of DpiTable, because Load pairs them with the entries by
// position.
void moxShellThemesTesting::LoadDpiTableFrom(LPCWSTR User32, LPCWSTR Shcore, LPCWSTR Dwmapi) noexcept {
  DpiTable().LoadFrom({User32, Shcore, Dwmapi});
}

void moxShellThemesTesting::ResetFunctionTables() noexcept {
  ThemeTable().Unload();
  DpiTable().Unload();
}

bool moxShellThemesTesting::HasThemeFunction(const char *Name) noexcept { return ThemeTable().Has(Name); }

bool moxShellThemesTesting::HasDpiFunction(const char *Name) noexcept { return DpiTable().Has(Name); }
