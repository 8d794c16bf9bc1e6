#include "moxConsole.h"

#include "moxText.h"

std::vector<std::wstring> CommandLineArguments(int argc, char **argv) {
  std::vector<std::wstring> args;
  for (int i = 1; i < argc; ++i) args.push_back(Utf8ToWide(argv[i]));
  return args;
}

void UseUtf8Console() noexcept {}
