// The Compress dialog's arrangement over plain rectangles, with the grid of a 6 x 15 base unit font.
#include <gtest/gtest.h>

#include "mox7zDialogLayout.h"

namespace {

// Base units 6 x 15 (a 52-letter text of 312 x 15 pixels).
const TmoxDialogMetrics Grid{.DialogMarginX = 11, .DialogMarginY = 13, .GroupBoxTopMargin = 21,
                             .GroupBoxSideMargin = 9, .GroupBoxBottomMargin = 13, .LabelSpacingX = 5,
                             .LabelSpacingY = 6, .UnrelatedSpacingX = 11, .UnrelatedSpacingY = 13,
                             .OutEditWidth = 480};

// Positions start at 0 because the arrangement writes them. Only the sizes are input, here a label
// 15 high beside a control of 150 x 23.
TmoxLayoutRow Combo(int labelWidth, std::uint32_t indent = 0) {
  TmoxLayoutRow row;
  row.Kind = TmoxLayoutControlKind::ComboBox;
  row.Indent = indent;
  row.Label = {0, 0, labelWidth, 15};
  row.Control = {0, 0, 150, 23};
  return row;
}

TmoxLayoutRow Edit(int labelWidth) {
  TmoxLayoutRow row;
  row.Kind = TmoxLayoutControlKind::Edit;
  row.Label = {0, 0, labelWidth, 15};
  row.Control = {0, 0, 120, 21};
  // The label of an edit is lowered by this much from the control's top instead of being centred.
  row.ControlClientTop = 2;
  return row;
}

// The label stays unset, so a check box adds nothing to the width of the label column.
TmoxLayoutRow Check(std::uint32_t indent) {
  TmoxLayoutRow row;
  row.Kind = TmoxLayoutControlKind::CheckBox;
  row.Indent = indent;
  row.Control = {0, 0, 100, 17};
  return row;
}

TmoxDialogLayout Dialog(std::vector<TmoxLayoutGroup> groups) {
  TmoxDialogLayout layout;
  layout.Groups = std::move(groups);
  layout.OutLabel = {0, 0, 80, 15};
  // The width is left 0 because arranging derives it: 394 in the test without groups.
  layout.OutEdit = {0, 0, 0, 21};
  layout.ResetButton = {0, 0, 75, 23};
  return layout;
}

// The plain case fixes the base sizes: 26 + 15 + 6 + 21 = 68 high and 22 + 480 = 502 wide.
TEST(DialogLayout, WithoutGroupsOnlyTheOutRowIsLaidOut) {
  TmoxDialogLayout layout = Dialog({});
  ArrangeDialog(layout, Grid);
  EXPECT_EQ(layout.ClientHeight, 2 * 13 + 15 + 6 + 21);
  EXPECT_EQ(layout.ClientWidth, 2 * 11 + 480);
  EXPECT_EQ(layout.OutLabel.Left, 11);
  EXPECT_EQ(layout.OutLabel.Top, 13);
  EXPECT_EQ(layout.OutEdit.Top, 13 + 15 + 6);
  // Reset sits right-aligned, centred on the edit, which fills the row up to it.
  EXPECT_EQ(layout.ResetButton.Left, 502 - 11 - 75);
  EXPECT_EQ(layout.ResetButton.Top, 34 + 21 / 2 - 23 / 2);
  EXPECT_EQ(layout.OutEdit.Width, layout.ResetButton.Left - 11 - 11);
}

TEST(DialogLayout, GroupsSitInRowsOfTwoEachKeepingItsOwnSize) {
  // Equal label widths make all boxes 233 wide, so they differ in height alone.
  auto group = [](int rows) {
    TmoxLayoutGroup g;
    for (int i = 0; i < rows; ++i) g.Rows.push_back(Combo(60));
    return g;
  };
  TmoxDialogLayout layout = Dialog({group(3), group(1), group(2)});
  ArrangeDialog(layout, Grid);
  const TmoxLayoutRect &a = layout.Groups[0].Box, &b = layout.Groups[1].Box, &c = layout.Groups[2].Box;

  // Box size: side margin, label column, label spacing, control, side margin.
  EXPECT_EQ(a.Width, 9 + (60 + 5 + 9 + 150));
  EXPECT_EQ(a.Height, 21 + 3 * 23 + 2 * 13 + 13);
  EXPECT_EQ(b.Height, 21 + 23 + 13);
  EXPECT_EQ(a.Left, 11);
  EXPECT_EQ(b.Left, 11 + a.Width + 11);
  EXPECT_EQ(b.Top, a.Top);
  EXPECT_EQ(c.Left, 11);
  // 13 + 129 + 13 = 155. Measured from the shorter second box (57 high), the third would overlap
  // the first.
  EXPECT_EQ(c.Top, 13 + a.Height + 13);  // below the taller box of the first row
  EXPECT_EQ(layout.OutLabel.Top, c.Top + c.Height + 13);
  // Two boxes end at 11 + 233 + 11 + 233 = 488, just short of the 491 the out row needs, so the
  // out row decides and the width is 502.
  EXPECT_EQ(layout.ClientWidth, std::max(11 + a.Width + 11 + b.Width, 11 + 480) + 11);
}

TEST(DialogLayout, ReadOnlyLinesSitBetweenTheGroupsAndTheOutRowWithTheirValuesInOneColumn) {
  TmoxLayoutGroup group;
  group.Rows.push_back(Combo(60));
  TmoxDialogLayout layout = Dialog({group});
  // The widest caption (160) is in the second line and the widest value (700) too, so the first
  // line shows whether the column is shared.
  layout.Lines = {{{0, 0, 140, 15}, {0, 0, 50, 15}}, {{0, 0, 160, 15}, {0, 0, 700, 15}}};
  ArrangeDialog(layout, Grid);
  const TmoxLayoutRect &box = layout.Groups[0].Box;
  EXPECT_EQ(layout.Lines[0].Label.Top, box.Top + box.Height + 13);
  EXPECT_EQ(layout.Lines[1].Label.Top, layout.Lines[0].Label.Top + 15 + 6);
  for (const TmoxLayoutLine &line : layout.Lines) {
    EXPECT_EQ(line.Label.Left, 11);
    EXPECT_EQ(line.Value.Left, 11 + 160 + 5);  // beside the wider caption
    EXPECT_EQ(line.Value.Top, line.Label.Top);
  }
  EXPECT_EQ(layout.OutLabel.Top, layout.Lines[1].Label.Top + 15 + 13);
  EXPECT_EQ(layout.ClientWidth, 11 + 160 + 5 + 700 + 11);  // a long value widens the dialog
}

TEST(DialogLayout, LabelsFormAnIndentedColumnAndControlsShareOneLeftEdge) {
  TmoxLayoutGroup g;
  // The rows mix kinds and indents. The level 9 row has the shortest label but sets the column,
  // since its indent counts towards the width.
  g.Rows = {Combo(70), Combo(40, 1), Edit(50), Combo(30, 9), Check(1), Check(0)};
  ArrangeGroupBox(g, Grid);
  const auto &rows = g.Rows;

  EXPECT_EQ(rows[0].Label.Left, 9);
  EXPECT_EQ(rows[1].Label.Left, 9 + 22);
  EXPECT_EQ(rows[3].Label.Left, 9 + 5 * 22);  // level 9 is indented like level 5
  // The widest of 70, 62, 50 and 140 gives 140 + 5 + 9 = 154, measured from the box's left edge
  // with the side margin included.
  const int column = std::max({70, 22 + 40, 50, 110 + 30}) + 5 + 9;
  for (int i : {0, 1, 2, 3}) EXPECT_EQ(rows[i].Control.Left, column) << i;
  EXPECT_EQ(rows[4].Control.Left, 9 + 22);  // check boxes sit at their indent, without label
  EXPECT_EQ(rows[5].Control.Left, 9);

  // Rows are the control's height apart plus the unrelated spacing.
  EXPECT_EQ(rows[0].Control.Top, 21);
  EXPECT_EQ(rows[1].Control.Top, 21 + 23 + 13);
  EXPECT_EQ(rows[0].Label.Top, 21 + (23 - 15) / 2);    // centred on a drop-down
  EXPECT_EQ(rows[2].Label.Top, rows[2].Control.Top + 2);  // level with the edit's text
  // Edit and check box rows advance by their own heights: the tops are 21, 57, 93, 127, 163 and
  // 193, so the box is 223 high.
  EXPECT_EQ(g.Box.Height, rows[5].Control.Top + 17 + 13);
  EXPECT_EQ(g.Box.Width, 9 + column + 150);
}

TEST(DialogLayout, ASimpleComboBoxPlacesItsLabelOnePixelHigher) {
  TmoxLayoutGroup g;
  g.Rows = {Combo(40), Combo(40)};
  g.Rows[1].ComboStyle = 1;
  ArrangeGroupBox(g, Grid);
  // Offsets from each row's own control are compared, because the rows have different tops: 4
  // pixels for the first, 3 for the second.
  EXPECT_EQ(g.Rows[1].Label.Top - g.Rows[1].Control.Top, g.Rows[0].Label.Top - g.Rows[0].Control.Top - 1);
}

TEST(DialogLayout, CategoriesAboveFourGoToOther) {
  EXPECT_EQ(CategoryCaption(0), L"Compression");
  EXPECT_EQ(CategoryCaption(4), L"Container options");
  // The largest 32-bit value would turn into -1 if converted to int; 5 and 7 would not, so they
  // need the range check.
  for (std::uint32_t category : {5u, 7u, 4294967295u}) {
    EXPECT_EQ(CategoryCaption(category), L"Other");
    EXPECT_TRUE(InCategoryGroup(category, -1));
  }
  // Category 4 is the last with a group of its own, so -1, the index of the "Other" group, must
  // not take it.
  EXPECT_FALSE(InCategoryGroup(4, -1));
  EXPECT_TRUE(InCategoryGroup(2, 2));
  EXPECT_FALSE(InCategoryGroup(2, 3));
  EXPECT_EQ(LevelIndent(0, 11), 0);
}

}  // namespace
