// Fuzz target: a hostile module (fzmodule, answering from the input) beside the program. The format
// list, the codec registry and the hashers are built over it, the whole tree is walked as the
// dialog walks it, values are set as a user would set them, and the encoder property string is
// built. Besides the sanitizers' own checks, every object the module handed out must be released
// once the program lets go of everything.
//
// Input: the module's script from the front; the last byte says how many bytes before it steer
// the user's side (formats chosen, settings made, resets).
#include <cstdint>
#include <algorithm>
#include <cstdlib>
#include <string>

#include "mox7zOutParameters.h"
#include "moxFormats.h"
#include "moxModule.h"
#include "ridavModules.h"
#include "ridavTree.h"

namespace {

using SetScriptFunc = void (*)(const std::uint8_t *, std::size_t);
using LiveObjectsFunc = long (*)();

std::wstring gFolder;
TmoxLibrary gModule;  // held for the whole run: every load of the folder shares it
SetScriptFunc gSetScript = nullptr;
LiveObjectsFunc gLiveObjects = nullptr;

// The user's side of the input.
class Steps {
 public:
  Steps(const std::uint8_t *AData, std::size_t ASize) : FData(AData), FLeft(ASize) {}
  bool Done() const { return FLeft == 0; }
  std::uint8_t Byte() {
    if (!FLeft) return 0;
    --FLeft;
    return *FData++;
  }

 private:
  const std::uint8_t *FData;
  std::size_t FLeft;
};

std::wstring ValueTextFor(Steps &AStep, const TridavParameter &AParameter) {
  switch (AStep.Byte() % 6) {
    case 0:
      if (!AParameter.Entries.empty()) return AParameter.Entries[AStep.Byte() % AParameter.Entries.size()].Text;
      break;
    case 1: return std::to_wstring(AStep.Byte() * 1000003ull);
    case 2: return AStep.Byte() & 1 ? L"on" : L"off";
    case 3: return L" 1,536 MB ";
    case 4: return L"99999999999999999999";
    default: break;
  }
  return L"";
}

void ActAsUser(TmoxFormats &ARoot, Steps &AStep) {
  const TmoxParameterSetPtr set(ARoot.Interface());
  for (int round = 0; round < 8 && !AStep.Done(); ++round) {
    try {
      switch (AStep.Byte() % 5) {
        case 0: {
          const int count = ARoot.GetParameterSetCount();
          if (count) ARoot.GetFormat()->SetValueStr(ARoot.GetParameterSetName(AStep.Byte() % count));
          break;
        }
        case 1:
        case 2: {
          const TridavTree tree = ReadTree(set);
          std::vector<const TridavParameter *> all;
          for (const TridavGroup &g : tree.Groups)
            for (const TridavParameter &p : g.Parameters) all.push_back(&p);
          for (const TridavParameter &p : tree.Hidden) all.push_back(&p);
          if (all.empty()) break;
          const TridavParameter &p = *all[AStep.Byte() % all.size()];
          const std::wstring name = AStep.Byte() & 1 && !p.Key.empty() ? p.Key : p.Caption;
          ApplySetting(set, name.empty() ? L"x" : name, ValueTextFor(AStep, p));
          break;
        }
        case 3: set.Reset(); break;
        default: BuildOutParameters(set.Get()); break;
      }
    } catch (...) {
      // A module's failure reaches the user as an error; it must not crash or leak.
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  gFolder = IncludeTrailingSeparator(ProgramFolder() + L"fuzzmodules");
  std::uint32_t error = 0;
  gModule = TmoxLibrary::Load(gFolder + L"fzmodule.so", error);
  gSetScript = gModule.GetProc<SetScriptFunc>("FuzzSetScript");
  gLiveObjects = gModule.GetProc<LiveObjectsFunc>("FuzzLiveObjects");
  if (!gSetScript || !gLiveObjects) std::abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  if (size == 0) return 0;
  const std::size_t userSize = std::min<std::size_t>(size - 1, data[size - 1] % 48);
  const std::size_t scriptSize = size - 1 - userSize;
  Steps steps(data + scriptSize, userSize);

  gSetScript(data, scriptSize);
  try {
    TmoxRef<TmoxFormats> root = CreateFormats(gFolder);
    try {
      ReadTree(TmoxParameterSetPtr(root->Interface()));
    } catch (...) {
    }
    ActAsUser(*root, steps);
    BuildOutParameters(root->Interface());
  } catch (...) {
  }
  try {
    ListFormats(gFolder);
  } catch (...) {
  }
  try {
    ListCodecs(gFolder);
  } catch (...) {
  }
  try {
    ListHashers(gFolder);
  } catch (...) {
  }
  gSetScript(nullptr, 0);
  // Every object of the module must be released now: a count left over is a reference lost.
  if (gLiveObjects() != 0) __builtin_trap();
  return 0;
}
