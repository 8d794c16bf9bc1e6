/*
 * Takes the arguments from the process's wide command line and sets console output to UTF-8.
 */
#include "moxConsole.h"

#include <windows.h>
#include <shellapi.h>

#include "moxLocalMemory_win.h"

std::vector<std::wstring> CommandLineArguments(int, char **) {
  std::vector<std::wstring> args;
  int count = 0;
  const TmoxLocalMemory<LPWSTR> argv(CommandLineToArgvW(GetCommandLineW(), &count));
  // A failed split looks to the caller like no arguments.
  if (!argv) return args;
  for (int i = 1; i < count; ++i) args.emplace_back(argv.get()[i]);
  return args;
}

void UseUtf8Console() noexcept { SetConsoleOutputCP(CP_UTF8); }
