// Modules on Linux: dlopen, a folder listing with fnmatch and the entries' types, /proc/self/exe.
#include "moxModule.h"

#include <dirent.h>
#include <dlfcn.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <utility>

#include "moxText.h"

namespace {

constexpr wchar_t kSeparator = L'/';

using GetModulePropFunc = HRESULT (*)(PROPID propID, PROPVARIANT *value);

// Closes a directory stream on every path.
struct DirCloser {
  // Null when opendir failed; closedir must not be called then.
  DIR *Dir;
  ~DirCloser() {
    if (Dir) closedir(Dir);
  }
};

}  // namespace

namespace {

// dlopen's own words for the last failure on this thread (dlerror forgets them once read).
thread_local char gLoadError[512];

}  // namespace

// Converting the path can throw, and the function is noexcept, so the exception becomes an empty
// library with an error code. The old error text is cleared first, so that a successful load
// leaves none behind.
TmoxLibrary TmoxLibrary::Load(const std::wstring &APath, std::uint32_t &AError) noexcept {
  TmoxLibrary m;
  AError = 0;
  gLoadError[0] = 0;
  try {
    // The module's symbols stay its own: nothing loaded later binds to them.
    m.FHandle = dlopen(WideToPath(APath).c_str(), RTLD_NOW | RTLD_LOCAL);
  } catch (...) {
    m.FHandle = nullptr;
  }
  if (!m.FHandle) {
    AError = MOX_ERROR_MODULE_NOT_LOADED;
    // Copied at once, since dlerror's text may be overwritten by a later loader call; anything
    // beyond 511 bytes is cut off.
    if (const char *text = dlerror()) std::snprintf(gLoadError, sizeof gLoadError, "%s", text);
  }
  return m;
}

// The code is ignored: the text is that of the last Load on the calling thread, so ask before
// loading again.
std::wstring TmoxLibrary::LoadErrorText(std::uint32_t) { return Utf8ToWide(gLoadError); }

void *TmoxLibrary::GetProcAddress(const char *AName) const noexcept {
  if (!FHandle || !AName) return nullptr;
  return dlsym(FHandle, AName);
}

// An empty library finds no export and gives false.
bool TmoxLibrary::SharesInterfaceLayout() const noexcept {
  auto getModuleProp = GetProc<GetModulePropFunc>("GetModuleProp");
  if (!getModuleProp) return false;
  PROPVARIANT v{};
  const HRESULT hr = getModuleProp(0, &v);
  const bool matches = hr == S_OK && v.vt == VT_UI4 && v.ulVal == 0;
  // A string answer belongs to the caller and is freed here, after the comparison has read the
  // value.
  if (v.vt == VT_BSTR) SysFreeString(v.bstrVal);
  return matches;
}

// The handle is cleared before closing, so a second Unload or the destructor does nothing.
// Pointers obtained from GetProcAddress must not be used afterwards.
void TmoxLibrary::Unload() noexcept {
  if (void *h = std::exchange(FHandle, nullptr)) dlclose(h);
}

bool ModuleLayoutIsChecked() noexcept { return true; }

std::vector<TmoxFolderEntry> ListFolder(const std::wstring &AFolder, const std::wstring &APattern) {
  std::vector<TmoxFolderEntry> entries;
  // No folder is no listing: never the current directory in its place.
  if (AFolder.empty()) return entries;
  const std::string folder = WideToPath(IncludeTrailingSeparator(AFolder));
  const std::string pattern = WideToPath(APattern);
  DirCloser dir{opendir(folder.c_str())};
  if (!dir.Dir) return entries;
  while (const dirent *e = readdir(dir.Dir)) {
    if (fnmatch(pattern.c_str(), e->d_name, 0) != 0) continue;
    // The entry's type as the folder records it; a link, or a file system that does not record
    // types, is asked about the file it names.
    bool isDirectory = e->d_type == DT_DIR;
    if (e->d_type == DT_LNK || e->d_type == DT_UNKNOWN) {
      struct stat st {};
      isDirectory = stat((folder + e->d_name).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    }
    entries.push_back({PathToWide(e->d_name), isDirectory});
  }
  return entries;
}

bool FolderExists(const std::wstring &APath) noexcept {
  if (APath.empty()) return false;
  try {
    struct stat st {};
    return stat(WideToPath(APath).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
  } catch (...) {
    return false;
  }
}

const wchar_t *ModulePattern() noexcept { return L"*.so"; }

std::wstring IncludeTrailingSeparator(const std::wstring &AFolder) {
  if (AFolder.empty() || AFolder.back() == kSeparator) return AFolder;
  return AFolder + kSeparator;
}

std::wstring ProgramFolder() {
  std::string path(256, '\0');
  for (;;) {
    // readlink adds no terminating null and cuts long paths silently. A result that fills the
    // buffer may be cut, so the size doubles, from 256 to 512, until there is room to spare.
    const ssize_t n = readlink("/proc/self/exe", path.data(), path.size());
    if (n < 0) return {};
    if (static_cast<std::size_t>(n) < path.size()) {
      path.resize(static_cast<std::size_t>(n));
      break;
    }
    path.resize(path.size() * 2);
  }
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {};
  // Keeps the slash: "/opt/app/tool" gives "/opt/app/".
  return PathToWide(path.substr(0, slash + 1));
}

bool RestrictLibrarySearchPath() noexcept { return true; }
