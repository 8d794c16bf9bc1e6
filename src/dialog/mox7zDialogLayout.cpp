#include "mox7zDialogLayout.h"

#include <algorithm>

#include "moxShellFixedTexts.h"
#include "moxShellMetrics.h"

namespace {

// The label sits as the form's metrics place labels beside edits and combo boxes.
int LabelTopForRow(const TmoxLayoutRow &Row) noexcept {
  if (Row.Kind == TmoxLayoutControlKind::Edit)
    return TmoxShellMetrics::LabelTopForEdit(Row.Control.Top, Row.ControlClientTop);
  return TmoxShellMetrics::LabelTopForComboBox(Row.Control.Top, Row.Control.Height, Row.Label.Height, Row.ComboStyle);
}

}  // namespace

std::wstring CategoryCaption(std::uint32_t Category) {
  static const wchar_t *const captions[] = {L"Compression", L"Store options", L"Encryption", L"SFX",
                                            L"Container options"};
  return FixedText(Category <= 4 ? captions[Category] : L"Other");
}

bool InCategoryGroup(std::uint32_t Category, int C) noexcept {
  // The sign is tested first: cast to unsigned, -1 would become 4294967295 and miss the other
  // categories above 4.
  return C < 0 ? Category > 4 : Category == static_cast<std::uint32_t>(C);
}

int LevelIndent(std::uint32_t Level, int DialogMarginX) noexcept {
  // The cap comes before the cast, so a huge level cannot turn negative. Level 7 with a margin of
  // 10 gives 5 * 2 * 10 = 100.
  return static_cast<int>(std::min<std::uint32_t>(Level, 5)) * 2 * DialogMarginX;
}

void ArrangeGroupBox(TmoxLayoutGroup &Group, const TmoxDialogMetrics &M) {
  const int left0 = M.GroupBoxSideMargin;
  int y = M.GroupBoxTopMargin;
  int right = 0;
  int labelColumn = 0;
  std::vector<TmoxLayoutRect *> aligned;
  for (TmoxLayoutRow &row : Group.Rows) {
    const int indent = LevelIndent(row.Indent, M.DialogMarginX);
    if (row.Kind == TmoxLayoutControlKind::CheckBox) {
      row.Control.Left = indent + left0;
      row.Control.Top = y;
      y += M.UnrelatedSpacingY + row.Control.Height;
      right = std::max(right, row.Control.Right());
      continue;
    }
    row.Control.Top = y;
    y += M.UnrelatedSpacingY + row.Control.Height;
    row.Label.Left = left0 + indent;
    // Reads Control.Top, so the control's top must be set before this.
    row.Label.Top = LabelTopForRow(row);
    labelColumn = std::max(labelColumn, indent + row.Label.Width);
    // The shared left edge is known only after the last row, so these controls wait for a second
    // loop. The pointers stay valid because Rows is not resized meanwhile.
    aligned.push_back(&row.Control);
  }
  labelColumn += M.LabelSpacingX + left0;
  for (TmoxLayoutRect *control : aligned) {
    control->Left = labelColumn;
    right = std::max(right, control->Right());
  }
  Group.Box.Width = M.GroupBoxSideMargin + right;
  // Each row added a gap below itself; the last one is taken back.
  Group.Box.Height = y - M.UnrelatedSpacingY + M.GroupBoxBottomMargin;
}

void ArrangeDialog(TmoxDialogLayout &L, const TmoxDialogMetrics &M) {
  for (TmoxLayoutGroup &group : L.Groups) ArrangeGroupBox(group, M);

  const int x0 = M.DialogMarginX;
  int y = M.DialogMarginY;
  int widest = 0, rowWidth = 0, rowHeight = 0;
  for (size_t i = 0; i < L.Groups.size(); ++i) {
    TmoxLayoutRect &box = L.Groups[i].Box;
    const bool odd = i % 2 == 1;
    box.Top = y;
    if (!odd) {
      box.Left = x0;
      rowWidth = box.Width;
      rowHeight = box.Height;
    } else {
      box.Left = x0 + rowWidth + M.UnrelatedSpacingX;
      rowWidth += M.UnrelatedSpacingX + box.Width;
      rowHeight = std::max(rowHeight, box.Height);
    }
    // A lone last box also closes its row, so y and widest still take it into account.
    if (odd || i + 1 == L.Groups.size()) {
      y += M.UnrelatedSpacingY + rowHeight;
      widest = std::max(widest, rowWidth);
      rowWidth = rowHeight = 0;
    }
  }

  int labelColumn = 0;
  for (const TmoxLayoutLine &line : L.Lines) labelColumn = std::max(labelColumn, line.Label.Width);
  for (TmoxLayoutLine &line : L.Lines) {
    line.Label.Left = x0;
    line.Label.Top = y;
    line.Value.Left = x0 + labelColumn + M.LabelSpacingX;
    line.Value.Top = y;
    y += M.LabelSpacingY + std::max(line.Label.Height, line.Value.Height);
    widest = std::max(widest, line.Value.Right() - x0);
  }
  // Swaps the gap after the last line for the one between unrelated controls; without lines, y
  // already ends with that gap.
  if (!L.Lines.empty()) y += M.UnrelatedSpacingY - M.LabelSpacingY;

  L.OutLabel.Left = x0;
  L.OutLabel.Top = y;
  y += M.LabelSpacingY + L.OutLabel.Height;
  L.OutEdit.Left = x0;
  L.OutEdit.Top = y;
  y += M.UnrelatedSpacingY + L.OutEdit.Height;
  // Provisional width, which only sets a minimum for the client width below.
  L.OutEdit.Width = M.OutEditWidth;

  L.ClientHeight = y - M.UnrelatedSpacingY + M.DialogMarginY;
  L.ClientWidth = std::max(M.DialogMarginX + widest, L.OutEdit.Right()) + M.DialogMarginX;

  L.ResetButton.Top = TmoxShellMetrics::ButtonTopForEdit(L.OutEdit.Top, L.OutEdit.Height, L.ResetButton.Height);
  L.ResetButton.Left = L.ClientWidth - M.DialogMarginX - L.ResetButton.Width;
  // The edit takes what the button leaves. With margins of 10, a gap of 7, widest 500,
  // OutEditWidth 400 and a button 75 wide, the client is 520, the button starts at 435 and the
  // edit becomes 418.
  L.OutEdit.Width = L.ResetButton.Left - M.UnrelatedSpacingX - L.OutEdit.Left;
}
