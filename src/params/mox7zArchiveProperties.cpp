/*
 * Gives the common archive settings their fixed identities and the few behaviours that differ from
 * a plain parameter. The constructors fill in the identifier, caption, value type and sometimes
 * key or alias list, and the factory's later Reset picks the default from these. The encryption
 * switches and the method list return false from SetValue when other parameters may have changed,
 * which the binary slot reports as S_FALSE. Switches with on/off words convert only on reading, so
 * the stored value stays boolean.
 */
#include "mox7zArchiveProperties.h"

namespace {

constexpr TmoxFixedBstr kOn(L"on");
constexpr TmoxFixedBstr kOff(L"off");

// A switch as an encoder takes it: "on" or "off" while the set is in output mode.
PROPVARIANT SwitchValue(const PROPVARIANT &Value, const Tmox7zParameterSet &ASet) {
  // Anything but a boolean passes through unchanged. The two words are constants of static
  // storage, so their text outlives the call.
  if (!ASet.IsOutputMode() || Value.vt != VT_BOOL) return Value;
  return PropBstr(Value.boolVal ? kOn.Get() : kOff.Get());
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Tmox7zCompressionMethodProperty

Tmox7zCompressionMethodProperty::Tmox7zCompressionMethodProperty(Tmox7zParameterSetEx &ASet)
    : Tmox7zParameterAlias(ASet), FSetEx(ASet) {
  FID = CPID_COMPRESSION_METHOD;
  FDisplayName = L"@Compression method";
  FVarType = VT_BSTR;
}

bool Tmox7zCompressionMethodProperty::SetValue(const PROPVARIANT &Value) {
  Tmox7zParameterAlias::SetValue(Value);
  // The index is looked up from the value just stored, so the base call must come first. With
  // sub-sets A, B and C, storing "B" selects 1; a rejected value raises above and leaves the
  // selection alone.
  FSetEx.SelectParameterSet(static_cast<int>(FindAliasIndex()));
  return false;
}

void Tmox7zCompressionMethodProperty::FillMethods() {
  ClearAliases();
  for (int i = 0; i < FSetEx.GetParameterSetCount(); ++i) {
    const std::wstring &name = FSetEx.GetParameterSetName(i);
    AddAliasStr(name, name);
  }
}

// ---------------------------------------------------------------------------------------------
// Level, dictionary, word size, solid block

Tmox7zCompressionLevelProperty::Tmox7zCompressionLevelProperty(Tmox7zParameterSet &ASet)
    : Tmox7zParameterAlias(ASet) {
  FID = CPID_COMPRESSION_LEVEL;
  FDisplayName = L"@Compression level";
  FVarType = VT_UI4;
  FName = L"x";
}

Tmox7zDictionarySizeProperty::Tmox7zDictionarySizeProperty(Tmox7zParameterSet &ASet)
    : Tmox7zSizeParameterAlias(ASet) {
  FID = CPID_DICTIONARY_SIZE;
  FDisplayName = L"@Dictionary size";
}

Tmox7zWordSizeProperty::Tmox7zWordSizeProperty(Tmox7zParameterSet &ASet, std::span<const std::int32_t> ASizes)
    : Tmox7zParameterAlias(ASet) {
  FID = CPID_WORD_SIZE;
  FDisplayName = L"@Word size";
  FVarType = VT_UI4;
  AddWordSizes(ASizes);
}

void Tmox7zWordSizeProperty::AddWordSizes(std::span<const std::int32_t> ASizes) {
  // Widening through int64 keeps the sign, so -1 is captioned "-1" and not as a huge unsigned
  // number.
  for (const std::int32_t size : ASizes) AddAliasNumber(static_cast<UINT64>(static_cast<std::int64_t>(size)));
}

Tmox7zSolidBlockProperty::Tmox7zSolidBlockProperty(Tmox7zParameterSet &ASet) : Tmox7zSizeParameterAlias(ASet) {
  FID = CPID_SOLID_BLOCK_SIZE;
  FDisplayName = L"@Solid block size";
}

void Tmox7zSolidBlockProperty::AddNonSolid() { AddAliasUI8(L"@Non solid", 0); }
void Tmox7zSolidBlockProperty::AddSolid() { AddAliasUI8(L"@Solid", 0x7FFFFFFFFFFFFFFFull); }

// ---------------------------------------------------------------------------------------------
// Sorting and threads

Tmox7zSortProperty::Tmox7zSortProperty(Tmox7zParameterSet &ASet) : Tmox7zParameter(ASet) {
  FID = CPID_SORT_FILES;
  FDisplayName = L"@Sort files";
  FVarType = VT_BOOL;
  FName = L"qs";
}

PROPVARIANT Tmox7zSortProperty::GetValue() { return SwitchValue(Tmox7zParameter::GetValue(), Owner()); }

Tmox7zThreadsProperty::Tmox7zThreadsProperty(Tmox7zParameterSet &ASet, int ACount, bool AAddAuto)
    : Tmox7zParameterAlias(ASet) {
  FID = CPID_THREADS;
  FDisplayName = L"@Threads";
  FVarType = VT_UI4;
  // The first alias becomes the default on Reset, so "@Auto" has to be added before the counts.
  // With ACount 4 the values are 0, 1, 2, 3, 4 and the default is 0; without "@Auto" it is 1.
  if (AAddAuto) AddAliasUI4(L"@Auto", 0);
  AddThreadCounts(ACount);
}

void Tmox7zThreadsProperty::AddThreadCounts(int ACount) {
  for (int i = 1; i <= ACount; ++i) AddAliasNumber(static_cast<UINT64>(i));
}

// ---------------------------------------------------------------------------------------------
// Encryption

Tmox7zEncryptArchiveProperty::Tmox7zEncryptArchiveProperty(Tmox7zParameterSet &ASet) : Tmox7zParameter(ASet) {
  FID = CPID_ENCRYPT_ARCHIVE;
  FDisplayName = L"@Encrypt archive";
  FVarType = VT_BOOL;
  FCategory = CPC_ENCRYPTION;
}

bool Tmox7zEncryptArchiveProperty::SetValue(const PROPVARIANT &Value) {
  // A value that can't be converted raises here, so false from this method is not a failure.
  if (!Tmox7zParameter::SetValue(Value)) return false;
  // These parameters are enabled by this switch, so the client must re-read them.
  for (const GUID &dependent :
       {CPID_ENCRYPTION_PARAM1, CPID_ENCRYPTION_PARAM2, CPID_ENCRYPT_FILE_NAMES, CPID_ENCRYPTION_PARAM4})
    if (Owner().GetItemByID(dependent)) return false;
  return true;
}

Tmox7zEncryptFileNamesProperty::Tmox7zEncryptFileNamesProperty(Tmox7zParameterSet &ASet)
    : Tmox7zParameter(ASet) {
  FID = CPID_ENCRYPT_FILE_NAMES;
  FDisplayName = L"@Encrypt file names";
  FVarType = VT_BOOL;
  FCategory = CPC_ENCRYPTION;
}

bool Tmox7zEncryptFileNamesProperty::SetValue(const PROPVARIANT &Value) {
  if (!Tmox7zParameter::SetValue(Value)) return false;
  return Owner().GetItemByID(CPID_ENCRYPTION_PARAM4) == nullptr;
}

bool Tmox7zEncryptFileNamesProperty::IsEncryptionOn() {
  Tmox7zBaseParameter *archive = Owner().GetItemByID(CPID_ENCRYPT_ARCHIVE);
  // A set without the archive switch has nothing to wait for, so it counts as encrypted.
  if (!archive) return true;
  const PROPVARIANT v = archive->GetValue();
  return v.vt == VT_BOOL && v.boolVal != 0;
}

UINT32 Tmox7zEncryptFileNamesProperty::GetFlags() {
  const UINT32 flags = Tmox7zParameter::GetFlags();
  // Just the enabled bit is dropped; the other flags, and the effect of masters worked out by the
  // base, stay as they are.
  return IsEncryptionOn() ? flags : flags & ~CPF_ENABLED;
}

PROPVARIANT Tmox7zEncryptFileNamesProperty::GetValue() {
  return SwitchValue(Tmox7zParameter::GetValue(), Owner());
}
