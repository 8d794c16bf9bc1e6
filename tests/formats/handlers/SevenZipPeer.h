// 7zz (Debian's 7zip package, which scripts/deps installs) as a peer of the built-in handler sets:
// running it through the shell, handing it an encoder property string as its switches, and
// comparing what two of its archives hold.
#pragma once

#include <filesystem>
#include <string>

#include "FixtureFolder.h"
#include "mox7zHandlerParameters.h"

// Runs a shell command; its exit code, -1 when it did not end normally.
int RunShell(const std::string &ACommand);

// A word for the shell, in single quotes (the paths here hold none).
std::string ShellQuote(const std::string &AText);

// The file's bytes; empty when it cannot be read.
std::string ReadFileBytes(const std::filesystem::path &APath);

// Whether 7zz runs at all.
bool SevenZipPresent();

// The message a test gives when 7zz is missing.
inline constexpr const char *kSevenZipMissing = "7zz is missing: scripts/deps installs Debian's 7zip package";

// Why the 7-Zip-zstd fork's module and 7zz cannot be used from AFork (its 7z.so or 7zz is not
// there: they lie beside the project only where it is developed); empty when they can.
std::string ForkPeerMissing(const std::filesystem::path &AFork);

// An encoder property string as 7zz switches: each key=value word as -mkey=value, each quoted and
// preceded by a blank.
std::string SevenZipSwitches(const std::wstring &AProperties);

// The built-in set for a handler class ID, constructed and reset; raises when there is none.
TmoxParameterSetPtr BuiltInHandlerSet(const GUID &AClassID);

// About 192 KB of segments 8 to 40 KB long, each of one kind: long repeats, skewed text, numbers
// and random bytes, so that word size, passes and block size show in the compressed data.
std::string MixedInput();

// What of an archive must be equal for two archives to be the same, leaving out what records the
// time of writing: zip's first entry's data, gzip's member after its header, xz and bzip2 whole;
// 7z's packed streams (between the start header and the headers, their size from the listing)
// with the listing's lines that tell how they were packed (Method, Solid, Blocks, Block,
// Encrypted), since coder properties such as the dictionary live in the headers. Raises when the
// archive cannot be read so.
struct TArchiveContents {
  std::string Data;
  std::string Packing;  // 7z only: the listing's lines, one per line
};
TArchiveContents ArchiveContents(const std::string &AFormat, const std::string &AArchive,
                                 const std::string &AListing);

// How 7zz gets the input: piped, so that the module cannot learn its size and shrink the
// dictionary (and PPMd's model memory) to it, or as six files of three kinds (.txt, .dat, .csv,
// mixed in the order given), so that solid blocks and sorting by type show.
enum class TSevenZipInput { Piped, Files };

// Two runs of a 7zz side by side on the mixed input, into archives "ours" and "theirs".
class TSevenZipPair {
 public:
  explicit TSevenZipPair(std::string AProgram = "7zz");

  // Compresses the input into two archives of AFormat at once, one with each set of switches, and
  // compares their contents; empty when they are equal, else what differs or what 7zz said.
  std::string Difference(const std::string &AFormat, const std::string &AOurs, const std::string &ATheirs,
                         TSevenZipInput AInput = TSevenZipInput::Piped);

  // The listing (7zz l -slt) of the archive last written under AName ("ours" or "theirs").
  std::string Listing(const std::string &AFormat, const std::string &AName);

 private:
  std::string Dir() const;
  std::string Archive(const std::string &AFormat, const std::string &AName) const;
  std::string Command(const std::string &AFormat, const std::string &AName, const std::string &ASwitches,
                      TSevenZipInput AInput);

  std::string FProgram;
  TFixtureFolder FFolder;
};
