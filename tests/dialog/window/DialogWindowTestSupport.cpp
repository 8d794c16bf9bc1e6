#include "DialogWindowTestSupport.h"

#include <cstring>

namespace moxDialogTests {

// The colour of the brush a control's window gets for painting its background.
COLORREF BrushColor(LRESULT Brush) {
  LOGBRUSH lb{};
  if (!GetObjectW(reinterpret_cast<HBRUSH>(Brush), sizeof lb, &lb)) return CLR_INVALID;
  return lb.lbColor;
}

// The brush an edit gets from the window it asks (for a combo box's inner edit: the combo box).
COLORREF EditBackground(HWND Edit) {
  HDC dc = GetDC(Edit);
  const LRESULT brush = SendMessageW(GetParent(Edit), WM_CTLCOLOREDIT, reinterpret_cast<WPARAM>(dc),
                                     reinterpret_cast<LPARAM>(Edit));
  ReleaseDC(Edit, dc);
  return BrushColor(brush);
}

HWND InnerEdit(TmoxWinControl *Combo) {
  COMBOBOXINFO info{};
  info.cbSize = sizeof info;
  return GetComboBoxInfo(Combo->GetHandle(), &info) ? info.hwndItem : nullptr;
}

// Puts TEXT on the clipboard, as another program's copy would.
void CopyToClipboard(const std::wstring &Text) {
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  const size_t bytes = (Text.size() + 1) * sizeof(wchar_t);
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
  std::memcpy(GlobalLock(memory), Text.c_str(), bytes);
  GlobalUnlock(memory);
  SetClipboardData(CF_UNICODETEXT, memory);
  CloseClipboard();
}

// The tree every control kind comes from; NUMBER receives its plain number edit's parameter.
TmoxRef<TestSet> MakeTree(TParam *&number) {
  auto set = CreateParameterSet<TestSet>();
  auto *level = CreateParameter<TAliasParam>(*set, 1, L"@Level", L"x", VT_UI4, On | CPF_STRICT_ALIASES);
  level->AddAliasUI4(L"@Fast", 1);
  level->AddAliasUI4(L"@Ultra", 9);
  level->SetValueUI4(1);
  auto *size = CreateParameter<TAliasParam>(*set, 2, L"Dictionary", L"d", VT_UI8, On);  // editable list
  size->AddAliasUI8(L"#1M", 1048576);
  size->AddAliasUI8(L"#odd", 1536);
  size->SetValueUI8(1048576);
  number = CreateParameter<TParam>(*set, 3, L"Passes", L"n", VT_UI4, On | CPF_PLAIN_EDIT, CPC_STORE_OPTIONS, 1);
  number->SetMaximum(100);
  number->SetValueUI4(7);
  CreateParameter<TParam>(*set, 4, L"Comment", L"c", VT_BSTR, On, CPC_STORE_OPTIONS)->SetValueStr(L"hi");
  CreateParameter<TParam>(*set, 5, L"@Encrypt", L"he", VT_BOOL, On, CPC_ENCRYPTION);
  auto *boolList = CreateParameter<TAliasParam>(*set, 6, L"Switch", L"sw", VT_BOOL, On | CPF_ALIAS_LIST, CPC_ENCRYPTION);
  boolList->AddAlias(L"off", PropBool(false));
  boolList->AddAlias(L"on", PropBool(true));
  CreateParameter<TParam>(*set, 7, L"Seven", L"s7", VT_UI4, CPF_ACTIVE | CPF_PLAIN_EDIT, 7);  // disabled
  CreateParameter<TParam>(*set, 8, L"Last", L"l", VT_UI4, On | CPF_PLAIN_EDIT, 4294967295u, 9);
  CreateParameter<TParam>(*set, 9, L"Hidden", L"h", VT_UI4, On | CPF_HIDDEN)->SetValueUI4(3);
  auto *many = CreateParameter<TAliasParam>(*set, 10, L"Many", L"m", VT_UI4, On | CPF_ALIAS_LIST, CPC_SFX);
  for (UINT32 i = 0; i < 20; ++i) many->AddAliasNumber(i);
  auto *three = CreateParameter<TAliasParam>(*set, 11, L"Three", L"t", VT_UI4, On | CPF_ALIAS_LIST, CPC_SFX);
  for (UINT32 i = 0; i < 3; ++i) three->AddAliasNumber(i);
  CreateParameter<TParam>(*set, 12, L"Inactive", L"i", VT_UI4, CPF_ENABLED);
  return set;
}

// One number parameter for each text control, at 1 of at most 5: "Plain" (an edit, a), "History"
// (a history edit, b) and "List" (an editable list, c).
TmoxRef<TestSet> MakeTextControls() {
  auto set = CreateParameterSet<TestSet>();
  auto *plain = CreateParameter<TParam>(*set, 1, L"Plain", L"a", VT_UI4, On | CPF_PLAIN_EDIT);
  auto *history = CreateParameter<TParam>(*set, 2, L"History", L"b", VT_UI4, On);
  auto *list = CreateParameter<TAliasParam>(*set, 3, L"List", L"c", VT_UI4, On);
  list->AddAliasNumber(1);
  for (TParam *p : {plain, history}) {
    p->SetValueUI4(1);
    p->SetMaximum(5);
  }
  list->SetValueUI4(1);
  list->SetMaximum(5);
  return set;
}

}  // namespace moxDialogTests
