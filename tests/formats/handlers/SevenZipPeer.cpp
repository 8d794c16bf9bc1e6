/*
 * Runs 7zz through the shell to write two archives of the same generated input with two sets of
 * switches, and tells whether they hold the same packed data. TSevenZipPair lays the input out
 * once, when it is built; Difference then runs both commands side by side, reads the archives back
 * and has ArchiveContents cut each down to what can be compared. The archives have the fixed names
 * "ours" and "theirs", so a call to Difference replaces those of the one before for the same
 * format, and Listing shows the latest. The header readers throw on data they cannot use, and
 * Difference turns that into its returned text.
 */
#include "SevenZipPeer.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "moxText.h"

#include <sys/wait.h>

// std::system returns a wait status, not an exit code. A shell that could not be started or was
// ended by a signal gives -1, which no exit code equals.
int RunShell(const std::string &ACommand) {
  const int status = std::system(ACommand.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Between single quotes the shell takes spaces, $ and backslashes literally; the text itself must
// hold no single quote.
std::string ShellQuote(const std::string &AText) { return "'" + AText + "'"; }

// A file that cannot be opened reads as an empty string, not as an error.
std::string ReadFileBytes(const std::filesystem::path &APath) {
  std::ifstream in(APath, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

bool SevenZipPresent() { return RunShell("7zz i >/dev/null 2>&1") == 0; }

// Empty when both files are there, else the reason to show for a skip. The error_code overloads
// make an unreadable folder count as missing instead of throwing.
std::string ForkPeerMissing(const std::filesystem::path &AFork) {
  std::error_code ec;
  if (std::filesystem::exists(AFork / "7z.so", ec) && std::filesystem::exists(AFork / "7zz", ec)) return {};
  return "the 7-Zip-zstd fork's 7z.so and 7zz are not in " + AFork.string() +
         " (they lie beside the project only where it is developed)";
}

// "x=9 0=PPMd" becomes " '-mx=9' '-m0=PPMd'". The leading space lets callers append the result
// straight to a command, and empty properties add nothing.
std::string SevenZipSwitches(const std::wstring &AProperties) {
  std::string switches;
  std::istringstream words(WideToUtf8(AProperties));
  for (std::string word; words >> word;) switches += " " + ShellQuote("-m" + word);
  return switches;
}

// A class ID without a built-in class throws instead of giving a null set.
TmoxParameterSetPtr BuiltInHandlerSet(const GUID &AClassID) {
  const Tmox7zObjectClass make = FindHandlerFormatClass(AClassID);
  if (!make) throw std::logic_error("no built-in set for the class ID");
  const TmoxRef<Tmox7zObject> object = make();
  TmoxParameterSetPtr set;
  CheckHResult(object->QueryInterface(IID_ICompressParameterSet, set.PutVoid()));
  return set;
}

// The seed is fixed, so each call gives the same bytes. Adding, dropping or reordering a draw
// changes everything after it.
std::string MixedInput() {
  std::uint64_t state = 12345;
  auto next = [&state] {
    // The low bits of such a generator repeat quickly (the lowest two every four steps), so the
    // result is taken from the top 31 bits; next() % 4 would otherwise run in a fixed cycle.
    state = state * 6364136223846793005u + 1442695040888963407u;
    return static_cast<std::uint32_t>(state >> 33);
  };
  auto vocabulary = [&](int ACount) {
    std::vector<std::string> words;
    for (int i = 0; i < ACount; ++i) {
      std::string word(2 + next() % 8, 'a');
      for (char &c : word) c = static_cast<char>('a' + next() % 26);
      words.push_back(word);
    }
    return words;
  };
  const std::vector<std::string> few = vocabulary(64), many = vocabulary(400);
  std::vector<std::string> longLines;
  for (int i = 0; i < 32; ++i) {
    std::string line;
    for (std::uint32_t n = 8 + next() % 56; n > 0; --n) line += (line.empty() ? "" : " ") + few[next() % few.size()];
    longLines.push_back(line + "\n");
  }
  constexpr size_t kSize = 192 * 1024;
  std::string text;
  while (text.size() < kSize) {
    const std::uint32_t kind = next() % 4;
    // A stretch of one kind runs for 8192 to 40959 bytes, plus whatever its last piece adds beyond
    // the end.
    const size_t end = text.size() + 8192 + next() % 32768;
    while (text.size() < end) {
      if (kind == 0) {
        for (int i = 0; i < 64; ++i) text += static_cast<char>(next() & 0xFF);
      } else if (kind == 1) {
        text += longLines[next() % longLines.size()];
      } else if (kind == 2) {
        for (std::uint32_t n = 3 + next() % 9; n > 0; --n) {
          const std::uint32_t a = next() % many.size(), b = next() % many.size();
          text += many[std::min(a, b)] + " ";  // the front of the vocabulary more often
        }
        text += std::to_string(next() % 1000) + "\n";
      } else {
        for (int i = 0; i < 8; ++i) {
          const std::uint32_t number = next();
          // The modulus is a power of two from 1 to 524288, so the numbers differ in length: a
          // shift of 3 gives 0 to 7. The number is drawn in a statement of its own to keep the
          // order of the two draws fixed.
          text += std::to_string(number % (1u << next() % 20)) + (i < 7 ? "," : "\n");
        }
      }
    }
  }
  // Cuts off the overshoot of the last stretch, leaving exactly 196608 bytes.
  text.resize(kSize);
  return text;
}

namespace {

// Goes from the highest byte down, so the bytes 50 4B 03 04 give 0x04034B50. ABytes may be at most
// 8.
std::uint64_t ReadLE(const std::string &AData, size_t APos, size_t ABytes) {
  if (APos + ABytes > AData.size()) throw std::runtime_error("the archive ends inside a header");
  std::uint64_t value = 0;
  for (size_t i = ABytes; i-- > 0;) value = value << 8 | static_cast<unsigned char>(AData[APos + i]);
  return value;
}

// The first entry's compressed data, its size from the local header or its zip64 field.
std::string ZipEntryData(const std::string &AZip) {
  if (ReadLE(AZip, 0, 4) != 0x04034B50) throw std::runtime_error("no zip local header at the start");
  // The name follows the 30 fixed bytes and the extra field follows the name; both lengths vary.
  const size_t extra = 30 + ReadLE(AZip, 26, 2);
  const size_t extraSize = ReadLE(AZip, 28, 2);
  std::uint64_t packed = ReadLE(AZip, 18, 4);
  if (packed == 0xFFFFFFFF) {
    // The zip64 field holds the original size first (when the header's is 0xFFFFFFFF), then the packed one.
    const size_t packedAt = ReadLE(AZip, 22, 4) == 0xFFFFFFFF ? 8 : 0;
    // Stays 0 when no zip64 record is found, which the size check below then refuses.
    packed = 0;
    // Each record is a two-byte ID, a two-byte size and that many bytes, hence the step of 4 plus
    // the size.
    for (size_t p = extra; p + 4 <= extra + extraSize; p += 4 + ReadLE(AZip, p + 2, 2))
      if (ReadLE(AZip, p, 2) == 1) packed = ReadLE(AZip, p + 4 + packedAt, 8);
  }
  const size_t start = extra + extraSize;
  if (packed == 0 || packed > AZip.size() - start) throw std::runtime_error("the local header gives no usable size");
  // The method lives in the local header, before the data.
  return AZip.substr(8, 2) + AZip.substr(start, packed);
}

// The member's data after its header, which holds the time of writing.
std::string GZipMemberData(const std::string &AGZip) {
  if (ReadLE(AGZip, 0, 2) != 0x8B1F) throw std::runtime_error("no gzip header");
  const std::uint64_t flags = ReadLE(AGZip, 3, 1);
  // The optional parts follow the ten fixed bytes in the order tested here, so the steps cannot be
  // swapped. With only a name "input", its zero byte is at 15 and the data start at 16.
  size_t pos = 10;
  if (flags & 0x04) pos += 2 + ReadLE(AGZip, pos, 2);                     // extra field
  for (const std::uint64_t text : {0x08u, 0x10u}) {                        // name, comment
    if (!(flags & text)) continue;
    pos = AGZip.find('\0', pos);
    if (pos == std::string::npos) throw std::runtime_error("a text of the gzip header has no end");
    ++pos;
  }
  if (flags & 0x02) pos += 2;                                              // header CRC
  if (pos >= AGZip.size()) throw std::runtime_error("the gzip header runs to the end");
  // The checksum and length at the member's end stay in and are compared too.
  return AGZip.substr(pos);
}

// A listing's "NAME = VALUE" lines.
std::vector<std::pair<std::string, std::string>> ListingLines(const std::string &AListing) {
  std::vector<std::pair<std::string, std::string>> lines;
  std::istringstream in(AListing);
  for (std::string line; std::getline(in, line);) {
    const size_t eq = line.find(" = ");
    // Splits at the first " = ", so a value may hold another one.
    if (eq != std::string::npos) lines.emplace_back(line.substr(0, eq), line.substr(eq + 3));
  }
  return lines;
}

TArchiveContents SevenZipContents(const std::string &AArchive, const std::string &AListing) {
  if (AArchive.size() < 32 || AArchive.compare(0, 6, "7z\xBC\xAF\x27\x1C") != 0)
    throw std::runtime_error("no 7z start header");
  // The archive's own "Physical Size" and "Headers Size" come first; the entries follow.
  std::uint64_t physical = 0, headers = 0;
  TArchiveContents contents;
  for (const auto &[name, value] : ListingLines(AListing)) {
    if (name == "Physical Size" && physical == 0) physical = std::stoull(value);
    if (name == "Headers Size" && headers == 0) headers = std::stoull(value);
    // Data leaves the headers out, so settings that show only there are compared through these
    // lines.
    if (name == "Method" || name == "Solid" || name == "Blocks" || name == "Block" || name == "Encrypted")
      contents.Packing += name + " = " + value + "\n";
  }
  if (physical != AArchive.size() || headers < 32 || headers > physical)
    throw std::runtime_error("the listing gives no usable sizes");
  // The headers' size counts the 32-byte start header too. With 1000 bytes in all and 150 of
  // headers, the data are the 850 bytes from 32 on, and the last 118 are left out.
  contents.Data = AArchive.substr(32, physical - headers);
  return contents;
}

}  // namespace

TArchiveContents ArchiveContents(const std::string &AFormat, const std::string &AArchive,
                                 const std::string &AListing) {
  if (AFormat == "7z") return SevenZipContents(AArchive, AListing);
  if (AFormat == "zip") return {ZipEntryData(AArchive), {}};
  if (AFormat == "gzip") return {GZipMemberData(AArchive), {}};
  // Other formats are compared whole, byte for byte.
  return {AArchive, {}};
}

namespace {

// The three extensions alternate, so sorting by type changes the order in which the files are
// packed. The names go into the command unquoted and must stay free of spaces.
const char *const kInputFiles[] = {"a.txt", "b.dat", "c.csv", "d.txt", "e.dat", "f.csv"};

}  // namespace

TSevenZipPair::TSevenZipPair(std::string AProgram) : FProgram(std::move(AProgram)) {
  const std::string input = MixedInput();
  FFolder.AddFile(L"input", input);
  FFolder.AddSubfolder(L"files");
  // 196608 bytes make six pieces of 32768 with no remainder.
  const size_t piece = input.size() / std::size(kInputFiles);
  for (size_t i = 0; i < std::size(kInputFiles); ++i)
    FFolder.AddFile(L"files/" + Utf8ToWide(kInputFiles[i]), input.substr(i * piece, piece));
}

// Callers append file names directly, so the path has to end with a separator.
std::string TSevenZipPair::Dir() const { return WideToUtf8(FFolder.Path()); }

std::string TSevenZipPair::Archive(const std::string &AFormat, const std::string &AName) const {
  return Dir() + AName + "." + AFormat;
}

// Building the command already deletes the old archive, so build it only when it is about to run.
std::string TSevenZipPair::Command(const std::string &AFormat, const std::string &AName, const std::string &ASwitches,
                                   TSevenZipInput AInput) {
  const std::string archive = Archive(AFormat, AName);
  std::filesystem::remove(archive);  // 7zz would add to an archive that is there
  std::string command;
  if (AInput == TSevenZipInput::Piped) {
    command = "cat " + ShellQuote(Dir() + "input") + " | " + ShellQuote(FProgram) + " a -bd -y -t" + AFormat + " -si " +
              ShellQuote(archive) + ASwitches;
  } else {
    // Changing into the folder first lets the files be named without a path.
    command = "cd " + ShellQuote(Dir() + "files") + " && " + ShellQuote(FProgram) + " a -bd -y -t" + AFormat + " " +
              ShellQuote(archive);
    for (const char *file : kInputFiles) command += std::string(" ") + file;
    command += ASwitches;
  }
  return command + " >" + ShellQuote(Dir() + AName + ".log") + " 2>&1";
}

// The exit code is not looked at: a failed listing lacks the sizes, and SevenZipContents throws
// for it.
std::string TSevenZipPair::Listing(const std::string &AFormat, const std::string &AName) {
  const std::string list = Dir() + AName + ".list";
  RunShell(ShellQuote(FProgram) + " l -slt " + ShellQuote(Archive(AFormat, AName)) + " >" + ShellQuote(list) + " 2>&1");
  return ReadFileBytes(list);
}

// Empty when the archives match, else a text with the reason and both commands.
std::string TSevenZipPair::Difference(const std::string &AFormat, const std::string &AOurs, const std::string &ATheirs,
                                      TSevenZipInput AInput) {
  const std::string ours = Command(AFormat, "ours", AOurs, AInput);
  const std::string theirs = Command(AFormat, "theirs", ATheirs, AInput);
  // The first command runs in the background while the second runs in front. Its code must be
  // saved before wait, which overwrites $?. The codes are joined with |, so 2 and 0 give 2, and
  // only two zeros count as success.
  const std::string both = "(" + ours + ") & " + theirs + "; b=$?; wait $!; a=$?; exit $((a | b))";
  if (RunShell(both) != 0)
    return "7zz failed:\n" + ours + "\n" + ReadFileBytes(Dir() + "ours.log") + theirs + "\n" +
           ReadFileBytes(Dir() + "theirs.log");
  try {
    const bool listed = AFormat == "7z";
    const TArchiveContents a = ArchiveContents(AFormat, ReadFileBytes(Archive(AFormat, "ours")),
                                               listed ? Listing(AFormat, "ours") : std::string());
    const TArchiveContents b = ArchiveContents(AFormat, ReadFileBytes(Archive(AFormat, "theirs")),
                                               listed ? Listing(AFormat, "theirs") : std::string());
    if (a.Packing != b.Packing) {
      std::istringstream x(a.Packing), y(b.Packing);
      std::string lineA, lineB;
      // Stops at the first pair of lines that differ, which the message then quotes.
      while (std::getline(x, lineA) && std::getline(y, lineB) && lineA == lineB) {}
      return "the archives are packed differently, '" + lineA + "' against '" + lineB + "':\n" + ours + "\n" + theirs;
    }
    if (a.Data == b.Data) return {};
    // Where one is the beginning of the other, this ends at the shorter one's length.
    size_t at = 0;
    while (at < a.Data.size() && at < b.Data.size() && a.Data[at] == b.Data[at]) ++at;
    return "the compressed data differ from byte " + std::to_string(at) + " on (" + std::to_string(a.Data.size()) +
           " and " + std::to_string(b.Data.size()) + " bytes):\n" + ours + "\n" + theirs;
  } catch (const std::exception &e) {
    return std::string(e.what()) + ":\n" + ours + "\n" + theirs;
  }
}
