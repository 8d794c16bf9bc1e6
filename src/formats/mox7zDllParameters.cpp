/*
 * Builds the 7z format's parameters as one set with a sub-set per compression method, and keeps
 * the parameters in step with the chosen level. A level's SetValue stores the number, then finds
 * its neighbours by identifier in the owning set and overwrites their values, mostly from a table.
 * The constructors add parameters and list entries but choose no level; for the built-in methods
 * that is done by Reset, which stores level 5. Hidden parameters report the selected level and the
 * threads to the encoder string. Registry codecs join the built-in methods through a proxy set,
 * and a new registry rebuilds the format's set.
 */
#include "mox7zDllParameters.h"

#include <cstdint>
#include <initializer_list>

#include "mox7zSizes.h"

namespace {

// A size in output mode: the byte count as signed decimal text followed by "B", kept in AText.
PROPVARIANT ByteSizeValue(const PROPVARIANT &Value, const Tmox7zParameterSet &ASet, TmoxPropVariant &AText) {
  // Values other than VT_UI8 pass through unchanged even in output mode, so an empty value stays
  // empty.
  if (!ASet.IsOutputMode() || Value.vt != VT_UI8) return Value;
  const std::wstring text = DecimalText(static_cast<std::int64_t>(Value.uhVal.QuadPart)) + L"B";
  // Detach hands the string to AText, which then owns it. The returned PROPVARIANT is a plain copy
  // pointing at the same string, so the caller must not clear it, and the next call with the same
  // AText ends its life. Example: 16 MB gives "16777216B".
  TmoxBstr bstr(text.c_str());
  *AText.Put() = PropBstr(bstr.Detach());
  return *AText;
}

// The level classes look their neighbours up again on each change instead of keeping pointers, and
// treat a null result as a parameter the set does not have.
Tmox7zParameter *FindStored(const Tmox7zParameterSet &ASet, const GUID &AID) {
  return FindParameterByID<Tmox7zParameter>(ASet, AID);
}

// Level 0 greys the parameters a level drives (they then leave the encoder property string).
void EnableForLevel(std::initializer_list<Tmox7zParameter *> AParameters, UINT32 ALevel) {
  // Null entries are skipped, so a level may name parameters its set lacks.
  for (Tmox7zParameter *p : AParameters)
    if (p) p->SetEnabled(ALevel != 0);
}

void SetSize(Tmox7zBaseParameter *AParameter, UINT64 ASize) {
  if (AParameter) AParameter->SetValueUI8(ASize);
}

void SetNumber(Tmox7zBaseParameter *AParameter, UINT32 AValue) {
  if (AParameter) AParameter->SetValueUI4(AValue);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Shared codec properties

Tmox7zFormatCompressionLevel::Tmox7zFormatCompressionLevel(Tmox7zParameterSet &ASet)
    : Tmox7zCompressionLevelProperty(ASet) {
  AddAliasUI4(L"@Store", 0);
  AddAliasUI4(L"@Fastest", 1);
  AddAliasUI4(L"@Fast", 3);
  AddAliasUI4(L"@Normal", 5);
  AddAliasUI4(L"@Maximum", 7);
  AddAliasUI4(L"@Ultra", 9);
}

// Works on whatever the owning set holds: missing threads or solid block parameters are passed
// over. The result is false on each path, so a further override cannot learn from it whether the
// level was stored.
bool Tmox7zFormatCompressionLevelEx::SetValue(const PROPVARIANT &Value) {
  if (!Tmox7zCompressionLevelProperty::SetValue(Value)) return false;
  Tmox7zParameterSet &set = Owner();
  if (Tmox7zBaseParameter *threads = set.GetItemByID(CPID_THREADS)) threads->SetValueUI8(CodecThreadCount(8));
  const UINT32 level = GetLevel();
  // Store greys what the level drives, as the classic methods' levels do: a stored archive names
  // neither, so every method writes the same string at Store.
  EnableForLevel({FindStored(set, CPID_SOLID_BLOCK_SIZE), FindStored(set, CPID_THREADS)}, level);
  // Scans from the last alias down and stops at the first one not above the level, which relies on
  // the subclass adding its aliases in ascending order. With aliases 1, 3 and 5, level 4 stops at
  // index 1 and gives 8 MB. If each alias is above the level, the solid block size keeps its
  // value.
  for (UINT32 i = GetAliasCount(); i-- > 0;) {
    const PROPVARIANT alias = GetAliasValue(i);
    if (alias.vt != VT_UI4 || alias.ulVal > level) continue;
    // The largest choice, 64 MB, fits in 32 bits, so the cast loses nothing.
    SetNumber(set.GetItemByID(CPID_SOLID_BLOCK_SIZE), static_cast<UINT32>(i == 1 ? 8 * MB : i == 2 ? 32 * MB : 64 * MB));
    break;
  }
  return false;
}

TmoxSolidBlockSize::TmoxSolidBlockSize(Tmox7zParameterSet &ASet) : Tmox7zSolidBlockProperty(ASet) {
  // The entries run from non-solid through rising sizes to fully solid, so the order of these
  // calls is the order of the list.
  AddNonSolid();
  for (UINT64 n : {1, 2, 4, 8, 16, 32, 64, 128, 256, 512}) AddSizeMB(n);
  for (UINT64 n : {1, 2, 4, 8, 16, 32, 64}) AddSizeGB(n);
  AddSolid();
  FName = L"s";
}

PROPVARIANT TmoxSolidBlockSize::GetValue() {
  return ByteSizeValue(Tmox7zSolidBlockProperty::GetValue(), Owner(), FOutText);
}

PROPVARIANT Tmox7zDictionarySizePropertyEx::GetValue() {
  return ByteSizeValue(Tmox7zDictionarySizeProperty::GetValue(), Owner(), FOutText);
}

Tmox7zReadThreadsProperty::Tmox7zReadThreadsProperty(Tmox7zParameterSet &ASet) : Tmox7zParameter(ASet) {
  FID = CPID_READ_THREADS;
  FVarType = VT_UI4;
  SetHidden(true);
  FName = L"mt";
}

// The level is tested before the threads because level 0 also disables the threads parameter;
// without that first test a stored archive would report 4294967295 instead of no value. A set
// without a threads parameter, such as PPMd's, reports 4294967295 at its other levels.
PROPVARIANT Tmox7zReadThreadsProperty::GetValue() {
  // A stored archive names no thread count: some encoders compress at level 0 once threads are named.
  if (Tmox7zBaseParameter *level = Owner().GetItemByID(CPID_COMPRESSION_LEVEL)) {
    const PROPVARIANT v = level->GetValue();
    if (v.vt == VT_UI4 && v.ulVal == 0) return PROPVARIANT{};
  }
  Tmox7zBaseParameter *threads = Owner().GetItemByID(CPID_THREADS);
  if (threads && threads->IsEnabled()) return threads->GetValue();
  return PropUI4(0xFFFFFFFFu);
}

// ---------------------------------------------------------------------------------------------
// LZMA2 and LZMA

namespace {

// 273 is the longest match LZMA can encode, hence the odd last entry.
constexpr std::int32_t kLZMAWordSizes[] = {8, 12, 16, 24, 32, 48, 64, 96, 128, 192, 256, 273};

struct LZMALevelRow {
  UINT64 Dictionary;
  UINT32 WordSize;
  UINT64 SolidBlock;
};
// Indexed by level - 1, since level 0 has no row. Each number here is also an entry of the
// matching list (dictionary sizes, word sizes, solid block sizes); keep that so when changing a
// row, or the level would choose a value the list does not offer.
constexpr LZMALevelRow kLZMALevels[9] = {
    {64 * KB, 32, 16 * MB},  {1 * MB, 32, 32 * MB},  {1 * MB, 32, 128 * MB},
    {8 * MB, 32, 512 * MB},  {16 * MB, 32, 2 * GB},  {24 * MB, 64, 4 * GB},
    {32 * MB, 64, 4 * GB},   {48 * MB, 64, 4 * GB},  {64 * MB, 64, 4 * GB},
};

// The six parameters both LZMA sets hold, in their order; returns the level.
template <class Level>
Level *AddLZMAParameters(Tmox7zParameterSet &ASet, int AMaxThreads) {
  // The order of creation is the order in which the keys appear in the encoder string: 0d, 0fb, s,
  // mt. The leading "0" of the first two ties them to the method written under the key "0".
  Level *level = CreateParameter<Level>(ASet);
  CreateParameter<TmoxLZMA2DictionarySize>(ASet)->SetName(L"0d");
  CreateParameter<Tmox7zWordSizeProperty>(ASet, kLZMAWordSizes)->SetName(L"0fb");
  CreateParameter<TmoxSolidBlockSize>(ASet);
  CreateParameter<Tmox7zThreadsProperty>(ASet, AMaxThreads, false);
  CreateParameter<Tmox7zReadThreadsProperty>(ASet);
  return level;
}

}  // namespace

TmoxLZMA2DictionarySize::TmoxLZMA2DictionarySize(Tmox7zParameterSet &ASet) : Tmox7zDictionarySizePropertyEx(ASet) {
  AddSizeKB(64);
  for (UINT64 n : {1, 2, 3, 4, 6, 8, 12, 16, 24, 32, 48, 64, 96, 128, 192, 256, 384, 512, 768, 1024, 1536})
    AddSizeMB(n);
}

// Shared by LZMA2 and LZMA, which differ in SetThreadCount alone. The base call must come first,
// because GetLevel then reads the level just stored.
bool TmoxLZMA2CompressionLevel::SetValue(const PROPVARIANT &Value) {
  if (!Tmox7zFormatCompressionLevel::SetValue(Value)) return false;
  Tmox7zParameterSet &set = Owner();
  Tmox7zParameter *dictionary = FindStored(set, CPID_DICTIONARY_SIZE);
  Tmox7zParameter *wordSize = FindStored(set, CPID_WORD_SIZE);
  Tmox7zParameter *solidBlock = FindStored(set, CPID_SOLID_BLOCK_SIZE);
  Tmox7zParameter *threads = FindStored(set, CPID_THREADS);
  const UINT32 level = GetLevel();
  EnableForLevel({dictionary, wordSize, solidBlock, threads}, level);
  // The enabled state has been set by now, so level 0 leaves the old numbers in place but greyed,
  // and a level above 9 enables the parameters without changing their numbers. The test also keeps
  // the table index below within 0 to 8.
  if (level == 0 || level > 9) return false;
  // Level 5 reads row 4: a 16 MB dictionary, word size 32 and a 2 GB solid block, which are
  // written as 0d=16777216B, 0fb=32 and s=2147483648B.
  const LZMALevelRow &row = kLZMALevels[level - 1];
  SetSize(dictionary, row.Dictionary);
  SetNumber(wordSize, row.WordSize);
  SetSize(solidBlock, row.SolidBlock);
  // A virtual call, so the LZMA level gets its own limit here: with 16 processors LZMA2 is given 8
  // threads and LZMA 2.
  if (threads) SetThreadCount(*threads);
  return false;
}

void TmoxLZMA2CompressionLevel::SetThreadCount(Tmox7zBaseParameter &AThreads) {
  AThreads.SetValueUI8(CodecThreadCount(8));
}

void TmoxLZMACompressionLevel::SetThreadCount(Tmox7zBaseParameter &AThreads) {
  AThreads.SetValueUI8(CodecThreadCount(2));
}

Tmox7zFormatLZMA2Codec::Tmox7zFormatLZMA2Codec() : FLevel(AddLZMAParameters<TmoxLZMA2CompressionLevel>(*this, 8)) {}

void Tmox7zFormatLZMA2Codec::Reset() { FLevel->SetValueUI4(5); }

// The limit of 2 matches the one in TmoxLZMACompressionLevel::SetThreadCount; change both
// together, or the level could choose a count outside the list.
Tmox7zFormatLZMACodec::Tmox7zFormatLZMACodec() : FLevel(AddLZMAParameters<TmoxLZMACompressionLevel>(*this, 2)) {}

void Tmox7zFormatLZMACodec::Reset() { FLevel->SetValueUI4(5); }

// ---------------------------------------------------------------------------------------------
// PPMd

namespace {

constexpr std::int32_t kPPMdOrders[] = {2, 3, 4, 5, 6, 7, 8, 10, 12, 14, 16, 20, 24, 28, 32};

struct PPMdLevelRow {
  UINT64 Memory;
  UINT32 Order;
  UINT64 SolidBlock;
};
// Indexed by level - 1. Levels 1 to 3 share the same values, and each number is also an entry of
// the corresponding list.
constexpr PPMdLevelRow kPPMdLevels[9] = {
    {4 * MB, 4, 512 * MB}, {4 * MB, 4, 512 * MB},  {4 * MB, 4, 512 * MB},
    {8 * MB, 5, 1 * GB},   {16 * MB, 6, 2 * GB},   {32 * MB, 10, 2 * GB},
    {64 * MB, 16, 4 * GB}, {128 * MB, 24, 4 * GB}, {192 * MB, 32, 4 * GB},
};

}  // namespace

TmoxPPMdDictionarySize::TmoxPPMdDictionarySize(Tmox7zParameterSet &ASet) : Tmox7zDictionarySizePropertyEx(ASet) {
  for (UINT64 n : {1, 2, 3, 4, 6, 8, 12, 16, 24, 32, 48, 64, 96, 128, 192, 256, 384, 512, 768, 1024}) AddSizeMB(n);
}

bool TmoxPPMdCompressionLevel::SetValue(const PROPVARIANT &Value) {
  if (!Tmox7zFormatCompressionLevel::SetValue(Value)) return false;
  Tmox7zParameterSet &set = Owner();
  // PPMd has no dictionary or word size of its own, so its model memory and model order live under
  // those two identifiers. Code that searches by identifier therefore finds them like LZMA's
  // sizes.
  Tmox7zParameter *memory = FindStored(set, CPID_DICTIONARY_SIZE);
  Tmox7zParameter *order = FindStored(set, CPID_WORD_SIZE);
  Tmox7zParameter *solidBlock = FindStored(set, CPID_SOLID_BLOCK_SIZE);
  const UINT32 level = GetLevel();
  EnableForLevel({memory, order, solidBlock}, level);
  if (level == 0 || level > 9) return false;
  // Level 9 reads row 8: 192 MB of memory, order 32 and a 4 GB solid block.
  const PPMdLevelRow &row = kPPMdLevels[level - 1];
  SetSize(memory, row.Memory);
  SetNumber(order, row.Order);
  SetSize(solidBlock, row.SolidBlock);
  return false;
}

// The level is created in the initializer list and so stands first in the set. No threads
// parameter is added, which is why this level sets no thread count.
Tmox7zFormatPPMdCodec::Tmox7zFormatPPMdCodec() : FLevel(CreateParameter<TmoxPPMdCompressionLevel>(*this)) {
  CreateParameter<TmoxPPMdDictionarySize>(*this)->SetName(L"0mem");
  CreateParameter<Tmox7zWordSizeProperty>(*this, kPPMdOrders)->SetName(L"0o");
  CreateParameter<TmoxSolidBlockSize>(*this);
  CreateParameter<Tmox7zReadThreadsProperty>(*this);
}

void Tmox7zFormatPPMdCodec::Reset() { FLevel->SetValueUI4(5); }

// ---------------------------------------------------------------------------------------------
// BZip2

namespace {

struct BZip2LevelRow {
  UINT64 BlockSize;
  UINT64 SolidBlock;
};
// Indexed by level - 1. The block size reaches its maximum at level 5, so levels 5 to 9 differ in
// the level number alone.
constexpr BZip2LevelRow kBZip2Levels[9] = {
    {100 * KB, 8 * MB},  {300 * KB, 16 * MB}, {500 * KB, 32 * MB}, {700 * KB, 32 * MB}, {900 * KB, 64 * MB},
    {900 * KB, 64 * MB}, {900 * KB, 64 * MB}, {900 * KB, 64 * MB}, {900 * KB, 64 * MB},
};

}  // namespace

TmoxBZip2DictionarySize::TmoxBZip2DictionarySize(Tmox7zParameterSet &ASet) : Tmox7zDictionarySizePropertyEx(ASet) {
  for (UINT64 n = 100; n <= 900; n += 100) AddSizeKB(n);
}

// Works like the LZMA2 level, but with a fixed limit of 8 threads, the same as the upper end of
// the threads list in Tmox7zFormatBZip2Codec.
bool TmoxBZip2CodecCompressionLevel::SetValue(const PROPVARIANT &Value) {
  if (!Tmox7zFormatCompressionLevel::SetValue(Value)) return false;
  Tmox7zParameterSet &set = Owner();
  Tmox7zParameter *blockSize = FindStored(set, CPID_DICTIONARY_SIZE);
  Tmox7zParameter *solidBlock = FindStored(set, CPID_SOLID_BLOCK_SIZE);
  Tmox7zParameter *threads = FindStored(set, CPID_THREADS);
  const UINT32 level = GetLevel();
  EnableForLevel({blockSize, solidBlock, threads}, level);
  if (level == 0 || level > 9) return false;
  const BZip2LevelRow &row = kBZip2Levels[level - 1];
  SetSize(blockSize, row.BlockSize);
  SetSize(solidBlock, row.SolidBlock);
  if (threads) threads->SetValueUI8(CodecThreadCount(8));
  return false;
}

Tmox7zFormatBZip2Codec::Tmox7zFormatBZip2Codec() : FLevel(CreateParameter<TmoxBZip2CodecCompressionLevel>(*this)) {
  CreateParameter<TmoxBZip2DictionarySize>(*this)->SetName(L"0d");
  CreateParameter<TmoxSolidBlockSize>(*this);
  CreateParameter<Tmox7zThreadsProperty>(*this, 8, false);
  CreateParameter<Tmox7zReadThreadsProperty>(*this);
}

void Tmox7zFormatBZip2Codec::Reset() { FLevel->SetValueUI4(5); }

// ---------------------------------------------------------------------------------------------
// The 7z format's own parameters

Tmox7zCompressionLevelPropertyEx::Tmox7zCompressionLevelPropertyEx(Tmox7zParameterSet &ASet) : Tmox7zParameter(ASet) {
  FID = CPID_FORMAT_COMPRESSION_LEVEL;
  FVarType = VT_UI4;
  SetHidden(true);
  FName = L"x";
}

PROPVARIANT Tmox7zCompressionLevelPropertyEx::GetValue() {
  // In the 7z set this finds the proxy of the selected method's level, so the value follows a
  // change of method without being stored here. A missing level, or one that does not read as
  // VT_UI4, falls back to 5.
  if (Tmox7zBaseParameter *level = Owner().GetItemByID(CPID_COMPRESSION_LEVEL)) {
    const PROPVARIANT v = level->GetValue();
    if (v.vt == VT_UI4) return v;
  }
  return PropUI4(5);
}

Tmox7zCompressionMethodPropertyEx::Tmox7zCompressionMethodPropertyEx(Tmox7zParameterSetEx &ASet,
                                                                     const std::wstring &AKey)
    : Tmox7zCompressionMethodProperty(ASet) {
  FName = AKey;
}

// A null name keeps the method out of the encoder string while its value stays selected, so
// raising the level again brings the same method back.
const wchar_t *Tmox7zCompressionMethodPropertyEx::GetName() {
  // A stored archive names no method.
  if (Tmox7zBaseParameter *level = Owner().GetItemByID(CPID_COMPRESSION_LEVEL)) {
    const PROPVARIANT v = level->GetValue();
    if (v.vt == VT_UI4 && v.ulVal == 0) return nullptr;
  }
  return Tmox7zCompressionMethodProperty::GetName();
}

Tmox7zFormatDummyCompressionLevel::Tmox7zFormatDummyCompressionLevel(Tmox7zParameterSet &ASet)
    : Tmox7zCompressionLevelProperty(ASet) {
  // There is no "@Store" entry here, and SetValue below does not grey anything.
  AddAliasUI4(L"@Fastest", 1);
  AddAliasUI4(L"@Fast", 3);
  AddAliasUI4(L"@Normal", 5);
  AddAliasUI4(L"@Maximum", 7);
  AddAliasUI4(L"@Ultra", 9);
}

bool Tmox7zFormatDummyCompressionLevel::SetValue(const PROPVARIANT &Value) {
  if (!Tmox7zCompressionLevelProperty::SetValue(Value)) return false;
  // The same solid block sizes as in the LZMA table, by level - 1: level 5 gives 2 GB.
  static constexpr UINT64 kSolidBlocks[9] = {16 * MB, 32 * MB, 128 * MB, 512 * MB, 2 * GB,
                                             4 * GB,  4 * GB,  4 * GB,   4 * GB};
  const UINT32 level = GetLevel();
  if (level >= 1 && level <= 9) SetSize(Owner().GetItemByID(CPID_SOLID_BLOCK_SIZE), kSolidBlocks[level - 1]);
  return false;
}

// ---------------------------------------------------------------------------------------------
// Tmox7zCodecProxy

Tmox7zCodecProxy::Tmox7zCodecProxy(ICompressParameterSet *ACodecSet) : FCodecSet(ACodecSet) {
  // A null set is a valid argument: the codec then gets a level to choose and the solid block size
  // that this level drives.
  if (FCodecSet) {
    AddCodecParameters();
  } else {
    FDummyLevel = CreateParameter<Tmox7zFormatDummyCompressionLevel>(*this);
    FSolidBlock = CreateParameter<TmoxSolidBlockSize>(*this);
  }
}

void Tmox7zCodecProxy::AddCodecParameters() {
  const UINT32 count = FCodecSet.CheckedCount();
  // A solid block size of ours goes before the first visible parameter outside the Compression
  // category, unless the codec has its own.
  bool needSolid = true;
  UINT32 place = 0;
  // Walks backwards so that the last assignment to place is the lowest matching index. For a set
  // of level, word size and a visible parameter of another category, place becomes 2 and the solid
  // block size is inserted between the second and third. With no match place stays 0 and the block
  // comes first.
  for (UINT32 i = count; i-- > 0;) {
    GUID id{};
    // A failure raises out of the constructor; AddRegistryCodecs catches it and leaves this codec
    // out.
    CheckHResult(FCodecSet.GetItemID(i, id));
    const TmoxParameterPtr p = FCodecSet.QueryParameterByID(id);
    if (id == CPID_SOLID_BLOCK_SIZE) {
      needSolid = false;
      break;
    }
    const UINT32 flags = p.GetFlags();
    if ((flags & CPF_ACTIVE) && !(flags & CPF_HIDDEN) && p.GetCategory() != CPC_COMPRESSION) place = i;
  }
  // Each parameter is wrapped in a proxy, in the codec's own order. Clearing needSolid once the
  // block is inserted keeps the check after the loop from adding a second one.
  for (UINT32 i = 0; i < count; ++i) {
    if (needSolid && i == place) {
      FSolidBlock = CreateParameter<TmoxSolidBlockSize>(*this);
      needSolid = false;
    }
    const TmoxParameterPtr p = FCodecSet.QueryParameter(i);
    CreateParameter<Tmox7zProxyParameter>(*this, p.Get());
  }
  // A codec set without parameters still gets its solid block size.
  if (needSolid) FSolidBlock = CreateParameter<TmoxSolidBlockSize>(*this);
}

void Tmox7zCodecProxy::Reset() {
  // The codec's set knows nothing of a solid block size added by this proxy, so that one is set
  // separately below. Both branches end at 2 GB, as level 5 of the dummy level chooses it too. 2
  // GB still fits in 32 bits; 4 GB would be cut to 0 by the cast.
  if (FCodecSet) FCodecSet.Reset();
  if (FDummyLevel)
    FDummyLevel->SetValueUI4(5);
  else if (FSolidBlock)
    FSolidBlock->SetValueUI4(static_cast<UINT32>(2 * GB));
}

void Tmox7zCodecProxy::OptionFlagChanged(bool Value) {
  Tmox7zZeroParameterSet::OptionFlagChanged(Value);
  if (FCodecSet) FCodecSet.SetOptionFlag(Value);
}

// The codec's set keeps its own mode, and the proxied parameters belong to that set. It must be
// switched along with this one, or the two halves of the method could write their values in
// different forms.
void Tmox7zCodecProxy::OutputModeChanged(bool Value) {
  Tmox7zZeroParameterSet::OutputModeChanged(Value);
  if (FCodecSet) FCodecSet.SetOutputMode(Value);
}

// ---------------------------------------------------------------------------------------------
// Tmox7zFormat

void Tmox7zFormat::Clear() {
  // These are plain pointers to parameters the set holds, so they are nulled before the base class
  // empties the set. Reset tests for null and can therefore run on a cleared set.
  FLevel = nullptr;
  FMethod = nullptr;
  FSort = nullptr;
  FEncryptArchive = nullptr;
  FEncryptFileNames = nullptr;
  Tmox7zParameterSetEx::Clear();
}

void Tmox7zFormat::CreateParameters() {
  // Runs again whenever the registry changes, so it starts from an empty set; otherwise parameters
  // and methods would be added twice.
  Clear();
  FLevel = CreateParameter<Tmox7zCompressionLevelPropertyEx>(*this);
  FMethod = CreateParameter<Tmox7zCompressionMethodPropertyEx>(*this, std::wstring(L"0"));
  // The reference returned by CreateParameterSet ends with this statement, so from then on the
  // sub-set lives through the format set. LZMA2 must stay the first method added, because Reset
  // selects the first entry of the method list.
  AddParameterSet(L"LZMA2", CreateParameterSet<Tmox7zFormatLZMA2Codec>()->Interface());
  AddParameterSet(L"LZMA", CreateParameterSet<Tmox7zFormatLZMACodec>()->Interface());
  AddParameterSet(L"PPMd", CreateParameterSet<Tmox7zFormatPPMdCodec>()->Interface());
  AddParameterSet(L"BZip2", CreateParameterSet<Tmox7zFormatBZip2Codec>()->Interface());
  if (ICompressCodecsInfo2 *info = GetCodecsInfo()) AddRegistryCodecs(info);
  Tmox7zParameterSetEx::CreateParameters();
  FSort = CreateParameter<Tmox7zSortProperty>(*this);
  FEncryptArchive = CreateParameter<Tmox7zEncryptArchiveProperty>(*this);
  FEncryptFileNames = CreateParameter<Tmox7zEncryptFileNamesProperty>(*this);
  FEncryptFileNames->SetName(L"he");
  // Comes last, when the built-in and registry sub-sets have been added, so that the list can
  // offer them.
  FMethod->FillMethods();
}

void Tmox7zFormat::AddRegistryCodecs(ICompressCodecsInfo2 *Info) {
  // The cast relies on the COM layout, in which a derived interface's method table begins with the
  // methods of its base.
  auto *codecs = reinterpret_cast<ICompressCodecsInfo *>(Info);
  UINT32 count = 0;
  if (FAILED(codecs->lpVtbl->GetNumMethods(codecs, &count))) return;
  for (UINT32 i = 0; i < count; ++i) {
    // The try stands inside the loop, so a codec that raises costs that one entry and the next
    // index is still tried.
    try {
      AddRegistryCodec(Info, i);
    } catch (...) {
      // A codec that cannot be read or wrapped is simply not offered.
    }
  }
}

void Tmox7zFormat::AddRegistryCodec(ICompressCodecsInfo2 *Info, UINT32 AIndex) {
  auto *codecs = reinterpret_cast<ICompressCodecsInfo *>(Info);
  // One variable serves each read in turn, so a property must be converted before the next one is
  // fetched.
  TmoxPropVariant value;
  auto read = [&](PROPID id) { CheckHResult(codecs->lpVtbl->GetProperty(codecs, AIndex, id, value.Put())); };

  // Property numbers of the 7-Zip codec interface; they are a fixed contract with the modules.
  constexpr PROPID kID = 0, kName = 1, kEncoder = 3, kEncoderAssigned = 8;
  read(kID);
  std::int64_t id = 0;
  CheckHResult(PropToInt64(*value, id));
  // The upper half of the low 32 bits decides: an ID of 0x04F71101 gives 0x04F7 and passes, while
  // BZip2's 0x040202 gives 4 and is skipped, so a registry that lists it does not add it beside
  // the built-in method.
  if (!InSevenZipCodecBlock(static_cast<UINT64>(id))) return;
  read(kEncoderAssigned);
  bool hasEncoder = false;
  CheckHResult(PropToBoolean(*value, hasEncoder));
  if (!hasEncoder) return;
  read(kName);
  std::wstring name;
  CheckHResult(PropToString(*value, name));
  // An encoder property that does not convert to a GUID raises, and the codec is not offered.
  read(kEncoder);
  GUID encoder{};
  CheckHResult(PropToGUID(*value, encoder));

  TmoxParameterSetPtr codecSet;
  // The result is not tested, because a codec that delivers no set leaves codecSet null and the
  // proxy answers that with its dummy level.
  Info->lpVtbl->CreateParameterSet(Info, AIndex, &IID_ICompressParameterSet, codecSet.PutVoid());
  const TmoxRef<Tmox7zCodecProxy> proxy = CreateParameterSet<Tmox7zCodecProxy>(codecSet.Get());
  AddParameterSet(name, proxy->Interface());
}

void Tmox7zFormat::Reset() {
  // The methods are reset before one is selected.
  Tmox7zParameterSetEx::Reset();
  if (FMethod && FMethod->GetAliasCount() > 0) FMethod->SetValueStr(FMethod->GetAliasDisplayName(0));
  if (FSort) FSort->SetValueBool(true);
}

// CreateParameters fetches the registry itself through GetCodecsInfo, and with none it builds the
// four built-in methods. Parameter pointers obtained before this call must not be used afterwards.
void Tmox7zFormat::CodecsInfoChanged(ICompressCodecsInfo2 * /*Info*/) { CreateParameters(); }

// Gives the level's proxy a class without a key, since the hidden "x" parameter already writes
// that value; with the ordinary proxy the level could appear twice in the string. Other
// parameters, and null, go to the base class.
Tmox7zProxyClass Tmox7zFormat::GetProxyClass(ICompressParameter *Parameter) {
  if (Parameter) {
    GUID id{};
    Parameter->lpVtbl->GetID(&id, Parameter);
    if (id == CPID_COMPRESSION_LEVEL) return CreateProxyOfClass<Tmox7zCompressionLevelProxy>;
  }
  return Tmox7zParameterSetEx::GetProxyClass(Parameter);
}
