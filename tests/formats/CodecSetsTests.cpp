// The built-in method and codec sets: the encoder property string after reset and after each
// level of their tables, and which parameters level 0 greys out.
#include <utility>

#include "FormatsTestSupport.h"

namespace {

// One step of a level walk. The steps of a row run on the same set, so a step starts from whatever
// the step before left behind, and Out is the whole property string, not just the part that
// changed.
struct LevelCase {
  UINT32 Level;
  const wchar_t *Out;
};

struct CodecSetCase {
  const char *Name;
  // A factory instead of a finished object: this table is initialised before any test runs, while
  // the set has to be built after the test has pinned the processor count.
  TmoxRef<Tmox7zObject> (*Make)();
  // Decides the mt value of the row. With 12 processors LZMA2 writes mt=8 and LZMA mt=2; with 4,
  // LZMA2 writes mt=4; with 1, both write mt=1.
  UINT32 Processors;
  // Compared twice: with the freshly made set and again after the walk and a Reset.
  const wchar_t *AfterReset;
  std::vector<LevelCase> Levels;  // applied one after another
  // The length also fixes the number of parameters: six for LZMA2, five for PPMd, four for ZSTD. A
  // parameter added to a set needs a digit here even if level 0 leaves it enabled.
  const char *EnabledAtLevel0;    // one digit per parameter, in set order
};

// GoogleTest finds this overload by argument-dependent lookup. Without it a failing row would be
// printed as the raw bytes of the struct.
void PrintTo(const CodecSetCase &c, std::ostream *os) { *os << c.Name; }

// Sizes are in bytes: 16777216B is 16 MB, 2147483648B is 2 GB. Neighbouring steps differ in level,
// so each write is a real change. The solid block size need not grow with the level: ZSTD has 64
// MB at 1 and 4, 8 MB at 5 and 10, 32 MB at 11 and 64 MB again at 17. Some rows step back down
// (ZSTD 22 to 3, LZ4 12 to 3) to show that a lower level replaces what a higher one set. Lizard's
// x is the level plus 10, except for level 0, which is written as plain 0.
const CodecSetCase kCodecSets[] = {
    {"LZMA2_12cpu", CreateObjectOfClass<Tmox7zFormatLZMA2Codec>, 12,
     L"x=5 0d=16777216B 0fb=32 s=2147483648B mt=8",
     {{0, L"x=0"},
      {1, L"x=1 0d=65536B 0fb=32 s=16777216B mt=8"},
      {2, L"x=2 0d=1048576B 0fb=32 s=33554432B mt=8"},
      {3, L"x=3 0d=1048576B 0fb=32 s=134217728B mt=8"},
      {4, L"x=4 0d=8388608B 0fb=32 s=536870912B mt=8"},
      {5, L"x=5 0d=16777216B 0fb=32 s=2147483648B mt=8"},
      {6, L"x=6 0d=25165824B 0fb=64 s=4294967296B mt=8"},
      {7, L"x=7 0d=33554432B 0fb=64 s=4294967296B mt=8"},
      {8, L"x=8 0d=50331648B 0fb=64 s=4294967296B mt=8"},
      {9, L"x=9 0d=67108864B 0fb=64 s=4294967296B mt=8"},
      {12, L"x=12 0d=67108864B 0fb=64 s=4294967296B mt=8"},  // above the table: values stay
      {0, L"x=0"},
      {12, L"x=12 0d=67108864B 0fb=64 s=4294967296B mt=8"}},  // re-enabled, unchanged
     "100001"},
    {"LZMA2_4cpu", CreateObjectOfClass<Tmox7zFormatLZMA2Codec>, 4,
     L"x=5 0d=16777216B 0fb=32 s=2147483648B mt=4",
     {{7, L"x=7 0d=33554432B 0fb=64 s=4294967296B mt=4"}},
     "100001"},
    {"LZMA_12cpu", CreateObjectOfClass<Tmox7zFormatLZMACodec>, 12,
     L"x=5 0d=16777216B 0fb=32 s=2147483648B mt=2",
     {{0, L"x=0"}, {1, L"x=1 0d=65536B 0fb=32 s=16777216B mt=2"},
      {9, L"x=9 0d=67108864B 0fb=64 s=4294967296B mt=2"}},
     "100001"},
    {"LZMA_1cpu", CreateObjectOfClass<Tmox7zFormatLZMACodec>, 1,
     L"x=5 0d=16777216B 0fb=32 s=2147483648B mt=1", {}, "100001"},
    {"LZMA2_1cpu", CreateObjectOfClass<Tmox7zFormatLZMA2Codec>, 1,
     L"x=5 0d=16777216B 0fb=32 s=2147483648B mt=1", {}, "100001"},
    {"PPMd", CreateObjectOfClass<Tmox7zFormatPPMdCodec>, 12,
     L"x=5 0mem=16777216B 0o=6 s=2147483648B mt=4294967295",
     {{0, L"x=0"},
      {1, L"x=1 0mem=4194304B 0o=4 s=536870912B mt=4294967295"},
      {2, L"x=2 0mem=4194304B 0o=4 s=536870912B mt=4294967295"},
      {3, L"x=3 0mem=4194304B 0o=4 s=536870912B mt=4294967295"},
      {4, L"x=4 0mem=8388608B 0o=5 s=1073741824B mt=4294967295"},
      {5, L"x=5 0mem=16777216B 0o=6 s=2147483648B mt=4294967295"},
      {6, L"x=6 0mem=33554432B 0o=10 s=2147483648B mt=4294967295"},
      {7, L"x=7 0mem=67108864B 0o=16 s=4294967296B mt=4294967295"},
      {8, L"x=8 0mem=134217728B 0o=24 s=4294967296B mt=4294967295"},
      {9, L"x=9 0mem=201326592B 0o=32 s=4294967296B mt=4294967295"}},
     "10001"},
    {"BZip2_4cpu", CreateObjectOfClass<Tmox7zFormatBZip2Codec>, 4,
     L"x=5 0d=921600B s=67108864B mt=4",
     {{0, L"x=0"},
      {1, L"x=1 0d=102400B s=8388608B mt=4"},
      {2, L"x=2 0d=307200B s=16777216B mt=4"},
      {3, L"x=3 0d=512000B s=33554432B mt=4"},
      {4, L"x=4 0d=716800B s=33554432B mt=4"},
      {6, L"x=6 0d=921600B s=67108864B mt=4"},
      {9, L"x=9 0d=921600B s=67108864B mt=4"}},
     "10001"},
    {"BZip2_16cpu", CreateObjectOfClass<Tmox7zFormatBZip2Codec>, 16, L"x=5 0d=921600B s=67108864B mt=8", {}, "10001"},
    {"ZSTD", CreateObjectOfClass<Tmox7zFormatZSTDCodec>, 12, L"x=11 s=33554432B mt=8",
     {{1, L"x=1 s=67108864B mt=8"},
      {4, L"x=4 s=67108864B mt=8"},
      {5, L"x=5 s=8388608B mt=8"},
      {10, L"x=10 s=8388608B mt=8"},
      {11, L"x=11 s=33554432B mt=8"},
      {17, L"x=17 s=67108864B mt=8"},
      {22, L"x=22 s=67108864B mt=8"},
      {3, L"x=3 s=67108864B mt=8"}},
     "1001"},
    {"Brotli", CreateObjectOfClass<Tmox7zFormatBrotliCodec>, 12, L"x=6 s=67108864B mt=8",
     {{1, L"x=1 s=8388608B mt=8"},
      {0, L"x=0"},
      {2, L"x=2 s=8388608B mt=8"},
      {3, L"x=3 s=33554432B mt=8"},
      {5, L"x=5 s=33554432B mt=8"},
      {6, L"x=6 s=67108864B mt=8"},
      {9, L"x=9 s=67108864B mt=8"},
      {11, L"x=11 s=67108864B mt=8"}},
     "1001"},
    {"LZ4", CreateObjectOfClass<Tmox7zFormatLZ4Codec>, 12, L"x=6 s=33554432B mt=8",
     {{1, L"x=1 s=67108864B mt=8"},
      {3, L"x=3 s=8388608B mt=8"},
      {6, L"x=6 s=33554432B mt=8"},
      {9, L"x=9 s=67108864B mt=8"},
      {12, L"x=12 s=67108864B mt=8"},
      {3, L"x=3 s=8388608B mt=8"},
      {0, L"x=0"}},  // below every alias: Store greys the solid block size and threads
     "1001"},
    {"LZ4_4cpu", CreateObjectOfClass<Tmox7zFormatLZ4Codec>, 4, L"x=6 s=33554432B mt=4", {}, "1001"},
    {"LZ5", CreateObjectOfClass<Tmox7zFormatLZ5Codec>, 12, L"x=7 s=33554432B mt=8",
     {{1, L"x=1 s=67108864B mt=8"},
      {3, L"x=3 s=8388608B mt=8"},
      {6, L"x=6 s=8388608B mt=8"},
      {7, L"x=7 s=33554432B mt=8"},
      {11, L"x=11 s=67108864B mt=8"},
      {15, L"x=15 s=67108864B mt=8"}},
     "1001"},
    {"Lizard", CreateObjectOfClass<Tmox7zFormatLizardCodec>, 12, L"x=15 s=67108864B mt=8",
     {{0, L"x=0"},
      {1, L"x=11 s=8388608B mt=8"},
      {2, L"x=12 s=16777216B mt=8"},
      {3, L"x=13 s=33554432B mt=8"},
      {4, L"x=14 s=33554432B mt=8"},
      {5, L"x=15 s=67108864B mt=8"},
      {7, L"x=17 s=67108864B mt=8"},
      {9, L"x=19 s=67108864B mt=8"}},
     "11001"},
};

class CodecSetTable : public testing::TestWithParam<CodecSetCase> {};

// Each row builds its own set and goes through four stages: fresh defaults, the level walk,
// defaults again after Reset, and the enabled states at level 0.
TEST_P(CodecSetTable, WritesTheLevelTable) {
  const CodecSetCase &c = GetParam();
  // Pinned before the set is made and held until the test ends, so that the mt values do not
  // depend on the machine running the test.
  const ProcessorCountPin pin(c.Processors);
  TmoxParameterSetPtr set;
  // The object returned by Make is a temporary that gives up its reference at the end of this
  // statement. The reference that QueryInterface hands out keeps the set alive for the rest of the
  // test.
  ASSERT_EQ(c.Make()->QueryInterface(IID_ICompressParameterSet, set.PutVoid()), S_OK);
  EXPECT_EQ(Out(set.Get()), c.AfterReset);
  // Rows with an empty list skip the walk and check only the defaults and the level 0 states.
  for (const LevelCase &l : c.Levels) {
    SCOPED_TRACE(l.Level);
    // S_FALSE is a success code, so a plain success check would not tell it from S_OK. It is also
    // expected where the other values come out the same, as for LZMA2 going from 9 to 12.
    EXPECT_EQ(SetUI4(set.Get(), CPID_COMPRESSION_LEVEL, l.Level), S_FALSE);  // others changed
    EXPECT_EQ(Out(set.Get()), l.Out);
  }
  // The walk has moved the set away from its defaults, so this shows a real return: ZSTD ends its
  // walk at level 3 and must read x=11 again.
  set.Reset();  // the interface's Reset, back to the defaults
  EXPECT_EQ(Out(set.Get()), c.AfterReset);

  // Starts from the defaults just restored, so the digits show the effect of level 0 alone and not
  // leftovers of the walk.
  ASSERT_EQ(SetUI4(set.Get(), CPID_COMPRESSION_LEVEL, 0), S_FALSE);
  EXPECT_EQ(EnabledStates(set.Get()), c.EnabledAtLevel0);
}

// The row name becomes part of the test name. GoogleTest accepts only letters, digits and
// underscores there and needs each name to be unique, hence LZMA2_12cpu and LZMA2_4cpu.
INSTANTIATE_TEST_SUITE_P(BuiltInSets, CodecSetTable, testing::ValuesIn(kCodecSets),
                         [](const testing::TestParamInfo<CodecSetCase> &info) { return info.param.Name; });

// The fast codecs report the class ID of their 7-Zip encoder, with the codec ID's bytes in
// little-endian order: ZSTD's 0x04F71101 shows up as 0111-F704. The four methods built into 7z
// share the null GUID, so a class ID cannot tell them apart.
TEST(CodecSets, ClassIdentifiers) {
  const std::pair<Tmox7zObjectClass, const wchar_t *> cases[] = {
      {CreateObjectOfClass<Tmox7zFormatZSTDCodec>, L"{23170F69-40C1-2791-0111-F70400000000}"},
      {CreateObjectOfClass<Tmox7zFormatBrotliCodec>, L"{23170F69-40C1-2791-0211-F70400000000}"},
      {CreateObjectOfClass<Tmox7zFormatLZ4Codec>, L"{23170F69-40C1-2791-0411-F70400000000}"},
      {CreateObjectOfClass<Tmox7zFormatLZ5Codec>, L"{23170F69-40C1-2791-0511-F70400000000}"},
      {CreateObjectOfClass<Tmox7zFormatLizardCodec>, L"{23170F69-40C1-2791-0611-F70400000000}"},
      {CreateObjectOfClass<Tmox7zFormatLZMA2Codec>, L"{00000000-0000-0000-0000-000000000000}"},
      {CreateObjectOfClass<Tmox7zFormatLZMACodec>, L"{00000000-0000-0000-0000-000000000000}"},
      {CreateObjectOfClass<Tmox7zFormatPPMdCodec>, L"{00000000-0000-0000-0000-000000000000}"},
      {CreateObjectOfClass<Tmox7zFormatBZip2Codec>, L"{00000000-0000-0000-0000-000000000000}"},
      {CreateObjectOfClass<Tmox7zFormat>, L"{23170F69-40C1-278A-1000-000110070000}"},
  };
  for (const auto &[make, id] : cases) EXPECT_EQ(GUIDToString(make()->GetClassID()), id);
}

TEST(CodecSets, FastCodecLookupByEncoderClass) {
  // Compared index by index with GetFastCodecClasses, so the order counts. It follows the names
  // without regard to case, not the IDs, which run 02, 06, 04, 05, 01.
  const std::pair<UINT64, const wchar_t *> known[] = {
      {0x04F71102, L"Brotli"}, {0x04F71106, L"Lizard"}, {0x04F71104, L"LZ4"}, {0x04F71105, L"LZ5"}, {0x04F71101, L"ZSTD"}};
  // Fatal on mismatch, because the loop below indexes five entries.
  ASSERT_EQ(GetFastCodecClasses().size(), 5u);
  for (std::size_t i = 0; i < 5; ++i) {
    SCOPED_TRACE(known[i].second);
    const GUID encoder = Make7ZipEncoderClassID(known[i].first);
    EXPECT_EQ(GetFastCodecClasses()[i].EncoderClassID, encoder);
    const Tmox7zObjectClass create = FindFastCodecClass(encoder);
    // Must stop the test here, since the next line calls through the pointer.
    ASSERT_NE(create, nullptr);
    EXPECT_EQ(create()->GetClassID(), encoder);
  }
  // 0x04F71103 lies between known IDs and 0x030101 far outside them. Both give null: the lookup
  // wants an exact match, not a range.
  EXPECT_EQ(FindFastCodecClass(Make7ZipEncoderClassID(0x04F71103)), nullptr);
  EXPECT_EQ(FindFastCodecClass(Make7ZipEncoderClassID(0x030101)), nullptr);
}

// The parameter lists as the dialog sees them.
// The 7z format and ridav's check share one rule for which codec IDs can be methods.
TEST(CodecSets, MethodBlockIsTheHighHalfOfTheLow32Bits) {
  // Both ends of the block are in (0000 and FFFF) and the neighbours on either side are out. Bits
  // above the low 32 are ignored: 0x104F71101 is reduced to 0x04F71101 and is in, while
  // 0x04F700000000 is reduced to 0 and is out.
  const struct {
    UINT64 ID;
    bool In;
  } kCases[] = {{0x04F71101, true},  {0x04F70000, true},  {0x04F7FFFF, true},  {0x1'04F7'1101ull, true},
                {0x04F80000, false}, {0x04F6FFFF, false}, {0x00030101, false}, {0x04F7'0000'0000ull, false}};
  for (const auto &c : kCases) EXPECT_EQ(InSevenZipCodecBlock(c.ID), c.In) << std::hex << c.ID;
}

TEST(CodecSets, AliasLists) {
  const ProcessorCountPin pin(4);
  auto lzma2 = CreateParameterSet<Tmox7zFormatLZMA2Codec>();
  // Six captions do not mean six levels: the set also takes numbers without a caption, such as 2
  // or 4.
  EXPECT_EQ(AliasNamesOf(lzma2->Interface(), CPID_COMPRESSION_LEVEL),
            (std::vector<std::wstring>{L"@Store", L"@Fastest", L"@Fast", L"@Normal", L"@Maximum", L"@Ultra"}));
  EXPECT_EQ(AliasNamesOf(lzma2->Interface(), CPID_WORD_SIZE),
            (std::vector<std::wstring>{L"8", L"12", L"16", L"24", L"32", L"48", L"64", L"96", L"128", L"192", L"256", L"273"}));
  // Eight entries with four processors pinned: the list is longer than the processor count,
  // although the default stays at 4.
  EXPECT_EQ(AliasNamesOf(lzma2->Interface(), CPID_THREADS).size(), 8u);
  const auto dictionary = AliasNamesOf(lzma2->Interface(), CPID_DICTIONARY_SIZE);
  // Fatal on mismatch, because front and back are undefined on an empty list.
  ASSERT_EQ(dictionary.size(), 22u);
  EXPECT_EQ(dictionary.front(), L"#64 KB");
  EXPECT_EQ(dictionary.back(), L"#1536 MB");

  auto lzma = CreateParameterSet<Tmox7zFormatLZMACodec>();
  EXPECT_EQ(AliasNamesOf(lzma->Interface(), CPID_THREADS), (std::vector<std::wstring>{L"1", L"2"}));

  auto ppmd = CreateParameterSet<Tmox7zFormatPPMdCodec>();
  // PPMd offers its lists under the dictionary and word size identifiers, although its property
  // string writes 0mem and 0o.
  EXPECT_EQ(AliasNamesOf(ppmd->Interface(), CPID_DICTIONARY_SIZE).size(), 20u);
  EXPECT_EQ(AliasNamesOf(ppmd->Interface(), CPID_WORD_SIZE).size(), 15u);
  // PPMd still writes an mt value, which therefore does not come from a threads parameter.
  EXPECT_FALSE(FindParam(ppmd->Interface(), CPID_THREADS));

  auto bzip2 = CreateParameterSet<Tmox7zFormatBZip2Codec>();
  const auto blocks = AliasNamesOf(bzip2->Interface(), CPID_DICTIONARY_SIZE);
  // Nine steps of 100 KB, matching the table above: 102400B at level 1 up to 921600B, which is 900
  // KB.
  ASSERT_EQ(blocks.size(), 9u);
  EXPECT_EQ(blocks.front(), L"#100 KB");
  EXPECT_EQ(blocks.back(), L"#900 KB");

  auto lizard = CreateParameterSet<Tmox7zFormatLizardCodec>();
  EXPECT_EQ(AliasNamesOf(lizard->Interface(), CPID_COMPRESSION_SUBMETHOD),
            (std::vector<std::wstring>{L"FastLZ4", L"LIZv1", L"FastLZ4 + Huffman", L"LIZv1 + Huffman"}));
  EXPECT_EQ(AliasNamesOf(lizard->Interface(), CPID_THREADS).size(), 8u);
}

// A refused text must leave the level at its default, and the two sets have different ones: 5 for
// LZMA2, 11 for ZSTD.
TEST(CodecSets, LevelsRefuseWhatIsNoNumber) {
  auto lzma2 = CreateParameterSet<Tmox7zFormatLZMA2Codec>();
  EXPECT_EQ(SetText(lzma2->Interface(), CPID_COMPRESSION_LEVEL, L"fast"), E_INVALIDARG);
  EXPECT_EQ(NumberOf(lzma2->Interface(), CPID_COMPRESSION_LEVEL), 5u);
  auto zstd = CreateParameterSet<Tmox7zFormatZSTDCodec>();
  EXPECT_EQ(SetText(zstd->Interface(), CPID_COMPRESSION_LEVEL, L"fast"), E_INVALIDARG);
  EXPECT_EQ(NumberOf(zstd->Interface(), CPID_COMPRESSION_LEVEL), 11u);
}

// Unlike LZMA2, which takes 12 and keeps its top values, Lizard rejects a level past its table.
TEST(LizardCodec, LevelsAboveNineAreRefused) {
  const ProcessorCountPin pin(12);
  auto lizard = CreateParameterSet<Tmox7zFormatLizardCodec>();
  ICompressParameterSet *set = lizard->Interface();
  // Moves off the default 5 first. A refused write that fell back to the defaults would otherwise
  // go unnoticed below.
  ASSERT_EQ(SetUI4(set, CPID_COMPRESSION_LEVEL, 1), S_FALSE);
  // The first value past the limit and the largest a UINT32 can hold.
  for (UINT32 refused : {10u, 0xFFFFFFFFu}) EXPECT_EQ(SetUI4(set, CPID_COMPRESSION_LEVEL, refused), E_INVALIDARG);
  EXPECT_EQ(SetText(set, CPID_COMPRESSION_LEVEL, L"ultra"), E_INVALIDARG);
  // Nothing changed: neither the level nor what it drives.
  EXPECT_EQ(NumberOf(set, CPID_COMPRESSION_LEVEL), 1u);
  EXPECT_EQ(NumberOf(set, CPID_SOLID_BLOCK_SIZE), 8 * MB);
  // A text that is a number is taken like the number.
  EXPECT_EQ(SetText(set, CPID_COMPRESSION_LEVEL, L"9"), S_FALSE);
  EXPECT_EQ(NumberOf(set, CPID_COMPRESSION_LEVEL), 9u);
}

TEST(LizardCodec, OutputModeAddsTheSubMethod) {
  const ProcessorCountPin pin(12);
  auto lizard = CreateParameterSet<Tmox7zFormatLizardCodec>();
  ICompressParameterSet *set = lizard->Interface();
  // The sub-method's value is the base that output mode adds to the level: 10 + 5 gives the 15
  // read below.
  EXPECT_EQ(NumberOf(set, CPID_COMPRESSION_SUBMETHOD), 10u);
  EXPECT_EQ(NumberOf(set, CPID_COMPRESSION_LEVEL), 5u);  // outside output mode: the plain level
  // The wrapper is a temporary, but the mode belongs to the set behind it and stays on until it is
  // switched off.
  TmoxParameterSetPtr(set).SetOutputMode(true);
  EXPECT_EQ(NumberOf(set, CPID_COMPRESSION_LEVEL), 15u);
  TmoxParameterSetPtr(set).SetOutputMode(false);

  // S_OK here and S_FALSE for the level: the sub-method moves no other parameter, the level does.
  EXPECT_EQ(SetUI4(set, CPID_COMPRESSION_SUBMETHOD, 40), S_OK);  // "LIZv1 + Huffman"
  EXPECT_EQ(SetUI4(set, CPID_COMPRESSION_LEVEL, 9), S_FALSE);     // "@Ultra"
  // 40 + 9 = 49. The solid block size is the same 64 MB that level 9 has with the default
  // sub-method, where x is 19.
  EXPECT_EQ(Out(set), L"x=49 s=67108864B mt=8");
  // Reads 9 and not 49, so writing the string has left output mode off.
  EXPECT_EQ(NumberOf(set, CPID_COMPRESSION_LEVEL), 9u);
}

}  // namespace
