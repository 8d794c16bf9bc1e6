// startup_bench: how long the Compress dialog takes from its start to its first painted window,
// beside the same controls in a dialog the system builds from a resource template
// (template_dialog, the floor) and beside the smallest windowed program (empty_window), all
// started alternately under the same conditions; then how long one change in the running dialog
// takes, and the peak working sets. Prints medians and ratios; asserts nothing.
//
//   startup_bench [RUNS]        (default 15 starts of each)
//
// One start is timed from just before CreateProcessW until all of these hold:
//   1. the program's top-level window with the expected caption and class is visible;
//   2. for the two dialogs, the edit after "Out parameters" holds the encoder property string;
//   3. the window and all its child windows have painted: RedrawWindow with RDW_UPDATENOW and
//      RDW_ALLCHILDREN, called from here, returns only after the program has handled every
//      WM_PAINT still pending, and a WM_NULL answered through SendMessageTimeoutW then shows
//      that the program is back in its message loop.
// Every program runs from a temporary folder of its own (the dialog's without modules), is closed
// with WM_CLOSE after each start and must end with exit code 0. One untimed start of each comes
// first (wine fills its caches then); the dialog's texts, read from that start, are what the
// template dialog shows (controls.txt in its folder), and the template's controls must then read
// back the same.
//
// One change: in a running dialog, "Ultra" and "Normal" are chosen in turn in "Compression level"
// (the list's selection set and CBN_SELCHANGE sent, as a click in the open list does); each is
// timed until the dialog has handled it (every control reloaded, the string rebuilt: it must then
// read x=9 or x=5), has painted everything it invalidated and answers again.
//
// Dark mode: the same starts and changes again with the prefix's apps in the dark theme
// (AppsUseLightTheme = 0, the value before put back at the end), the dialog's first paint checked
// dark; and live switches in a running dialog, light to dark and back (the value written and
// WM_SETTINGCHANGE "ImmersiveColorSet" sent, as Windows does), each timed until the whole dialog
// is painted again and answers.
#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <stdexcept>
#include <string>
#include <vector>

#include "ControlTexts.h"
#include "RemoteWindows.h"

namespace {

constexpr DWORD kStartTimeoutMs = 120000;
constexpr int kChanges = 60;

struct TProgram {
  const wchar_t *Path;
  const wchar_t *Caption;
  const wchar_t *ClassName;
  const wchar_t *FilledEditLabel;  // a label whose following edit must hold text, or null
  const char *Title;
};

const TProgram kDialog{MOX_BENCH_DIALOG, L"Compress dialog", L"TmoxForm", L"Out parameters", "Compress dialog"};
const TProgram kTemplate{MOX_BENCH_TEMPLATE, L"Template dialog", L"#32770", L"Out parameters", "template dialog"};
const TProgram kEmpty{MOX_BENCH_EMPTY, L"Empty window", L"MoxEmptyWindow", nullptr, "empty window"};

// The window is up: visible, its string filled where it has one.
bool Ready(HWND Window, const TProgram &Program) {
  if (!Program.FilledEditLabel) return true;
  HWND edit = ControlAfterLabel(Window, Program.FilledEditLabel);
  return edit && !WindowText(edit).empty();
}

// Waits until everything Window invalidated is painted and its program answers again.
void WaitPainted(HWND Window, const TProgram &Program) {
  RedrawWindow(Window, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
  DWORD_PTR answer = 0;
  if (!SendMessageTimeoutW(Window, WM_NULL, 0, 0, SMTO_NORMAL, kStartTimeoutMs, &answer))
    throw std::runtime_error(std::string(Program.Title) + " does not answer");
}

// A started program with its window up and painted.
class TStartedProgram {
public:
  TStartedProgram(const TProgram &Program, const TProgramFolder &Folder)
      : FProgram(Program), FStart(NowMs()), FProcess(Folder.File(PathFileName(Program.Path)), Folder.Path()) {
    const double end = FStart + kStartTimeoutMs;
    for (;;) {
      FWindow = FindProcessWindow(FProcess.Id(), Program.Caption, Program.ClassName);
      if (FWindow && Ready(FWindow, Program)) break;
      DWORD exit = 0;
      if (FProcess.WaitForExit(0, exit))
        throw std::runtime_error(std::string(Program.Title) + " ended before its window was up (exit code " +
                                 std::to_string(exit) + ")");
      if (NowMs() > end) throw std::runtime_error(std::string(Program.Title) + " did not open");
      Sleep(1);
    }
    WaitPainted(FWindow, Program);
    FElapsed = NowMs() - FStart;
  }
  ~TStartedProgram() {
    if (!FClosed) PostMessageW(FWindow, WM_CLOSE, 0, 0);
  }
  TStartedProgram(const TStartedProgram &) = delete;
  TStartedProgram &operator=(const TStartedProgram &) = delete;

  HWND Window() const noexcept { return FWindow; }
  double Elapsed() const noexcept { return FElapsed; }
  // Peak working set so far, in megabytes.
  double PeakWorkingSetMb() const {
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    if (!GetProcessMemoryInfo(FProcess.Handle(), &counters, sizeof counters)) return 0;
    return static_cast<double>(counters.PeakWorkingSetSize) / (1024.0 * 1024.0);
  }
  void Close() {
    FClosed = true;
    PostMessageW(FWindow, WM_CLOSE, 0, 0);
    DWORD exit = 1;
    if (!FProcess.WaitForExit(30000, exit) || exit != 0)
      throw std::runtime_error(std::string(FProgram.Title) + " did not end cleanly after WM_CLOSE (exit code " +
                               std::to_string(exit) + ")");
  }

private:
  const TProgram &FProgram;
  double FStart;
  TChildProcess FProcess;
  HWND FWindow = nullptr;
  double FElapsed = 0;
  bool FClosed = false;
};

// A file of ours in a program's folder, removed before the folder is.
struct TFileRemoval {
  std::wstring Path;
  ~TFileRemoval() { DeleteFileW(Path.c_str()); }
};

struct TStartFigures {
  std::vector<double> Times, PeakMb;
};

void TimeOneStart(const TProgram &Program, const TProgramFolder &Folder, TStartFigures &Figures) {
  TStartedProgram started(Program, Folder);
  Figures.Times.push_back(started.Elapsed());
  Figures.PeakMb.push_back(started.PeakWorkingSetMb());
  started.Close();
}

// The untimed first starts: the dialog's texts go to the template, which must show them back.
void PrepareTemplate(const TProgramFolder &DialogFolder, const TProgramFolder &TemplateFolder) {
  TControlTexts dialogTexts;
  {
    TStartedProgram dialog(kDialog, DialogFolder);
    dialogTexts = ReadControlTexts(dialog.Window());
    dialog.Close();
  }
  if (!WriteControlTexts(TemplateFolder.File(L"controls.txt"), dialogTexts))
    throw std::runtime_error("cannot write the template dialog's controls.txt");
  TStartedProgram shown(kTemplate, TemplateFolder);
  const TControlTexts templateTexts = ReadControlTexts(shown.Window());
  shown.Close();
  if (templateTexts != dialogTexts)
    throw std::runtime_error("the template dialog does not show the Compress dialog's controls and texts "
                             "(tests/bench/TemplateDialog.rc no longer matches the default dialog)");
}

// The prefix's app mode for the programs started while it lives (the registry value they read);
// the value it found is put back at the end.
class TAppModeSetting {
public:
  TAppModeSetting() {
    DWORD size = sizeof FBefore;
    FHadValue = RegGetValueW(HKEY_CURRENT_USER, kPersonalize, L"AppsUseLightTheme", RRF_RT_REG_DWORD, nullptr, &FBefore,
                             &size) == ERROR_SUCCESS;
  }
  ~TAppModeSetting() {
    if (FHadValue) Write(FBefore);
    else RegDeleteKeyValueW(HKEY_CURRENT_USER, kPersonalize, L"AppsUseLightTheme");
  }
  TAppModeSetting(const TAppModeSetting &) = delete;
  TAppModeSetting &operator=(const TAppModeSetting &) = delete;
  void SetDark(bool Dark) {
    if (!Write(Dark ? 0 : 1)) throw std::runtime_error("cannot write AppsUseLightTheme");
  }

private:
  static constexpr const wchar_t *kPersonalize = L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";
  static bool Write(DWORD Value) {
    return RegSetKeyValueW(HKEY_CURRENT_USER, kPersonalize, L"AppsUseLightTheme", REG_DWORD, &Value, sizeof Value) ==
           ERROR_SUCCESS;
  }
  DWORD FBefore = 1;
  bool FHadValue = false;
};

// The colour of the dialog's ground as its window shows it (a corner of its client area).
COLORREF GroundOf(HWND Window) {
  HDC dc = GetDC(Window);
  const COLORREF color = GetPixel(dc, 2, 2);
  ReleaseDC(Window, dc);
  return color;
}
constexpr COLORREF kDarkGround = RGB(0x20, 0x20, 0x20);

void TimeOneDarkStart(const TProgramFolder &Folder, TStartFigures &Figures) {
  TStartedProgram started(kDialog, Folder);
  Figures.Times.push_back(started.Elapsed());
  Figures.PeakMb.push_back(started.PeakWorkingSetMb());
  if (GroundOf(started.Window()) != kDarkGround) throw std::runtime_error("the dialog did not start dark");
  started.Close();
}

// Milliseconds of each live switch in a running dialog, light to dark (ToDark) and back (ToLight),
// and of a repaint of the whole dialog with nothing changed (the floor a switch stands on).
struct TSwitchFigures {
  std::vector<double> ToDark, ToLight, Repaint;
};
TSwitchFigures TimeSwitches(const TProgramFolder &Folder, TAppModeSetting &Mode) {
  Mode.SetDark(false);
  TStartedProgram dialog(kDialog, Folder);
  TSwitchFigures figures;
  for (int i = 0; i < kChanges; ++i) {
    const bool dark = i % 2 == 0;
    Mode.SetDark(dark);
    const double start = NowMs();
    DWORD_PTR answer = 0;
    SendMessageTimeoutW(dialog.Window(), WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(L"ImmersiveColorSet"), SMTO_NORMAL,
                        kStartTimeoutMs, &answer);
    WaitPainted(dialog.Window(), kDialog);
    (dark ? figures.ToDark : figures.ToLight).push_back(NowMs() - start);
    if ((GroundOf(dialog.Window()) == kDarkGround) != dark) throw std::runtime_error("the dialog did not follow the switch");
    const double repaint = NowMs();
    RedrawWindow(dialog.Window(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
    WaitPainted(dialog.Window(), kDialog);
    figures.Repaint.push_back(NowMs() - repaint);
  }
  dialog.Close();
  return figures;
}

// The index of the entry Text in a combo box of another process.
int EntryIndex(HWND Combo, const std::wstring &Text) {
  for (int i = 0; i < ListCount(Combo); ++i)
    if (ListEntry(Combo, i) == Text) return i;
  throw std::runtime_error("no entry \"" + std::string(Text.begin(), Text.end()) + "\" in the list");
}

// Milliseconds of each change of "Compression level", alternating "Ultra" and "Normal".
std::vector<double> TimeChanges(const TProgramFolder &Folder) {
  TStartedProgram dialog(kDialog, Folder);
  HWND level = ControlAfterLabel(dialog.Window(), L"Compression level:");
  HWND out = ControlAfterLabel(dialog.Window(), L"Out parameters");
  if (!level || !out) throw std::runtime_error("no \"Compression level\" list or out edit in the dialog");
  const struct {
    int Index;
    const wchar_t *Expected;
  } choices[] = {{EntryIndex(level, L"Ultra"), L"x=9 "}, {EntryIndex(level, L"Normal"), L"x=5 "}};
  std::vector<double> times;
  for (int i = 0; i < kChanges; ++i) {
    const auto &choice = choices[i % 2];
    const double start = NowMs();
    SendMessageW(level, CB_SETCURSEL, static_cast<WPARAM>(choice.Index), 0);
    SendMessageW(GetParent(level), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(level), CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(level));
    WaitPainted(dialog.Window(), kDialog);
    times.push_back(NowMs() - start);
    const std::wstring string = WindowText(out);
    if (string.rfind(choice.Expected, 0) != 0)
      throw std::runtime_error("the string did not follow the change: " + std::string(string.begin(), string.end()));
  }
  dialog.Close();
  return times;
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
    const TProgramFolder templateFolder(L"bench-template", {kTemplate.Path});
    const TProgramFolder emptyFolder(L"bench-empty", {kEmpty.Path});
    const TFileRemoval texts{templateFolder.File(L"controls.txt")};
    PrepareTemplate(dialogFolder, templateFolder);
    TStartFigures warmUp;
    TimeOneStart(kEmpty, emptyFolder, warmUp);
    TStartFigures dialog, floor, empty;
    for (int i = 0; i < runs; ++i) {
      TimeOneStart(kDialog, dialogFolder, dialog);
      TimeOneStart(kTemplate, templateFolder, floor);
      TimeOneStart(kEmpty, emptyFolder, empty);
    }
    const std::vector<double> changes = TimeChanges(dialogFolder);

    // Dark: the dialog's starts beside the template's again, its changes, and live switches.
    TStartFigures darkDialog, darkFloor;
    std::vector<double> darkChanges;
    TSwitchFigures switches;
    {
      TAppModeSetting mode;
      mode.SetDark(true);
      for (int i = 0; i < runs; ++i) {
        TimeOneDarkStart(dialogFolder, darkDialog);
        TimeOneStart(kTemplate, templateFolder, darkFloor);
      }
      darkChanges = TimeChanges(dialogFolder);
      switches = TimeSwitches(dialogFolder, mode);
    }

    std::printf("Start to the first painted window, %d starts of each, alternating:\n", runs);
    PrintRow(kDialog.Title, dialog.Times);
    PrintRow(kTemplate.Title, floor.Times);
    PrintRow(kEmpty.Title, empty.Times);
    std::printf("  ratio to the template dialog   %.2f (goal: at most 1.10)\n", Median(dialog.Times) / Median(floor.Times));
    std::printf("  ratio to the empty window      %.2f\n", Median(dialog.Times) / Median(empty.Times));
    std::printf("Peak working set (median): Compress dialog %.1f MB, template dialog %.1f MB, empty window %.1f MB\n",
                Median(dialog.PeakMb), Median(floor.PeakMb), Median(empty.PeakMb));
    std::printf("One change (\"Ultra\" / \"Normal\" in \"Compression level\", %d changes):\n", kChanges);
    PrintRow("change", changes);
    std::printf("  goal: within one 60 Hz frame (16.7 ms)\n");
    std::printf("Dark mode (the prefix's apps in the dark theme), %d starts of each, alternating:\n", runs);
    PrintRow(kDialog.Title, darkDialog.Times);
    PrintRow(kTemplate.Title, darkFloor.Times);
    std::printf("  ratio to the template dialog   %.2f (goal: at most 1.10)\n",
                Median(darkDialog.Times) / Median(darkFloor.Times));
    std::printf("  peak working set (median) %.1f MB\n", Median(darkDialog.PeakMb));
    PrintRow("change", darkChanges);
    std::printf("  change dark / light            %.2f (goal: about 1)\n", Median(darkChanges) / Median(changes));
    std::printf("Live switch of the running dialog, repainted whole (%d switches):\n", kChanges);
    PrintRow("light to dark", switches.ToDark);
    PrintRow("dark to light", switches.ToLight);
    PrintRow("repaint alone", switches.Repaint);
    std::printf("  (repaint alone: the whole dialog painted again with nothing changed, in either mode)\n");
    std::printf("  goal: within one 60 Hz frame (16.7 ms)\n");
    return 0;
  } catch (const std::exception &e) {
    std::fprintf(stderr, "startup_bench: %s\n", e.what());
    return 1;
  }
}
