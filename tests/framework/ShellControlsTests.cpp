// The per-form metrics and the shell controls on real windows.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "ShellTestSupport.h"
#include "moxShellForm.h"

#include <oleacc.h>

using namespace moxShellTests;

namespace {

// Asks for the metrics at the given DPI first. If that call fails, takes the plain system metrics
// and scales only the message font's height, so the other fields of the result then stay as the
// system gave them. The message font is the only part the tests read.
NONCLIENTMETRICSW SystemMetricsAt(int Dpi) {
  NONCLIENTMETRICSW m{};
  // The size has to be filled in before the call: Windows uses it to tell which layout of the
  // structure the caller passes, and refuses a size it does not know.
  m.cbSize = sizeof m;
  if (!moxSystemParametersInfoForDpi(SPI_GETNONCLIENTMETRICS, m.cbSize, &m, 0, static_cast<UINT>(Dpi), false)) {
    SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, m.cbSize, &m, 0);
    // The height is negative for a character height and MulDiv keeps the sign: -12 at a system DPI
    // of 96 becomes -18 for 144.
    m.lfMessageFont.lfHeight = MulDiv(m.lfMessageFont.lfHeight, Dpi, static_cast<int>(GetSystemDpi()));
  }
  return m;
}

// Measures on the screen's device context, so the result does not depend on a control's window. It
// is the independent reference that sizes computed by the toolkit are compared with. The context
// is released with the same null window it was got for.
SIZE ScreenTextSize(HFONT Font, const wchar_t *Text) {
  HDC dc = GetDC(nullptr);
  const SIZE size = MeasureText(dc, Font, Text);
  ReleaseDC(nullptr, dc);
  return size;
}

// A form of the toolkit (not a shell form) that parents the controls under test.
TmoxFormPtr<TmoxForm> HostForm() {
  PumpMessages();
  auto form = MakeForm<TmoxForm>(nullptr);
  form->SetBounds(40, 40, 400, 300);
  // The font is set before the window is created, so the controls placed in this form later can
  // inherit the message font and be measured in it.
  form->GetFont().SetHandle(TmoxShellUI::Create(nullptr, 0, 0)->CreateMessageFont());
  form->HandleNeeded();
  return form;
}

// Creates the metrics with no window and a DPI of 0, which must resolve to the system DPI, then
// derives every expected value again from the system's own font and a text measured here.
TEST(ShellUI, TakesTheSystemMessageFontAndItsBaseUnits) {
  PumpMessages();
  auto ui = TmoxShellUI::Create(nullptr, 0, 0);
  const int dpi = static_cast<int>(GetSystemDpi());
  EXPECT_EQ(ui->DpiX, dpi);
  EXPECT_EQ(ui->DpiY, dpi);

  const NONCLIENTMETRICSW system = SystemMetricsAt(dpi);
  EXPECT_EQ(ui->MessageFont.GetName(), std::wstring(system.lfMessageFont.lfFaceName));
  EXPECT_EQ(ui->MessageFont.GetHeight(), system.lfMessageFont.lfHeight);

  // The base width is the average over the 52 letters of both cases. With letters 318 x 13 it is 6
  // as an integer and about 6.115 exactly; the horizontal dialog margin is then MulDiv(7, 6, 4) =
  // 11 and the group box top margin MulDiv(11, 13, 8) = 18.
  const SIZE letters = ScreenTextSize(ui->MessageFont.GetHandle(), L"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ");
  // Stops the test here, since with a width of zero the values derived from it could agree without
  // proving anything.
  ASSERT_GT(letters.cx, 0);
  EXPECT_EQ(ui->BaseUnits.Width, letters.cx / 52);
  EXPECT_EQ(ui->BaseUnits.Height, letters.cy);
  EXPECT_DOUBLE_EQ(ui->BaseUnitsExact.Width, letters.cx / 52.0);
  EXPECT_EQ(ui->DialogMarginX, MulDiv(7, letters.cx / 52, 4));
  EXPECT_EQ(ui->GroupBoxTopMargin, MulDiv(11, letters.cy, 8));
  // Character counts go through the exact average, not the integer one. For letters 318 wide, 80
  // characters give 489 pixels, where the integer unit of 6 would give 480 and the error would
  // grow with the count.
  EXPECT_EQ(ui->CharsToPixels(80), static_cast<int>(RoundHalfToEven(80 * letters.cx / 52.0)));
  std::printf("message font at %d DPI: \"%ls\" height %d; letters %ld x %ld; base units %d x %d; "
              "DialogMargin %d x %d, GroupBoxTop %d, GroupBoxSide %d, LabelSpacing %d x %d, "
              "UnrelatedSpacing %d x %d, 80 chars %d px\n",
              dpi, ui->MessageFont.GetName().c_str(), ui->MessageFont.GetHeight(), letters.cx, letters.cy,
              ui->BaseUnits.Width, ui->BaseUnits.Height, ui->DialogMarginX, ui->DialogMarginY, ui->GroupBoxTopMargin,
              ui->GroupBoxSideMargin, ui->LabelSpacingX, ui->LabelSpacingY, ui->UnrelatedSpacingX,
              ui->UnrelatedSpacingY, ui->CharsToPixels(80));
}

// SetDpi reports whether anything changed: false for the DPI already in use, true for a new one.
// The second call leaves out the vertical value, and both directions must follow the one given.
TEST(ShellUI, FollowsADpiChangeWithAScaledFont) {
  PumpMessages();
  auto ui = TmoxShellUI::Create(nullptr, 96, 96);
  const int height96 = ui->MessageFont.GetHeight();
  const int base96 = ui->BaseUnits.Height;
  EXPECT_FALSE(ui->SetDpi(nullptr, 96, 96));
  ASSERT_TRUE(ui->SetDpi(nullptr, 192));
  EXPECT_EQ(ui->DpiX, 192);
  EXPECT_EQ(ui->DpiY, 192);
  // The height at 96 DPI is already rounded, so twice that can be one pixel off the height rounded
  // at 192: 11.6 pixels round to 12 and 23.2 to 23, not 24. The base unit depends on the font in
  // turn and gets a tolerance of two.
  EXPECT_NEAR(ui->MessageFont.GetHeight(), 2 * height96, 1);
  EXPECT_NEAR(ui->BaseUnits.Height, 2 * base96, 2);
  // A change of DPI must not count as a shrink step: the spacing starts at its full value.
  EXPECT_EQ(ui->ShrinkCount, 0);
}

// A message font of a chosen height, as a small screen would shrink it.
class TFixedFontUI : public TmoxShellUI {
public:
  using TmoxShellUI::TmoxShellUI;
  // Gives 13 pixels of character height whatever the DPI or the system's settings, so that the
  // list of heights the shrink test expects is the same on every machine.
  HFONT CreateMessageFont() override {
    LOGFONTW lf{};
    lf.lfHeight = -13;
    lf.lfCharSet = DEFAULT_CHARSET;
    lstrcpyW(lf.lfFaceName, L"Tahoma");
    return CreateFontIndirectW(&lf);
  }
};

// Each Shrink that returns true is one of two steps, told apart by the font height: a spacing step
// leaves it alone and raises ShrinkCount, a font step makes it one pixel smaller and puts
// ShrinkCount back to 0. The loop checks whichever took place.
TEST(ShellUI, ShrinksSpacingThenFontAndStopsAtTenPixels) {
  PumpMessages();
  auto ui = TmoxShellUI::Create<TFixedFontUI>(nullptr, 96, 96);
  std::vector<int> heights{ui->MessageFont.GetHeight()};
  int steps = 0;
  while (ui->Shrink()) {
    ++steps;
    // Bounds the loop: should Shrink keep returning true, the test fails at the hundredth step and
    // does not hang.
    ASSERT_LT(steps, 100);
    if (ui->MessageFont.GetHeight() != heights.back()) {
      // A font step starts the spacing again from its full value at the new font.
      EXPECT_EQ(ui->ShrinkCount, 0);
      // Heights are negative, so adding one makes the font smaller: -13 is followed by -12.
      EXPECT_EQ(ui->MessageFont.GetHeight(), heights.back() + 1);
      heights.push_back(ui->MessageFont.GetHeight());
    } else {
      EXPECT_GT(ui->ShrinkCount, 0);
      EXPECT_GE(ui->SmallestMetric, 3);  // a spacing step only runs while the smallest is 4 or more
    }
  }
  // Three font steps in all, one pixel each. Ten pixels is the floor, and the height is not
  // reduced past it.
  EXPECT_EQ(heights, (std::vector<int>{-13, -12, -11, -10}));
  EXPECT_EQ(ui->MessageFont.GetHeight(), -10);
  // At the smallest font the spacing is still used up before Shrink gives in, so the smallest
  // metric ends below the 4 a spacing step needs. A further call must go on returning false.
  EXPECT_LT(ui->SmallestMetric, 4);
  EXPECT_FALSE(ui->Shrink());
}

TEST(ShellUI, SizesButtonsEditsAndCheckBoxesToTheirText) {
  auto form = HostForm();
  auto ui = TmoxShellUI::Create(form->GetHandle(), 0, 0);
  auto *button = new TmoxButton(form.get());
  button->SetParent(form.get());
  button->SetCaption(L"OK");
  auto *longButton = new TmoxButton(form.get());
  longButton->SetParent(form.get());
  // Chosen to need more than the minimum button width, so that the text and not the minimum
  // decides this button's width.
  longButton->SetCaption(L"A caption far longer than fifty dialog units");
  auto *edit = new TmoxShellEdit(form.get());
  edit->SetParent(form.get());
  auto *emptyCheck = new TmoxCheckBox(form.get());
  emptyCheck->SetParent(form.get());
  auto *check = new TmoxCheckBox(form.get());
  check->SetParent(form.get());
  check->SetCaption(L"Solid archive");

  // Sizing comes after the parent and the caption are set, because the sizes depend on the
  // control's font and its text.
  ui->AutoSizeButton(button);
  ui->AutoSizeButton(longButton);
  ui->AutoSizeEdit(edit);
  ui->AutoSizeCheckBox(emptyCheck);
  ui->AutoSizeCheckBox(check);

  // Without visual styles (wine's default) the buttons measure in their own font: the form's.
  TmoxShellMetrics own;
  {
    HDC dc = GetDC(button->GetHandle());
    // Builds a second set of base units from the button's own font, in the button's own device
    // context, to compute the expected size without asking the object under test.
    own.SetBaseUnits(FontLettersSize(dc, button->GetFont().GetHandle()));
    ReleaseDC(button->GetHandle(), dc);
  }
  if (!ThemesEnabled()) {
    // A button is at least 50 by 14 dialog units, a unit being a quarter of the base width and an
    // eighth of the base height. Base units of 6 x 13 give MulDiv(50, 6, 4) = 75 by MulDiv(14, 13,
    // 8) = 23 pixels.
    EXPECT_EQ(button->GetWidth(), MulDiv(50, own.BaseUnits.Width, 4));
    EXPECT_EQ(button->GetHeight(), MulDiv(14, own.BaseUnits.Height, 8));
  }
  // Holds with visual styles too, where the width may come out one pixel less than the units of
  // the button's own font give.
  EXPECT_GE(button->GetWidth(), MulDiv(50, own.BaseUnits.Width, 4) - 1);
  const SIZE longText = ScreenTextSize(longButton->GetFont().GetHandle(), L"A caption far longer than fifty dialog units");
  EXPECT_GT(longButton->GetWidth(), longText.cx);
  EXPECT_EQ(longButton->GetHeight(), button->GetHeight());

  RECT client{};
  GetClientRect(edit->GetHandle(), &client);
  // The client rectangle starts at 0, so its bottom is the height inside the border: exactly one
  // line of text, with the border on top of that.
  EXPECT_EQ(client.bottom, ScreenTextSize(edit->GetFont().GetHandle(), L"qW").cy);

  // An empty check box is exactly its glyph.
  SIZE glyph{13, 13};
  // The bitmap comes from the system, as the null instance says, and holds a grid of glyphs, four
  // across and three down; one cell is the glyph's size. A bitmap of 52 x 39 gives 13 x 13, which
  // is also the size kept when loading fails.
  if (HBITMAP bmp = static_cast<HBITMAP>(LoadImageW(nullptr, MAKEINTRESOURCEW(32759), IMAGE_BITMAP, 0, 0, 0))) {
    BITMAP info{};
    if (GetObjectW(bmp, sizeof info, &info)) glyph = {info.bmWidth / 4, info.bmHeight / 3};
    DeleteObject(bmp);
  }
  const int scaledGlyph = MulDiv(13, static_cast<int>(GetWindowDpi(check->GetHandle())), 96);
  // The larger of the bitmap's cell and the scaled 13 pixels wins in each direction. At 144 DPI
  // the scaled size is MulDiv(13, 144, 96) = 20, so a 13 pixel cell is overruled.
  glyph = {std::max<LONG>(glyph.cx, scaledGlyph), std::max<LONG>(glyph.cy, scaledGlyph)};
  if (!ThemesEnabled()) {
    EXPECT_EQ(emptyCheck->GetWidth(), glyph.cx);
    EXPECT_EQ(emptyCheck->GetHeight(), glyph.cy);
    // The blank before the caption is measured with it and stands for the gap between glyph and
    // text; the width adds 2 pixels more. The height is that of the taller of glyph and text.
    const SIZE text = ScreenTextSize(check->GetFont().GetHandle(), L" Solid archive");
    EXPECT_EQ(check->GetWidth(), glyph.cx + text.cx + 2);
    EXPECT_EQ(check->GetHeight(), std::max(glyph.cy, text.cy));
  }
  EXPECT_GT(check->GetWidth(), emptyCheck->GetWidth());
}

TEST(ShellUI, AlignsLabelsWithTheirControls) {
  auto form = HostForm();
  auto ui = TmoxShellUI::Create(form->GetHandle(), 0, 0);
  auto *label = new TmoxLabel(form.get());
  label->SetParent(form.get());
  label->SetCaption(L"Level:");
  auto *edit = new TmoxShellEdit(form.get());
  edit->SetParent(form.get());
  edit->SetBounds(80, 30, 100, 24);
  ui->AlignLabelToEdit(label, edit);
  POINT origin{0, 0};
  // Maps the top left corner of the edit's client area into the form's coordinates. That point
  // lies inside the border, so it is where the text area begins and not where the control does.
  MapWindowPoints(edit->GetHandle(), form->GetHandle(), &origin, 1);
  EXPECT_EQ(label->GetTop(), origin.y);
  EXPECT_GT(label->GetTop(), edit->GetTop());  // the sunken border

  auto *dropDown = new TmoxComboBox(form.get());
  dropDown->SetParent(form.get());
  // The height passed is 0 and the combo box settles its own; the actual height is read back below
  // and given to the simple one, so that both are compared at equal size.
  dropDown->SetBounds(80, 70, 100, 0);
  auto *simple = new TmoxComboBox(form.get());
  simple->SetParent(form.get());
  simple->SetStyle(TmoxComboStyle::Simple);
  simple->SetBounds(80, 70, 100, dropDown->GetHeight());
  ui->AlignLabelToComboBox(label, dropDown);
  const int dropDownTop = label->GetTop();
  // The label is centred on the whole control: a combo box 21 pixels tall at 70 with a label of 13
  // puts the label at 74. The simple style, same place and size, puts it one pixel higher, at 73.
  EXPECT_EQ(dropDownTop, dropDown->GetTop() + (dropDown->GetHeight() - label->GetHeight()) / 2);
  ui->AlignLabelToComboBox(label, simple);
  EXPECT_EQ(label->GetTop(), dropDownTop - 1);

  auto *button = new TmoxButton(form.get());
  button->SetParent(form.get());
  button->SetBounds(200, 0, 75, 31);
  ui->CenterButtonOnEdit(edit, button);
  // Both halves are integer divisions: 30 + 12 - 15 = 27, so the taller button begins above the
  // edit.
  EXPECT_EQ(button->GetTop(), 30 + 24 / 2 - 31 / 2);
}

// A combo box whose items are drawn from texts of its own.
class TNumberedComboBox : public TmoxShellComboBox {
public:
  using TmoxShellComboBox::TmoxShellComboBox;
  // Notes each index it is asked for, which lets a test prove that drawing took its text from here
  // and for which item. The list is mutable because the overridden method is const.
  std::wstring GetItemText(int Index) const override {
    Asked.push_back(Index);
    return L"Item number " + std::to_wstring(Index);
  }
  mutable std::vector<int> Asked;

protected:
  // Answering true is what makes even a plain drop-down list owner drawn, as the style checks of
  // the next test show.
  bool HasOwnItemText() const noexcept override { return true; }
};

LONG ComboStyle(TmoxComboBox *Combo) { return GetWindowLongW(Combo->GetHandle(), GWL_STYLE); }

TEST(ShellComboBox, DrawsItemsOwnerDrawnWhereTheTextIsItsOwn) {
  auto form = HostForm();
  auto *plain = new TmoxShellComboBox(form.get());
  plain->SetParent(form.get());
  plain->SetStyle(TmoxComboStyle::DropDownList);
  auto *numbered = new TNumberedComboBox(form.get());
  numbered->SetParent(form.get());
  numbered->SetStyle(TmoxComboStyle::DropDownList);
  // Keeps the default style. It has no item text of its own and must be owner drawn all the same,
  // unlike the drop-down list without own text.
  auto *editable = new TmoxShellComboBox(form.get());
  editable->SetParent(form.get());
  EXPECT_FALSE(ComboStyle(plain) & CBS_OWNERDRAWFIXED);
  EXPECT_TRUE(ComboStyle(numbered) & CBS_OWNERDRAWFIXED);
  EXPECT_TRUE(ComboStyle(editable) & CBS_OWNERDRAWFIXED);

  // The item height is that of "qW" in the control's font.
  const int lineHeight = ScreenTextSize(editable->GetFont().GetHandle(), L"qW").cy;
  EXPECT_EQ(SendMessageW(editable->GetHandle(), CB_GETITEMHEIGHT, 0, 0), lineHeight);

  // A drawing request that reaches the parent (as Windows or an automation tool sends it) is
  // drawn by the control with its own item text, selected items in the highlight colour.
  numbered->AddItem(L"zero");
  numbered->AddItem(L"one");
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  // Made compatible with the screen, not with the new memory context: that one still holds a
  // monochrome bitmap, and a copy of its format would lose the colours checked below.
  HBITMAP bitmap = CreateCompatibleBitmap(screen, 200, 20);
  ReleaseDC(nullptr, screen);
  HGDIOBJ old = SelectObject(dc, bitmap);
  DRAWITEMSTRUCT item{};
  item.CtlType = ODT_COMBOBOX;
  // The message goes to the form, so the control's ID and window handle in the structure are what
  // lead it back to the combo box.
  item.CtlID = static_cast<UINT>(GetDlgCtrlID(numbered->GetHandle()));
  item.itemID = 1;
  item.itemAction = ODA_DRAWENTIRE;
  item.itemState = ODS_SELECTED;
  item.hwndItem = numbered->GetHandle();
  item.hDC = dc;
  item.rcItem = {0, 0, 200, 20};
  // Forgets indexes asked for while the control was set up, so that what remains comes from this
  // drawing request alone.
  numbered->Asked.clear();
  EXPECT_TRUE(SendMessageW(form->GetHandle(), WM_DRAWITEM, item.CtlID, reinterpret_cast<LPARAM>(&item)));
  EXPECT_EQ(numbered->Asked, std::vector<int>{1});
  // A corner pixel, away from the text, shows the background fill of a selected item.
  EXPECT_EQ(GetPixel(dc, 1, 1), GetSysColor(COLOR_HIGHLIGHT));
  int textPixels = 0;
  for (int x = 2; x < 200; ++x)
    for (int y = 0; y < 20; ++y)
      if (GetPixel(dc, x, y) == GetSysColor(COLOR_HIGHLIGHTTEXT)) ++textPixels;
  // Only pixels in the exact text colour count, not the blended edges of smoothed letters, so the
  // bar is low: enough to show that text was drawn.
  EXPECT_GT(textPixels, 20);
  // Out of range: nothing is asked for.
  item.itemID = 7;
  numbered->Asked.clear();
  SendMessageW(form->GetHandle(), WM_DRAWITEM, item.CtlID, reinterpret_cast<LPARAM>(&item));
  EXPECT_TRUE(numbered->Asked.empty());
  // The old bitmap goes back first, since a bitmap cannot be deleted while it is selected into a
  // device context.
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
}

TEST(ShellComboBox, KeepsTextAndSelectionWhenItsWindowIsCreatedAgain) {
  auto form = HostForm();
  auto *combo = new TmoxShellComboBox(form.get());
  combo->SetParent(form.get());
  combo->AddItem(L"16 MB");
  // The text matches no item, so it cannot be restored by selecting one again; it has to be
  // carried over as text. The selection starts at offset 2 and is 3 long, covering "108".
  combo->SetText(L"67108864");
  combo->SetSel(2, 3);
  ASSERT_EQ(combo->GetSelStart(), 2);
  ASSERT_EQ(combo->GetSelLength(), 3);
  const HWND before = combo->GetHandle();
  combo->RecreateWnd();
  // A different handle proves that a new window was really created, without which the comparisons
  // after it would show nothing.
  EXPECT_NE(combo->GetHandle(), before);
  EXPECT_EQ(combo->GetText(), L"67108864");
  EXPECT_EQ(combo->GetSelStart(), 2);
  EXPECT_EQ(combo->GetSelLength(), 3);
  // A style change re-creates the window as well.
  combo->SetStyle(TmoxComboStyle::Simple);
  EXPECT_EQ(combo->GetSelStart(), 2);
  EXPECT_EQ(combo->GetSelLength(), 3);
}

TEST(ShellComboBox, ItemHeightFollowsTheFont) {
  auto form = HostForm();
  auto *combo = new TmoxShellComboBox(form.get());
  combo->SetParent(form.get());
  combo->SetParentFont(false);
  LOGFONTW lf = form->GetFont().GetLogFont();
  // Doubling keeps the sign, and with it the meaning as character height: -12 becomes -24.
  lf.lfHeight *= 2;
  combo->GetFont().SetHandle(CreateFontIndirectW(&lf));
  const int lineHeight = ScreenTextSize(combo->GetFont().GetHandle(), L"qW").cy;
  // Asked both of the control and of its window, since a height updated in only one of them would
  // leave drawing and layout at odds.
  EXPECT_EQ(combo->GetItemHeight(), lineHeight);
  EXPECT_EQ(SendMessageW(combo->GetHandle(), CB_GETITEMHEIGHT, 0, 0), lineHeight);
}

TEST(ShellControls, ANotificationSentToTheParentReachesTheControl) {
  auto form = HostForm();
  auto *box = new TmoxShellGroupBox(form.get());
  box->SetParent(form.get());
  auto *edit = new TmoxShellEdit(box);
  edit->SetParent(box);
  auto *combo = new TmoxShellComboBox(box);
  combo->SetParent(box);
  combo->AddItem(L"Fast");
  int editChanges = 0, comboChanges = 0;
  edit->OnChange = [&] { ++editChanges; };
  combo->OnChange = [&] { ++comboChanges; };
  // Both windows exist before the messages are sent, and the counters must still be at 0 then: a
  // change reported during creation would show up in the totals.
  const HWND editWnd = edit->GetHandle(), comboWnd = combo->GetHandle();
  // Built as Windows builds it: control ID in the low word, notification code in the high word,
  // the control's window as the other parameter. SendMessageW returns after the handling, so the
  // counters can be read without pumping messages.
  SendMessageW(box->GetHandle(), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(editWnd), EN_CHANGE),
               reinterpret_cast<LPARAM>(editWnd));
  SendMessageW(box->GetHandle(), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(comboWnd), CBN_SELCHANGE),
               reinterpret_cast<LPARAM>(comboWnd));
  // Exactly one each: 0 would mean the parent did not pass the notification on, 2 that it was
  // handled twice.
  EXPECT_EQ(editChanges, 1);
  EXPECT_EQ(comboChanges, 1);
}

class TCountingGroupBox : public TmoxShellGroupBox {
public:
  using TmoxShellGroupBox::TmoxShellGroupBox;
  int Paints = 0;

protected:
  void Paint(TmoxCanvas &Canvas) override {
    ++Paints;
    // The inherited painting still runs, so the captured pixels are those of the class under test.
    TmoxShellGroupBox::Paint(Canvas);
  }
};

// Paints a group box captioned "Group" in a toolkit form and returns its capture.
TCapture PaintedGroupBox(TmoxForm &Form, TCountingGroupBox *&Box) {
  // Handed back through the reference because the caller goes on to read the paint count and
  // change the box after the capture.
  Box = new TCountingGroupBox(&Form);
  Box->SetParent(&Form);
  Box->SetCaption(L"Group");
  Box->SetBounds(10, 10, 200, 120);
  Form.Show();
  PumpMessages();
  // Makes a paint that is still pending happen now, so that the capture finds the box drawn.
  UpdateWindow(Form.GetHandle());
  PumpMessages();
  return CaptureWindow(Box->GetHandle(), false);
}

TEST(ShellGroupBox, PaintsTheClassicFrameWithoutATheme) {
  auto form = HostForm();
  TCountingGroupBox *box = nullptr;
  const TCapture capture = PaintedGroupBox(*form, box);
  EXPECT_GT(box->Paints, 0);
  if (ThemesEnabled()) GTEST_SKIP() << "visual styles are on in this prefix: the themed test covers it";
  EXPECT_EQ(box->GetTheme(), nullptr);
  // The pixel positions below are relative to the box and count on its 200 x 120 size, so a wrong
  // width ends the test.
  ASSERT_EQ(capture.Width, 200);
  // The frame's top line runs through the middle of the caption: for a caption 13 pixels tall the
  // shadow is at row 6 and the highlight at row 7.
  const int half = ScreenTextSize(box->GetFont().GetHandle(), L"Group").cy / 2;
  const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW), light = GetSysColor(COLOR_BTNHIGHLIGHT);
  // Etched frame: shadow line at the top half of the caption, a highlight line below it.
  EXPECT_EQ(capture.Pixel(2, half), shadow);
  EXPECT_EQ(capture.Pixel(2, half + 1), light);
  EXPECT_EQ(capture.Pixel(0, 60), shadow);
  EXPECT_EQ(capture.Pixel(1, 60), light);
  // On the right and at the bottom the pair lies at the outer edge: shadow in column 198 and
  // highlight in 199, and the lower shadow in row 118 of 120.
  EXPECT_EQ(capture.Pixel(198, 60), shadow);
  EXPECT_EQ(capture.Pixel(199, 60), light);
  EXPECT_EQ(capture.Pixel(100, 118), shadow);
  // In a form that is not a shell form the caption starts 8 pixels in: the frame is cut there.
  EXPECT_EQ(capture.Pixel(7, half), shadow);
  EXPECT_NE(capture.Pixel(9, half), shadow);
  // Inside: the parent's colour.
  EXPECT_EQ(capture.Pixel(100, 60), GetSysColor(COLOR_BTNFACE));
  // Flat look: one window-frame line.
  box->SetCtl3D(false);
  UpdateWindow(box->GetHandle());
  const TCapture flat = CaptureWindow(box->GetHandle(), false);
  EXPECT_EQ(flat.Pixel(0, 60), GetSysColor(COLOR_WINDOWFRAME));
  // The flat frame is a single pixel wide, so column 1, which held the highlight before, now has
  // the background colour.
  EXPECT_EQ(flat.Pixel(1, 60), GetSysColor(COLOR_BTNFACE));
  // The area for children lies inside the frame, below the caption line.
  const RECT inner = box->GetClientRect();
  EXPECT_GT(inner.top, half);
  // The box is still flat here, so one pixel of frame is all that is taken off the left side.
  EXPECT_EQ(inner.left, 1);
}

TEST(ShellGroupBox, PaintsWithTheThemeWhenVisualStylesAreOn) {
  auto form = HostForm();
  TCountingGroupBox *box = nullptr;
  const TCapture capture = PaintedGroupBox(*form, box);
  if (!ThemesEnabled()) GTEST_SKIP() << "visual styles are off in this prefix (the themed prefix runs this test)";
  ASSERT_NE(box->GetTheme(), nullptr);
  EXPECT_GT(box->Paints, 0);
  // The theme's frame differs from the background along the left edge.
  int framePixels = 0;
  // Looks at 80 rows between the caption and the bottom corners and at the first two columns, as
  // themes differ in where they put the line. More than 70 rows must show it, which tells a
  // continuous edge from stray pixels.
  for (int y = 20; y < 100; ++y)
    if (capture.Pixel(0, y) != GetSysColor(COLOR_BTNFACE) || capture.Pixel(1, y) != GetSysColor(COLOR_BTNFACE))
      ++framePixels;
  EXPECT_GT(framePixels, 70);
  box->SetEnabled(false);
  UpdateWindow(box->GetHandle());
  EXPECT_GT(box->Paints, 1);
}

TEST(ShellGroupBox, MnemonicFocusesTheFirstControl) {
  auto form = HostForm();
  auto *box = new TmoxShellGroupBox(form.get());
  box->SetParent(form.get());
  box->SetCaption(L"&Options");
  // The label comes first in the box but cannot take the focus, so the mnemonic has to pass over
  // it to the edit.
  auto *label = new TmoxLabel(box);
  label->SetParent(box);
  auto *edit = new TmoxShellEdit(box);
  edit->SetParent(box);
  // The form has to be visible, since a window that is not shown cannot take the keyboard focus.
  form->Show();
  PumpMessages();
  // The result tells whether the key was taken: 0 for a letter that is not the mnemonic, 1 for
  // 'o', which matches the capital O of the caption regardless of case.
  EXPECT_EQ(box->Perform(CM_DIALOGCHAR, L'x'), 0);
  EXPECT_EQ(box->Perform(CM_DIALOGCHAR, L'o'), 1);
  EXPECT_TRUE(edit->Focused());
}

// Screen readers meet the group box as a grouping named by its caption, and the controls inside
// it by what they show: a text field by the label before it (as that label shows it), a check box
// by its caption. A plain button keeps the system's own description.
TEST(ShellGroupBox, ScreenReadersMeetAGroupingAndControlsNamedByTheirLabels) {
  auto form = HostForm();
  auto *box = new TmoxShellGroupBox(form.get());
  box->SetParent(form.get());
  box->SetCaption(L"&Compression");
  // Adds a control to the box, with a caption if one is given. The order of these calls matters: a
  // field is named by the label just before it, so moving a line changes the names expected below.
  auto add = [&](TmoxWinControl *control, const wchar_t *caption) {
    control->SetParent(box);
    if (caption) control->SetCaption(caption);
    return control;
  };
  add(new TmoxLabel(box), L"Compression &level:");
  auto *level = static_cast<TmoxComboBox *>(add(new TmoxComboBox(box), nullptr));
  level->SetStyle(TmoxComboStyle::DropDownList);
  auto *literal = static_cast<TmoxLabel *>(add(new TmoxLabel(box), L"R&D notes:"));
  literal->SetShowAccelChar(false);  // shows the '&'
  auto *notes = add(new TmoxShellEdit(box), nullptr);
  auto *history = add(new TmoxShellComboBox(box), nullptr);  // no label just before it
  // The single '&' marks the mnemonic and drops out of the name, while the doubled one shows as
  // one: the name is "Solid & fast".
  auto *solid = add(new TmoxCheckBox(box), L"&Solid && fast");
  auto *button = add(new TmoxButton(box), L"&Reset");
  form->Show();
  PumpMessages();

  const TAccessibleClient group = DescribeAccessible(box->GetHandle());
  ASSERT_TRUE(group.Found);
  EXPECT_EQ(group.Role, ROLE_SYSTEM_GROUPING);
  EXPECT_EQ(group.Name, L"Compression");
  EXPECT_EQ(group.Window, box->GetHandle());
  EXPECT_GE(group.ChildCount, 1);  // the system's answer for the children

  EXPECT_NE(group.SystemRole, ROLE_SYSTEM_GROUPING);  // what the window class alone would give
  // Late-bound clients (IDispatch::Invoke) are told the same.
  EXPECT_EQ(group.InvokedRole, ROLE_SYSTEM_GROUPING);
  EXPECT_EQ(group.InvokedName, L"Compression");

  // The controls keep the roles the system gives them (which differ between systems).
  struct Case {
    TmoxWinControl *Control;
    const wchar_t *Name;
  } cases[] = {
      {level, L"Compression level:"},
      {notes, L"R&D notes:"},
      {solid, L"Solid & fast"},
      {button, L"Reset"},
  };
  for (const Case &c : cases) {
    const TAccessibleClient client = DescribeAccessible(c.Control->GetHandle());
    // Each message carries the expected name, as the loop would otherwise not tell which control
    // failed.
    ASSERT_TRUE(client.Found) << testing::PrintToString(std::wstring(c.Name));
    EXPECT_EQ(client.Name, c.Name);
    // The button's object is the system's: its late-bound answers are the system's (none under wine).
    if (c.Control != button) {
      EXPECT_EQ(client.InvokedName, c.Name);
    }
    EXPECT_TRUE(client.HasName) << testing::PrintToString(std::wstring(c.Name));
    // Only the name is replaced: the role must equal the one the system reports for the window,
    // and must not be empty.
    EXPECT_EQ(client.Role, client.SystemRole) << testing::PrintToString(std::wstring(c.Name));
    EXPECT_NE(client.Role, 0) << testing::PrintToString(std::wstring(c.Name));
  }
  // The edit stands between that label and this combo box, so the label's name must not carry over
  // to it.
  EXPECT_NE(DescribeAccessible(history->GetHandle()).Name, L"R&D notes:");
  EXPECT_EQ(DescribeAccessible(literal->GetHandle()).Name, L"R&D notes:");
  // Asks for the name once more the way a script would, as a third route beside the direct and the
  // late-bound one.
  EXPECT_EQ(ScriptAccessibleName(notes->GetHandle()), L"R&D notes:");

  // Names follow the captions (a language change, a value that moves), for either kind of client.
  box->SetCaption(L"&Kompression");
  // Nothing is called on the edit itself: its name has to be read from the label when a client
  // asks, not kept from the first query.
  literal->SetCaption(L"R&D-Notizen:");
  const TAccessibleClient renamed = DescribeAccessible(box->GetHandle());
  EXPECT_EQ(renamed.Name, L"Kompression");
  EXPECT_EQ(renamed.InvokedName, L"Kompression");
  EXPECT_EQ(DescribeAccessible(notes->GetHandle()).InvokedName, L"R&D-Notizen:");
}

}  // namespace
