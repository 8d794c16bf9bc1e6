// mox7zFastCodecParameters: built-in parameter sets for five codecs of the 0x04F7xxxx block
// (ZSTD, Brotli, LZ4, LZ5, Lizard) whose modules may offer none of their own.
//
// Each set reports the codec's 7-Zip encoder class identifier as its class ID. The codec registry
// picks the set by the encoder class ID of a codec:
//
//   if (Tmox7zObjectClass create = FindFastCodecClass(encoderClassID)) {
//     TmoxRef<Tmox7zObject> set = create();                     // constructed and reset
//     hr = set->QueryInterface(IID_ICompressParameterSet, out);  // one reference for the caller
//   }
//
// Brotli, LZ4, LZ5 and ZSTD: level "x" (it sets solid block size and threads), solid block "s",
// threads 1..8, "mt". Lizard adds a sub-method whose value is added to the level it writes.
#pragma once

#include <cstdint>
#include <span>

#include "mox7zDllParameters.h"

// The 7-Zip encoder class identifier of a method: 23170F69-40C1-2791- and the method ID's eight
// bytes, lowest first.
constexpr GUID Make7ZipEncoderClassID(UINT64 AMethodID) {
  GUID g{0x23170F69, 0x40C1, 0x2791, {}};
  for (int i = 0; i < 8; ++i) g.Data4[i] = static_cast<std::uint8_t>(AMethodID >> (8 * i));
  return g;
}

constexpr UINT64 kZSTDMethodID = 0x04F71101;
constexpr UINT64 kBrotliMethodID = 0x04F71102;
constexpr UINT64 kLZ4MethodID = 0x04F71104;
constexpr UINT64 kLZ5MethodID = 0x04F71105;
constexpr UINT64 kLizardMethodID = 0x04F71106;

constexpr GUID CLSID_ZSTDEncoder = Make7ZipEncoderClassID(kZSTDMethodID);
constexpr GUID CLSID_BrotliEncoder = Make7ZipEncoderClassID(kBrotliMethodID);
constexpr GUID CLSID_LZ4Encoder = Make7ZipEncoderClassID(kLZ4MethodID);
constexpr GUID CLSID_LZ5Encoder = Make7ZipEncoderClassID(kLZ5MethodID);
constexpr GUID CLSID_LizardEncoder = Make7ZipEncoderClassID(kLizardMethodID);

// ---------------------------------------------------------------------------------------------
// Levels

// A level's name and value. The codecs' level lists are these names; the single-stream formats of
// the same encoders name their levels so too (mox7zHandlerParameters).
struct Tmox7zNamedLevelRec {
  const wchar_t *DisplayName;
  UINT32 Value;
};
inline constexpr Tmox7zNamedLevelRec kBrotliLevelNames[] = {{L"@Store", 0},  {L"@Fastest", 1}, {L"@Fast", 3},
                                                             {L"@Normal", 6}, {L"@Maximum", 9}, {L"@Ultra", 11}};
inline constexpr Tmox7zNamedLevelRec kLZ4LevelNames[] = {
    {L"@Fastest", 1}, {L"@Fast", 3}, {L"@Normal", 6}, {L"@Maximum", 9}, {L"@Ultra", 12}};
inline constexpr Tmox7zNamedLevelRec kLZ5LevelNames[] = {
    {L"@Fastest", 1}, {L"@Fast", 3}, {L"@Normal", 7}, {L"@Maximum", 11}, {L"@Ultra", 15}};
inline constexpr Tmox7zNamedLevelRec kZSTDLevelNames[] = {
    {L"@Fastest", 1}, {L"@Fast", 5}, {L"@Normal", 11}, {L"@Maximum", 17}, {L"@Ultra", 22}};
// Lizard's level within a sub-method.
inline constexpr Tmox7zNamedLevelRec kLizardLevelNames[] = {{L"@Store", 0},  {L"@Fastest", 1}, {L"@Fast", 3},
                                                             {L"@Normal", 5}, {L"@Maximum", 7}, {L"@Ultra", 9}};

// "@Store" 0, "@Fastest" 1, "@Fast" 3, "@Normal" 6, "@Maximum" 9, "@Ultra" 11.
class Tmox7zFormatBrotliCodecCompressionLevel : public Tmox7zFormatCompressionLevelEx {
 protected:
  explicit Tmox7zFormatBrotliCodecCompressionLevel(Tmox7zParameterSet &ASet);
};

// "@Fastest" 1, "@Fast" 3, "@Normal" 6, "@Maximum" 9, "@Ultra" 12.
class Tmox7zFormatLZ4CodecCompressionLevel : public Tmox7zFormatCompressionLevelEx {
 protected:
  explicit Tmox7zFormatLZ4CodecCompressionLevel(Tmox7zParameterSet &ASet);
};

// "@Fastest" 1, "@Fast" 3, "@Normal" 7, "@Maximum" 11, "@Ultra" 15.
class Tmox7zFormatLZ5CodecCompressionLevel : public Tmox7zFormatCompressionLevelEx {
 protected:
  explicit Tmox7zFormatLZ5CodecCompressionLevel(Tmox7zParameterSet &ASet);
};

// "@Fastest" 1, "@Fast" 5, "@Normal" 11, "@Maximum" 17, "@Ultra" 22.
class Tmox7zFormatZSTDCodecCompressionLevel : public Tmox7zFormatCompressionLevelEx {
 protected:
  explicit Tmox7zFormatZSTDCodecCompressionLevel(Tmox7zParameterSet &ASet);
};

// "FastLZ4" 10, "LIZv1" 20, "FastLZ4 + Huffman" 30, "LIZv1 + Huffman" 40; no key.
class Tmox7zFormatLizardCodecCompressionSubMethod : public Tmox7zParameterAlias {
 protected:
  explicit Tmox7zFormatLizardCodecCompressionSubMethod(Tmox7zParameterSet &ASet);
};

// Levels 0 to 9 ("@Store" .. "@Ultra"); above 9 is refused. In output mode it reads
// sub-method + level (10 to 49), the value the encoder takes.
class Tmox7zFormatLizardCodecCompressionLevel : public Tmox7zCompressionLevelProperty {
 protected:
  explicit Tmox7zFormatLizardCodecCompressionLevel(Tmox7zParameterSet &ASet);
 public:
  bool SetValue(const PROPVARIANT &Value) override;
  PROPVARIANT GetValue() override;
};

// ---------------------------------------------------------------------------------------------
// Sets

class Tmox7zFormatBrotliCodec : public Tmox7zParameterSet {
 protected:
  Tmox7zFormatBrotliCodec();
 public:
  GUID GetClassID() override { return CLSID_BrotliEncoder; }
  // Level 6.
  void Reset() override;

 private:
  Tmox7zFormatCompressionLevelEx *FLevel;
};

class Tmox7zFormatLZ4Codec : public Tmox7zParameterSet {
 protected:
  Tmox7zFormatLZ4Codec();
 public:
  GUID GetClassID() override { return CLSID_LZ4Encoder; }
  // Level 6.
  void Reset() override;

 private:
  Tmox7zFormatCompressionLevelEx *FLevel;
};

class Tmox7zFormatLZ5Codec : public Tmox7zParameterSet {
 protected:
  Tmox7zFormatLZ5Codec();
 public:
  GUID GetClassID() override { return CLSID_LZ5Encoder; }
  // Level 7.
  void Reset() override;

 private:
  Tmox7zFormatCompressionLevelEx *FLevel;
};

class Tmox7zFormatZSTDCodec : public Tmox7zParameterSet {
 protected:
  Tmox7zFormatZSTDCodec();
 public:
  GUID GetClassID() override { return CLSID_ZSTDEncoder; }
  // Level 11.
  void Reset() override;

 private:
  Tmox7zFormatCompressionLevelEx *FLevel;
};

// Sub-method, level "x", solid block "s", threads 1..8, "mt".
class Tmox7zFormatLizardCodec : public Tmox7zParameterSet {
 protected:
  Tmox7zFormatLizardCodec();
 public:
  GUID GetClassID() override { return CLSID_LizardEncoder; }
  // Sub-method "FastLZ4", level 5.
  void Reset() override;

 private:
  Tmox7zFormatLizardCodecCompressionSubMethod *FSubMethod;
  Tmox7zFormatLizardCodecCompressionLevel *FLevel;
};

// ---------------------------------------------------------------------------------------------
// Lookup by encoder class ID

struct Tmox7zFastCodecClassRec {
  GUID EncoderClassID;
  Tmox7zObjectClass ObjectClass;  // makes the set, constructed and reset
};

// The five built-in sets in lookup order: Brotli, Lizard, LZ4, LZ5, ZSTD.
std::span<const Tmox7zFastCodecClassRec> GetFastCodecClasses() noexcept;

// The class of the built-in set for a codec's encoder class ID; null when there is none.
Tmox7zObjectClass FindFastCodecClass(const GUID &AEncoderClassID) noexcept;
