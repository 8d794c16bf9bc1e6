// The mapping of POSIX locale names to LANGIDs (used on Linux; plain data on every platform).
#include "moxLocale.h"

#include <cctype>

namespace {

constexpr LANGID kEnglishUS = 0x0409;

// A LANGID holds the primary language in its low ten bits and the sub-language above them. Code
// must be lower case, since the parser folds the language before comparing.
struct TLanguage {
  const char *Code;
  LANGID LangID;
};

// ISO 639 codes and the LANGID of their usual territory.
constexpr TLanguage kLanguages[] = {
    {"ar", 0x0401}, {"bg", 0x0402}, {"ca", 0x0403}, {"zh", 0x0804}, {"cs", 0x0405}, {"da", 0x0406},
    {"de", 0x0407}, {"el", 0x0408}, {"en", 0x0409}, {"es", 0x0C0A}, {"fi", 0x040B}, {"fr", 0x040C},
    {"he", 0x040D}, {"hu", 0x040E}, {"is", 0x040F}, {"it", 0x0410}, {"ja", 0x0411}, {"ko", 0x0412},
    {"nl", 0x0413}, {"nb", 0x0414}, {"no", 0x0414}, {"pl", 0x0415}, {"pt", 0x0416}, {"ro", 0x0418},
    {"ru", 0x0419}, {"hr", 0x041A}, {"sk", 0x041B}, {"sq", 0x041C}, {"sv", 0x041D}, {"th", 0x041E},
    {"tr", 0x041F}, {"ur", 0x0420}, {"id", 0x0421}, {"uk", 0x0422}, {"be", 0x0423}, {"sl", 0x0424},
    {"et", 0x0425}, {"lv", 0x0426}, {"lt", 0x0427}, {"fa", 0x0429}, {"vi", 0x042A}, {"hy", 0x042B},
    {"az", 0x042C}, {"eu", 0x042D}, {"mk", 0x042F}, {"af", 0x0436}, {"ka", 0x0437}, {"hi", 0x0439},
    {"ga", 0x083C}, {"ms", 0x043E}, {"kk", 0x043F}, {"ky", 0x0440}, {"uz", 0x0443}, {"tt", 0x0444},
    {"mn", 0x0450}, {"cy", 0x0452}, {"gl", 0x0456}, {"nn", 0x0814},
};

// Both texts must match for an entry to count: Language in lower case, Territory in upper case.
struct TTerritory {
  const char *Language;
  const char *Territory;
  LANGID LangID;
};

// Territories whose LANGID differs from the one of their language's usual territory.
constexpr TTerritory kTerritories[] = {
    {"zh", "TW", 0x0404}, {"zh", "CN", 0x0804}, {"zh", "HK", 0x0C04}, {"zh", "SG", 0x1004},
    {"zh", "MO", 0x1404}, {"de", "CH", 0x0807}, {"de", "AT", 0x0C07}, {"de", "LU", 0x1007},
    {"de", "LI", 0x1407}, {"en", "GB", 0x0809}, {"en", "AU", 0x0C09}, {"en", "CA", 0x1009},
    {"en", "NZ", 0x1409}, {"en", "IE", 0x1809}, {"en", "ZA", 0x1C09}, {"en", "IN", 0x4009},
    {"es", "ES", 0x0C0A}, {"es", "MX", 0x080A}, {"fr", "BE", 0x080C}, {"fr", "CA", 0x0C0C},
    {"fr", "CH", 0x100C}, {"fr", "LU", 0x140C}, {"it", "CH", 0x0810}, {"nl", "BE", 0x0813},
    {"pt", "PT", 0x0816}, {"ro", "MD", 0x0818}, {"ru", "MD", 0x0819}, {"sv", "FI", 0x081D},
};

}  // namespace

// Splits the name into language and territory, then tries the pair before the language alone.
// "de_AT.UTF-8@euro" is read as "de" and "AT", stops at the dot and gives 0x0C07; "de_DE" has no
// pair and falls through to 0x0407.
LANGID LangIDFromLocaleName(std::string_view name) {
  // language[_territory][.codeset][@modifier]
  std::string language, territory;
  std::size_t i = 0;
  // The cast matters: isalpha and tolower are undefined for negative values, which a plain char
  // above 127 may be. "POSIX" becomes "posix" here, matches no table and ends at kEnglishUS.
  for (; i < name.size() && std::isalpha(static_cast<unsigned char>(name[i])); ++i)
    language += static_cast<char>(std::tolower(static_cast<unsigned char>(name[i])));
  // Only an underscore starts a territory, so "de-AT" keeps it empty and gives 0x0407.
  if (i < name.size() && name[i] == '_')
    for (++i; i < name.size() && std::isalpha(static_cast<unsigned char>(name[i])); ++i)
      territory += static_cast<char>(std::toupper(static_cast<unsigned char>(name[i])));

  // Pairs must come first, as the language table would already answer "de" for "de_AT". An empty
  // territory matches no entry here.
  for (const auto &t : kTerritories)
    if (language == t.Language && territory == t.Territory) return t.LangID;
  for (const auto &l : kLanguages)
    if (language == l.Code) return l.LangID;
  return kEnglishUS;
}
