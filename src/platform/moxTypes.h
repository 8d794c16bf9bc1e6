// moxTypes: the value types that cross the binary interfaces, on every platform.
//
// On Windows these are the system's own (GUID, HRESULT, PROPVARIANT, BSTR from the SDK headers).
// On Linux they are declared here with the same names and members, laid out like the types of
// 7-Zip-compatible modules for Linux, so the core reads the same everywhere:
//
//   PROPVARIANT v{};
//   v.vt = VT_UI4;
//   v.ulVal = 5;
//
// The BSTR functions allocate exactly as those modules do, so strings they return can be freed
// here and strings allocated here can be freed by them.
#pragma once

#include <cstddef>
#include <cstdint>

#if defined(_WIN32)

#include <windows.h>
#include <oleauto.h>
#include <propidl.h>

#define MOX_STDCALL __stdcall

#else  // Linux and other POSIX systems

#define MOX_STDCALL

using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using CHAR = char;
using UCHAR = unsigned char;
using SHORT = std::int16_t;
using USHORT = std::uint16_t;
using INT = std::int32_t;
using UINT = std::uint32_t;
using LONG = std::int32_t;
using ULONG = std::uint32_t;
using LONGLONG = std::int64_t;
using ULONGLONG = std::uint64_t;
using UINT32 = std::uint32_t;
using UINT64 = std::uint64_t;
using INT64 = std::int64_t;
using BOOL = std::int32_t;
using HRESULT = std::int32_t;
using SCODE = std::int32_t;
using VARTYPE = std::uint16_t;
using VARIANT_BOOL = std::int16_t;
using PROPID = std::uint32_t;
using WCHAR = wchar_t;
using OLECHAR = wchar_t;
using LPOLESTR = OLECHAR *;
using LPCOLESTR = const OLECHAR *;
using BSTR = OLECHAR *;
using LPSTR = char *;
using LPWSTR = wchar_t *;
using DATE = double;

struct GUID {
  std::uint32_t Data1;
  std::uint16_t Data2;
  std::uint16_t Data3;
  std::uint8_t Data4[8];
};
using IID = GUID;
using CLSID = GUID;
using REFIID = const IID &;
using REFCLSID = const CLSID &;
using REFGUID = const GUID &;

inline bool operator==(const GUID &a, const GUID &b) noexcept {
  if (a.Data1 != b.Data1 || a.Data2 != b.Data2 || a.Data3 != b.Data3) return false;
  for (int i = 0; i < 8; ++i)
    if (a.Data4[i] != b.Data4[i]) return false;
  return true;
}
inline bool operator!=(const GUID &a, const GUID &b) noexcept { return !(a == b); }

struct FILETIME {
  DWORD dwLowDateTime;
  DWORD dwHighDateTime;
};

union LARGE_INTEGER {
  struct {
    DWORD LowPart;
    LONG HighPart;
  };
  LONGLONG QuadPart;
};
union ULARGE_INTEGER {
  struct {
    DWORD LowPart;
    DWORD HighPart;
  };
  ULONGLONG QuadPart;
};
union CY {
  struct {
    ULONG Lo;
    LONG Hi;
  };
  LONGLONG int64;
};

struct PROPVARIANT {
  VARTYPE vt;
  WORD wReserved1;
  WORD wReserved2;
  WORD wReserved3;
  union {
    CHAR cVal;
    UCHAR bVal;
    SHORT iVal;
    USHORT uiVal;
    LONG lVal;
    ULONG ulVal;
    INT intVal;
    UINT uintVal;
    LARGE_INTEGER hVal;
    ULARGE_INTEGER uhVal;
    VARIANT_BOOL boolVal;
    SCODE scode;
    float fltVal;
    double dblVal;
    CY cyVal;
    DATE date;
    FILETIME filetime;
    CLSID *puuid;
    BSTR bstrVal;
    LPSTR pszVal;
    LPWSTR pwszVal;
  };
};

enum VARENUM : VARTYPE {
  VT_EMPTY = 0,
  VT_NULL = 1,
  VT_I2 = 2,
  VT_I4 = 3,
  VT_R4 = 4,
  VT_R8 = 5,
  VT_CY = 6,
  VT_DATE = 7,
  VT_BSTR = 8,
  VT_ERROR = 10,
  VT_BOOL = 11,
  VT_I1 = 16,
  VT_UI1 = 17,
  VT_UI2 = 18,
  VT_UI4 = 19,
  VT_I8 = 20,
  VT_UI8 = 21,
  VT_LPSTR = 30,
  VT_LPWSTR = 31,
  VT_FILETIME = 64,
  VT_CLSID = 72,
};

constexpr VARIANT_BOOL VARIANT_TRUE = -1;
constexpr VARIANT_BOOL VARIANT_FALSE = 0;
constexpr BOOL TRUE = 1;
constexpr BOOL FALSE = 0;

constexpr HRESULT S_OK = 0;
constexpr HRESULT S_FALSE = 1;
constexpr HRESULT E_NOTIMPL = static_cast<HRESULT>(0x80004001);
constexpr HRESULT E_NOINTERFACE = static_cast<HRESULT>(0x80004002);
constexpr HRESULT E_POINTER = static_cast<HRESULT>(0x80004003);
constexpr HRESULT E_ABORT = static_cast<HRESULT>(0x80004004);
constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005);
constexpr HRESULT E_UNEXPECTED = static_cast<HRESULT>(0x8000FFFF);
constexpr HRESULT E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000E);
constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057);
constexpr HRESULT CLASS_E_CLASSNOTAVAILABLE = static_cast<HRESULT>(0x80040111);

constexpr bool SUCCEEDED(HRESULT hr) noexcept { return hr >= 0; }
constexpr bool FAILED(HRESULT hr) noexcept { return hr < 0; }

// System strings: one malloc block holding a 32-bit byte length, the characters and a zero
// character; the BSTR points at the first character. Kept out of the dynamic symbol table so a
// loaded module never binds to these.
#define MOX_HIDDEN __attribute__((visibility("hidden")))
MOX_HIDDEN BSTR SysAllocString(const OLECHAR *text) noexcept;
MOX_HIDDEN BSTR SysAllocStringLen(const OLECHAR *text, UINT length) noexcept;
MOX_HIDDEN BSTR SysAllocStringByteLen(const char *bytes, UINT byteLength) noexcept;
MOX_HIDDEN void SysFreeString(BSTR text) noexcept;
MOX_HIDDEN UINT SysStringLen(BSTR text) noexcept;
MOX_HIDDEN UINT SysStringByteLen(BSTR text) noexcept;
#undef MOX_HIDDEN

#endif  // _WIN32

// Shared by both platforms.

// The Win32 code ERROR_CANCELLED as an HRESULT: an aborted operation.
constexpr HRESULT MOX_E_ABORT_CANCELLED = static_cast<HRESULT>(0x800704C7);

// An operating-system error code as an HRESULT (0 stays 0).
constexpr HRESULT HResultFromOSError(std::uint32_t code) noexcept {
  return code == 0 ? 0 : static_cast<HRESULT>(0x80070000u | (code & 0xFFFFu));
}

// The value types travel in 16 bytes on x86 and 24 on x64 Windows; on Linux always 16.
static_assert(sizeof(GUID) == 16, "GUID is 16 bytes");
#if defined(_WIN32) && !defined(_WIN64)
static_assert(sizeof(PROPVARIANT) == 16, "PROPVARIANT is 16 bytes on x86");
#elif !defined(_WIN32)
static_assert(sizeof(PROPVARIANT) == 16, "PROPVARIANT is 16 bytes as in 7-Zip modules for Linux");
static_assert(offsetof(PROPVARIANT, ulVal) == 8, "the payload follows the tag and three words");
static_assert(sizeof(OLECHAR) == 4, "OLECHAR is wchar_t");
#endif
