#include "ridavTree.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <cwchar>

#include "mox7zDialogLayout.h"
#include "mox7zInParameters.h"
#include "mox7zOutParameters.h"
#include "mox7zParamText.h"
#include "moxErrorText.h"
#include "moxText.h"

namespace {

// One parameter of the set as the dialog's walk finds it.
struct Found {
  TmoxParameterPtr Parameter;
  TmoxParameterAliasPtr Alias;
};

std::vector<Found> WalkSet(const TmoxParameterSetPtr &set) {
  std::vector<Found> all;
  const UINT32 count = set.GetCount();
  for (UINT32 i = 0; i < count; ++i) {
    Found f{set.QueryParameter(i), {}};
    f.Alias = QueryAliases(f.Parameter);
    all.push_back(std::move(f));
  }
  return all;
}

bool FixedList(UINT32 flags) { return (flags & (CPF_ALIAS_LIST | CPF_STRICT_ALIASES)) != 0; }

TridavControl ControlFor(const Found &f, UINT32 flags, VARTYPE type) {
  if (f.Alias) return FixedList(flags) ? TridavControl::List : TridavControl::EditableList;
  switch (type) {
    case VT_BSTR: case VT_UI4: case VT_UI8:
      return (flags & CPF_PLAIN_EDIT) ? TridavControl::Edit : TridavControl::HistoryEdit;
    case VT_BOOL:
      return TridavControl::CheckBox;
    default:
      return TridavControl::Unsupported;
  }
}

// The text of alias I as a fixed list shows it: a '#' name shows its size value.
std::wstring AliasText(const TmoxParameterAliasPtr &alias, UINT32 i) {
  const wchar_t *name = alias.GetAliasDisplayName(i);
  const std::wstring text = name ? name : L"";
  if (!text.empty() && text[0] == L'#') return CleanDisplayName(text, alias.GetAliasValue(i));
  return CleanDisplayName(text);
}

// A caption as the set writes it, without the fixed mark: a fixed caption's English, which names it
// in every language. Empty for a size ('#'), which is matched as shown.
std::wstring RecordText(const wchar_t *ACaption) {
  const std::wstring_view text = ACaption ? ACaption : L"";
  if (!text.empty() && text.front() == L'#') return {};
  return std::wstring(!text.empty() && text.front() == L'@' ? text.substr(1) : text);
}

TridavParameter Describe(const Found &f) {
  const TmoxParameterPtr &p = f.Parameter;
  TridavParameter d;
  d.ID = p.GetID();
  d.Category = p.GetCategory();
  d.Flags = p.GetFlags();
  d.VarType = p.GetVarType();
  d.Indent = std::min<UINT32>(p.GetIndent(), 5);
  const wchar_t *caption = p.GetDisplayName();
  d.Caption = CleanDisplayName(caption ? caption : L"");
  const wchar_t *key = p.GetName();
  d.Key = key ? key : L"";
  d.Hidden = (d.Flags & CPF_HIDDEN) != 0;
  d.Enabled = (d.Flags & CPF_ENABLED) != 0;
  d.Control = ControlFor(f, d.Flags, d.VarType);

  const PROPVARIANT value = p.GetValue();
  if (f.Alias) {
    const UINT32 count = f.Alias.GetAliasCount();
    const UINT32 selected = f.Alias.GetAliasIndex();
    const std::wstring valueText = ValueText(value);
    for (UINT32 i = 0; i < count; ++i) {
      TridavEntry e{AliasText(f.Alias, i), ValueListText(f.Alias.GetAliasValue(i)), false};
      if (d.Enabled)
        e.Selected = d.Control == TridavControl::List ? i == selected : e.ValueText == valueText;
      d.Entries.push_back(std::move(e));
    }
    if (d.Enabled) d.Value = d.Control == TridavControl::List ? (selected < count ? d.Entries[selected].Text : L"") : valueText;
  } else if (d.Control == TridavControl::CheckBox) {
    d.Value = d.Enabled && value.vt == VT_BOOL && value.boolVal ? L"on" : L"off";
  } else if (d.Enabled) {
    d.Value = ValueText(value);
  }
  return d;
}

}  // namespace

const wchar_t *ControlName(TridavControl control) {
  switch (control) {
    case TridavControl::List: return L"list";
    case TridavControl::EditableList: return L"editable list";
    case TridavControl::Edit: return L"edit";
    case TridavControl::HistoryEdit: return L"history edit";
    case TridavControl::CheckBox: return L"check box";
    case TridavControl::Unsupported: break;
  }
  return L"unsupported";
}

TridavTree ReadTree(const TmoxParameterSetPtr &set) {
  const std::vector<Found> all = WalkSet(set);
  TridavTree tree;
  // Categories 0 to 4, then "Other" for every number above 4; within a group the set's order.
  for (int category : {0, 1, 2, 3, 4, -1}) {
    TridavGroup group{category, CategoryCaption(static_cast<std::uint32_t>(category)), {}};
    for (const Found &f : all) {
      if (!InCategoryGroup(f.Parameter.GetCategory(), category)) continue;
      const UINT32 flags = f.Parameter.GetFlags();
      if (!(flags & CPF_ACTIVE) || (flags & CPF_HIDDEN)) continue;
      group.Parameters.push_back(Describe(f));
    }
    if (!group.Parameters.empty()) tree.Groups.push_back(std::move(group));
  }
  for (const Found &f : all) {
    const UINT32 flags = f.Parameter.GetFlags();
    if ((flags & CPF_ACTIVE) && (flags & CPF_HIDDEN)) tree.Hidden.push_back(Describe(f));
  }
  tree.OutParameters = BuildOutParameters(set.Get());
  return tree;
}

// ---------------------------------------------------------------------------------------------
// Settings

namespace {

bool SameTextIgnoringCase(const std::wstring &a, const std::wstring &b) {
  return CompareTextLocale(a.c_str(), b.c_str(), true) == 0;
}

std::wstring Quoted(const std::wstring &s) { return L"\"" + s + L"\""; }

std::wstring EntryList(const TridavParameter &d) {
  std::wstring list;
  for (const auto &e : d.Entries) list += (list.empty() ? L"" : L", ") + Quoted(e.Text);
  return list;
}

// Switch words of a check box: those of the encoder property string (on/off, +/-, true/false),
// and yes/no.
bool SwitchWord(const std::wstring &text, bool &on) {
  if (ParseSwitchWord(text, on)) return true;
  for (const bool yes : {true, false})
    if (SameTextIgnoringCase(text, yes ? L"yes" : L"no")) {
      on = yes;
      return true;
    }
  return false;
}

bool IsDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

bool AllDigits(const std::wstring &text) { return !text.empty() && std::all_of(text.begin(), text.end(), IsDigit); }

// TEXT without leading and trailing blanks, as the dialog's number edits take it.
std::wstring Trimmed(const std::wstring &text) {
  const auto blank = [](wchar_t c) { return c == L' ' || c == L'\t'; };
  auto first = std::find_if_not(text.begin(), text.end(), blank);
  auto last = std::find_if_not(text.rbegin(), std::make_reverse_iterator(first), blank).base();
  return std::wstring(first, last);
}

// An entry as shown with its digit grouping taken out ("1,536 MB", "1.536 MB", "1 536 MB" and
// "1536 MB" all read "1536 MB"), so that a script matches entries under any locale.
std::wstring WithoutGrouping(const std::wstring &text) {
  static const std::wstring kSeparators = L",. '\u00A0\u202F";
  std::wstring out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const bool between = i > 0 && i + 1 < text.size() && IsDigit(text[i - 1]) && IsDigit(text[i + 1]);
    if (between && kSeparators.find(text[i]) != std::wstring::npos) continue;
    out += text[i];
  }
  return out;
}

// Whether TEXT names entry CANDIDATE: as shown (any case), or with the digit grouping of any locale.
bool SameEntry(const std::wstring &candidate, const std::wstring &text) {
  return SameTextIgnoringCase(candidate, text) || SameTextIgnoringCase(WithoutGrouping(candidate), WithoutGrouping(text));
}

// Decimal digits as an unsigned number no larger than AMax; false when it does not fit.
bool ParseBounded(const std::wstring &text, std::uint64_t AMax, std::uint64_t &AValue) {
  std::uint64_t n = 0;
  for (wchar_t c : text) {
    const auto digit = static_cast<std::uint64_t>(c - L'0');
    if (n > (AMax - digit) / 10) return false;
    n = n * 10 + digit;
  }
  AValue = n;
  return true;
}

TridavSetResult Refused(const TridavParameter &d, const std::wstring &message) {
  return {TridavSetCode::Refused, L"parameter " + Quoted(d.Caption) + L": " + message};
}

// The value the control would commit for TEXT, or a refusal.
TridavSetResult ValueFor(const Found &f, const TridavParameter &d, const std::wstring &text, TmoxPropVariant &value) {
  switch (d.Control) {
    case TridavControl::List: {
      // An entry as shown, then as the set writes it (a fixed entry's English), then an alias
      // value as text.
      for (int pass = 0; pass < 3; ++pass)
        for (UINT32 i = 0; i < d.Entries.size(); ++i) {
          const std::wstring record = pass == 1 ? RecordText(f.Alias.GetAliasDisplayName(i)) : std::wstring();
          const bool named = pass == 0   ? SameEntry(d.Entries[i].Text, text)
                             : pass == 1 ? !record.empty() && SameTextIgnoringCase(record, text)
                                         : SameTextIgnoringCase(d.Entries[i].ValueText, text);
          if (!named) continue;
          const PROPVARIANT alias = f.Alias.GetAliasValue(i);
          if (alias.vt == VT_EMPTY || FAILED(PropConvert(alias, alias.vt, *value)))
            return Refused(d, L"its entry " + Quoted(d.Entries[i].Text) + L" has no value");
          return {};
        }
      bool on;
      if (d.VarType == VT_BOOL && SwitchWord(text, on)) {
        *value.Put() = PropBool(on);
        return {};
      }
      return Refused(d, Quoted(text) + L" is not one of its entries: " + EntryList(d));
    }
    case TridavControl::CheckBox: {
      bool on;
      if (!SwitchWord(text, on)) return Refused(d, Quoted(text) + L" is not a switch word (on, off, yes, no, true, false, +, -)");
      *value.Put() = PropBool(on);
      return {};
    }
    case TridavControl::EditableList:
      for (const auto &e : d.Entries)
        if (SameEntry(e.Text, text)) return ValueFor(f, d, e.ValueText, value);
      [[fallthrough]];
    case TridavControl::Edit:
    case TridavControl::HistoryEdit: {
      if (d.VarType == VT_UI4 || d.VarType == VT_UI8) {
        // The dialog's number edits take digits only and drop the blanks around them; an empty
        // edit hands over no value at all (VT_EMPTY), which clears the parameter where it may be.
        const std::wstring digits = Trimmed(text);
        if (digits.empty()) {
          *value.Put() = PROPVARIANT{};
          return {};
        }
        if (!AllDigits(digits)) return Refused(d, Quoted(text) + L" is not a number");
        const std::uint64_t max = d.VarType == VT_UI4 ? 0xFFFFFFFFull : ~0ull;
        std::uint64_t n = 0;
        if (!ParseBounded(digits, max, n))
          return Refused(d, Quoted(digits) + L" does not fit: it takes 0 to " + std::to_wstring(max));
        *value.Put() = d.VarType == VT_UI4 ? PropUI4(static_cast<UINT32>(n)) : PropUI8(n);
        return {};
      }
      value = TextToValue(text, d.VarType,
                          d.Control == TridavControl::HistoryEdit ? TmoxStringCommit::Trimmed : TmoxStringCommit::AsTyped);
      return {};
    }
    case TridavControl::Unsupported:
      break;
  }
  return Refused(d, L"the dialog has no control for its type");
}

}  // namespace

namespace {

std::wstring CaptionOf(const Found &f) {
  const wchar_t *caption = f.Parameter.GetDisplayName();
  return CleanDisplayName(caption ? caption : L"");
}

// Parameters with a control that NAME names by caption or key; without any, hidden parameters
// that NAME names by key (the dialog cannot change those, but they write into the string).
std::vector<const Found *> Candidates(const std::vector<Found> &all, const std::wstring &name) {
  std::vector<const Found *> visible, hidden;
  for (const Found &f : all) {
    const UINT32 flags = f.Parameter.GetFlags();
    if (!(flags & CPF_ACTIVE)) continue;
    const wchar_t *key = f.Parameter.GetName();
    const bool keyMatches = key && *key && name == key;
    if (flags & CPF_HIDDEN) {
      if (keyMatches) hidden.push_back(&f);
    } else if (keyMatches || SameTextIgnoringCase(CaptionOf(f), name) ||
               SameTextIgnoringCase(RecordText(f.Parameter.GetDisplayName()), name)) {
      visible.push_back(&f);
    }
  }
  return visible.empty() ? hidden : visible;
}

}  // namespace

TridavSetResult ApplySetting(const TmoxParameterSetPtr &set, const std::wstring &name, const std::wstring &value) {
  const std::vector<Found> all = WalkSet(set);
  const std::vector<const Found *> matches = Candidates(all, name);
  if (matches.empty()) return {TridavSetCode::UnknownName, L"no parameter is named " + Quoted(name)};
  if (matches.size() > 1) {
    std::wstring which;
    for (const Found *f : matches) {
      const wchar_t *key = f->Parameter.GetName();
      which += (which.empty() ? L"" : L", ") + Quoted(CaptionOf(*f)) + (key ? L" (key " + std::wstring(key) + L")" : L"");
    }
    return {TridavSetCode::AmbiguousName, Quoted(name) + L" names several parameters: " + which};
  }

  const Found &f = *matches.front();
  TridavParameter d = Describe(f);
  if (d.Caption.empty()) d.Caption = name;
  if (!d.Enabled) return Refused(d, L"it is disabled now");
  TmoxPropVariant v;
  if (TridavSetResult r = ValueFor(f, d, value, v); r.Code != TridavSetCode::Applied) return r;
  const HRESULT hr = f.Parameter.SetValue(*v);
  if (FAILED(hr)) return Refused(d, L"refused " + Quoted(value) + L" (" + HResultTextW(hr) + L")");
  // A hidden parameter may only report what other parameters decide; say so instead of pretending.
  if (d.Hidden && ValueText(f.Parameter.GetValue()) != ValueText(*v))
    return Refused(d, L"it has no control and follows other parameters; it did not take " + Quoted(value));
  return {};
}
