// Modules on Windows: LoadLibraryExW by full path, FindFirstFileW, GetModuleFileNameW.
#include "moxModule.h"
#include "moxModule_win.h"

#include "moxErrorText.h"

#include <utility>

namespace {

constexpr wchar_t kSeparator = L'\\';

bool IsSeparator(wchar_t c) noexcept { return c == L'\\' || c == L'/'; }

// Closes a find handle on every path.
struct FindCloser {
  HANDLE Handle;
  ~FindCloser() {
    if (Handle != INVALID_HANDLE_VALUE) FindClose(Handle);
  }
};

// The fully qualified form of APath, which the restricted search flags require.
std::wstring FullPath(const std::wstring &APath) {
  const DWORD n = GetFullPathNameW(APath.c_str(), 0, nullptr, nullptr);
  if (n == 0) return APath;
  std::wstring full(n, L'\0');
  const DWORD written = GetFullPathNameW(APath.c_str(), n, full.data(), nullptr);
  if (written == 0 || written >= n) return APath;
  full.resize(written);
  return full;
}

}  // namespace

HMODULE LoadModuleFile(const std::wstring &APath, TmoxLoadLibraryExW ALoad, DWORD &AError) {
  // The module's own dependencies come from its folder and the system folders only.
  HMODULE h = ALoad(APath.c_str(), nullptr, LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_DEFAULT_DIRS);
  AError = h ? 0 : GetLastError();
  if (!h && AError == ERROR_INVALID_PARAMETER) {
    // A loader without those flags: the full path still keeps the current directory out of the
    // module's own search, which starts in the module's folder.
    h = ALoad(APath.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    AError = h ? 0 : GetLastError();
  }
  return h;
}

TmoxLibrary TmoxLibrary::Load(const std::wstring &APath, std::uint32_t &AError) noexcept {
  TmoxLibrary m;
  AError = 0;
  try {
    const std::wstring path = FullPath(APath);
    // No "insert a disk" or "bad image" boxes while the file is tried.
    const UINT oldMode = SetErrorMode(SEM_FAILCRITICALERRORS);
    DWORD error = 0;
    HMODULE h = LoadModuleFile(path, LoadLibraryExW, error);
    SetErrorMode(oldMode);
    m.FHandle = reinterpret_cast<void *>(h);
    if (!h) AError = error ? error : static_cast<std::uint32_t>(ERROR_BAD_EXE_FORMAT);
  } catch (...) {
    m.FHandle = nullptr;
    AError = ERROR_NOT_ENOUGH_MEMORY;
  }
  return m;
}

std::wstring TmoxLibrary::LoadErrorText(std::uint32_t AError) { return SystemErrorText(AError); }

void *TmoxLibrary::GetProcAddress(const char *AName) const noexcept {
  if (!FHandle || !AName) return nullptr;
  return reinterpret_cast<void *>(::GetProcAddress(static_cast<HMODULE>(FHandle), AName));
}

// Windows modules always use the standard COM layout.
bool TmoxLibrary::SharesInterfaceLayout() const noexcept { return FHandle != nullptr; }

void TmoxLibrary::Unload() noexcept {
  if (void *h = std::exchange(FHandle, nullptr)) FreeLibrary(static_cast<HMODULE>(h));
}

bool ModuleLayoutIsChecked() noexcept { return false; }

std::vector<TmoxFolderEntry> ListFolder(const std::wstring &AFolder, const std::wstring &APattern) {
  std::vector<TmoxFolderEntry> entries;
  // No folder is no listing: never the current directory in its place.
  if (AFolder.empty()) return entries;
  const std::wstring pattern = IncludeTrailingSeparator(AFolder) + APattern;
  WIN32_FIND_DATAW data{};
  FindCloser find{FindFirstFileW(pattern.c_str(), &data)};
  if (find.Handle == INVALID_HANDLE_VALUE) return entries;
  do {
    entries.push_back({data.cFileName, (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0});
  } while (FindNextFileW(find.Handle, &data));
  return entries;
}

bool FolderExists(const std::wstring &APath) noexcept {
  if (APath.empty()) return false;
  const DWORD attributes = GetFileAttributesW(APath.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

const wchar_t *ModulePattern() noexcept { return L"*.dll"; }

std::wstring IncludeTrailingSeparator(const std::wstring &AFolder) {
  if (AFolder.empty() || IsSeparator(AFolder.back())) return AFolder;
  return AFolder + kSeparator;
}

std::wstring ProgramFolder() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (n == 0) return {};
    if (n < path.size()) {
      path.resize(n);
      break;
    }
    path.resize(path.size() * 2);
  }
  const std::size_t slash = path.find_last_of(L"\\/");
  if (slash == std::wstring::npos) return {};
  return path.substr(0, slash + 1);
}

bool RestrictLibrarySearchPath() noexcept {
  // Present from Windows 8, and on Windows 7 with its loader update: looked up, not linked.
  using SetDefaultDllDirectoriesFunc = BOOL(WINAPI *)(DWORD);
  HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
  auto setDefault = kernel ? reinterpret_cast<SetDefaultDllDirectoriesFunc>(
                                 reinterpret_cast<void *>(::GetProcAddress(kernel, "SetDefaultDllDirectories")))
                           : nullptr;
  return setDefault && setDefault(LOAD_LIBRARY_SEARCH_DEFAULT_DIRS) != FALSE;
}
