// A small dialog laid out in dialog units: a group box with a labelled combo box, a labelled
// edit and a check box, and a push button below it. The test saves a screenshot of it in the
// build tree (shell-demo-form-<DPI>dpi.bmp) so that it can be looked at at every DPI.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "ShellTestSupport.h"
#include "moxShellForm.h"

using namespace moxShellTests;

namespace {

// A form whose constructor only creates and fills the controls. UpdateMetrics gives them their
// sizes and ArrangeControls their places; the second reads widths and heights that the first sets,
// so sizes must be up to date before controls are arranged. The controls are public because the
// test reads their bounds.
class TDemoForm : public TmoxShellUIForm {
public:
  explicit TDemoForm(TmoxComponent *AOwner) : TmoxShellUIForm(AOwner) {
    SetCaption(L"Compress dialog");
    Group = new TmoxShellGroupBox(this);
    Group->SetParent(this);
    Group->SetCaption(L"&Compression");
    // From here to Solid the parent is Group, so these controls are placed in Group's coordinates;
    // Group and Reset are placed in the form's.
    LevelLabel = new TmoxLabel(Group);
    LevelLabel->SetParent(Group);
    LevelLabel->SetCaption(L"Compression &level:");
    Level = new TmoxShellComboBox(Group);
    Level->SetParent(Group);
    Level->SetStyle(TmoxComboStyle::DropDownList);
    for (const wchar_t *item : {L"Store", L"Fastest", L"Fast", L"Normal", L"Maximum", L"Ultra"}) Level->AddItem(item);
    // Counts from 0, so this selects "Normal"; the items have to be there first.
    Level->SetItemIndex(3);
    NameLabel = new TmoxLabel(Group);
    NameLabel->SetParent(Group);
    NameLabel->SetCaption(L"&Password:");
    Name = new TmoxShellEdit(Group);
    Name->SetParent(Group);
    Name->SetText(L"secret words");
    Solid = new TmoxCheckBox(Group);
    Solid->SetParent(Group);
    Solid->SetCaption(L"Create &solid archive");
    Solid->SetChecked(true);
    Reset = new TmoxButton(this);
    Reset->SetParent(this);
    Reset->SetCaption(L"&Reset");
  }

  TmoxShellGroupBox *Group;
  TmoxLabel *LevelLabel;
  TmoxShellComboBox *Level;
  TmoxLabel *NameLabel;
  TmoxShellEdit *Name;
  TmoxCheckBox *Solid;
  TmoxButton *Reset;

protected:
  // Group gets no size here, since its size follows from its contents in ArrangeControls.
  void UpdateMetrics() override {
    TmoxShellUI &ui = ShellUI();
    Level->SetWidth(ui.CharsToPixels(20));
    ui.AutoSizeEdit(Name);
    Name->SetWidth(ui.CharsToPixels(30));
    ui.AutoSizeCheckBox(Solid);
    ui.AutoSizeButton(Reset);
  }

  void ArrangeControls() override {
    TmoxShellUI &ui = ShellUI();
    const int left = ui.GroupBoxSideMargin;
    int y = ui.GroupBoxTopMargin;
    // Level gets its top before its label is aligned to it, and the same goes for Name below; y
    // then moves down by the height of the row and a gap.
    Level->SetTop(y);
    LevelLabel->SetLeft(left);
    ui.AlignLabelToComboBox(LevelLabel, Level);
    y += Level->GetHeight() + ui.RelatedSpacingY;
    Name->SetTop(y);
    NameLabel->SetLeft(left);
    ui.AlignLabelToEdit(NameLabel, Name);
    y += Name->GetHeight() + ui.UnrelatedSpacingY;
    // The wider label sets a common column, so neither label runs into its control. With left 9,
    // labels of 90 and 60 and a spacing of 5, both controls start at 104.
    const int column = left + std::max(LevelLabel->GetWidth(), NameLabel->GetWidth()) + ui.LabelSpacingX;
    Level->SetLeft(column);
    Name->SetLeft(column);
    Solid->SetBounds(left, y, Solid->GetWidth(), Solid->GetHeight());
    y += Solid->GetHeight();
    // The check box starts at the left margin instead of the column, so a long caption could reach
    // furthest and has to be counted too. Column 104 with widths of 120 and 180 gives 284, unless
    // the check box ends beyond that.
    const int right = std::max({column + Level->GetWidth(), column + Name->GetWidth(), left + Solid->GetWidth()});
    // right and y are measured from Group's own corner, so adding the closing margins gives its
    // width and height directly.
    Group->SetBounds(ui.DialogMarginX, ui.DialogMarginY, right + ui.GroupBoxSideMargin, y + ui.GroupBoxBottomMargin);
    const int groupBottom = Group->GetTop() + Group->GetHeight();
    // Lines up the right edge of the button with that of Group.
    Reset->SetBounds(Group->GetLeft() + Group->GetWidth() - Reset->GetWidth(), groupBottom + ui.UnrelatedSpacingY,
                     Reset->GetWidth(), Reset->GetHeight());
    // The form is fitted last, because its client area ends one margin beyond Group on the right
    // and beyond Reset at the bottom.
    SetBoundsClientWidth(Group->GetLeft() + Group->GetWidth() + ui.DialogMarginX);
    SetBoundsClientHeight(Reset->GetTop() + Reset->GetHeight() + ui.DialogMarginY);
  }
};

bool Inside(const RECT &Outer, const RECT &Inner) {
  // Shared edges count as inside.
  return Inner.left >= Outer.left && Inner.top >= Outer.top && Inner.right <= Outer.right && Inner.bottom <= Outer.bottom;
}

bool Overlap(const RECT &A, const RECT &B) {
  RECT r{};
  // IntersectRect treats right and bottom as exclusive, so rectangles that only touch, such as 0
  // to 10 and 10 to 20, do not overlap.
  return IntersectRect(&r, &A, &B) != FALSE;
}

// Dark pixels (text) inside the rectangle of a control, in client coordinates of the form.
int TextPixels(const TCapture &Capture, HWND Form, TmoxWinControl *Control) {
  RECT r = Control->GetBoundsRect();
  // The bounds are relative to the control's parent, while the capture starts at the form's client
  // corner. The RECT is passed as two points; for Reset, whose parent is the form, nothing
  // changes.
  MapWindowPoints(Control->GetParent()->GetHandle(), Form, reinterpret_cast<POINT *>(&r), 2);
  int dark = 0;
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x) {
      const COLORREF c = Capture.Pixel(x, y);
      // The three channels add up to at most 765. A grey of 60 gives 180 and counts, one of 70
      // gives 210 and does not, and neither does pure blue with 255.
      if (GetRValue(c) + GetGValue(c) + GetBValue(c) < 200) ++dark;
    }
  return dark;
}

TEST(DemoForm, LaysItselfOutInDialogUnitsAndLooksLikeADialog) {
  PumpMessages();
  auto form = MakeForm<TDemoForm>(nullptr);
  form->Show();
  PumpMessages();
  // The focus on the button leaves every text in its normal colours for the checks below.
  form->Reset->SetFocus();
  // Paints the form and its children before the call returns, so the capture below does not show a
  // state from before the focus moved.
  RedrawWindow(form->GetHandle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  PumpMessages();
  TmoxShellUI &ui = form->ShellUI();
  const HWND wnd = form->GetHandle();

  // Everything of the group lies inside its frame, nothing overlaps, and the dialog margins hold.
  const RECT inner = form->Group->GetClientRect();
  // Both sides are in Group's client coordinates. Reset is left out because its bounds are
  // relative to the form.
  const RECT controls[] = {form->LevelLabel->GetBoundsRect(), form->Level->GetBoundsRect(),
                           form->NameLabel->GetBoundsRect(), form->Name->GetBoundsRect(),
                           form->Solid->GetBoundsRect()};
  for (const RECT &c : controls) EXPECT_TRUE(Inside(inner, c));
  // Takes each of the ten pairs once; a failure prints the two indices, so "0 1" means LevelLabel
  // and Level.
  for (size_t i = 0; i < std::size(controls); ++i)
    for (size_t j = i + 1; j < std::size(controls); ++j) EXPECT_FALSE(Overlap(controls[i], controls[j])) << i << " " << j;
  EXPECT_EQ(form->Group->GetLeft(), ui.DialogMarginX);
  EXPECT_EQ(form->Group->GetTop(), ui.DialogMarginY);
  EXPECT_EQ(form->GetClientWidth(), form->Group->GetLeft() + form->Group->GetWidth() + ui.DialogMarginX);
  EXPECT_EQ(form->GetClientHeight(), form->Reset->GetTop() + form->Reset->GetHeight() + ui.DialogMarginY);
  EXPECT_EQ(form->Level->GetWidth(), ui.CharsToPixels(20));
  EXPECT_EQ(form->Level->GetLeft(), form->Name->GetLeft());
  EXPECT_TRUE(form->GetFont().SameAs(ui.MessageFont));
  EXPECT_TRUE(form->Level->GetFont().SameAs(ui.MessageFont));

  const TCapture client = CaptureWindow(wnd, false);
  // Ends the test on a mismatch, since TextPixels uses client coordinates to address pixels of
  // this capture.
  ASSERT_EQ(client.Width, form->GetClientWidth());
  // Bounds can be right while nothing was drawn, so these checks look for painted pixels as well.
  EXPECT_GT(TextPixels(client, wnd, form->LevelLabel), 20);
  EXPECT_GT(TextPixels(client, wnd, form->NameLabel), 20);
  EXPECT_GT(TextPixels(client, wnd, form->Solid), 20);
  EXPECT_GT(TextPixels(client, wnd, form->Reset), 20);
  EXPECT_GT(TextPixels(client, wnd, form->Level), 20);

  // The client area: the frame belongs to the window manager of the display.
  const std::wstring path = ProgramFolder() + L"\\shell-demo-form-" + std::to_wstring(ui.DpiX) + L"dpi.bmp";
  // A failed save does not end the test, so the measurements below are still printed. The DPI in
  // the name keeps screenshots taken at different settings apart.
  EXPECT_TRUE(client.SaveBmp(path));

  // A client rectangle starts at 0, so its bottom is the height left for text inside the edit's
  // border.
  RECT editClient{};
  GetClientRect(form->Name->GetHandle(), &editClient);
  // Reports the measurements and checks nothing. The arguments must stay in the order of the
  // placeholders, with %ls for wide strings and %ld for the LONG from the RECT.
  std::printf(
      "demo form at %d DPI (%s): font \"%ls\" %d, base units %d x %d (exact %.3f), DialogMargin %d x %d, "
      "GroupBoxTop %d, GroupBoxSide %d, GroupBoxBottom %d, LabelSpacingX %d, RelatedSpacingY %d, UnrelatedSpacingY %d; "
      "group %d x %d; label %d x %d; combo %d x %d (item height %d); edit %d x %d (client %ld); check box %d x %d; "
      "button %d x %d; client %d x %d, window %d x %d; screenshot %ls\n",
      ui.DpiX, ThemesEnabled() ? "themed" : "classic", ui.MessageFont.GetName().c_str(), ui.MessageFont.GetHeight(),
      ui.BaseUnits.Width, ui.BaseUnits.Height, ui.BaseUnitsExact.Width, ui.DialogMarginX, ui.DialogMarginY,
      ui.GroupBoxTopMargin, ui.GroupBoxSideMargin, ui.GroupBoxBottomMargin, ui.LabelSpacingX, ui.RelatedSpacingY,
      ui.UnrelatedSpacingY, form->Group->GetWidth(), form->Group->GetHeight(), form->LevelLabel->GetWidth(),
      form->LevelLabel->GetHeight(), form->Level->GetWidth(), form->Level->GetHeight(), form->Level->GetItemHeight(),
      form->Name->GetWidth(), form->Name->GetHeight(), editClient.bottom, form->Solid->GetWidth(),
      form->Solid->GetHeight(), form->Reset->GetWidth(), form->Reset->GetHeight(), form->GetClientWidth(),
      form->GetClientHeight(), form->GetWidth(), form->GetHeight(), path.c_str());
}

}  // namespace
