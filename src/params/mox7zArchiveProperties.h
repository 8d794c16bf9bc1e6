// mox7zArchiveProperties: the settings many formats and codecs share, as nine parameter classes
// with fixed identifiers, captions, value types and behaviours.
//
// Classes in this file:
//   Tmox7zCompressionMethodProperty  the method list of a set with sub-sets; selects the sub-set
//   Tmox7zCompressionLevelProperty   the level, key "x"
//   Tmox7zDictionarySizeProperty     the dictionary size (byte sizes)
//   Tmox7zWordSizeProperty           the word size, from a list of numbers
//   Tmox7zSolidBlockProperty         the solid block size (byte sizes, "@Non solid", "@Solid")
//   Tmox7zSortProperty               sorting files, key "qs"; "on"/"off" in output mode
//   Tmox7zThreadsProperty            the thread count, 1..N with an optional "@Auto"
//   Tmox7zEncryptArchiveProperty     the archive encryption switch
//   Tmox7zEncryptFileNamesProperty   the file-name encryption switch; "on"/"off" in output mode
//
// Sets find each other's parameters by these identifiers (CPID_*), and the merge of a set with
// sub-sets unifies parameters with equal identifiers:
//
//   auto *threads = CreateParameter<Tmox7zThreadsProperty>(*set, 8, false);
//   if (auto *level = FindParameterByID<Tmox7zCompressionLevelProperty>(*set, CPID_COMPRESSION_LEVEL)) ...
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "mox7zParam.h"

// Standard parameter identifiers; the encryption group carries 0002 in the fourth field.
constexpr GUID MakeStandardParameterID(std::uint8_t group, std::uint8_t n) {
  return {0, 0, 0, {0, group, 0, 0, 0, 0, 0, n}};
}
constexpr GUID CPID_COMPRESSION_LEVEL = MakeStandardParameterID(0, 0);
constexpr GUID CPID_COMPRESSION_METHOD = MakeStandardParameterID(0, 1);
constexpr GUID CPID_COMPRESSION_SUBMETHOD = MakeStandardParameterID(0, 2);
constexpr GUID CPID_DICTIONARY_SIZE = MakeStandardParameterID(0, 3);
constexpr GUID CPID_WORD_SIZE = MakeStandardParameterID(0, 4);
constexpr GUID CPID_THREADS = MakeStandardParameterID(0, 5);
constexpr GUID CPID_SOLID_BLOCK_SIZE = MakeStandardParameterID(0, 7);
constexpr GUID CPID_SORT_FILES = MakeStandardParameterID(0, 8);
constexpr GUID CPID_ENCRYPT_ARCHIVE = MakeStandardParameterID(2, 0);
// Encryption settings no class of this system provides; a module's set may.
constexpr GUID CPID_ENCRYPTION_PARAM1 = MakeStandardParameterID(2, 1);
constexpr GUID CPID_ENCRYPTION_PARAM2 = MakeStandardParameterID(2, 2);
constexpr GUID CPID_ENCRYPT_FILE_NAMES = MakeStandardParameterID(2, 3);
constexpr GUID CPID_ENCRYPTION_PARAM4 = MakeStandardParameterID(2, 4);

// The first parameter of ASet with identifier AID, when it is a T; null otherwise.
template <class T = Tmox7zBaseParameter>
T *FindParameterByID(const Tmox7zParameterSet &ASet, const GUID &AID) {
  return dynamic_cast<T *>(ASet.GetItemByID(AID));
}

class Tmox7zCompressionMethodProperty : public Tmox7zParameterAlias {
 protected:
  explicit Tmox7zCompressionMethodProperty(Tmox7zParameterSetEx &ASet);
 public:

  // Stores the name, then selects the sub-set of the matching alias (the first when none
  // matches). Returns false: every proxy of the set now shows another method's parameter.
  bool SetValue(const PROPVARIANT &Value) override;
  // One alias per sub-set of the owning set, its name as display name and value.
  void FillMethods();

 private:
  Tmox7zParameterSetEx &FSetEx;
};

class Tmox7zCompressionLevelProperty : public Tmox7zParameterAlias {
 protected:
  explicit Tmox7zCompressionLevelProperty(Tmox7zParameterSet &ASet);
 public:
  UINT32 GetLevel() const { return FValue->ulVal; }
};

class Tmox7zDictionarySizeProperty : public Tmox7zSizeParameterAlias {
 protected:
  explicit Tmox7zDictionarySizeProperty(Tmox7zParameterSet &ASet);
 public:
  // The key is the using set's choice (for example "0d" or "0mem").
  void SetName(const std::wstring &AKey) { FName = AKey; }
};

class Tmox7zWordSizeProperty : public Tmox7zParameterAlias {
 protected:
  Tmox7zWordSizeProperty(Tmox7zParameterSet &ASet, std::span<const std::int32_t> ASizes);
 public:
  // One alias per size, its decimal text as display name.
  void AddWordSizes(std::span<const std::int32_t> ASizes);
  void SetName(const std::wstring &AKey) { FName = AKey; }
};

class Tmox7zSolidBlockProperty : public Tmox7zSizeParameterAlias {
 protected:
  explicit Tmox7zSolidBlockProperty(Tmox7zParameterSet &ASet);
 public:
  // "@Non solid", 0.
  void AddNonSolid();
  // "@Solid", the largest signed 64-bit number.
  void AddSolid();
};

class Tmox7zSortProperty : public Tmox7zParameter {
 protected:
  explicit Tmox7zSortProperty(Tmox7zParameterSet &ASet);
 public:
  // In output mode the switch reads "on" or "off", the words an encoder takes for it.
  PROPVARIANT GetValue() override;
};

class Tmox7zThreadsProperty : public Tmox7zParameterAlias {
 protected:
  // With AAddAuto an "@Auto" entry of value 0 comes first; then 1 to ACount.
  Tmox7zThreadsProperty(Tmox7zParameterSet &ASet, int ACount, bool AAddAuto);
 public:
  void AddThreadCounts(int ACount);
};

class Tmox7zEncryptArchiveProperty : public Tmox7zParameter {
 protected:
  explicit Tmox7zEncryptArchiveProperty(Tmox7zParameterSet &ASet);
 public:
  // False when the set holds an encryption parameter whose enabled state follows this switch.
  bool SetValue(const PROPVARIANT &Value) override;
};

class Tmox7zEncryptFileNamesProperty : public Tmox7zParameter {
 protected:
  explicit Tmox7zEncryptFileNamesProperty(Tmox7zParameterSet &ASet);
 public:

  bool SetValue(const PROPVARIANT &Value) override;
  // Enabled only while the archive is encrypted (or the set has no archive encryption switch).
  UINT32 GetFlags() override;
  // In output mode the switch reads "on" or "off".
  PROPVARIANT GetValue() override;
  bool IsEncryptionOn();
  void SetName(const std::wstring &AKey) { FName = AKey; }
};
