#include "mox7zInParameters.h"

#include <algorithm>
#include <cstdint>

#include "mox7zDllParameters.h"
#include "mox7zOutParameters.h"
#include "mox7zParamText.h"
#include "mox7zPropertyString.h"
#include "moxShellFixedTexts.h"

namespace {

bool IsDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

// A message names the item as typed, its first 60 characters where it is longer.
TmoxInResult Failure(TmoxInCode code, const TmoxPropItem &item, const std::wstring &why) {
  constexpr std::size_t kShown = 60;
  const std::wstring shown = item.Text.size() > kShown ? item.Text.substr(0, kShown) + L"..." : item.Text;
  return {code, shown + L": " + why};
}

}  // namespace

TmoxInResult ParseInParameters(std::wstring_view text, std::vector<TmoxPropItem> &items) {
  TmoxPropItem bad;
  if (!ReadPropItems(text, items, bad))
    return Failure(TmoxInCode::NoItem, bad, FixedText(L"not a setting (KEY=VALUE, or KEY for a switch that is on)"));
  return {};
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
  const auto letter = [](wchar_t c) { return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z'); };
  const bool plain = !word.empty() && std::all_of(word.begin(), word.end(), letter);
  if (!plain) return L"values";
  const std::wstring lower = FoldedKey(word);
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
  if (entry.vt == VT_BSTR) return SameKey(ValueText(entry), ValueText(typed));
  if (entry.vt == VT_BOOL) return (entry.boolVal != 0) == (typed.boolVal != 0);
  return ValueText(entry) == ValueText(typed);
}

// The value ITEM stands for in a parameter of TYPE, as the string or a user writes it.
TmoxInResult ReadValue(const TmoxPropItem &item, VARTYPE type, TmoxPropVariant &value) {
  if (!item.HasValue && type != VT_BOOL) return Failure(TmoxInCode::Refused, item, FixedText(L"needs a value (KEY=VALUE)"));
  switch (type) {
    case VT_BOOL: {
      bool on = true;
      if (item.HasValue && !ParseSwitchWord(item.Value, on))
        return Failure(TmoxInCode::Refused, item, FixedText(L"not a switch (on, off, +, -, true, false)"));
      *value.Put() = PropBool(on);
      return {};
    }
    case VT_UI4:
    case VT_UI8: {
      std::uint64_t n = 0;
      if (!ParseSizeText(item.Value, n)) return Failure(TmoxInCode::Refused, item, FixedText(type == VT_UI8 ? L"not a size" : L"not a number"));
      if (type == VT_UI4 && n > 0xFFFFFFFFull) return Failure(TmoxInCode::Refused, item, FixedText(L"does not fit: it takes 0 to 4294967295"));
      *value.Put() = type == VT_UI4 ? PropUI4(static_cast<UINT32>(n)) : PropUI8(n);
      return {};
    }
    case VT_BSTR:
      value = TextToValue(item.Value, VT_BSTR);
      return {};
    default:
      return Failure(TmoxInCode::Refused, item, FixedText(L"the dialog has no control for its type"));
  }
}

// A fixed list takes only its entries: VALUE becomes the entry it names.
TmoxInResult PickEntry(const TmoxPropItem &item, const TmoxParameterPtr &p, const TmoxParameterAliasPtr &alias, TmoxPropVariant &value) {
  const UINT32 count = alias.GetAliasCount();
  for (UINT32 i = 0; i < count; ++i) {
    const PROPVARIANT entry = alias.GetAliasValue(i);
    if (!SameEntryValue(entry, *value)) continue;
    TmoxPropVariant copy;
    if (FAILED(PropConvert(entry, entry.vt, *copy.Put()))) break;
    value = std::move(copy);
    return {};
  }
  return Failure(TmoxInCode::Refused, item,
                 FormatFixedText(L"not one of the %1: %3", {PluralOf(CaptionOf(p)), Quoted(CaptionOf(p)), EntryList(alias)}));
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

// The parameter with ID when it is active and has a control.
TmoxParameterPtr FindShown(const TmoxParameterSetPtr &set, const GUID &id) {
  TmoxParameterPtr p = set.FindParameter(id);
  return p && Flagged(p, CPF_ACTIVE) && !Flagged(p, CPF_HIDDEN) ? p : TmoxParameterPtr{};
}

std::wstring NameOf(const TmoxParameterPtr &p) {
  const wchar_t *name = p ? p.GetName() : nullptr;
  return name ? name : L"";
}

bool HasEntry(const TmoxParameterPtr &p, UINT32 value) {
  const TmoxParameterAliasPtr alias = p ? QueryAliases(p) : TmoxParameterAliasPtr{};
  const UINT32 count = alias ? alias.GetAliasCount() : 0;
  for (UINT32 i = 0; i < count; ++i) {
    const PROPVARIANT v = alias.GetAliasValue(i);
    if (v.vt == VT_UI4 && v.ulVal == value) return true;
  }
  return false;
}

// A format's settings as the user left them, so that a refused string can put them back: for
// every method, the values its controls show (the level first, as it drives the others), the
// chosen method last. Taking it also learns every key the format has under any method.
class TmoxSetSnapshot {
 public:
  explicit TmoxSetSnapshot(const TmoxParameterSetPtr &set) : FSet(set) {
    const TmoxParameterPtr method = FindShown(set, CPID_COMPRESSION_METHOD);
    const TmoxParameterAliasPtr methods = method ? QueryAliases(method) : TmoxParameterAliasPtr{};
    if (!methods) {
      FStates.push_back(Take({}));
      return;
    }
    TmoxPropVariant chosen;
    CheckHResult(PropConvert(method.GetValue(), method.GetVarType(), *chosen.Put()));
    for (UINT32 i = 0, count = methods.GetAliasCount(); i < count; ++i) {
      TmoxPropVariant value;
      CheckHResult(PropConvert(methods.GetAliasValue(i), method.GetVarType(), *value.Put()));
      if (ValueText(*value) == ValueText(*chosen)) continue;
      method.SetValue(*value);
      FStates.push_back(Take(std::move(value)));
    }
    method.SetValue(*chosen);
    FStates.push_back(Take(std::move(chosen)));
  }

  void Restore() const {
    FSet.Reset();
    const TmoxParameterPtr method = FindShown(FSet, CPID_COMPRESSION_METHOD);
    for (const State &state : FStates) {
      if (method && state.Method->vt != VT_EMPTY) method.SetValue(*state.Method);
      for (const Setting &s : state.Settings) {
        const TmoxParameterPtr p = FSet.FindParameter(s.ID);
        if (p && Flagged(p, CPF_ACTIVE | CPF_ENABLED)) p.SetValue(*s.Value);
      }
    }
  }

  // The caption of the setting KEY names under some method ("0d": "Dictionary size"); null when
  // no method has it.
  const std::wstring *CaptionOfKey(const std::wstring &key) const {
    for (const auto &[known, caption] : FKeys)
      if (SameKey(known, key)) return &caption;
    return nullptr;
  }

 private:
  struct Setting {
    GUID ID;
    TmoxPropVariant Value;
  };
  struct State {
    TmoxPropVariant Method;
    std::vector<Setting> Settings;
  };

  State Take(TmoxPropVariant method) {
    State state{std::move(method), {}};
    const UINT32 count = FSet.CheckedCount();
    for (UINT32 i = 0; i < count; ++i) {
      const TmoxParameterPtr p = FSet.QueryParameter(i);
      if (!Flagged(p, CPF_ACTIVE)) continue;
      if (const std::wstring key = NameOf(p); !key.empty()) FKeys.emplace_back(key, CaptionOf(p));
      const GUID id = p.GetID();
      if (Flagged(p, CPF_HIDDEN) || !Flagged(p, CPF_ENABLED) || id == CPID_COMPRESSION_METHOD) continue;
      Setting s{id, {}};
      if (FAILED(PropConvert(p.GetValue(), p.GetVarType(), *s.Value.Put()))) continue;
      const bool level = id == CPID_COMPRESSION_LEVEL;
      state.Settings.insert(level ? state.Settings.begin() : state.Settings.end(), std::move(s));
    }
    return state;
  }

  const TmoxParameterSetPtr &FSet;
  std::vector<State> FStates;
  std::vector<std::pair<std::wstring, std::wstring>> FKeys;
};

// Applies the items of one string to a format's set, as 7-Zip's command line reads them: from
// the format's own settings, the method first, then the level, then every other item in order. A
// level sets what it derives only where nothing says otherwise, so an item wins over the level
// wherever it stands in the line, and a later item over an earlier one of the same key.
class TmoxInApplier {
 public:
  TmoxInApplier(const TmoxParameterSetPtr &set, std::wstring_view setName, std::wstring_view formatName,
                const TmoxSetSnapshot &known)
      : FSet(set), FSetName(setName), FFormatName(formatName), FKnown(known) {}

  TmoxInResult Apply(const std::vector<TmoxPropItem> &items) {
    FSet.Reset();
    const TmoxParameterPtr method = FindShown(FSet, CPID_COMPRESSION_METHOD);
    const TmoxParameterPtr level = FindShown(FSet, CPID_COMPRESSION_LEVEL);
    std::vector<TmoxPropItem> methods, levels, rest;
    for (const TmoxPropItem &given : items) {
      // "-tNAME" says which format the line is for; it must be the chosen one.
      if (given.FormatSwitch) {
        if (!SameKey(given.Value, FFormatName))
          return Failure(TmoxInCode::UnknownKey, given,
                         FormatFixedText(L"the line is for the format %1; the chosen format is %2", {given.Value, FSetName}));
        continue;
      }
      const TmoxPropItem item = WithJoinedValue(given, NameOf(method), level);
      if (method && SameKey(item.Key, NameOf(method))) {
        TmoxPropItem named;
        std::vector<TmoxPropItem> properties;
        if (!SplitMethodProperties(item, named, properties))
          return Failure(TmoxInCode::NoItem, item, FixedText(L"not a method with its properties (METHOD:KEY=VALUE:...)"));
        methods.push_back(std::move(named));
        rest.insert(rest.end(), properties.begin(), properties.end());
      } else if (level && IsLevelKey(item.Key, level)) {
        levels.push_back(item);
      } else {
        rest.push_back(item);
      }
    }
    for (const TmoxPropItem &item : methods)
      if (TmoxInResult r = ApplyTo(item, method); !r.Ok()) return r;
    for (const TmoxPropItem &item : levels)
      if (TmoxInResult r = ApplyLevel(item, level); !r.Ok()) return r;
    if (!methods.empty() && IsStoreOfACompressingMethod(level))
      return Failure(TmoxInCode::Refused, methods.back(),
                     FixedText(L"a method does not apply at level Store (7-Zip would compress with it at its lowest level)"));
    if (const TmoxParameterPtr threads = FindShown(FSet, CPID_THREADS); threads && Flagged(threads, CPF_ENABLED))
      FLevelThreads = ValueText(threads.GetValue());
    for (const TmoxPropItem &item : rest)
      if (TmoxInResult r = ApplyItem(item); !r.Ok()) return r;
    return {};
  }

 private:
  // The level's own key ("x" in xz) or that of a hidden parameter that reports it ("x" in 7z).
  bool IsLevelKey(const std::wstring &key, const TmoxParameterPtr &level) const {
    if (SameKey(key, NameOf(level))) return true;
    std::vector<TmoxParameterPtr> visible, hidden;
    FindKey(key, visible, hidden);
    if (!visible.empty() || hidden.size() != 1) return false;
    const GUID *reported = LookUp(kReportedParameters, hidden.front().GetID(), &Tmox7zReportRec::Report, &Tmox7zReportRec::Reported);
    return reported && *reported == CPID_COMPRESSION_LEVEL;
  }

  // "-mx9" is "x=9" where its key names nothing and its letters name the method, the level or
  // any setting; other items as they are.
  TmoxPropItem WithJoinedValue(const TmoxPropItem &item, const std::wstring &methodKey, const TmoxParameterPtr &level) const {
    TmoxPropItem split;
    if (SameKey(item.Key, methodKey) || (level && IsLevelKey(item.Key, level)) || Names(item.Key) ||
        !SplitJoinedValue(item, split))
      return item;
    return split;
  }

  bool Names(const std::wstring &key) const {
    std::vector<TmoxParameterPtr> visible, hidden;
    FindKey(key, visible, hidden);
    if (visible.empty() && hidden.empty() && !IsDigit(key[0])) FindKey(L"0" + key, visible, hidden);
    return !visible.empty() || !hidden.empty() || FKnown.CaptionOfKey(key) || FKnown.CaptionOfKey(L"0" + key);
  }

  // "-mx" alone is 7-Zip's highest level. A level an encoder takes as sub-method plus level
  // (kPackedLevels: Lizard's 15) chooses the sub-method, then the level.
  TmoxInResult ApplyLevel(TmoxPropItem item, const TmoxParameterPtr &level) {
    if (!item.HasValue) item = TmoxPropItem{item.Text, item.Key, L"9", true};
    std::uint64_t n = 0;
    if (ParseSizeText(item.Value, n) && n <= 0xFFFFFFFFull && !HasEntry(level, static_cast<UINT32>(n)))
      for (const Tmox7zPackedLevelRec &packed : kPackedLevels) {
        const TmoxParameterPtr sub = FindShown(FSet, packed.SubMethod);
        const auto value = static_cast<UINT32>(n);
        if (!sub || !Flagged(sub, CPF_ENABLED) || !HasEntry(sub, value / packed.Step * packed.Step) ||
            !HasEntry(level, value % packed.Step))
          continue;
        CheckHResult(sub.SetValue(PropUI4(value / packed.Step * packed.Step)));
        item.Value = std::to_wstring(value % packed.Step);
        break;
      }
    return ApplyTo(item, level);
  }

  // Whether the level is Store while the chosen method could compress: 7-Zip stores at level 0 only
  // while no method is named.
  static bool IsStoreOfACompressingMethod(const TmoxParameterPtr &level) {
    const PROPVARIANT v = level ? level.GetValue() : PROPVARIANT{};
    if (v.vt != VT_UI4 || v.ulVal != 0) return false;
    const TmoxParameterAliasPtr alias = QueryAliases(level);
    for (UINT32 i = 0, count = alias ? alias.GetAliasCount() : 0; i < count; ++i) {
      const PROPVARIANT entry = alias.GetAliasValue(i);
      if (entry.vt == VT_UI4 && entry.ulVal != 0) return true;
    }
    return false;
  }

  // The active parameters with KEY, those with a control apart from the hidden ones.
  void FindKey(const std::wstring &key, std::vector<TmoxParameterPtr> &visible, std::vector<TmoxParameterPtr> &hidden) const {
    const UINT32 count = FSet.CheckedCount();
    for (UINT32 i = 0; i < count; ++i) {
      TmoxParameterPtr p = FSet.QueryParameter(i);
      const wchar_t *name = p.GetName();
      if (!Flagged(p, CPF_ACTIVE) || !name || !SameKey(name, key)) continue;
      (Flagged(p, CPF_HIDDEN) ? hidden : visible).push_back(std::move(p));
    }
  }

  TmoxInResult ApplyItem(const TmoxPropItem &item) {
    std::vector<TmoxParameterPtr> visible, hidden;
    FindKey(item.Key, visible, hidden);
    // Keys of a method's settings carry the method's number; as on 7-Zip's command line, a key
    // without one ("-md=64m") is the first method's ("0d").
    std::wstring key = item.Key;
    if (visible.empty() && hidden.empty() && !IsDigit(item.Key[0])) {
      FindKey(L"0" + item.Key, visible, hidden);
      if (FKnown.CaptionOfKey(L"0" + item.Key)) key = L"0" + item.Key;
    }
    if (visible.size() == 1) return ApplyTo(item, visible.front());
    if (visible.size() > 1 || hidden.size() > 1) return Failure(TmoxInCode::UnknownKey, item, FormatFixedText(L"names several settings in %1", {FSetName}));
    if (hidden.size() == 1) return ApplyToReport(item, hidden.front());
    if (TmoxPropItem split; SplitJoinedValue(item, split)) return ApplyItem(split);
    if (const std::wstring *caption = FKnown.CaptionOfKey(key))
      return Failure(TmoxInCode::Refused, item, FormatFixedText(L"%1 does not apply now", {Quoted(*caption)}));
    return Failure(TmoxInCode::UnknownKey, item, FormatFixedText(L"no such setting in %1", {FSetName}));
  }

  // A hidden parameter: its value goes to the parameter it reports while that applies. Threads
  // that do not apply (PPMd, Store) take any count, as the archive does not depend on it; any other
  // report only a repetition of what it writes.
  TmoxInResult ApplyToReport(const TmoxPropItem &item, const TmoxParameterPtr &report) {
    const GUID *reported = LookUp(kReportedParameters, report.GetID(), &Tmox7zReportRec::Report, &Tmox7zReportRec::Reported);
    const TmoxParameterPtr target = reported ? FindShown(FSet, *reported) : TmoxParameterPtr{};
    const bool threads = reported && *reported == CPID_THREADS;
    bool on = true;
    if (threads && report.GetID() == CPID_NAMED_THREADS && item.HasValue && ParseSwitchWord(item.Value, on) && !on)
      return Failure(TmoxInCode::Refused, item,
                     FixedText(L"with no thread count named the format writes another stream, which the dialog does not write"));
    const TmoxPropItem given = threads ? WithThreadCount(item) : item;
    if (target && Flagged(target, CPF_ENABLED)) return ApplyTo(given, target);
    TmoxPropVariant value;
    if (TmoxInResult r = ReadValue(given, report.GetVarType(), value); !r.Ok()) return r;
    const std::wstring now = ValueText(report.GetValue());
    if (threads || SameKey(ValueText(*value), now)) return {};
    return Failure(TmoxInCode::Refused, item, FormatFixedText(L"it reports what other settings decide, and writes %1 now", {now}));
  }

  // 7-Zip's thread switch: "mt", "mt=on" (and +, true) is the count the level chooses, "mt=off" one.
  TmoxPropItem WithThreadCount(const TmoxPropItem &item) const {
    bool on = true;
    if (item.HasValue && !ParseSwitchWord(item.Value, on)) return item;
    return TmoxPropItem{item.Text, item.Key, on ? (FLevelThreads.empty() ? L"1" : FLevelThreads) : L"1", true};
  }

  TmoxInResult ApplyTo(const TmoxPropItem &item, const TmoxParameterPtr &p) {
    TmoxPropVariant value;
    if (!ReadSwitchedSize(item, p, value) && !ReadExponentSize(item, p, value))
      if (TmoxInResult r = ReadValue(item, p.GetVarType(), value); !r.Ok()) return r;
    if (const TmoxParameterAliasPtr alias = QueryAliases(p); alias && IsFixedList(p))
      if (TmoxInResult r = PickEntry(item, p, alias, value); !r.Ok()) return r;
    if (!Flagged(p, CPF_ENABLED)) {
      // A switch turned off while its enabler is off ("he=off" without encryption) says what is so.
      if (value->vt == VT_BOOL && !value->boolVal && Enabler(p)) return {};
      SwitchOnEnabler(p);
    }
    if (!Flagged(p, CPF_ENABLED)) return Failure(TmoxInCode::Refused, item, FormatFixedText(L"%1 does not apply now", {Quoted(CaptionOf(p))}));
    const HRESULT hr = p.SetValue(*value);
    if (FAILED(hr)) return Failure(TmoxInCode::Refused, item, FormatFixedText(L"%1 refused it (%2)", {Quoted(CaptionOf(p)), HResultText(hr)}));
    return {};
  }

  // A size that a switch word names ("s=off" is non-solid): true when ITEM gave one.
  static bool ReadSwitchedSize(const TmoxPropItem &item, const TmoxParameterPtr &p, TmoxPropVariant &value) {
    bool on = false;
    if (!item.HasValue || p.GetVarType() != VT_UI8 || !ParseSwitchWord(item.Value, on)) return false;
    for (const Tmox7zSwitchedSizeRec &r : kSwitchedSizes)
      if (r.ID == p.GetID()) {
        *value.Put() = PropUI8(on ? r.On : r.Off);
        return true;
      }
    return false;
  }

  // 7-Zip's exponent for a size ("d=24" is 2^24 bytes): true when ITEM gave one.
  static bool ReadExponentSize(const TmoxPropItem &item, const TmoxParameterPtr &p, TmoxPropVariant &value) {
    std::uint64_t size = 0;
    if (!item.HasValue || p.GetVarType() != VT_UI8 || !ParseSizeExponent(item.Value, size)) return false;
    if (std::find(std::begin(kExponentSizes), std::end(kExponentSizes), p.GetID()) == std::end(kExponentSizes)) return false;
    *value.Put() = PropUI8(size);
    return true;
  }

  // The switch without a key of its own that P follows (the encryption settings follow "Encrypt
  // archive"), when it applies; null otherwise.
  TmoxParameterPtr Enabler(const TmoxParameterPtr &p) const {
    const GUID *id = LookUp(kEnablingSwitches, p.GetID(), &Tmox7zEnablerRec::Dependent, &Tmox7zEnablerRec::Switch);
    TmoxParameterPtr s = id ? FSet.FindParameter(*id) : TmoxParameterPtr{};
    if (!s || !Flagged(s, CPF_ACTIVE | CPF_ENABLED) || s.GetVarType() != VT_BOOL || !NameOf(s).empty()) return {};
    return s;
  }

  // Such a setting is written only while its switch is on, so its item switches it on.
  void SwitchOnEnabler(const TmoxParameterPtr &p) {
    if (const TmoxParameterPtr s = Enabler(p)) s.SetValue(PropBool(true));
  }

  const TmoxParameterSetPtr &FSet;
  std::wstring FSetName;
  std::wstring FFormatName;  // what 7-Zip's -t switch calls the format
  const TmoxSetSnapshot &FKnown;
  std::wstring FLevelThreads;  // the thread count the method and level chose, as text
};

}  // namespace

TmoxInResult ApplyInParameters(const TmoxParameterSetPtr &set, std::wstring_view text, std::wstring_view setName,
                               std::wstring_view formatName) {
  std::vector<TmoxPropItem> items;
  if (TmoxInResult r = ParseInParameters(text, items); !r.Ok()) return r;
  const TmoxSetSnapshot before(set);
  try {
    TmoxInResult r = TmoxInApplier(set, setName, formatName, before).Apply(items);
    if (!r.Ok()) before.Restore();
    return r;
  } catch (...) {
    before.Restore();
    throw;
  }
}
