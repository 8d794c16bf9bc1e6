#include "SevenZipPeer.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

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

TmoxParameterSetPtr BuiltInHandlerSet(const GUID &AClassID) {
  const Tmox7zObjectClass make = FindHandlerFormatClass(AClassID);
  if (!make) throw std::logic_error("no built-in set for the class ID");
  const TmoxRef<Tmox7zObject> object = make();
  TmoxParameterSetPtr set;
  CheckHResult(object->QueryInterface(IID_ICompressParameterSet, set.PutVoid()));
  return set;
}
