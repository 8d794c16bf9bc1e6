// startup_profile: where the Compress dialog's start-up time goes. Runs the program's own start
// (application, root set over the program's folder, the form, its first paint) with a timestamp
// after each step, then once more in the same process, and prints the steps in milliseconds.
// The second round shows what the first one paid only once per process.
//
//   startup_profile             the steps of two rounds
//   startup_profile --windows   every window of the dialog once it is shown: class, place, size,
//                               style and text (to see that a faster start shows the same dialog)
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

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

void PrintWindow(HWND Window, int Depth) {
  RECT r{};
  GetWindowRect(Window, &r);
  MapWindowPoints(HWND_DESKTOP, GetParent(Window), reinterpret_cast<POINT *>(&r), 2);
  std::string text;
  for (wchar_t c : WindowText(Window)) text += c < 128 ? static_cast<char>(c) : '?';
  std::string name;
  for (wchar_t c : WindowClass(Window)) name += static_cast<char>(c);
  std::printf("%*s%s %ld,%ld %ldx%ld style %08lX \"%s\"", Depth * 2, "", name.c_str(), r.left, r.top,
              r.right - r.left, r.bottom - r.top, static_cast<unsigned long>(GetWindowLongW(Window, GWL_STYLE)),
              text.c_str());
  // A combo box's list: its height when dropped and the height of its rows.
  if (name.find("Combobox") != std::string::npos || name == "ComboBox" || name == "COMBOBOX") {
    RECT dropped{};
    SendMessageW(Window, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&dropped));
    std::printf(" dropped %ld, rows %ld", dropped.bottom - dropped.top,
                static_cast<long>(SendMessageW(Window, CB_GETITEMHEIGHT, 0, 0)));
  }
  std::printf("\n");
  for (HWND child = GetWindow(Window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) PrintWindow(child, Depth + 1);
}

void PrintWindows() {
  TmoxRef<TmoxFormats> root = CreateFormats();
  auto form = MakeForm<TDovorEdiForm>(nullptr, TmoxParameterSetPtr(root->Interface()));
  form->Show();
  Application().ProcessMessages();
  RECT client{};
  GetClientRect(form->GetHandle(), &client);
  std::printf("client %ldx%ld\n", client.right, client.bottom);
  PrintWindow(form->GetHandle(), 0);
}

void OneRound() {
  TSteps steps;
  TmoxRef<TmoxFormats> root = CreateFormats();
  steps.Mark("root set (modules of the folder, every set)");
  auto *form = new TDovorEdiForm(nullptr, TmoxParameterSetPtr(root->Interface()));
  steps.Mark("form constructor (controls, string)");
  // As AfterConstruction makes them: with their moves deferred.
  form->BeginDeferredMoves();
  form->HandleNeeded();
  form->EndDeferredMoves();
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

int main(int argc, char **argv) {
  const double sinceCreation = SinceProcessCreation();
  RestrictLibrarySearchPath();
  if (argc == 2 && std::strcmp(argv[1], "--windows") == 0) {
    Application().Initialize();
    PrintWindows();
    return 0;
  }
  std::printf("process creation to main: %.1f ms\n", sinceCreation);
  TSteps steps;
  Application().Initialize();
  steps.Mark("Application().Initialize");
  std::printf("first round:\n");
  OneRound();
  std::printf("second round:\n");
  OneRound();
  return 0;
}
