#include "mox7zInParameters.h"

#include <algorithm>
#include <cstdint>
#include <cwctype>

#include "mox7zDllParameters.h"
#include "mox7zOutParameters.h"
#include "mox7zParamText.h"

namespace {

bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n'; }

wchar_t Lower(wchar_t c) { return static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c))); }

bool SameText(std::wstring_view a, std::wstring_view b) {
  const auto same = [](wchar_t x, wchar_t y) { return Lower(x) == Lower(y); };
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), same);
}

bool IsDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

TmoxInResult Failure(TmoxInCode code, const TmoxInItem &item, const std::wstring &why) {
  return {code, item.Text + L": " + why};
}

// One item: KEY=VALUE, KEY, KEY+ or KEY-, after an optional "-m".
bool ReadItem(std::wstring_view text, TmoxInItem &item) {
  item = TmoxInItem{std::wstring(text), {}, {}, false};
  if (text.size() > 2 && text[0] == L'-' && Lower(text[1]) == L'm') text.remove_prefix(2);
  const std::size_t eq = text.find(L'=');
  if (eq == std::wstring_view::npos) {
    if (!text.empty() && (text.back() == L'+' || text.back() == L'-')) {
      item.Value = text.back();
      item.HasValue = true;
      text.remove_suffix(1);
    }
    item.Key = text;
  } else {
    item.Key = text.substr(0, eq);
    item.Value = text.substr(eq + 1);
    item.HasValue = true;  // an empty text is a value too: "KEY=" is how an empty string is written
  }
  return !item.Key.empty() && item.Key.find_first_of(L"+-") != 0;
}

// 7-Zip's command line also writes a value straight after a key of letters ("-mx9", "-mmt4",
// "-md64m"): ITEM read that way, when it has no value of its own and a digit follows its letters.
bool SplitJoinedValue(const TmoxInItem &item, TmoxInItem &split) {
  if (item.HasValue) return false;
  const std::size_t digit = item.Key.find_first_of(L"0123456789");
  if (digit == 0 || digit == std::wstring::npos) return false;
  const auto letter = [](wchar_t c) { return c < 128 && std::iswalpha(static_cast<wint_t>(c)); };
  if (!std::all_of(item.Key.begin(), item.Key.begin() + static_cast<std::ptrdiff_t>(digit), letter)) return false;
  split = TmoxInItem{item.Text, item.Key.substr(0, digit), item.Key.substr(digit), true};
  return true;
}

}  // namespace

TmoxInResult ParseInParameters(std::wstring_view text, std::vector<TmoxInItem> &items) {
  items.clear();
  std::size_t i = 0;
  while (i < text.size()) {
    if (IsBlank(text[i])) {
      ++i;
      continue;
    }
    std::size_t end = i;
    while (end < text.size() && !IsBlank(text[end])) ++end;
    TmoxInItem item;
    if (!ReadItem(text.substr(i, end - i), item))
      return Failure(TmoxInCode::NoItem, item, L"not a setting (KEY=VALUE, or KEY for a switch that is on)");
    items.push_back(std::move(item));
    i = end;
  }
  return {};
}

bool ParseSwitchWord(std::wstring_view text, bool &on) noexcept {
  static constexpr struct {
    std::wstring_view Word;
    bool On;
  } kWords[] = {{L"on", true}, {L"+", true}, {L"true", true}, {L"off", false}, {L"-", false}, {L"false", false}};
  for (const auto &w : kWords)
    if (SameText(text, w.Word)) {
      on = w.On;
      return true;
    }
  return false;
}

bool ParseSizeText(std::wstring_view text, std::uint64_t &value) noexcept {
  const bool negative = !text.empty() && text[0] == L'-';
  if (negative) text.remove_prefix(1);
  std::size_t digits = 0;
  while (digits < text.size() && IsDigit(text[digits])) ++digits;
  if (digits == 0) return false;
  std::wstring_view suffix = text.substr(digits);
  unsigned shift = 0;
  if (!suffix.empty() && !negative) {
    switch (Lower(suffix[0])) {
      case L'b': shift = 0; break;
      case L'k': shift = 10; break;
      case L'm': shift = 20; break;
      case L'g': shift = 30; break;
      default: return false;
    }
    suffix.remove_prefix(1);
    if (shift != 0 && !suffix.empty() && Lower(suffix[0]) == L'b') suffix.remove_prefix(1);
  }
  if (!suffix.empty()) return false;
  // The written form of VT_UI8 is signed: the upper half of 64 bits reads negative.
  const std::uint64_t max = negative ? (1ull << 63) : (~0ull >> shift);
  std::uint64_t n = 0;
  for (wchar_t c : text.substr(0, digits)) {
    const auto digit = static_cast<std::uint64_t>(c - L'0');
    if (n > (max - digit) / 10) return false;
    n = n * 10 + digit;
  }
  value = negative ? (n == 0 ? 0 : ~n + 1) : n << shift;
  return !negative || n != 0;
}

namespace {

bool Flagged(const TmoxParameterPtr &p, UINT32 flags) { return (p.GetFlags() & flags) == flags; }

std::wstring Quoted(const std::wstring &s) { return L"\"" + s + L"\""; }

std::wstring CaptionOf(const TmoxParameterPtr &p) {
  const wchar_t *caption = p.GetDisplayName();
  return CleanDisplayName(caption ? caption : L"");
}

// "levels" for "Compression level", "passes" for "Number of passes": what a list holds, said
// with its caption's last word; "values" where that is no plain word.
std::wstring PluralOf(const std::wstring &caption) {
  const std::wstring word = caption.substr(caption.find_last_of(L' ') + 1);
  const auto letter = [](wchar_t c) { return c < 128 && std::iswalpha(static_cast<wint_t>(c)); };
  const bool plain = !word.empty() && std::all_of(word.begin(), word.end(), letter);
  if (!plain) return L"values";
  std::wstring lower;
  for (wchar_t c : word) lower += Lower(c);
  return lower.back() == L's' ? lower : lower + L"s";
}

// The entries of a list as "value (caption)", or the value alone where the caption repeats it.
std::wstring EntryList(const TmoxParameterAliasPtr &alias) {
  std::wstring list;
  const UINT32 count = alias.GetAliasCount();
  for (UINT32 i = 0; i < count; ++i) {
    const PROPVARIANT value = alias.GetAliasValue(i);
    const std::wstring valueText = ValueText(value);
    const wchar_t *name = alias.GetAliasDisplayName(i);
    const std::wstring caption = CleanDisplayName(name ? name : L"", value);
    const bool repeated = caption == valueText || caption.empty();
    list += (list.empty() ? L"" : L", ") + (repeated ? valueText : valueText + L" (" + caption + L")");
  }
  return list;
}

// Whether list entry VALUE is the one TYPED stands for: numbers by value, texts in any case.
bool SameEntryValue(const PROPVARIANT &entry, const PROPVARIANT &typed) {
  if (entry.vt != typed.vt) return false;
  if (entry.vt == VT_BSTR) return SameText(ValueText(entry), ValueText(typed));
  if (entry.vt == VT_BOOL) return (entry.boolVal != 0) == (typed.boolVal != 0);
  return ValueText(entry) == ValueText(typed);
}

// The value ITEM stands for in a parameter of TYPE, as the string or a user writes it.
TmoxInResult ReadValue(const TmoxInItem &item, VARTYPE type, TmoxPropVariant &value) {
  if (!item.HasValue && type != VT_BOOL) return Failure(TmoxInCode::Refused, item, L"needs a value (KEY=VALUE)");
  switch (type) {
    case VT_BOOL: {
      bool on = true;
      if (item.HasValue && !ParseSwitchWord(item.Value, on))
        return Failure(TmoxInCode::Refused, item, L"not a switch (on, off, +, -, true, false)");
      *value.Put() = PropBool(on);
      return {};
    }
    case VT_UI4:
    case VT_UI8: {
      std::uint64_t n = 0;
      if (!ParseSizeText(item.Value, n)) return Failure(TmoxInCode::Refused, item, type == VT_UI8 ? L"not a size" : L"not a number");
      if (type == VT_UI4 && n > 0xFFFFFFFFull) return Failure(TmoxInCode::Refused, item, L"does not fit: it takes 0 to 4294967295");
      *value.Put() = type == VT_UI4 ? PropUI4(static_cast<UINT32>(n)) : PropUI8(n);
      return {};
    }
    case VT_BSTR:
      value = TextToValue(item.Value, VT_BSTR);
      return {};
    default:
      return Failure(TmoxInCode::Refused, item, L"the dialog has no control for its type");
  }
}

// A fixed list takes only its entries: VALUE becomes the entry it names.
TmoxInResult PickEntry(const TmoxInItem &item, const TmoxParameterPtr &p, const TmoxParameterAliasPtr &alias, TmoxPropVariant &value) {
  const UINT32 count = alias.GetAliasCount();
  for (UINT32 i = 0; i < count; ++i) {
    const PROPVARIANT entry = alias.GetAliasValue(i);
    if (!SameEntryValue(entry, *value)) continue;
    TmoxPropVariant copy;
    if (FAILED(PropConvert(entry, entry.vt, *copy.Put()))) break;
    value = std::move(copy);
    return {};
  }
  return Failure(TmoxInCode::Refused, item, L"not one of the " + PluralOf(CaptionOf(p)) + L": " + EntryList(alias));
}

bool IsFixedList(const TmoxParameterPtr &p) { return (p.GetFlags() & (CPF_ALIAS_LIST | CPF_STRICT_ALIASES)) != 0; }

std::wstring HResultText(HRESULT hr) {
  static const wchar_t kHex[] = L"0123456789ABCDEF";
  std::wstring text = L"0x";
  for (int shift = 28; shift >= 0; shift -= 4) text += kHex[(static_cast<std::uint32_t>(hr) >> shift) & 0xF];
  return text;
}

template <std::size_t N, class Rec, class Member>
const GUID *LookUp(const Rec (&table)[N], const GUID &id, Member key, Member result) {
  for (const Rec &r : table)
    if (r.*key == id) return &(r.*result);
  return nullptr;
}

// Applies the items of one string to a set, as a user's changes.
class TmoxInApplier {
 public:
  TmoxInApplier(const TmoxParameterSetPtr &set, std::wstring_view setName) : FSet(set), FSetName(setName) {}

  // Every item in order. The first error ends it, except with LENIENT, which passes over items
  // that no longer apply, and for an item given to a report (a level given before the method
  // belongs to that method): its error is kept for a second pass, which ApplyAll asks for.
  TmoxInResult ApplyAll(const std::vector<TmoxInItem> &items, bool lenient) {
    FReports.clear();
    FReportRefused = {};
    for (const TmoxInItem &item : items) {
      FToReport = false;
      TmoxInResult r = ApplyItem(item);
      if (r.Ok() || lenient) continue;
      if (!FToReport) return r;
    }
    return {};
  }

  // Whether a second pass is needed: a report refused its value, or lost it to a later item.
  bool ReportsPending() const {
    return !FReportRefused.Ok() ||
           std::any_of(FReports.begin(), FReports.end(), [](const Report &r) { return ValueText(r.Parameter.GetValue()) != r.Expected; });
  }
  // The second pass: every item again over what the first left; only reports may fail now.
  TmoxInResult ApplyReportsAgain(const std::vector<TmoxInItem> &items) {
    ApplyAll(items, true);
    return FReportRefused;
  }

 private:
  struct Report {
    TmoxParameterPtr Parameter;
    std::wstring Expected;
  };

  // The active parameters with KEY, those with a control apart from the hidden ones.
  void FindKey(const std::wstring &key, std::vector<TmoxParameterPtr> &visible, std::vector<TmoxParameterPtr> &hidden) const {
    const UINT32 count = FSet.CheckedCount();
    for (UINT32 i = 0; i < count; ++i) {
      TmoxParameterPtr p = FSet.QueryParameter(i);
      const wchar_t *name = p.GetName();
      if (!Flagged(p, CPF_ACTIVE) || !name || !SameText(name, key)) continue;
      (Flagged(p, CPF_HIDDEN) ? hidden : visible).push_back(std::move(p));
    }
  }

  TmoxInResult ApplyItem(const TmoxInItem &item) {
    std::vector<TmoxParameterPtr> visible, hidden;
    FindKey(item.Key, visible, hidden);
    // Keys of a method's settings carry the method's number; as on 7-Zip's command line, a key
    // without one ("-md=64m") is the first method's ("0d").
    if (visible.empty() && hidden.empty() && !IsDigit(item.Key[0])) FindKey(L"0" + item.Key, visible, hidden);
    if (visible.size() == 1) return ApplyTo(item, visible.front());
    if (visible.size() > 1 || hidden.size() > 1) return Failure(TmoxInCode::UnknownKey, item, L"names several settings in " + FSetName);
    if (hidden.size() == 1) return ApplyToReport(item, hidden.front());
    if (TmoxInItem split; SplitJoinedValue(item, split)) return ApplyItem(split);
    return Failure(TmoxInCode::UnknownKey, item, L"no such setting in " + FSetName);
  }

  // A hidden parameter: its value goes to the parameter it reports while that applies; otherwise
  // only a repetition of what it writes is accepted.
  TmoxInResult ApplyToReport(const TmoxInItem &item, const TmoxParameterPtr &report) {
    if (const GUID *reported = LookUp(kReportedParameters, report.GetID(), &Tmox7zReportRec::Report, &Tmox7zReportRec::Reported)) {
      const TmoxParameterPtr target = FSet.FindParameter(*reported);
      if (target && Flagged(target, CPF_ACTIVE | CPF_ENABLED) && !Flagged(target, CPF_HIDDEN)) {
        FToReport = true;
        TmoxInResult r = ApplyTo(item, target);
        if (!r.Ok() && FReportRefused.Ok()) FReportRefused = r;
        if (r.Ok()) FReports.push_back({report, ValueText(target.GetValue())});
        return r;
      }
    }
    TmoxPropVariant value;
    if (TmoxInResult r = ReadValue(item, report.GetVarType(), value); !r.Ok()) return r;
    const std::wstring now = ValueText(report.GetValue());
    if (SameText(ValueText(*value), now)) return {};
    return Failure(TmoxInCode::Refused, item, L"it reports what other settings decide, and writes " + now + L" now");
  }

  TmoxInResult ApplyTo(const TmoxInItem &item, const TmoxParameterPtr &p) {
    TmoxPropVariant value;
    if (!ReadSwitchedSize(item, p, value))
      if (TmoxInResult r = ReadValue(item, p.GetVarType(), value); !r.Ok()) return r;
    if (const TmoxParameterAliasPtr alias = QueryAliases(p); alias && IsFixedList(p))
      if (TmoxInResult r = PickEntry(item, p, alias, value); !r.Ok()) return r;
    if (!Flagged(p, CPF_ENABLED)) SwitchOnEnabler(p);
    if (!Flagged(p, CPF_ENABLED)) return Failure(TmoxInCode::Refused, item, Quoted(CaptionOf(p)) + L" does not apply now");
    const HRESULT hr = p.SetValue(*value);
    if (FAILED(hr)) return Failure(TmoxInCode::Refused, item, Quoted(CaptionOf(p)) + L" refused it (" + HResultText(hr) + L")");
    return {};
  }

  // A size that a switch word names ("s=off" is non-solid): true when ITEM gave one.
  static bool ReadSwitchedSize(const TmoxInItem &item, const TmoxParameterPtr &p, TmoxPropVariant &value) {
    bool on = false;
    if (!item.HasValue || p.GetVarType() != VT_UI8 || !ParseSwitchWord(item.Value, on)) return false;
    for (const Tmox7zSwitchedSizeRec &r : kSwitchedSizes)
      if (r.ID == p.GetID()) {
        *value.Put() = PropUI8(on ? r.On : r.Off);
        return true;
      }
    return false;
  }

  // A setting that follows a switch without a key of its own (the encryption settings follow
  // "Encrypt archive") is written only while that is on, so its item switches it on.
  void SwitchOnEnabler(const TmoxParameterPtr &p) {
    const GUID *id = LookUp(kEnablingSwitches, p.GetID(), &Tmox7zEnablerRec::Dependent, &Tmox7zEnablerRec::Switch);
    if (!id) return;
    const TmoxParameterPtr s = FSet.FindParameter(*id);
    if (!s || !Flagged(s, CPF_ACTIVE | CPF_ENABLED) || s.GetVarType() != VT_BOOL) return;
    const wchar_t *key = s.GetName();
    if (key && *key) return;  // a switch with a key is written, and set by its own item
    s.SetValue(PropBool(true));
  }

  const TmoxParameterSetPtr &FSet;
  std::wstring FSetName;
  std::vector<Report> FReports;
  bool FToReport = false;       // the item being applied went to a reported parameter
  TmoxInResult FReportRefused;  // the first error of such an item
};

// Reset, then every item; a report that lost its value to a later item (a level given before
// the method) is given it again by a second pass, which passes over items that no longer apply.
TmoxInResult ResetAndApply(const TmoxParameterSetPtr &set, const std::vector<TmoxInItem> &items, std::wstring_view setName,
                           bool lenient) {
  set.Reset();
  TmoxInApplier applier(set, setName);
  TmoxInResult r = applier.ApplyAll(items, lenient);
  if (r.Ok() && applier.ReportsPending()) r = applier.ApplyReportsAgain(items);
  return lenient ? TmoxInResult{} : r;
}

}  // namespace

TmoxInResult ApplyInParameters(const TmoxParameterSetPtr &set, std::wstring_view text, std::wstring_view setName) {
  std::vector<TmoxInItem> items;
  if (TmoxInResult r = ParseInParameters(text, items); !r.Ok()) return r;
  const std::wstring previous = BuildOutParameters(set.Get());
  const auto restore = [&] {
    std::vector<TmoxInItem> before;
    ParseInParameters(previous, before);
    ResetAndApply(set, before, setName, true);
  };
  try {
    TmoxInResult r = ResetAndApply(set, items, setName, false);
    if (!r.Ok()) restore();
    return r;
  } catch (...) {
    restore();
    throw;
  }
}
