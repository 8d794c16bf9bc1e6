// mox7zDialogLayout: where the Compress dialog puts its group boxes, labels and controls.
//
// The arrangement reads only the sizes of the controls (and, for edits, where their client area
// starts) and writes positions, the out edit's width and the group box and client sizes, so it runs
// over plain rectangles as well as over windows:
//
//   TmoxDialogLayout layout;                 // sizes filled in from the controls
//   layout.Groups.push_back({...});
//   ArrangeDialog(layout, metrics);          // positions and sizes out
//
// Groups sit in rows of two, each as large as its own content; inside a group the labels form a
// column, indented by level, and the combo boxes and edits share one left edge to its right; check
// boxes carry their own caption and sit at their indent. Below the groups come the read-only
// lines (the memory the settings need: a caption and a value each, the values in one column),
// then the "Out parameters" label and edit, with "Reset" right-aligned beside the edit.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "mox7zParameterAPI.h"

// The spacing of the layout grid in pixels (the form's metrics at its DPI and font).
struct TmoxDialogMetrics {
  int DialogMarginX = 0, DialogMarginY = 0;
  int GroupBoxTopMargin = 0, GroupBoxSideMargin = 0, GroupBoxBottomMargin = 0;
  int LabelSpacingX = 0, LabelSpacingY = 0;
  int UnrelatedSpacingX = 0, UnrelatedSpacingY = 0;
  int OutEditWidth = 0;  // 80 average characters
};

struct TmoxLayoutRect {
  int Left = 0, Top = 0, Width = 0, Height = 0;
  int Right() const noexcept { return Left + Width; }
};

enum class TmoxLayoutControlKind {
  CheckBox,  // shows its caption itself; its label is hidden and not placed
  ComboBox,  // alias combo box or history edit: the label is centred on it
  Edit,      // the label is level with the edit's client area
};

struct TmoxLayoutRow {
  TmoxLayoutControlKind Kind = TmoxLayoutControlKind::Edit;
  std::uint32_t Indent = 0;      // the parameter's level
  TmoxLayoutRect Label;
  TmoxLayoutRect Control;
  int ControlClientTop = 0;      // edits: where the client area starts inside the control
  int ComboStyle = 2;            // combo boxes: the low two bits of the window style
};

struct TmoxLayoutGroup {
  TmoxLayoutRect Box;
  std::vector<TmoxLayoutRow> Rows;
};

// A read-only line: its caption and its value.
struct TmoxLayoutLine {
  TmoxLayoutRect Label, Value;
};

struct TmoxDialogLayout {
  std::vector<TmoxLayoutGroup> Groups;
  std::vector<TmoxLayoutLine> Lines;
  TmoxLayoutRect OutLabel, OutEdit, ResetButton;
  int ClientWidth = 0, ClientHeight = 0;
};

// The category's group box caption: "Compression", "Store options", "Encryption", "SFX",
// "Container options", and "Other" for every number above 4; in the language of the fixed texts.
std::wstring CategoryCaption(std::uint32_t Category);

// Whether a parameter of the category belongs to the group of category C (-1: "Other").
bool InCategoryGroup(std::uint32_t Category, int C) noexcept;

// The indent of a level in pixels: the level capped at 5, times two dialog margins.
int LevelIndent(std::uint32_t Level, int DialogMarginX) noexcept;

// Places the rows of one group and sizes its box.
void ArrangeGroupBox(TmoxLayoutGroup &Group, const TmoxDialogMetrics &Metrics);
// Arranges the whole dialog: every group, the rows of groups, the out label, edit and button, and
// the client size.
void ArrangeDialog(TmoxDialogLayout &Layout, const TmoxDialogMetrics &Metrics);
