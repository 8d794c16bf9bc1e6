// The toolkit as a user, the keyboard and automation tools meet it: real windows under wine.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "moxForms.h"
#include "moxStdCtrls.h"
#include "moxWindowObjects.h"

namespace {

void Pump() { Application().ProcessMessages(); }

// A form with a panel (a custom control that holds children), as a dialog's group box does.
struct TTestForm : TmoxForm {
  TTestForm() : TmoxForm(nullptr) {
    SetCaption(L"Toolkit test");
    SetBounds(100, 100, 400, 300);
    Panel = new TmoxCustomControl(this);
    Panel->SetParent(this);
    Panel->SetBounds(10, 10, 300, 200);
  }
  TmoxCustomControl *Panel;
};

template <class T>
T *AddTo(TmoxWinControl *Parent, int Top) {
  auto *control = new T(Parent);
  control->SetParent(Parent);
  control->SetBounds(10, Top, 150, control->GetHeight());
  return control;
}

class ToolkitTest : public ::testing::Test {
protected:
  void SetUp() override {
    Application().Initialize();
    Application().OnException = [this](std::exception_ptr e) { Errors.push_back(Application().DescribeException(e)); };
    Form = MakeForm<TTestForm>();
    Form->Show();
    Pump();
  }
  void TearDown() override {
    Form.reset();
    Pump();
    Application().OnException = nullptr;
  }
  TmoxFormPtr<TTestForm> Form;
  std::vector<std::wstring> Errors;
};

TEST_F(ToolkitTest, NotificationsSentToAnyParentReachTheControl) {
  auto *button = AddTo<TmoxButton>(Form->Panel, 10);
  auto *edit = AddTo<TmoxEdit>(Form->Panel, 50);
  int clicks = 0, changes = 0;
  button->OnClick = [&] { ++clicks; };
  edit->OnChange = [&] { ++changes; };

  // What the system sends to the panel, and what an automation tool may send to it directly.
  SendMessageW(button->GetHandle(), BM_CLICK, 0, 0);
  SendMessageW(Form->Panel->GetHandle(), WM_COMMAND, MAKEWPARAM(0, BN_CLICKED),
               reinterpret_cast<LPARAM>(button->GetHandle()));
  EXPECT_EQ(clicks, 2);

  SetWindowTextW(edit->GetHandle(), L"typed");
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(edit->GetText(), L"typed");
}

TEST_F(ToolkitTest, OwnersFreeWhatTheyOwnLastFirst) {
  std::vector<std::wstring> freed;
  struct TTracked : TmoxLabel {
    TTracked(TmoxComponent *owner, std::vector<std::wstring> &log, std::wstring name)
        : TmoxLabel(owner), Log(log), Name(std::move(name)) {}
    ~TTracked() override { Log.push_back(Name); }
    std::vector<std::wstring> &Log;
    std::wstring Name;
  };
  auto *panel = new TmoxCustomControl(Form.get());
  panel->SetParent(Form.get());
  for (const wchar_t *name : {L"first", L"second", L"third"}) (new TTracked(panel, freed, name))->SetParent(panel);
  HWND child = panel->GetControl(0)->GetHandle();
  ASSERT_TRUE(IsWindow(child));

  FreeComponent(panel);
  EXPECT_EQ(freed, (std::vector<std::wstring>{L"third", L"second", L"first"}));
  EXPECT_FALSE(IsWindow(child));
}

TEST_F(ToolkitTest, KeyFilterDropsCharactersInEditsAndEditableComboBoxes) {
  auto *edit = AddTo<TmoxEdit>(Form->Panel, 10);
  auto *combo = AddTo<TmoxComboBox>(Form->Panel, 50);
  auto digitsOnly = [](wchar_t &key) {
    if (key >= 32 && (key < L'0' || key > L'9')) key = 0;
  };
  edit->OnKeyPress = digitsOnly;
  combo->OnKeyPress = digitsOnly;

  COMBOBOXINFO info{};
  info.cbSize = sizeof info;
  ASSERT_TRUE(GetComboBoxInfo(combo->GetHandle(), &info));
  for (HWND target : {edit->GetHandle(), info.hwndItem})
    for (wchar_t key : std::wstring(L"1a2-3"))
      SendMessageW(target, WM_CHAR, key, 1);
  EXPECT_EQ(edit->GetText(), L"123");
  EXPECT_EQ(combo->GetText(), L"123");

  SendMessageW(edit->GetHandle(), WM_CHAR, VK_BACK, 1);  // control characters pass
  EXPECT_EQ(edit->GetText(), L"12");
}

TEST_F(ToolkitTest, ComboBoxKeepsItemsAndSelectionAcrossRecreation) {
  auto *combo = AddTo<TmoxComboBox>(Form->Panel, 10);
  for (const wchar_t *item : {L"Store", L"Fast", L"Normal"}) combo->AddItem(item);
  combo->SetItemIndex(2);
  HWND before = combo->GetHandle();

  combo->SetStyle(TmoxComboStyle::DropDownList);  // re-creates the window
  EXPECT_NE(combo->GetHandle(), before);
  EXPECT_EQ(SendMessageW(combo->GetHandle(), CB_GETCOUNT, 0, 0), 3);
  EXPECT_EQ(combo->GetItemIndex(), 2);

  int changes = 0;
  combo->OnChange = [&] { ++changes; };
  combo->SetItem(2, L"Normal!");  // replacing the selected item keeps it selected
  EXPECT_EQ(combo->GetItemIndex(), 2);
  SendMessageW(combo->GetHandle(), CB_SETCURSEL, 1, 0);
  SendMessageW(Form->Panel->GetHandle(), WM_COMMAND, MAKEWPARAM(0, CBN_SELCHANGE),
               reinterpret_cast<LPARAM>(combo->GetHandle()));
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(combo->GetItemIndex(), 1);
}

// A procedure that subclasses a window after the toolkit did, as comctl32 or an automation tool
// may, and passes everything on.
WNDPROC GLaterSubclassNext = nullptr;
LRESULT CALLBACK LaterSubclass(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) {
  return CallWindowProcW(GLaterSubclassNext, Wnd, Msg, WParam, LParam);
}

TEST_F(ToolkitTest, DestroyedWindowsLeaveNoEntryInTheMapOfWindowObjects) {
  const size_t before = WindowObjects().Count();
  auto *edit = AddTo<TmoxEdit>(Form->Panel, 10);
  auto *combo = AddTo<TmoxComboBox>(Form->Panel, 50);  // editable: an inner edit of its own
  COMBOBOXINFO info{};
  info.cbSize = sizeof info;
  ASSERT_TRUE(GetComboBoxInfo(combo->GetHandle(), &info));
  // The inner edit takes the toolkit's path, not a second subclassing of its own.
  EXPECT_EQ(GetWindowLongPtrW(info.hwndItem, GWLP_WNDPROC), GetWindowLongPtrW(combo->GetHandle(), GWLP_WNDPROC));
  EXPECT_EQ(TmoxWinControl::FromHandle(info.hwndItem), nullptr);  // no control of its own
  EXPECT_EQ(WindowObjects().Count(), before + 3);

  GLaterSubclassNext = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(edit->GetHandle(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&LaterSubclass)));
  int changes = 0;
  edit->OnChange = [&] { ++changes; };
  SetWindowTextW(edit->GetHandle(), L"still ours");
  EXPECT_EQ(changes, 1);

  FreeComponent(edit);
  FreeComponent(combo);
  EXPECT_EQ(WindowObjects().Count(), before);
}

TEST_F(ToolkitTest, ASubclassedWindowWithoutAnObjectIsServedByItsClass) {
  auto *edit = AddTo<TmoxEdit>(Form->Panel, 10);
  const LONG_PTR toolkitProc = GetWindowLongPtrW(edit->GetHandle(), GWLP_WNDPROC);
  // An edit that reaches the toolkit's procedure with no entry in the map (its object let go).
  HWND orphan = CreateWindowExW(0, L"EDIT", L"", WS_CHILD, 0, 0, 100, 20, Form->Panel->GetHandle(), nullptr,
                                GetModuleHandleW(nullptr), nullptr);
  ASSERT_NE(orphan, nullptr);
  SetWindowLongPtrW(orphan, GWLP_WNDPROC, toolkitProc);
  for (wchar_t key : std::wstring(L"ab")) SendMessageW(orphan, WM_CHAR, key, 1);
  wchar_t text[8]{};
  GetWindowTextW(orphan, text, 8);
  EXPECT_STREQ(text, L"ab");
  EXPECT_EQ(SendMessageW(orphan, WM_GETTEXTLENGTH, 0, 0), 2);
  DestroyWindow(orphan);
}

// Calls OnResize when its window's size changes.
struct TResizeProbe : TmoxCustomControl {
  using TmoxCustomControl::TmoxCustomControl;
  std::function<void()> OnResize;
  void Resize() override {
    if (OnResize) OnResize();
  }
};

// The window's place and size relative to its parent, as the system has them.
RECT WindowBounds(HWND Wnd) {
  RECT r{};
  GetWindowRect(Wnd, &r);
  MapWindowPoints(HWND_DESKTOP, GetParent(Wnd), reinterpret_cast<POINT *>(&r), 2);
  return r;
}

// Counts the moves the system makes of one window.
struct TMoveCounter : TmoxButton {
  using TmoxButton::TmoxButton;
  int Moves = 0;
  void WndProc(TmoxMessage &Message) override {
    constexpr UINT kStays = SWP_NOSIZE | SWP_NOMOVE;
    if (Message.Msg == WM_WINDOWPOSCHANGED && (reinterpret_cast<WINDOWPOS *>(Message.LParam)->flags & kStays) != kStays)
      ++Moves;
    TmoxButton::WndProc(Message);
  }
};

TEST_F(ToolkitTest, DeferredMovesMoveEachWindowOnceToItsLastBounds) {
  auto *button = AddTo<TMoveCounter>(Form->Panel, 10);
  auto *combo = AddTo<TmoxComboBox>(Form->Panel, 50);
  combo->SetStyle(TmoxComboStyle::DropDownList);
  for (const wchar_t *item : {L"Store", L"Fast", L"Normal"}) combo->AddItem(item);
  const int closedHeight = combo->GetHeight();
  button->Moves = 0;

  Form->BeginDeferredMoves();
  Form->BeginDeferredMoves();  // nested: only the outermost end moves
  button->SetBounds(20, 20, 100, 30);
  button->SetWidth(120);
  combo->SetBounds(30, 70, 200, 500);
  // The object holds the new bounds at once, the windows stay where they were.
  EXPECT_EQ(button->GetWidth(), 120);
  EXPECT_TRUE(button->MovePending());
  EXPECT_EQ(WindowBounds(button->GetHandle()).left, 10);
  EXPECT_EQ(combo->GetHeight(), closedHeight);  // a closed combo box keeps the height of its font
  Form->EndDeferredMoves();
  EXPECT_EQ(button->Moves, 0);
  Form->EndDeferredMoves();

  EXPECT_EQ(button->Moves, 1);
  EXPECT_FALSE(button->MovePending());
  const RECT b = WindowBounds(button->GetHandle());
  EXPECT_EQ((std::vector<LONG>{b.left, b.top, b.right - b.left, b.bottom - b.top}), (std::vector<LONG>{20, 20, 120, 30}));
  const RECT c = WindowBounds(combo->GetHandle());
  EXPECT_EQ((std::vector<LONG>{c.left, c.top, c.right - c.left, c.bottom - c.top}),
            (std::vector<LONG>{30, 70, 200, closedHeight}));
  EXPECT_EQ(combo->GetHeight(), closedHeight);
  // The list drops down below the closed box with room for its rows.
  COMBOBOXINFO info{};
  info.cbSize = sizeof info;
  ASSERT_TRUE(GetComboBoxInfo(combo->GetHandle(), &info));
  SendMessageW(combo->GetHandle(), CB_SHOWDROPDOWN, TRUE, 0);
  RECT list{};
  GetWindowRect(info.hwndList, &list);
  SendMessageW(combo->GetHandle(), CB_SHOWDROPDOWN, FALSE, 0);
  const int rowHeight = static_cast<int>(SendMessageW(combo->GetHandle(), CB_GETITEMHEIGHT, 0, 0));
  EXPECT_GE(list.bottom - list.top, 3 * rowHeight);

  // A combo box made while moves are deferred has the height it keeps at once (the system sizes
  // a closed box again as it takes its first list height), so a layout made meanwhile is right.
  Form->BeginDeferredMoves();
  auto *made = new TmoxComboBox(Form->Panel);
  made->SetStyle(TmoxComboStyle::DropDownList);
  made->SetItemHeight(13);
  for (const wchar_t *item : {L"Store", L"Fast"}) made->AddItem(item);
  made->SetParent(Form->Panel);
  const int madeHeight = made->GetHeight();
  Form->EndDeferredMoves();
  EXPECT_EQ(made->GetHeight(), madeHeight);

  // Without deferral a move goes to the window at once.
  button->SetLeft(40);
  EXPECT_EQ(WindowBounds(button->GetHandle()).left, 40);
  EXPECT_EQ(button->Moves, 2);
}

// The height of a combo box's list while it is closed, as the system holds it.
int ListHeightOf(HWND Combo) {
  COMBOBOXINFO info{};
  info.cbSize = sizeof info;
  RECT list{};
  if (!GetComboBoxInfo(Combo, &info) || !GetWindowRect(info.hwndList, &list)) return -1;
  return list.bottom - list.top;
}

TEST_F(ToolkitTest, ComboBoxesAreMadeWithListsOfTheirRows) {
  // Made one after another where they stay, as a form makes them: each list has room for its rows
  // (up to the drop-down count) and its borders, whatever height the system first gives a box.
  for (int count : {1, 3, 20, 3}) {
    auto *combo = new TmoxComboBox(Form->Panel);
    combo->SetStyle(TmoxComboStyle::DropDownList);
    combo->SetItemHeight(13);
    for (int i = 0; i < count; ++i) combo->AddItem(L"entry " + std::to_wstring(i));
    combo->SetBounds(10, 10 + 30 * count, 150, combo->GetHeight());
    combo->SetParent(Form->Panel);
    HWND wnd = combo->GetHandle();
    const int rows = std::min(count, combo->GetDropDownCount());
    const int row = static_cast<int>(SendMessageW(wnd, CB_GETITEMHEIGHT, 0, 0));
    EXPECT_EQ(row, 13);
    EXPECT_EQ(ListHeightOf(wnd), rows * row + 2) << count << " entries";
    // Placed elsewhere with its width and list, the box keeps both.
    combo->SetLeft(40);
    EXPECT_EQ(WindowBounds(wnd).left, 40);
    EXPECT_EQ(ListHeightOf(wnd), rows * row + 2) << count << " entries, moved";
    FreeComponent(combo);
  }
}

TEST_F(ToolkitTest, PendingMovesShowTheNewClientAreaAndWaitForADescendantsOwnDeferral) {
  auto *inner = new TResizeProbe(Form->Panel);
  inner->SetParent(Form->Panel);
  inner->SetBounds(5, 5, 100, 100);
  auto *button = AddTo<TmoxButton>(inner, 10);
  auto *doomed = AddTo<TmoxButton>(Form->Panel, 150);
  const POINT panelOrigin = Form->Panel->GetClientOrigin();

  Form->BeginDeferredMoves();
  inner->SetBounds(20, 30, 150, 120);
  doomed->SetLeft(30);
  // The window keeps its old size for now; its client area is the one the bounds give it.
  EXPECT_EQ((std::vector<int>{inner->GetClientWidth(), inner->GetClientHeight()}), (std::vector<int>{150, 120}));
  const POINT origin = inner->GetClientOrigin();
  EXPECT_EQ((std::vector<LONG>{origin.x, origin.y}), (std::vector<LONG>{panelOrigin.x + 20, panelOrigin.y + 30}));
  inner->BeginDeferredMoves();  // it defers the moves of its own children as well
  button->SetBounds(40, 50, 60, 25);
  // A handler that frees a control whose move is pending and adds others while the moves are made.
  inner->OnResize = [&] {
    FreeComponent(doomed);
    doomed = nullptr;
    for (int top : {200, 220, 240}) AddTo<TmoxButton>(Form->Panel, top);
  };
  Form->EndDeferredMoves();
  EXPECT_EQ(doomed, nullptr);
  EXPECT_EQ(WindowBounds(inner->GetHandle()).left, 20);
  EXPECT_TRUE(button->MovePending());
  EXPECT_EQ(WindowBounds(button->GetHandle()).left, 10);
  inner->OnResize = nullptr;
  inner->EndDeferredMoves();
  EXPECT_FALSE(button->MovePending());
  EXPECT_EQ(WindowBounds(button->GetHandle()).left, 40);
}

// A hidden label makes no window; the group it starts is marked on the next control that has one,
// and it is measured all the same (a layout reads its size).
TEST_F(ToolkitTest, AWindowlessLabelPassesItsGroupMarkOnAndIsMeasured) {
  const std::wstring caption = L"A caption of some length";
  auto *reference = AddTo<TmoxLabel>(Form->Panel, 200);
  reference->SetCaption(caption);
  auto *first = AddTo<TmoxButton>(Form->Panel, 10);
  auto *label = new TmoxLabel(Form->Panel);
  label->SetVisible(false);
  label->SetParent(Form->Panel);
  label->SetGroupStart(true);
  label->SetCaption(caption);
  auto *check = AddTo<TmoxCheckBox>(Form->Panel, 50);
  EXPECT_FALSE(label->HandleAllocated());
  EXPECT_TRUE(GetWindowLongW(check->GetHandle(), GWL_STYLE) & WS_GROUP);
  EXPECT_FALSE(GetWindowLongW(first->GetHandle(), GWL_STYLE) & WS_GROUP);
  EXPECT_EQ(label->GetWidth(), reference->GetWidth());

  // Waiting for a window when hidden, under a parent that has none yet.
  auto *box = new TmoxCustomControl(Form->Panel);
  auto *waiting = new TmoxLabel(box);
  waiting->SetParent(box);
  waiting->SetCaption(caption);
  waiting->SetVisible(false);
  EXPECT_EQ(waiting->GetWidth(), reference->GetWidth());
}

TEST_F(ToolkitTest, FormsEndOnlyThroughFreeComponent) {
  static_assert(!std::is_destructible_v<TmoxForm> && !std::is_destructible_v<TmoxComponent>,
                "no plain delete, no form on the stack");
  // A form held alone that its owner would free too is refused, and freed at once.
  const int owned = Form->GetComponentCount();
  EXPECT_THROW(MakeForm<TmoxForm>(Form.get()), std::invalid_argument);
  EXPECT_EQ(Form->GetComponentCount(), owned);
}

TEST_F(ToolkitTest, AHiddenControlGetsItsWindowWhenShownOrAskedFor) {
  auto *first = AddTo<TmoxButton>(Form->Panel, 10);
  auto *hidden = new TmoxLabel(Form->Panel);
  hidden->SetVisible(false);
  hidden->SetCaption(L"Hidden");
  hidden->SetParent(Form->Panel);
  auto *last = AddTo<TmoxButton>(Form->Panel, 90);
  EXPECT_FALSE(hidden->HandleAllocated());
  // Re-creating the parent's windows leaves it without one too.
  Form->Panel->RecreateWnd();
  EXPECT_FALSE(hidden->HandleAllocated());
  EXPECT_GT(hidden->GetWidth(), 0);  // measured all the same

  // Shown, it gets a visible window in its place in the focus order.
  hidden->SetVisible(true);
  ASSERT_TRUE(hidden->HandleAllocated());
  EXPECT_TRUE(IsWindowVisible(hidden->GetWindowHandle()));
  EXPECT_EQ(GetWindow(first->GetHandle(), GW_HWNDNEXT), hidden->GetWindowHandle());
  EXPECT_EQ(GetWindow(hidden->GetWindowHandle(), GW_HWNDNEXT), last->GetHandle());
  wchar_t text[16]{};
  GetWindowTextW(hidden->GetWindowHandle(), text, 16);
  EXPECT_STREQ(text, L"Hidden");

  // Hidden again it keeps its window; one asked for while hidden is made hidden.
  hidden->SetVisible(false);
  EXPECT_FALSE(IsWindowVisible(hidden->GetWindowHandle()));
  auto *asked = new TmoxLabel(Form->Panel);
  asked->SetVisible(false);
  asked->SetParent(Form->Panel);
  ASSERT_NE(asked->GetHandle(), nullptr);
  EXPECT_FALSE(GetWindowLongW(asked->GetHandle(), GWL_STYLE) & WS_VISIBLE);
}

TEST_F(ToolkitTest, TabFollowsCreationOrderIntoChildrenOfPanels) {
  auto *first = AddTo<TmoxEdit>(Form.get(), 220);
  first->SetLeft(320);
  auto *label = AddTo<TmoxLabel>(Form->Panel, 10);
  label->SetCaption(L"&Level:");
  auto *inner = AddTo<TmoxComboBox>(Form->Panel, 40);
  auto *check = AddTo<TmoxCheckBox>(Form->Panel, 80);
  // The panel was created before the edit, so its children come first.
  HWND form = Form->GetHandle();
  EXPECT_EQ(GetNextDlgTabItem(form, inner->GetHandle(), FALSE), check->GetHandle());
  EXPECT_EQ(GetNextDlgTabItem(form, check->GetHandle(), FALSE), first->GetHandle());
  EXPECT_EQ(GetNextDlgTabItem(form, first->GetHandle(), TRUE), check->GetHandle());

  // Tab pressed in the message loop moves the focus as a dialog does.
  inner->SetFocus();
  Pump();
  HWND focused = GetFocus();
  PostMessageW(focused, WM_KEYDOWN, VK_TAB, 1);
  Pump();
  EXPECT_EQ(GetFocus(), check->GetHandle());

  // Alt+L reaches the control the label names.
  PostMessageW(GetFocus(), WM_SYSCHAR, L'l', 1 << 29);
  Pump();
  EXPECT_TRUE(GetFocus() == inner->GetHandle() || IsChild(inner->GetHandle(), GetFocus()));
}

TEST_F(ToolkitTest, ExceptionInAHandlerReachesTheErrorDisplayAndTheLoopGoesOn) {
  auto *button = AddTo<TmoxButton>(Form->Panel, 10);
  button->OnClick = [] { throw std::runtime_error("refused"); };
  PostMessageW(button->GetHandle(), BM_CLICK, 0, 0);
  Pump();
  ASSERT_EQ(Errors, std::vector<std::wstring>{L"refused"});

  int clicks = 0;
  button->OnClick = [&] { ++clicks; };
  PostMessageW(button->GetHandle(), BM_CLICK, 0, 0);
  Pump();
  EXPECT_EQ(clicks, 1);
}

TEST_F(ToolkitTest, LabelsSizeThemselvesAndControlsFollowTheFormsFont) {
  auto *label = AddTo<TmoxLabel>(Form->Panel, 10);
  label->SetCaption(L"Short");
  const int shortWidth = label->GetWidth();
  label->SetCaption(L"A much longer caption");
  EXPECT_GT(label->GetWidth(), shortWidth);
  EXPECT_GT(label->GetHeight(), 0);

  auto *edit = AddTo<TmoxEdit>(Form->Panel, 40);
  const int smallHeight = edit->GetHeight();
  Form->GetFont().SetHeight(-24);  // children follow their parent's font
  EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageW(edit->GetHandle(), WM_GETFONT, 0, 0)), Form->GetFont().GetHandle());
  EXPECT_GT(edit->GetHeight(), smallHeight);
  EXPECT_GT(label->GetHeight(), 20);
}

// The pixels of WND's client area as the screen shows them now, without painting anything first.
std::vector<COLORREF> ShownPixels(HWND Wnd) {
  RECT r{};
  GetClientRect(Wnd, &r);
  std::vector<COLORREF> pixels;
  HDC dc = GetDC(Wnd);
  for (int y = 0; y < r.bottom; ++y)
    for (int x = 0; x < r.right; ++x) pixels.push_back(GetPixel(dc, x, y));
  ReleaseDC(Wnd, dc);
  return pixels;
}

// A shown label that grows with a new caption shows all of it: the system paints the new text at
// once, at the old width, and widening keeps those pixels, so the label paints itself again whole.
TEST_F(ToolkitTest, AShownLabelThatGrowsShowsItsWholeNewCaption) {
  auto *label = AddTo<TmoxLabel>(Form->Panel, 10);
  label->SetCaption(L"22 MB");
  UpdateWindow(Form->GetHandle());
  Pump();
  label->SetCaption(L"1.1 GB, and a good deal wider");
  UpdateWindow(Form->GetHandle());
  Pump();
  const std::vector<COLORREF> shown = ShownPixels(label->GetHandle());
  RedrawWindow(label->GetHandle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  EXPECT_EQ(shown, ShownPixels(label->GetHandle()));
}

TEST_F(ToolkitTest, CheckBoxKeepsItsMarkAndClicksOnlyForTheUser) {
  auto *check = AddTo<TmoxCheckBox>(Form->Panel, 10);
  int clicks = 0;
  check->OnClick = [&] { ++clicks; };
  check->SetChecked(true);
  EXPECT_EQ(clicks, 0);
  SendMessageW(check->GetHandle(), BM_CLICK, 0, 0);
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(check->GetChecked());
  check->SetChecked(true);
  check->RecreateWnd();
  EXPECT_TRUE(check->GetChecked());
}

TEST_F(ToolkitTest, TimerTicksUntilDisabled) {
  auto *timer = new TmoxTimer(Form.get());
  int ticks = 0;
  timer->OnTimer = [&] {
    if (++ticks == 2) timer->SetEnabled(false);
  };
  timer->SetInterval(10);
  const DWORD start = GetTickCount();
  while (timer->GetEnabled() && GetTickCount() - start < 5000) {
    Application().HandleMessage();
  }
  EXPECT_EQ(ticks, 2);
}

}  // namespace
