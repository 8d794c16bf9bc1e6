// mox7zHandlerParameters: built-in parameter sets for the writable formats of 7-Zip's archive
// handlers (zip, gzip, bzip2, xz, tar, wim) and of the 7-Zip-zstd fork's single-stream handlers
// (zstd, brotli, lz4, lz5, lizard), used when the module that offers such a format
// describes no parameter set of its own. A module's own set always wins.
//
// Each set reports the handler's class identifier as its class ID; the format list picks the set
// by the class ID a module reports for the format:
//
//   if (Tmox7zObjectClass create = FindHandlerFormatClass(formatClassID)) {
//     TmoxRef<Tmox7zObject> set = create();                     // constructed and reset
//     hr = set->QueryInterface(IID_ICompressParameterSet, out);  // one reference for the caller
//   }
//
// Classes in this file:
//   Tmox7zPassesProperty            "@Number of passes", key "pass", 1..N
//   Tmox7zTableCompressionLevel     a level that sets the parameters of a table for levels 1..9
//   TmoxLZMADictionarySize          the LZMA dictionary of xz and zip, 64 KB to 1536 MB
//   TmoxZipPPMdMemorySize           PPMd model memory of zip, 1 MB to 256 MB
//   Tmox7zZipEncryptionMethod       "@Encryption method" (AES-256, ZipCrypto), key "em"
//   Tmox7zNoCompressionMethod       the method row of a format that only stores: "None (store only)"
//   Tmox7zHandlerCodecSet           a set of one method, made by a recipe (zip's methods, gzip,
//                                   bzip2, xz)
//   Tmox7zZipFormat                 zip: methods as sub-sets; "x", "m", "em"
//   Tmox7zStoredFormat              tar and wim
//   Tmox7zStreamCompressionLevel    every level a single-stream handler takes, named as its codec's
//   Tmox7zLizardStreamCompressionLevel  lizard's: sub-method + level, always written as the sum
//   Tmox7zStreamThreadsReport       "mt" of a single-stream format, written at every level
//
// The encoder property strings after Reset (on a machine with 4 processors):
//   zip    x=5 m=Deflate fb=32 pass=1 mt=4
//   gzip   x=5 fb=32 pass=1
//   bzip2  x=5 d=921600B pass=1 mt=4
//   xz     x=5 d=33554432B fb=32 mt=4
//   tar, wim  (empty)
//   zstd, brotli, lz4, lz5  x=3 mt=4
//   lizard x=10 mt=4
#pragma once

#include <cstdint>
#include <span>

#include "mox7zDllParameters.h"
#include "mox7zFastCodecParameters.h"

// The 7-Zip class identifier of an archive handler: 23170F69-40C1-278A-1000-000110<ID>0000.
constexpr GUID Make7ZipHandlerClassID(std::uint8_t AHandlerID) {
  return {0x23170F69, 0x40C1, 0x278A, {0x10, 0x00, 0x00, 0x01, 0x10, AHandlerID, 0x00, 0x00}};
}

constexpr GUID CLSID_ZipFormat = Make7ZipHandlerClassID(0x01);
constexpr GUID CLSID_BZip2Format = Make7ZipHandlerClassID(0x02);
constexpr GUID CLSID_XzFormat = Make7ZipHandlerClassID(0x0C);
constexpr GUID CLSID_WimFormat = Make7ZipHandlerClassID(0xE6);
constexpr GUID CLSID_TarFormat = Make7ZipHandlerClassID(0xEE);
constexpr GUID CLSID_GZipFormat = Make7ZipHandlerClassID(0xEF);
// The single-stream formats of the 7-Zip-zstd fork.
constexpr GUID CLSID_ZstdFormat = Make7ZipHandlerClassID(0x0E);
constexpr GUID CLSID_LZ4Format = Make7ZipHandlerClassID(0x0F);
constexpr GUID CLSID_LZ5Format = Make7ZipHandlerClassID(0x10);
constexpr GUID CLSID_LizardFormat = Make7ZipHandlerClassID(0x11);
constexpr GUID CLSID_BrotliFormat = Make7ZipHandlerClassID(0x1F);

// The number of passes of the Deflate and BZip2 encoders.
constexpr GUID CPID_PASSES = {0x8B0E5F3A, 0x61C4, 0x4D2E, {0x9A, 0x57, 0x3C, 0x1D, 0x70, 0xE2, 0xB4, 0x19}};
// zip's encryption method takes the first encryption parameter's identifier, so that switching
// "@Encrypt archive" makes the client re-read it.
constexpr GUID CPID_ZIP_ENCRYPTION_METHOD = CPID_ENCRYPTION_PARAM1;

// ---------------------------------------------------------------------------------------------
// Properties

class Tmox7zPassesProperty : public Tmox7zParameterAlias {
 protected:
  // Aliases 1 to AMaxPasses.
  Tmox7zPassesProperty(Tmox7zParameterSet &ASet, int AMaxPasses);
};

// What levels 1 to 9 give one parameter of the set, found by its identifier.
struct Tmox7zLevelTableRec {
  GUID ID;
  UINT64 Values[9];
};

struct Tmox7zLevelAliasRec {
  const wchar_t *DisplayName;
  UINT32 Value;
};

// Level 0 disables the table's parameters and the threads; levels 1 to 9 enable them, set them
// from the table and set the threads to min(processors, 8); higher levels only enable them.
class Tmox7zTableCompressionLevel : public Tmox7zCompressionLevelProperty {
 protected:
  // Both spans must outlive the parameter.
  Tmox7zTableCompressionLevel(Tmox7zParameterSet &ASet, std::span<const Tmox7zLevelAliasRec> AAliases,
                              std::span<const Tmox7zLevelTableRec> ATable);
 public:
  bool SetValue(const PROPVARIANT &Value) override;

 private:
  std::span<const Tmox7zLevelTableRec> FTable;
};

// The dictionary of xz's LZMA2 and zip's LZMA: the 7z format's sizes and the 256 KB of the module's
// fastest level.
class TmoxLZMADictionarySize : public Tmox7zDictionarySizePropertyEx {
 protected:
  // 64 KB, 256 KB, then 1 MB to 1536 MB: 23 sizes.
  explicit TmoxLZMADictionarySize(Tmox7zParameterSet &ASet);
};

class TmoxZipPPMdMemorySize : public Tmox7zDictionarySizePropertyEx {
 protected:
  // 1 MB to 256 MB: 16 sizes.
  explicit TmoxZipPPMdMemorySize(Tmox7zParameterSet &ASet);
};

// Enabled only while the set's "@Encrypt archive" is on.
class Tmox7zZipEncryptionMethod : public Tmox7zParameterAlias {
 protected:
  Tmox7zZipEncryptionMethod(Tmox7zParameterSet &ASet, Tmox7zBaseParameter &AEncryptArchive);
};

// The method row of a format that compresses nothing: a list with the one entry "None (store
// only)". It stays enabled because a disabled list shows no text in the dialog; it writes no key
// and refuses any other method.
class Tmox7zNoCompressionMethod : public Tmox7zParameterAlias {
 protected:
  explicit Tmox7zNoCompressionMethod(Tmox7zParameterSet &ASet);
 public:
  bool SetValue(const PROPVARIANT &Value) override;
};

// The levels a single-stream handler of the fork takes, from its lowest to its highest: each level
// with its codec's name where the codec names it, else its number; "@Store" is left out, as these
// handlers compress at every level. Any other level is refused (the handler refuses or clamps it).
// Every level sets the threads to min(processors, 8).
struct Tmox7zStreamLevelRangeRec {
  UINT32 Lowest;
  UINT32 Highest;
  std::span<const Tmox7zNamedLevelRec> Names;
};

class Tmox7zStreamCompressionLevel : public Tmox7zCompressionLevelProperty {
 protected:
  Tmox7zStreamCompressionLevel(Tmox7zParameterSet &ASet, const Tmox7zStreamLevelRangeRec &ARange);
 public:
  bool SetValue(const PROPVARIANT &Value) override;

 private:
  UINT32 FLowest;
  UINT32 FHighest;
};

// lizard's handler takes the sub-method and the level as one number, 10 to 49: in output mode the
// level (0 to 9) reads the sub-method's value added to it, 0 included (lizard never stores).
class Tmox7zLizardStreamCompressionLevel : public Tmox7zStreamCompressionLevel {
 protected:
  explicit Tmox7zLizardStreamCompressionLevel(Tmox7zParameterSet &ASet);
 public:
  PROPVARIANT GetValue() override;
};

// "mt" of a single-stream format: the threads at every level. Unlike a method's, it is written at
// level 0 as well: brotli compresses there, and naming the threads changes its stream. Where any
// named count changes the stream (ANamedChangesStream), it is CPID_NAMED_THREADS.
class Tmox7zStreamThreadsReport : public Tmox7zReadThreadsProperty {
 protected:
  Tmox7zStreamThreadsReport(Tmox7zParameterSet &ASet, bool ANamedChangesStream);
 public:
  PROPVARIANT GetValue() override;
};

// ---------------------------------------------------------------------------------------------
// Sets

// Creates a set's parameters and returns its level.
using Tmox7zHandlerRecipe = Tmox7zBaseParameter *(*)(Tmox7zParameterSet &ASet);

// One method's parameters, built by a recipe; Reset sets the level to ADefaultLevel.
class Tmox7zHandlerCodecSet : public Tmox7zParameterSet {
 protected:
  Tmox7zHandlerCodecSet(const GUID &AClassID, Tmox7zHandlerRecipe ARecipe, UINT32 ADefaultLevel);
 public:
  GUID GetClassID() override { return FClassID; }
  void Reset() override;

 private:
  GUID FClassID;
  Tmox7zBaseParameter *FLevel;
  UINT32 FDefaultLevel;
};

// zip. The methods "Deflate", "Deflate64", "BZip2", "LZMA", "PPMd" and "Copy" are sub-sets, each
// with its own level; a hidden "x" writes the selected one, "m" the method (not while the level
// is 0). "@Encrypt archive" enables "@Encryption method" ("em").
class Tmox7zZipFormat : public Tmox7zParameterSetEx {
 protected:
  Tmox7zZipFormat() = default;
 public:
  GUID GetClassID() override { return CLSID_ZipFormat; }
  void Clear() override;
  void CreateParameters() override;
  // Every method to its defaults, "Deflate" selected, encryption off.
  void Reset() override;
  Tmox7zProxyClass GetProxyClass(ICompressParameter *Parameter) override;

 private:
  Tmox7zCompressionMethodPropertyEx *FMethod = nullptr;
};

// A format that stores files as they are (tar, wim): no setting, only the note that says so.
class Tmox7zStoredFormat : public Tmox7zParameterSet {
 protected:
  explicit Tmox7zStoredFormat(const GUID &AClassID);
 public:
  GUID GetClassID() override { return FClassID; }

 private:
  GUID FClassID;
};

// ---------------------------------------------------------------------------------------------
// Lookup by handler class ID

struct Tmox7zHandlerFormatClassRec {
  GUID HandlerClassID;
  Tmox7zObjectClass ObjectClass;  // makes the set, constructed and reset
};

// The built-in format sets: zip, gzip, bzip2, xz, tar, wim, zstd, brotli, lz4, lz5, lizard.
std::span<const Tmox7zHandlerFormatClassRec> GetHandlerFormatClasses() noexcept;

// The class of the built-in set for a handler class ID; null when there is none.
Tmox7zObjectClass FindHandlerFormatClass(const GUID &AHandlerClassID) noexcept;
