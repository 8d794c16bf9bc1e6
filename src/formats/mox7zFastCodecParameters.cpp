/*
 * Builds parameter sets for five fast codecs and finds the right one from an encoder class ID. A
 * set's constructor adds the level and then the shared solid block and thread parameters; Reset
 * needs these in place, because it picks the starting level. Lizard's level passes its effect on
 * by looking up the solid block and thread parameters by ID in the owning set. Its sub-method
 * stays a separate parameter until the level is read for output, when the two become one number.
 */
#include "mox7zFastCodecParameters.h"

#include <initializer_list>
#include <span>
#include <utility>

#include "mox7zSizes.h"

namespace {

using LevelAlias = std::pair<const wchar_t *, UINT32>;

// A braced list of pairs lands in this overload; the named level arrays convert to a span and take
// the other one.
void AddLevels(Tmox7zParameterAlias &ALevel, std::initializer_list<LevelAlias> AAliases) {
  for (const auto &[name, value] : AAliases) ALevel.AddAliasUI4(name, value);
}

void AddLevels(Tmox7zParameterAlias &ALevel, std::span<const Tmox7zNamedLevelRec> ANames) {
  for (const Tmox7zNamedLevelRec &level : ANames) ALevel.AddAliasUI4(level.DisplayName, level.Value);
}

// Solid block "s", threads 1..8 and "mt": what every fast codec holds after its level.
void AddFastCodecParameters(Tmox7zParameterSet &ASet) {
  CreateParameter<TmoxSolidBlockSize>(ASet);
  CreateParameter<Tmox7zThreadsProperty>(ASet, 8, false);
  CreateParameter<Tmox7zReadThreadsProperty>(ASet);
}

// Returns the level with its own type so that the set can keep the pointer for Reset. The level is
// created before the parameters it drives, so it must not be given a value until this function has
// finished.
template <class Level>
Level *AddLevelAndParameters(Tmox7zParameterSet &ASet) {
  Level *level = CreateParameter<Level>(ASet);
  AddFastCodecParameters(ASet);
  return level;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Levels

Tmox7zFormatBrotliCodecCompressionLevel::Tmox7zFormatBrotliCodecCompressionLevel(Tmox7zParameterSet &ASet)
    : Tmox7zFormatCompressionLevelEx(ASet) {
  AddLevels(*this, kBrotliLevelNames);
}

Tmox7zFormatLZ4CodecCompressionLevel::Tmox7zFormatLZ4CodecCompressionLevel(Tmox7zParameterSet &ASet)
    : Tmox7zFormatCompressionLevelEx(ASet) {
  AddLevels(*this, kLZ4LevelNames);
}

Tmox7zFormatLZ5CodecCompressionLevel::Tmox7zFormatLZ5CodecCompressionLevel(Tmox7zParameterSet &ASet)
    : Tmox7zFormatCompressionLevelEx(ASet) {
  AddLevels(*this, kLZ5LevelNames);
}

Tmox7zFormatZSTDCodecCompressionLevel::Tmox7zFormatZSTDCodecCompressionLevel(Tmox7zParameterSet &ASet)
    : Tmox7zFormatCompressionLevelEx(ASet) {
  AddLevels(*this, kZSTDLevelNames);
}

Tmox7zFormatLizardCodecCompressionSubMethod::Tmox7zFormatLizardCodecCompressionSubMethod(Tmox7zParameterSet &ASet)
    : Tmox7zParameterAlias(ASet) {
  // The values are tens so that a level of 0 to 9 can be added without two pairs meeting: 20 + 9
  // is 29, still below 30.
  FID = CPID_COMPRESSION_SUBMETHOD;
  FDisplayName = L"@Compression submethod";
  FVarType = VT_UI4;
  AddLevels(*this, {{L"FastLZ4", 10}, {L"LIZv1", 20}, {L"FastLZ4 + Huffman", 30}, {L"LIZv1 + Huffman", 40}});
}

Tmox7zFormatLizardCodecCompressionLevel::Tmox7zFormatLizardCodecCompressionLevel(Tmox7zParameterSet &ASet)
    : Tmox7zCompressionLevelProperty(ASet) {
  AddLevels(*this, kLizardLevelNames);
}

// Works on a converted copy, so a number that arrives in another variant type is checked and
// stored as VT_UI4. Dependent parameters are touched after the base class has taken the level.
bool Tmox7zFormatLizardCodecCompressionLevel::SetValue(const PROPVARIANT &Value) {
  static constexpr UINT64 kSolidBlocks[10] = {8 * MB,  8 * MB,  16 * MB, 32 * MB, 32 * MB,
                                              64 * MB, 64 * MB, 64 * MB, 64 * MB, 64 * MB};
  TmoxPropVariant level;
  CheckHResult(PropConvert(Value, VT_UI4, *level));
  // This check also guards the index into kSolidBlocks, which has ten entries, 0 to 9.
  if (level->ulVal > 9) RaiseHResult(E_INVALIDARG);
  if (!Tmox7zCompressionLevelProperty::SetValue(*level)) return false;
  Tmox7zParameterSet &set = Owner();
  // Level 2 gives a solid block of 16 MB, level 5 gives 64 MB. A set without this parameter is
  // simply skipped.
  if (Tmox7zBaseParameter *solid = set.GetItemByID(CPID_SOLID_BLOCK_SIZE)) solid->SetValueUI8(kSolidBlocks[level->ulVal]);
  // The 8 matches the thread limit given in AddFastCodecParameters; change both together.
  if (Tmox7zBaseParameter *threads = set.GetItemByID(CPID_THREADS)) threads->SetValueUI8(CodecThreadCount(8));
  // Store greys what the level drives, as every other method's level does.
  for (const GUID &id : {CPID_SOLID_BLOCK_SIZE, CPID_THREADS})
    if (Tmox7zParameter *p = FindParameterByID<Tmox7zParameter>(set, id)) p->SetEnabled(level->ulVal != 0);
  return false;
}

// With sub-method 30 and level 5 this returns 35 in output mode and 5 otherwise. The sum is made
// in the returned value, so the stored level stays 5 and repeated reads don't add up.
PROPVARIANT Tmox7zFormatLizardCodecCompressionLevel::GetValue() {
  PROPVARIANT v = Tmox7zCompressionLevelProperty::GetValue();
  // The encoder takes the sub-method and the level as one number; Store is written as 0 alone, so
  // that the archive is stored (sub-method + 0 is the sub-method's fastest compression).
  if (v.vt != VT_UI4 || !Owner().IsOutputMode() || v.ulVal == 0) return v;
  if (Tmox7zBaseParameter *subMethod = Owner().GetItemByID(CPID_COMPRESSION_SUBMETHOD)) {
    const PROPVARIANT s = subMethod->GetValue();
    if (s.vt == VT_UI4) v.ulVal += s.ulVal;
  }
  return v;
}

// ---------------------------------------------------------------------------------------------
// Sets

Tmox7zFormatBrotliCodec::Tmox7zFormatBrotliCodec()
    : FLevel(AddLevelAndParameters<Tmox7zFormatBrotliCodecCompressionLevel>(*this)) {}
// 6 is "@Normal" in kBrotliLevelNames; the other Reset methods here also use their list's
// "@Normal" value.
void Tmox7zFormatBrotliCodec::Reset() { FLevel->SetValueUI4(6); }

Tmox7zFormatLZ4Codec::Tmox7zFormatLZ4Codec() : FLevel(AddLevelAndParameters<Tmox7zFormatLZ4CodecCompressionLevel>(*this)) {}
void Tmox7zFormatLZ4Codec::Reset() { FLevel->SetValueUI4(6); }

Tmox7zFormatLZ5Codec::Tmox7zFormatLZ5Codec() : FLevel(AddLevelAndParameters<Tmox7zFormatLZ5CodecCompressionLevel>(*this)) {}
void Tmox7zFormatLZ5Codec::Reset() { FLevel->SetValueUI4(7); }

Tmox7zFormatZSTDCodec::Tmox7zFormatZSTDCodec()
    : FLevel(AddLevelAndParameters<Tmox7zFormatZSTDCodecCompressionLevel>(*this)) {}
void Tmox7zFormatZSTDCodec::Reset() { FLevel->SetValueUI4(11); }

Tmox7zFormatLizardCodec::Tmox7zFormatLizardCodec()
    : FSubMethod(CreateParameter<Tmox7zFormatLizardCodecCompressionSubMethod>(*this)),
      FLevel(AddLevelAndParameters<Tmox7zFormatLizardCodecCompressionLevel>(*this)) {}

void Tmox7zFormatLizardCodec::Reset() {
  // Alias 0 is the first entry added by the sub-method's constructor, FastLZ4 with 10, so
  // reordering that list changes the default. Together with level 5 the encoder is given 15.
  FSubMethod->SetValue(FSubMethod->GetAliasValue(0));
  FLevel->SetValueUI4(5);
}

// ---------------------------------------------------------------------------------------------
// Lookup

namespace {

// The keys come from the method IDs, lowest byte first: LZ4's 0x04F71104 ends in the bytes 04 11
// F7 04 00 00 00 00.
const Tmox7zFastCodecClassRec kFastCodecClasses[] = {
    {CLSID_BrotliEncoder, CreateObjectOfClass<Tmox7zFormatBrotliCodec>},
    {CLSID_LizardEncoder, CreateObjectOfClass<Tmox7zFormatLizardCodec>},
    {CLSID_LZ4Encoder, CreateObjectOfClass<Tmox7zFormatLZ4Codec>},
    {CLSID_LZ5Encoder, CreateObjectOfClass<Tmox7zFormatLZ5Codec>},
    {CLSID_ZSTDEncoder, CreateObjectOfClass<Tmox7zFormatZSTDCodec>},
};

}  // namespace

std::span<const Tmox7zFastCodecClassRec> GetFastCodecClasses() noexcept { return kFastCodecClasses; }

Tmox7zObjectClass FindFastCodecClass(const GUID &AEncoderClassID) noexcept {
  // A linear scan that compares whole GUIDs; an unknown codec falls through to null, which callers
  // must test before calling the result.
  for (const auto &rec : kFastCodecClasses)
    if (rec.EncoderClassID == AEncoderClassID) return rec.ObjectClass;
  return nullptr;
}
