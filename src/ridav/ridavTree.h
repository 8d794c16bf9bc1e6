// ridavTree: what the Compress dialog would show for a parameter set, without any window, and
// the changes a user would make in it.
//
// The tree is read through the Parameter API alone, grouped and filtered as the dialog groups
// its controls: categories 0 to 4 and then "Other", active parameters only, hidden ones apart.
//
//   TridavTree tree = ReadTree(root);
//   TridavSetResult r = ApplySetting(root, L"Compression level", L"Ultra");
//   if (r.Code != TridavSetCode::Applied) ... r.Message ...
#pragma once

#include <string>
#include <vector>

#include "mox7zMemoryUsage.h"
#include "mox7zParameterAPI.h"
#include "mox7zPropertyString.h"

// The kind of control the dialog gives a parameter.
enum class TridavControl {
  List,          // fixed drop-down list of the alias display names
  EditableList,  // editable drop-down over the alias list
  Edit,          // plain single-line edit
  HistoryEdit,   // edit with a drop-down history
  CheckBox,
  Unsupported,   // a type the dialog cannot show (it refuses to start with E_NOTIMPL)
};

const wchar_t *ControlName(TridavControl control);

struct TridavEntry {
  std::wstring Text;       // as shown in the list
  std::wstring ValueText;  // the alias value as text
  bool Selected = false;
};

struct TridavParameter {
  GUID ID{};
  UINT32 Category = 0;
  UINT32 Flags = 0;
  VARTYPE VarType = VT_EMPTY;
  UINT32 Indent = 0;                  // as the dialog uses it: at most 5
  std::wstring Caption;               // display name with its marks removed
  std::wstring Key;                   // empty when the parameter writes nothing
  bool Hidden = false;
  bool Enabled = false;
  TridavControl Control = TridavControl::Unsupported;
  std::wstring Value;                 // the value as the control shows it
  std::vector<TridavEntry> Entries;   // lists only
};

struct TridavGroup {
  long long Category = 0;  // -1 for "Other"
  std::wstring Caption;
  std::vector<TridavParameter> Parameters;
};

struct TridavTree {
  std::vector<TridavGroup> Groups;       // non-empty groups in the dialog's order
  std::vector<TridavParameter> Hidden;   // active parameters without a control, in set order
  std::wstring OutParameters;            // the encoder property string
  TmoxMemoryUsage Memory;                // what the string's settings take; ReadTree leaves it unknown
  TmoxSwitchLine Switches;               // the string as 7-Zip's switches; ReadTree leaves it empty
};


// Reads the whole tree; a failing GetItemID or QueryItem raises its HRESULT.
TridavTree ReadTree(const TmoxParameterSetPtr &set);

enum class TridavSetCode {
  Applied,    // stored (S_OK or S_FALSE)
  UnknownName,
  AmbiguousName,
  Refused,    // the parameter refused the value, or cannot take a value now
};

struct TridavSetResult {
  TridavSetCode Code = TridavSetCode::Applied;
  std::wstring Message;  // for everything but Applied: what went wrong, naming the parameter
};

// Finds the parameter NAME (a caption as shown, any case, or a key) and sets VALUE (a list entry
// as shown, a raw value, or a switch word) through SetValue, as the dialog's control would.
TridavSetResult ApplySetting(const TmoxParameterSetPtr &set, const std::wstring &name, const std::wstring &value);
