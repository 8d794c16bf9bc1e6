#include "moxFormats.h"

#include <algorithm>

#include "mox7zDllParameters.h"
#include "mox7zHandlerParameters.h"
#include "moxArchiveSevenZipCodecs.h"
#include "moxModule.h"

// ---------------------------------------------------------------------------------------------
// TmoxFormat

TmoxFormat::TmoxFormat(TmoxFormats &AOwner) : Tmox7zParameterAlias(AOwner), FFormats(AOwner) {
  FID = CPID_FORMAT;
  FCategory = CPC_COMPRESSION;
  FDisplayName = L"@Format";
  FVarType = VT_BSTR;
}

bool TmoxFormat::SetValue(const PROPVARIANT &Value) {
  Tmox7zParameterAlias::SetValue(Value);
  FFormats.SelectParameterSet(static_cast<int>(FindAliasIndex()));
  return false;
}

void TmoxFormat::FillFormats() {
  ClearAliases();
  const std::vector<TmoxFormatEntry> &entries = FFormats.GetFormatEntries();
  std::vector<std::wstring> values;
  for (int i = 0; i < FFormats.GetParameterSetCount(); ++i) {
    const std::wstring &name = FFormats.GetParameterSetName(i);
    // A name taken already (a module's own "7z" after the built-in one) gets a value of its own,
    // the name with its module, so that choosing it selects it and not the first of that name, and
    // the list shows it so.
    const auto taken = [&](const std::wstring &v) { return std::find(values.begin(), values.end(), v) != values.end(); };
    std::wstring value = name;
    if (taken(value)) {
      const std::size_t at = static_cast<std::size_t>(i);
      const std::wstring module = at < entries.size() ? FileNameOf(entries[at].ModuleFile) : std::wstring();
      value = name + L" (" + module + L")";
      if (taken(value)) value = name + L" (" + module + L", " + std::to_wstring(i + 1) + L")";
    }
    values.push_back(value);
    // The list shows the value too: two entries "7z" would not tell the user which is which.
    AddAliasStr(value, value);
  }
}

// ---------------------------------------------------------------------------------------------
// TmoxFormats

namespace {

// A registry of the codecs of AFolder's modules; null when it cannot be built at all, which nothing
// but a lack of memory does: the format list then goes on without codecs.
TmoxRef<TmoxArchiveSevenZipCodecs> CreateCodecRegistry(const std::wstring &AFolder) {
  try {
    return TmoxArchiveSevenZipCodecs::Create(true, false, false, AFolder);
  } catch (...) {
    return {};
  }
}

// The first of the extensions a module names for its format; empty where it names none.
std::wstring UsualExtension(Tmox7zDll &ADll, UINT32 AIndex) {
  try {
    const std::wstring all = ADll.GetFormatString(AIndex, kHandlerPropExtension);
    const std::size_t start = all.find_first_not_of(L' ');
    return start == std::wstring::npos ? std::wstring() : all.substr(start, all.find(L' ', start) - start);
  } catch (...) {
    return {};
  }
}

}  // namespace

TmoxFormats::TmoxFormats(const std::wstring &AFolder)
    : FModules(std::make_unique<Tmox7zDlls>(AFolder)), FFolder(IncludeTrailingSeparator(AFolder)) {}

TmoxFormats::TmoxFormats() : TmoxFormats(ProgramFolder()) {}

TmoxFormats::~TmoxFormats() {
  // Every set a module made must be gone before its module is unloaded.
  Clear();
  FModules.reset();
}

void TmoxFormats::CreateParameters() {
  Clear();
  FEntries.clear();
  FFormat = nullptr;
  FFormat = CreateParameter<TmoxFormat>(*this);

  // The registry is in the 7z set's hands before its parameters are made, so the set is built once.
  const TmoxRef<TmoxArchiveSevenZipCodecs> registry = CreateCodecRegistry(FFolder);
  TmoxRef<Tmox7zFormat> sevenZip =
      CreateParameterSet<Tmox7zFormat>(registry ? registry->CodecsInfo2Interface() : nullptr);
  AddParameterSet(L"7z", sevenZip->Interface());
  FEntries.push_back({L"7z", sevenZip->GetClassID(), {}, true, L"7z"});

  for (int m = 0; m < FModules->Count(); ++m) AddModuleFormats(*FModules->GetDll(m));

  Tmox7zParameterSetEx::CreateParameters();
  FFormat->FillFormats();
  FFormat->SetValueStr(FFormat->GetAliasDisplayName(0));
}

void TmoxFormats::AddModuleFormats(Tmox7zDll &ADll) {
  const UINT32 count = ADll.FormatCount();
  for (UINT32 i = 0; i < count; ++i) {
    try {
      if (!ADll.GetFormatBool(i, kHandlerPropUpdate)) continue;
      const std::wstring name = ADll.GetFormatString(i, kHandlerPropName);
      const GUID classID = ADll.GetFormatGUID(i, kHandlerPropClassID);
      TmoxParameterSetPtr set;
      ADll.CreateFormatParameterSet(classID, set.Put());
      bool builtIn = false;
      if (set) {
        AddParameterSet(name, set.Get());
      } else if (Tmox7zObjectClass builtInClass = FindHandlerFormatClass(classID)) {
        // A 7-Zip handler format without a set of its module's: the built-in one stands in.
        const TmoxRef<Tmox7zObject> builtInSet = builtInClass();
        CheckHResult(builtInSet->QueryInterface(IID_ICompressParameterSet, set.PutVoid()));
        AddParameterSet(name, set.Get());
        builtIn = true;
      } else {
        TmoxRef<Tmox7zZeroParameterSet> empty = CreateParameterSet<Tmox7zZeroParameterSet>();
        AddParameterSet(name, empty->Interface());
      }
      FEntries.push_back({name, classID, ADll.FileName(), builtIn, UsualExtension(ADll, i)});
    } catch (...) {
      // A format that cannot be read is left out without a message.
    }
  }
}

TmoxRef<TmoxFormats> CreateFormats(const std::wstring &AFolder) { return CreateParameterSet<TmoxFormats>(AFolder); }

TmoxRef<TmoxFormats> CreateFormats() { return CreateParameterSet<TmoxFormats>(); }

std::wstring ChosenFormatName(const TmoxParameterSetPtr &ARoot) {
  const TmoxParameterPtr format = ARoot.FindParameter(CPID_FORMAT);
  if (!format) return {};
  const PROPVARIANT value = format.GetValue();
  return value.vt == VT_BSTR ? BstrText(value.bstrVal) : std::wstring();
}

TmoxParameterSetPtr ChosenFormatSet(const TmoxParameterSetPtr &ARoot) {
  const auto *formats = dynamic_cast<TmoxFormats *>(Tmox7zParameterSet::FromInterface(ARoot.Get()));
  if (!formats || formats->GetParameterSetCount() == 0) return ARoot;
  return TmoxParameterSetPtr(formats->GetParameterSet(formats->GetSelectedIndex()));
}

bool ChosenFormatOffersSettings(const TmoxParameterSetPtr &ARoot) {
  try {
    const TmoxParameterSetPtr set = ChosenFormatSet(ARoot);
    if (set.Get() == ARoot.Get()) return true;
    for (UINT32 i = 0; i < set.GetCount(); ++i) {
      const UINT32 flags = set.QueryParameter(i).GetFlags();
      if ((flags & CPF_ACTIVE) && !(flags & CPF_HIDDEN)) return true;
    }
    return false;
  } catch (...) {
    // A set that cannot be read keeps its rows; the rows then show what it answers.
    return true;
  }
}

namespace {

// The entry of the chosen format; null for a set that is no root set of formats.
const TmoxFormatEntry *ChosenEntry(const TmoxParameterSetPtr &ARoot) {
  const auto *formats = dynamic_cast<TmoxFormats *>(Tmox7zParameterSet::FromInterface(ARoot.Get()));
  if (!formats) return nullptr;
  const std::vector<TmoxFormatEntry> &entries = formats->GetFormatEntries();
  const int selected = formats->GetSelectedIndex();
  if (selected < 0 || static_cast<std::size_t>(selected) >= entries.size()) return nullptr;
  return &entries[static_cast<std::size_t>(selected)];
}

// The sizes of the chosen set that 7-Zip's switch words name ("-ms=on"), by their keys.
std::vector<TmoxSwitchedSize> SwitchedSizes(const TmoxParameterSetPtr &ASet) {
  std::vector<TmoxSwitchedSize> sizes;
  for (const Tmox7zSwitchedSizeRec &r : kSwitchedSizes)
    if (const TmoxParameterPtr p = ASet.FindParameter(r.ID); p && p.GetName() && *p.GetName())
      sizes.push_back({p.GetName(), r.Off, r.On});
  return sizes;
}

}  // namespace

std::wstring ChosenFormatSwitchName(const TmoxParameterSetPtr &ARoot) {
  const TmoxFormatEntry *entry = ChosenEntry(ARoot);
  return entry ? entry->Name : std::wstring();
}

std::wstring ChosenFormatExtension(const TmoxParameterSetPtr &ARoot) {
  const TmoxFormatEntry *entry = ChosenEntry(ARoot);
  if (!entry) return {};
  return entry->Extension.empty() ? FoldedKey(entry->Name) : entry->Extension;
}

TmoxMemoryUsage ChosenFormatMemoryUsage(const TmoxParameterSetPtr &ARoot, std::wstring_view AProperties) {
  const TmoxFormatEntry *entry = ChosenEntry(ARoot);
  return entry && entry->BuiltInSet ? EstimateMemoryUsage(entry->ClassID, AProperties) : TmoxMemoryUsage{};
}

TmoxSwitchLine ChosenFormatSwitchLine(const TmoxParameterSetPtr &ARoot, std::wstring_view AProperties) {
  const TmoxFormatEntry *entry = ChosenEntry(ARoot);
  if (!entry) return {{}, L"the settings belong to no format that 7-Zip's -t switch names", {}};
  // A string without items hands the module's format no settings, as a line with -t alone does.
  std::vector<TmoxPropItem> items;
  TmoxPropItem bad;
  const bool noItems = ReadPropItems(AProperties, items, bad) && items.empty();
  if (!entry->BuiltInSet && !noItems)
    return {{}, L"the settings of %1 come from its module's own parameter set, whose keys 7-Zip's command line does not know",
            ChosenFormatName(ARoot)};
  return WriteSwitchLine(entry->Name, AProperties, SwitchedSizes(ChosenFormatSet(ARoot)));
}

void AttachCodecRegistry(ICompressParameterSet *ASet, const std::wstring &AFolder) {
  const TmoxParameterSetPtr set(ASet);
  TmoxComPtr<ISetCompressCodecsInfo2> target;
  if (FAILED(set.QueryInterface(IID_ISetCompressCodecsInfo2, target)) || !target) return;
  const TmoxRef<TmoxArchiveSevenZipCodecs> registry = CreateCodecRegistry(AFolder);
  if (!registry) return;
  // The set keeps the only lasting reference; its result is not looked at.
  target->lpVtbl->SetCompressCodecsInfo2(target.Get(), registry->CodecsInfo2Interface());
}
