#include "SevenZipPeer.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "moxText.h"

#include <sys/wait.h>

int RunShell(const std::string &ACommand) {
  const int status = std::system(ACommand.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string ShellQuote(const std::string &AText) { return "'" + AText + "'"; }

std::string ReadFileBytes(const std::filesystem::path &APath) {
  std::ifstream in(APath, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

bool SevenZipPresent() { return RunShell("7zz i >/dev/null 2>&1") == 0; }

std::string SevenZipSwitches(const std::wstring &AProperties) {
  std::string switches;
  std::istringstream words(WideToUtf8(AProperties));
  for (std::string word; words >> word;) switches += " " + ShellQuote("-m" + word);
  return switches;
}
