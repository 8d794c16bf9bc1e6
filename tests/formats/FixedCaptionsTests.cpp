// The "@" captions of every built-in set are fixed texts of the language table: each has its
// Russian, so that no English caption is left in a Russian dialog.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FixtureFolder.h"
#include "FormatsTestSupport.h"
#include "mox7zHandlerParameters.h"
#include "moxFormats.h"
#include "moxShellFixedTexts.h"
#include "moxText.h"

namespace {

// Every "@" caption of the set's parameters and list entries, without the mark.
void CollectFixedCaptions(const TmoxParameterSetPtr &Set, std::vector<std::wstring> &Captions) {
  const auto add = [&Captions](const wchar_t *Name) {
    if (Name && Name[0] == L'@') Captions.emplace_back(Name + 1);
  };
  for (UINT32 i = 0; i < Set.GetCount(); ++i) {
    const TmoxParameterPtr p = Set.QueryParameter(i);
    add(p.GetDisplayName());
    if (const TmoxParameterAliasPtr aliases = QueryAliases(p))
      for (UINT32 a = 0; a < aliases.GetAliasCount(); ++a) add(aliases.GetAliasDisplayName(a));
  }
}

TmoxParameterSetPtr SetOfObject(const TmoxRef<Tmox7zObject> &Object) {
  TmoxParameterSetPtr set;
  CheckHResult(Object->QueryInterface(IID_ICompressParameterSet, set.PutVoid()));
  return set;
}

}  // namespace

TEST(FixedCaptions, EveryFixedCaptionOfTheBuiltInSetsHasItsRussian) {
  std::vector<std::wstring> captions;
  const TFixtureFolder folder;  // no modules: the root set with 7z alone
  const TmoxRef<TmoxFormats> root = CreateFormats(folder.Path());
  CollectFixedCaptions(TmoxParameterSetPtr(root->Interface()), captions);
  for (const GUID &handler : {CLSID_ZipFormat, CLSID_GZipFormat, CLSID_BZip2Format, CLSID_XzFormat, CLSID_TarFormat,
                              CLSID_ZstdFormat, CLSID_BrotliFormat, CLSID_LZ4Format, CLSID_LZ5Format, CLSID_LizardFormat})
    CollectFixedCaptions(SetOfObject(FindHandlerFormatClass(handler)()), captions);
  for (auto make : {CreateObjectOfClass<Tmox7zFormatLZMA2Codec>, CreateObjectOfClass<Tmox7zFormatLZMACodec>,
                    CreateObjectOfClass<Tmox7zFormatPPMdCodec>, CreateObjectOfClass<Tmox7zFormatBZip2Codec>,
                    CreateObjectOfClass<Tmox7zFormatZSTDCodec>, CreateObjectOfClass<Tmox7zFormatBrotliCodec>,
                    CreateObjectOfClass<Tmox7zFormatLZ4Codec>, CreateObjectOfClass<Tmox7zFormatLZ5Codec>,
                    CreateObjectOfClass<Tmox7zFormatLizardCodec>})
    CollectFixedCaptions(SetOfObject(make()), captions);
  ASSERT_GT(captions.size(), 30u);

  SetTextLanguage(0x0419);
  for (const std::wstring &caption : captions) EXPECT_NE(FixedText(caption), caption) << WideToUtf8(caption);
  SetTextLanguage(0x0409);
  for (const std::wstring &caption : captions) EXPECT_EQ(FixedText(caption), caption) << WideToUtf8(caption);
  SetTextLanguage(0);
}
