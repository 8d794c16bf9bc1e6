// moxResources: string resources of system modules, read with the module loaded as a data file.
//
//   std::wstring path;
//   std::uint32_t error = 0;
//   if (ExpandEnvironmentText(L"%SystemRoot%\\system32\\propsys.dll", path)) {
//     if (void *module = LoadDataModule(path, error)) {
//       wchar_t text[257];
//       int length = LoadModuleString(module, 212, text, 257);   // LoadStringW's contract
//       FreeDataModule(module);
//     }
//   }
//
// Linux has no modules with string resources: SystemStringModulesAvailable() is false there and
// LoadDataModule fails with ENOSYS.
#pragma once

#include <cstdint>
#include <string>

// True where the system keeps user-interface texts as string resources of its modules.
bool SystemStringModulesAvailable() noexcept;

// Expands %NAME% references to environment variables (unknown names stay as written). False
// when the system cannot expand the text.
bool ExpandEnvironmentText(const std::wstring &text, std::wstring &expanded);

// Loads a module as a data file (its code is neither mapped for running nor started). Null with
// Error set to the operating-system error when it fails.
void *LoadDataModule(const std::wstring &path, std::uint32_t &error);
void FreeDataModule(void *module) noexcept;

// Copies string resource ID of the module into Buffer (Size characters, the terminating zero
// included) and returns the number of characters copied without it; 0 when the module has no
// such string. A text longer than Size - 1 characters is cut.
int LoadModuleString(void *module, std::uint32_t id, wchar_t *buffer, int size) noexcept;
