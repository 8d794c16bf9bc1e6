/*
 * Wraps the Win32 calls for environment text and string resources. A module handle travels as an
 * opaque pointer from LoadDataModule through LoadModuleString to FreeDataModule, which must come
 * last.
 */
#include "moxResources.h"

#include "moxTypes.h"

bool SystemStringModulesAvailable() noexcept { return true; }

bool ExpandEnvironmentText(const std::wstring &text, std::wstring &expanded) {
  const DWORD needed = ExpandEnvironmentStringsW(text.c_str(), nullptr, 0);
  if (needed < 1) return false;
  std::wstring buffer(needed, L'\0');
  const DWORD written = ExpandEnvironmentStringsW(text.c_str(), buffer.data(), needed);
  // A count above needed means the environment grew between the two calls and the buffer wasn't
  // filled.
  if (written < 1 || written > needed) return false;
  buffer.resize(written - 1);  // the terminating zero
  expanded = std::move(buffer);
  return true;
}

void *LoadDataModule(const std::wstring &path, std::uint32_t &error) {
  const HMODULE module = LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  if (!module) error = GetLastError();
  return module;
}

void FreeDataModule(void *module) noexcept {
  if (module) FreeLibrary(static_cast<HMODULE>(module));
}

int LoadModuleString(void *module, std::uint32_t id, wchar_t *buffer, int size) noexcept {
  // Size 0 must not reach LoadStringW, which would then store a pointer in the buffer instead of
  // text.
  if (!module || !buffer || size < 1) return 0;
  return LoadStringW(static_cast<HINSTANCE>(module), id, buffer, size);
}
