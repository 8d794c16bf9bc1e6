// Changes made through the controls' windows of the Compress dialog, as a user types, pastes, picks
// and leaves them, checked against the "Out parameters" text after each.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DialogWindowTestSupport.h"
#include "moxScope.h"

namespace {

using namespace moxDialogTests;

TEST_F(DialogWindowTest, UserChangesReachTheParametersAndTheOutParameters) {
  TParam *number = nullptr;
  auto tree = MakeTree(number);
  Open(TmoxParameterSetPtr(tree->Interface()));
  auto *passes = Control(L"Passes");

  Pick(Control(L"Level"), 1);
  EXPECT_EQ(Out().substr(0, 4), L"x=9 ");

  // Letters are dropped by the key filter; digits and backspace pass.
  SetFocus(passes->GetHandle());
  SendMessageW(passes->GetHandle(), EM_SETSEL, 0, -1);
  Type(passes->GetHandle(), L"4a2");
  EXPECT_EQ(passes->GetCaption(), L"42");
  EXPECT_NE(Out().find(L" n=42 "), std::wstring::npos);

  // A value above the maximum is refused: light red, and the parameter keeps 42.
  Type(passes->GetHandle(), L"0");
  EXPECT_EQ(passes->GetColor(), clRefusedValue);
  EXPECT_NE(Out().find(L" n=42 "), std::wstring::npos);
  EXPECT_EQ(passes->GetCaption(), L"420");  // the typed text stays while the user is in the edit
  Type(passes->GetHandle(), L"\b");
  EXPECT_EQ(passes->GetColor(), clWindow);

  // Clearing the edit commits no value.
  SetWindowTextW(passes->GetHandle(), L"");
  EXPECT_EQ(number->LastSetType, VT_EMPTY);

  // Leaving the edit shows what the parameter stored.
  Type(passes->GetHandle(), L"500");
  SetFocus(Control(L"Comment")->GetHandle());
  Application().ProcessMessages();
  EXPECT_EQ(passes->GetColor(), clWindow);
  EXPECT_EQ(passes->GetCaption(), L"50");

  // The history edit commits its text without surrounding blanks, also when set by automation.
  SetWindowTextW(Control(L"Comment")->GetHandle(), L"  note ");
  EXPECT_NE(Out().find(L" c=note "), std::wstring::npos);

  SendMessageW(Control(L"Encrypt")->GetHandle(), BM_CLICK, 0, 0);
  EXPECT_NE(Out().find(L" he=True "), std::wstring::npos);

  // Picking a row of the editable list puts the row's value text into the field.
  Pick(Control(L"Dictionary"), 1);
  EXPECT_EQ(Control(L"Dictionary")->GetCaption(), L"1536");
  EXPECT_NE(Out().find(L" d=1536 "), std::wstring::npos);

  EXPECT_TRUE(Errors.empty());
}

TEST_F(DialogWindowTest, CreatingOrRecreatingWindowsCommitsNothing) {
  auto set = CreateParameterSet<TestSet>();
  auto *secret = CreateParameter<TParam>(*set, 1, L"Secret", L"k", VT_BSTR, CPF_ACTIVE);  // disabled
  secret->SetValueStr(L"secret");
  auto *padded = CreateParameter<TParam>(*set, 2, L"Padded", L"p", VT_BSTR, On);
  padded->SetValueStr(L"  padded  ");
  auto *kept = CreateParameter<TParam>(*set, 3, L"Kept", L"n", VT_UI4, On);
  kept->SetValueUI4(7);
  kept->SetMaximum(5);  // the value it holds would be refused if it were set again
  for (TParam *p : {secret, padded, kept}) p->LastSetType = VT_ILLEGAL;
  Open(TmoxParameterSetPtr(set->Interface()));

  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round == 0 ? "windows created" : "windows created again");
    for (TParam *p : {secret, padded, kept}) EXPECT_EQ(p->LastSetType, VT_ILLEGAL) << "a value was set";
    EXPECT_EQ(Out(), L"p=  padded   n=7");
    EXPECT_EQ(Control(L"Kept")->GetColor(), clWindow);
    EXPECT_EQ(Control(L"Padded")->GetCaption(), L"  padded  ");
    for (int i = 0; i < Form->ParamControlCount(); ++i) Form->GetParamControl(i)->RecreateWnd();
  }
  PROPVARIANT value = secret->GetValue();
  ASSERT_EQ(value.vt, VT_BSTR);
  EXPECT_STREQ(value.bstrVal, L"secret");
}

TEST_F(DialogWindowTest, TypingIntoAnEditableListKeepsTheTextAndTheCaret) {
  auto set = CreateParameterSet<TestSet>();
  auto *threads = CreateParameter<TRelatedAliasParam>(*set, 1, L"Threads", L"mt", VT_UI4, On);
  threads->AddAliasNumber(1);
  threads->AddAliasNumber(2);
  threads->SetValueUI4(1);
  threads->Sets = 0;
  Open(TmoxParameterSetPtr(set->Interface()));
  HWND edit = InnerEdit(Control(L"Threads"));
  ASSERT_NE(edit, nullptr);
  SetFocus(edit);
  SendMessageW(edit, EM_SETSEL, 0, -1);
  Type(edit, L"123");
  EXPECT_EQ(Control(L"Threads")->GetCaption(), L"123");
  DWORD start = 0, end = 0;
  SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  EXPECT_EQ(start, 3u);
  EXPECT_EQ(end, 3u);
  EXPECT_EQ(Out(), L"mt=123");
  EXPECT_EQ(threads->Sets, 3);
}

TEST_F(DialogWindowTest, ARefusedValueShowsInEveryTextControlAndPastedWordsAreRefused) {
  auto set = MakeTextControls();
  Open(TmoxParameterSetPtr(set->Interface()));
  const COLORREF refused = ColorToRGB(clRefusedValue);

  for (const TTextField &c : TextFields()) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(c.Caption)));
    ASSERT_NE(c.Edit, nullptr);
    EXPECT_EQ(EditBackground(c.Edit), GetSysColor(COLOR_WINDOW));
    SetFocus(c.Edit);
    SendMessageW(c.Edit, EM_SETSEL, 0, -1);
    Type(c.Edit, L"9");  // above the maximum
    EXPECT_EQ(EditBackground(c.Edit), refused);
    EXPECT_EQ(Control(c.Caption)->GetCaption(), L"9");
    Type(c.Edit, L"\b3");
    EXPECT_EQ(EditBackground(c.Edit), GetSysColor(COLOR_WINDOW));

    // Ctrl+V brings the clipboard's text: words are refused and the value stays 3.
    const std::wstring before = Out();
    CopyToClipboard(L"12ab");
    SendMessageW(c.Edit, EM_SETSEL, 0, -1);
    Type(c.Edit, L"\x16");
    EXPECT_EQ(Control(c.Caption)->GetCaption(), L"12ab");
    EXPECT_EQ(EditBackground(c.Edit), refused);
    EXPECT_EQ(Out(), before);
    // The context menu's paste of a number commits it.
    CopyToClipboard(L"4");
    SendMessageW(c.Edit, EM_SETSEL, 0, -1);
    SendMessageW(c.Edit, WM_PASTE, 0, 0);
    EXPECT_EQ(EditBackground(c.Edit), GetSysColor(COLOR_WINDOW));
    EXPECT_NE(Out().find(std::wstring(c.Caption) == L"Plain" ? L"a=4" : std::wstring(c.Caption) == L"History" ? L"b=4" : L"c=4"),
              std::wstring::npos)
        << testing::PrintToString(Out());
  }
  EXPECT_TRUE(Errors.empty());
}

// The text controls and what they show of a refused text: the focus going to another window (a
// message box, another program) leaves it as typed; going to another control of the dialog shows
// the stored value, as the control commits what was typed.
TEST_F(DialogWindowTest, LeavingTheWindowKeepsTypedTextAndLeavingForAControlCommitsIt) {
  auto set = MakeTextControls();
  Open(TmoxParameterSetPtr(set->Interface()));
  // A window of the program's own that is not the dialog, as a message box it owns.
  HWND other = CreateWindowExW(0, L"STATIC", L"Message", WS_POPUP | WS_CAPTION | WS_VISIBLE, 0, 0, 200, 100,
                               Form->GetHandle(), nullptr, GetModuleHandleW(nullptr), nullptr);
  ASSERT_NE(other, nullptr);
  TmoxScopeExit destroyOther([other] { DestroyWindow(other); });
  const COLORREF refused = ColorToRGB(clRefusedValue);

  for (const TTextField &c : TextFields()) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(c.Caption)));
    ASSERT_NE(c.Edit, nullptr);
    SetFocus(c.Edit);
    SendMessageW(c.Edit, EM_SETSEL, 0, -1);
    Type(c.Edit, L"9");  // above the maximum
    ASSERT_EQ(EditBackground(c.Edit), refused);

    SetFocus(other);
    Application().ProcessMessages();
    ASSERT_EQ(GetFocus(), other);
    EXPECT_EQ(Control(c.Caption)->GetCaption(), L"9");
    EXPECT_EQ(EditBackground(c.Edit), refused);
    SetFocus(c.Edit);
    Application().ProcessMessages();
    EXPECT_EQ(Control(c.Caption)->GetCaption(), L"9");

    SetFocus(Form->GetResetButton()->GetHandle());
    Application().ProcessMessages();
    EXPECT_EQ(Control(c.Caption)->GetCaption(), L"1");
    EXPECT_EQ(EditBackground(c.Edit), GetSysColor(COLOR_WINDOW));
  }
  EXPECT_EQ(Out(), L"a=1 b=1 c=1");
  EXPECT_TRUE(Errors.empty());
}

// A list opened and moved in with the arrow keys: Escape puts the entry shown back and commits
// nothing, Enter takes the entry; for fixed and editable lists.
TEST_F(DialogWindowTest, AListLeftWithEscapeChangesNothingAndEnterTakesTheEntry) {
  TParam *number = nullptr;
  auto tree = MakeTree(number);
  Open(TmoxParameterSetPtr(tree->Interface()));
  struct TCase {
    const wchar_t *Caption;
    const wchar_t *Shown, *Taken;  // the entry shown at first, and the one after Down
    const wchar_t *Committed;       // a part of the string once the entry is taken
  } cases[] = {{L"Level", L"Fast", L"Ultra", L"x=9 "}, {L"Dictionary", L"1048576", L"1536", L" d=1536 "}};
  for (const TCase &c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(c.Caption)));
    auto *combo = static_cast<TmoxComboBox *>(Control(c.Caption));
    HWND wnd = combo->GetHandle();
    const auto shown = [&] {
      return combo->GetStyle() == TmoxComboStyle::DropDownList ? combo->GetItem(combo->GetItemIndex()) : combo->GetText();
    };
    SetFocus(combo->GetStyle() == TmoxComboStyle::DropDownList ? wnd : InnerEdit(combo));
    const std::wstring before = Out();
    for (UINT key : {VK_ESCAPE, VK_RETURN}) {
      SendMessageW(wnd, CB_SHOWDROPDOWN, TRUE, 0);
      ASSERT_TRUE(combo->GetDroppedDown());
      SendMessageW(wnd, WM_KEYDOWN, VK_DOWN, 0);
      Application().ProcessMessages();
      EXPECT_EQ(shown(), c.Taken) << "Down did not move in the open list";
      SendMessageW(wnd, WM_KEYDOWN, key, 0);
      Application().ProcessMessages();
      EXPECT_FALSE(combo->GetDroppedDown());
      if (key == VK_ESCAPE) {
        EXPECT_EQ(shown(), c.Shown);
        EXPECT_EQ(Out(), before);
      } else {
        EXPECT_EQ(shown(), c.Taken);
        EXPECT_NE(Out().find(c.Committed), std::wstring::npos) << testing::PrintToString(Out());
      }
    }
  }
  EXPECT_TRUE(Errors.empty());
}

// A number field beeps when its text turns from accepted to refused, not at every key after.
TEST_F(DialogWindowTest, ANumberFieldBeepsOnceWhenItsTextTurnsRefused) {
  TParam *number = nullptr;
  auto tree = MakeTree(number);
  Open(TmoxParameterSetPtr(tree->Interface()));
  int beeps = 0;
  SetRefusedValueBeepListener([&beeps] { ++beeps; });
  TmoxScopeExit silence([] { SetRefusedValueBeepListener(nullptr); });
  HWND passes = Control(L"Passes")->GetHandle();  // at most 100
  SetFocus(passes);
  SendMessageW(passes, EM_SETSEL, 0, -1);

  Type(passes, L"500");
  EXPECT_EQ(beeps, 1) << "500 is refused";
  Type(passes, L"0");
  EXPECT_EQ(beeps, 1) << "5000 is refused still";
  Type(passes, L"\b\b");
  Type(passes, L"0");
  EXPECT_EQ(beeps, 2) << "50 was taken, 500 is refused again";
  Type(passes, L"\b");

  CopyToClipboard(L"12ab");
  SendMessageW(passes, EM_SETSEL, 0, -1);
  Type(passes, L"\x16");
  EXPECT_EQ(beeps, 3) << "text that is no number";
  Type(passes, L"3\b\b");
  EXPECT_EQ(Control(L"Passes")->GetCaption(), L"12a");
  EXPECT_EQ(beeps, 3) << "no number still";
  EXPECT_TRUE(Errors.empty());
}

}  // namespace
