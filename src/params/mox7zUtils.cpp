/*
 * Failures, reference counting and PROPVARIANT values are handled here for the objects and module
 * calls built on this layer. Failures travel inside as exceptions, and ExceptionToHResult turns
 * them into codes at an interface boundary; a failed module call is first told to one process-wide
 * handler and then raised. The PROPVARIANT readers choose by the value's type tag, set their
 * result to an empty or zero value first and answer E_INVALIDARG for a type they do not read,
 * while text or numbers of a readable type that do not fit raise. PropConvert builds its new value
 * completely before it clears the destination through PropClear.
 */
#include "mox7zUtils.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <iterator>
#include <new>

#include "moxErrorText.h"
#include "moxModule.h"
#include "moxText.h"

// ---------------------------------------------------------------------------------------------
// Failures

void RaiseHResult(HRESULT code) { throw EOleSysError(code); }

// FWhat is made from FMessage, not from AMessage, which has been moved from by then. This relies
// on FMessage being declared before FWhat in the class, since members are initialized in
// declaration order.
EmoxModuleError::EmoxModuleError(std::wstring AMessage, HRESULT code)
    : EOleSysError(code), FMessage(std::move(AMessage)), FWhat(WideToUtf8(FMessage)) {}

namespace {

// Shared by all threads, hence atomic; null means that nobody listens.
std::atomic<TmoxModuleProblemHandler> gModuleProblemHandler{nullptr};

}  // namespace

// The part behind the last slash or backslash: "/usr/lib/7z.so" gives "7z.so". A path without a
// separator is returned whole, one that ends in a separator gives empty text.
std::wstring FileNameOf(const std::wstring &APath) {
  const auto slash = APath.find_last_of(L"/\\");
  return slash == std::wstring::npos ? APath : APath.substr(slash + 1);
}

// Returns the handler that was set before, so a caller can put it back.
TmoxModuleProblemHandler SetModuleProblemHandler(TmoxModuleProblemHandler AHandler) noexcept {
  return gModuleProblemHandler.exchange(AHandler);
}

void ReportModuleProblem(const std::wstring &AMessage) noexcept {
  // The pointer is loaded once and tested and called from that copy; a handler removed by another
  // thread in between cannot turn the call into one through null.
  if (const TmoxModuleProblemHandler handler = gModuleProblemHandler.load()) handler(AMessage);
}

// After each replacement the search goes on behind the inserted name, so a file name that itself
// contains "%1" is not replaced again without end.
void ReportModuleNotLoaded(const std::wstring &AFileName, std::uint32_t AError) noexcept {
  try {
    std::wstring reason = TmoxLibrary::LoadErrorText(AError);
    // The system's texts name the file as "%1".
    for (auto at = reason.find(L"%1"); at != std::wstring::npos; at = reason.find(L"%1", at + AFileName.size()))
      reason.replace(at, 2, AFileName);
    ReportModuleProblem(AFileName + L": cannot be loaded" +
                        (reason.empty() ? L" (system error " + std::to_wstring(AError) + L")" : L": " + reason));
  } catch (...) {
    // Without memory for the text there is no report.
  }
}

std::wstring TmoxModuleCall::Text() const {
  std::wstring text = FileNameOf(ModulePath) + L": " + Operation + L"(" + std::to_wstring(Index);
  if (Property) text += std::wstring(L", ") + Property;
  return text + L")";
}

namespace {

// The handler hears of the problem before the throw, because the message is moved into the
// exception afterwards. Empty words add no parentheses, which is the case for a plain
// EOleSysError, whose what() is "".
[[noreturn]] void RaiseModuleError(const TmoxModuleCall &ACall, HRESULT code, const char *AWords) {
  std::wstring message = ACall.Text() + L": " + HResultTextW(code);
  if (AWords && *AWords) message += L" (" + Utf8ToWide(AWords) + L")";
  ReportModuleProblem(message);
  throw EmoxModuleError(std::move(message), code);
}

}  // namespace

// The null pointer picks the overload with the words: its conversion to const char * is a standard
// one and wins over the user-defined one to exception_ptr.
void RaiseModuleError(const TmoxModuleCall &ACall, HRESULT code) { RaiseModuleError(ACall, code, nullptr); }

// The code is taken first, then the exception is raised again only to reach its what().
void RaiseModuleError(const TmoxModuleCall &ACall, const std::exception_ptr &AError) {
  const HRESULT code = ExceptionToHResult(AError);
  try {
    std::rethrow_exception(AError);
  } catch (const std::exception &e) {
    // What is thrown from this handler leaves the function; the catch (...) beside it does not see
    // it.
    RaiseModuleError(ACall, code, e.what());
  } catch (...) {
    RaiseModuleError(ACall, code, nullptr);
  }
}

HRESULT ExceptionToHResult(const std::exception_ptr &e) noexcept {
  // Rethrowing a null exception_ptr is undefined, so it is answered before the try.
  if (!e) return E_UNEXPECTED;
  try {
    std::rethrow_exception(e);
  } catch (const EAbort &) {
    return MOX_E_ABORT_CANCELLED;
  } catch (const EOleSysError &x) {
    // Also takes EmoxModuleError, which derives from it, so a module's own code survives the
    // boundary.
    return x.ErrorCode;
  } catch (const std::bad_alloc &) {
    return E_OUTOFMEMORY;
  } catch (const EOSError &x) {
    return HResultFromOSError(x.ErrorCode);
  } catch (const std::invalid_argument &) {
    // Also takes EArgumentError.
    return E_INVALIDARG;
  } catch (const EInvalidPointer &) {
    return E_POINTER;
  } catch (...) {
    // EConvertError ends here too, so text that is no number becomes E_UNEXPECTED at a boundary,
    // not E_INVALIDARG.
    return E_UNEXPECTED;
  }
}

// ---------------------------------------------------------------------------------------------
// Reference-counted objects

ULONG TmoxInterfacedObject::AddRef() noexcept { return static_cast<ULONG>(++FRefCount); }

ULONG TmoxInterfacedObject::Release() noexcept {
  const LONG count = --FRefCount;
  if (count == 0) {
    // References taken and dropped while the object tears itself down must not free it twice.
    FRefCount.store(1 << 30);
    try {
      BeforeDestruction();
    } catch (...) {
      // Tear-down goes on; nothing can report the failure from here.
    }
    delete this;
  }
  // COUNT is a local copy; after the delete no member may be read.
  return static_cast<ULONG>(count);
}

// OBJ must not be null, since it is written without a test; ObjectQueryInterface checks it for
// callers from outside. FindInterface only lends its pointer, so the reference the caller will own
// is added here.
HRESULT TmoxInterfacedObject::QueryInterface(const GUID &iid, void **obj) {
  *obj = nullptr;
  void *found = FindInterface(iid);
  if (!found) return E_NOINTERFACE;
  AddRef();
  *obj = found;
  return S_OK;
}

// ---------------------------------------------------------------------------------------------
// PROPVARIANT helpers

std::wstring BstrText(BSTR text) {
  if (!text) return {};
  const UINT length = SysStringLen(text);
  // The scan stops at the first zero within the length: five characters "ab", zero, "cd" give
  // "ab".
  UINT n = 0;
  while (n < length && text[n]) ++n;
  return std::wstring(text, n);
}

namespace {

// The types PropClear accepts. Apart from VT_BSTR they hold their value in the structure itself,
// so clearing them frees nothing. A type that owns other memory must not be added without code in
// PropClear that releases it.
bool IsClearable(VARTYPE vt) noexcept {
  switch (vt) {
    case VT_EMPTY: case VT_NULL: case VT_I2: case VT_I4: case VT_R4: case VT_R8: case VT_BSTR:
    case VT_ERROR: case VT_BOOL: case VT_I1: case VT_UI1: case VT_UI2: case VT_UI4: case VT_I8:
    case VT_UI8: case VT_FILETIME:
      return true;
    default:
      return false;
  }
}

// Decimal digits with an optional minus sign, as a signed 64-bit number.
bool ParseInt64(const wchar_t *text, std::int64_t &n) noexcept {
  // N is written only on success. Blanks, a plus sign and a lone "-" are refused.
  if (!text || !*text) return false;
  const bool negative = *text == L'-';
  if (negative) ++text;
  if (!*text) return false;
  std::uint64_t magnitude = 0;
  for (; *text; ++text) {
    if (*text < L'0' || *text > L'9') return false;
    const unsigned digit = static_cast<unsigned>(*text - L'0');
    // Tested before multiplying, as unsigned overflow would wrap unnoticed: magnitude * 10 + digit
    // fits exactly when magnitude is at most (UINT64_MAX - digit) / 10.
    if (magnitude > (UINT64_MAX - digit) / 10) return false;
    magnitude = magnitude * 10 + digit;
  }
  // The negative side reaches one further: "-9223372036854775808" is read, the same digits without
  // the sign are not.
  const std::uint64_t limit = negative ? 0x8000000000000000ull : 0x7FFFFFFFFFFFFFFFull;
  if (magnitude > limit) return false;
  n = negative ? static_cast<std::int64_t>(0 - magnitude) : static_cast<std::int64_t>(magnitude);
  return true;
}

// The caller owns the string. Failure raises, so a null never passes for a text.
BSTR AllocText(const std::wstring &text) {
  BSTR b = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
  if (!b) throw std::bad_alloc();
  return b;
}


// Round half to even, as the text and date conversions of the platform do.
std::int64_t RoundToInt64(double d) {
  // Under the default rounding mode 2.5 gives 2 and 3.5 gives 4.
  const double r = std::nearbyint(d);
  // Written as a negated range so that NaN, for which every comparison is false, is refused too.
  // The upper bound is exclusive because 2^63 is a double but no signed 64-bit number.
  if (!(r >= -9223372036854775808.0 && r < 9223372036854775808.0))
    throw EConvertError("value out of the 64-bit range");
  return static_cast<std::int64_t>(r);
}

// CY counts ten-thousandths. Division truncates toward zero, so the remainder has the sign of CY
// and each side is rounded by itself: 25000 (2.5) stays 2, 35000 becomes 4, -35000 becomes -4.
std::int64_t RoundCurrency(std::int64_t cy) {
  std::int64_t q = cy / 10000, r = cy % 10000;
  if (r > 5000 || (r == 5000 && (q & 1))) ++q;
  else if (r < -5000 || (r == -5000 && (q & 1))) --q;
  return q;
}

// The shortest text that reads back as the same double, with a point whatever the locale.
std::wstring FloatText(double d) {
  char buf[64];
  const auto res = std::to_chars(buf, buf + sizeof buf, d);
  return std::wstring(buf, res.ptr);
}

// Days since 0001-01-01 to a civil date (proleptic Gregorian calendar).
void CivilFromDays(std::int64_t days, int &y, unsigned &m, unsigned &d) {
  // Shift to days since 0000-03-01 for the standard era computation.
  days += 306;  // 0000-03-01 .. 0001-01-01
  // An era is 400 years or 146097 days. The adjustment for negative days makes the division round
  // down, so the day within the era is never negative.
  const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const auto doe = static_cast<unsigned>(days - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  // Months count from March, which puts the leap day at the end of the year; January and February
  // then belong to the next civil year. Day 0 becomes 306 above: yoe 0, doy 306, mp 10, hence day
  // 1, month 1, year 1.
  const unsigned mp = (5 * doy + 2) / 153;
  d = doy - (153 * mp + 2) / 5 + 1;
  m = mp < 10 ? mp + 3 : mp - 9;
  y = static_cast<int>(yoe + era * 400 + (m <= 2 ? 1 : 0));
}

std::wstring DateText(double date) {
  // An OLE date counts days from 1899-12-30; 693593 days lie between 0001-01-01 and that day.
  const double whole = std::floor(date);
  // Admits 0001-01-01 to 9999-12-31 and refuses NaN. The time of day is dropped: 2.75 gives
  // "1900-01-01".
  if (!(whole > -693594.0 && whole < 2958466.0)) throw EConvertError("date out of range");
  int y;
  unsigned m, d;
  CivilFromDays(static_cast<std::int64_t>(whole) + 693593, y, m, d);
  wchar_t buf[32];
  std::swprintf(buf, 32, L"%04d-%02u-%02u", y, m, d);
  return buf;
}

std::wstring FileTimeText(const FILETIME &ft) {
  const std::uint64_t ticks = (static_cast<std::uint64_t>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
  // The system converts file times below 2^63 only.
  constexpr std::uint32_t kErrorInvalidParameter = 87;
  if (ticks >= 0x8000000000000000ull) throw EOSError(kErrorInvalidParameter);
  // Fractions of a second are cut off, and no time zone is applied: 0 ticks give "1601-01-01
  // 00:00:00".
  const std::uint64_t seconds = ticks / 10000000;
  int y;
  unsigned m, d;
  // File times count 100 ns steps from 1601-01-01; 584388 days lie between 0001-01-01 and that day.
  CivilFromDays(static_cast<std::int64_t>(seconds / 86400) + 584388, y, m, d);
  const auto s = static_cast<unsigned>(seconds % 86400);
  wchar_t buf[48];
  std::swprintf(buf, 48, L"%04d-%02u-%02u %02u:%02u:%02u", y, m, d, s / 3600, s / 60 % 60, s % 60);
  return buf;
}

}  // namespace

HRESULT PropClear(PROPVARIANT &v) noexcept {
  if (!IsClearable(v.vt)) return E_INVALIDARG;
  if (v.vt == VT_BSTR) SysFreeString(v.bstrVal);
  std::memset(static_cast<void *>(&v), 0, sizeof v);
  v.vt = VT_EMPTY;
  return S_OK;
}

// A null S counts as empty text, which matches none of the words.
bool TextToBoolean(const wchar_t *s, bool &b) {
  static const struct {
    const wchar_t *word;
    bool value;
  } kWords[] = {{L"off", false}, {L"no", false}, {L"on", true}, {L"yes", true}};
  for (const auto &w : kWords)
    if (CompareTextLocale(s ? s : L"", w.word, true) == 0) {
      b = w.value;
      return true;
    }
  return false;
}

// SOURCE and DEST may be the same variable, as the source is no longer read once DEST is cleared.
// DEST must hold an initialized value, because its old content is released.
HRESULT PropConvert(const PROPVARIANT &source, VARTYPE type, PROPVARIANT &dest) {
  // The early returns below leak nothing: a string is put into RESULT only on paths that go on to
  // the end.
  PROPVARIANT result{};
  result.vt = type;
  switch (source.vt) {
    case VT_BSTR:
      switch (type) {
        case VT_BSTR:
          // A null string stays null instead of becoming an empty one.
          result.bstrVal = source.bstrVal ? AllocText(BstrText(source.bstrVal)) : nullptr;
          break;
        case VT_BOOL: {
          bool b;
          if (!TextToBoolean(BstrText(source.bstrVal).c_str(), b)) return E_INVALIDARG;
          result.boolVal = b ? VARIANT_TRUE : VARIANT_FALSE;
          break;
        }
        case VT_UI4: {
          std::int64_t n;
          if (!ParseInt64(BstrText(source.bstrVal).c_str(), n) || n < 0 || n > 0xFFFFFFFFll) return E_INVALIDARG;
          result.ulVal = static_cast<ULONG>(n);
          break;
        }
        case VT_UI8: {
          std::int64_t n;
          // The parser is signed, so text reaches only up to 2^63 - 1 here.
          if (!ParseInt64(BstrText(source.bstrVal).c_str(), n) || n < 0) return E_INVALIDARG;
          result.uhVal.QuadPart = static_cast<ULONGLONG>(n);
          break;
        }
        default:
          return E_INVALIDARG;
      }
      break;
    case VT_BOOL:
      switch (type) {
        case VT_BSTR: result.bstrVal = AllocText(source.boolVal ? L"on" : L"off"); break;
        case VT_BOOL: result.boolVal = source.boolVal; break;
        case VT_UI4: result.ulVal = source.boolVal ? 1 : 0; break;
        case VT_UI8: result.uhVal.QuadPart = source.boolVal ? 1 : 0; break;
        default: return E_INVALIDARG;
      }
      break;
    case VT_UI4:
      switch (type) {
        case VT_BSTR: result.bstrVal = AllocText(DecimalText(source.ulVal)); break;
        case VT_BOOL: result.boolVal = source.ulVal ? VARIANT_TRUE : VARIANT_FALSE; break;
        case VT_UI4: result.ulVal = source.ulVal; break;
        case VT_UI8: result.uhVal.QuadPart = source.ulVal; break;
        default: return E_INVALIDARG;
      }
      break;
    case VT_UI8:
      switch (type) {
        case VT_BSTR:
          // Values from 2^63 up are written as negative numbers: 18446744073709551615 becomes
          // "-1".
          result.bstrVal = AllocText(DecimalText(static_cast<std::int64_t>(source.uhVal.QuadPart)));
          break;
        case VT_BOOL: result.boolVal = source.uhVal.QuadPart ? VARIANT_TRUE : VARIANT_FALSE; break;
        case VT_UI4:
          // A number that needs more than 32 bits is refused, not cut.
          if (source.uhVal.QuadPart >> 32) return E_INVALIDARG;
          result.ulVal = static_cast<ULONG>(source.uhVal.QuadPart);
          break;
        case VT_UI8: result.uhVal.QuadPart = source.uhVal.QuadPart; break;
        default: return E_INVALIDARG;
      }
      break;
    default:
      return E_INVALIDARG;
  }
  // Dest is cleared only now that the new value exists.
  if (const HRESULT hr = PropClear(dest); FAILED(hr)) {
    // DEST could not take the value, so a string allocated for it has to be freed before raising.
    PropClear(result);
    RaiseHResult(hr);
  }
  dest = result;
  return S_OK;
}

HRESULT PropToString(const PROPVARIANT &v, std::wstring &s) {
  s.clear();
  switch (v.vt) {
    case VT_EMPTY: case VT_NULL: break;
    case VT_I1: s = DecimalText(v.cVal); break;
    case VT_I2: s = DecimalText(v.iVal); break;
    case VT_I4: s = DecimalText(v.lVal); break;
    case VT_ERROR: s = DecimalText(v.scode); break;
    case VT_UI1: s = DecimalText(v.bVal); break;
    case VT_UI2: s = DecimalText(v.uiVal); break;
    case VT_UI4: s = DecimalText(v.ulVal); break;
    case VT_I8: case VT_UI8: s = DecimalText(v.hVal.QuadPart); break;
    // The float is widened first, so 0.1f shows its double digits, 0.10000000149011612.
    case VT_R4: s = FloatText(v.fltVal); break;
    case VT_R8: s = FloatText(v.dblVal); break;
    case VT_CY: s = FloatText(static_cast<double>(v.cyVal.int64) / 10000.0); break;
    case VT_DATE: s = DateText(v.date); break;
    case VT_BSTR: s = BstrText(v.bstrVal); break;
    case VT_LPWSTR: if (v.pwszVal) s = v.pwszVal; break;
    case VT_LPSTR: s = AnsiToWide(v.pszVal); break;
    case VT_BOOL: s = v.boolVal ? L"True" : L"False"; break;
    case VT_FILETIME: s = FileTimeText(v.filetime); break;
    case VT_CLSID: s = GUIDToString(v.puuid ? *v.puuid : GUID{}); break;
    default: return E_INVALIDARG;
  }
  return S_OK;
}

HRESULT PropToInt64(const PROPVARIANT &v, std::int64_t &n) {
  n = 0;
  switch (v.vt) {
    case VT_EMPTY: case VT_NULL: break;
    case VT_I1: n = v.cVal; break;
    case VT_I2: n = v.iVal; break;
    case VT_I4: n = v.lVal; break;
    case VT_ERROR: n = v.scode; break;
    case VT_UI1: n = v.bVal; break;
    case VT_UI2: n = v.uiVal; break;
    case VT_UI4: n = v.ulVal; break;
    case VT_I8: case VT_UI8: n = v.hVal.QuadPart; break;
    case VT_BOOL: n = v.boolVal ? 1 : 0; break;
    case VT_R4: n = RoundToInt64(v.fltVal); break;
    case VT_R8: n = RoundToInt64(v.dblVal); break;
    case VT_DATE: n = RoundToInt64(v.date); break;
    case VT_CY: n = RoundCurrency(v.cyVal.int64); break;
    case VT_BSTR: case VT_LPSTR: case VT_LPWSTR: {
      std::wstring text;
      if (v.vt == VT_LPSTR) text = AnsiToWide(v.pszVal);
      else if (v.vt == VT_BSTR) text = BstrText(v.bstrVal);
      else if (v.pwszVal) text = v.pwszVal;
      std::int64_t parsed;
      // Text is held to the 32-bit range although N has 64 bits: "3000000000" raises.
      if (!ParseInt64(text.c_str(), parsed) || parsed < INT32_MIN || parsed > INT32_MAX)
        throw EConvertError("'" + WideToUtf8(text) + "' is not a valid integer value");
      n = parsed;
      break;
    }
    default: return E_INVALIDARG;
  }
  return S_OK;
}

// Signed and unsigned types of one width share a case, since only zero or not matters and the
// union's members share their storage. Text is refused; TextToBoolean reads words.
HRESULT PropToBoolean(const PROPVARIANT &v, bool &b) {
  b = false;
  switch (v.vt) {
    case VT_EMPTY: case VT_NULL: break;
    case VT_I1: case VT_UI1: b = v.bVal != 0; break;
    case VT_I2: case VT_UI2: case VT_BOOL: b = v.uiVal != 0; break;
    case VT_I4: case VT_UI4: case VT_ERROR: b = v.ulVal != 0; break;
    case VT_I8: case VT_UI8: b = v.uhVal.QuadPart != 0; break;
    case VT_R4: b = v.fltVal != 0.0f; break;
    case VT_R8: b = v.dblVal != 0.0; break;
    default: return E_INVALIDARG;
  }
  return S_OK;
}

// A string of any length other than 16 bytes still gives S_OK, with G all zero; callers that need
// an identifier must test G.
HRESULT PropToGUID(const PROPVARIANT &v, GUID &g) {
  g = GUID{};
  switch (v.vt) {
    case VT_EMPTY: break;
    case VT_BSTR:
      // Modules report class identifiers as a 16-byte system string.
      if (v.bstrVal && SysStringByteLen(v.bstrVal) == sizeof(GUID)) std::memcpy(&g, v.bstrVal, sizeof g);
      break;
    case VT_CLSID:
      if (v.puuid) g = *v.puuid;
      break;
    default: return E_INVALIDARG;
  }
  return S_OK;
}

std::wstring DecimalText(std::int64_t N) {
  // The magnitude as unsigned, so that the lowest number has one too.
  std::uint64_t magnitude = N < 0 ? 0 - static_cast<std::uint64_t>(N) : static_cast<std::uint64_t>(N);
  // Room for the longest case, 19 digits and a minus sign. The text grows from the end backwards
  // and is taken by its two ends, without a terminating zero.
  wchar_t digits[21];
  wchar_t *start = std::end(digits);
  // The body runs at least once, so 0 gives "0".
  do {
    *--start = static_cast<wchar_t>(L'0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (N < 0) *--start = L'-';
  return std::wstring(start, std::end(digits));
}

std::wstring GUIDToString(const GUID &g) {
  // The text has 38 characters and a terminating zero.
  wchar_t buf[40];
  std::swprintf(buf, 40, L"{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}",
                static_cast<unsigned>(g.Data1), g.Data2, g.Data3, g.Data4[0], g.Data4[1], g.Data4[2],
                g.Data4[3], g.Data4[4], g.Data4[5], g.Data4[6], g.Data4[7]);
  return buf;
}

// A null text gives a null string and no failure; only a failed allocation raises.
TmoxBstr::TmoxBstr(const wchar_t *text) : FText(text ? SysAllocString(text) : nullptr) {
  if (text && !FText) RaiseHResult(E_OUTOFMEMORY);
}
