// moxStdCtrls: labels, edits, push buttons, check boxes and combo boxes as real system windows.
//
// Each is a window of its system class (STATIC, EDIT, BUTTON, COMBOBOX), subclassed so that its
// notifications reach the object: screen readers, automation tools and the keyboard see a native
// dialog. A label is created just before the control it names, so it precedes it in focus order
// and names it for screen readers.
//
//   auto *label = new TmoxLabel(box);  label->SetParent(box);  label->SetCaption(L"Level:");
//   auto *combo = new TmoxComboBox(box);  combo->SetParent(box);
//   combo->SetStyle(TmoxComboStyle::DropDownList);
//   combo->AddItem(L"Fast");  combo->SetItemIndex(0);
//   combo->OnChange = [&] { ... };
#pragma once

#include <string>
#include <vector>

#include "moxControls.h"

// A text label that sizes itself to its caption.
class TmoxLabel : public TmoxWinControl {
public:
  explicit TmoxLabel(TmoxComponent *AOwner);
  // '&' marks the mnemonic letter (Alt+letter focuses the control after the label).
  void SetShowAccelChar(bool Value);
  // Sizes the label to its caption in its font. A visible label without a window is sized when
  // its window is made: caption and font usually change more than once before that.
  void AdjustSize();
  // The caption as the label shows it (without the mnemonic's mark when it shows one).
  std::wstring GetShownText() const;
  bool GetAccessibleName(std::wstring &Name) override;

protected:
  void CreateParams(TmoxCreateParams &Params) override;
  void WndProc(TmoxMessage &Message) override;
  void TextChanged() override { AdjustSize(); }
  void FontChanged() override { AdjustSize(); }
  void VisibleChanged() override;
  void Resize() override;

private:
  void SizeToCaption();
  bool FShowAccelChar = true;
  bool FSizePending = false;
};

// A single-line edit.
class TmoxEdit : public TmoxWinControl {
public:
  explicit TmoxEdit(TmoxComponent *AOwner);

  std::wstring GetText() const { return GetCaption(); }
  void SetText(const std::wstring &Value) { SetCaption(Value); }
  // With AutoSize the height follows the font.
  bool GetAutoSize() const noexcept { return FAutoSize; }
  void SetAutoSize(bool Value);
  int GetSelStart();
  int GetSelLength();
  void SetSel(int Start, int Length);
  void SelectAll() { SetSel(0, -1); }
  // Named by the label just before it, whose mnemonic focuses it.
  bool GetAccessibleName(std::wstring &Name) override;

  std::function<void()> OnChange;
  // Receives every typed character; setting it to 0 drops the character.
  std::function<void(wchar_t &Key)> OnKeyPress;
  // The focus went to another control of the same window; not when the whole window loses the
  // keyboard (to another program, to a message box).
  std::function<void()> OnExit;

protected:
  void CreateParams(TmoxCreateParams &Params) override;
  void WndProc(TmoxMessage &Message) override;
  void FontChanged() override;
  void AppearanceChanged() override;
  virtual void Change();
  virtual void KeyPress(wchar_t &Key);
  virtual void DoExit();

private:
  void AdjustHeight();
  bool FAutoSize = true;
};

class TmoxButton : public TmoxWinControl {
public:
  explicit TmoxButton(TmoxComponent *AOwner);
  std::function<void()> OnClick;

protected:
  void CreateParams(TmoxCreateParams &Params) override;
  void WndProc(TmoxMessage &Message) override;
  void AppearanceChanged() override;
  virtual void Click();

private:
  void TrackHot(UINT Msg);
  bool FHot = false;  // the mouse is over the button
};

class TmoxCheckBox : public TmoxWinControl {
public:
  explicit TmoxCheckBox(TmoxComponent *AOwner);
  bool GetChecked() const noexcept;
  // Changing the check mark from code does not click.
  void SetChecked(bool Value);
  // Named by its caption as it shows it.
  bool GetAccessibleName(std::wstring &Name) override;
  std::function<void()> OnClick;

protected:
  void CreateParams(TmoxCreateParams &Params) override;
  void CreateWnd() override;
  void WndProc(TmoxMessage &Message) override;
  void AppearanceChanged() override;
  virtual void Click();

private:
  bool FChecked = false;
};

enum class TmoxComboStyle {
  DropDown,      // editable text with a drop-down list
  Simple,        // editable text with a list that is always shown
  DropDownList,  // a fixed list
};

class TmoxComboBox : public TmoxWinControl {
public:
  explicit TmoxComboBox(TmoxComponent *AOwner);

  TmoxComboStyle GetStyle() const noexcept { return FStyle; }
  void SetStyle(TmoxComboStyle Value);  // re-creates the window
  // Named by the label just before it, whose mnemonic focuses it.
  bool GetAccessibleName(std::wstring &Name) override;

  int GetItemCount() const noexcept { return static_cast<int>(FItems.size()); }
  const std::wstring &GetItem(int Index) const { return FItems.at(static_cast<size_t>(Index)); }
  void AddItem(const std::wstring &Text);
  void SetItem(int Index, const std::wstring &Text);
  void DeleteItem(int Index);
  void ClearItems();
  // Brackets many item changes: the list is redrawn once at the end.
  void BeginUpdate();
  void EndUpdate();

  int GetItemIndex() const;
  void SetItemIndex(int Value);  // -1: no item selected
  std::wstring GetText() const { return GetCaption(); }
  void SetText(const std::wstring &Value) { SetCaption(Value); }
  int GetDropDownCount() const noexcept { return FDropDownCount; }
  void SetDropDownCount(int Value);
  int GetItemHeight() const noexcept { return FItemHeight; }
  void SetItemHeight(int Value);
  // The selection of the editable text.
  int GetSelStart() const;
  int GetSelLength() const;
  void SetSel(int Start, int Length);
  bool GetDroppedDown() const;
  // The height of a closed combo box follows its font; the height given is ignored.
  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;

  // A choice from the list is reported when it is taken: picked, or Enter in the open list, or an
  // arrow key in the closed one. Moving in the open list only highlights; closing it otherwise
  // (Escape, a click elsewhere) puts back the entry or text it showed. Typed text is reported as typed.
  std::function<void()> OnChange;
  std::function<void(wchar_t &Key)> OnKeyPress;
  // As TmoxEdit's: the focus went to another control of the same window.
  std::function<void()> OnExit;

protected:
  void CreateParams(TmoxCreateParams &Params) override;
  void CreateWnd() override;
  void DestroyWnd() override;
  void WndProc(TmoxMessage &Message) override;
  void AppearanceChanged() override;
  virtual void Change();
  virtual void KeyPress(wchar_t &Key);
  virtual void DoExit();
  // Owner-drawn items: the state has the ODS_* bits of the system.
  virtual void DrawItem(int Index, const RECT &Rect, UINT State, TmoxCanvas &Canvas);
  virtual void MeasureItem(UINT &Height);
  // The window gets the closed height and the list's rows below it.
  void ApplyBoundsToWindow() override;
  // The inner edit of the editable styles: typed characters pass the key filter.
  void InnerWndProc(HWND Inner, TmoxMessage &Message) override;

private:
  // The window's height for the list's rows; a move deferred with the others unless AT_ONCE.
  void ApplyDropDownHeight(bool AtOnce = false);
  // The item height to the window, for the list's rows (and an owner-drawn closed box).
  void ApplyItemHeight();
  // The system sizes a closed combo box by its font or, owner-drawn, its item height: the
  // recorded height follows.
  void ReadClosedHeight();
  bool OwnerDrawn() const;
  // The height of the window's list as the system holds it while closed.
  int ListHeight() const;
  // The window height that gives the list its rows: the closed height and the rows below it.
  int ListWindowHeight(int ClosedHeight, int RowHeight) const;
  // The same for the window as it is now.
  int DroppedWindowHeight(HWND Wnd) const;
  void ListChanging();
  // The entry shown becomes what the control stands for, reported unless it is that already.
  void TakeChoice();
  // The open list closes without a choice: the entry (or the text) shown when it opened comes back.
  void PutBackChoice();
  // Sets the window's text without reporting a change (the system would report it as typed).
  void PutBackText(const std::wstring &Text);

  TmoxComboStyle FStyle = TmoxComboStyle::DropDown;
  std::vector<std::wstring> FItems;
  int FItemIndex = -1;  // kept while there is no window
  int FKnownIndex = -1;  // the entry last taken or set: what the control stands for (-1: none, or typed text)
  int FDropDownCount = 8;
  int FItemHeight = 16;
  bool FItemHeightSet = false;  // SetItemHeight was called: a new window takes it too
  int FUpdateCount = 0;
  bool FRedrawStopped = false;
  int FWindowHeight = -1;  // the height last given to the window (closed height and list), -1: none
  int FMinVisible = -1;    // the rows last given to the window as its list's least
  HWND FEditWnd = nullptr;
  HWND FListWnd = nullptr;  // the drop-down list, whose scroll bar is painted while dark
  bool FListSubclassed = false;
  bool FPuttingBackText = false;
  bool FListOpen = false;  // between CBN_DROPDOWN and CBN_CLOSEUP
  std::wstring FOpenText;  // an editable list's text when its list opened, or as typed since
};
