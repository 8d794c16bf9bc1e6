/*
 * Walks one parameter set through its interface tables and reports to a sink, check by check, what
 * broke a rule. CheckParameterSet builds a TSetChecker and calls Run, which discovers the
 * parameters, judges what they describe, changes their values, counts references and finally
 * releases the set. Discovery fills FParams, which the later stages read, so the stages depend on
 * their order. Module values are copied into TValue before they are compared or printed, because a
 * later call may change what the module shows. The table of names and rules at the top serves
 * CheckList and CheckRule, while the checks themselves name their entries by literal.
 */
#include "ridavCheckRules.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>
#include <vector>

#include "mox7zPropertyString.h"
#include "moxErrorText.h"
#include "moxText.h"

namespace {

// The entries stand in the order the checks run. The set checks repeat these names as literals in
// TSetChecker, so a new or renamed check must be changed in both places, or CheckRule answers null
// for the name the sink is told.
constexpr TridavCheckInfo kChecks[] = {
    {kCheckLoads, "the module loads as a library"},
    {kCheckRunsToEnd, "the module's process runs every check to the end without crashing or hanging"},
    {"item-ids", "GetItemID answers S_OK for every index below GetCount"},
    {"item-id-past-end", "GetItemID with the index GetCount answers E_INVALIDARG and leaves the identifier alone"},
    {"query-item", "QueryItem hands out ICompressParameter for every listed identifier, never S_OK without an object"},
    {"unique-ids", "no two parameters of a set share an identifier"},
    {"flag-bits", "GetFlags uses only the defined bits 0x01 to 0x20"},
    {"value-type", "GetVarType is VT_BSTR, VT_BOOL, VT_UI4 or VT_UI8, and GetValue carries that type"},
    {"display-name", "GetDisplayName is never null, and a visible parameter (active, not hidden) has a caption"},
    {"alias-index",
     "a parameter answers ICompressParameterAlias only with at least one alias, and GetAliasIndex is below "
     "GetAliasCount"},
    {"alias-types", "every alias value carries the parameter's type, and every alias has a display name"},
    {"bounds", "the minimum is not above the maximum"},
    {"output-mode", "switching output mode on and off leaves every value as it was outside output mode"},
    {"property-string",
     "the encoder property string is key=value pairs that read back as written: keys unique in any case, without "
     "blanks or '=', no blank inside a value"},
    {"set-alias-values", "SetValue with each alias value answers S_OK or S_FALSE, and GetValue then reads that value"},
    {"wrong-type",
     "SetValue with a text that is no value of a number or switch parameter fails and leaves the value as it was"},
    {"reset", "Reset restores the values the set showed when it was handed out"},
    {"ref-counts", "every AddRef/Release and QueryInterface/Release pair, on the set and on a parameter, leaves the "
                   "count where it was"},
    {"parameter-holds-set", "a parameter shares its set's count: holding a parameter holds the set"},
    {"last-release", "releasing the last reference to the set answers 0: the set is gone"},
};

// The mask flag-bits judges by. A flag newly added to the interface has to be added here too, or
// every parameter that sets it fails.
constexpr UINT32 kDefinedFlags = CPF_ACTIVE | CPF_ENABLED | CPF_ALIAS_LIST | CPF_STRICT_ALIASES | CPF_HIDDEN |
                                 CPF_PLAIN_EDIT;

std::string Hex(UINT32 n) { return HResultText(static_cast<HRESULT>(n)); }
// Pads to two digits, so 5 prints as 0x05, while 0x141 keeps its three. The longest result, eight
// digits with the prefix and the closing zero, takes 11 of the 16 characters.
std::string HexFlags(UINT32 n) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%02X", static_cast<unsigned>(n));
  return text;
}
// Names the codes the checks judge by; any other code is left to HResultText.
std::string Result(HRESULT hr) {
  if (hr == S_OK) return "S_OK";
  if (hr == S_FALSE) return "S_FALSE";
  if (hr == E_INVALIDARG) return "E_INVALIDARG";
  return Hex(static_cast<UINT32>(hr));
}
// Null and empty text both come out empty here, which is why display-name asks the module again
// instead of looking at the stored caption.
std::string Text(const wchar_t *s) { return s ? WideToUtf8(s) : std::string(); }
std::string Id(const GUID &g) { return WideToUtf8(GUIDToString(g)); }

bool IsParameterType(VARTYPE vt) { return vt == VT_BSTR || vt == VT_BOOL || vt == VT_UI4 || vt == VT_UI8; }

std::string TypeName(VARTYPE vt) {
  switch (vt) {
    case VT_EMPTY: return "VT_EMPTY";
    case VT_BSTR: return "VT_BSTR";
    case VT_BOOL: return "VT_BOOL";
    case VT_UI4: return "VT_UI4";
    case VT_UI8: return "VT_UI8";
    default: return "type " + std::to_string(vt);
  }
}

// A value copied out of a module's borrowed PROPVARIANT, comparable and printable.
struct TValue {
  // From fills just the member that belongs to the type and leaves the other at its default, so
  // the defaulted comparison never sees leftovers. Values of a type outside the cases below
  // compare by type alone.
  VARTYPE Type = VT_EMPTY;
  std::wstring Text;  // VT_BSTR
  UINT64 Number = 0;  // VT_UI4, VT_UI8, VT_BOOL (as 0 or 1)

  static TValue From(const PROPVARIANT &v) {
    TValue r;
    r.Type = v.vt;
    switch (v.vt) {
      // A null BSTR is read as empty text, so the two compare equal.
      case VT_BSTR: r.Text = v.bstrVal ? BstrText(v.bstrVal) : std::wstring(); break;
      // Any non-zero boolVal becomes 1, so a module that answers 1 and one that answers -1 both
      // count as true.
      case VT_BOOL: r.Number = v.boolVal != 0; break;
      case VT_UI4: r.Number = v.ulVal; break;
      case VT_UI8: r.Number = v.uhVal.QuadPart; break;
      default: break;
    }
    return r;
  }
  // The type takes part: VT_UI4 5 and VT_UI8 5 are different values.
  bool operator==(const TValue &) const = default;
  std::string Describe() const {
    switch (Type) {
      case VT_EMPTY: return "VT_EMPTY";
      case VT_BSTR: return "VT_BSTR \"" + WideToUtf8(Text) + "\"";
      case VT_BOOL: return Number ? "VT_BOOL true" : "VT_BOOL false";
      case VT_UI4:
      case VT_UI8: return TypeName(Type) + " " + std::to_string(Number);
      default: return TypeName(Type);
    }
  }
  // The text the encoder property string shows for this value; none drops the parameter.
  std::optional<std::wstring> PropertyText() const {
    switch (Type) {
      case VT_EMPTY: return std::nullopt;
      case VT_BSTR: return Text;
      case VT_BOOL: return Number ? L"True" : L"False";
      case VT_UI4: return std::to_wstring(Number);
      // Goes through the signed type, so a value with the top bit set shows as negative:
      // 18446744073709551615 gives "-1".
      case VT_UI8: return std::to_wstring(static_cast<std::int64_t>(Number));
      default: return L"(?)";
    }
  }
};

// One parameter as the walk found it.
struct TParam {
  // The caption, key, flags and type are read once, by Add, outside output mode. Value asks the
  // module each time, so it shows the present state, and it needs Face to be set.
  GUID ID{};
  TmoxParameterPtr Face;
  TmoxParameterAliasPtr Aliases;  // null when the parameter offers no alias face
  std::string Caption;
  std::string Key;
  UINT32 Flags = 0;
  VARTYPE Type = VT_EMPTY;

  TridavFailure Fail(std::string seen) const { return {true, Caption, Key, std::move(seen)}; }
  TValue Value() const { return TValue::From(Face.GetValue()); }
};

TridavFailure SetFailure(std::string seen) { return {false, {}, {}, std::move(seen)}; }

// The value of a parameter the alias face may report for index I, as a copy.
TValue AliasValue(const TParam &p, UINT32 i) { return TValue::From(p.Aliases.GetAliasValue(i)); }

// An alias count the walk believes (a wild count is reported by alias-index).
UINT32 AliasCount(const TParam &p) {
  // Loops over aliases take their limit from here, so a parameter without the alias face, or with
  // a wild count, is simply walked zero times.
  if (!p.Aliases) return 0;
  const UINT32 n = p.Aliases.GetAliasCount();
  return PlausibleCount(n) ? n : 0;
}

ULONG AddRefOf(ICompressParameterSet *s) { return s->lpVtbl->AddRef(s); }
ULONG ReleaseOf(ICompressParameterSet *s) { return s->lpVtbl->Release(s); }
// The set's count as AddRef reports it, with the count left as it was.
ULONG CountOf(ICompressParameterSet *s) {
  // Relies on AddRef answering the new count: on a set held once it answers 2, Release brings it
  // back to 1, and 1 is returned.
  const ULONG n = AddRefOf(s);
  ReleaseOf(s);
  return n - 1;
}

// Serves for one run: Run gives away the reference the caller handed over, so afterwards FSet must
// not be used.
class TSetChecker {
 public:
  TSetChecker(ICompressParameterSet *ASet, const std::function<ICompressParameterSet *()> &ACreateAnother,
              TridavCheckSink &ASink)
      : FSet(ASet), FCreateAnother(ACreateAnother), FSink(ASink) {}

  void Run() {
    // Takes over the caller's reference without adding one. FSetFace then holds a second, so the
    // set has a count of at least two during the stages.
    TmoxParameterSetPtr set = TmoxParameterSetPtr::Attach(FSet);
    FSetFace = set;
    Discover();
    Describe();
    Behaviour();
    References();
    // Parameters share the set's count, so each one still held here would keep the set alive and
    // make last-release fail through the checker's own doing. The same goes for FSetFace.
    FParams.clear();
    FSetFace.reset();
    Check("last-release", [&](auto &fail) {
      // Detach gives the pointer up without releasing it, so that the answer of the final Release
      // can be read here.
      const ULONG left = ReleaseOf(set.Detach());
      if (left != 0) fail(SetFailure("the last Release answered " + std::to_string(left)));
    });
  }

 private:
  using Failures = std::vector<TridavFailure>;

  // Failures are gathered while the body runs and handed over together with End; an empty list
  // means the check passed. A body that returns early still reaches End, so each Begin gets its
  // End unless the process dies in between.
  template <class Body>
  void Check(const char *name, Body &&body) {
    FSink.Begin(name);
    Failures failures;
    auto fail = [&](TridavFailure f) { failures.push_back(std::move(f)); };
    body(fail);
    FSink.End(name, failures);
  }

  void Discover() {
    const UINT32 count = FSetFace.GetCount();
    std::vector<GUID> ids;
    Check("item-ids", [&](auto &fail) {
      // The count limits the loop below, so a wild one is reported once and not walked. ids then
      // stays empty, and the checks after this one find no parameters.
      if (!PlausibleCount(count)) {
        fail(SetFailure("GetCount answered " + std::to_string(count)));
        return;
      }
      for (UINT32 i = 0; i < count; ++i) {
        GUID id{};
        const HRESULT hr = FSetFace.GetItemID(i, id);
        if (hr == S_OK) ids.push_back(id);
        else fail(SetFailure("index " + std::to_string(i) + ": " + Result(hr)));
      }
    });
    Check("item-id-past-end", [&](auto &fail) {
      // No second failure for the same count: item-ids has reported it.
      if (!PlausibleCount(count)) return;
      GUID id;
      // A pattern no module is likely to write makes any write visible, including one that clears
      // the identifier to zeros, which a zeroed GUID would hide.
      std::fill_n(reinterpret_cast<unsigned char *>(&id), sizeof id, 0xA5);
      const GUID untouched = id;
      const HRESULT hr = FSetFace.GetItemID(count, id);
      if (hr != E_INVALIDARG) fail(SetFailure("index " + std::to_string(count) + ": " + Result(hr)));
      else if (id != untouched) fail(SetFailure("the identifier was written: " + Id(id)));
    });
    Check("query-item", [&](auto &fail) {
      for (const GUID &id : ids) {
        TmoxParameterPtr p;
        const HRESULT hr = FSetFace.QueryItem(id, IID_ICompressParameter, p.PutVoid());
        // A success code is not enough, as the pointer may still be null. Such identifiers get no
        // entry in FParams, so later checks pass over them.
        if (FAILED(hr)) fail(SetFailure(Id(id) + ": " + Result(hr)));
        else if (!p) fail(SetFailure(Id(id) + ": " + Result(hr) + " without an object"));
        else if (!Find(id)) Add(id, std::move(p));  // a listed twice identifier names one parameter
      }
    });
    Check("unique-ids", [&](auto &fail) {
      // Maps each identifier to the first position it was seen at, and later copies are reported
      // against that one. An identifier at positions 0, 2 and 5 gives two failures, 0 with 2 and 0
      // with 5.
      std::map<std::wstring, std::size_t> first;
      for (std::size_t i = 0; i < ids.size(); ++i) {
        const auto [at, inserted] = first.emplace(GUIDToString(ids[i]), i);
        if (inserted) continue;
        // Null when query-item got no object for the identifier; the failure then names the set
        // instead of a parameter.
        const TParam *p = Find(ids[i]);
        std::string seen = Id(ids[i]) + " at indexes " + std::to_string(at->second) + " and " + std::to_string(i);
        fail(p ? p->Fail(seen) : SetFailure(seen));
      }
    });
  }

  // Call this during Discover only. Behaviour keeps pointers to elements of FParams, and a
  // push_back could move them.
  void Add(const GUID &id, TmoxParameterPtr face) {
    TParam p;
    p.ID = id;
    p.Face = std::move(face);
    p.Caption = Text(p.Face.GetDisplayName());
    p.Key = Text(p.Face.GetName());
    p.Flags = p.Face.GetFlags();
    p.Type = p.Face.GetVarType();
    p.Aliases = QueryAliases(p.Face);
    FParams.push_back(std::move(p));
  }
  const TParam *Find(const GUID &id) const {
    for (const TParam &p : FParams)
      if (p.ID == id) return &p;
    return nullptr;
  }

  void Describe() {
    // The mask's complement leaves the undefined bits: flags 0x41 leave 0x40 and fail, though the
    // message prints the whole 0x41.
    Check("flag-bits", [&](auto &fail) {
      for (const TParam &p : FParams)
        if (p.Flags & ~kDefinedFlags) fail(p.Fail("flags " + HexFlags(p.Flags)));
    });
    Check("value-type", [&](auto &fail) {
      for (const TParam &p : FParams) {
        const TValue v = p.Value();
        if (!IsParameterType(p.Type)) fail(p.Fail("GetVarType answered " + TypeName(p.Type)));
        else if (v.Type != p.Type) fail(p.Fail(TypeName(p.Type) + " parameter with the value " + v.Describe()));
      }
    });
    Check("display-name", [&](auto &fail) {
      for (const TParam &p : FParams) {
        // Inactive and hidden parameters may have an empty caption, but a null one fails for them
        // as well. A lone '@' counts as empty.
        const bool visible = (p.Flags & CPF_ACTIVE) && !(p.Flags & CPF_HIDDEN);
        const wchar_t *name = p.Face.GetDisplayName();
        if (!name) fail(p.Fail("GetDisplayName answered null"));
        else if (visible && (name[0] == 0 || (name[0] == L'@' && name[1] == 0)))
          fail(p.Fail("a visible parameter without a caption"));
      }
    });
    Check("alias-index", [&](auto &fail) {
      for (const TParam &p : FParams) {
        if (!p.Aliases) continue;
        // Asks for the raw count, since AliasCount turns a wild one into 0 and would hide what is
        // to be reported here.
        const UINT32 count = p.Aliases.GetAliasCount();
        const UINT32 index = p.Aliases.GetAliasIndex();
        if (count == 0) fail(p.Fail("answers ICompressParameterAlias with no alias"));
        else if (!PlausibleCount(count)) fail(p.Fail("GetAliasCount answered " + std::to_string(count)));
        else if (index >= count)
          fail(p.Fail("GetAliasIndex answered " + std::to_string(index) + " of " + std::to_string(count) + " aliases"));
      }
    });
    Check("alias-types", [&](auto &fail) {
      for (const TParam &p : FParams) {
        for (UINT32 i = 0, n = AliasCount(p); i < n; ++i) {
          const TValue v = AliasValue(p, i);
          if (v.Type != p.Type)
            fail(p.Fail("alias " + std::to_string(i) + " of a " + TypeName(p.Type) + " parameter is " + v.Describe()));
          if (!p.Aliases.GetAliasDisplayName(i)) fail(p.Fail("alias " + std::to_string(i) + " has no display name"));
        }
      }
    });
    Check("bounds", [&](auto &fail) {
      for (const TParam &p : FParams) {
        const TValue lo = TValue::From(p.Face.GetMinValue());
        const TValue hi = TValue::From(p.Face.GetMaxValue());
        // Both sides are held as 64-bit numbers, so a VT_UI4 minimum can be compared with a VT_UI8
        // maximum. A minimum of 10 with a maximum of 5 fails; 10 with 0 passes.
        const bool numbers = (lo.Type == VT_UI4 || lo.Type == VT_UI8) && (hi.Type == VT_UI4 || hi.Type == VT_UI8);
        // A zero bound is no bound.
        if (numbers && lo.Number != 0 && hi.Number != 0 && lo.Number > hi.Number)
          fail(p.Fail("minimum " + lo.Describe() + " above maximum " + hi.Describe()));
      }
    });
  }

  std::vector<TValue> Snapshot() const {
    std::vector<TValue> values;
    for (const TParam &p : FParams) values.push_back(p.Value());
    return values;
  }
  // Both snapshots must come from the same FParams, unchanged in between, because values are
  // matched by position.
  void CompareSnapshots(const std::vector<TValue> &before, const std::vector<TValue> &after, const char *what,
                        const std::function<void(TridavFailure)> &fail) const {
    for (std::size_t i = 0; i < FParams.size(); ++i)
      if (before[i] != after[i])
        fail(FParams[i].Fail("was " + before[i].Describe() + ", " + what + " " + after[i].Describe()));
  }

  void Behaviour() {
    // The reference state for both output-mode and reset. It must be taken before anything below
    // switches the mode or sets a value.
    const std::vector<TValue> first = Snapshot();

    struct Pair {
      const TParam *Param;
      std::wstring Key;
      std::wstring Value;
    };
    // Collected in output mode and judged by property-string after the mode is off again. Keys and
    // values are copies, but Param points into FParams.
    std::vector<Pair> pairs;
    Check("output-mode", [&](auto &fail) {
      FSetFace.SetOutputMode(true);
      for (const TParam &p : FParams) {
        // Asked again rather than taken from p.Flags, which was read outside output mode and may
        // differ now.
        const UINT32 flags = p.Face.GetFlags();
        const wchar_t *key = p.Face.GetName();
        if ((flags & CPF_ACTIVE) && (flags & CPF_ENABLED) && key && key[0]) {
          // A parameter whose value is VT_EMPTY yields no text and so no pair; it has no item in
          // the string.
          if (auto text = p.Value().PropertyText()) pairs.push_back({&p, key, *text});
        }
      }
      // Must come before the second snapshot, or values shown for output would be compared with
      // those from outside it.
      FSetFace.SetOutputMode(false);
      CompareSnapshots(first, Snapshot(), "after output mode", fail);
    });
    Check("property-string", [&](auto &fail) {
      // Every item must read back as written, as the dialog's edit and 7-Zip read the string.
      const auto readsBack = [](const std::wstring &AKey, const std::wstring &AValue) {
        std::wstring text;
        AppendPropItem(text, AKey, AValue);
        std::vector<TmoxPropItem> items;
        TmoxPropItem bad;
        return ReadPropItems(text, items, bad) && items.size() == 1 && !items[0].FormatSwitch && items[0].Key == AKey &&
               items[0].Value == AValue;
      };
      std::map<std::wstring, const TParam *> keys;  // keys are one whatever the case of their letters
      for (const Pair &pair : pairs) {
        std::wstring text;
        AppendPropItem(text, pair.Key, pair.Value);
        const std::string item = WideToUtf8(text);
        const std::wstring folded = FoldedKey(pair.Key);
        // The key is tried first with the harmless value 1, so a failure here can be blamed on the
        // key. The pair's own value is tried last, once the key is known to read back and to be
        // unique.
        if (!readsBack(pair.Key, L"1"))
          fail(pair.Param->Fail("a key the string cannot carry (a blank, '=', a sign or -m/-t before it): " + item));
        else if (!keys.emplace(folded, pair.Param).second)
          fail(pair.Param->Fail("the key is also \"" + keys[folded]->Caption + "\"'s: " + item));
        else if (!readsBack(pair.Key, pair.Value))
          fail(pair.Param->Fail("a blank in " + item));
      }
    });
    Check("set-alias-values", [&](auto &fail) {
      for (const TParam &p : FParams) {
        for (UINT32 i = 0, n = AliasCount(p); i < n; ++i) {
          // The value is borrowed from the module, so it is copied to wanted before SetValue,
          // which might change what lies behind it.
          const PROPVARIANT raw = p.Aliases.GetAliasValue(i);
          if (raw.vt != p.Type) continue;  // alias-types reports it
          const TValue wanted = TValue::From(raw);
          // The module's own alias value goes back to it, as the dialog's lists do.
          const HRESULT hr = p.Face.SetValue(raw);
          const std::string alias = "alias " + std::to_string(i) + " (" + wanted.Describe() + ")";
          if (hr != S_OK && hr != S_FALSE) {
            fail(p.Fail(alias + ": SetValue answered " + Result(hr)));
            continue;
          }
          // Read straight after its own SetValue, before another parameter is touched, so an
          // effect of one parameter on others is not counted as a failure here.
          const TValue now = p.Value();
          if (now != wanted) fail(p.Fail(alias + ": GetValue then read " + now.Describe()));
        }
      }
      // The loop leaves parameters at their last accepted alias; this puts the set back before
      // wrong-type starts.
      FSetFace.Reset();
    });
    Check("wrong-type", [&](auto &fail) {
      const TmoxBstr bogus(L"no value (ridav check)");
      for (const TParam &p : FParams) {
        // Text parameters are left out, because for them this text could be a valid value.
        if (p.Type != VT_BOOL && p.Type != VT_UI4 && p.Type != VT_UI8) continue;
        const TValue before = p.Value();
        const HRESULT hr = p.Face.SetValue(PropBstr(bogus.Get()));
        const TValue after = p.Value();
        // An accepted text is reported as such, and the value is compared only after a refusal, so
        // a parameter gives at most one failure.
        if (SUCCEEDED(hr)) fail(p.Fail("SetValue with the text \"no value (ridav check)\" answered " + Result(hr)));
        else if (after != before) fail(p.Fail("refused, yet the value went from " + before.Describe() + " to " + after.Describe()));
      }
    });
    Check("reset", [&](auto &fail) {
      // Needed although set-alias-values has already reset the set: wrong-type has called SetValue
      // since, and a faulty module may have taken the text.
      FSetFace.Reset();
      CompareSnapshots(first, Snapshot(), "after Reset", fail);
    });
  }

  void References() {
    Check("ref-counts", [&](auto &fail) {
      ICompressParameterSet *fresh = FCreateAnother ? FCreateAnother() : nullptr;
      // Without a further set the probing falls on the set under test, and a leak caused here
      // would then show up in last-release too.
      ICompressParameterSet *s = fresh ? fresh : FSet;
      const ULONG start = CountOf(s);
      const ULONG added = AddRefOf(s);
      const ULONG released = ReleaseOf(s);
      // On a fresh set with one reference start is 1, so AddRef must answer 2 and Release 1.
      if (added != start + 1 || released != start)
        fail(SetFailure("AddRef answered " + std::to_string(added) + ", Release " + std::to_string(released) +
                        " on a count of " + std::to_string(start)));
      void *unknown = nullptr;
      // A refused query is no failure here; what is judged is that a granted one, once released,
      // leaves the count alone.
      if (SUCCEEDED(s->lpVtbl->QueryInterface(s, &IID_IMoxUnknown, &unknown)) && unknown)
        static_cast<IMoxUnknown *>(unknown)->lpVtbl->Release(static_cast<IMoxUnknown *>(unknown));
      if (const ULONG now = CountOf(s); now != start)
        fail(SetFailure("QueryInterface(IUnknown) and Release moved the set's count from " + std::to_string(start) +
                        " to " + std::to_string(now)));
      const UINT32 count = TmoxParameterSetPtr(s).GetCount();
      GUID id{};
      if (PlausibleCount(count) && count > 0 && TmoxParameterSetPtr(s).GetItemID(0, id) == S_OK) {
        ICompressParameter *p = nullptr;
        if (SUCCEEDED(s->lpVtbl->QueryItem(s, &id, &IID_ICompressParameter, reinterpret_cast<void **>(&p))) && p) {
          // Taken while p is held, because the parameter itself adds to the set's count. The pairs
          // below must return to this number, not to start.
          const ULONG held = CountOf(s);
          p->lpVtbl->AddRef(p);
          p->lpVtbl->Release(p);
          void *again = nullptr;
          if (SUCCEEDED(p->lpVtbl->QueryInterface(p, &IID_ICompressParameter, &again)) && again)
            static_cast<ICompressParameter *>(again)->lpVtbl->Release(static_cast<ICompressParameter *>(again));
          if (const ULONG now = CountOf(s); now != held) {
            // A stand-alone entry made only to give the failure its caption and key; the walk's
            // own entries are not touched.
            TParam probe;
            probe.Caption = Text(p->lpVtbl->GetDisplayName(p));
            probe.Key = Text(p->lpVtbl->GetName(p));
            fail(probe.Fail("AddRef/Release and QueryInterface/Release on the parameter moved the set's count from " +
                            std::to_string(held) + " to " + std::to_string(now)));
          }
          p->lpVtbl->Release(p);
        }
      }
      // Gives back the one reference that came with the further set. FSet is not released here, as
      // that reference belongs to Run.
      if (fresh) ReleaseOf(fresh);
    });
    Check("parameter-holds-set", [&](auto &fail) {
      if (FParams.empty()) return;
      // Drop the walk's own parameter references so that only one is held below.
      for (TParam &p : FParams) {
        // From here on the entries keep just their identifier and texts, so Value must not be
        // called on them any more. That is why this check runs after all those that read values.
        p.Aliases.reset();
        p.Face.reset();
      }
      // With the walk's references gone, the set and FSetFace leave a count of 2; holding one
      // parameter must make it 3, and dropping it 2 again.
      const ULONG start = CountOf(FSet);
      const TParam &first = FParams.front();
      TmoxParameterPtr p = FSetFace.FindParameter(first.ID);
      if (!p) return;
      const ULONG held = CountOf(FSet);
      p.reset();
      const ULONG after = CountOf(FSet);
      if (held != start + 1 || after != start)
        fail(first.Fail("the set's count was " + std::to_string(start) + ", " + std::to_string(held) +
                        " while the parameter was held, " + std::to_string(after) + " after"));
    });
  }

  ICompressParameterSet *FSet;
  // A reference, like the sink below, so both must outlive the checker. CheckParameterSet ensures
  // it by using the checker as a temporary within one statement.
  const std::function<ICompressParameterSet *()> &FCreateAnother;
  TridavCheckSink &FSink;
  TmoxParameterSetPtr FSetFace;
  std::vector<TParam> FParams;
};

}  // namespace

// The span points at the constant table, so it stays valid for the whole run of the program.
std::span<const TridavCheckInfo> CheckList() { return kChecks; }

const char *CheckRule(const std::string &AName) {
  // Compares the text exactly, letter case included.
  for (const TridavCheckInfo &c : kChecks)
    if (AName == c.Name) return c.Rule;
  return nullptr;
}

void CheckParameterSet(ICompressParameterSet *ASet, const std::function<ICompressParameterSet *()> &ACreateAnother,
                       TridavCheckSink &ASink) {
  TSetChecker(ASet, ACreateAnother, ASink).Run();
}
