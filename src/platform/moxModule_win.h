// moxModule_win: the Windows loader step of TmoxLibrary::Load, apart so that tests can stand in for
// the system's LoadLibraryExW.
#pragma once

#include <string>

#include "moxTypes.h"

using TmoxLoadLibraryExW = HMODULE(WINAPI *)(LPCWSTR path, HANDLE file, DWORD flags);

// Loads the module at APath (a full path) so that its own dependencies come from its folder and the
// system folders. A system that does not know those search flags (ERROR_INVALID_PARAMETER, before
// the loader update of Windows 7) gets the full path with LOAD_WITH_ALTERED_SEARCH_PATH instead,
// which also looks in the module's folder first. On failure the result is null and AError holds the
// system's code.
HMODULE LoadModuleFile(const std::wstring &APath, TmoxLoadLibraryExW ALoad, DWORD &AError);
