/*
 * Builds the parameter sets for whole archive and stream formats and finds them by handler class
 * ID. A recipe function adds a format's parameters to a set and returns its level, which the set
 * keeps and sets to a default on Reset. Setting a level then drives the other parameters, from a
 * table for the classic methods or through the thread count for the single-stream ones. Zip holds
 * one such set per method and adds encryption, while tar and wim offer storing alone. Parameters
 * find each other by ID in the owning set, so a recipe can leave one out without changes to the
 * level code.
 */
#include "mox7zHandlerParameters.h"

#include <string>
#include <string_view>

#include "mox7zSizes.h"

namespace {

// Names exist for some levels only, while the level tables below have a column for each of 1 to 9,
// so level 4 has values although no name stands for it.
constexpr Tmox7zLevelAliasRec kStoreToUltra[] = {{L"@Store", 0},  {L"@Fastest", 1}, {L"@Fast", 3},
                                                  {L"@Normal", 5}, {L"@Maximum", 7}, {L"@Ultra", 9}};
// gzip, bzip2 and xz compress at every level, 0 included.
constexpr Tmox7zLevelAliasRec kFastestToUltra[] = {
    {L"@Fastest", 1}, {L"@Fast", 3}, {L"@Normal", 5}, {L"@Maximum", 7}, {L"@Ultra", 9}};
constexpr Tmox7zLevelAliasRec kStoreOnly[] = {{L"@Store", 0}};

// Deflate takes word sizes up to 258, Deflate64 up to 257; LZMA up to 273.
constexpr std::int32_t kDeflateWordSizes[] = {8, 12, 16, 24, 32, 48, 64, 96, 128, 192, 256, 258};
// Differs from the Deflate list in its last entry alone, which is why the two methods need
// separate recipes.
constexpr std::int32_t kDeflate64WordSizes[] = {8, 12, 16, 24, 32, 48, 64, 96, 128, 192, 256, 257};
constexpr std::int32_t kLZMAWordSizes[] = {8, 12, 16, 24, 32, 48, 64, 96, 128, 192, 256, 273};
// zip's PPMd takes model orders 2 to 16; its levels use 4 to 12.
constexpr std::int32_t kZipPPMdOrders[] = {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 14, 16};
// The pass limits leave room for the level tables: Deflate's level 9 asks for 10 passes and
// BZip2's for 7. A limit below those would drop the level's own choice from the list.
constexpr int kDeflatePasses = 15;
constexpr int kBZip2Passes = 10;
// Used both for the length of the thread list and for the count a level sets, which keeps the two
// in agreement.
constexpr int kMaxThreads = 8;

// Levels 1 to 9, as 7-Zip's module sets them for its own formats (its 7z format has tables of its
// own: mox7zDllParameters).
constexpr Tmox7zLevelTableRec kDeflateLevels[] = {
    {CPID_WORD_SIZE, {32, 32, 32, 32, 32, 32, 64, 64, 128}},
    {CPID_PASSES, {1, 1, 1, 1, 1, 1, 3, 3, 10}},
};
// Column n - 1 belongs to level n. Level 4 therefore means 700 KB and 1 pass, level 7 means 900 KB
// and 2 passes; from level 5 on, only the passes still change.
constexpr Tmox7zLevelTableRec kBZip2Levels[] = {
    {CPID_DICTIONARY_SIZE, {100 * KB, 300 * KB, 500 * KB, 700 * KB, 900 * KB, 900 * KB, 900 * KB, 900 * KB, 900 * KB}},
    {CPID_PASSES, {1, 1, 1, 1, 1, 1, 2, 2, 7}},
};
// xz's LZMA2 and zip's LZMA.
constexpr Tmox7zLevelTableRec kLZMALevels[] = {
    {CPID_DICTIONARY_SIZE, {256 * KB, 1 * MB, 4 * MB, 16 * MB, 32 * MB, 64 * MB, 128 * MB, 256 * MB, 256 * MB}},
    {CPID_WORD_SIZE, {32, 32, 32, 32, 32, 32, 64, 64, 64}},
};
// Model memory doubles from 1 MB and the order grows by one with each level.
constexpr Tmox7zLevelTableRec kZipPPMdLevels[] = {
    {CPID_DICTIONARY_SIZE, {1 * MB, 2 * MB, 4 * MB, 8 * MB, 16 * MB, 32 * MB, 64 * MB, 128 * MB, 256 * MB}},
    {CPID_WORD_SIZE, {4, 5, 6, 7, 8, 9, 10, 11, 12}},
};

// Threads 1..8 and the "mt" that writes them.
void AddThreads(Tmox7zParameterSet &ASet) {
  CreateParameter<Tmox7zThreadsProperty>(ASet, kMaxThreads, false);
  CreateParameter<Tmox7zReadThreadsProperty>(ASet);
}

// The three size parameters share CPID_DICTIONARY_SIZE in the level tables, but the written key
// differs: "d" for BZip2 and LZMA, "mem" for PPMd. So the key comes from the recipe and not from
// the class.
template <class Dictionary>
void AddDictionary(Tmox7zParameterSet &ASet, const wchar_t *AKey) {
  CreateParameter<Dictionary>(ASet)->SetName(AKey);
}

// Also serves PPMd, whose model order travels under the word size ID with the key "o".
void AddWordSizes(Tmox7zParameterSet &ASet, std::span<const std::int32_t> ASizes, const wchar_t *AKey) {
  CreateParameter<Tmox7zWordSizeProperty>(ASet, ASizes)->SetName(AKey);
}

// The level keeps a span of the table and not a copy, so ATable must outlive the set. The constant
// tables above do, and an empty table is valid.
Tmox7zBaseParameter *AddTableLevel(Tmox7zParameterSet &ASet, std::span<const Tmox7zLevelAliasRec> AAliases,
                                   std::span<const Tmox7zLevelTableRec> ATable) {
  return CreateParameter<Tmox7zTableCompressionLevel>(ASet, AAliases, ATable);
}

// Level, word size "fb" and passes "pass" of a Deflate encoder.
Tmox7zBaseParameter *AddDeflate(Tmox7zParameterSet &ASet, std::span<const Tmox7zLevelAliasRec> ALevels,
                                std::span<const std::int32_t> AWordSizes) {
  Tmox7zBaseParameter *level = AddTableLevel(ASet, ALevels, kDeflateLevels);
  AddWordSizes(ASet, AWordSizes, L"fb");
  CreateParameter<Tmox7zPassesProperty>(ASet, kDeflatePasses);
  return level;
}

// Level, block size "d", passes "pass" and threads of a BZip2 encoder.
Tmox7zBaseParameter *AddBZip2(Tmox7zParameterSet &ASet, std::span<const Tmox7zLevelAliasRec> ALevels) {
  Tmox7zBaseParameter *level = AddTableLevel(ASet, ALevels, kBZip2Levels);
  AddDictionary<TmoxBZip2DictionarySize>(ASet, L"d");
  CreateParameter<Tmox7zPassesProperty>(ASet, kBZip2Passes);
  AddThreads(ASet);
  return level;
}

// Level, dictionary "d", word size "fb" and threads of an LZMA encoder (zip's LZMA and xz).
Tmox7zBaseParameter *AddLZMA(Tmox7zParameterSet &ASet, std::span<const Tmox7zLevelAliasRec> ALevels) {
  Tmox7zBaseParameter *level = AddTableLevel(ASet, ALevels, kLZMALevels);
  AddDictionary<TmoxLZMADictionarySize>(ASet, L"d");
  AddWordSizes(ASet, kLZMAWordSizes, L"fb");
  AddThreads(ASet);
  return level;
}

// Threads are added here and not in AddDeflate, because gzip shares that function and has no
// thread parameter.
Tmox7zBaseParameter *ZipDeflateRecipe(Tmox7zParameterSet &ASet) {
  Tmox7zBaseParameter *level = AddDeflate(ASet, kStoreToUltra, kDeflateWordSizes);
  AddThreads(ASet);
  return level;
}

Tmox7zBaseParameter *ZipDeflate64Recipe(Tmox7zParameterSet &ASet) {
  Tmox7zBaseParameter *level = AddDeflate(ASet, kStoreToUltra, kDeflate64WordSizes);
  AddThreads(ASet);
  return level;
}

Tmox7zBaseParameter *ZipBZip2Recipe(Tmox7zParameterSet &ASet) { return AddBZip2(ASet, kStoreToUltra); }

Tmox7zBaseParameter *ZipLZMARecipe(Tmox7zParameterSet &ASet) { return AddLZMA(ASet, kStoreToUltra); }

Tmox7zBaseParameter *ZipPPMdRecipe(Tmox7zParameterSet &ASet) {
  Tmox7zBaseParameter *level = AddTableLevel(ASet, kStoreToUltra, kZipPPMdLevels);
  AddDictionary<TmoxZipPPMdMemorySize>(ASet, L"mem");
  AddWordSizes(ASet, kZipPPMdOrders, L"o");
  AddThreads(ASet);
  return level;
}

// Copy has no threads, but takes "mt" as every zip method does at level 0, where it writes nothing:
// a stored archive reads the same whichever method the list shows.
Tmox7zBaseParameter *ZipCopyRecipe(Tmox7zParameterSet &ASet) {
  // With an empty table and no thread parameter in the set, setting this level changes nothing
  // else.
  Tmox7zBaseParameter *level = AddTableLevel(ASet, kStoreOnly, {});
  CreateParameter<Tmox7zReadThreadsProperty>(ASet);
  return level;
}

// No thread parameter is added, so the level's lookup of CPID_THREADS finds nothing and skips that
// step.
Tmox7zBaseParameter *GZipRecipe(Tmox7zParameterSet &ASet) {
  return AddDeflate(ASet, kFastestToUltra, kDeflateWordSizes);
}

Tmox7zBaseParameter *BZip2Recipe(Tmox7zParameterSet &ASet) { return AddBZip2(ASet, kFastestToUltra); }

Tmox7zBaseParameter *XzRecipe(Tmox7zParameterSet &ASet) { return AddLZMA(ASet, kFastestToUltra); }

// The levels the fork's single-stream handlers take (lizard's within a sub-method). After Reset
// each set is at the level its handler uses when none is named: 3, and lizard's 10 (sub-method
// FastLZ4, level 0).
constexpr Tmox7zStreamLevelRangeRec kZstdLevels{1, 22, kZSTDLevelNames};
// The bounds are what SetValue accepts, and the names merely label some of the numbers between
// them. These records are passed as template arguments by reference, so they must stay objects
// with static storage and can't become locals.
constexpr Tmox7zStreamLevelRangeRec kBrotliLevels{0, 11, kBrotliLevelNames};
constexpr Tmox7zStreamLevelRangeRec kLZ4Levels{1, 12, kLZ4LevelNames};
constexpr Tmox7zStreamLevelRangeRec kLZ5Levels{1, 15, kLZ5LevelNames};
constexpr Tmox7zStreamLevelRangeRec kLizardLevels{0, 9, kLizardLevelNames};
constexpr UINT32 kStreamDefaultLevel = 3;
constexpr UINT32 kLizardDefaultLevel = 0;

// Threads 1..8 and the "mt" that writes them at every level.
void AddStreamThreads(Tmox7zParameterSet &ASet, bool ANamedChangesStream = false) {
  // The report reads the thread parameter through the owning set when asked, so it holds no count
  // of its own.
  CreateParameter<Tmox7zThreadsProperty>(ASet, kMaxThreads, false);
  CreateParameter<Tmox7zStreamThreadsReport>(ASet, ANamedChangesStream);
}

// brotli's handler writes the fork's multi-threaded framing once a thread count is named, 1 included.
template <const Tmox7zStreamLevelRangeRec &ALevels, bool ANamedThreadsChangeStream = false>
Tmox7zBaseParameter *StreamRecipe(Tmox7zParameterSet &ASet) {
  Tmox7zBaseParameter *level = CreateParameter<Tmox7zStreamCompressionLevel>(ASet, ALevels);
  AddStreamThreads(ASet, ANamedThreadsChangeStream);
  return level;
}

// The codec's sub-method list, then the level it is added to.
Tmox7zBaseParameter *LizardRecipe(Tmox7zParameterSet &ASet) {
  // The sub-method goes in first, ahead of the level that reads it. The returned pointer must be
  // the level, since Reset sets the default on whatever a recipe returns.
  CreateParameter<Tmox7zFormatLizardCodecCompressionSubMethod>(ASet);
  Tmox7zBaseParameter *level = CreateParameter<Tmox7zLizardStreamCompressionLevel>(ASet);
  AddStreamThreads(ASet);
  return level;
}

// Ties a method's name in the zip list to its recipe and to the level it gets on Reset. Copy needs
// 0, the one level its list has.
struct ZipMethodRec {
  const wchar_t *Name;
  Tmox7zHandlerRecipe Recipe;
  UINT32 DefaultLevel;
};
// zip stores at level 0 whatever the method, so its methods keep "@Store"; Copy has nothing else.
constexpr ZipMethodRec kZipMethods[] = {
    {L"Deflate", ZipDeflateRecipe, 5},
    {L"Deflate64", ZipDeflate64Recipe, 5},
    {L"BZip2", ZipBZip2Recipe, 5},
    {L"LZMA", ZipLZMARecipe, 5},
    {L"PPMd", ZipPPMdRecipe, 5},
    {L"Copy", ZipCopyRecipe, 0},
};

}  // namespace

// ---------------------------------------------------------------------------------------------
// Properties

Tmox7zPassesProperty::Tmox7zPassesProperty(Tmox7zParameterSet &ASet, int AMaxPasses) : Tmox7zParameterAlias(ASet) {
  FID = CPID_PASSES;
  FDisplayName = L"@Number of passes";
  FVarType = VT_UI4;
  FName = L"pass";
  // Counts from 1 up to and including the limit, so there is no choice of zero passes.
  for (int n = 1; n <= AMaxPasses; ++n) AddAliasNumber(static_cast<UINT64>(n));
}

Tmox7zTableCompressionLevel::Tmox7zTableCompressionLevel(Tmox7zParameterSet &ASet,
                                                         std::span<const Tmox7zLevelAliasRec> AAliases,
                                                         std::span<const Tmox7zLevelTableRec> ATable)
    : Tmox7zCompressionLevelProperty(ASet), FTable(ATable) {
  for (const auto &alias : AAliases) AddAliasUI4(alias.DisplayName, alias.Value);
}

// Applies one column of the table to the set. At level 7 of Deflate, index 6 gives word size 64
// and 3 passes. At level 0 the dependent parameters are disabled but keep their values, and a
// later level from 1 to 9 enables and overwrites them. Values the user chose by hand are replaced
// too, so the level has to be set before any such choice.
bool Tmox7zTableCompressionLevel::SetValue(const PROPVARIANT &Value) {
  if (!Tmox7zCompressionLevelProperty::SetValue(Value)) return false;
  const UINT32 level = GetLevel();
  // Guards the index level - 1: without it, level 0 would wrap round as an unsigned number and
  // read outside the nine columns.
  const bool inTable = level >= 1 && level <= 9;
  Tmox7zParameterSet &set = Owner();
  for (const Tmox7zLevelTableRec &row : FTable) {
    auto *p = FindParameterByID<Tmox7zParameter>(set, row.ID);
    // A table may name a parameter that the recipe did not add; such a row is passed over.
    if (!p) continue;
    p->SetEnabled(level != 0);
    if (inTable) p->SetValueUI8(row.Values[level - 1]);
  }
  // Threads are handled outside the table because their count is computed at run time and is not a
  // constant per level.
  if (auto *threads = FindParameterByID<Tmox7zParameter>(set, CPID_THREADS)) {
    threads->SetEnabled(level != 0);
    if (inTable) threads->SetValueUI8(CodecThreadCount(kMaxThreads));
  }
  return false;
}

TmoxLZMADictionarySize::TmoxLZMADictionarySize(Tmox7zParameterSet &ASet) : Tmox7zDictionarySizePropertyEx(ASet) {
  // The list has to contain the sizes in kLZMALevels, from 256 KB at level 1 to 256 MB at level 9.
  // Larger sizes are there for choice by hand.
  AddSizeKB(64);
  AddSizeKB(256);
  for (UINT64 n : {1, 2, 3, 4, 6, 8, 12, 16, 24, 32, 48, 64, 96, 128, 192, 256, 384, 512, 768, 1024, 1536})
    AddSizeMB(n);
}

TmoxZipPPMdMemorySize::TmoxZipPPMdMemorySize(Tmox7zParameterSet &ASet) : Tmox7zDictionarySizePropertyEx(ASet) {
  // Covers the powers of two from 1 to 256 MB that kZipPPMdLevels uses, with some steps between
  // them.
  for (UINT64 n : {1, 2, 3, 4, 6, 8, 12, 16, 24, 32, 48, 64, 96, 128, 192, 256}) AddSizeMB(n);
}

Tmox7zZipEncryptionMethod::Tmox7zZipEncryptionMethod(Tmox7zParameterSet &ASet, Tmox7zBaseParameter &AEncryptArchive)
    : Tmox7zParameterAlias(ASet) {
  FID = CPID_ZIP_ENCRYPTION_METHOD;
  FCategory = CPC_ENCRYPTION;
  FDisplayName = L"@Encryption method";
  FVarType = VT_BSTR;
  FName = L"em";
  // AES-256 first, so that an archive is encrypted soundly unless the user asks for ZipCrypto.
  AddAliasStr(L"AES-256", L"AES256");
  AddAliasStr(L"ZipCrypto", L"ZipCrypto");
  // Ties this parameter to the archive encryption switch, which is why the switch must be created
  // first and handed in.
  AddMaster(&AEncryptArchive, Tmox7zMasterKind::SwitchedOn, 0);
}

Tmox7zNoCompressionMethod::Tmox7zNoCompressionMethod(Tmox7zParameterSet &ASet) : Tmox7zParameterAlias(ASet) {
  FID = CPID_COMPRESSION_METHOD;
  FDisplayName = L"@Compression method";
  FVarType = VT_BSTR;
  AddAliasStr(L"@None (store only)", L"None");
}

// Accepts exactly the text None, case included. Everything else raises E_INVALIDARG before the
// base class sees it, so a refused method leaves the current value alone.
bool Tmox7zNoCompressionMethod::SetValue(const PROPVARIANT &Value) {
  std::wstring text;
  if (FAILED(PropToString(Value, text)) || text != L"None") RaiseHResult(E_INVALIDARG);
  return Tmox7zParameterAlias::SetValue(Value);
}

Tmox7zStreamCompressionLevel::Tmox7zStreamCompressionLevel(Tmox7zParameterSet &ASet,
                                                           const Tmox7zStreamLevelRangeRec &ARange)
    : Tmox7zCompressionLevelProperty(ASet), FLowest(ARange.Lowest), FHighest(ARange.Highest) {
  // Lists each level in the range, with its number as text where no name fits: brotli's 1 becomes
  // "@Fastest" and 2 stays "2". "@Store" is passed over, so level 0 is shown as "0".
  for (UINT32 n = FLowest; n <= FHighest; ++n) {
    std::wstring name = std::to_wstring(n);
    for (const Tmox7zNamedLevelRec &named : ARange.Names)
      if (named.Value == n && std::wstring_view(named.DisplayName) != L"@Store") name = named.DisplayName;
    AddAliasUI4(name, n);
  }
}

// Conversion failure and a level out of range end in the same error, and the value is read only
// after the conversion has worked. For LZ4, 0 and 13 are refused while 1 and 12 pass. Unlike the
// table level, this one never disables the threads.
bool Tmox7zStreamCompressionLevel::SetValue(const PROPVARIANT &Value) {
  TmoxPropVariant level;
  if (FAILED(PropConvert(Value, VT_UI4, *level)) || level->ulVal < FLowest || level->ulVal > FHighest)
    RaiseHResult(E_INVALIDARG);
  if (!Tmox7zCompressionLevelProperty::SetValue(*level)) return false;
  if (Tmox7zBaseParameter *threads = Owner().GetItemByID(CPID_THREADS)) threads->SetValueUI8(CodecThreadCount(kMaxThreads));
  return false;
}

Tmox7zLizardStreamCompressionLevel::Tmox7zLizardStreamCompressionLevel(Tmox7zParameterSet &ASet)
    : Tmox7zStreamCompressionLevel(ASet, kLizardLevels) {}

// Adds the sub-method at level 0 as well, unlike the 7z codec's level, which writes 0 alone.
// Sub-method 20 with level 0 is therefore written as 20, the lowest level of that sub-method.
PROPVARIANT Tmox7zLizardStreamCompressionLevel::GetValue() {
  PROPVARIANT v = Tmox7zStreamCompressionLevel::GetValue();
  if (v.vt != VT_UI4 || !Owner().IsOutputMode()) return v;
  if (Tmox7zBaseParameter *subMethod = Owner().GetItemByID(CPID_COMPRESSION_SUBMETHOD)) {
    const PROPVARIANT s = subMethod->GetValue();
    if (s.vt == VT_UI4) v.ulVal += s.ulVal;
  }
  return v;
}

Tmox7zStreamThreadsReport::Tmox7zStreamThreadsReport(Tmox7zParameterSet &ASet, bool ANamedChangesStream)
    : Tmox7zReadThreadsProperty(ASet) {
  // Replacing the ID lets code that looks at IDs tell this report from the usual one. Among the
  // recipes here, brotli's alone asks for it.
  if (ANamedChangesStream) FID = CPID_NAMED_THREADS;
}

// Returns the thread parameter's current value, whatever the level is. The fallback covers a set
// that has no thread parameter.
PROPVARIANT Tmox7zStreamThreadsReport::GetValue() {
  Tmox7zBaseParameter *threads = Owner().GetItemByID(CPID_THREADS);
  return threads ? threads->GetValue() : PropUI4(0xFFFFFFFFu);
}

// ---------------------------------------------------------------------------------------------
// Sets

Tmox7zHandlerCodecSet::Tmox7zHandlerCodecSet(const GUID &AClassID, Tmox7zHandlerRecipe ARecipe, UINT32 ADefaultLevel)
    : FClassID(AClassID), FLevel(ARecipe(*this)), FDefaultLevel(ADefaultLevel) {}

// The base reset comes first, so that the values the level then drives are the ones that remain.
// For gzip, default level 5 ends with word size 32 and 1 pass.
void Tmox7zHandlerCodecSet::Reset() {
  Tmox7zParameterSet::Reset();
  FLevel->SetValueUI4(FDefaultLevel);
}

// The pointer is dropped before the base class clears the set, so FMethod can't be left pointing
// at a removed parameter. Reset tests it for null for this reason.
void Tmox7zZipFormat::Clear() {
  FMethod = nullptr;
  Tmox7zParameterSetEx::Clear();
}

// Starts from an empty set, so a repeated call rebuilds the parameters and does not double them.
// The order matters: the method parameter exists before the method sets are added, and its list is
// filled at the end, once the six sets are registered.
void Tmox7zZipFormat::CreateParameters() {
  Clear();
  CreateParameter<Tmox7zCompressionLevelPropertyEx>(*this);
  FMethod = CreateParameter<Tmox7zCompressionMethodPropertyEx>(*this, std::wstring(L"m"));
  for (const ZipMethodRec &m : kZipMethods)
    AddParameterSet(m.Name, CreateParameterSet<Tmox7zHandlerCodecSet>(GUID{}, m.Recipe, m.DefaultLevel)->Interface());
  Tmox7zParameterSetEx::CreateParameters();
  auto *encrypt = CreateParameter<Tmox7zEncryptArchiveProperty>(*this);
  CreateParameter<Tmox7zZipEncryptionMethod>(*this, *encrypt);
  FMethod->FillMethods();
}

void Tmox7zZipFormat::Reset() {
  Tmox7zParameterSetEx::Reset();
  // Selects the first method in the list after the general reset. An empty list or a set not yet
  // built is left without a selection.
  if (FMethod && FMethod->GetAliasCount() > 0) FMethod->SetValueStr(FMethod->GetAliasDisplayName(0));
}

// Only the level gets a special proxy; a null parameter and other IDs go to the base class.
Tmox7zProxyClass Tmox7zZipFormat::GetProxyClass(ICompressParameter *Parameter) {
  if (Parameter) {
    GUID id{};
    Parameter->lpVtbl->GetID(&id, Parameter);
    // The hidden "x" writes the level; its proxy writes nothing of its own.
    if (id == CPID_COMPRESSION_LEVEL) return CreateProxyOfClass<Tmox7zCompressionLevelProxy>;
  }
  return Tmox7zParameterSetEx::GetProxyClass(Parameter);
}

Tmox7zStoredFormat::Tmox7zStoredFormat(const GUID &AClassID) : FClassID(AClassID) {
  CreateParameter<Tmox7zNoCompressionMethod>(*this);
}

// ---------------------------------------------------------------------------------------------
// Lookup

namespace {

// Class ID, recipe and default level are template arguments, so each combination becomes a plain
// function without state that fits the table below. The default of 5 serves gzip, bzip2 and xz;
// the stream formats pass their own.
template <const GUID &AClassID, Tmox7zHandlerRecipe ARecipe, UINT32 ADefaultLevel = 5>
TmoxRef<Tmox7zObject> MakeCodecFormat() {
  return CreateParameterSet<Tmox7zHandlerCodecSet>(AClassID, ARecipe, ADefaultLevel);
}

template <const GUID &AClassID>
TmoxRef<Tmox7zObject> MakeStoredFormat() {
  return CreateParameterSet<Tmox7zStoredFormat>(AClassID);
}

// Pairs a handler class ID with a function that creates its set. Tar and wim share one class and
// differ in the ID they report.
const Tmox7zHandlerFormatClassRec kHandlerFormatClasses[] = {
    {CLSID_ZipFormat, CreateObjectOfClass<Tmox7zZipFormat>},
    {CLSID_GZipFormat, MakeCodecFormat<CLSID_GZipFormat, GZipRecipe>},
    {CLSID_BZip2Format, MakeCodecFormat<CLSID_BZip2Format, BZip2Recipe>},
    {CLSID_XzFormat, MakeCodecFormat<CLSID_XzFormat, XzRecipe>},
    {CLSID_TarFormat, MakeStoredFormat<CLSID_TarFormat>},
    {CLSID_WimFormat, MakeStoredFormat<CLSID_WimFormat>},
    {CLSID_ZstdFormat, MakeCodecFormat<CLSID_ZstdFormat, StreamRecipe<kZstdLevels>, kStreamDefaultLevel>},
    {CLSID_BrotliFormat, MakeCodecFormat<CLSID_BrotliFormat, StreamRecipe<kBrotliLevels, true>, kStreamDefaultLevel>},
    {CLSID_LZ4Format, MakeCodecFormat<CLSID_LZ4Format, StreamRecipe<kLZ4Levels>, kStreamDefaultLevel>},
    {CLSID_LZ5Format, MakeCodecFormat<CLSID_LZ5Format, StreamRecipe<kLZ5Levels>, kStreamDefaultLevel>},
    {CLSID_LizardFormat, MakeCodecFormat<CLSID_LizardFormat, LizardRecipe, kLizardDefaultLevel>},
};

}  // namespace

std::span<const Tmox7zHandlerFormatClassRec> GetHandlerFormatClasses() noexcept { return kHandlerFormatClasses; }

// Returns the creating function and not a set, so a lookup builds nothing. Null means that no
// entry matches the handler.
Tmox7zObjectClass FindHandlerFormatClass(const GUID &AHandlerClassID) noexcept {
  for (const auto &rec : kHandlerFormatClasses)
    if (rec.HandlerClassID == AHandlerClassID) return rec.ObjectClass;
  return nullptr;
}
