/*
 * Takes the arguments as wide text from the system's command line, without the program name; a
 * failed split gives an empty list.
 */
#include "moxConsole.h"

#include <windows.h>
#include <shellapi.h>

std::vector<std::wstring> CommandLineArguments(int, char **) {
  std::vector<std::wstring> args;
  int count = 0;
  LPWSTR *argv = CommandLineToArgvW(GetCommandLineW(), &count);
  if (!argv) return args;
  for (int i = 1; i < count; ++i) args.emplace_back(argv[i]);
  LocalFree(argv);
  return args;
}

void UseUtf8Console() noexcept { SetConsoleOutputCP(CP_UTF8); }
