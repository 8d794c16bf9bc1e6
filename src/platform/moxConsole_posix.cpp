#include "moxConsole.h"

#include "moxText.h"

std::vector<std::wstring> CommandLineArguments(int argc, char **argv) {
  std::vector<std::wstring> args;
  // Arguments may name files: their bytes are kept (PathToWide).
  for (int i = 1; i < argc; ++i) args.push_back(PathToWide(argv[i]));
  return args;
}

void UseUtf8Console() noexcept {}
