// The Compress dialog in the system's dark mode, measured on screenshots of the real window: every
// text against its ground (WCAG 2 contrast), the share of light pixels, a live switch there and
// back, and high contrast winning over dark.
//
// They run in wine prefixes made dark (test-prefix ... dark: AppsUseLightTheme = 0), at 96 DPI
// with the visual styles and at 144 DPI without; MOX_TEST_DARK=1 says the prefix is one. Elsewhere
// they are skipped: the live switch writes the prefix's registry, which other test programs
// sharing a light prefix would read.
#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "FixtureFolder.h"
#include "RidavEROZiviziForm.h"
#include "ShellTestSupport.h"
#include "moxAppearance.h"
#include "moxFormats.h"
#include "moxShellFixedTexts.h"
#include "moxPalette.h"
#include "moxScope.h"
#include "moxSystem.h"
#include "moxText.h"

namespace {

using moxShellTests::CaptureWindow;
using moxShellTests::TCapture;

// --- WCAG 2 measures

double Channel(int Value) {
  const double c = Value / 255.0;
  return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}
double Luminance(COLORREF C) {
  return 0.2126 * Channel(GetRValue(C)) + 0.7152 * Channel(GetGValue(C)) + 0.0722 * Channel(GetBValue(C));
}
double Contrast(COLORREF A, COLORREF B) {
  const double a = Luminance(A), b = Luminance(B);
  return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

// A text as a screenshot shows it: its ground (the commonest colour of its area) and its ink (the
// pixel that stands out most from the ground: the text's own colour, which antialiasing only
// softens).
struct TTextLook {
  COLORREF Ground = CLR_INVALID;
  COLORREF Ink = CLR_INVALID;
  double Ratio = 1.0;
};
TTextLook LookAt(const TCapture &Capture, RECT Area) {
  Area.left = std::max<LONG>(Area.left, 0);
  Area.top = std::max<LONG>(Area.top, 0);
  Area.right = std::min<LONG>(Area.right, Capture.Width);
  Area.bottom = std::min<LONG>(Area.bottom, Capture.Height);
  std::map<COLORREF, int> counts;
  for (int y = Area.top; y < Area.bottom; ++y)
    for (int x = Area.left; x < Area.right; ++x) ++counts[Capture.Pixel(x, y)];
  TTextLook look;
  if (counts.empty()) return look;
  look.Ground = std::max_element(counts.begin(), counts.end(), [](auto &a, auto &b) { return a.second < b.second; })->first;
  for (const auto &[color, n] : counts)
    if (const double r = Contrast(color, look.Ground); r > look.Ratio) {
      look.Ratio = r;
      look.Ink = color;
    }
  return look;
}

// The share of the pixels (of the whole capture, or of AREA) whose relative luminance is above 0.5.
double LightShare(const TCapture &Capture, RECT Area) {
  int light = 0, all = 0;
  for (int y = std::max<LONG>(Area.top, 0); y < std::min<LONG>(Area.bottom, Capture.Height); ++y)
    for (int x = std::max<LONG>(Area.left, 0); x < std::min<LONG>(Area.right, Capture.Width); ++x, ++all)
      light += Luminance(Capture.Pixel(x, y)) > 0.5 ? 1 : 0;
  return all > 0 ? static_cast<double>(light) / all : 0;
}
double LightShare(const TCapture &Capture) { return LightShare(Capture, {0, 0, Capture.Width, Capture.Height}); }

int GDpi = 96;  // the dialog's, set by the fixture

std::wstring ShotPath(const std::wstring &Name) {
  return moxShellTests::ProgramFolder() + L"\\dark-" + Name + L"-" + std::to_wstring(GDpi) + L"dpi.bmp";
}

std::wstring ClassOf(HWND Wnd) {
  wchar_t name[64] = {};
  GetClassNameW(Wnd, name, 64);
  return name;
}
std::wstring TextOf(HWND Wnd) {
  std::wstring text(static_cast<size_t>(GetWindowTextLengthW(Wnd)) + 1, L'\0');
  text.resize(static_cast<size_t>(GetWindowTextW(Wnd, text.data(), static_cast<int>(text.size()))));
  return text;
}
RECT RectIn(HWND Form, RECT ScreenRect) {
  MapWindowPoints(HWND_DESKTOP, Form, reinterpret_cast<POINT *>(&ScreenRect), 2);
  return ScreenRect;
}

// One text of the dialog: where its letters are (in the form's client area), whether it is enabled.
struct TShownText {
  std::wstring What;
  RECT Area;
  bool Enabled;
};

// Every text the dialog shows: labels, check box and button captions, the fields of lists and
// edits, the group boxes' captions. The parts around a text (a check box's box, a list's arrow, a
// button's frame) are left out, so that the text itself is measured.
void CollectTexts(HWND Form, HWND Parent, std::vector<TShownText> &Texts) {
  for (HWND w = GetWindow(Parent, GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT)) {
    if (!IsWindowVisible(w)) continue;
    RECT r{};
    GetWindowRect(w, &r);
    const std::wstring cls = ClassOf(w), text = TextOf(w);
    const bool enabled = IsWindowEnabled(w) != FALSE;
    RECT area = RectIn(Form, r);
    if (cls == L"Static" || cls == L"STATIC") {
      if (!text.empty()) Texts.push_back({L"label " + text, area, enabled});
    } else if (cls == L"Button" || cls == L"BUTTON") {
      const LONG kind = GetWindowLongW(w, GWL_STYLE) & 0xF;
      if (kind == BS_AUTOCHECKBOX || kind == BS_CHECKBOX) area.left += area.bottom - area.top;  // past the box
      else InflateRect(&area, -3, -3);                                                            // inside the frame
      Texts.push_back({L"button " + text, area, enabled});
    } else if (cls == L"ComboBox" || cls == L"COMBOBOX") {
      COMBOBOXINFO info{};
      info.cbSize = sizeof info;
      GetComboBoxInfo(w, &info);
      const bool fixed = (GetWindowLongW(w, GWL_STYLE) & 3) == CBS_DROPDOWNLIST;
      // An editable list's text is its inner edit's, measured as an edit below.
      if (fixed && SendMessageW(w, CB_GETCURSEL, 0, 0) >= 0) {
        MapWindowPoints(w, Form, reinterpret_cast<POINT *>(&info.rcItem), 2);
        Texts.push_back({L"list " + text, info.rcItem, enabled});
      }
    } else if (cls == L"Edit" || cls == L"EDIT") {
      RECT client{};
      GetClientRect(w, &client);
      MapWindowPoints(w, Form, reinterpret_cast<POINT *>(&client), 2);
      if (!text.empty()) Texts.push_back({L"edit " + text, client, enabled});
    } else if (cls == L"TmoxShellGroupBox") {
      // The caption's line: the frame's line crosses it, the caption stands out more.
      RECT caption = area;
      caption.bottom = caption.top + MulDiv(14, GDpi, 96);
      if (!text.empty()) Texts.push_back({L"group " + text, caption, enabled});
    }
    CollectTexts(Form, w, Texts);
  }
}

// The texts of a dark dialog against their grounds: every enabled one at least 4.5:1 on a dark
// ground or the system's selection, every disabled one at least 2:1 and below the enabled.
void ExpectReadableDark(const TCapture &Capture, HWND Form, const char *State) {
  SCOPED_TRACE(State);
  std::vector<TShownText> texts;
  CollectTexts(Form, Form, texts);
  ASSERT_GT(texts.size(), 10u);
  double lowestEnabled = 100, highestDisabled = 0;
  int disabled = 0;
  const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
  for (const TShownText &t : texts) {
    const TTextLook look = LookAt(Capture, t.Area);
    const std::string what = WideToUtf8(t.What) + " ground " + std::to_string(look.Ground) + " ink " + std::to_string(look.Ink);
    if (look.Ground == highlight) {
      // A selection in the system's highlight stays the system's, with the system's text on it.
      EXPECT_EQ(look.Ink, GetSysColor(COLOR_HIGHLIGHTTEXT)) << what;
      continue;
    }
    if (t.Enabled) {
      EXPECT_GE(look.Ratio, 4.5) << what;
      EXPECT_LT(Luminance(look.Ground), 0.1) << what << ": not on a dark ground";
      lowestEnabled = std::min(lowestEnabled, look.Ratio);
    } else {
      EXPECT_GE(look.Ratio, 2.0) << what;
      highestDisabled = std::max(highestDisabled, look.Ratio);
      ++disabled;
    }
  }
  EXPECT_GT(disabled, 0) << "the dialog shows no disabled text to measure";
  EXPECT_LT(highestDisabled, lowestEnabled) << "a disabled text reads as well as an enabled one";
  const double share = LightShare(Capture);
  EXPECT_LE(share, 0.05) << "light pixels: " << share;
}

// The registry value the app mode is read from, in the prefix of the test.
constexpr wchar_t PersonalizeKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";
void SetAppsUseLightTheme(DWORD Value) {
  ASSERT_EQ(RegSetKeyValueW(HKEY_CURRENT_USER, PersonalizeKey, L"AppsUseLightTheme", REG_DWORD, &Value, sizeof Value),
            ERROR_SUCCESS);
}

// Every window below WINDOW with its place and size, its text, enabled state and visibility.
void CollectState(HWND Window, std::vector<std::wstring> &State) {
  for (HWND child = GetWindow(Window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    RECT r{};
    GetWindowRect(child, &r);
    State.push_back(std::to_wstring(r.left) + L"," + std::to_wstring(r.top) + L"," + std::to_wstring(r.right) + L"," +
                    std::to_wstring(r.bottom) + L" " + std::to_wstring(IsWindowEnabled(child)) +
                    std::to_wstring(IsWindowVisible(child)) + L" " + TextOf(child));
    CollectState(child, State);
  }
}

BOOL CALLBACK FindVisibleTip(HWND Wnd, LPARAM Found) {
  if (ClassOf(Wnd) == TOOLTIPS_CLASSW && IsWindowVisible(Wnd)) *reinterpret_cast<HWND *>(Found) = Wnd;
  return TRUE;
}
// The visible balloon tip of this thread, or null.
HWND VisibleTip() {
  HWND found = nullptr;
  EnumThreadWindows(GetCurrentThreadId(), FindVisibleTip, reinterpret_cast<LPARAM>(&found));
  return found;
}

int PixelsDiffering(const TCapture &A, const TCapture &B) {
  if (A.Width != B.Width || A.Height != B.Height) return -1;
  int differing = 0;
  for (int y = 0; y < A.Height; ++y)
    for (int x = 0; x < A.Width; ++x) differing += A.Pixel(x, y) != B.Pixel(x, y);
  return differing;
}

// The client area as the screen shows it now, without painting it again first: what the controls
// drew outside their paint messages (a classic control's state change) shows too.
TCapture CaptureAsShown(HWND Form) {
  Application().ProcessMessages();
  TCapture capture;
  RECT r{};
  GetClientRect(Form, &r);
  capture.Width = r.right;
  capture.Height = r.bottom;
  const TmoxWindowDC source(Form);
  const TmoxMeasureDC memory;
  const TmoxUniqueGdiObject bitmap(CreateCompatibleBitmap(source.Get(), capture.Width, capture.Height));
  {
    const TmoxSelectObject selected(memory.Get(), bitmap.Get());
    BitBlt(memory.Get(), 0, 0, capture.Width, capture.Height, source.Get(), 0, 0, SRCCOPY);
  }
  BITMAPINFO bmi{};
  bmi.bmiHeader = {sizeof bmi.bmiHeader, capture.Width, -capture.Height, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
  capture.Bgr.resize(static_cast<size_t>((capture.Width * 3 + 3) & ~3) * capture.Height);
  GetDIBits(memory.Get(), bitmap.Get<HBITMAP>(), 0, static_cast<UINT>(capture.Height), capture.Bgr.data(), &bmi,
            DIB_RGB_COLORS);
  return capture;
}

// The client area without the blinking caret, which would make two captures of the same look differ.
TCapture CaptureStill(HWND Form) {
  HideCaret(nullptr);
  TCapture capture = CaptureWindow(Form, false);
  ShowCaret(nullptr);
  return capture;
}

class DarkModeWindowTest : public ::testing::Test {
protected:
  void SetUp() override {
    const char *dark = std::getenv("MOX_TEST_DARK");
    if (!dark || std::string(dark) != "1") GTEST_SKIP() << "runs in the dark prefixes (MOX_TEST_DARK=1)";
    ASSERT_TRUE(Palette().IsDark()) << "the prefix is not dark: AppsUseLightTheme is not 0";
    SetTextLanguage(0x0409);
    Application().Initialize();
    Application().OnException = [this](std::exception_ptr e) { Errors.push_back(DescribeDialogException(e)); };
    Folder.AddFixture(L"fx7zip");
    Root = CreateFormats(Folder.Path());
    Form = MakeForm<TDovorEdiForm>(nullptr, TmoxParameterSetPtr(Root->Interface()));
    Form->Show();
    Application().ProcessMessages();
    GDpi = static_cast<int>(Form->ShellUI().DpiX);
  }
  void TearDown() override {
    SetHighContrastOverride(std::nullopt);
    SetPhysicalMemoryOverride(0);
    if (Form) {
      SetAppsUseLightTheme(0);
      Switch();
    }
    Form.reset();
    Root.reset();
    Application().ProcessMessages();
    Application().OnException = nullptr;
    SetTextLanguage(0);
    EXPECT_TRUE(Errors.empty());
  }
  // The system tells the windows that the app mode (or high contrast) changed, as Windows does.
  void Switch(WPARAM Setting = 0) {
    SendMessageW(Form->GetHandle(), WM_SETTINGCHANGE, Setting, reinterpret_cast<LPARAM>(Setting ? nullptr : L"ImmersiveColorSet"));
    Application().ProcessMessages();
  }
  TmoxComboBox *List(const std::wstring &Caption) {
    for (int i = 0; i < Form->ParamControlCount(); ++i)
      if (Form->GetParamLabel(i)->GetShownText() == Caption + L":") return static_cast<TmoxComboBox *>(Form->GetParamControl(i));
    ADD_FAILURE() << "no list " << WideToUtf8(Caption);
    return nullptr;
  }
  void Pick(const std::wstring &Caption, const std::wstring &Entry) {
    TmoxComboBox *combo = List(Caption);
    for (int i = 0; combo && i < combo->GetItemCount(); ++i)
      if (combo->GetItem(i) == Entry) {
        SendMessageW(combo->GetHandle(), CB_SETCURSEL, static_cast<WPARAM>(i), 0);
        SendMessageW(combo->GetParent()->GetHandle(), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(combo->GetHandle()), CBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(combo->GetHandle()));
        return;
      }
    ADD_FAILURE() << "no entry " << WideToUtf8(Entry);
  }
  // Types a string the dialog refuses into "Out parameters" and applies it with Enter: the
  // refused ground and the balloon show; then half a word more is typed after it.
  void TypeRefusedString() {
    HWND edit = Form->GetOutEdit()->GetHandle();
    SetFocus(edit);
    SendMessageW(edit, EM_SETSEL, 0, -1);
    for (wchar_t key : std::wstring(L"x=5 zz=1\r")) SendMessageW(edit, WM_CHAR, key, 1);
    Application().ProcessMessages();
  }

  TFixtureFolder Folder;
  TmoxRef<TmoxFormats> Root;
  TmoxFormPtr<TDovorEdiForm> Form;
  std::vector<std::wstring> Errors;
};

// Dark at this prefix's DPI: every text readable, the window dark, in each state a user meets: the
// dialog as it opens, a list open, a refused string with its balloon, the memory warning.
TEST_F(DarkModeWindowTest, EveryTextReadsOnItsGroundAndTheWindowStaysDark) {
  HWND form = Form->GetHandle();
  const TCapture opened = CaptureWindow(form, false);
  EXPECT_TRUE(opened.SaveBmp(ShotPath(L"opened")));
  ExpectReadableDark(opened, form, "as opened");

  // A long list open (rows drawn by the dialog, a scroll bar): its rows on the dark ground, the
  // chosen one in the system's highlight, the scroll bar dark.
  TmoxComboBox *sizes = List(L"Dictionary size");
  ASSERT_NE(sizes, nullptr);
  ASSERT_GT(sizes->GetItemCount(), sizes->GetDropDownCount());
  sizes->SetFocus();
  SendMessageW(sizes->GetHandle(), CB_SHOWDROPDOWN, TRUE, 0);
  Application().ProcessMessages();
  COMBOBOXINFO info{};
  info.cbSize = sizeof info;
  ASSERT_TRUE(GetComboBoxInfo(sizes->GetHandle(), &info));
  ASSERT_TRUE(IsWindowVisible(info.hwndList));
  ASSERT_TRUE(GetWindowLongW(info.hwndList, GWL_STYLE) & WS_VSCROLL);
  const TCapture list = CaptureWindow(info.hwndList, false);
  EXPECT_TRUE(list.SaveBmp(ShotPath(L"list-open")));
  EXPECT_TRUE(CaptureWindow(GetDesktopWindow(), false).SaveBmp(ShotPath(L"list-open-screen")));
  const TTextLook rows = LookAt(list, {0, 0, list.Width, list.Height});
  EXPECT_LT(Luminance(rows.Ground), 0.1);
  EXPECT_GE(rows.Ratio, 4.5);
  EXPECT_GT(list.CountColor({0, 0, list.Width, list.Height}, GetSysColor(COLOR_HIGHLIGHT)), 0) << "the selection is not the system's";
  const TCapture withBar = CaptureWindow(info.hwndList, true);
  EXPECT_TRUE(withBar.SaveBmp(ShotPath(L"list-open-frame")));
  const RECT barArea{withBar.Width - GetSystemMetrics(SM_CXVSCROLL), 0, withBar.Width, withBar.Height};
  EXPECT_LE(LightShare(withBar, barArea), 0.05) << "the scroll bar is light";
  const COLORREF track = LookAt(withBar, barArea).Ground;  // the track's ground, or a long thumb
  EXPECT_TRUE(track == Palette().Dark(TmoxDarkPart::Background) || track == Palette().Dark(TmoxDarkPart::Border)) << track;
  SendMessageW(sizes->GetHandle(), CB_SHOWDROPDOWN, FALSE, 0);
  Application().ProcessMessages();

  // A refused string: on the error ground, its balloon dark and readable.
  TypeRefusedString();
  ASSERT_FALSE(Form->GetOutEdit()->GetError().empty());
  EXPECT_EQ(Form->GetOutEdit()->GetColor(), clRefusedValue);
  const TCapture refused = CaptureWindow(form, false);
  EXPECT_TRUE(refused.SaveBmp(ShotPath(L"refused")));
  ExpectReadableDark(refused, form, "refused string");
  HWND tip = VisibleTip();
  ASSERT_NE(tip, nullptr);
  const TCapture balloon = CaptureWindow(tip, false);
  EXPECT_TRUE(CaptureWindow(GetDesktopWindow(), false).SaveBmp(ShotPath(L"refused-balloon-screen")));
  const TTextLook tipLook = LookAt(balloon, {0, 0, balloon.Width, balloon.Height});
  EXPECT_LT(Luminance(tipLook.Ground), 0.1);
  EXPECT_GE(tipLook.Ratio, 4.5);
  SendMessageW(Form->GetOutEdit()->GetHandle(), WM_KEYDOWN, VK_ESCAPE, 0);

  // The memory warning: light text on the error ground.
  SetPhysicalMemoryOverride(64ull << 20);
  Pick(L"Compression level", L"Ultra");
  ASSERT_EQ(Form->GetMemoryValue(0)->GetColor(), clRefusedValue);
  const TCapture warning = CaptureWindow(form, false);
  EXPECT_TRUE(warning.SaveBmp(ShotPath(L"memory-warning")));
  ExpectReadableDark(warning, form, "memory warning");
  const TTextLook line = LookAt(warning, RectIn(form, [&] {
                                  RECT r{};
                                  GetWindowRect(Form->GetMemoryValue(0)->GetHandle(), &r);
                                  return r;
                                }()));
  EXPECT_EQ(line.Ground, Palette().Dark(TmoxDarkPart::ErrorGround));
}

// The controls the program paints while dark, in each of their states: what the user sees
// changes with the state, and what a screen reader or an automation tool sees stays the system
// control's (its class, style, role and checked state).
TEST_F(DarkModeWindowTest, CheckBoxesAndResetShowEveryStateAndStaySystemControls) {
  HWND form = Form->GetHandle();
  // Keyboard cues shown, as after the first Tab: focus rectangles and access keys.
  SendMessageW(form, WM_CHANGEUISTATE, MAKEWPARAM(UIS_CLEAR, UISF_HIDEFOCUS | UISF_HIDEACCEL), 0);
  Application().ProcessMessages();
  HWND reset = Form->GetResetButton()->GetHandle();
  HWND sort = nullptr, encryptNames = nullptr;
  for (int i = 0; i < Form->ParamControlCount(); ++i) {
    const std::wstring caption = TextOf(Form->GetParamControl(i)->GetHandle());
    if (caption == L"S&ort files") sort = Form->GetParamControl(i)->GetHandle();
    if (caption == L"Encrypt file &names") encryptNames = Form->GetParamControl(i)->GetHandle();
  }
  ASSERT_NE(sort, nullptr);
  ASSERT_NE(encryptNames, nullptr);
  EXPECT_FALSE(IsWindowEnabled(encryptNames));
  const auto area = [form](HWND W) {
    RECT r{};
    GetWindowRect(W, &r);
    return RectIn(form, r);
  };
  const auto face = [&](const char *State) {
    const TCapture shot = CaptureWindow(form, false);
    EXPECT_TRUE(shot.SaveBmp(ShotPath(std::wstring(State, State + std::char_traits<char>::length(State)))));
    ExpectReadableDark(shot, form, State);
    RECT inner = area(reset);
    InflateRect(&inner, -2, -2);
    return LookAt(shot, inner).Ground;
  };
  const auto box = [&](HWND Check) {
    const TCapture shot = CaptureWindow(form, false);
    RECT r = area(Check);
    r.right = r.left + (r.bottom - r.top);
    return std::pair(shot.CountColor(r, Palette().Dark(TmoxDarkPart::Text)), shot.CountColor(r, Palette().Dark(TmoxDarkPart::DisabledText)));
  };

  // Reset: normal, focused, pushed, default.
  EXPECT_EQ(face("states-normal"), Palette().Dark(TmoxDarkPart::Raised));
  SetFocus(reset);
  Application().ProcessMessages();
  EXPECT_EQ(face("states-reset-focused"), Palette().Dark(TmoxDarkPart::Raised));
  SendMessageW(reset, BM_SETSTATE, TRUE, 0);
  EXPECT_EQ(face("states-reset-pushed"), Palette().Dark(TmoxDarkPart::Pressed));
  SendMessageW(reset, BM_SETSTATE, FALSE, 0);
  SendMessageW(reset, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
  SetFocus(sort);
  Application().ProcessMessages();
  const TCapture asDefault = CaptureWindow(form, false);
  EXPECT_TRUE(asDefault.SaveBmp(ShotPath(L"states-reset-default")));
  RECT frame = area(reset);
  EXPECT_GT(asDefault.CountColor(frame, Palette().Dark(TmoxDarkPart::HotBorder)), 2 * (frame.right - frame.left))
      << "the default button has no strong frame";
  SendMessageW(reset, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
  // Hot: the mouse over it.
  SendMessageW(reset, WM_MOUSEMOVE, 0, MAKELPARAM(3, 3));
  Application().ProcessMessages();
  EXPECT_EQ(face("states-reset-hot"), Palette().Dark(TmoxDarkPart::Hot));
  SendMessageW(reset, WM_MOUSELEAVE, 0, 0);

  // A check box: checked, unchecked (its mark goes, its box stays), focused, disabled.
  ASSERT_EQ(SendMessageW(sort, BM_GETCHECK, 0, 0), BST_CHECKED);
  const auto checkedMark = box(sort).first;
  EXPECT_GT(checkedMark, 0);
  SendMessageW(sort, BM_CLICK, 0, 0);
  Application().ProcessMessages();
  EXPECT_EQ(SendMessageW(sort, BM_GETCHECK, 0, 0), BST_UNCHECKED);
  EXPECT_NE(Form->GetOutEdit()->GetText().find(L"qs=off"), std::wstring::npos) << WideToUtf8(Form->GetOutEdit()->GetText());
  EXPECT_LT(box(sort).first, checkedMark);
  face("states-check-unchecked-focused");
  EXPECT_GT(box(encryptNames).second, 0) << "the disabled box is not drawn in the disabled colour";
  SendMessageW(sort, BM_CLICK, 0, 0);
  Application().ProcessMessages();
  EXPECT_EQ(SendMessageW(sort, BM_GETCHECK, 0, 0), BST_CHECKED);

  // Still the system's controls, as screen readers and automation tools meet them.
  EXPECT_EQ(ClassOf(sort), L"Button");
  EXPECT_EQ(GetWindowLongW(sort, GWL_STYLE) & 0xF, BS_AUTOCHECKBOX);
  EXPECT_EQ(GetWindowLongW(reset, GWL_STYLE) & 0xF, BS_PUSHBUTTON);
  // What a screen reader is told is the system's object of the window (wine's names the role of a
  // button less exactly than Windows does), named as the control shows itself.
  for (HWND control : {sort, reset}) {
    const moxShellTests::TAccessibleClient client = moxShellTests::DescribeAccessible(control);
    EXPECT_EQ(client.Role, client.SystemRole);
    EXPECT_EQ(client.Name, control == sort ? L"Sort files" : L"Reset");
  }
}

// The keyboard through the whole dialog: every control takes and leaves the focus, a closed list
// changes its entry with an arrow key, a check box is toggled with the space bar, Reset is pushed.
// What the screen shows after each, unpainted by the test, stays dark and readable.
TEST_F(DarkModeWindowTest, WhatTheKeyboardDoesStaysDarkOnTheScreen) {
  HWND form = Form->GetHandle();
  SendMessageW(form, WM_CHANGEUISTATE, MAKEWPARAM(UIS_CLEAR, UISF_HIDEFOCUS | UISF_HIDEACCEL), 0);
  const auto press = [](HWND W, WPARAM Key) {
    SendMessageW(W, WM_KEYDOWN, Key, 0);
    if (Key == VK_SPACE) SendMessageW(W, WM_CHAR, L' ', 0);
    SendMessageW(W, WM_KEYUP, Key, 0xC0000000);
  };
  HWND first = GetNextDlgTabItem(form, nullptr, FALSE);
  HWND w = first;
  int visited = 0;
  do {
    SetFocus(w);
    const std::wstring cls = ClassOf(w);
    const LONG style = GetWindowLongW(w, GWL_STYLE);
    if (cls == L"ComboBox" && (style & 3) == CBS_DROPDOWNLIST) press(w, VK_DOWN);
    if (cls == L"Button" && (style & 0xF) == BS_AUTOCHECKBOX) press(w, VK_SPACE);
    const std::string where = "after the keyboard in " + WideToUtf8(cls + L" " + TextOf(w));
    ExpectReadableDark(CaptureAsShown(form), form, where.c_str());
    ++visited;
    w = GetNextDlgTabItem(form, w, FALSE);
  } while (w && w != first && visited < 60);
  EXPECT_GE(visited, 10);
  HWND reset = Form->GetResetButton()->GetHandle();
  SetFocus(reset);
  SendMessageW(reset, WM_KEYDOWN, VK_SPACE, 0);
  const TCapture pushed = CaptureAsShown(form);
  EXPECT_TRUE(pushed.SaveBmp(ShotPath(L"keyboard-reset-pushed")));
  EXPECT_LE(LightShare(pushed), 0.05);
  SendMessageW(reset, WM_KEYUP, VK_SPACE, 0xC0000000);
  const TCapture done = CaptureAsShown(form);
  EXPECT_TRUE(done.SaveBmp(ShotPath(L"keyboard-done")));
  ExpectReadableDark(done, form, "after the keyboard");
}

// A switch to light and back while the user is in the middle of something: nothing moves, no
// value, text, focus, caret or state changes, the refused string keeps its ground and balloon, an
// open list stays open on its entry, and light is the light of a dialog that never was dark.
TEST_F(DarkModeWindowTest, ASwitchThereAndBackKeepsWhatTheUserIsDoing) {
  HWND form = Form->GetHandle();
  HWND edit = Form->GetOutEdit()->GetHandle();
  TypeRefusedString();
  SendMessageW(edit, EM_SETSEL, 3, 3);
  const std::wstring typed = Form->GetOutEdit()->GetText();
  ASSERT_FALSE(Form->GetOutEdit()->GetError().empty());
  std::vector<std::wstring> before;
  CollectState(form, before);
  const TCapture dark = CaptureStill(form);

  SetAppsUseLightTheme(1);
  Switch();
  ASSERT_FALSE(Palette().IsDark());
  const TCapture light = CaptureStill(form);
  EXPECT_TRUE(light.SaveBmp(ShotPath(L"switched-light")));
  std::vector<std::wstring> inLight;
  CollectState(form, inLight);
  EXPECT_EQ(inLight, before);
  EXPECT_EQ(GetFocus(), edit);
  DWORD start = 0, end = 0;
  SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  EXPECT_EQ(start, 3u);
  EXPECT_EQ(end, 3u);
  EXPECT_EQ(Form->GetOutEdit()->GetText(), typed);
  EXPECT_EQ(Form->GetOutEdit()->GetColor(), clRefusedValue);
  EXPECT_EQ(LookAt(light, RectIn(form, [&] {
                     RECT r{};
                     GetClientRect(edit, &r);
                     MapWindowPoints(edit, HWND_DESKTOP, reinterpret_cast<POINT *>(&r), 2);
                     return r;
                   }()))
                .Ground,
            RGB(255, 170, 170));
  EXPECT_NE(VisibleTip(), nullptr);
  EXPECT_GT(LightShare(light), 0.5);

  // A dialog opened in light mode looks exactly like the one switched to light.
  {
    auto fresh = MakeForm<TDovorEdiForm>(nullptr, TmoxParameterSetPtr(CreateFormats(Folder.Path())->Interface()));
    fresh->SetBounds(Form->GetLeft(), Form->GetTop(), Form->GetWidth(), Form->GetHeight());
    fresh->Show();
    Application().ProcessMessages();
    HWND freshEdit = fresh->GetOutEdit()->GetHandle();
    SetFocus(freshEdit);
    SendMessageW(freshEdit, EM_SETSEL, 0, -1);
    for (wchar_t key : typed + L"\r") SendMessageW(freshEdit, WM_CHAR, key, 1);
    SendMessageW(freshEdit, EM_SETSEL, 3, 3);
    Application().ProcessMessages();
    const TCapture never = CaptureStill(fresh->GetHandle());
    EXPECT_TRUE(never.SaveBmp(ShotPath(L"never-dark")));
    EXPECT_EQ(PixelsDiffering(light, never), 0) << "the light dialog after a switch differs from one that was never dark";
    fresh.reset();
    SetFocus(edit);
    Application().ProcessMessages();
  }

  SetAppsUseLightTheme(0);
  Switch();
  ASSERT_TRUE(Palette().IsDark());
  std::vector<std::wstring> back;
  CollectState(form, back);
  EXPECT_EQ(back, before);
  const TCapture darkAgain = CaptureStill(form);
  EXPECT_EQ(PixelsDiffering(dark, darkAgain), 0) << "dark after the round trip differs from dark before it";

  // An open list stays open on its entry through a switch.
  TmoxComboBox *level = List(L"Compression level");
  ASSERT_NE(level, nullptr);
  level->SetFocus();
  SendMessageW(level->GetHandle(), CB_SHOWDROPDOWN, TRUE, 0);
  Application().ProcessMessages();
  const int entry = level->GetItemIndex();
  SetAppsUseLightTheme(1);
  Switch();
  EXPECT_TRUE(level->GetDroppedDown());
  EXPECT_EQ(level->GetItemIndex(), entry);
  SetAppsUseLightTheme(0);
  Switch();
  EXPECT_TRUE(level->GetDroppedDown());
  EXPECT_EQ(level->GetItemIndex(), entry);
  SendMessageW(level->GetHandle(), CB_SHOWDROPDOWN, FALSE, 0);
  Application().ProcessMessages();
  EXPECT_EQ(Form->GetOutEdit()->GetText(), typed);
}

// High contrast wins over the dark app mode: the system's colours rule, as in light mode.
TEST_F(DarkModeWindowTest, HighContrastWinsOverDark) {
  HWND form = Form->GetHandle();
  SetHighContrastOverride(true);
  Switch(SPI_SETHIGHCONTRAST);
  EXPECT_EQ(Palette().GetAppearance(), TmoxAppearance::HighContrast);
  EXPECT_EQ(ColorToRGB(clWindow), GetSysColor(COLOR_WINDOW));
  EXPECT_EQ(ColorToRGB(clWindowText), GetSysColor(COLOR_WINDOWTEXT));
  EXPECT_EQ(ColorToRGB(clRefusedValue), RGB(255, 170, 170));
  const TCapture contrast = CaptureWindow(form, false);
  EXPECT_EQ(LookAt(contrast, {0, 0, contrast.Width, contrast.Height}).Ground, GetSysColor(COLOR_WINDOW));

  SetHighContrastOverride(false);
  Switch(SPI_SETHIGHCONTRAST);
  EXPECT_TRUE(Palette().IsDark());
  const TCapture dark = CaptureWindow(form, false);
  EXPECT_LE(LightShare(dark), 0.05);
}

}  // namespace
