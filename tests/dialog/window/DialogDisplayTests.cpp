// What the Compress dialog shows while the system and the parameters change under it: the system
// colours, a string that fails, and the layout of the program's own tree before and after showing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DialogWindowTestSupport.h"
#include "FixtureFolder.h"
#include "moxFormats.h"

namespace {

using namespace moxDialogTests;

TEST_F(DialogWindowTest, SystemColoursFollowTheSchemeAtOnce) {
  TParam *number = nullptr;
  auto tree = MakeTree(number);
  Open(TmoxParameterSetPtr(tree->Interface()));
  HWND edit = Control(L"Passes")->GetHandle();
  ASSERT_EQ(EditBackground(edit), GetSysColor(COLOR_WINDOW));

  // A high-contrast scheme: black windows, white text.
  const int elements[] = {COLOR_WINDOW, COLOR_WINDOWTEXT};
  const COLORREF saved[] = {GetSysColor(COLOR_WINDOW), GetSysColor(COLOR_WINDOWTEXT)};
  const COLORREF contrast[] = {RGB(0, 0, 0), RGB(255, 255, 255)};
  ASSERT_TRUE(SetSysColors(2, elements, contrast));
  Application().ProcessMessages();
  const COLORREF background = EditBackground(edit);
  HDC dc = GetDC(edit);
  SendMessageW(GetParent(edit), WM_CTLCOLOREDIT, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(edit));
  const COLORREF text = GetTextColor(dc);
  ReleaseDC(edit, dc);
  SetSysColors(2, elements, saved);
  Application().ProcessMessages();
  EXPECT_EQ(background, RGB(0, 0, 0));
  EXPECT_EQ(text, RGB(255, 255, 255));
}

// QueryItem of a set that starts failing on demand, as a module's set may.
bool GQueryItemFails = false;
decltype(ICompressParameterSetVtbl::QueryItem) GSetQueryItem = nullptr;
HRESULT MOX_STDCALL FailingOnDemandQueryItem(ICompressParameterSet *self, const GUID *id, const GUID *iid, void **obj) {
  if (!GQueryItemFails) return GSetQueryItem(self, id, iid, obj);
  *obj = nullptr;
  return E_FAIL;
}

TEST_F(DialogWindowTest, AFailingStringReachesTheErrorDisplayAndTheDialogGoesOn) {
  auto set = CreateParameterSet<TestSet>();
  CreateParameter<TParam>(*set, 1, L"@Encrypt", L"he", VT_BOOL, On)->SetValueBool(false);
  ICompressParameterSetVtbl table = *set->Interface()->lpVtbl;
  GSetQueryItem = table.QueryItem;
  table.QueryItem = FailingOnDemandQueryItem;
  TmoxInterfaceSlot<ICompressParameterSet, Tmox7zParameterSet> face(&table, set.Get());
  Open(TmoxParameterSetPtr(face.Get()));
  HWND check = Control(L"Encrypt")->GetHandle();

  GQueryItemFails = true;
  SendMessageW(check, BM_CLICK, 0, 0);
  GQueryItemFails = false;
  ASSERT_EQ(Errors.size(), 1u);
  EXPECT_NE(Errors[0].find(L"0x80004005"), std::wstring::npos);
  EXPECT_EQ(Out(), L"he=False");  // the edit keeps its text

  SendMessageW(check, BM_CLICK, 0, 0);
  EXPECT_EQ(Out(), L"he=False");  // the second click unchecks the box: false again, and the string follows
  SendMessageW(check, BM_CLICK, 0, 0);
  EXPECT_EQ(Out(), L"he=True");
  Form.reset();  // before the table it uses goes
}

// Every window below WINDOW, depth first, with its place and size in its parent.
void CollectBounds(HWND Window, std::vector<std::vector<LONG>> &Bounds) {
  for (HWND child = GetWindow(Window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    RECT r{};
    GetWindowRect(child, &r);
    MapWindowPoints(HWND_DESKTOP, Window, reinterpret_cast<POINT *>(&r), 2);
    Bounds.push_back({r.left, r.top, r.right - r.left, r.bottom - r.top});
    CollectBounds(child, Bounds);
  }
}

// The first layout is the one shown: showing the dialog moves no window.
TEST_F(DialogWindowTest, TheLayoutMadeBeforeShowingIsTheOneShown) {
  TFixtureFolder folder;
  TmoxRef<TmoxFormats> root = CreateFormats(folder.Path());
  Form = MakeForm<TDovorEdiForm>(nullptr, TmoxParameterSetPtr(root->Interface()));
  std::vector<std::vector<LONG>> made, shown;
  CollectBounds(Form->GetHandle(), made);
  RECT formMade{};
  GetWindowRect(Form->GetHandle(), &formMade);
  for (int i = 0; i < Form->ParamControlCount(); ++i) EXPECT_FALSE(Form->GetParamControl(i)->MovePending()) << i;

  Form->Show();
  Application().ProcessMessages();
  CollectBounds(Form->GetHandle(), shown);
  RECT formShown{};
  GetWindowRect(Form->GetHandle(), &formShown);
  EXPECT_EQ(made, shown);
  EXPECT_TRUE(EqualRect(&formMade, &formShown));
  Form.reset();
}

}  // namespace
