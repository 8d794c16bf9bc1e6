/* moxParameterAPI.h: the Parameter API for module authors, in C (usable from C and C++).
 *
 * A module that describes its settings to the Compress dialog hands out an ICompressParameterSet:
 * for a writable archive format through its CreateObject export (asked with the format's class ID
 * and IID_ICompressParameterSet), and for a codec the same way with the codec's encoder class ID.
 * The program and `ridav check` read the set through these tables; docs/modules.md walks through a
 * whole module.
 *
 * Binary form: every interface is a struct whose only member points at a table of function
 * pointers, IUnknown's three slots first, then the methods in the order below. Every slot is
 * __stdcall on 32-bit Windows (MOX_STDCALL); on x64 Windows and on Linux the platform's only
 * convention is used. Methods that return a GUID or a PROPVARIANT take the caller's result buffer
 * as their first argument, ahead of the interface pointer.
 *
 * Values: a parameter's value is a PROPVARIANT of one type, VT_BSTR, VT_BOOL (-1 true, 0 false),
 * VT_UI4 or VT_UI8. Returned strings and PROPVARIANTs stay the module's (the caller never frees
 * them); returned interfaces carry one reference. A VT_BSTR value is a system string (BSTR): on
 * Windows from SysAllocString; on Linux one malloc block of a 32-bit byte length, the characters
 * and a zero character, the BSTR pointing at the first character (SysAllocString below makes one).
 *
 * Value types: on Windows the SDK's own (windows.h, propidl.h, oleauto.h). Elsewhere this header
 * declares them, laid out as 7-Zip-compatible modules for Linux lay them out, unless the including
 * program has declared them already and says so with MOX_HOST_VALUE_TYPES.
 */
#ifndef MOX_PARAMETER_API_H
#define MOX_PARAMETER_API_H

#include <stddef.h>

#if defined(_WIN32)

#include <windows.h>
#include <oleauto.h>
#include <propidl.h>
#ifndef MOX_STDCALL
#define MOX_STDCALL __stdcall
#endif

#elif !defined(MOX_HOST_VALUE_TYPES)

#include <stdint.h>
#include <stdlib.h>
#include <string.h>
#include <wchar.h>

#define MOX_STDCALL

typedef uint8_t BYTE;
typedef uint16_t WORD;
typedef uint32_t DWORD;
typedef int32_t LONG;
typedef uint32_t ULONG;
typedef int32_t INT;
typedef uint32_t UINT;
typedef uint32_t UINT32;
typedef uint64_t UINT64;
typedef int64_t LONGLONG;
typedef uint64_t ULONGLONG;
typedef int32_t BOOL;
typedef int32_t HRESULT;
typedef int32_t SCODE;
typedef uint16_t VARTYPE;
typedef int16_t VARIANT_BOOL;
typedef uint32_t PROPID;
typedef wchar_t OLECHAR;
typedef OLECHAR *BSTR;

typedef struct GUID {
  uint32_t Data1;
  uint16_t Data2;
  uint16_t Data3;
  uint8_t Data4[8];
} GUID;

typedef union ULARGE_INTEGER {
  struct {
    DWORD LowPart;
    DWORD HighPart;
  };
  ULONGLONG QuadPart;
} ULARGE_INTEGER;

typedef union LARGE_INTEGER {
  struct {
    DWORD LowPart;
    LONG HighPart;
  };
  LONGLONG QuadPart;
} LARGE_INTEGER;

typedef struct PROPVARIANT {
  VARTYPE vt;
  WORD wReserved1;
  WORD wReserved2;
  WORD wReserved3;
  union {
    char cVal;
    unsigned char bVal;
    int16_t iVal;
    uint16_t uiVal;
    LONG lVal;
    ULONG ulVal;
    INT intVal;
    UINT uintVal;
    LARGE_INTEGER hVal;
    ULARGE_INTEGER uhVal;
    VARIANT_BOOL boolVal;
    SCODE scode;
    double dblVal;
    GUID *puuid;
    BSTR bstrVal;
  };
} PROPVARIANT;

enum { VT_EMPTY = 0, VT_BSTR = 8, VT_BOOL = 11, VT_UI4 = 19, VT_UI8 = 21 };
#define VARIANT_TRUE ((VARIANT_BOOL)-1)
#define VARIANT_FALSE ((VARIANT_BOOL)0)
#define TRUE 1
#define FALSE 0

#define S_OK ((HRESULT)0)
#define S_FALSE ((HRESULT)1)
#define E_NOTIMPL ((HRESULT)0x80004001)
#define E_NOINTERFACE ((HRESULT)0x80004002)
#define E_POINTER ((HRESULT)0x80004003)
#define E_FAIL ((HRESULT)0x80004005)
#define E_UNEXPECTED ((HRESULT)0x8000FFFF)
#define E_OUTOFMEMORY ((HRESULT)0x8007000E)
#define E_INVALIDARG ((HRESULT)0x80070057)
#define CLASS_E_CLASSNOTAVAILABLE ((HRESULT)0x80040111)

/* System strings as the program frees them (and 7-Zip modules for Linux make them). Static, so
 * that a module's copies never bind to anyone else's. */
static inline BSTR SysAllocStringLen(const OLECHAR *text, UINT length) {
  UINT32 *block = (UINT32 *)malloc(sizeof(UINT32) + ((size_t)length + 1) * sizeof(OLECHAR));
  BSTR s;
  if (!block) return NULL;
  block[0] = (UINT32)(length * sizeof(OLECHAR));
  s = (BSTR)(block + 1);
  if (text) memcpy(s, text, length * sizeof(OLECHAR));
  else memset(s, 0, length * sizeof(OLECHAR));
  s[length] = 0;
  return s;
}
static inline BSTR SysAllocString(const OLECHAR *text) {
  return text ? SysAllocStringLen(text, (UINT)wcslen(text)) : NULL;
}
/* A string of BYTELENGTH raw bytes (a class ID travels as a VT_BSTR of 16 bytes). */
static inline BSTR SysAllocStringByteLen(const char *bytes, UINT byteLength) {
  UINT32 *block = (UINT32 *)malloc(sizeof(UINT32) + byteLength + sizeof(OLECHAR));
  char *s;
  if (!block) return NULL;
  block[0] = byteLength;
  s = (char *)(block + 1);
  if (bytes) memcpy(s, bytes, byteLength);
  else memset(s, 0, byteLength);
  memset(s + byteLength, 0, sizeof(OLECHAR));
  return (BSTR)s;
}
static inline void SysFreeString(BSTR s) {
  if (s) free((UINT32 *)s - 1);
}
static inline UINT SysStringLen(BSTR s) { return s ? ((UINT32 *)s)[-1] / (UINT)sizeof(OLECHAR) : 0; }

#endif /* value types */

/* Constants: constexpr in C++ (as the program uses them), enumerators and statics in C. */
#if defined(__GNUC__)
#define MOX_MAYBE_UNUSED __attribute__((unused))
#else
#define MOX_MAYBE_UNUSED
#endif
#ifdef __cplusplus
#define MOX_UINT32_CONSTANT(name, value) constexpr UINT32 name = (value);
#define MOX_GUID_CONSTANT(name, l, w1, w2, b1, b2, b3, b4, b5, b6, b7, b8) \
  constexpr GUID name = {(l), (w1), (w2), {(b1), (b2), (b3), (b4), (b5), (b6), (b7), (b8)}};
#define MOX_STATIC_ASSERT(condition, message) static_assert(condition, message)
#else
#define MOX_UINT32_CONSTANT(name, value) enum { name = (value) };
#define MOX_GUID_CONSTANT(name, l, w1, w2, b1, b2, b3, b4, b5, b6, b7, b8) \
  static const GUID name MOX_MAYBE_UNUSED = {(l), (w1), (w2), {(b1), (b2), (b3), (b4), (b5), (b6), (b7), (b8)}};
#define MOX_STATIC_ASSERT(condition, message) _Static_assert(condition, message)
#endif

/* Flags of a parameter (GetFlags); no other bit is ever set. */
MOX_UINT32_CONSTANT(CPF_ACTIVE, 0x01)         /* takes part: gets a control, enters the property string */
MOX_UINT32_CONSTANT(CPF_ENABLED, 0x02)        /* can be changed now; a disabled one is left out of the string */
MOX_UINT32_CONSTANT(CPF_ALIAS_LIST, 0x04)     /* chosen from the alias list: a fixed drop-down list */
MOX_UINT32_CONSTANT(CPF_STRICT_ALIASES, 0x08) /* SetValue takes alias values only */
MOX_UINT32_CONSTANT(CPF_HIDDEN, 0x10)         /* no control, still in the property string */
MOX_UINT32_CONSTANT(CPF_PLAIN_EDIT, 0x20)     /* a plain edit instead of an edit with a history */

/* Categories (GetCategory): the dialog's groups, in this order; any other number is "Other". */
MOX_UINT32_CONSTANT(CPC_COMPRESSION, 0)
MOX_UINT32_CONSTANT(CPC_STORE_OPTIONS, 1)
MOX_UINT32_CONSTANT(CPC_ENCRYPTION, 2)
MOX_UINT32_CONSTANT(CPC_SFX, 3)
MOX_UINT32_CONSTANT(CPC_CONTAINER_OPTIONS, 4)

MOX_GUID_CONSTANT(IID_ICompressParameterSet, 0x98EBF028, 0xCD74, 0x4006, 0xB9, 0x37, 0x03, 0xDA, 0x39, 0xA1, 0xC7, 0x8C)
MOX_GUID_CONSTANT(IID_ICompressParameter, 0xE6F284CD, 0x8084, 0x4E66, 0x82, 0x7C, 0x3D, 0x7E, 0x07, 0x3D, 0x32, 0x6C)
MOX_GUID_CONSTANT(IID_ICompressParameterAlias, 0x5B51CEA7, 0x1B13, 0x4EC5, 0xA9, 0xA5, 0xFE, 0x28, 0x1C, 0x7E, 0xBD,
                  0x38)
MOX_GUID_CONSTANT(IID_ICompressCodecsInfo2, 0xD27AAD2B, 0xAD39, 0x40D9, 0xB4, 0x9D, 0x56, 0xC3, 0xFD, 0x5B, 0x69, 0x7F)
MOX_GUID_CONSTANT(IID_ISetCompressCodecsInfo2, 0x11993F08, 0x26C0, 0x4DE1, 0x98, 0x1E, 0x78, 0x31, 0x12, 0x99, 0x7C,
                  0xCD)
/* The 7-Zip codec list that ICompressCodecsInfo2 extends. */
MOX_GUID_CONSTANT(IID_ICompressCodecsInfo, 0x23170F69, 0x40C1, 0x278A, 0x00, 0x00, 0x00, 0x04, 0x00, 0x60, 0x00, 0x00)
/* IUnknown, which every interface answers. */
MOX_GUID_CONSTANT(IID_IMoxUnknown, 0x00000000, 0x0000, 0x0000, 0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46)

/* The three IUnknown slots at the head of every table, typed for interface I. */
#define MOX_UNKNOWN_SLOTS(I)                                                  \
  HRESULT(MOX_STDCALL *QueryInterface)(I * self, const GUID *iid, void **obj); \
  ULONG(MOX_STDCALL *AddRef)(I * self);                                        \
  ULONG(MOX_STDCALL *Release)(I * self)

/* ICompressParameterSet: a list of parameters. A client calls GetCount, then GetItemID for each
 * index and QueryItem with IID_ICompressParameter for each identifier. */
typedef struct ICompressParameterSet ICompressParameterSet;
typedef struct ICompressParameterSetVtbl {
  MOX_UNKNOWN_SLOTS(ICompressParameterSet);
  /* Stores a Boolean on the set (and its sub-sets); failures are swallowed. */
  void(MOX_STDCALL *SetOptionFlag)(ICompressParameterSet *self, BOOL value);
  /* Every parameter returns to its default; failures are swallowed. */
  void(MOX_STDCALL *Reset)(ICompressParameterSet *self);
  UINT32(MOX_STDCALL *GetCount)(ICompressParameterSet *self);
  /* E_INVALIDARG when index >= GetCount. */
  HRESULT(MOX_STDCALL *GetItemID)(ICompressParameterSet *self, UINT32 index, GUID *id);
  /* Sets *obj to null first; E_INVALIDARG when no parameter has the identifier, otherwise the
   * parameter's QueryInterface result. */
  HRESULT(MOX_STDCALL *QueryItem)(ICompressParameterSet *self, const GUID *id, const GUID *iid, void **obj);
  /* While on, GetValue answers in the form the encoder property string needs. */
  void(MOX_STDCALL *SetOutputMode)(ICompressParameterSet *self, BOOL value);
} ICompressParameterSetVtbl;
struct ICompressParameterSet {
  const ICompressParameterSetVtbl *lpVtbl;
};

/* ICompressParameter: one parameter. A parameter shares the reference count of its set. */
typedef struct ICompressParameter ICompressParameter;
typedef struct ICompressParameterVtbl {
  MOX_UNKNOWN_SLOTS(ICompressParameter);
  void(MOX_STDCALL *GetID)(GUID *result, ICompressParameter *self);
  UINT32(MOX_STDCALL *GetCategory)(ICompressParameter *self);
  /* Never null. "@Caption" is a fixed caption, shown without the "@". */
  const OLECHAR *(MOX_STDCALL *GetDisplayName)(ICompressParameter *self);
  UINT32(MOX_STDCALL *GetFlags)(ICompressParameter *self);
  VARTYPE(MOX_STDCALL *GetVarType)(ICompressParameter *self);
  /* Indentation under a parent setting, 0 to 5. */
  UINT32(MOX_STDCALL *GetIndent)(ICompressParameter *self);
  /* Preferred control width in average characters; 0 lets the dialog choose. */
  UINT32(MOX_STDCALL *GetWidth)(ICompressParameter *self);
  /* Bounds (VT_EMPTY for none); for a text they bound its length. */
  void(MOX_STDCALL *GetMinValue)(PROPVARIANT *result, ICompressParameter *self);
  void(MOX_STDCALL *GetMaxValue)(PROPVARIANT *result, ICompressParameter *self);
  void(MOX_STDCALL *GetValue)(PROPVARIANT *result, ICompressParameter *self);
  /* S_OK stored; S_FALSE stored and other parameters may have changed (the client re-reads them
   * all); a failure code (E_INVALIDARG) stores nothing. */
  HRESULT(MOX_STDCALL *SetValue)(ICompressParameter *self, const PROPVARIANT *value);
  /* The key in the encoder property string, or null for none. */
  const OLECHAR *(MOX_STDCALL *GetName)(ICompressParameter *self);
} ICompressParameterVtbl;
struct ICompressParameter {
  const ICompressParameterVtbl *lpVtbl;
};

/* ICompressParameterAlias: a parameter with a list of named values. A parameter answers it only
 * while it has at least one alias. "#Caption" on an alias of a number stands for a byte size. */
typedef struct ICompressParameterAlias ICompressParameterAlias;
typedef struct ICompressParameterAliasVtbl {
  ICompressParameterVtbl Parameter; /* slots 1 to 12, typed for ICompressParameter */
  UINT32(MOX_STDCALL *GetAliasCount)(ICompressParameterAlias *self);
  /* The alias whose value equals the current value; 0 when none does. */
  UINT32(MOX_STDCALL *GetAliasIndex)(ICompressParameterAlias *self);
  const OLECHAR *(MOX_STDCALL *GetAliasDisplayName)(ICompressParameterAlias *self, UINT32 index);
  /* Of the parameter's type. */
  void(MOX_STDCALL *GetAliasValue)(PROPVARIANT *result, ICompressParameterAlias *self, UINT32 index);
} ICompressParameterAliasVtbl;
struct ICompressParameterAlias {
  const ICompressParameterAliasVtbl *lpVtbl;
};

/* ICompressCodecsInfo (7-Zip): the codec list; ICompressCodecsInfo2 adds each codec's set. */
typedef struct ICompressCodecsInfo ICompressCodecsInfo;
typedef struct ICompressCodecsInfoVtbl {
  MOX_UNKNOWN_SLOTS(ICompressCodecsInfo);
  HRESULT(MOX_STDCALL *GetNumMethods)(ICompressCodecsInfo *self, UINT32 *numMethods);
  HRESULT(MOX_STDCALL *GetProperty)(ICompressCodecsInfo *self, UINT32 index, PROPID propID, PROPVARIANT *value);
  HRESULT(MOX_STDCALL *CreateDecoder)(ICompressCodecsInfo *self, UINT32 index, const GUID *iid, void **coder);
  HRESULT(MOX_STDCALL *CreateEncoder)(ICompressCodecsInfo *self, UINT32 index, const GUID *iid, void **coder);
} ICompressCodecsInfoVtbl;
struct ICompressCodecsInfo {
  const ICompressCodecsInfoVtbl *lpVtbl;
};

typedef struct ICompressCodecsInfo2 ICompressCodecsInfo2;
typedef struct ICompressCodecsInfo2Vtbl {
  ICompressCodecsInfoVtbl CodecsInfo; /* the four methods of the 7-Zip codec list */
  HRESULT(MOX_STDCALL *CreateParameterSet)(ICompressCodecsInfo2 *self, UINT32 index, const GUID *iid, void **obj);
} ICompressCodecsInfo2Vtbl;
struct ICompressCodecsInfo2 {
  const ICompressCodecsInfo2Vtbl *lpVtbl;
};

/* ISetCompressCodecsInfo2: answered by a set that wants the program's codec list. */
typedef struct ISetCompressCodecsInfo2 ISetCompressCodecsInfo2;
typedef struct ISetCompressCodecsInfo2Vtbl {
  MOX_UNKNOWN_SLOTS(ISetCompressCodecsInfo2);
  HRESULT(MOX_STDCALL *SetCompressCodecsInfo2)(ISetCompressCodecsInfo2 *self, ICompressCodecsInfo2 *info);
} ISetCompressCodecsInfo2Vtbl;
struct ISetCompressCodecsInfo2 {
  const ISetCompressCodecsInfo2Vtbl *lpVtbl;
};

/* The layout is the contract: slot offsets, and the sizes of the value types. */
#define MOX_API_SLOT(Vtbl, name, n) \
  MOX_STATIC_ASSERT(offsetof(Vtbl, name) == (n) * sizeof(void *), #Vtbl " slot " #name)
MOX_API_SLOT(ICompressParameterSetVtbl, Release, 2);
MOX_API_SLOT(ICompressParameterSetVtbl, SetOptionFlag, 3);
MOX_API_SLOT(ICompressParameterSetVtbl, GetItemID, 6);
MOX_API_SLOT(ICompressParameterSetVtbl, SetOutputMode, 8);
MOX_API_SLOT(ICompressParameterVtbl, GetID, 3);
MOX_API_SLOT(ICompressParameterVtbl, GetFlags, 6);
MOX_API_SLOT(ICompressParameterVtbl, GetValue, 12);
MOX_API_SLOT(ICompressParameterVtbl, SetValue, 13);
MOX_API_SLOT(ICompressParameterVtbl, GetName, 14);
MOX_API_SLOT(ICompressParameterAliasVtbl, GetAliasCount, 15);
MOX_API_SLOT(ICompressParameterAliasVtbl, GetAliasValue, 18);
MOX_API_SLOT(ICompressCodecsInfoVtbl, GetNumMethods, 3);
MOX_API_SLOT(ICompressCodecsInfoVtbl, CreateEncoder, 6);
MOX_API_SLOT(ICompressCodecsInfo2Vtbl, CreateParameterSet, 7);
MOX_API_SLOT(ISetCompressCodecsInfo2Vtbl, SetCompressCodecsInfo2, 3);
MOX_STATIC_ASSERT(sizeof(GUID) == 16, "GUID is 16 bytes");
MOX_STATIC_ASSERT(sizeof(VARTYPE) == 2, "VARTYPE is 16 bits");
MOX_STATIC_ASSERT(offsetof(PROPVARIANT, ulVal) == 8, "the payload follows the tag and three reserved words");
#if defined(_WIN64)
MOX_STATIC_ASSERT(sizeof(PROPVARIANT) == 24, "PROPVARIANT is 24 bytes on x64 Windows");
#else
MOX_STATIC_ASSERT(sizeof(PROPVARIANT) == 16, "PROPVARIANT is 16 bytes on x86 Windows and on Linux");
#endif

#endif /* MOX_PARAMETER_API_H */
