// Fuzz target: the conversions every value goes through and the command line's settings.
// PropConvert and the PropTo* readers over any value, TextToValue over any text, and ridav's
// settings (NAME=VALUE, as a user types them) applied to the built-in sets.
//
// Input: a selector byte, then the bytes of a value or of "NAME=VALUE".
#include <cstdint>
#include <string>

#include "mox7zParamText.h"
#include "mox7zUtils.h"
#include "moxFormats.h"
#include "ridavTree.h"

namespace {

// Bytes as text: ASCII as it is, now and then a character from anywhere in the 16-bit range.
std::wstring TextOf(const std::uint8_t *AData, std::size_t ASize) {
  std::wstring s;
  for (std::size_t i = 0; i < ASize; ++i) {
    if (AData[i] == 0xFF && i + 2 < ASize) {
      s += static_cast<wchar_t>(AData[i + 1] << 8 | AData[i + 2]);
      i += 2;
    } else {
      s += static_cast<wchar_t>(AData[i]);
    }
  }
  return s;
}

UINT64 NumberOf(const std::uint8_t *AData, std::size_t ASize) {
  UINT64 n = 0;
  for (std::size_t i = 0; i < ASize && i < 8; ++i) n = n << 8 | AData[i];
  return n;
}

void Convert(const PROPVARIANT &ASource) {
  for (VARTYPE type : {VT_BSTR, VT_BOOL, VT_UI4, VT_UI8, VT_I4}) {
    TmoxPropVariant dest;
    TmoxBstr old(L"old");
    *dest = PropBstr(old.Detach());  // a value the conversion must free when it replaces it
    try {
      PropConvert(ASource, type, *dest);
    } catch (...) {
    }
  }
  std::wstring s;
  std::int64_t n;
  bool b;
  GUID g;
  try {
    PropToString(ASource, s);
    PropToInt64(ASource, n);
  } catch (...) {
  }
  PropToBoolean(ASource, b);
  PropToGUID(ASource, g);
}

void Values(const std::uint8_t *AData, std::size_t ASize, std::uint8_t ASelector) {
  const std::wstring text = TextOf(AData, ASize);
  switch (ASelector % 6) {
    case 0: {
      TmoxBstr bstr(text.c_str());
      Convert(PropBstr(bstr.Get()));
      break;
    }
    case 1: {
      // A text of any byte length, as a module may hand over a class ID.
      TmoxPropVariant v;
      *v = PropBstr(SysAllocStringByteLen(reinterpret_cast<const char *>(AData), static_cast<UINT>(ASize)));
      Convert(*v);
      break;
    }
    case 2: Convert(PropUI4(static_cast<UINT32>(NumberOf(AData, ASize)))); break;
    case 3: Convert(PropUI8(NumberOf(AData, ASize))); break;
    case 4: Convert(PropBool(ASize && AData[0] & 1)); break;
    default: {
      bool b;
      TextToBoolean(text.c_str(), b);
      for (VARTYPE type : {VT_BSTR, VT_BOOL, VT_UI4, VT_UI8, VT_EMPTY})
        for (TmoxStringCommit commit : {TmoxStringCommit::AsTyped, TmoxStringCommit::Trimmed})
          TextToValue(text, type, commit);
      break;
    }
  }
}

void Setting(const std::uint8_t *AData, std::size_t ASize) {
  const std::wstring text = TextOf(AData, ASize);
  const auto eq = text.find(L'=');
  if (eq == std::wstring::npos) return;
  TmoxRef<TmoxFormats> root = CreateFormats(L"/nonexistent-fuzz-folder/");
  try {
    ApplySetting(TmoxParameterSetPtr(root->Interface()), text.substr(0, eq), text.substr(eq + 1));
  } catch (...) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  if (size == 0) return 0;
  const std::uint8_t selector = data[0];
  if (selector < 0xC0)
    Values(data + 1, size - 1, selector);
  else
    Setting(data + 1, size - 1);
  return 0;
}
