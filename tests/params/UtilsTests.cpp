// Value conversions and the error convention: every row of the conversion tables.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <new>

#include "mox7zUtils.h"

namespace {

// Checks conversions between variant types, their reading as text, integer, Boolean or GUID, and
// the mapping between exceptions and HRESULTs. Tables drive the conversions row by row, and single
// tests cover ownership, odd lengths and limits. Two failure conventions meet here: PropConvert
// leaves its destination as it was, while PropToInt64 and PropToBoolean reset their result.
// OwnedText holds a string whose pointer Prop merely lends, so it must outlive that variant, and
// the variant must not be cleared.
struct OwnedText {
  explicit OwnedText(const wchar_t *t) : Bstr(t) {}
  PROPVARIANT Prop() const { return PropBstr(Bstr.Get()); }
  TmoxBstr Bstr;
};

// A null BSTR counts as empty text, and a std::wstring must not be built from a null pointer.
std::wstring TextOf(const PROPVARIANT &v) { return v.bstrVal ? v.bstrVal : L""; }

// ---------------------------------------------------------------------------------------------
// PropConvert

struct TextCase {
  const wchar_t *Text;
  VARTYPE Target;
  HRESULT Result;
  std::uint64_t Number;  // expected payload for numbers and Booleans (as -1 / 0)
};

class PropConvertFromText : public ::testing::TestWithParam<TextCase> {};

TEST_P(PropConvertFromText, ReadsNumbersAndSwitchWords) {
  const TextCase &c = GetParam();
  OwnedText source(c.Text);
  // Filled with a marker number before the call, so that a refused conversion that cleared or half
  // wrote its destination would show.
  TmoxPropVariant dest;
  *dest = PropUI4(777);
  EXPECT_EQ(PropConvert(source.Prop(), c.Target, *dest), c.Result);
  if (c.Result != S_OK) {
    EXPECT_EQ(dest->vt, VT_UI4);  // untouched on failure
    EXPECT_EQ(dest->ulVal, 777u);
    return;
  }
  ASSERT_EQ(dest->vt, c.Target);
  switch (c.Target) {
    case VT_UI4: EXPECT_EQ(dest->ulVal, c.Number); break;
    case VT_UI8: EXPECT_EQ(dest->uhVal.QuadPart, c.Number); break;
    // VARIANT_TRUE is -1 in 16 bits. Widened with its sign to 64 bits it becomes ~0ull, the number
    // the table holds for true.
    case VT_BOOL: EXPECT_EQ(static_cast<std::uint64_t>(static_cast<std::int64_t>(dest->boolVal)), c.Number); break;
    // A success with a target type that has no check here fails instead of passing unnoticed.
    default: FAIL();
  }
}

// Text for VT_UI4 may use the full unsigned range, but for VT_UI8 it ends at 2^63 - 1, the signed
// limit: 9223372036854775808 is refused. Negative text is refused for both. The Boolean words
// match in any letter case, and "true" and "1" are not among them.
INSTANTIATE_TEST_SUITE_P(
    Table, PropConvertFromText,
    ::testing::Values(TextCase{L"4294967295", VT_UI4, S_OK, 4294967295u}, TextCase{L"4294967296", VT_UI4, E_INVALIDARG, 0},
                      TextCase{L"70000", VT_UI4, S_OK, 70000}, TextCase{L"-1", VT_UI4, E_INVALIDARG, 0},
                      TextCase{L"", VT_UI4, E_INVALIDARG, 0}, TextCase{L"abc", VT_UI4, E_INVALIDARG, 0},
                      TextCase{L"12x", VT_UI4, E_INVALIDARG, 0}, TextCase{L"-1", VT_UI8, E_INVALIDARG, 0},
                      TextCase{L"9223372036854775807", VT_UI8, S_OK, 9223372036854775807ull},
                      TextCase{L"9223372036854775808", VT_UI8, E_INVALIDARG, 0},
                      TextCase{L"99999999999999999999999", VT_UI8, E_INVALIDARG, 0},
                      TextCase{L"YES", VT_BOOL, S_OK, ~0ull}, TextCase{L"on", VT_BOOL, S_OK, ~0ull},
                      TextCase{L"Off", VT_BOOL, S_OK, 0}, TextCase{L"no", VT_BOOL, S_OK, 0},
                      TextCase{L"true", VT_BOOL, E_INVALIDARG, 0}, TextCase{L"1", VT_BOOL, E_INVALIDARG, 0},
                      TextCase{L"5", VT_I4, E_INVALIDARG, 0}));

// The sources hold plain numbers and Booleans, no pointers, so the framework can copy rows freely
// without any question of who frees them.
struct NumberCase {
  PROPVARIANT Source;
  VARTYPE Target;
  HRESULT Result;
  std::uint64_t Number;
  const wchar_t *Text;  // expected text for VT_BSTR targets
};

class PropConvertFromNumber : public ::testing::TestWithParam<NumberCase> {};

TEST_P(PropConvertFromNumber, FollowsTheTable) {
  const NumberCase &c = GetParam();
  TmoxPropVariant dest;
  EXPECT_EQ(PropConvert(c.Source, c.Target, *dest), c.Result);
  if (c.Result != S_OK) {
    // The destination began empty, so VT_EMPTY here means it was left alone.
    EXPECT_EQ(dest->vt, VT_EMPTY);
    return;
  }
  ASSERT_EQ(dest->vt, c.Target);
  switch (c.Target) {
    case VT_BSTR: EXPECT_EQ(TextOf(*dest), c.Text); break;
    case VT_UI4: EXPECT_EQ(dest->ulVal, c.Number); break;
    case VT_UI8: EXPECT_EQ(dest->uhVal.QuadPart, c.Number); break;
    case VT_BOOL: EXPECT_EQ(static_cast<std::uint64_t>(static_cast<std::int64_t>(dest->boolVal)), c.Number); break;
    default: FAIL();
  }
}

// True becomes 1 as a number but stays -1 as a Boolean. 2^32 gives true although its low 32 bits
// are zero, so the whole width is tested. VT_UI8 with all bits set is written as "-1", a text the
// table above refuses for VT_UI8: that value does not survive the way there and back.
INSTANTIATE_TEST_SUITE_P(
    Table, PropConvertFromNumber,
    ::testing::Values(NumberCase{PropBool(true), VT_BSTR, S_OK, 0, L"on"}, NumberCase{PropBool(false), VT_BSTR, S_OK, 0, L"off"},
                      NumberCase{PropBool(true), VT_UI4, S_OK, 1, nullptr}, NumberCase{PropBool(true), VT_UI8, S_OK, 1, nullptr},
                      NumberCase{PropBool(true), VT_BOOL, S_OK, ~0ull, nullptr},
                      NumberCase{PropUI4(4000000000u), VT_BSTR, S_OK, 0, L"4000000000"},
                      NumberCase{PropUI4(2), VT_BOOL, S_OK, ~0ull, nullptr}, NumberCase{PropUI4(0), VT_BOOL, S_OK, 0, nullptr},
                      NumberCase{PropUI4(4000000000u), VT_UI8, S_OK, 4000000000u, nullptr},
                      NumberCase{PropUI8(0x100000000ull), VT_UI4, E_INVALIDARG, 0, nullptr},
                      NumberCase{PropUI8(0xFFFFFFFFull), VT_UI4, S_OK, 0xFFFFFFFFull, nullptr},
                      NumberCase{PropUI8(~0ull), VT_BSTR, S_OK, 0, L"-1"},
                      NumberCase{PropUI8(0x100000000ull), VT_BOOL, S_OK, ~0ull, nullptr},
                      NumberCase{PropUI8(5), VT_I8, E_INVALIDARG, 0, nullptr}));

TEST(PropConvert, OtherSourceTypesAreRefused) {
  PROPVARIANT v{};
  v.vt = VT_I4;
  // The number 5 would fit the target, so it is the source type that is refused, not the value.
  v.lVal = 5;
  TmoxPropVariant dest;
  EXPECT_EQ(PropConvert(v, VT_UI4, *dest), E_INVALIDARG);
  v.vt = VT_EMPTY;
  EXPECT_EQ(PropConvert(v, VT_UI4, *dest), E_INVALIDARG);
}

TEST(PropConvert, TextCopyIsANewSystemStringAndOldTextIsReleased) {
  OwnedText source(L"LZMA2");
  TmoxPropVariant dest;
  ASSERT_EQ(PropConvert(source.Prop(), VT_BSTR, *dest), S_OK);
  // The two variants must not share one string, since both owners free theirs.
  EXPECT_NE(dest->bstrVal, source.Bstr.Get());
  EXPECT_EQ(SysStringLen(dest->bstrVal), 5u);
  // Replacing a text frees the old one (the leak check of the sanitizer build sees it otherwise).
  ASSERT_EQ(PropConvert(PropUI4(7), VT_BSTR, *dest), S_OK);
  EXPECT_EQ(TextOf(*dest), L"7");
}

// ---------------------------------------------------------------------------------------------
// PropClear, PropToString, PropToInt64, PropToBoolean, PropToGUID

TEST(PropClear, ClearsKnownTypesAndRefusesOthers) {
  // This variant does own its string, unlike those from OwnedText, so PropClear is what frees it.
  PROPVARIANT v = PropBstr(SysAllocString(L"text"));
  EXPECT_EQ(PropClear(v), S_OK);
  EXPECT_EQ(v.vt, VT_EMPTY);

  GUID g{1, 2, 3, {4}};
  PROPVARIANT c{};
  c.vt = VT_CLSID;
  // The GUID lives on the stack. PropClear has to refuse the type and leave both tag and pointer
  // alone; freeing the pointer would be an error.
  c.puuid = &g;
  EXPECT_EQ(PropClear(c), E_INVALIDARG);
  EXPECT_EQ(c.vt, VT_CLSID);
  EXPECT_EQ(c.puuid, &g);
}

struct StringCase {
  PROPVARIANT Value;
  const wchar_t *Text;
};

class PropToStringTable : public ::testing::TestWithParam<StringCase> {};

TEST_P(PropToStringTable, GivesTheTextForm) {
  // The old text makes sure that the result is replaced and not appended to, also where the
  // expected text is empty.
  std::wstring s = L"stale";
  ASSERT_EQ(PropToString(GetParam().Value, s), S_OK);
  EXPECT_EQ(s, GetParam().Text);
}

// Stores the number through the 64-bit member, and the narrower members of the union read its low
// bytes. Make(VT_I2, 0xFFFE) is therefore the 16-bit number -2.
PROPVARIANT Make(VARTYPE vt, std::int64_t n) {
  PROPVARIANT v{};
  v.vt = vt;
  v.hVal.QuadPart = n;
  return v;
}

// Signed types are widened with their sign and the unsigned ones up to 32 bits without, but VT_UI8
// is written as if signed, so all bits set give "-1". Booleans read True and False here, while
// PropConvert to VT_BSTR writes on and off.
INSTANTIATE_TEST_SUITE_P(Table, PropToStringTable,
                         ::testing::Values(StringCase{Make(VT_EMPTY, 0), L""}, StringCase{Make(VT_NULL, 0), L""},
                                           StringCase{Make(VT_I1, 0xFF), L"-1"}, StringCase{Make(VT_I2, 0xFFFE), L"-2"},
                                           StringCase{Make(VT_I4, 0xFFFFFFFD), L"-3"}, StringCase{Make(VT_UI1, 0xFF), L"255"},
                                           StringCase{Make(VT_UI2, 0xFFFF), L"65535"},
                                           StringCase{Make(VT_UI4, 0xFFFFFFFF), L"4294967295"},
                                           StringCase{Make(VT_UI8, -1), L"-1"}, StringCase{Make(VT_I8, -5), L"-5"},
                                           StringCase{Make(VT_I8, 0), L"0"},
                                           StringCase{Make(VT_I8, INT64_MIN), L"-9223372036854775808"},
                                           StringCase{Make(VT_I8, INT64_MAX), L"9223372036854775807"},
                                           StringCase{PropBool(true), L"True"}, StringCase{PropBool(false), L"False"}));

TEST(PropToString, TextGuidAndRefusedTypes) {
  OwnedText t(L"abc");
  std::wstring s;
  ASSERT_EQ(PropToString(t.Prop(), s), S_OK);
  EXPECT_EQ(s, L"abc");

  GUID g{0x23170F69, 0x40C1, 0x278A, {0x10, 0x00, 0x00, 0x01, 0x10, 0x07, 0x00, 0x00}};
  PROPVARIANT c{};
  c.vt = VT_CLSID;
  c.puuid = &g;
  ASSERT_EQ(PropToString(c, s), S_OK);
  EXPECT_EQ(s, L"{23170F69-40C1-278A-1000-000110070000}");

  PROPVARIANT ft{};
  ft.vt = VT_FILETIME;
  // With the top bit set the time is negative when read as a signed 64-bit number. Such a time
  // raises EOSError, whereas an unsupported type returns a result code, so callers face both kinds
  // of failure.
  ft.filetime.dwHighDateTime = 0x80000000u;
  EXPECT_THROW(PropToString(ft, s), EOSError);
  ft.filetime = {0, 0};
  ASSERT_EQ(PropToString(ft, s), S_OK);
  // A FILETIME counts from the start of 1601, so zero is that very moment and not an empty text.
  EXPECT_EQ(s, L"1601-01-01 00:00:00");

  EXPECT_EQ(PropToString(Make(72 + 1, 0), s), E_INVALIDARG);
}

// A module may hand over text whose byte length is no whole number of characters (a class ID of
// odd length, say): it has no aligned terminating zero, so only its length prefix bounds it.
TEST(PropToString, TextOfAnOddByteLengthIsReadWithinItsLength) {
  const OLECHAR text[] = {L'A', L'B'};
  char bytes[sizeof(text) + 1];
  std::memcpy(bytes, text, sizeof(text));
  // The byte length is now two characters and one byte. Dividing by the character size drops the
  // rest, which leaves "AB".
  bytes[sizeof(text)] = 'C';  // half a character more
  TmoxPropVariant v;
  *v = PropBstr(SysAllocStringByteLen(bytes, sizeof(bytes)));
  std::wstring s;
  ASSERT_EQ(PropToString(*v, s), S_OK);
  EXPECT_EQ(s, L"AB");
  TmoxPropVariant copy;
  ASSERT_EQ(PropConvert(*v, VT_BSTR, *copy), S_OK);
  // Building the string from the bare pointer needs a terminating zero, so this also shows that
  // the converted copy has one where it belongs.
  EXPECT_EQ(std::wstring(copy->bstrVal), s);
  std::int64_t n = 0;
  // "AB" is no number. Reading it as one has to keep to the length as well and fail as unreadable
  // text.
  EXPECT_THROW(PropToInt64(*v, n), EConvertError);
}

TEST(PropToInt64, ExtendsRoundsAndReadsText) {
  std::int64_t n = 99;
  // 0xFFFE in a signed 16-bit variant is widened with its sign to -2; the VT_UI4 below is widened
  // without one and stays 4294967295.
  EXPECT_EQ(PropToInt64(Make(VT_I2, 0xFFFE), n), S_OK);
  EXPECT_EQ(n, -2);
  EXPECT_EQ(PropToInt64(Make(VT_UI4, 0xFFFFFFFF), n), S_OK);
  EXPECT_EQ(n, 4294967295);
  EXPECT_EQ(PropToInt64(PropBool(true), n), S_OK);
  EXPECT_EQ(n, 1);

  PROPVARIANT d{};
  d.vt = VT_R8;
  // Halves go to the even neighbour: 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2, while 2.6 simply
  // goes to the nearer 3.
  for (auto [value, expected] : {std::pair{2.5, 2}, {3.5, 4}, {-2.5, -2}, {2.6, 3}}) {
    d.dblVal = value;
    EXPECT_EQ(PropToInt64(d, n), S_OK);
    EXPECT_EQ(n, expected) << value;
  }
  PROPVARIANT cy{};
  cy.vt = VT_CY;
  // A currency value is an integer scaled by 10000, so 25000 stands for 2.5, and it is rounded to
  // 2 by the same rule.
  cy.cyVal.int64 = 25000;  // 2.5
  EXPECT_EQ(PropToInt64(cy, n), S_OK);
  EXPECT_EQ(n, 2);

  // Text is read in the signed 32-bit range although the result has 64 bits: -2147483648 is its
  // lowest number and 2147483648 is one above its highest.
  OwnedText good(L"-2147483648"), bad(L"2147483648"), word(L"ten");
  EXPECT_EQ(PropToInt64(good.Prop(), n), S_OK);
  EXPECT_EQ(n, -2147483648ll);
  EXPECT_THROW(PropToInt64(bad.Prop(), n), EConvertError);
  EXPECT_THROW(PropToInt64(word.Prop(), n), EConvertError);
  // An unsupported type is reported by the result code and sets n to 0, whereas unreadable text
  // raises EConvertError.
  EXPECT_EQ(PropToInt64(Make(VT_CLSID, 0), n), E_INVALIDARG);
  EXPECT_EQ(n, 0);
}

TEST(PropToBoolean, NumbersOnly) {
  bool b = true;
  EXPECT_EQ(PropToBoolean(Make(VT_EMPTY, 0), b), S_OK);
  EXPECT_FALSE(b);
  // Only the upper half of this number is nonzero, so a test cut to 32 bits would wrongly give
  // false.
  EXPECT_EQ(PropToBoolean(Make(VT_UI8, 0x100000000ll), b), S_OK);
  EXPECT_TRUE(b);
  EXPECT_EQ(PropToBoolean(PropBool(false), b), S_OK);
  EXPECT_FALSE(b);
  OwnedText t(L"on");
  // Set to true again, so that the false checked after the refusal must have been written by the
  // call. The word "on" is refused here, though PropConvert accepts it for VT_BOOL.
  b = true;
  EXPECT_EQ(PropToBoolean(t.Prop(), b), E_INVALIDARG);
  EXPECT_FALSE(b);
}

TEST(PropToGUID, SixteenByteTextIsAClassIdentifier) {
  const GUID id{0x23170F69, 0x40C1, 0x278A, {0x10, 0, 0, 1, 0x10, 7, 0, 0}};
  TmoxBstr sixteen;
  {
    // The string holds the 16 raw bytes of the identifier, not its written form; its byte length
    // is what marks it as one.
    BSTR b = SysAllocStringByteLen(reinterpret_cast<const char *>(&id), 16);
    PROPVARIANT v = PropBstr(b);
    GUID g{};
    EXPECT_EQ(PropToGUID(v, g), S_OK);
    EXPECT_EQ(g, id);
    SysFreeString(b);
  }
  BSTR fifteen = SysAllocStringByteLen(reinterpret_cast<const char *>(&id), 15);
  // Starts with the real identifier so that the zeroing shows. One byte short still returns S_OK,
  // so a caller has to compare the GUID with zero to learn that there was none.
  GUID g = id;
  EXPECT_EQ(PropToGUID(PropBstr(fifteen), g), S_OK);
  EXPECT_EQ(g, GUID{});
  SysFreeString(fifteen);

  PROPVARIANT c{};
  c.vt = VT_CLSID;
  c.puuid = const_cast<GUID *>(&id);
  EXPECT_EQ(PropToGUID(c, g), S_OK);
  EXPECT_EQ(g, id);
  EXPECT_EQ(PropToGUID(PropUI4(1), g), E_INVALIDARG);
}

TEST(TextToBoolean, FourWordsAnyCaseOthersLeaveTheResult) {
  bool b = true;
  EXPECT_TRUE(TextToBoolean(L"OFF", b));
  EXPECT_FALSE(b);
  EXPECT_TRUE(TextToBoolean(L"Yes", b));
  EXPECT_TRUE(b);
  // An unknown word returns false and leaves b at the true from the line before, so a caller's
  // default survives.
  EXPECT_FALSE(TextToBoolean(L"maybe", b));
  EXPECT_TRUE(b);
  EXPECT_FALSE(TextToBoolean(L"", b));
}

// ---------------------------------------------------------------------------------------------
// Errors

template <class E>
HRESULT CodeOf(E e) {
  // The exception is thrown under its own type E and mapped inside the handler, because the
  // mapping works on the exception being handled at that moment.
  try {
    throw e;
  } catch (...) {
    return CurrentExceptionToHResult();
  }
}

TEST(ExceptionToHResult, MapsEveryClassInOrder) {
  EXPECT_EQ(CodeOf(EAbort()), static_cast<HRESULT>(0x800704C7));
  EXPECT_EQ(CodeOf(EOleSysError(static_cast<HRESULT>(0x80004005))), static_cast<HRESULT>(0x80004005));
  EXPECT_EQ(CodeOf(std::bad_alloc()), E_OUTOFMEMORY);
  // A system error becomes 0x80070000 with the low 16 bits of the code, so 5 gives 0x80070005 and
  // 0x12345 loses its upper digit to give 0x80072345. Code 0 stays 0, which is a success value.
  EXPECT_EQ(CodeOf(EOSError(5)), static_cast<HRESULT>(0x80070005));
  EXPECT_EQ(CodeOf(EOSError(0)), 0);
  EXPECT_EQ(CodeOf(EOSError(0x12345)), static_cast<HRESULT>(0x80072345));
  EXPECT_EQ(CodeOf(EArgumentError("bad")), E_INVALIDARG);
  EXPECT_EQ(CodeOf(EInvalidPointer()), E_POINTER);
  EXPECT_EQ(CodeOf(std::out_of_range("index")), E_UNEXPECTED);
  EXPECT_EQ(CodeOf(EConvertError("text")), E_UNEXPECTED);
  // Whatever has no code of its own ends as E_UNEXPECTED, even a thrown value that is no exception
  // class, so nothing gets past the mapping.
  EXPECT_EQ(CodeOf(42), E_UNEXPECTED);
}

TEST(CheckHResult, PassesSuccessAndRaisesFailure) {
  // S_FALSE is a success and comes back unchanged, so the caller can still tell it from S_OK.
  EXPECT_EQ(CheckHResult(S_FALSE), S_FALSE);
  try {
    CheckHResult(static_cast<HRESULT>(0x80004005));
    FAIL();
  } catch (const EOleSysError &e) {
    // The exception carries the original code, which CurrentExceptionToHResult gives back
    // unchanged, so a result can cross from code to exception and back without loss.
    EXPECT_EQ(e.ErrorCode, static_cast<HRESULT>(0x80004005));
  }
  int x = 0;
  // A valid pointer is handed back, so the check can stand inside an expression.
  EXPECT_EQ(CheckPointer(&x), &x);
  EXPECT_THROW(CheckPointer(static_cast<int *>(nullptr)), EInvalidPointer);
}

TEST(GrowCapacity, FourThenSixteenThenAQuarter) {
  std::size_t capacity = 0;
  std::vector<std::size_t> seen;
  // Each result is the next input. The steps are 4 up to 12, then 16 from 12 to 76, then a quarter
  // of the capacity: 76 + 76 / 4 = 95.
  for (int i = 0; i < 8; ++i) seen.push_back(capacity = GrowCapacity(capacity));
  EXPECT_EQ(seen, (std::vector<std::size_t>{4, 8, 12, 28, 44, 60, 76, 95}));
}

}  // namespace
