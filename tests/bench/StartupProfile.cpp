// startup_profile: where the Compress dialog's start-up time goes. Runs the program's own start
// (application, root set over the program's folder, the form, its first paint) with a timestamp
// after each step, then once more in the same process, and prints the steps in milliseconds.
// The second round shows what the first one paid only once per process.
#include <windows.h>

#include <cstdio>
#include <memory>

#include "RidavEROZiviziForm.h"
#include "RemoteWindows.h"
#include "moxForms.h"
#include "moxFormats.h"
#include "moxModule.h"

namespace {

// Milliseconds from the creation of this process to now.
double SinceProcessCreation() {
  FILETIME created, exited, kernel, user, now;
  GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
  GetSystemTimePreciseAsFileTime(&now);
  const auto ticks = [](const FILETIME &t) { return (static_cast<ULONGLONG>(t.dwHighDateTime) << 32) | t.dwLowDateTime; };
  return static_cast<double>(ticks(now) - ticks(created)) / 10000.0;
}

class TSteps {
public:
  void Mark(const char *Step) {
    const double now = NowMs();
    std::printf("  %-44s %8.1f ms\n", Step, now - FLast);
    FLast = now;
  }

private:
  double FLast = NowMs();
};

void OneRound() {
  TSteps steps;
  TmoxRef<TmoxFormats> root = CreateFormats();
  steps.Mark("root set (modules of the folder, every set)");
  auto *form = new TDovorEdiForm(nullptr, TmoxParameterSetPtr(root->Interface()));
  steps.Mark("form constructor (controls, string)");
  form->HandleNeeded();
  steps.Mark("windows of the form and its controls");
  form->AfterConstruction();
  steps.Mark("AfterConstruction (window, metrics, layout)");
  form->Show();
  steps.Mark("Show");
  RedrawWindow(form->GetHandle(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
  steps.Mark("first paint");
  Application().ProcessMessages();
  steps.Mark("queued messages");
  form->UpdateUI();
  steps.Mark("one more UpdateUI (metrics and layout pass)");
  FreeComponent(form);
  root.reset();
  steps.Mark("destruction");
}

}  // namespace

int main() {
  std::printf("process creation to main: %.1f ms\n", SinceProcessCreation());
  RestrictLibrarySearchPath();
  TSteps steps;
  Application().Initialize();
  steps.Mark("Application().Initialize");
  std::printf("first round:\n");
  OneRound();
  std::printf("second round:\n");
  OneRound();
  return 0;
}
