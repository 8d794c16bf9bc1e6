// Every encoder property string the built-in handler sets produce, handed to 7zz (Debian's 7zip
// package, which scripts/deps installs) for its format: each entry of every list of each zip
// method, starting from that method's defaults, and each encryption method. 7zz refuses a property
// its encoder does not take (E_INVALIDARG), so a refused string fails here.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "FixtureFolder.h"
#include "SevenZipPeer.h"
#include "mox7zHandlerParameters.h"
#include "mox7zOutParameters.h"
#include "moxText.h"

namespace {

// The strings a set can produce: for each method (the set's selected one when it has no method
// list), every entry of every enabled list from the method's defaults, and, where the set can
// encrypt, every entry of the lists encryption enables.
std::set<std::wstring> StringsOf(const TmoxParameterSetPtr &ASet) {
  std::set<std::wstring> strings;
  const TmoxParameterPtr method = ASet.FindParameter(CPID_COMPRESSION_METHOD);
  const TmoxParameterAliasPtr methods = QueryAliases(method);
  const UINT32 methodCount = methods ? methods.GetAliasCount() : 1;
  const bool canEncrypt = static_cast<bool>(ASet.FindParameter(CPID_ENCRYPT_ARCHIVE));
  for (UINT32 m = 0; m < methodCount; ++m) {
    for (bool encrypt : {false, true}) {
      if (encrypt && !canEncrypt) continue;
      auto start = [&] {
        ASet.Reset();
        if (methods) CheckHResult(method.SetValue(methods.GetAliasValue(m)));
        if (encrypt) CheckHResult(ASet.FindParameter(CPID_ENCRYPT_ARCHIVE).SetValue(PropBool(true)));
      };
      start();
      strings.insert(BuildOutParameters(ASet.Get()));
      for (UINT32 i = 0; i < ASet.GetCount(); ++i) {
        const TmoxParameterPtr p = ASet.QueryParameter(i);
        const TmoxParameterAliasPtr aliases = QueryAliases(p);
        GUID id{};
        ASet.GetItemID(i, id);
        if (!aliases || id == CPID_COMPRESSION_METHOD || !(p.GetFlags() & CPF_ENABLED)) continue;
        for (UINT32 a = 0; a < aliases.GetAliasCount(); ++a) {
          start();
          CheckHResult(p.SetValue(aliases.GetAliasValue(a)));
          strings.insert(BuildOutParameters(ASet.Get()));
        }
      }
    }
  }
  return strings;
}

class SevenZipPeer {
 public:
  SevenZipPeer() {
    std::string text;
    for (int i = 0; i < 2000; ++i) text += "line " + std::to_string(i % 97) + " of a text that compresses well\n";
    FFolder.AddFile(L"input.txt", text);
  }

  // Adds the input to a new archive of AFormat with the string's properties; empty when 7zz took
  // them, else what it said.
  std::string Refusal(const std::string &AFormat, const std::wstring &AProperties) {
    const std::string dir = WideToUtf8(FFolder.Path());
    const std::string archive = dir + "archive." + AFormat;
    std::filesystem::remove(archive);
    std::string command = "7zz a -bd -y -t" + AFormat + " " + ShellQuote(archive) + " " + ShellQuote(dir + "input.txt") +
                          SevenZipSwitches(AProperties);
    // The string carries no password; an encrypted archive needs one.
    if (AProperties.find(L"em=") != std::wstring::npos) command += " -psecret";
    command += " >" + ShellQuote(dir + "log.txt") + " 2>&1";
    if (RunShell(command) == 0 && std::filesystem::exists(archive)) return {};
    return command + "\n" + ReadFileBytes(dir + "log.txt");
  }

 private:
  TFixtureFolder FFolder;
};

struct PeerCase {
  const char *Format;  // 7zz's name of the format
  GUID ClassID;
  size_t MinStrings;   // a floor, so that a set that stops offering its lists is noticed
};

void PrintTo(const PeerCase &c, std::ostream *os) { *os << c.Format; }

class SevenZipAccepts : public ::testing::TestWithParam<PeerCase> {};

}  // namespace

TEST_P(SevenZipAccepts, EveryStringTheSetCanProduce) {
  ASSERT_TRUE(SevenZipPresent()) << kSevenZipMissing;
  const PeerCase &c = GetParam();
  const TmoxParameterSetPtr set = BuiltInHandlerSet(c.ClassID);

  const std::set<std::wstring> strings = StringsOf(set);
  EXPECT_GE(strings.size(), c.MinStrings);
  SevenZipPeer peer;
  for (const std::wstring &s : strings) EXPECT_EQ(peer.Refusal(c.Format, s), "") << WideToUtf8(s);
}

INSTANTIATE_TEST_SUITE_P(Formats, SevenZipAccepts,
                         ::testing::Values(PeerCase{"zip", CLSID_ZipFormat, 150}, PeerCase{"gzip", CLSID_GZipFormat, 25},
                                           PeerCase{"bzip2", CLSID_BZip2Format, 25}, PeerCase{"xz", CLSID_XzFormat, 40},
                                           PeerCase{"tar", CLSID_TarFormat, 1}, PeerCase{"wim", CLSID_WimFormat, 1}),
                         [](const auto &info) { return std::string(info.param.Format); });
