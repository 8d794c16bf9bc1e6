// mox7zDllParameters: the built-in parameter sets of the 7z format and of its classic methods.
//
// Classes in this file:
//   Shared codec properties
//     Tmox7zFormatCompressionLevel      level with "@Store" .. "@Ultra" (0, 1, 3, 5, 7, 9)
//     Tmox7zFormatCompressionLevelEx    level that derives solid block size and threads
//     TmoxSolidBlockSize                19 solid block sizes, key "s", bytes + "B" in output mode
//     Tmox7zDictionarySizePropertyEx    dictionary written as bytes + "B" in output mode
//     Tmox7zReadThreadsProperty         hidden "mt": the thread count for the encoder
//   Method sets (the level drives every other parameter through a table)
//     Tmox7zFormatLZMA2Codec, Tmox7zFormatLZMACodec, Tmox7zFormatPPMdCodec, Tmox7zFormatBZip2Codec
//   The 7z format
//     Tmox7zFormat                      methods as sub-sets; "x", "0", "qs", "he"
//     Tmox7zCodecProxy                  a registry codec as a method (its set, or a dummy level)
//
// The fast codecs of the registry (ZSTD, Brotli, LZ4, LZ5, Lizard) are in mox7zFastCodecParameters.h.
//
//   TmoxRef<Tmox7zFormat> format = CreateParameterSet<Tmox7zFormat>();
//   std::wstring text = BuildOutParameters(format->Interface());
//   // x=5 0=LZMA2 0d=16777216B 0fb=32 s=2147483648B mt=8 qs=on
//   format->CodecsInfoInterface()->lpVtbl->SetCompressCodecsInfo2(format->CodecsInfoInterface(), registry);
#pragma once

#include <algorithm>
#include <string>

#include "mox7zArchiveProperties.h"
#include "mox7zCreateObject.h"
#include "mox7zParam.h"
#include "moxSystem.h"

// The 7-Zip class identifier of the 7z archive handler.
constexpr GUID CLSID_7zFormat = {0x23170F69, 0x40C1, 0x278A, {0x10, 0x00, 0x00, 0x01, 0x10, 0x07, 0x00, 0x00}};
// The 7z set's hidden level, which writes the selected method's level as "x".
constexpr GUID CPID_FORMAT_COMPRESSION_LEVEL = {
    0x5838D8F0, 0x9DE7, 0x40A3, {0x8D, 0xF6, 0x82, 0x35, 0xC5, 0xFC, 0x9E, 0x7D}};
// The hidden "mt" parameter of the codec sets.
constexpr GUID CPID_READ_THREADS = {0xD5EA68DA, 0x7170, 0x4CF2, {0xA0, 0x68, 0x86, 0x89, 0xB6, 0x33, 0x2A, 0xF6}};
// The hidden "mt" of a format whose encoder writes another stream once any thread count is named
// (the fork's brotli): "-mmt=off", no count named, is a stream the dialog cannot write.
constexpr GUID CPID_NAMED_THREADS = {0x4B1E7C2D, 0x93A5, 0x4F08, {0xB6, 0x1D, 0x2E, 0x7A, 0x95, 0xC3, 0x48, 0x0F}};

// Hidden parameters that report a visible one: the report's identifier and the identifier of the
// parameter whose value it writes. A value given for a report's key belongs to that parameter.
struct Tmox7zReportRec {
  GUID Report;
  GUID Reported;
};
// The 7z and zip sets' hidden "x" reports the selected method's level; "mt" reports the threads.
inline constexpr Tmox7zReportRec kReportedParameters[] = {
    {CPID_FORMAT_COMPRESSION_LEVEL, CPID_COMPRESSION_LEVEL},
    {CPID_READ_THREADS, CPID_THREADS},
    {CPID_NAMED_THREADS, CPID_THREADS},
};

// Size parameters that a switch word also names, as 7-Zip's command line writes them: the
// identifier and the sizes "off" and "on" stand for.
struct Tmox7zSwitchedSizeRec {
  GUID ID;
  UINT64 Off;
  UINT64 On;
};
// "-ms=off" is a non-solid archive, "-ms=on" a solid one.
inline constexpr Tmox7zSwitchedSizeRec kSwitchedSizes[] = {
    {CPID_SOLID_BLOCK_SIZE, 0, 0x7FFFFFFFFFFFFFFFull},
};

// Size parameters that also take 7-Zip's bare exponent: a number below 32 without a unit is that
// power of two ("-md=24" is 16 MB). None of their entries is so small a byte count.
inline constexpr GUID kExponentSizes[] = {CPID_DICTIONARY_SIZE};

// Levels that an encoder takes as a sub-method plus the level, and that are written so: the
// sub-method's identifier and the step between its values. Lizard's 15 is sub-method 10, level 5.
struct Tmox7zPackedLevelRec {
  GUID SubMethod;
  UINT32 Step;
};
inline constexpr Tmox7zPackedLevelRec kPackedLevels[] = {
    {CPID_COMPRESSION_SUBMETHOD, 10},
};

// Parameters that are enabled only while a switch is on: the dependent identifier and the switch's.
// The encryption settings follow "Encrypt archive", which writes no key of its own.
struct Tmox7zEnablerRec {
  GUID Dependent;
  GUID Switch;
};
inline constexpr Tmox7zEnablerRec kEnablingSwitches[] = {
    {CPID_ENCRYPTION_PARAM1, CPID_ENCRYPT_ARCHIVE},
    {CPID_ENCRYPTION_PARAM2, CPID_ENCRYPT_ARCHIVE},
    {CPID_ENCRYPT_FILE_NAMES, CPID_ENCRYPT_ARCHIVE},
    {CPID_ENCRYPTION_PARAM4, CPID_ENCRYPT_ARCHIVE},
};

// The thread count a level chooses: the machine's processors, at most AMax.
inline UINT32 CodecThreadCount(UINT32 AMax) { return std::min(GetProcessorCount(), AMax); }

// ---------------------------------------------------------------------------------------------
// Shared codec properties

class Tmox7zFormatCompressionLevel : public Tmox7zCompressionLevelProperty {
 protected:
  explicit Tmox7zFormatCompressionLevel(Tmox7zParameterSet &ASet);
};

// Every stored level sets the threads to min(processors, 8) and derives the solid block size
// from the highest alias not above the level: index 1 gives 8 MB, index 2 32 MB, others 64 MB.
// Subclasses only add their aliases.
class Tmox7zFormatCompressionLevelEx : public Tmox7zCompressionLevelProperty {
 public:
  bool SetValue(const PROPVARIANT &Value) override;

 protected:
  explicit Tmox7zFormatCompressionLevelEx(Tmox7zParameterSet &ASet) : Tmox7zCompressionLevelProperty(ASet) {}
};

class TmoxSolidBlockSize : public Tmox7zSolidBlockProperty {
 protected:
  explicit TmoxSolidBlockSize(Tmox7zParameterSet &ASet);
 public:
  // In output mode the byte count as text with "B", valid until the next GetValue.
  PROPVARIANT GetValue() override;

 private:
  TmoxPropVariant FOutText;
};

class Tmox7zDictionarySizePropertyEx : public Tmox7zDictionarySizeProperty {
 public:
  // In output mode the byte count as text with "B", valid until the next GetValue.
  PROPVARIANT GetValue() override;

 protected:
  explicit Tmox7zDictionarySizePropertyEx(Tmox7zParameterSet &ASet) : Tmox7zDictionarySizeProperty(ASet) {}

 private:
  TmoxPropVariant FOutText;
};

class Tmox7zReadThreadsProperty : public Tmox7zParameter {
 protected:
  explicit Tmox7zReadThreadsProperty(Tmox7zParameterSet &ASet);
 public:
  // The enabled threads parameter's value; 4294967295 when there is none or it is disabled; no
  // value (nothing written) at level 0, where the archive is stored.
  PROPVARIANT GetValue() override;
};

// ---------------------------------------------------------------------------------------------
// LZMA2 and LZMA

class TmoxLZMA2DictionarySize : public Tmox7zDictionarySizePropertyEx {
 public:
  // 64 KB, then 1 MB to 1536 MB: 22 sizes.
 protected:
  explicit TmoxLZMA2DictionarySize(Tmox7zParameterSet &ASet);
};

class TmoxLZMA2CompressionLevel : public Tmox7zFormatCompressionLevel {
 protected:
  explicit TmoxLZMA2CompressionLevel(Tmox7zParameterSet &ASet) : Tmox7zFormatCompressionLevel(ASet) {}
 public:
  // Level 0 disables dictionary, word size, solid block and threads; 1 to 9 set them by table.
  bool SetValue(const PROPVARIANT &Value) override;
  // min(processors, 8).
  virtual void SetThreadCount(Tmox7zBaseParameter &AThreads);
};

class TmoxLZMACompressionLevel : public TmoxLZMA2CompressionLevel {
 protected:
  explicit TmoxLZMACompressionLevel(Tmox7zParameterSet &ASet) : TmoxLZMA2CompressionLevel(ASet) {}
 public:
  // min(processors, 2).
  void SetThreadCount(Tmox7zBaseParameter &AThreads) override;
};

// Level "x", dictionary "0d", word size "0fb", solid block "s", threads 1..8, "mt".
class Tmox7zFormatLZMA2Codec : public Tmox7zParameterSet {
 protected:
  Tmox7zFormatLZMA2Codec();
 public:
  GUID GetClassID() override { return GUID{}; }
  // Level 5; everything else follows from it.
  void Reset() override;

 private:
  TmoxLZMA2CompressionLevel *FLevel;
};

// As LZMA2, with threads 1..2.
class Tmox7zFormatLZMACodec : public Tmox7zParameterSet {
 protected:
  Tmox7zFormatLZMACodec();
 public:
  GUID GetClassID() override { return GUID{}; }
  void Reset() override;

 private:
  TmoxLZMACompressionLevel *FLevel;
};

// ---------------------------------------------------------------------------------------------
// PPMd and BZip2

class TmoxPPMdDictionarySize : public Tmox7zDictionarySizePropertyEx {
 public:
  // 1 MB to 1024 MB: 20 sizes.
 protected:
  explicit TmoxPPMdDictionarySize(Tmox7zParameterSet &ASet);
};

class TmoxPPMdCompressionLevel : public Tmox7zFormatCompressionLevel {
 protected:
  explicit TmoxPPMdCompressionLevel(Tmox7zParameterSet &ASet) : Tmox7zFormatCompressionLevel(ASet) {}
 public:
  // Level 0 disables model memory, model order and solid block; 1 to 9 set them by table.
  bool SetValue(const PROPVARIANT &Value) override;
};

// Level "x", model memory "0mem", model order "0o", solid block "s", "mt" (no threads).
class Tmox7zFormatPPMdCodec : public Tmox7zParameterSet {
 protected:
  Tmox7zFormatPPMdCodec();
 public:
  GUID GetClassID() override { return GUID{}; }
  void Reset() override;

 private:
  TmoxPPMdCompressionLevel *FLevel;
};

class TmoxBZip2DictionarySize : public Tmox7zDictionarySizePropertyEx {
 public:
  // 100 KB to 900 KB: 9 sizes.
 protected:
  explicit TmoxBZip2DictionarySize(Tmox7zParameterSet &ASet);
};

class TmoxBZip2CodecCompressionLevel : public Tmox7zFormatCompressionLevel {
 protected:
  explicit TmoxBZip2CodecCompressionLevel(Tmox7zParameterSet &ASet) : Tmox7zFormatCompressionLevel(ASet) {}
 public:
  // Level 0 disables block size, solid block and threads; 1 to 9 set them by table.
  bool SetValue(const PROPVARIANT &Value) override;
};

// Level "x", block size "0d", solid block "s", threads 1..8, "mt".
class Tmox7zFormatBZip2Codec : public Tmox7zParameterSet {
 protected:
  Tmox7zFormatBZip2Codec();
 public:
  GUID GetClassID() override { return GUID{}; }
  void Reset() override;

 private:
  TmoxBZip2CodecCompressionLevel *FLevel;
};

// ---------------------------------------------------------------------------------------------
// The 7z format

// Hidden "x": the level of the selected method (the set's level proxy), 5 when it has none.
class Tmox7zCompressionLevelPropertyEx : public Tmox7zParameter {
 protected:
  explicit Tmox7zCompressionLevelPropertyEx(Tmox7zParameterSet &ASet);
 public:
  PROPVARIANT GetValue() override;
};

// The proxy of the selected method's level; it writes no key of its own.
class Tmox7zCompressionLevelProxy : public Tmox7zProxyParameter {
 public:
  using Tmox7zProxyParameter::Tmox7zProxyParameter;
  const wchar_t *GetName() override { return nullptr; }
};

// The method list with its key; no key while the selected level reads 0 ("@Store").
class Tmox7zCompressionMethodPropertyEx : public Tmox7zCompressionMethodProperty {
 protected:
  Tmox7zCompressionMethodPropertyEx(Tmox7zParameterSetEx &ASet, const std::wstring &AKey);
 public:
  const wchar_t *GetName() override;
};

// The level of a codec that brings no parameter set: "@Fastest" .. "@Ultra", driving the
// solid block size.
class Tmox7zFormatDummyCompressionLevel : public Tmox7zCompressionLevelProperty {
 protected:
  explicit Tmox7zFormatDummyCompressionLevel(Tmox7zParameterSet &ASet);
 public:
  bool SetValue(const PROPVARIANT &Value) override;
};

// A registry codec as a method of the 7z set: forwards to every parameter of the codec's own set,
// adding a solid block size when that set has none. A codec without a set gets a dummy level
// and a solid block size.
class Tmox7zCodecProxy : public Tmox7zZeroParameterSet {
 protected:
  // ACodecSet may be null; a reference is kept. Raises when the set does not deliver a
  // parameter it lists.
  explicit Tmox7zCodecProxy(ICompressParameterSet *ACodecSet);
 public:

  // The codec set's reset, then level 5 (dummy) or solid block 2 GB (added solid block).
  void Reset() override;
  void OptionFlagChanged(bool Value) override;
  void OutputModeChanged(bool Value) override;

  ICompressParameterSet *GetCodecSet() const noexcept { return FCodecSet.Get(); }

 private:
  void AddCodecParameters();

  TmoxParameterSetPtr FCodecSet;
  Tmox7zFormatDummyCompressionLevel *FDummyLevel = nullptr;
  TmoxSolidBlockSize *FSolidBlock = nullptr;
};

// The method-ID block 0x04F7xxxx: of the registry's codecs only those whose ID lies in it (in the
// low 32 bits; the high 32 bits are not looked at) can be methods of the 7z format.
constexpr UINT32 kSevenZipCodecBlock = 0x04F7;
constexpr bool InSevenZipCodecBlock(UINT64 AMethodID) noexcept {
  return (static_cast<UINT32>(AMethodID) >> 16) == kSevenZipCodecBlock;
}

// The built-in set of the 7z archive format. Its sub-sets are the methods "LZMA2", "LZMA",
// "PPMd", "BZip2" and one codec proxy per registry codec in the 0x04F7xxxx block that has an
// encoder. A registry handed over through ISetCompressCodecsInfo2 rebuilds the set; the caller
// resets it afterwards. A set that has its registry from the start is built once, with its codecs:
//
//   TmoxRef<Tmox7zFormat> format = CreateParameterSet<Tmox7zFormat>(registry->CodecsInfo2Interface());
class Tmox7zFormat : public Tmox7zParameterSetEx {
 protected:
  Tmox7zFormat() = default;
  // With the registry Info (null: none) as if handed over before the parameters were made.
  explicit Tmox7zFormat(ICompressCodecsInfo2 *Info) { KeepCodecsInfo(Info); }
 public:
  GUID GetClassID() override { return CLSID_7zFormat; }

  void Clear() override;
  void CreateParameters() override;
  // Every method to its defaults, "LZMA2" selected, sorting on.
  void Reset() override;
  void CodecsInfoChanged(ICompressCodecsInfo2 *Info) override;
  Tmox7zProxyClass GetProxyClass(ICompressParameter *Parameter) override;

 private:
  void AddRegistryCodecs(ICompressCodecsInfo2 *Info);
  void AddRegistryCodec(ICompressCodecsInfo2 *Info, UINT32 AIndex);

  Tmox7zCompressionLevelPropertyEx *FLevel = nullptr;
  Tmox7zCompressionMethodPropertyEx *FMethod = nullptr;
  Tmox7zSortProperty *FSort = nullptr;
  Tmox7zEncryptArchiveProperty *FEncryptArchive = nullptr;
  Tmox7zEncryptFileNamesProperty *FEncryptFileNames = nullptr;
};
