// ridavCheckRules: the named checks `ridav check` runs on one parameter set. They use nothing but
// the interface tables, as any client of a module would, and judge what the module answers.
//
//   struct Sink : TridavCheckSink { ... };        // told before and after every check
//   CheckParameterSet(set.Detach(), [&] { return CreateAnother(); }, sink);
//
// Each check has a stable name (used by scripts and by --list) and a one-line rule. A failure names
// the parameter (caption and key) where there is one, and what was seen.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <vector>

#include "mox7zParameterAPI.h"

struct TridavCheckInfo {
  const char *Name;
  const char *Rule;
};

// Every check, in the order they run; the two module-level checks first.
std::span<const TridavCheckInfo> CheckList();
// The rule of check AName, or null when there is no such check.
const char *CheckRule(const std::string &AName);

// Module-level checks, judged by the program that starts the per-module process.
constexpr const char *kCheckLoads = "loads";
constexpr const char *kCheckRunsToEnd = "runs-to-end";

struct TridavFailure {
  bool HasParameter = false;
  std::string Caption;  // UTF-8, as the module gives it (marks included)
  std::string Key;      // empty when the parameter has none
  std::string Seen;
};

class TridavCheckSink {
 public:
  virtual ~TridavCheckSink() = default;
  // Called before a check runs, so that a crash inside it can be told where it happened.
  virtual void Begin(const char *ACheck) = 0;
  virtual void End(const char *ACheck, const std::vector<TridavFailure> &AFailures) = 0;
};

// Runs every set check on ASet, whose one reference the caller hands over (the last check releases
// it). ACreateAnother returns a further fresh set of the same kind with one reference, or null;
// the reference-count checks use it so that a leak they may cause touches no other check.
void CheckParameterSet(ICompressParameterSet *ASet, const std::function<ICompressParameterSet *()> &ACreateAnother,
                       TridavCheckSink &ASink);
