// The built Compress dialog as a user meets it: the program runs from a folder of its own beside
// the fixture modules, and this separate process drives it through window messages only: controls
// found by the labels in front of them, list items picked, text typed, buttons clicked and the
// "Out parameters" text read back.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cwctype>
#include <memory>
#include <string>
#include <vector>

#include "RemoteWindows.h"
#include "moxScope.h"

namespace {

// The first start in a new wine prefix builds wine's font cache; allow for it.
constexpr DWORD kStartMs = 120000;
constexpr DWORD kExitMs = 20000;
// Rounds of 10 ms to wait for what a posted key does: generous, as 32-bit programs run emulated.
constexpr int kWaitRounds = 3000;

std::string Utf8(const std::wstring &Text) {
  std::string out(static_cast<size_t>(WideCharToMultiByte(CP_UTF8, 0, Text.c_str(), -1, nullptr, 0, nullptr, nullptr)), '\0');
  WideCharToMultiByte(CP_UTF8, 0, Text.c_str(), -1, out.data(), static_cast<int>(out.size()), nullptr, nullptr);
  out.pop_back();
  return out;
}

// The threads a level chooses: the machine's processors, at most 8.
std::wstring LevelThreads() {
  SYSTEM_INFO info;
  GetSystemInfo(&info);
  return std::to_wstring(std::min<DWORD>(info.dwNumberOfProcessors, 8));
}

// The screen resolution this process sees (the same prefix gives the program the same one).
int ScreenDpi() {
  HDC screen = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  return dpi;
}

// Whether this process (and so the program it starts) runs under a Russian user-interface
// language (wine takes it from LANG), where the dialog shows its Russian texts.
bool RussianInterface() { return (GetThreadUILanguage() & 0x3FF) == 0x19; }

// A fixed text of the dialog as it shows in the language the program runs in.
std::wstring Shown(const wchar_t *English, const wchar_t *Russian) { return RussianInterface() ? Russian : English; }

// The running program and its dialog.
class TRunningDialog {
public:
  TRunningDialog()
      : FFolder(L"e2e", {MOX_E2E_PROGRAM, MOX_E2E_HANDLER_MODULE, MOX_E2E_CODEC_MODULE}),
        FProcess(FFolder.File(PathFileName(MOX_E2E_PROGRAM)), FFolder.Path()) {
    FForm = WaitForProcessWindow(FProcess.Id(), Shown(L"Compress dialog", L"Диалог сжатия").c_str(), kStartMs, L"TmoxForm");
    if (!FForm) return;
    FOut = ControlAfterLabel(FForm, Shown(L"Out parameters", L"Выходные параметры"));
    // The window shows before its first message round; the string is there once it answers.
    for (int i = 0; i < 500 && FOut && WindowText(FOut).empty(); ++i) Sleep(10);
  }

  HWND Form() const noexcept { return FForm; }
  HWND OutEdit() const noexcept { return FOut; }
  DWORD ProcessId() const noexcept { return FProcess.Id(); }
  std::wstring Out() const { return FOut ? WindowText(FOut) : L"(no out parameters edit)"; }

  // The control behind the label "CAPTION:"; a failure lists the labels there are.
  HWND Control(const std::wstring &Caption) const {
    if (HWND control = ControlAfterLabel(FForm, Caption + L":")) return control;
    std::wstring labels;
    for (HWND window : Descendants(FForm))
      if (WindowClass(window) == L"Static") labels += L" \"" + WindowText(window) + L"\"";
    ADD_FAILURE() << "no control labelled " << Utf8(Caption) << "; labels:" << Utf8(labels);
    return nullptr;
  }

  // The items of a drop-down list as the combo box holds them.
  static std::vector<std::wstring> Items(HWND Combo) {
    std::vector<std::wstring> items;
    const auto count = SendMessageW(Combo, CB_GETCOUNT, 0, 0);
    for (WPARAM i = 0; Combo && static_cast<LRESULT>(i) < count; ++i) {
      std::wstring text(static_cast<size_t>(SendMessageW(Combo, CB_GETLBTEXTLEN, i, 0)) + 1, L'\0');
      text.resize(static_cast<size_t>(SendMessageW(Combo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text.data()))));
      items.push_back(text);
    }
    return items;
  }

  // The item a drop-down list labelled CAPTION shows as chosen.
  std::wstring Selected(const std::wstring &Caption) const {
    HWND combo = Control(Caption);
    const auto index = SendMessageW(combo, CB_GETCURSEL, 0, 0);
    const std::vector<std::wstring> items = Items(combo);
    return index >= 0 && static_cast<size_t>(index) < items.size() ? items[static_cast<size_t>(index)] : L"(none)";
  }

  // Picks the item TEXT of the list labelled CAPTION the way the system reports a user's choice.
  void Pick(const std::wstring &Caption, const std::wstring &Text) const {
    HWND combo = Control(Caption);
    const std::vector<std::wstring> items = Items(combo);
    for (size_t i = 0; i < items.size(); ++i)
      if (items[i] == Text) {
        SendMessageW(combo, CB_SETCURSEL, i, 0);
        SendMessageW(GetParent(combo), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(combo), CBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(combo));
        return;
      }
    ADD_FAILURE() << Utf8(Caption) << " has no item " << Utf8(Text);
  }

  // Replaces the text of the edit (or editable combo box) labelled CAPTION by typing TEXT.
  void Type(const std::wstring &Caption, const std::wstring &Text) const {
    HWND control = Control(Caption);
    HWND edit = WindowClass(control) == L"ComboBox" ? FindWindowExW(control, nullptr, L"Edit", nullptr) : control;
    ASSERT_NE(edit, nullptr) << Utf8(Caption) << " has no edit field: " << Utf8(WindowClass(control)) << " style 0x"
                             << std::hex << GetWindowLongW(control, GWL_STYLE);
    SendMessageW(edit, EM_SETSEL, 0, -1);
    SendMessageW(edit, WM_CHAR, VK_BACK, 0);
    for (wchar_t c : Text) SendMessageW(edit, WM_CHAR, c, 0);
  }

  void Click(HWND Button) const {
    ASSERT_NE(Button, nullptr);
    SendMessageW(Button, BM_CLICK, 0, 0);
  }

  // The window with the keyboard focus in the program's thread.
  HWND Focus() const {
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    return GetGUIThreadInfo(GetWindowThreadProcessId(FForm, nullptr), &info) ? info.hwndFocus : nullptr;
  }
  // A key pressed and released as the keyboard delivers it to the focused window: through the
  // program's message loop, where the dialog keyboard sees it. ALT sends the Alt+letter of a
  // mnemonic instead (VK being the letter).
  void Press(UINT Vk, bool Alt = false) const {
    HWND focus = Focus();
    ASSERT_NE(focus, nullptr) << "no window of the program has the focus";
    if (Alt) {
      PostMessageW(focus, WM_SYSCHAR, towlower(static_cast<wint_t>(Vk)), 1 | (1 << 29));
    } else {
      PostMessageW(focus, WM_KEYDOWN, Vk, 1);
      PostMessageW(focus, WM_KEYUP, Vk, static_cast<LPARAM>(0xC0000001u));
    }
  }
  // Waits until the program's focus is WINDOW (posted keys are handled when its loop comes round).
  bool WaitForFocus(HWND Window) const {
    for (int i = 0; i < kWaitRounds; ++i) {
      if (Focus() == Window) return true;
      Sleep(10);
    }
    return false;
  }
  bool WaitForOut(const std::wstring &Text) const {
    for (int i = 0; i < kWaitRounds; ++i) {
      if (Out() == Text) return true;
      Sleep(10);
    }
    return false;
  }
  bool WaitForOutOtherThan(const std::wstring &Text) const {
    for (int i = 0; i < kWaitRounds; ++i) {
      if (Out() != Text) return true;
      Sleep(10);
    }
    return false;
  }
  bool WaitForExit(DWORD &Exit) const { return FProcess.WaitForExit(kExitMs, Exit); }
  bool Running() const noexcept { return FProcess.Running(); }

  // Closes the dialog as its close box does; the program must end by itself with exit code 0.
  void CloseAndExpectCleanExit() {
    ASSERT_NE(FForm, nullptr);
    PostMessageW(FForm, WM_CLOSE, 0, 0);
    DWORD exit = 0;
    ASSERT_TRUE(FProcess.WaitForExit(kExitMs, exit)) << "the program did not end after WM_CLOSE";
    EXPECT_EQ(exit, 0u);
  }

private:
  TProgramFolder FFolder;
  TChildProcess FProcess;
  HWND FForm = nullptr;
  HWND FOut = nullptr;
};

// The dialog scales with the screen: its client size over the resolution this process sees
// equals that of the reference run (normally at 96 DPI) whose figures the file named by
// MOX_E2E_SIZE_REFERENCE holds, at the resolution MOX_TEST_DPI names. MOX_E2E_SIZE_RECORD names a
// file that receives this run's figures.
void ExpectClientSizeFollowsTheResolution(HWND Form) {
  RECT client{};
  ASSERT_TRUE(GetClientRect(Form, &client));
  const int dpi = ScreenDpi();
  if (const char *record = std::getenv("MOX_E2E_SIZE_RECORD")) {
    FILE *file = std::fopen(record, "w");
    ASSERT_NE(file, nullptr) << record;
    std::fprintf(file, "%d %ld %ld\n", dpi, client.right, client.bottom);
    std::fclose(file);
  }
  const char *reference = std::getenv("MOX_E2E_SIZE_REFERENCE");
  if (!reference) return;
  // Scaled by the resolution seen, the check would pass at any: the run asserts the one it was given.
  const char *expected = std::getenv("MOX_TEST_DPI");
  ASSERT_NE(expected, nullptr) << "a size comparison names its resolution in MOX_TEST_DPI";
  ASSERT_EQ(dpi, std::atoi(expected)) << "the process sees " << dpi << " DPI";
  FILE *file = std::fopen(reference, "r");
  ASSERT_NE(file, nullptr) << reference;
  int referenceDpi = 0;
  long width = 0, height = 0;
  const int read = std::fscanf(file, "%d %ld %ld", &referenceDpi, &width, &height);
  std::fclose(file);
  ASSERT_EQ(read, 3) << reference;
  ASSERT_GT(referenceDpi, 0);
  const double scale = static_cast<double>(dpi) / referenceDpi;
  // Text metrics round to whole pixels: a few per cent either way.
  EXPECT_NEAR(client.right / (width * scale), 1.0, 0.06)
      << "client width " << client.right << " at " << dpi << " DPI, " << width << " at " << referenceDpi;
  EXPECT_NEAR(client.bottom / (height * scale), 1.0, 0.06)
      << "client height " << client.bottom << " at " << dpi << " DPI, " << height << " at " << referenceDpi;
}

class CompressDialogProgram : public testing::Test {
protected:
  void SetUp() override {
    // Pixels as they are: the program is DPI-aware, and so must be what measures it.
    SetProcessDPIAware();
    Dialog = std::make_unique<TRunningDialog>();
    ASSERT_NE(Dialog->Form(), nullptr) << "no visible \"Compress dialog\" window of the started program";
  }
  std::unique_ptr<TRunningDialog> Dialog;
};

const std::wstring kNormal = L"x=5 0=LZMA2 0d=16777216B 0fb=32 s=2147483648B mt=" + LevelThreads() + L" qs=on";
const std::wstring kUltra = L"x=9 0=LZMA2 0d=67108864B 0fb=64 s=4294967296B mt=" + LevelThreads() + L" qs=on";

TEST_F(CompressDialogProgram, LevelTypingAndResetChangeTheStringAndClosingEndsTheProgram) {
  EXPECT_EQ(Dialog->Out(), kNormal);
  ExpectClientSizeFollowsTheResolution(Dialog->Form());
  // The fixture module's codecs in the 0x04F7xxxx block join the built-in methods.
  const std::vector<std::wstring> methods = TRunningDialog::Items(Dialog->Control(L"Compression method"));
  EXPECT_EQ(methods, (std::vector<std::wstring>{L"LZMA2", L"LZMA", L"PPMd", L"BZip2", L"FxFast", L"LZ4", L"ZSTD"}));

  Dialog->Pick(L"Compression level", L"Ultra");
  EXPECT_EQ(Dialog->Out(), kUltra);

  // The module codec's own set, with a level of its own at its default; its thread count is an
  // editable list where a letter typed is dropped.
  Dialog->Pick(L"Compression method", L"FxFast");
  EXPECT_EQ(Dialog->Out(), L"x=5 0=FxFast fxt=0 s=2147483648B fxp= qs=on");
  Dialog->Type(L"Fixture threads", L"3x");
  EXPECT_EQ(Dialog->Out(), L"x=5 0=FxFast fxt=3 s=2147483648B fxp= qs=on");

  Dialog->Click(FindDescendant(Dialog->Form(), L"Button", L"Reset"));
  EXPECT_EQ(Dialog->Out(), kNormal);
  EXPECT_EQ(Dialog->Selected(L"Compression method"), L"LZMA2");
  EXPECT_EQ(Dialog->Selected(L"Compression level"), L"Normal");

  Dialog->CloseAndExpectCleanExit();
}

TEST_F(CompressDialogProgram, ModuleFormatShowsItsOwnStringAndBackTo7z) {
  const std::vector<std::wstring> formats = TRunningDialog::Items(Dialog->Control(L"Format"));
  // Only formats that can be written are offered.
  EXPECT_EQ(formats, (std::vector<std::wstring>{L"7z", L"FxArc"}));

  Dialog->Pick(L"Format", L"FxArc");
  EXPECT_EQ(Dialog->Out(), L"x=5 fxs=False");
  Dialog->Click(FindDescendant(Dialog->Form(), L"Button", L"Fixture switch"));
  EXPECT_EQ(Dialog->Out(), L"x=5 fxs=True");

  Dialog->Pick(L"Format", L"7z");
  EXPECT_EQ(Dialog->Out(), kNormal);
}

// The keyboard of a Windows dialog: the focus starts on the first setting, Alt+letter reaches the
// fixed captions' controls, arrow keys stay within a group, Escape closes.
TEST_F(CompressDialogProgram, KeyboardWorksAsInAWindowsDialog) {
  HWND format = Dialog->Control(L"Format");
  EXPECT_TRUE(Dialog->WaitForFocus(format)) << "the dialog opens with the focus on \"Format\"";

  // Every group starts a group of the dialog keyboard, and so does the bottom row.
  HWND form = Dialog->Form();
  for (HWND child = GetWindow(form, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    const bool box = WindowClass(child) == L"TmoxShellGroupBox";
    if (box) {
      EXPECT_TRUE(GetWindowLongW(child, GWL_STYLE) & WS_GROUP) << Utf8(WindowText(child));
      HWND first = GetWindow(child, GW_CHILD);
      ASSERT_NE(first, nullptr);
      EXPECT_TRUE(GetWindowLongW(first, GWL_STYLE) & WS_GROUP) << "first control of " << Utf8(WindowText(child));
    } else if (ShownText(child) == L"Out parameters") {
      EXPECT_TRUE(GetWindowLongW(child, GWL_STYLE) & WS_GROUP) << "the bottom row";
    }
  }

  // Alt+R presses "Reset": the level chosen goes back to Normal.
  Dialog->Pick(L"Compression level", L"Ultra");
  ASSERT_EQ(Dialog->Out(), kUltra);
  Dialog->Press('R', true);
  EXPECT_TRUE(Dialog->WaitForOut(kNormal)) << Utf8(Dialog->Out());
  HWND reset = FindDescendant(form, L"Button", L"Reset");
  ASSERT_TRUE(Dialog->WaitForFocus(reset));
  // Down from "Reset" goes round the bottom row, not into a group.
  Dialog->Press(VK_DOWN);
  Sleep(300);
  EXPECT_EQ(GetParent(Dialog->Focus()), form) << "focus left the bottom row: " << Utf8(WindowText(Dialog->Focus()));
  // Alt+P reaches the "Out parameters" edit.
  Dialog->Press('P', true);
  EXPECT_TRUE(Dialog->WaitForFocus(Dialog->OutEdit()));

  // Escape closes the dialog, and the program ends.
  Dialog->Press(VK_ESCAPE);
  DWORD exit = 1;
  ASSERT_TRUE(Dialog->WaitForExit(exit)) << "Escape did not close the dialog";
  EXPECT_EQ(exit, 0u);
}

// The access key of a caption: the character after its single '&'.
wchar_t AccessKeyOf(const std::wstring &Caption) {
  for (size_t i = 0; i + 1 < Caption.size(); ++i) {
    if (Caption[i] != L'&') continue;
    if (Caption[i + 1] != L'&') return Caption[i + 1];
    ++i;
  }
  return 0;
}

// Alt with the underlined letter of every label reaches the control after it, and that of every
// check box the check box (which it also switches, as a click does); in the language the program
// runs in (the run with LANG=ru_RU.UTF-8 has Russian letters).
TEST_F(CompressDialogProgram, AltAndTheUnderlinedLetterReachesEveryParameterControl) {
  // The run that asks for Russian must get it, or it would only repeat the English run.
  if (std::getenv("MOX_E2E_EXPECT_RUSSIAN")) {
    ASSERT_TRUE(RussianInterface()) << "wine did not take LANG=ru_RU.UTF-8";
  }
  HWND form = Dialog->Form();
  ASSERT_TRUE(Dialog->WaitForFocus(Dialog->Control(Shown(L"Format", L"Формат"))));
  int reached = 0;
  for (HWND box = GetWindow(form, GW_CHILD); box; box = GetWindow(box, GW_HWNDNEXT)) {
    if (WindowClass(box) != L"TmoxShellGroupBox") continue;
    for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
      const bool label = WindowClass(child) == L"Static";
      const bool checkBox = WindowClass(child) == L"Button" && (GetWindowLongW(child, GWL_STYLE) & 0xF) == BS_AUTOCHECKBOX;
      if (!label && !checkBox) continue;
      HWND target = label ? GetWindow(child, GW_HWNDNEXT) : child;
      const std::wstring caption = WindowText(child);
      SCOPED_TRACE(Utf8(caption));
      if (!IsWindowEnabled(target)) continue;  // a greyed control takes no focus
      const wchar_t key = AccessKeyOf(caption);
      ASSERT_NE(key, 0) << "no access key";
      EXPECT_TRUE(!label || !(GetWindowLongW(child, GWL_STYLE) & SS_NOPREFIX)) << "the label shows its '&'";
      const std::wstring before = Dialog->Out();
      Dialog->Press(key, true);
      EXPECT_TRUE(Dialog->WaitForFocus(target)) << "Alt+" << Utf8(std::wstring(1, key)) << " went to "
                                                << Utf8(WindowText(Dialog->Focus()));
      if (checkBox) {
        // The switch went over; the same keys put it back.
        EXPECT_TRUE(Dialog->WaitForOutOtherThan(before)) << "Alt+" << Utf8(std::wstring(1, key)) << " did not switch it";
        Dialog->Press(key, true);
        EXPECT_TRUE(Dialog->WaitForOut(before));
      }
      ++reached;
    }
  }
  EXPECT_GE(reached, 8);  // Format, method, level, dictionary, word, solid block, threads, the switches
  Dialog->CloseAndExpectCleanExit();
}

// Replaces the text of EDIT by typing TEXT.
void TypeInto(HWND Edit, const std::wstring &Text) {
  SendMessageW(Edit, EM_SETSEL, 0, -1);
  SendMessageW(Edit, WM_CHAR, VK_BACK, 0);
  for (wchar_t c : Text) SendMessageW(Edit, WM_CHAR, c, 0);
}

// Alt+P to the "Out parameters" edit, as a user reaches it, and TEXT typed there.
void TypeIntoOutParameters(const TRunningDialog &Dialog, const std::wstring &Text) {
  ASSERT_NE(Dialog.OutEdit(), nullptr);
  Dialog.Press('P', true);
  ASSERT_TRUE(Dialog.WaitForFocus(Dialog.OutEdit()));
  TypeInto(Dialog.OutEdit(), Text);
}

// The visible balloon tip of the program that shows TEXT, polled for a while.
HWND WaitForTip(DWORD Pid, const std::wstring &Text) {
  for (int i = 0; i < kWaitRounds; ++i) {
    if (HWND tip = FindProcessWindow(Pid, Text.c_str(), L"tooltips_class32")) return tip;
    Sleep(10);
  }
  return nullptr;
}

// A window of this process: to the dialog, another program's. Activating it takes the keyboard
// from the dialog as Alt+Tab to another program does.
TmoxUniqueWindow OtherProgramWindow() {
  return TmoxUniqueWindow(CreateWindowExW(0, L"STATIC", L"Another program", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0,
                                          320, 200, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr));
}

// Brings WINDOW (of any process) to the front, as a click on it or Alt+Tab does; false when it did
// not stay the foreground window for a while. This process's messages are handled meanwhile: the
// display's focus events for its own window arrive late and would take the front back.
bool BringToFront(HWND Window) {
  int steady = 0;
  for (int i = 0; i < kWaitRounds && steady < 30; ++i) {
    if (GetForegroundWindow() == Window) {
      ++steady;
    } else {
      steady = 0;
      SetForegroundWindow(Window);
    }
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
    Sleep(10);
  }
  return steady >= 30;
}

// The colour the screen shows inside EDIT, near its right end (where short text does not reach).
COLORREF EditBackgroundOnScreen(HWND Edit) {
  RECT client{};
  GetClientRect(Edit, &client);
  POINT inside{client.right - 3, client.bottom / 2};
  ClientToScreen(Edit, &inside);
  HDC screen = GetDC(nullptr);
  const COLORREF color = GetPixel(screen, inside.x, inside.y);
  ReleaseDC(nullptr, screen);
  return color;
}

// What a user types into the "Out parameters" edit is kept while the keyboard is with another
// program and when it comes back; Tab to the next control applies it as Enter does, and a string
// that is refused then stays as typed, with the balloon that names the error.
TEST_F(CompressDialogProgram, TypedStringSurvivesAnotherProgramAndTabAppliesIt) {
  HWND edit = Dialog->OutEdit();
  ASSERT_NO_FATAL_FAILURE(TypeIntoOutParameters(*Dialog, L"x=9"));

  const TmoxUniqueWindow other = OtherProgramWindow();
  ASSERT_TRUE(other);
  ASSERT_TRUE(BringToFront(other.Get()));
  ASSERT_TRUE(Dialog->WaitForFocus(nullptr)) << "the dialog kept the keyboard";
  Sleep(300);  // what the dialog does on losing the keyboard is done
  EXPECT_EQ(Dialog->Out(), L"x=9") << "the typed text was lost on switching to another program";
  ASSERT_TRUE(BringToFront(Dialog->Form()));
  EXPECT_TRUE(Dialog->WaitForFocus(edit)) << "the focus did not come back to the edit";
  EXPECT_EQ(Dialog->Out(), L"x=9") << "the typed text was lost on coming back";
  EXPECT_EQ(Dialog->Selected(L"Compression level"), L"Normal") << "the string was applied without Enter or Tab";

  HWND reset = FindDescendant(Dialog->Form(), L"Button", L"Reset");
  Dialog->Press(VK_TAB);
  ASSERT_TRUE(Dialog->WaitForFocus(reset));
  EXPECT_TRUE(Dialog->WaitForOut(kUltra)) << Utf8(Dialog->Out());
  EXPECT_EQ(Dialog->Selected(L"Compression level"), L"Ultra");

  ASSERT_NO_FATAL_FAILURE(TypeIntoOutParameters(*Dialog, L"x=5 0d=5x"));
  Dialog->Press(VK_TAB);
  ASSERT_TRUE(Dialog->WaitForFocus(reset));
  EXPECT_NE(WaitForTip(Dialog->ProcessId(), L"0d=5x: not a size"), nullptr) << "no balloon tip with the error";
  EXPECT_EQ(Dialog->Out(), L"x=5 0d=5x");
  EXPECT_EQ(Dialog->Selected(L"Compression level"), L"Ultra");
  EXPECT_EQ(EditBackgroundOnScreen(edit), RGB(255, 170, 170)) << "not on the refused background";

  // The balloon does not stay above another program, and is back with the dialog.
  ASSERT_TRUE(BringToFront(other.Get()));
  for (int i = 0; i < kWaitRounds && FindProcessWindow(Dialog->ProcessId(), L"0d=5x: not a size"); ++i) Sleep(10);
  EXPECT_EQ(FindProcessWindow(Dialog->ProcessId(), L"0d=5x: not a size"), nullptr) << "the balloon shows over another program";
  ASSERT_TRUE(BringToFront(Dialog->Form()));
  EXPECT_NE(WaitForTip(Dialog->ProcessId(), L"0d=5x: not a size"), nullptr) << "the balloon did not come back";
  EXPECT_EQ(Dialog->Out(), L"x=5 0d=5x");
}

// Escape in the "Out parameters" edit first puts the current string back (what was typed, a
// refused string and its balloon); only the next Escape closes the dialog.
TEST_F(CompressDialogProgram, EscapeInTheOutParametersPutsTheStringBackBeforeItCloses) {
  HWND edit = Dialog->OutEdit();
  ASSERT_NO_FATAL_FAILURE(TypeIntoOutParameters(*Dialog, L"x=9"));
  Dialog->Press(VK_ESCAPE);
  EXPECT_TRUE(Dialog->WaitForOut(kNormal)) << Utf8(Dialog->Out());
  ASSERT_TRUE(Dialog->Running()) << "the first Escape closed the dialog";
  EXPECT_EQ(Dialog->Selected(L"Compression level"), L"Normal");

  TypeInto(edit, L"x=5 0d=5x");
  SendMessageW(edit, WM_CHAR, L'\r', 0);
  ASSERT_NE(WaitForTip(Dialog->ProcessId(), L"0d=5x: not a size"), nullptr) << "no balloon tip with the error";
  Dialog->Press(VK_ESCAPE);
  EXPECT_TRUE(Dialog->WaitForOut(kNormal)) << Utf8(Dialog->Out());
  ASSERT_TRUE(Dialog->Running()) << "Escape on a refused string closed the dialog";
  EXPECT_EQ(FindProcessWindow(Dialog->ProcessId(), L"0d=5x: not a size", L"tooltips_class32"), nullptr);

  Dialog->Press(VK_ESCAPE);
  DWORD exit = 1;
  ASSERT_TRUE(Dialog->WaitForExit(exit)) << "the second Escape did not close the dialog";
  EXPECT_EQ(exit, 0u);
}

// A list opened from the keyboard, moved in with the arrow keys and left with Escape changes
// nothing; Enter takes the entry shown.
TEST_F(CompressDialogProgram, AListOpenedAndLeftWithEscapeChangesNothing) {
  HWND level = Dialog->Control(L"Compression level");
  HWND focus = nullptr;
  ASSERT_TRUE(Dialog->WaitForFocus(Dialog->Control(L"Format")));
  for (int tabs = 0; tabs < 10 && focus != level; ++tabs) {
    focus = Dialog->Focus();
    Dialog->Press(VK_TAB);
    for (int i = 0; i < kWaitRounds && Dialog->Focus() == focus; ++i) Sleep(10);
    focus = Dialog->Focus();
  }
  ASSERT_EQ(focus, level) << "Tab did not reach the level";
  const auto dropped = [&] { return SendMessageW(level, CB_GETDROPPEDSTATE, 0, 0) != 0; };

  Dialog->Press(VK_F4);
  for (int i = 0; i < kWaitRounds && !dropped(); ++i) Sleep(10);
  ASSERT_TRUE(dropped()) << "F4 did not open the list";
  Dialog->Press(VK_DOWN);
  Dialog->Press(VK_ESCAPE);
  for (int i = 0; i < kWaitRounds && dropped(); ++i) Sleep(10);
  ASSERT_FALSE(dropped()) << "Escape did not close the list";
  Sleep(300);  // what the list reports on closing is done
  EXPECT_EQ(Dialog->Selected(L"Compression level"), L"Normal");
  EXPECT_EQ(Dialog->Out(), kNormal);
  ASSERT_TRUE(Dialog->Running()) << "Escape in the open list closed the dialog";

  Dialog->Press(VK_F4);
  for (int i = 0; i < kWaitRounds && !dropped(); ++i) Sleep(10);
  ASSERT_TRUE(dropped()) << "F4 did not open the list";
  Dialog->Press(VK_DOWN);
  Dialog->Press(VK_DOWN);
  Dialog->Press(VK_RETURN);
  EXPECT_TRUE(Dialog->WaitForOut(kUltra)) << Utf8(Dialog->Out());
  EXPECT_EQ(Dialog->Selected(L"Compression level"), L"Ultra");
  EXPECT_FALSE(dropped());
}

TEST_F(CompressDialogProgram, OutParametersTakeAStringOnEnterAndRefuseOneThatIsWrong) {
  HWND edit = Dialog->OutEdit();
  ASSERT_NE(edit, nullptr);
  const std::wstring ppmd = L"x=9 0=PPMd 0mem=67108864B 0o=32 s=0B mt=4294967295 qs=on";

  // Enter as the keyboard gives it, through the message loop: the string in its written form,
  // and the controls follow. As on 7-Zip's command line, what the line says wins over what its
  // level would set, wherever it stands.
  TypeInto(edit, L"-m0mem=64m -ms=off -mx=9 -m0=ppmd");
  PostMessageW(edit, WM_KEYDOWN, VK_RETURN, 0x001C0001);
  PostMessageW(edit, WM_KEYUP, VK_RETURN, 0xC01C0001);
  for (int i = 0; i < kWaitRounds && Dialog->Out() != ppmd; ++i) Sleep(10);
  EXPECT_EQ(Dialog->Out(), ppmd);
  EXPECT_EQ(Dialog->Selected(L"Compression method"), L"PPMd");
  EXPECT_EQ(Dialog->Selected(L"Compression level"), L"Ultra");
  EXPECT_EQ(Dialog->Selected(L"Solid block size"), L"Non solid");

  // A refused string stays as typed, a balloon tip names the error, nothing else changes.
  TypeInto(edit, L"x=5 0d=5x");
  SendMessageW(edit, WM_CHAR, L'\r', 0);
  EXPECT_EQ(Dialog->Out(), L"x=5 0d=5x");
  EXPECT_NE(WaitForTip(Dialog->ProcessId(), L"0d=5x: not a size"), nullptr) << "no balloon tip with the error";
  EXPECT_EQ(Dialog->Selected(L"Compression method"), L"PPMd");
  EXPECT_EQ(Dialog->Selected(L"Compression level"), L"Ultra");

  // A change in the controls shows the new state's string and takes the tip away. Enter on the
  // string as shown changes nothing, not even the method, which a stored archive's string does
  // not name.
  Dialog->Pick(L"Compression level", L"Store");
  const std::wstring stored = L"x=0 qs=on";
  EXPECT_EQ(Dialog->Out(), stored);
  EXPECT_EQ(FindProcessWindow(Dialog->ProcessId(), L"0d=5x: not a size", L"tooltips_class32"), nullptr);
  SendMessageW(edit, WM_CHAR, L'\r', 0);
  EXPECT_EQ(Dialog->Out(), stored);
  EXPECT_EQ(Dialog->Selected(L"Compression method"), L"PPMd");
  EXPECT_EQ(Dialog->Selected(L"Compression level"), L"Store");
}

}  // namespace
