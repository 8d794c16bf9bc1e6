// Input for measuring what 7zz holds while it compresses (scripts/bench-memory and the memory
// tests): BYTES bytes on standard output, or in a file, made fast and the same on every run.
//
//   memory_bench_input BYTES [moderate|random] [FILE]
//
// "moderate" (the default) compresses about 4 to 1: every 4 KB start with 1 KB of random bytes, so
// that hash tables and PPMd's model fill quickly, and go on with a run of one byte, which keeps the
// match finders fast. "random" does not compress at all, which makes the packed blocks that
// multi-threaded LZMA2 holds as large as they get.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kPage = 4096;
constexpr std::size_t kRandomPerPage = 1024;

struct TFileCloser {
  void operator()(std::FILE *f) const { std::fclose(f); }
};

// xorshift64: fast and the same everywhere.
class TRandom {
 public:
  std::uint64_t Next() {
    FState ^= FState << 13;
    FState ^= FState >> 7;
    FState ^= FState << 17;
    return FState;
  }

 private:
  std::uint64_t FState = 0x9E3779B97F4A7C15ull;
};

void FillPage(unsigned char *APage, bool ARandom, TRandom &ARng) {
  const std::size_t random = ARandom ? kPage : kRandomPerPage;
  for (std::size_t i = 0; i < random; i += 8) {
    const std::uint64_t r = ARng.Next();
    std::memcpy(APage + i, &r, 8);
  }
  std::memset(APage + random, 'a', kPage - random);
}

int Usage() {
  std::fputs("usage: memory_bench_input BYTES [moderate|random] [FILE]\n", stderr);
  return 2;
}

}  // namespace

int main(int argc, char **argv) {
  if (argc < 2 || argc > 4) return Usage();
  char *end = nullptr;
  const unsigned long long bytes = std::strtoull(argv[1], &end, 10);
  if (*end != '\0') return Usage();
  const std::string kind = argc > 2 ? argv[2] : "moderate";
  if (kind != "moderate" && kind != "random") return Usage();
  std::unique_ptr<std::FILE, TFileCloser> file;
  if (argc > 3) {
    file.reset(std::fopen(argv[3], "wb"));
    if (!file) {
      std::perror(argv[3]);
      return 1;
    }
  }
  std::FILE *out = file ? file.get() : stdout;

  TRandom rng;
  std::vector<unsigned char> chunk(64 * kPage);
  for (unsigned long long done = 0; done < bytes;) {
    for (std::size_t at = 0; at < chunk.size(); at += kPage) FillPage(chunk.data() + at, kind == "random", rng);
    const std::size_t count = static_cast<std::size_t>(std::min<unsigned long long>(chunk.size(), bytes - done));
    // A reader that stops early (7zz refusing its switches) ends the input quietly.
    if (std::fwrite(chunk.data(), 1, count, out) != count) return 0;
    done += count;
  }
  return std::fflush(out) == 0 ? 0 : 1;
}
