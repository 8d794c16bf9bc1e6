// The encoder property string as input, over the root set of the dialog: every reachable state
// comes back from its own string, typed forms read as written ones, and errors change nothing.
#include <random>

#include "FixtureFolder.h"
#include "FormatsTestSupport.h"
#include "mox7zInParameters.h"
#include "mox7zParamText.h"
#include "moxFormats.h"
#include "moxText.h"

namespace {

TmoxParameterSetPtr Face(TmoxFormats &ARoot) { return TmoxParameterSetPtr(ARoot.Interface()); }

std::wstring ChosenFormat(TmoxFormats &ARoot) { return ValueText(FindParam(ARoot.Interface(), CPID_FORMAT).GetValue()); }

// What the dialog's controls show: per visible parameter whether it is enabled and, when it is,
// the chosen entry of a fixed list or the value as text.
std::vector<std::wstring> ControlValues(TmoxFormats &ARoot) {
  const TmoxParameterSetPtr set = Face(ARoot);
  std::vector<std::wstring> shown;
  for (UINT32 i = 0; i < set.GetCount(); ++i) {
    const TmoxParameterPtr p = set.QueryParameter(i);
    const UINT32 flags = p.GetFlags();
    if (!(flags & CPF_ACTIVE) || (flags & CPF_HIDDEN)) continue;
    std::wstring text = CleanDisplayName(p.GetDisplayName() ? p.GetDisplayName() : L"") + L"=";
    if (flags & CPF_ENABLED) {
      const PROPVARIANT v = p.GetValue();
      const TmoxParameterAliasPtr alias = QueryAliases(p);
      if (alias && (flags & (CPF_ALIAS_LIST | CPF_STRICT_ALIASES))) text += L"#" + std::to_wstring(alias.GetAliasIndex());
      else if (v.vt == VT_BOOL) text += v.boolVal ? L"on" : L"off";
      else text += ValueText(v);
    } else {
      text += L"(disabled)";
    }
    shown.push_back(text);
  }
  return shown;
}

// Whether the string names the method: at level 0 it is not written (an archive is stored
// whatever the method), so a string with "x=0" comes back with the first method chosen.
bool StringNamesTheMethod(TmoxFormats &ARoot) {
  const TmoxParameterPtr level = FindParam(ARoot.Interface(), CPID_COMPRESSION_LEVEL);
  const TmoxParameterPtr method = FindParam(ARoot.Interface(), CPID_COMPRESSION_METHOD);
  if (!level || !method || !(level.GetFlags() & CPF_ACTIVE) || !(method.GetFlags() & CPF_ACTIVE)) return true;
  const PROPVARIANT v = level.GetValue();
  return !(v.vt == VT_UI4 && v.ulVal == 0) || QueryAliases(method).GetAliasIndex() == 0;
}

// The string TEXT comes back as: unchanged, but that "he=off" alone does not switch encryption on
// (7-Zip's -mhe=off asks for no encryption), so where encryption is on only to write it, it goes.
std::wstring ComesBackAs(const std::wstring &AText) {
  const std::wstring off = L" he=off";
  const std::size_t at = AText.find(off);
  return at == std::wstring::npos ? AText : AText.substr(0, at) + AText.substr(at + off.size());
}

// Applies the state's own string after scrambling the set and expects the same string and the
// same controls. Where the string does not name all of the state (the method at Store, encryption
// that only writes he=off), it comes back as ComesBackAs says, and the state it gives gives itself
// back, controls included.
void ExpectRoundTrip(TmoxFormats &ARoot, const std::string &AState) {
  std::wstring text = Out(ARoot.Interface());
  std::vector<std::wstring> controls = ControlValues(ARoot);
  const int passes = StringNamesTheMethod(ARoot) && ComesBackAs(text) == text ? 1 : 2;
  for (int pass = 0; pass < passes; ++pass) {
    if (pass > 0) {
      controls = ControlValues(ARoot);
      text = Out(ARoot.Interface());
    }
    Face(ARoot).Reset();
    const TmoxInResult r = ApplyInParameters(ChosenFormatSet(Face(ARoot)), text, ChosenFormat(ARoot));
    ASSERT_TRUE(r.Ok()) << AState << ": " << WideToUtf8(text) << ": " << WideToUtf8(r.Message);
    EXPECT_EQ(Out(ARoot.Interface()), ComesBackAs(text)) << AState;
  }
  EXPECT_EQ(ControlValues(ARoot), controls) << AState << ": " << WideToUtf8(text);
}

// The visible, enabled parameters a user can change, but the format.
std::vector<TmoxParameterPtr> Changeable(TmoxFormats &ARoot) {
  const TmoxParameterSetPtr set = Face(ARoot);
  std::vector<TmoxParameterPtr> all;
  for (UINT32 i = 0; i < set.GetCount(); ++i) {
    TmoxParameterPtr p = set.QueryParameter(i);
    const UINT32 flags = p.GetFlags();
    if ((flags & (CPF_ACTIVE | CPF_ENABLED)) == (CPF_ACTIVE | CPF_ENABLED) && !(flags & CPF_HIDDEN) && p.GetID() != CPID_FORMAT)
      all.push_back(std::move(p));
  }
  return all;
}

// One user change: an entry of a list, a switch flipped, a number typed. Returns what it did.
std::string ChangeOne(const TmoxParameterPtr &p, std::mt19937 &random) {
  const std::string caption = WideToUtf8(CleanDisplayName(p.GetDisplayName() ? p.GetDisplayName() : L""));
  if (const TmoxParameterAliasPtr alias = QueryAliases(p); alias && alias.GetAliasCount() > 0) {
    const UINT32 i = random() % alias.GetAliasCount();
    p.SetValue(alias.GetAliasValue(i));
    return caption + " #" + std::to_string(i);
  }
  if (p.GetVarType() == VT_BOOL) {
    const PROPVARIANT v = p.GetValue();
    p.SetValue(PropBool(!(v.vt == VT_BOOL && v.boolVal)));
    return caption + " flipped";
  }
  if (p.GetVarType() == VT_UI4) {
    const UINT32 n = random() % 20;
    p.SetValue(PropUI4(n));
    return caption + " " + std::to_string(n);
  }
  return caption + " left";
}

class InParametersRoot : public testing::Test {
 protected:
  void SetUp() override {
    if (SevenZipModuleUsable()) FFolder.AddSevenZipModule();
    FFolder.AddFixture(L"fxhandler");
    FFolder.AddFixture(L"fxcodecs");
    FRoot = CreateFormats(FFolder.Path());
  }
  void TearDown() override { FRoot = {}; }

  TmoxFormats &Root() { return *FRoot; }
  TmoxParameterSetPtr Set() { return Face(*FRoot); }
  std::wstring Apply(const std::wstring &AText) {
    const TmoxInResult r = ApplyInParameters(ChosenFormatSet(Set()), AText, ChosenFormat(*FRoot));
    return r.Ok() ? Out(FRoot->Interface()) : L"error: " + r.Message;
  }

  ProcessorCountPin FPin{4};
  TFixtureFolder FFolder;
  TmoxRef<TmoxFormats> FRoot;
};

// Every format, every method with every level, then random walks of user changes.
void ExpectEveryReachableStateBack(TmoxFormats &ARoot) {
  const std::vector<std::wstring> formats = AliasNamesOf(ARoot.Interface(), CPID_FORMAT);
  std::mt19937 random(21);
  for (const std::wstring &format : formats) {
    ASSERT_TRUE(SUCCEEDED(SetText(ARoot.Interface(), CPID_FORMAT, format.c_str())));
    const std::string f = WideToUtf8(format);
    Face(ARoot).Reset();
    const std::vector<std::wstring> methods = AliasNamesOf(ARoot.Interface(), CPID_COMPRESSION_METHOD);
    for (const std::wstring &method : methods.empty() ? std::vector<std::wstring>{L""} : methods) {
      Face(ARoot).Reset();
      if (!method.empty()) SetText(ARoot.Interface(), CPID_COMPRESSION_METHOD, method.c_str());
      const TmoxParameterPtr level = FindParam(ARoot.Interface(), CPID_COMPRESSION_LEVEL);
      const TmoxParameterAliasPtr levels = level ? QueryAliases(level) : TmoxParameterAliasPtr{};
      const UINT32 count = levels && (level.GetFlags() & CPF_ACTIVE) ? levels.GetAliasCount() : 0;
      for (UINT32 i = 0; i < std::max<UINT32>(count, 1); ++i) {
        if (count) level.SetValue(levels.GetAliasValue(i));
        ExpectRoundTrip(ARoot, f + " " + WideToUtf8(method) + " level #" + std::to_string(i));
      }
    }
    for (int walk = 0; walk < 40; ++walk) {
      Face(ARoot).Reset();
      std::string steps = f + ":";
      for (int step = 0; step < 6; ++step) {
        const std::vector<TmoxParameterPtr> changeable = Changeable(ARoot);
        if (changeable.empty()) break;
        steps += " " + ChangeOne(changeable[random() % changeable.size()], random) + ";";
      }
      ExpectRoundTrip(ARoot, steps);
    }
  }
}

// The single-stream formats of the 7-Zip-zstd fork (a fixture under their class IDs).
TEST(InParametersForkFormats, EveryReachableStateComesBackFromItsOwnString) {
  ProcessorCountPin pin(4);
  TFixtureFolder folder;
  folder.AddFixture(L"fx7zipfork");
  const TmoxRef<TmoxFormats> root = CreateFormats(folder.Path());
  EXPECT_EQ(AliasNamesOf(root->Interface(), CPID_FORMAT),
            (std::vector<std::wstring>{L"7z", L"7z (fx7zipfork" + ModuleSuffix() + L")", L"zstd", L"brotli", L"lz4",
                                       L"lz5", L"lizard"}));
  ExpectEveryReachableStateBack(*root);

  // "-mmt=off" is one thread where that is the stream of no count named (lz4), and refused where
  // any named count changes the stream (brotli); either way the level is read as given.
  const auto apply = [&](const wchar_t *AFormat, const std::wstring &AText) {
    SetText(root->Interface(), CPID_FORMAT, AFormat);
    const TmoxInResult r = ApplyInParameters(ChosenFormatSet(Face(*root)), AText, ChosenFormat(*root));
    return r.Ok() ? Out(root->Interface()) : L"error: " + r.Message;
  };
  EXPECT_EQ(apply(L"lz4", L"-mx=12 -mmt=off"), L"x=12 mt=1");
  EXPECT_EQ(apply(L"zstd", L"-mmt -mx19"), L"x=19 mt=4");
  EXPECT_EQ(apply(L"lizard", L"-mx=49 -mmt=2"), L"x=49 mt=2");
  const std::wstring before = apply(L"brotli", L"-mx=0 -mmt=1");
  EXPECT_EQ(before, L"x=0 mt=1");
  EXPECT_EQ(apply(L"brotli", L"-mx=9 -mmt=off").substr(0, 15), L"error: -mmt=off");
  EXPECT_EQ(Out(root->Interface()), before);
}

TEST_F(InParametersRoot, EveryReachableStateComesBackFromItsOwnString) {
  if (SevenZipModuleUsable()) {
    EXPECT_GE(AliasNamesOf(Root().Interface(), CPID_FORMAT).size(), 8u);
  }
  ExpectEveryReachableStateBack(Root());
}

// The five fast codecs of a module without sets of their own, the built-in sets standing in:
// Lizard writes its sub-method and level as one number, which comes back as both.
TEST(InParametersFastCodecs, EveryReachableStateComesBackFromItsOwnString) {
  const ProcessorCountPin pin(4);
  TFixtureFolder folder;
  folder.AddFixture(L"fxfastcodecs");
  TmoxRef<TmoxFormats> root = CreateFormats(folder.Path());
  EXPECT_EQ(AliasNamesOf(root->Interface(), CPID_COMPRESSION_METHOD).size(), 9u);
  ExpectEveryReachableStateBack(*root);
  const TmoxInResult r = ApplyInParameters(ChosenFormatSet(Face(*root)), L"x=37 0=LIZARD", L"7z");
  ASSERT_TRUE(r.Ok()) << WideToUtf8(r.Message);
  EXPECT_EQ(Out(root->Interface()), L"x=37 0=LIZARD s=67108864B mt=4 qs=on");
}

TEST_F(InParametersRoot, TypedFormsReadAsTheWrittenOnes) {
  const std::wstring ultra = L"x=9 0=LZMA2 0d=67108864B 0fb=64 s=4294967296B mt=4 qs=on";
  for (const wchar_t *typed : {L"x=9", L"X=9", L"-mx=9", L"-Mx=9 -m0=lzma2", L"x=9 0d=64m", L"x=9 0d=64M", L"x=9 0D=64mb",
                               L"x=9 0d=64MB", L"x=9 0d=65536k", L"x=9 0d=26", L"-mx=9 -md26", L"x=9 0d=65536KB", L"x=9 0d=67108864", L"x=9 0d=67108864b",
                               L"  x=9\t0d=67108864B \r\n", L"x=9 s=4g", L"x=9 s=4GB qs=on", L"x=9 qs", L"x=9 qs+", L"x=9 qs=true", L"x=9 -mqs=+",
                               L"-mx9", L"-mx9 -md64m -mqs", L"x9 mt4", L"-mx"})
    EXPECT_EQ(Apply(typed), ultra) << WideToUtf8(typed);
  for (const wchar_t *off : {L"qs=off", L"qs-", L"qs=-", L"qs=FALSE", L"-mqs=Off"})
    EXPECT_EQ(Apply(off), L"x=5 0=LZMA2 0d=16777216B 0fb=32 s=2147483648B mt=4 qs=off") << WideToUtf8(off);
  // A level typed before the method is the method's level, as on 7-Zip's command line; a later
  // item still decides what the level set before it.
  EXPECT_EQ(Apply(L"x=9 0=PPMd"), L"x=9 0=PPMd 0mem=201326592B 0o=32 s=4294967296B mt=4294967295 qs=on");
  EXPECT_EQ(Apply(L"-mx=9 -m0=PPMd -m0mem=64m"), L"x=9 0=PPMd 0mem=67108864B 0o=32 s=4294967296B mt=4294967295 qs=on");
  // An item wins over what the level derives, wherever it stands in the line.
  EXPECT_EQ(Apply(L"0d=1m x=9"), L"x=9 0=LZMA2 0d=1048576B 0fb=64 s=4294967296B mt=4 qs=on");
  EXPECT_EQ(Apply(L"x=11 0=ZSTD"), L"x=11 0=ZSTD s=33554432B mt=4 qs=on");
  EXPECT_EQ(Apply(L"x=9 0d=1m"), L"x=9 0=LZMA2 0d=1048576B 0fb=64 s=4294967296B mt=4 qs=on");
  // The solid block size takes 7-Zip's switch words: off is non-solid, on is solid.
  EXPECT_EQ(Apply(L"-mx9 -ms=off"), L"x=9 0=LZMA2 0d=67108864B 0fb=64 s=0B mt=4 qs=on");
  EXPECT_EQ(Apply(L"-ms=on"), L"x=5 0=LZMA2 0d=16777216B 0fb=32 s=9223372036854775807B mt=4 qs=on");
  EXPECT_EQ(Apply(L"s=maybe"), L"error: s=maybe: not a size");
  // Threads as scripts write them; while threads do not apply (PPMd, Store), any count is taken and
  // the string writes what the dialog writes there, in either order.
  const std::wstring ppmd = L"x=5 0=PPMd 0mem=16777216B 0o=6 s=2147483648B mt=4294967295 qs=on";
  for (const wchar_t *text : {L"0=PPMd mt=4294967295", L"0=PPMd mt=2", L"-mmt=2 -m0=PPMd", L"-m0=PPMd -mmt=on"})
    EXPECT_EQ(Apply(text), ppmd) << WideToUtf8(text);
  EXPECT_EQ(Apply(L"-mmt=3 -mx=0"), L"x=0 qs=on");
  EXPECT_EQ(Apply(L"mt=2"), L"x=5 0=LZMA2 0d=16777216B 0fb=32 s=2147483648B mt=2 qs=on");
  for (const wchar_t *off : {L"-mmt=off", L"-mmt-", L"-mmt=2 -mmt=off"})
    EXPECT_EQ(Apply(off), L"x=5 0=LZMA2 0d=16777216B 0fb=32 s=2147483648B mt=1 qs=on") << WideToUtf8(off);
  for (const wchar_t *on : {L"-mmt", L"-mmt=on", L"-mmt+", L"-mmt=1 -mx=9 -mmt=on"})
    EXPECT_EQ(Apply(on).find(L"mt=4 "), Apply(L"x=5").find(L"mt=4 ")) << WideToUtf8(on);
  // An item wins over the level wherever it stands; the later of two items of one key wins.
  EXPECT_EQ(Apply(L"-ms=off -mx=9"), L"x=9 0=LZMA2 0d=67108864B 0fb=64 s=0B mt=4 qs=on");
  EXPECT_EQ(Apply(L"-md=1m -mx=9 -md=2m"), L"x=9 0=LZMA2 0d=2097152B 0fb=64 s=4294967296B mt=4 qs=on");
  EXPECT_EQ(Apply(L"-mx=1 -mx=9"), ultra);
  // The method with its properties, as 7-Zip writes it; a later item of the same key still wins.
  EXPECT_EQ(Apply(L"-m0=LZMA2:d=1m:fb=64 -mx=1"), L"x=1 0=LZMA2 0d=1048576B 0fb=64 s=16777216B mt=4 qs=on");
  EXPECT_EQ(Apply(L"-m0=PPMd:mem=256m:o=32"), L"x=5 0=PPMd 0mem=268435456B 0o=32 s=2147483648B mt=4294967295 qs=on");
  EXPECT_EQ(Apply(L"-m0=LZMA2:d64m -md=2m"), L"x=5 0=LZMA2 0d=2097152B 0fb=32 s=2147483648B mt=4 qs=on");
  // The encryption settings are written only while "Encrypt archive" is on: they switch it on, but
  // for a switch turned off, which asks for no encryption.
  EXPECT_EQ(Apply(L"he=off"), L"x=5 0=LZMA2 0d=16777216B 0fb=32 s=2147483648B mt=4 qs=on");
  EXPECT_EQ(Apply(L"-mhe"), L"x=5 0=LZMA2 0d=16777216B 0fb=32 s=2147483648B mt=4 qs=on he=on");
  EXPECT_EQ(Apply(L""), L"x=5 0=LZMA2 0d=16777216B 0fb=32 s=2147483648B mt=4 qs=on");
}

TEST_F(InParametersRoot, ErrorsNameTheItemAndChangeNothing) {
  ASSERT_EQ(Apply(L"x=7 0=BZip2 0d=500k"), L"x=7 0=BZip2 0d=512000B s=67108864B mt=4 qs=on");
  const std::wstring before = Out(Root().Interface());
  const std::vector<std::wstring> controls = ControlValues(Root());
  const struct {
    const wchar_t *Text;
    TmoxInCode Code;
    const wchar_t *Message;
  } kCases[] = {
      {L"zz", TmoxInCode::UnknownKey, L"zz: no such setting in 7z"},
      {L"x=9 zz=5", TmoxInCode::UnknownKey, L"zz=5: no such setting in 7z"},
      {L"0d=5x", TmoxInCode::Refused, L"0d=5x: not a size"},
      {L"x=42", TmoxInCode::Refused, L"x=42: not one of the levels: 0 (Store), 1 (Fastest), 3 (Fast), 5 (Normal), 7 (Maximum), 9 (Ultra)"},
      {L"0=Zip", TmoxInCode::Refused, L"0=Zip: not one of the methods: LZMA2, LZMA, PPMd, BZip2"},
      {L"x=9 =5", TmoxInCode::NoItem, L"=5: not a setting"},
      {L"-m", TmoxInCode::NoItem, L"-m: not a setting"},
      {L"0d", TmoxInCode::Refused, L"0d: needs a value"},
      {L"-mx42", TmoxInCode::Refused, L"-mx42: not one of the levels"},
      {L"-mzz9", TmoxInCode::UnknownKey, L"-mzz9: no such setting in 7z"},
      {L"-md64q", TmoxInCode::Refused, L"-md64q: not a size"},
      {L"qs=maybe", TmoxInCode::Refused, L"qs=maybe: not a switch"},
      {L"mt=99999999999", TmoxInCode::Refused, L"mt=99999999999: does not fit"},
      {L"0d=99999999999999999999", TmoxInCode::Refused, L"not a size"},
      {L"0d=17179869184G", TmoxInCode::Refused, L"not a size"},
      {L"-m0=LZMA2 -mx=0", TmoxInCode::Refused, L"-m0=LZMA2: a method does not apply at level Store"},
      {L"-mx=0 -m0=PPMd", TmoxInCode::Refused, L"-m0=PPMd: a method does not apply at level Store"},
      {L"-md=1m -m0=PPMd", TmoxInCode::Refused, L"-md=1m: \"Dictionary size\" does not apply now"},
      {L"-m0=PPMd:d=1m", TmoxInCode::Refused, L"-m0=PPMd:d=1m: \"Dictionary size\" does not apply now"},
      {L"-m0=LZMA2:", TmoxInCode::NoItem, L"-m0=LZMA2:: not a method with its properties"},
      {L"-m0=LZMA2:d=64m:fb=99", TmoxInCode::Refused, L"-m0=LZMA2:fb=99: not one of the sizes: 8, 12"},
      {L"x=9 -mmt=maybe", TmoxInCode::Refused, L"-mmt=maybe: not a number"},
      {L"x=0 0d=64m", TmoxInCode::Refused, L"0d=64m: \"Dictionary size\" does not apply now"},
  };
  // A long item is named by its start.
  const std::wstring longItem = L"zz=" + std::wstring(128 * 1024, L'a');
  const TmoxInResult r = ApplyInParameters(ChosenFormatSet(Set()), longItem, ChosenFormat(Root()));
  EXPECT_EQ(r.Message, longItem.substr(0, 60) + L"...: no such setting in 7z");
  for (const auto &c : kCases) {
    const TmoxInResult r = ApplyInParameters(ChosenFormatSet(Set()), c.Text, ChosenFormat(Root()));
    EXPECT_EQ(r.Code, c.Code) << WideToUtf8(c.Text);
    EXPECT_NE(r.Message.find(c.Message), std::wstring::npos) << WideToUtf8(c.Text) << " gave " << WideToUtf8(r.Message);
    EXPECT_EQ(Out(Root().Interface()), before) << WideToUtf8(c.Text);
    EXPECT_EQ(ControlValues(Root()), controls) << WideToUtf8(c.Text);
  }
}

TEST_F(InParametersRoot, TheChosenFormatStaysAndTakesItsOwnKeys) {
  if (!SevenZipModuleUsable()) GTEST_SKIP() << "no 7-Zip module for this platform here";
  ASSERT_EQ(SetText(Root().Interface(), CPID_FORMAT, L"xz"), S_FALSE);
  EXPECT_EQ(Apply(L"x=9"), L"x=9 d=268435456B fb=64 mt=4");  // the module's own level 9
  EXPECT_EQ(Apply(L"0d=64m"), L"error: 0d=64m: no such setting in xz");
  EXPECT_EQ(ChosenFormat(Root()), L"xz");
  ASSERT_EQ(SetText(Root().Interface(), CPID_FORMAT, L"zip"), S_FALSE);
  EXPECT_EQ(Apply(L"-mx=7 -mm=LZMA -mem=AES256"), Apply(L"x=7 m=LZMA em=AES256"));
  EXPECT_NE(Apply(L"x=7 m=LZMA em=AES256").find(L"em=AES256"), std::wstring::npos);
}

// Applying a line changes only the chosen format; a refused one changes nothing at all: not the
// other formats, not the other methods' settings, not a method chosen at Store.
TEST_F(InParametersRoot, OnlyTheChosenFormatChangesAndARefusedLineNothing) {
  ASSERT_EQ(Apply(L"-mx=9"), L"x=9 0=LZMA2 0d=67108864B 0fb=64 s=4294967296B mt=4 qs=on");
  ASSERT_EQ(SetText(Root().Interface(), CPID_COMPRESSION_METHOD, L"PPMd"), S_FALSE);
  ASSERT_EQ(SetUI4(Root().Interface(), CPID_COMPRESSION_LEVEL, 0), S_FALSE);
  const std::vector<std::wstring> stored = ControlValues(Root());
  for (const wchar_t *refused : {L"-mx=7 zz=1", L"-m0=BZip2 -mx=0", L"-mx=3 -md=5x"}) {
    EXPECT_EQ(Apply(refused).substr(0, 7), L"error: ") << WideToUtf8(refused);
    EXPECT_EQ(ControlValues(Root()), stored) << WideToUtf8(refused);
  }
  ASSERT_EQ(SetText(Root().Interface(), CPID_COMPRESSION_METHOD, L"LZMA2"), S_FALSE);
  EXPECT_EQ(Out(Root().Interface()), L"x=9 0=LZMA2 0d=67108864B 0fb=64 s=4294967296B mt=4 qs=on");

  if (!SevenZipModuleUsable()) return;
  ASSERT_EQ(SetText(Root().Interface(), CPID_FORMAT, L"xz"), S_FALSE);
  EXPECT_EQ(Apply(L"x=1"), L"x=1 d=262144B fb=32 mt=4");
  ASSERT_EQ(SetText(Root().Interface(), CPID_FORMAT, L"7z"), S_FALSE);
  EXPECT_EQ(Out(Root().Interface()), L"x=9 0=LZMA2 0d=67108864B 0fb=64 s=4294967296B mt=4 qs=on");
}

TEST(InParametersText, SizesAndSwitchWords) {
  const struct {
    const wchar_t *Text;
    bool Ok;
    std::uint64_t Value;
  } kSizes[] = {{L"0", true, 0},       {L"67108864B", true, 67108864}, {L"64m", true, 64 * MB}, {L"64Mb", true, 64 * MB},
                {L"3k", true, 3 * KB}, {L"2G", true, 2 * GB},         {L"7b", true, 7},          {L"-1", true, ~0ull},
                {L"-9223372036854775808", true, 1ull << 63},            {L"18446744073709551615", true, ~0ull},
                {L"18446744073709551616", false, 0}, {L"17179869184G", false, 0}, {L"64mm", false, 0},
                {L"m", false, 0},     {L"", false, 0},                  {L"-0", false, 0},         {L"-5k", false, 0},
                {L"64 m", false, 0},  {L"1bB", false, 0},               {L"0x10", false, 0}};
  for (const auto &c : kSizes) {
    std::uint64_t v = 12345;
    EXPECT_EQ(ParseSizeText(c.Text, v), c.Ok) << WideToUtf8(c.Text);
    if (c.Ok) {
      EXPECT_EQ(v, c.Value) << WideToUtf8(c.Text);
    }
  }
  bool on = false;
  for (const wchar_t *w : {L"on", L"ON", L"+", L"true", L"True"}) EXPECT_TRUE(ParseSwitchWord(w, on) && on) << WideToUtf8(w);
  for (const wchar_t *w : {L"off", L"-", L"false", L"FALSE"}) EXPECT_TRUE(ParseSwitchWord(w, on) && !on) << WideToUtf8(w);
  for (const wchar_t *w : {L"", L"yes", L"1", L"onn"}) EXPECT_FALSE(ParseSwitchWord(w, on)) << WideToUtf8(w);

  std::vector<TmoxInItem> items;
  ASSERT_TRUE(ParseInParameters(L" -mx=9  0= he- -m0=LZMA2:d=64m ", items).Ok());
  ASSERT_EQ(items.size(), 4u);
  EXPECT_EQ(items[0].Key, L"x");
  EXPECT_EQ(items[1].Key, L"0");
  EXPECT_TRUE(items[1].HasValue && items[1].Value.empty());
  EXPECT_EQ(items[2].Key, L"he");
  EXPECT_EQ(items[2].Value, L"-");
  EXPECT_EQ(items[3].Value, L"LZMA2:d=64m");
}

}  // namespace
