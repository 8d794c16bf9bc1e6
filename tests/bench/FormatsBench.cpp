// What building the root set and one user change cost.
//
// (a) BM_BuildFormats builds the root set over a folder with the real 7-Zip module (when present)
//     and the fixture modules; BM_LoadResolveUnload is its floor: the same libraries loaded,
//     resolved and unloaded exactly as often as the build does it (the handler list keeps every
//     module, the registry probes every module once, and each codec info loads its module).
// (b) BM_UserChange changes the level through the root set, re-reads every parameter's flags, value
//     and alias list as the dialog does, and builds the encoder property string.
//
// After the table the program prints how far the build lies above its floor, as the ratio of the
// medians of BM_BuildFormats and BM_LoadResolveUnload (wall and CPU time). On a busy machine run
// with --benchmark_enable_random_interleaving=true, so that both see the same load.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "FixtureFolder.h"
#include "mox7zArchiveProperties.h"
#include "mox7zOutParameters.h"
#include "moxArchiveSevenZipCodecs.h"
#include "moxFormats.h"

namespace {

const char *const kNames[] = {"CreateObject", "GetHandlerProperty", "GetHandlerProperty2", "GetMethodProperty",
                              "GetNumberOfFormats", "GetNumberOfMethods"};
const char *const kCodecNames[] = {"CreateObject", "CreateDecoder", "CreateEncoder", "GetMethodProperty",
                                   "GetNumberOfMethods"};

// The benchmark folder, made once and removed at exit.
TFixtureFolder &Folder() {
  static TFixtureFolder folder;
  static const bool filled = [] {
    if (SevenZipModuleUsable()) folder.AddSevenZipModule();
    for (const wchar_t *name : {L"fxhandler", L"fxodd", L"fxcodecs", L"fxempty", L"fxfailing", L"fxhollow"})
      folder.AddFixture(name);
    return true;
  }();
  (void)filled;
  return folder;
}

struct ModuleLoads {
  std::wstring Path;
  int CodecInfos;  // how many codec infos load it again
};

// The modules of the folder and how many codec infos of the registry use each.
std::vector<ModuleLoads> LoadPlan() {
  std::vector<ModuleLoads> plan;
  const std::wstring folder = Folder().Path();
  auto registry = TmoxArchiveSevenZipCodecs::Create(true, false, false, folder);
  for (const TmoxFolderEntry &e : ListFolder(folder, ModulePattern())) {
    ModuleLoads m{folder + e.Name, 0};
    for (int i = 0; i < registry->GetCodecCount(); ++i)
      if (registry->GetCodec(i)->GetFileName() == m.Path) ++m.CodecInfos;
    plan.push_back(m);
  }
  return plan;
}

void Resolve(const TmoxLibrary &AModule, const char *const *ANames, std::size_t ACount) {
  for (std::size_t i = 0; i < ACount; ++i) benchmark::DoNotOptimize(AModule.GetProcAddress(ANames[i]));
}

void BM_LoadResolveUnload(benchmark::State &state) {
  const std::vector<ModuleLoads> plan = LoadPlan();
  for (auto _ : state) {
    std::uint32_t error = 0;
    std::vector<TmoxLibrary> kept, infos;
    for (const ModuleLoads &m : plan) {
      kept.push_back(TmoxLibrary::Load(m.Path, error));
      Resolve(kept.back(), kNames, std::size(kNames));
    }
    for (const ModuleLoads &m : plan) {
      TmoxLibrary probe = TmoxLibrary::Load(m.Path, error);
      Resolve(probe, kNames, std::size(kNames));
    }
    for (const ModuleLoads &m : plan)
      for (int i = 0; i < m.CodecInfos; ++i) {
        infos.push_back(TmoxLibrary::Load(m.Path, error));
        Resolve(infos.back(), kCodecNames, std::size(kCodecNames));
      }
    infos.clear();
    while (!kept.empty()) kept.pop_back();
  }
}
BENCHMARK(BM_LoadResolveUnload)->Unit(benchmark::kMicrosecond)->Repetitions(10)->ReportAggregatesOnly(true);

void BM_BuildFormats(benchmark::State &state) {
  const std::wstring folder = Folder().Path();
  for (auto _ : state) {
    TmoxRef<TmoxFormats> root = CreateFormats(folder);
    benchmark::DoNotOptimize(root.Get());
  }
}
BENCHMARK(BM_BuildFormats)->Unit(benchmark::kMicrosecond)->Repetitions(10)->ReportAggregatesOnly(true);

// Everything the dialog reads of one parameter after a change.
void ReadLikeTheDialog(const TmoxParameterPtr &AParameter) {
  benchmark::DoNotOptimize(AParameter.GetFlags());
  benchmark::DoNotOptimize(AParameter.GetValue());
  if (const TmoxParameterAliasPtr aliases = QueryAliases(AParameter)) {
    const UINT32 n = aliases.GetAliasCount();
    benchmark::DoNotOptimize(aliases.GetAliasIndex());
    for (UINT32 i = 0; i < n; ++i) {
      benchmark::DoNotOptimize(aliases.GetAliasDisplayName(i));
      benchmark::DoNotOptimize(aliases.GetAliasValue(i));
    }
  }
}

void BM_UserChange(benchmark::State &state) {
  TmoxRef<TmoxFormats> root = CreateFormats(Folder().Path());
  const TmoxParameterSetPtr set(root->Interface());
  const TmoxParameterPtr level = set.FindParameter(CPID_COMPRESSION_LEVEL);
  std::vector<TmoxParameterPtr> parameters;
  for (UINT32 i = 0; i < set.GetCount(); ++i) parameters.push_back(set.QueryParameter(i));
  UINT32 value = 9;
  for (auto _ : state) {
    benchmark::DoNotOptimize(level.SetValue(PropUI4(value)));
    value = value == 9 ? 5 : 9;
    for (const TmoxParameterPtr &p : parameters) ReadLikeTheDialog(p);
    benchmark::DoNotOptimize(BuildOutParameters(set.Get()));
  }
}
BENCHMARK(BM_UserChange)->Unit(benchmark::kMicrosecond)->Repetitions(10)->ReportAggregatesOnly(true);

// The console table as usual; besides, the median (or the only run) of every benchmark, by name.
class TMedianRecorder : public benchmark::ConsoleReporter {
 public:
  struct Times {
    double Real = 0;
    double CPU = 0;
  };

  TMedianRecorder() : benchmark::ConsoleReporter(OO_Tabular) {}

  void ReportRuns(const std::vector<Run> &reports) override {
    benchmark::ConsoleReporter::ReportRuns(reports);
    for (const Run &run : reports) {
      if (run.error_occurred) continue;
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      const bool single = run.run_type == Run::RT_Iteration && run.repetitions <= 1;
      if (median || single) FTimes[run.run_name.function_name] = {run.GetAdjustedRealTime(), run.GetAdjustedCPUTime()};
    }
  }

  // The times of the benchmark called AName, or null when it did not run.
  const Times *Find(const std::string &AName) const {
    const auto it = FTimes.find(AName);
    return it == FTimes.end() ? nullptr : &it->second;
  }

 private:
  std::map<std::string, Times> FTimes;
};

// Both benchmarks report in microseconds, so their times divide as they are.
void PrintBuildRatio(const TMedianRecorder &ARecorder) {
  const TMedianRecorder::Times *build = ARecorder.Find("BM_BuildFormats");
  const TMedianRecorder::Times *floor = ARecorder.Find("BM_LoadResolveUnload");
  if (!build || !floor || floor->Real <= 0 || floor->CPU <= 0) return;
  std::printf("BuildFormats / LoadResolveUnload (medians): %.2f wall time, %.2f CPU time\n", build->Real / floor->Real,
              build->CPU / floor->CPU);
}

}  // namespace

int main(int argc, char **argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  TMedianRecorder recorder;
  benchmark::RunSpecifiedBenchmarks(&recorder);
  benchmark::Shutdown();
  std::fflush(stdout);
  PrintBuildRatio(recorder);
  return 0;
}
