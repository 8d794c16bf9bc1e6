// The memory the settings of an encoder property string take: the estimate against peaks 7zz 26.02
// reached with the same settings, what each setting adds, and the settings it cannot judge.
// (handlers/SevenZipMemoryTests measures a few of them again, live.)
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "mox7zDllParameters.h"
#include "mox7zHandlerParameters.h"
#include "mox7zMemoryUsage.h"
#include "mox7zSizes.h"
#include "moxText.h"

namespace {

// An estimate is good when it is within 10 % of the peak, or 4 MB for small figures.
bool Near(UINT64 AEstimate, UINT64 APeak) {
  // UINT64 is unsigned, so the smaller figure is taken from the larger; a plain AEstimate - APeak
  // would wrap to a huge number for an estimate below the peak.
  const UINT64 difference = AEstimate > APeak ? AEstimate - APeak : APeak - AEstimate;
  // The fixed allowance decides for peaks under 40 MB, where 10 % is less than 4 MB. For 7z_store,
  // 10 % of 5028 KB would be about 0.5 MB, but the 4 MB lets an estimate of 1 to 8 whole MB pass.
  return difference <= APeak / 10 || difference <= 4 * MB;
}

// One measured run: the settings and the two peaks they led to. The peaks are in KB as measured,
// while estimates are in bytes, so the test multiplies by KB before it compares.
struct MeasuredCase {
  // Becomes the last part of the test's name, so it must be unique in the table and hold only
  // letters, digits and underscores.
  const char *Name;
  GUID Format;
  const wchar_t *Properties;
  UINT64 CompressKB;    // peak resident set of "7zz a -si" with the properties as switches
  UINT64 DecompressKB;  // of "7zz x -so" with the properties' threads
};

// GoogleTest finds this overload through the argument's namespace, so it has to stay in the same
// one as MeasuredCase. Without it a failing case would be shown as raw bytes.
void PrintTo(const MeasuredCase &c, std::ostream *os) { *os << c.Name; }

// Input piped, moderately compressible unless named "random" (which does not compress), large
// enough that the peak stops growing (scripts/bench-memory).
const MeasuredCase kMeasured[] = {
    {"7z_store", CLSID_7zFormat, L"x=0 qs=on", 5028, 4988},
    {"7z_lzma2_fastest", CLSID_7zFormat, L"x=1 0=LZMA2 0d=65536B 0fb=32 s=16777216B mt=1 qs=on", 11280, 5812},
    {"7z_lzma2_chain_1MB", CLSID_7zFormat, L"x=3 0=LZMA2 0d=1048576B 0fb=32 s=134217728B mt=1 qs=on", 15532, 6788},
    {"7z_lzma2_tree_16MB", CLSID_7zFormat, L"x=5 0=LZMA2 0d=16777216B 0fb=32 s=2147483648B mt=1 qs=on", 193728,
     22280},
    {"7z_lzma2_tree_16MB_helper_random", CLSID_7zFormat, L"x=5 0=LZMA2 0d=16777216B 0fb=32 mt=2", 201112, 128548},
    {"7z_lzma2_tree_64MB", CLSID_7zFormat, L"x=9 0=LZMA2 0d=67108864B 0fb=64 s=4294967296B mt=1 qs=on", 693476,
     71260},
    {"7z_lzma2_chain_512MB", CLSID_7zFormat, L"x=1 0=LZMA2 0d=536870912B mt=1", 3413292, 530100},
    {"7z_lzma2_chain_1536MB", CLSID_7zFormat, L"x=1 0=LZMA2 0d=1610612736B mt=1", 10359976, 1578648},
    {"7z_lzma2_four_streams_random", CLSID_7zFormat, L"x=1 0=LZMA2 0d=16777216B mt=4", 924096, 534340},
    {"7z_lzma_tree_helper", CLSID_7zFormat, L"x=9 0=LZMA 0d=67108864B 0fb=64 mt=2", 700656, 71252},
    {"7z_ppmd_ultra", CLSID_7zFormat, L"x=9 0=PPMd 0mem=201326592B 0o=32 s=4294967296B mt=4294967295 qs=on", 202560,
     202520},
    {"7z_ppmd_order_6", CLSID_7zFormat, L"x=5 0=PPMd 0mem=16777216B 0o=6 mt=4294967295", 22260, 22296},
    {"7z_bzip2_two_threads", CLSID_7zFormat, L"x=5 0=BZip2 0d=921600B s=67108864B mt=2 qs=on", 26332, 10440},
    {"7z_bzip2_fastest", CLSID_7zFormat, L"x=1 0=BZip2 0d=102400B s=8388608B mt=1 qs=on", 7256, 10052},
    {"zip_store", CLSID_ZipFormat, L"x=0", 9008, 5192},
    {"zip_deflate", CLSID_ZipFormat, L"x=5 m=Deflate fb=32 pass=1 mt=1", 10612, 5904},
    {"zip_deflate64_ultra", CLSID_ZipFormat, L"x=9 m=Deflate64 fb=128 pass=10 mt=1", 11284, 6032},
    {"zip_bzip2_two_threads", CLSID_ZipFormat, L"x=5 m=BZip2 d=921600B pass=1 mt=2", 30240, 10444},
    {"zip_lzma_tree_helper", CLSID_ZipFormat, L"x=5 m=LZMA d=16777216B fb=32 mt=2", 205240, 22132},
    {"zip_ppmd_256MB", CLSID_ZipFormat, L"x=5 m=PPMd mem=268435456B o=4 mt=1", 272132, 269092},
    {"xz_chain", CLSID_XzFormat, L"x=1 d=16777216B fb=32 mt=1", 128168, 22328},
    {"xz_tree_helper_one_thread", CLSID_XzFormat, L"x=5 d=16777216B fb=32 mt=1", 201048, 22416},
    {"gzip_ultra", CLSID_GZipFormat, L"x=9 fb=128 pass=10", 6832, 5852},
    {"bzip2_ultra", CLSID_BZip2Format, L"x=9 d=921600B pass=7 mt=2", 27760, 10152},
    {"bzip2_four_threads", CLSID_BZip2Format, L"x=5 d=512000B pass=1 mt=4", 35144, 10020},
    {"wim", CLSID_WimFormat, L"", 5420, 5008},
};

class MemoryUsageMeasured : public ::testing::TestWithParam<MeasuredCase> {};

}  // namespace

// Runs once per row of kMeasured and checks both directions from a single estimate.
TEST_P(MemoryUsageMeasured, EstimateIsWithinTenPercentOfThePeak) {
  const MeasuredCase &c = GetParam();
  const TmoxMemoryUsage m = EstimateMemoryUsage(c.Format, c.Properties);
  // Stops the case here when a figure is missing, because the lines below dereference both.
  ASSERT_TRUE(m.Compress && m.Decompress);
  EXPECT_PRED2(Near, *m.Compress, c.CompressKB * KB) << "compressing, MB: " << *m.Compress / MB;
  EXPECT_PRED2(Near, *m.Decompress, c.DecompressKB * KB) << "decompressing, MB: " << *m.Decompress / MB;
  // The compressing figure comes in whole MB, which a tolerance check alone would not notice.
  EXPECT_EQ(*m.Compress % MB, 0u);
}

INSTANTIATE_TEST_SUITE_P(Formats, MemoryUsageMeasured, ::testing::ValuesIn(kMeasured),
                         [](const auto &info) { return std::string(info.param.Name); });

// ---------------------------------------------------------------------------------------------
// What each setting adds

namespace {

// Gives the bare figure, so that the tests below can subtract and compare estimates. A missing
// estimate throws, which GoogleTest reports as a failure of the running test; ASSERT_TRUE cannot
// be used here, since it returns void from the function it stands in.
UINT64 Compress(const GUID &AFormat, const wchar_t *AProperties) {
  const TmoxMemoryUsage m = EstimateMemoryUsage(AFormat, AProperties);
  if (!m.Compress) throw std::runtime_error("no estimate for " + WideToUtf8(AProperties));
  return *m.Compress;
}

UINT64 Decompress(const GUID &AFormat, const wchar_t *AProperties) {
  const TmoxMemoryUsage m = EstimateMemoryUsage(AFormat, AProperties);
  if (!m.Decompress) throw std::runtime_error("no estimate for " + WideToUtf8(AProperties));
  return *m.Decompress;
}

}  // namespace

TEST(MemoryUsage, ABinaryTreeLinksEachDictionaryByteTwiceWhereAChainLinksItOnce) {
  // Level 5 builds a tree and level 3 a chain over the same 16 MB dictionary. The second link
  // costs four bytes per dictionary byte, 4 * 16 = 64 MB, and all else in the two estimates has to
  // cancel out.
  EXPECT_EQ(Compress(CLSID_7zFormat, L"x=5 0=LZMA2 0d=16777216B mt=1") -
                Compress(CLSID_7zFormat, L"x=3 0=LZMA2 0d=16777216B mt=1"),
            4 * 16 * MB);
  // The level alone picks the finder: levels 1 to 4 chain, 5 to 9 tree.
  EXPECT_EQ(Compress(CLSID_XzFormat, L"x=4 d=16777216B fb=32 mt=1"), Compress(CLSID_XzFormat, L"x=1 d=16777216B fb=32 mt=1"));
  // The word size differs here along with the level; the figures can be equal only because fb
  // takes no memory, which the next test checks by itself.
  EXPECT_EQ(Compress(CLSID_XzFormat, L"x=9 d=16777216B fb=64 mt=1"), Compress(CLSID_XzFormat, L"x=5 d=16777216B fb=32 mt=1"));
}

TEST(MemoryUsage, WordSizeAndModelOrderTakeNothing) {
  EXPECT_EQ(Compress(CLSID_7zFormat, L"x=5 0=LZMA2 0d=16777216B 0fb=273 mt=1"),
            Compress(CLSID_7zFormat, L"x=5 0=LZMA2 0d=16777216B 0fb=8 mt=1"));
  // Neither string names mt: PPMd gets its figure without a thread count, whereas LZMA2 without
  // one has no estimate (no_thread_count below).
  EXPECT_EQ(Compress(CLSID_7zFormat, L"x=5 0=PPMd 0mem=16777216B 0o=32"), Compress(CLSID_7zFormat, L"x=5 0=PPMd 0mem=16777216B 0o=2"));
}

TEST(MemoryUsage, PPMdTakesItsModelMemoryOnBothSides) {
  const wchar_t *small = L"x=5 0=PPMd 0mem=16777216B 0o=6", *large = L"x=5 0=PPMd 0mem=33554432B 0o=6";
  EXPECT_EQ(Compress(CLSID_7zFormat, large) - Compress(CLSID_7zFormat, small), 16 * MB);
  EXPECT_EQ(Decompress(CLSID_7zFormat, large) - Decompress(CLSID_7zFormat, small), 16 * MB);
}

TEST(MemoryUsage, Lzma2ThreadsAddStreamsOfTwoThreadsForATreeAndOneForAChain) {
  // Builds the same 4 MB dictionary string for a level and a thread count and returns both
  // figures. They are never empty, since Compress and Decompress throw first, so the callers
  // dereference them directly.
  const auto with = [](const wchar_t *AFinderLevel, int AThreads) {
    const std::wstring properties =
        std::wstring(L"x=") + AFinderLevel + L" 0=LZMA2 0d=4194304B mt=" + std::to_wstring(AThreads);
    return TmoxMemoryUsage{Compress(CLSID_7zFormat, properties.c_str()), Decompress(CLSID_7zFormat, properties.c_str())};
  };
  const auto chain = [&](int AThreads) { return *with(L"3", AThreads).Compress; };
  const auto tree = [&](int AThreads) { return *with(L"5", AThreads).Compress; };
  EXPECT_GT(chain(3) - chain(2), 0u);
  // With a chain each further thread is one more stream, so every step costs the same.
  EXPECT_EQ(chain(3) - chain(2), chain(4) - chain(3));
  // A tree's stream needs two threads, so the third starts no new stream and adds nothing.
  EXPECT_EQ(tree(3), tree(2));
  // 4, 6 and 8 threads make 2, 3 and 4 streams, so both steps add exactly one.
  EXPECT_EQ(tree(8) - tree(6), tree(6) - tree(4));
  // Each decoding thread holds a block of four dictionaries and as much packed data.
  EXPECT_EQ(*with(L"3", 3).Decompress - *with(L"3", 2).Decompress, 2 * 16 * MB);
}

TEST(MemoryUsage, SevenZipDecodesAStreamNoLongerThanABlockWholeWhenItHasThreadsToSpare) {
  // Storing needs no codec memory, so this is the baseline to subtract.
  const UINT64 program = Decompress(CLSID_7zFormat, L"x=0 qs=on");
  const UINT64 oneThread = Decompress(CLSID_7zFormat, L"x=5 0=LZMA2 0d=16777216B mt=1");
  // The block is four dictionaries, 4 * 16 = 64 MB, counted twice for the unpacked and the packed
  // data: 128 MB in total, not 128 MB for each of the two threads.
  EXPECT_EQ(Decompress(CLSID_7zFormat, L"x=5 0=LZMA2 0d=16777216B mt=2") - program, 2 * 64 * MB);
  // xz decodes its one stream alone; LZMA has no blocks.
  EXPECT_EQ(Decompress(CLSID_XzFormat, L"x=5 d=16777216B fb=32 mt=2"), oneThread);
  EXPECT_EQ(Decompress(CLSID_7zFormat, L"x=5 0=LZMA 0d=16777216B mt=2"), oneThread);
}

TEST(MemoryUsage, ZipCompressesFilesSideBySideEachWithItsEncoder) {
  const UINT64 one = Compress(CLSID_ZipFormat, L"x=5 m=PPMd mem=16777216B o=8 mt=1");
  // Tar only stores too, so the difference leaves what zip itself adds. Deriving it keeps the
  // checks below free of a hard-coded buffer size.
  const UINT64 zipBuffers = Compress(CLSID_ZipFormat, L"x=0") - Compress(CLSID_TarFormat, L"");
  // Three threads compress three files at once. The two extra files each bring a 16 MB model, 1 MB
  // beside it and their own zip buffers.
  EXPECT_EQ(Compress(CLSID_ZipFormat, L"x=5 m=PPMd mem=16777216B o=8 mt=3") - one, 2 * (17 * MB + zipBuffers));
  // LZMA's tree takes two threads per file; BZip2 spreads its blocks over the threads of one file.
  EXPECT_EQ(Compress(CLSID_ZipFormat, L"x=5 m=LZMA d=16777216B fb=32 mt=3"),
            Compress(CLSID_ZipFormat, L"x=5 m=LZMA d=16777216B fb=32 mt=2"));
  // One file at a time means one set of zip buffers, whatever the thread count, on top of what the
  // bzip2 format takes with the same settings.
  EXPECT_EQ(Compress(CLSID_ZipFormat, L"x=5 m=BZip2 d=921600B pass=1 mt=2"),
            Compress(CLSID_BZip2Format, L"x=5 d=921600B pass=1 mt=2") + zipBuffers);
}

// ---------------------------------------------------------------------------------------------
// What cannot be judged

namespace {

struct UnknownCase {
  const char *Name;
  GUID Format;
  const wchar_t *Properties;
};

void PrintTo(const UnknownCase &c, std::ostream *os) { *os << c.Name; }

// One item that cannot be judged is enough to lose both figures, even if the rest is familiar. An
// empty string is unknown for 7z, yet wim and tar are estimated from one. A bare "qs", which the
// dialog's input accepts as on, is not accepted here.
const UnknownCase kUnknown[] = {
    {"registry_codec", CLSID_7zFormat, L"x=5 0=ZSTD s=2147483648B mt=2 qs=on"},
    {"module_own_set_writes_no_level", CLSID_7zFormat, L""},
    {"key_it_does_not_know", CLSID_7zFormat, L"x=5 0=LZMA2 0d=16777216B mt=2 yx=9"},
    {"key_of_another_format", CLSID_ZipFormat, L"x=5 m=Deflate fb=32 pass=1 mt=2 0d=65536B"},
    {"no_thread_count", CLSID_7zFormat, L"x=5 0=LZMA2 0d=16777216B"},
    {"no_dictionary", CLSID_XzFormat, L"x=5 fb=32 mt=2"},
    {"size_that_is_no_number", CLSID_7zFormat, L"x=5 0=LZMA2 0d=16x mt=1"},
    {"item_without_value", CLSID_7zFormat, L"x=5 0=LZMA2 0d=16777216B mt=1 qs"},
    {"level_above_the_tables", CLSID_ZipFormat, L"x=12 m=Deflate fb=128 pass=10 mt=4"},
    {"format_without_a_built_in_set", Make7ZipHandlerClassID(0x0A), L"x=5"},
    {"setting_for_a_format_that_only_stores", CLSID_TarFormat, L"x=5"},
};

class MemoryUsageUnknown : public ::testing::TestWithParam<UnknownCase> {};

}  // namespace

TEST_P(MemoryUsageUnknown, BothFiguresAreUnknown) {
  const UnknownCase &c = GetParam();
  // Calls the estimate directly, as the helpers above would throw on the very result expected
  // here.
  const TmoxMemoryUsage m = EstimateMemoryUsage(c.Format, c.Properties);
  EXPECT_FALSE(m.Compress);
  EXPECT_FALSE(m.Decompress);
}

INSTANTIATE_TEST_SUITE_P(Settings, MemoryUsageUnknown, ::testing::ValuesIn(kUnknown),
                         [](const auto &info) { return std::string(info.param.Name); });

TEST(MemoryUsage, KeysAreReadWithoutRegardToCase) {
  // The method name and the size suffix are covered as well as the keys: "lzma2" and "16777216b"
  // have to give the same figure as the written forms.
  EXPECT_EQ(Compress(CLSID_7zFormat, L"X=5 0=lzma2 0D=16777216b MT=1"), Compress(CLSID_7zFormat, L"x=5 0=LZMA2 0d=16777216B mt=1"));
}
