#include "mox7zOutParameters.h"

#include <string>

#include "mox7zPropertyString.h"
#include "moxShellFixedTexts.h"

bool OutValueText(const PROPVARIANT &Value, std::wstring &Text) {
  switch (Value.vt) {
    case VT_EMPTY: return false;
    case VT_BSTR: Text = BstrText(Value.bstrVal); break;
    case VT_BOOL: Text = Value.boolVal ? L"True" : L"False"; break;
    case VT_UI4: Text = std::to_wstring(Value.ulVal); break;
    // The signed cast writes values from 2^63 up as negatives: 2^64 - 1 becomes "-1".
    case VT_UI8: Text = std::to_wstring(static_cast<std::int64_t>(Value.uhVal.QuadPart)); break;
    default: Text = L"(?)"; break;
  }
  return true;
}

namespace {

// Output mode for the duration of one walk, switched off also when the walk fails.
class OutputModeScope {
 public:
  explicit OutputModeScope(const TmoxParameterSetPtr &set) : FSet(set) { FSet.SetOutputMode(true); }
  ~OutputModeScope() { FSet.SetOutputMode(false); }
  OutputModeScope(const OutputModeScope &) = delete;
  OutputModeScope &operator=(const OutputModeScope &) = delete;

 private:
  const TmoxParameterSetPtr &FSet;
};

}  // namespace

std::wstring BuildOutParameters(ICompressParameterSet *Set) {
  const TmoxParameterSetPtr set(CheckPointer(Set));
  std::wstring text;
  const OutputModeScope outputMode(set);
  const UINT32 count = set.GetCount();
  for (UINT32 i = 0; i < count; ++i) {
    const TmoxParameterPtr p = set.QueryParameter(i);
    if ((p.GetFlags() & (CPF_ACTIVE | CPF_ENABLED)) != (CPF_ACTIVE | CPF_ENABLED)) continue;
    const wchar_t *name = p.GetName();
    if (!name || !*name) continue;
    std::wstring value;
    if (!OutValueText(p.GetValue(), value)) continue;
    AppendPropItem(text, name, value);
  }
  return text;
}

std::wstring SwitchLineProblemText(const TmoxSwitchLine &SwitchLine) {
  return FormatFixedText(SwitchLine.Problem, {SwitchLine.ProblemArgument});
}

std::wstring SevenZipCommandLine(const std::wstring &Switches, const std::wstring &Extension) {
  return L"7z a " + Switches + L" archive." + Extension;
}
