/*
 * Paints combo box items and keeps the item height in step with the font. CreateParams decides, as
 * the window is made, whether the control is owner-drawn, and DrawItem then paints what
 * GetItemText returns. DestroyWnd and CreateWnd work as a pair: the first stores the text
 * selection in two fields, the second puts it back into the next window.
 */
#include "moxShellComboBox.h"

#include "moxShellUI.h"

TmoxShellComboBox::TmoxShellComboBox(TmoxComponent *AOwner) : TmoxComboBox(AOwner) {}

std::wstring TmoxShellComboBox::GetItemText(int Index) const { return GetItem(Index); }

void TmoxShellComboBox::CreateParams(TmoxCreateParams &Params) {
  TmoxComboBox::CreateParams(Params);
  const DWORD kind = Params.Style & 3;
  if (kind == CBS_DROPDOWN || kind == CBS_SIMPLE || (kind == CBS_DROPDOWNLIST && HasOwnItemText()))
    Params.Style |= CBS_OWNERDRAWFIXED;
}

void TmoxShellComboBox::CreateWnd() {
  TmoxComboBox::CreateWnd();
  // Both fields start at -1, so the very first window gets no selection set.
  if (FSavedSelStart >= 0 && FSavedSelLength >= 0) SetSel(FSavedSelStart, FSavedSelLength);
}

void TmoxShellComboBox::DestroyWnd() {
  if (HandleAllocated()) {
    FSavedSelStart = GetSelStart();
    FSavedSelLength = GetSelLength();
  }
  TmoxComboBox::DestroyWnd();
}

void TmoxShellComboBox::DrawItem(int Index, const RECT &Rect, UINT State, TmoxCanvas &Canvas) {
  const bool selected = (State & ODS_SELECTED) != 0;
  Canvas.SetFont(GetFont());
  Canvas.SetBrushColor(selected ? clHighlight : clWindow);
  Canvas.SetTextColor(selected ? clHighlightText : (State & ODS_DISABLED) ? clGrayText : clWindowText);
  Canvas.FillRect(Rect);
  // An index outside the list, such as -1, leaves just the background and the focus frame.
  if (Index >= 0 && Index < GetItemCount()) {
    RECT r = Rect;
    r.left += 2;
    Canvas.TextRect(r, GetItemText(Index), DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  }
  if ((State & ODS_FOCUS) && !(State & ODS_NOFOCUSRECT)) ::DrawFocusRect(Canvas.GetHandle(), &Rect);
}

void TmoxShellComboBox::MeasureItem(UINT &Height) {
  Height = static_cast<UINT>(TextLineHeight(GetWindowHandle(), GetFont().GetHandle()));
}

void TmoxShellComboBox::FontChanged() {
  TmoxComboBox::FontChanged();
  TmoxWinControl *parent = GetParent();
  const int height = TextLineHeight(parent ? parent->GetWindowHandle() : nullptr, GetFont().GetHandle());
  if (height != GetItemHeight()) SetItemHeight(height);
}
