// moxFormats: the root parameter set of the dialog, one sub-set per archive format that can be
// written.
//
// TmoxFormats lists the built-in "7z" set first (with a codec registry of the same folder handed
// to it), then every format of every handler module in the folder that can update, each with the
// module's own set (an empty set when the module offers none). Its first parameter, TmoxFormat
// ("Format"), selects the sub-set whose parameters the root's proxies show.
//
//   TmoxRef<TmoxFormats> root = CreateFormats(folder);        // or CreateFormats() for the program's
//   ICompressParameterSet *set = root->Interface();           // what the dialog walks
//   root->GetFormat()->SetValueStr(L"zip");                   // choose a format
//   std::wstring text = BuildOutParameters(set);
//
// The modules stay loaded until the root set is destroyed, after every sub-set is released.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "mox7zCreateObject.h"
#include "mox7zDll.h"
#include "mox7zMemoryUsage.h"
#include "mox7zParam.h"
#include "mox7zPropertyString.h"

// {3F5F94FA-DDF4-4BA6-AA05-4001B0555F42}
constexpr GUID CPID_FORMAT = {0x3F5F94FA, 0xDDF4, 0x4BA6, {0xAA, 0x05, 0x40, 0x01, 0xB0, 0x55, 0x5F, 0x42}};

class TmoxFormats;

// "Format": a fixed list of the owner's sub-set names; no key, so never written.
class TmoxFormat : public Tmox7zParameterAlias {
 protected:
  explicit TmoxFormat(TmoxFormats &AOwner);
 public:

  // Stores the name and selects the sub-set of the first alias equal to it (the first sub-set when
  // none is). Returns false: every proxy of the root now shows another format's parameter.
  bool SetValue(const PROPVARIANT &Value) override;
  // The chosen format survives every reset.
  void Reset() override {}
  // One alias per sub-set of the owner, its name as display name and value; a name that an earlier
  // sub-set has already gets "NAME (MODULE FILE)" as both, by which it is shown and chosen.
  void FillFormats();

 private:
  TmoxFormats &FFormats;
};

// One entry of the format list, as the root set took it: its name, its class ID, the file of the
// module that offers it (empty for the built-in "7z") and whether its set is one of the built-in
// ones (a module's own set, or the empty one, describes settings the program does not know).
struct TmoxFormatEntry {
  std::wstring Name;
  GUID ClassID{};
  std::wstring ModuleFile;
  bool BuiltInSet = false;
  std::wstring Extension;  // the archive's usual extension, as the module names it ("gz"); may be empty
};

class TmoxFormats : public Tmox7zParameterSetEx {
 protected:
  // Loads the handler modules of AFolder.
  explicit TmoxFormats(const std::wstring &AFolder);
  // Loads the handler modules of the program's folder.
  TmoxFormats();
 public:
  // Releases every parameter and sub-set, then unloads the modules.
  ~TmoxFormats() override;

  GUID GetClassID() override { return GUID{}; }
  void CreateParameters() override;

  TmoxFormat *GetFormat() const noexcept { return FFormat; }
  const Tmox7zDlls &GetModules() const noexcept { return *FModules; }
  const std::wstring &GetFolder() const noexcept { return FFolder; }
  // The formats in the order of the sub-sets (and of the "Format" list).
  const std::vector<TmoxFormatEntry> &GetFormatEntries() const noexcept { return FEntries; }

 private:
  void AddModuleFormats(Tmox7zDll &ADll);

  TmoxFormat *FFormat = nullptr;
  std::unique_ptr<Tmox7zDlls> FModules;
  std::wstring FFolder;
  std::vector<TmoxFormatEntry> FEntries;
};

// The root set over AFolder (or the program's folder), constructed, filled and reset.
TmoxRef<TmoxFormats> CreateFormats(const std::wstring &AFolder);
TmoxRef<TmoxFormats> CreateFormats();

// The name of the format a root set has chosen ("7z", "7z (7z.so)"), as messages call it; empty
// for a set without a "Format" parameter.
std::wstring ChosenFormatName(const TmoxParameterSetPtr &ARoot);

// The set of the format a root set has chosen; ARoot itself when it is no root set of formats.
TmoxParameterSetPtr ChosenFormatSet(const TmoxParameterSetPtr &ARoot);

// Whether the format a root set has chosen offers any setting: a parameter of its set that is shown
// (active, not hidden). A module's format without a set of its own, or whose set shows nothing,
// offers none. True for a set that is no root set of formats, and when the set cannot be read.
bool ChosenFormatOffersSettings(const TmoxParameterSetPtr &ARoot);

// The memory that compressing and decompressing take with AProperties, the encoder property string
// of the format a root set has chosen (EstimateMemoryUsage); both unknown while that format's set is
// not a built-in one.
TmoxMemoryUsage ChosenFormatMemoryUsage(const TmoxParameterSetPtr &ARoot, std::wstring_view AProperties);

// What 7-Zip's -t switch calls the format a root set has chosen: the name its module answers to
// ("7z" for "7z (7z.so)" too); empty for a set that is no root set of formats.
std::wstring ChosenFormatSwitchName(const TmoxParameterSetPtr &ARoot);

// The usual extension of the chosen format's archives, without the dot ("7z", "gz", "zst"): the
// first its module names, else the format's name in lower case.
std::wstring ChosenFormatExtension(const TmoxParameterSetPtr &ARoot);

// AProperties, the encoder property string of the chosen format, as 7-Zip's command-line switches
// (WriteSwitchLine), or why it cannot be: a format whose settings come from its module's own
// parameter set writes keys that only the module knows, which 7-Zip's command line does not offer.
TmoxSwitchLine ChosenFormatSwitchLine(const TmoxParameterSetPtr &ARoot, std::wstring_view AProperties);

// Hands a new codec registry over the modules of AFolder (codecs only) to ASet, when ASet takes one
// (it answers ISetCompressCodecsInfo2); otherwise nothing happens. A module whose codecs cannot be
// read contributes none; the other modules' codecs stay. A registry that cannot be built at all (out
// of memory) is not handed over: ASet keeps only its own codecs.
void AttachCodecRegistry(ICompressParameterSet *ASet, const std::wstring &AFolder);
