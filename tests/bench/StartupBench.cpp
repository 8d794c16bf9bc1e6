// startup_bench: how long the Compress dialog takes from its start to its first painted window,
// beside the smallest windowed program (empty_window), started alternately under the same
// conditions. Prints both medians and their ratio; asserts nothing.
//
//   startup_bench [RUNS]        (default 15 starts of each)
//
// One start is timed from just before CreateProcessW until all of these hold:
//   1. the program's top-level window with the expected caption and class is visible;
//   2. for the dialog, its "Out parameters" edit holds the encoder property string (non-empty);
//   3. the window and all its child windows have painted: RedrawWindow with RDW_UPDATENOW and
//      RDW_ALLCHILDREN, called from here, returns only after the program has handled every
//      WM_PAINT still pending, and a WM_NULL answered through SendMessageTimeoutW then shows
//      that the program is back in its message loop.
// Every program runs from a temporary folder of its own (the dialog's without modules), is closed
// with WM_CLOSE after each start and must end with exit code 0. One untimed start of each comes
// first (wine fills its caches then).
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <stdexcept>
#include <string>
#include <vector>

#include "RemoteWindows.h"

namespace {

constexpr DWORD kStartTimeoutMs = 120000;

struct TProgram {
  const wchar_t *Path;
  const wchar_t *Caption;
  const wchar_t *ClassName;
  const wchar_t *FilledEditLabel;  // a label whose following edit must hold text, or null
  const char *Title;
};

const TProgram kDialog{MOX_BENCH_DIALOG, L"Compress dialog", L"TmoxForm", L"Out parameters", "Compress dialog"};
const TProgram kEmpty{MOX_BENCH_EMPTY, L"Empty window", L"MoxEmptyWindow", nullptr, "empty window"};

// The window is up: visible, its string filled where it has one.
bool Ready(HWND Window, const TProgram &Program) {
  if (!Program.FilledEditLabel) return true;
  HWND edit = ControlAfterLabel(Window, Program.FilledEditLabel);
  return edit && !WindowText(edit).empty();
}

// One timed start: milliseconds until the program's window is up and painted.
double TimeOneStart(const TProgram &Program, const TProgramFolder &Folder) {
  const double start = NowMs();
  TChildProcess process(Folder.File(PathFileName(Program.Path)), Folder.Path());
  const double end = start + kStartTimeoutMs;
  HWND window = nullptr;
  for (;;) {
    window = FindProcessWindow(process.Id(), Program.Caption, Program.ClassName);
    if (window && Ready(window, Program)) break;
    if (NowMs() > end || !process.Running()) throw std::runtime_error(std::string(Program.Title) + " did not open");
    Sleep(1);
  }
  RedrawWindow(window, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
  DWORD_PTR answer = 0;
  if (!SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, kStartTimeoutMs, &answer))
    throw std::runtime_error(std::string(Program.Title) + " does not answer");
  const double elapsed = NowMs() - start;

  PostMessageW(window, WM_CLOSE, 0, 0);
  DWORD exit = 1;
  if (!process.WaitForExit(30000, exit) || exit != 0)
    throw std::runtime_error(std::string(Program.Title) + " did not end cleanly after WM_CLOSE");
  return elapsed;
}

double Median(std::vector<double> Values) {
  std::sort(Values.begin(), Values.end());
  const size_t n = Values.size();
  return n % 2 ? Values[n / 2] : (Values[n / 2 - 1] + Values[n / 2]) / 2;
}

void PrintRow(const char *Title, const std::vector<double> &Times) {
  std::printf("  %-16s median %7.1f ms   min %7.1f   max %7.1f\n", Title, Median(Times),
              *std::min_element(Times.begin(), Times.end()), *std::max_element(Times.begin(), Times.end()));
}

}  // namespace

int main(int argc, char **argv) {
  const int runs = argc > 1 ? std::atoi(argv[1]) : 15;
  if (runs < 1 || argc > 2) {
    std::fprintf(stderr, "usage: startup_bench [RUNS]  (RUNS at least 1, default 15)\n");
    return 2;
  }
  // Pixels and windows as they are, whatever the programs' own DPI awareness.
  SetProcessDPIAware();
  try {
    const TProgramFolder dialogFolder(L"bench-dialog", {kDialog.Path});
    const TProgramFolder emptyFolder(L"bench-empty", {kEmpty.Path});
    TimeOneStart(kDialog, dialogFolder);
    TimeOneStart(kEmpty, emptyFolder);
    std::vector<double> dialog, empty;
    for (int i = 0; i < runs; ++i) {
      dialog.push_back(TimeOneStart(kDialog, dialogFolder));
      empty.push_back(TimeOneStart(kEmpty, emptyFolder));
    }
    std::printf("Start to the first painted window, %d starts of each, alternating:\n", runs);
    PrintRow(kDialog.Title, dialog);
    PrintRow(kEmpty.Title, empty);
    std::printf("  ratio            %.2f (goal: at most 1.20)\n", Median(dialog) / Median(empty));
    return 0;
  } catch (const std::exception &e) {
    std::fprintf(stderr, "startup_bench: %s\n", e.what());
    return 1;
  }
}
