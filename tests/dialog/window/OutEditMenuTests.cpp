// The "Out parameters" edit's context menu as a user meets it: opened by the mouse's message, the
// context-menu key and Shift+F10; the system edit menu's entries with their enabled states; "Copy
// as 7-Zip command line" putting the command on the clipboard, or saying why there is none.
//
// The menu runs its own message loop, so a thread timer acts inside it as the user would: it reads
// the open menu, saves a capture of the screen, and types an access key or Escape.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "DialogWindowTestSupport.h"
#include "FixtureFolder.h"
#include "ShellTestSupport.h"
#include "moxFormats.h"
#include "moxMnemonic.h"
#include "moxShellFixedTexts.h"
#include "moxText.h"

namespace {

using namespace moxDialogTests;

// What the timer saw of the open menu, and what it does there.
struct TMenuVisit {
  wchar_t Key = 0;                  // the access key to type; 0: Escape
  std::wstring Capture;             // where to save the screen while the menu is open; empty: none
  bool Seen = false;
  std::vector<std::wstring> Texts;  // the entries, separators as ""
  std::vector<bool> Enabled;
  std::wstring MessageText;         // a message box's text, when one showed (and was closed)
};
TMenuVisit *GVisit = nullptr;

// A visit that types AKEY (0: Escape), saving a capture to ACAPTURE when it is not empty.
TMenuVisit Visit(wchar_t AKey, const std::wstring &ACapture = {}) {
  TMenuVisit visit;
  visit.Key = AKey;
  visit.Capture = ACapture;
  return visit;
}

HWND FindVisible(const wchar_t *AClass) {
  for (HWND w = FindWindowExW(nullptr, nullptr, AClass, nullptr); w; w = FindWindowExW(nullptr, w, AClass, nullptr))
    if (IsWindowVisible(w)) return w;
  return nullptr;
}

void CALLBACK VisitMenu(HWND, UINT, UINT_PTR, DWORD) {
  if (!GVisit) return;
  if (HWND box = FindVisible(L"#32770")) {
    wchar_t text[512] = {};
    GetDlgItemTextW(box, 0xFFFF, text, 512);  // the message box's text
    GVisit->MessageText = text;
    PostMessageW(box, WM_COMMAND, IDOK, 0);
    return;
  }
  HWND window = FindVisible(L"#32768");
  if (!window || GVisit->Seen) return;
  auto menu = reinterpret_cast<HMENU>(SendMessageW(window, MN_GETHMENU, 0, 0));
  GVisit->Seen = true;
  for (int i = 0, count = GetMenuItemCount(menu); i < count; ++i) {
    wchar_t text[128] = {};
    GetMenuStringW(menu, static_cast<UINT>(i), text, 128, MF_BYPOSITION);
    GVisit->Texts.push_back(text);
    GVisit->Enabled.push_back(!(GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION) & (MF_GRAYED | MF_DISABLED)));
  }
  if (!GVisit->Capture.empty()) moxShellTests::CaptureWindow(GetDesktopWindow(), true).SaveBmp(GVisit->Capture);
  if (GVisit->Key) PostMessageW(window, WM_CHAR, GVisit->Key, 1);
  else PostMessageW(window, WM_KEYDOWN, VK_ESCAPE, 1);
}

std::wstring ClipboardText() {
  if (!OpenClipboard(nullptr)) return L"(clipboard not opened)";
  std::wstring text;
  if (HANDLE data = GetClipboardData(CF_UNICODETEXT))
    if (const auto *chars = static_cast<const wchar_t *>(GlobalLock(data))) {
      text = chars;
      GlobalUnlock(data);
    }
  CloseClipboard();
  return text;
}

// The way a user opens the menu.
enum class TOpening { Mouse, MenuKey, ShiftF10 };

class OutEditMenuTest : public DialogWindowTest {
protected:
  void TearDown() override {
    DialogWindowTest::TearDown();
    Root.reset();
  }
  void Open() {
    Root = CreateFormats(Folder.Path());
    DialogWindowTest::Open(TmoxParameterSetPtr(Root->Interface()));
  }
  HWND Edit() { return Form->GetOutEdit()->GetHandle(); }
  // Opens the menu as AOPENING does and lets AVISIT act in it; false when no menu showed.
  bool UseMenu(TOpening AOpening, TMenuVisit &AVisit) {
    GVisit = &AVisit;
    const UINT_PTR timer = SetTimer(nullptr, 0, 50, VisitMenu);
    SetFocus(Edit());
    switch (AOpening) {
      case TOpening::Mouse: {
        RECT r{};
        GetWindowRect(Edit(), &r);
        SendMessageW(Edit(), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(Edit()), MAKELPARAM(r.left + 10, r.top + 5));
        break;
      }
      case TOpening::MenuKey:
        SendMessageW(Edit(), WM_KEYDOWN, VK_APPS, 1);
        SendMessageW(Edit(), WM_KEYUP, VK_APPS, 0xC0000001);
        break;
      case TOpening::ShiftF10: {
        BYTE keys[256] = {};
        GetKeyboardState(keys);
        keys[VK_SHIFT] = 0x80;
        SetKeyboardState(keys);
        SendMessageW(Edit(), WM_SYSKEYDOWN, VK_F10, 1);
        SendMessageW(Edit(), WM_SYSKEYUP, VK_F10, 0xC0000001);
        keys[VK_SHIFT] = 0;
        SetKeyboardState(keys);
        break;
      }
    }
    // A message box the entry shows runs after the menu has closed.
    for (int i = 0; i < 10; ++i) Application().ProcessMessages();
    KillTimer(nullptr, timer);
    GVisit = nullptr;
    return AVisit.Seen;
  }
  void Pick(const std::wstring &ACaption, const std::wstring &AEntry) {
    auto *combo = static_cast<TmoxComboBox *>(Control(ACaption));
    for (int row = 0; combo && row < combo->GetItemCount(); ++row)
      if (combo->GetItem(row) == AEntry) return DialogWindowTest::Pick(combo, row);
    ADD_FAILURE() << "no entry " << WideToUtf8(AEntry) << " in " << WideToUtf8(ACaption);
  }
  // Where a capture of the open menu goes, one per DPI the tests run at.
  std::wstring Capture(const std::wstring &AName) {
    return moxShellTests::ProgramFolder() + L"\\" + AName + L"-" + std::to_wstring(Form->ShellUI().DpiX) + L"dpi.bmp";
  }

  TFixtureFolder Folder;
  TmoxRef<TmoxFormats> Root;
};

// The command of the built-in 7z set's defaults but the level's, from its -mx on; the thread count
// follows the machine.
bool IsSevenZipCommand(const std::wstring &AText, const std::wstring &AFromLevel) {
  const std::wstring head = L"7z a -t7z " + AFromLevel, tail = L" -mqs=on archive.7z";
  return AText.starts_with(head) && AText.ends_with(tail) && AText.find(L" -mmt=") != std::wstring::npos;
}

TEST_F(OutEditMenuTest, TheMenuHasTheEditEntriesAndCopiesTheCommandLine) {
  Open();
  CopyToClipboard(L"before");
  SendMessageW(Edit(), EM_SETSEL, 0, 3);
  TMenuVisit visit = Visit(L'm', Capture(L"out-edit-menu-en"));
  ASSERT_TRUE(UseMenu(TOpening::Mouse, visit));
  EXPECT_EQ(visit.Texts, (std::vector<std::wstring>{L"&Undo\tCtrl+Z", L"", L"Cu&t\tCtrl+X", L"&Copy\tCtrl+C",
                                                    L"&Paste\tCtrl+V", L"&Delete\tDel", L"", L"Select &All\tCtrl+A", L"",
                                                    L"Copy as 7-Zip co&mmand line"}));
  // Nothing to undo yet; a selection to cut, copy and delete; text on the clipboard to paste.
  EXPECT_EQ(visit.Enabled, (std::vector<bool>{false, false, true, true, true, true, false, true, false, true}));
  std::set<wchar_t> keys;
  for (const std::wstring &text : visit.Texts) {
    const auto key = MnemonicAccessKey(text);
    if (!text.empty()) {
      EXPECT_TRUE(key && keys.insert(FoldAccessKey(*key)).second) << WideToUtf8(text);
    }
  }
  const std::wstring copied = ClipboardText();
  EXPECT_TRUE(IsSevenZipCommand(copied, L"-mx=5 -m0=LZMA2 -md=16m -mfb=32 -ms=2g")) << WideToUtf8(copied);
  EXPECT_TRUE(Errors.empty());
}

TEST_F(OutEditMenuTest, TheKeyboardOpensItAndTheStandardEntriesWork) {
  Open();
  Pick(L"Compression level", L"Ultra");
  // Shift+F10, then the access key: the state shown, not the text typed, is what is copied.
  SetWindowTextW(Edit(), L"x=1 typed but not applied");
  TMenuVisit shiftF10 = Visit(L'm');
  ASSERT_TRUE(UseMenu(TOpening::ShiftF10, shiftF10));
  const std::wstring copied = ClipboardText();
  EXPECT_TRUE(IsSevenZipCommand(copied, L"-mx=9 -m0=LZMA2 -md=64m -mfb=64 -ms=4g")) << WideToUtf8(copied);
  // Typed, the text can be undone; Select All takes a text of which nothing is selected.
  SendMessageW(Edit(), EM_SETSEL, 0, 0);
  SendMessageW(Edit(), WM_CHAR, L'1', 1);
  TMenuVisit menuKey = Visit(L'a');
  ASSERT_TRUE(UseMenu(TOpening::MenuKey, menuKey));
  ASSERT_EQ(menuKey.Enabled.size(), 10u);
  EXPECT_TRUE(menuKey.Enabled[0]);  // Undo
  EXPECT_FALSE(menuKey.Enabled[2]);  // Cut: nothing selected
  DWORD start = 1, end = 0;
  SendMessageW(Edit(), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  EXPECT_EQ(start, 0u);
  EXPECT_EQ(end, static_cast<DWORD>(GetWindowTextLengthW(Edit())));
  // Escape closes it with nothing done.
  CopyToClipboard(L"kept");
  TMenuVisit escape = Visit(0);
  ASSERT_TRUE(UseMenu(TOpening::Mouse, escape));
  EXPECT_EQ(ClipboardText(), L"kept");
  EXPECT_TRUE(Errors.empty());
}

TEST_F(OutEditMenuTest, RussianTextsHaveAccessKeys) {
  SetTextLanguage(0x0419);
  Open();
  SendMessageW(Edit(), EM_SETSEL, 0, 3);
  TMenuVisit visit = Visit(0, Capture(L"out-edit-menu-ru"));
  ASSERT_TRUE(UseMenu(TOpening::Mouse, visit));
  EXPECT_EQ(visit.Texts, (std::vector<std::wstring>{L"&Отменить\tCtrl+Z", L"", L"&Вырезать\tCtrl+X", L"&Копировать\tCtrl+C",
                                                    L"Вст&авить\tCtrl+V", L"&Удалить\tDel", L"", L"Выделить в&сё\tCtrl+A", L"",
                                                    L"Копировать как командную с&троку 7-Zip"}));
  std::set<wchar_t> keys;
  for (const std::wstring &text : visit.Texts) {
    const auto key = MnemonicAccessKey(text);
    if (!text.empty()) {
      EXPECT_TRUE(key && keys.insert(FoldAccessKey(*key)).second) << WideToUtf8(text);
    }
  }
}

// A module's own settings have no 7-Zip command line: the entry says why and copies nothing.
TEST_F(OutEditMenuTest, SettingsSevenZipCannotExpressAreExplainedNotCopied) {
  Folder.AddFixture(L"fxhandler");
  Open();
  Pick(L"Format", L"FxArc");
  CopyToClipboard(L"kept");
  TMenuVisit visit = Visit(L'm');
  ASSERT_TRUE(UseMenu(TOpening::Mouse, visit));
  EXPECT_EQ(ClipboardText(), L"kept");
  EXPECT_NE(visit.MessageText.find(L"cannot be written as a 7-Zip command line: the settings of FxArc come from its module's own "
                                   L"parameter set"),
            std::wstring::npos)
      << WideToUtf8(visit.MessageText);
}

}  // namespace
