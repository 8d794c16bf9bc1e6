/* moxsample: a module that describes its settings to the Compress dialog.
 *
 * One archive format, "Sample", that can be written and has a parameter set of its own (a level
 * list, a dictionary size list with "#" size names, a switch and a text), and one codec,
 * "SampleCodec" with the method ID 0x04F7EE01, whose set the 7z format offers as a compression
 * method. The module describes settings only: it writes no archives and compresses nothing.
 *
 * The sets are built from tables (kFormatParams, kCodecParams) by one small engine that follows
 * the Parameter API of moxParameterAPI.h; docs/modules.md walks through it. Check it with
 *   ridav check moxsample.so        (moxsample.dll on Windows)
 * and see it as the dialog does with
 *   ridav --modules FOLDER show --set Format=Sample
 */
#include <stdlib.h>
#include <string.h>
#include <wchar.h>
#include <wctype.h>

#include "moxParameterAPI.h"

#if defined(_WIN32)
#define SAMPLE_EXPORT __declspec(dllexport)
#define SAMPLE_INCREMENT(p) ((ULONG)InterlockedIncrement((LONG volatile *)(p)))
#define SAMPLE_DECREMENT(p) ((ULONG)InterlockedDecrement((LONG volatile *)(p)))
#else
#define SAMPLE_EXPORT __attribute__((visibility("default")))
#define SAMPLE_INCREMENT(p) __atomic_add_fetch((p), 1, __ATOMIC_SEQ_CST)
#define SAMPLE_DECREMENT(p) __atomic_sub_fetch((p), 1, __ATOMIC_SEQ_CST)
#endif

/* ---------------------------------------------------------------------------------------------
 * What the module offers */

/* The format's class ID: any GUID of the module's own. */
static const GUID CLSID_SampleFormat = {0x5A3D8C21, 0x7B44, 0x4C1E, {0x9A, 0x52, 0x1E, 0x6F, 0x30, 0x8D, 0x11, 0x01}};
/* The codec's method ID lies in the block 0x04F7xxxx, the only one the 7z format takes from
 * modules; its encoder class ID has the 7-Zip form 23170F69-40C1-2791-<ID, lowest byte first>. */
#define SAMPLE_CODEC_ID 0x04F7EE01u
static const GUID CLSID_SampleEncoder = {0x23170F69, 0x40C1, 0x2791, {0x01, 0xEE, 0xF7, 0x04, 0x00, 0x00, 0x00, 0x00}};

/* Identifiers: the standard settings use the standard identifiers, so the dialog shows them as
 * the same setting in every format; the module's own settings have identifiers of its own. */
static const GUID CPID_LEVEL = {0x00000000, 0x0000, 0x0000, {0, 0, 0, 0, 0, 0, 0, 0}};
static const GUID CPID_DICTIONARY = {0x00000000, 0x0000, 0x0000, {0, 0, 0, 0, 0, 0, 0, 3}};
static const GUID CPID_FILE_TIMES = {0x5A3D8C21, 0x7B44, 0x4C1E, {0x9A, 0x52, 0x1E, 0x6F, 0x30, 0x8D, 0x12, 0x01}};
static const GUID CPID_LABEL = {0x5A3D8C21, 0x7B44, 0x4C1E, {0x9A, 0x52, 0x1E, 0x6F, 0x30, 0x8D, 0x12, 0x02}};

typedef struct SampleAlias {
  const OLECHAR *Caption; /* "@" a fixed caption; "#" a byte size the dialog formats itself */
  UINT64 Number;          /* the value of a VT_UI4, VT_UI8 or VT_BOOL parameter */
  const OLECHAR *Text;    /* the value of a VT_BSTR parameter */
} SampleAlias;

typedef enum SampleOutputForm {
  SAMPLE_OUT_PLAIN, /* the value as it is */
  SAMPLE_OUT_BYTES, /* a size: the decimal byte count and "B" */
  SAMPLE_OUT_ONOFF  /* a switch: "on" or "off" */
} SampleOutputForm;

typedef struct SampleParamDesc {
  const GUID *ID;
  UINT32 Category;
  const OLECHAR *Caption;
  const OLECHAR *Key; /* null: not in the encoder property string */
  VARTYPE Type;
  UINT32 Flags;
  const SampleAlias *Aliases;
  UINT32 AliasCount;
  UINT32 DefaultAlias;        /* the alias Reset chooses, when there are aliases */
  UINT64 DefaultNumber;       /* otherwise the default of a number or switch */
  const OLECHAR *DefaultText; /* or of a text */
  UINT64 Min, Max;            /* 0: no bound; for a text the bounds limit its length */
  SampleOutputForm OutputForm;
} SampleParamDesc;

#define SAMPLE_COUNT(a) ((UINT32)(sizeof(a) / sizeof((a)[0])))
#define SAMPLE_VISIBLE (CPF_ACTIVE | CPF_ENABLED)

static const SampleAlias kLevels[] = {
    {L"@Store", 0, NULL},  {L"@Fastest", 1, NULL}, {L"@Fast", 3, NULL},
    {L"@Normal", 5, NULL}, {L"@Maximum", 7, NULL}, {L"@Ultra", 9, NULL},
};
static const SampleAlias kDictionarySizes[] = {
    {L"#64 KB", 64u << 10, NULL}, {L"#1 MB", 1u << 20, NULL}, {L"#16 MB", 16u << 20, NULL}, {L"#64 MB", 64u << 20, NULL},
};
static const SampleAlias kCodecLevels[] = {{L"@Fastest", 1, NULL}, {L"@Normal", 5, NULL}, {L"@Ultra", 9, NULL}};

static const SampleParamDesc kFormatParams[] = {
    {&CPID_LEVEL, CPC_COMPRESSION, L"@Compression level", L"x", VT_UI4, SAMPLE_VISIBLE | CPF_ALIAS_LIST | CPF_STRICT_ALIASES,
     kLevels, SAMPLE_COUNT(kLevels), 3, 0, NULL, 0, 0, SAMPLE_OUT_PLAIN},
    {&CPID_DICTIONARY, CPC_COMPRESSION, L"@Dictionary size", L"d", VT_UI8, SAMPLE_VISIBLE | CPF_ALIAS_LIST,
     kDictionarySizes, SAMPLE_COUNT(kDictionarySizes), 2, 0, NULL, 64u << 10, 1u << 30, SAMPLE_OUT_BYTES},
    {&CPID_FILE_TIMES, CPC_STORE_OPTIONS, L"Keep file times", L"tm", VT_BOOL, SAMPLE_VISIBLE, NULL, 0, 0, 1, NULL, 0,
     0, SAMPLE_OUT_ONOFF},
    {&CPID_LABEL, CPC_CONTAINER_OPTIONS, L"Archive label", L"lb", VT_BSTR, SAMPLE_VISIBLE | CPF_PLAIN_EDIT, NULL, 0, 0,
     0, L"sample", 0, 32, SAMPLE_OUT_PLAIN},
};

/* Inside the 7z format a codec is method 0 of the chain: its keys take the method's number, as
 * those of the built-in methods do ("0d"). */
static const SampleParamDesc kCodecParams[] = {
    {&CPID_LEVEL, CPC_COMPRESSION, L"@Compression level", L"x", VT_UI4, SAMPLE_VISIBLE | CPF_ALIAS_LIST | CPF_STRICT_ALIASES,
     kCodecLevels, SAMPLE_COUNT(kCodecLevels), 1, 0, NULL, 0, 0, SAMPLE_OUT_PLAIN},
    {&CPID_DICTIONARY, CPC_COMPRESSION, L"@Dictionary size", L"0d", VT_UI8, SAMPLE_VISIBLE | CPF_ALIAS_LIST,
     kDictionarySizes, SAMPLE_COUNT(kDictionarySizes), 1, 0, NULL, 64u << 10, 1u << 30, SAMPLE_OUT_BYTES},
};

/* ---------------------------------------------------------------------------------------------
 * The engine: a set over a table of descriptions */

typedef struct SampleSet SampleSet;

typedef struct SampleParam {
  const ICompressParameterAliasVtbl *lpVtbl; /* first: the interface pointer is the object */
  SampleSet *Owner;
  const SampleParamDesc *Desc;
  PROPVARIANT Value;        /* always of Desc->Type; a text is a system string of ours */
  PROPVARIANT Output;       /* the output form last lent out */
  PROPVARIANT *AliasValues; /* Desc->AliasCount values of Desc->Type */
} SampleParam;

struct SampleSet {
  const ICompressParameterSetVtbl *lpVtbl;
  ULONG Refs;
  BOOL OutputMode;
  BOOL OptionFlag;
  UINT32 Count;
  SampleParam *Params;
};

static void ClearValue(PROPVARIANT *v) {
  if (v->vt == VT_BSTR) SysFreeString(v->bstrVal);
  memset(v, 0, sizeof *v);
}

static int SetText(PROPVARIANT *v, const OLECHAR *text) {
  BSTR s = SysAllocString(text ? text : L"");
  if (!s) return 0;
  ClearValue(v);
  v->vt = VT_BSTR;
  v->bstrVal = s;
  return 1;
}

static void SetNumber(PROPVARIANT *v, VARTYPE type, UINT64 n) {
  ClearValue(v);
  v->vt = type;
  if (type == VT_UI4) v->ulVal = (ULONG)n;
  else if (type == VT_UI8) v->uhVal.QuadPart = n;
  else if (type == VT_BOOL) v->boolVal = n ? VARIANT_TRUE : VARIANT_FALSE;
}

static UINT64 NumberOf(const PROPVARIANT *v) {
  switch (v->vt) {
    case VT_UI4: return v->ulVal;
    case VT_UI8: return v->uhVal.QuadPart;
    case VT_BOOL: return v->boolVal != 0;
    default: return 0;
  }
}

static int SameValue(const PROPVARIANT *a, const PROPVARIANT *b) {
  if (a->vt != b->vt) return 0;
  if (a->vt == VT_BSTR) return wcscmp(a->bstrVal ? a->bstrVal : L"", b->bstrVal ? b->bstrVal : L"") == 0;
  return NumberOf(a) == NumberOf(b);
}

static int CaselessEqual(const OLECHAR *a, const OLECHAR *b) {
  for (; *a && *b; ++a, ++b)
    if (towlower((wint_t)*a) != towlower((wint_t)*b)) return 0;
  return *a == *b;
}

/* The text of a VT_BSTR as a number; 0 when it is none. */
static int ParseNumber(const OLECHAR *text, UINT64 *n) {
  UINT64 r = 0;
  if (!text || !*text) return 0;
  for (; *text; ++text) {
    if (*text < L'0' || *text > L'9' || r > (~(UINT64)0 - 9) / 10) return 0;
    r = r * 10 + (UINT64)(*text - L'0');
  }
  *n = r;
  return 1;
}

/* N in decimal, then SUFFIX, into TEXT (room for 20 digits and the suffix). */
static void FormatNumber(UINT64 n, const OLECHAR *suffix, OLECHAR *text) {
  OLECHAR digits[21];
  int i = 20;
  digits[i] = 0;
  do {
    digits[--i] = (OLECHAR)(L'0' + n % 10);
    n /= 10;
  } while (n);
  wcscpy(text, digits + i);
  wcscat(text, suffix);
}

/* VALUE converted to TYPE into OUT (a new value the caller clears); E_INVALIDARG when it cannot. */
static HRESULT Convert(const PROPVARIANT *value, VARTYPE type, PROPVARIANT *out) {
  UINT64 n = 0;
  memset(out, 0, sizeof *out);
  if (type == VT_BSTR) {
    OLECHAR digits[24];
    if (value->vt == VT_BSTR) return SetText(out, value->bstrVal) ? S_OK : E_OUTOFMEMORY;
    if (value->vt == VT_BOOL) return SetText(out, value->boolVal ? L"on" : L"off") ? S_OK : E_OUTOFMEMORY;
    if (value->vt != VT_UI4 && value->vt != VT_UI8) return E_INVALIDARG;
    FormatNumber(NumberOf(value), L"", digits);
    return SetText(out, digits) ? S_OK : E_OUTOFMEMORY;
  }
  if (value->vt == VT_BSTR) {
    const OLECHAR *t = value->bstrVal ? value->bstrVal : L"";
    if (type == VT_BOOL) {
      if (CaselessEqual(t, L"on") || CaselessEqual(t, L"yes")) n = 1;
      else if (!CaselessEqual(t, L"off") && !CaselessEqual(t, L"no")) return E_INVALIDARG;
    } else if (!ParseNumber(t, &n)) {
      return E_INVALIDARG;
    }
  } else if (value->vt == VT_UI4 || value->vt == VT_UI8 || value->vt == VT_BOOL) {
    n = NumberOf(value);
  } else {
    return E_INVALIDARG;
  }
  if (type == VT_UI4 && n > 0xFFFFFFFFu) return E_INVALIDARG;
  SetNumber(out, type, n);
  return S_OK;
}

static HRESULT CheckBounds(const SampleParamDesc *d, const PROPVARIANT *v) {
  const UINT64 n = v->vt == VT_BSTR ? (v->bstrVal ? wcslen(v->bstrVal) : 0) : NumberOf(v);
  if (v->vt == VT_BOOL) return S_OK;
  if (d->Min && n < d->Min) return E_INVALIDARG;
  if (d->Max && n > d->Max) return E_INVALIDARG;
  return S_OK;
}

/* Stores VALUE in P after conversion, bounds and, with strict aliases, the alias match. */
static HRESULT StoreValue(SampleParam *p, const PROPVARIANT *value) {
  const SampleParamDesc *d = p->Desc;
  PROPVARIANT converted;
  UINT32 i;
  HRESULT hr = Convert(value, d->Type, &converted);
  if (hr != S_OK) return hr;
  if (d->Flags & CPF_STRICT_ALIASES) {
    for (i = 0; i < d->AliasCount; ++i) {
      const PROPVARIANT *alias = &p->AliasValues[i];
      if (SameValue(alias, &converted) ||
          (alias->vt == VT_BSTR && CaselessEqual(alias->bstrVal, converted.bstrVal ? converted.bstrVal : L"")))
        break;
    }
    ClearValue(&converted);
    if (i == d->AliasCount) return E_INVALIDARG;
    /* The alias's own value, so a text takes the alias's exact letters. */
    hr = Convert(&p->AliasValues[i], d->Type, &converted);
    if (hr != S_OK) return hr;
  }
  hr = CheckBounds(d, &converted);
  if (hr != S_OK) {
    ClearValue(&converted);
    return hr;
  }
  ClearValue(&p->Value);
  p->Value = converted;
  return S_OK;
}

static void ResetParam(SampleParam *p) {
  const SampleParamDesc *d = p->Desc;
  PROPVARIANT v;
  memset(&v, 0, sizeof v);
  if (d->AliasCount) {
    if (Convert(&p->AliasValues[d->DefaultAlias], d->Type, &v) != S_OK) return;
  } else if (d->Type == VT_BSTR) {
    if (!SetText(&v, d->DefaultText)) return;
  } else {
    SetNumber(&v, d->Type, d->DefaultNumber);
  }
  ClearValue(&p->Value);
  p->Value = v;
}

/* The value as the encoder property string wants it, kept in P until the next call. */
static PROPVARIANT OutputValue(SampleParam *p) {
  OLECHAR text[32];
  if (!p->Owner->OutputMode || p->Desc->OutputForm == SAMPLE_OUT_PLAIN) return p->Value;
  if (p->Desc->OutputForm == SAMPLE_OUT_BYTES)
    FormatNumber(NumberOf(&p->Value), L"B", text);
  else
    wcscpy(text, NumberOf(&p->Value) ? L"on" : L"off");
  if (!SetText(&p->Output, text)) return p->Value;
  return p->Output;
}

static void FreeSet(SampleSet *set) {
  UINT32 i, k;
  for (i = 0; i < set->Count; ++i) {
    SampleParam *p = &set->Params[i];
    ClearValue(&p->Value);
    ClearValue(&p->Output);
    if (p->AliasValues)
      for (k = 0; k < p->Desc->AliasCount; ++k) ClearValue(&p->AliasValues[k]);
    free(p->AliasValues);
  }
  free(set->Params);
  free(set);
}

/* --- ICompressParameter and ICompressParameterAlias of one parameter */

static SampleParam *ParamOf(void *self) { return (SampleParam *)self; }

static HRESULT MOX_STDCALL ParamQueryInterface(ICompressParameter *self, const GUID *iid, void **obj) {
  SampleParam *p = ParamOf(self);
  if (!obj) return E_POINTER;
  *obj = NULL;
  if (!iid) return E_INVALIDARG;
  /* The alias face only while there are aliases: the dialog decides by it whether to show a list. */
  if (memcmp(iid, &IID_IMoxUnknown, sizeof(GUID)) && memcmp(iid, &IID_ICompressParameter, sizeof(GUID)) &&
      (memcmp(iid, &IID_ICompressParameterAlias, sizeof(GUID)) || p->Desc->AliasCount == 0))
    return E_NOINTERFACE;
  self->lpVtbl->AddRef(self);
  *obj = self;
  return S_OK;
}
/* A parameter shares its set's count: holding a parameter holds the set. */
static ULONG MOX_STDCALL ParamAddRef(ICompressParameter *self) {
  ICompressParameterSet *set = (ICompressParameterSet *)ParamOf(self)->Owner;
  return set->lpVtbl->AddRef(set);
}
static ULONG MOX_STDCALL ParamRelease(ICompressParameter *self) {
  ICompressParameterSet *set = (ICompressParameterSet *)ParamOf(self)->Owner;
  return set->lpVtbl->Release(set);
}
static void MOX_STDCALL ParamGetID(GUID *result, ICompressParameter *self) { *result = *ParamOf(self)->Desc->ID; }
static UINT32 MOX_STDCALL ParamGetCategory(ICompressParameter *self) { return ParamOf(self)->Desc->Category; }
static const OLECHAR *MOX_STDCALL ParamGetDisplayName(ICompressParameter *self) { return ParamOf(self)->Desc->Caption; }
static UINT32 MOX_STDCALL ParamGetFlags(ICompressParameter *self) { return ParamOf(self)->Desc->Flags; }
static VARTYPE MOX_STDCALL ParamGetVarType(ICompressParameter *self) { return ParamOf(self)->Desc->Type; }
static UINT32 MOX_STDCALL ParamGetIndent(ICompressParameter *self) {
  (void)self;
  return 0;
}
static UINT32 MOX_STDCALL ParamGetWidth(ICompressParameter *self) {
  (void)self;
  return 0;
}
static void Bound(PROPVARIANT *result, const SampleParamDesc *d, UINT64 bound) {
  memset(result, 0, sizeof *result);
  if (!bound) return;
  /* A text's bounds are lengths, given as numbers. */
  SetNumber(result, d->Type == VT_UI4 || d->Type == VT_BSTR ? VT_UI4 : VT_UI8, bound);
}
static void MOX_STDCALL ParamGetMinValue(PROPVARIANT *result, ICompressParameter *self) {
  Bound(result, ParamOf(self)->Desc, ParamOf(self)->Desc->Min);
}
static void MOX_STDCALL ParamGetMaxValue(PROPVARIANT *result, ICompressParameter *self) {
  Bound(result, ParamOf(self)->Desc, ParamOf(self)->Desc->Max);
}
static void MOX_STDCALL ParamGetValue(PROPVARIANT *result, ICompressParameter *self) {
  *result = OutputValue(ParamOf(self));
}
static HRESULT MOX_STDCALL ParamSetValue(ICompressParameter *self, const PROPVARIANT *value) {
  if (!value) return E_POINTER;
  return StoreValue(ParamOf(self), value);
}
static const OLECHAR *MOX_STDCALL ParamGetName(ICompressParameter *self) { return ParamOf(self)->Desc->Key; }
static UINT32 MOX_STDCALL ParamGetAliasCount(ICompressParameterAlias *self) { return ParamOf(self)->Desc->AliasCount; }
static UINT32 MOX_STDCALL ParamGetAliasIndex(ICompressParameterAlias *self) {
  SampleParam *p = ParamOf(self);
  UINT32 i;
  for (i = 0; i < p->Desc->AliasCount; ++i)
    if (SameValue(&p->AliasValues[i], &p->Value)) return i;
  return 0;
}
static const OLECHAR *MOX_STDCALL ParamGetAliasDisplayName(ICompressParameterAlias *self, UINT32 index) {
  return index < ParamOf(self)->Desc->AliasCount ? ParamOf(self)->Desc->Aliases[index].Caption : NULL;
}
static void MOX_STDCALL ParamGetAliasValue(PROPVARIANT *result, ICompressParameterAlias *self, UINT32 index) {
  SampleParam *p = ParamOf(self);
  if (index < p->Desc->AliasCount) *result = p->AliasValues[index];
  else memset(result, 0, sizeof *result);
}

static const ICompressParameterAliasVtbl kParamTable = {
    {ParamQueryInterface, ParamAddRef, ParamRelease, ParamGetID, ParamGetCategory, ParamGetDisplayName, ParamGetFlags,
     ParamGetVarType, ParamGetIndent, ParamGetWidth, ParamGetMinValue, ParamGetMaxValue, ParamGetValue, ParamSetValue,
     ParamGetName},
    ParamGetAliasCount,
    ParamGetAliasIndex,
    ParamGetAliasDisplayName,
    ParamGetAliasValue,
};

/* --- ICompressParameterSet */

static SampleSet *SetOf(ICompressParameterSet *self) { return (SampleSet *)self; }

static HRESULT MOX_STDCALL SetQueryInterface(ICompressParameterSet *self, const GUID *iid, void **obj) {
  if (!obj) return E_POINTER;
  *obj = NULL;
  if (!iid) return E_INVALIDARG;
  if (memcmp(iid, &IID_IMoxUnknown, sizeof(GUID)) && memcmp(iid, &IID_ICompressParameterSet, sizeof(GUID)))
    return E_NOINTERFACE;
  self->lpVtbl->AddRef(self);
  *obj = self;
  return S_OK;
}
static ULONG MOX_STDCALL SetAddRef(ICompressParameterSet *self) { return SAMPLE_INCREMENT(&SetOf(self)->Refs); }
static ULONG MOX_STDCALL SetRelease(ICompressParameterSet *self) {
  const ULONG n = SAMPLE_DECREMENT(&SetOf(self)->Refs);
  if (n == 0) FreeSet(SetOf(self));
  return n;
}
static void MOX_STDCALL SetSetOptionFlag(ICompressParameterSet *self, BOOL value) { SetOf(self)->OptionFlag = value; }
static void MOX_STDCALL SetReset(ICompressParameterSet *self) {
  UINT32 i;
  for (i = 0; i < SetOf(self)->Count; ++i) ResetParam(&SetOf(self)->Params[i]);
}
static UINT32 MOX_STDCALL SetGetCount(ICompressParameterSet *self) { return SetOf(self)->Count; }
static HRESULT MOX_STDCALL SetGetItemID(ICompressParameterSet *self, UINT32 index, GUID *id) {
  if (!id) return E_POINTER;
  if (index >= SetOf(self)->Count) return E_INVALIDARG;
  *id = *SetOf(self)->Params[index].Desc->ID;
  return S_OK;
}
static HRESULT MOX_STDCALL SetQueryItem(ICompressParameterSet *self, const GUID *id, const GUID *iid, void **obj) {
  UINT32 i;
  if (!obj) return E_POINTER;
  *obj = NULL;
  if (!id) return E_INVALIDARG;
  for (i = 0; i < SetOf(self)->Count; ++i) {
    ICompressParameter *p = (ICompressParameter *)&SetOf(self)->Params[i];
    if (memcmp(id, SetOf(self)->Params[i].Desc->ID, sizeof(GUID)) == 0) return p->lpVtbl->QueryInterface(p, iid, obj);
  }
  return E_INVALIDARG;
}
static void MOX_STDCALL SetSetOutputMode(ICompressParameterSet *self, BOOL value) { SetOf(self)->OutputMode = value; }

static const ICompressParameterSetVtbl kSetTable = {
    SetQueryInterface, SetAddRef, SetRelease, SetSetOptionFlag, SetReset, SetGetCount, SetGetItemID, SetQueryItem,
    SetSetOutputMode,
};

/* A new set over COUNT descriptions, reset to its defaults, with one reference; null when memory
 * runs out. */
static ICompressParameterSet *NewSet(const SampleParamDesc *descs, UINT32 count) {
  SampleSet *set = (SampleSet *)calloc(1, sizeof(SampleSet));
  UINT32 i, k;
  if (!set) return NULL;
  set->lpVtbl = &kSetTable;
  set->Refs = 1;
  set->Params = (SampleParam *)calloc(count, sizeof(SampleParam));
  if (!set->Params) {
    free(set);
    return NULL;
  }
  set->Count = count;
  for (i = 0; i < count; ++i) {
    SampleParam *p = &set->Params[i];
    const SampleParamDesc *d = &descs[i];
    p->lpVtbl = &kParamTable;
    p->Owner = set;
    p->Desc = d;
    if (d->AliasCount) {
      p->AliasValues = (PROPVARIANT *)calloc(d->AliasCount, sizeof(PROPVARIANT));
      if (!p->AliasValues) break;
      for (k = 0; k < d->AliasCount; ++k) {
        if (d->Type == VT_BSTR) SetText(&p->AliasValues[k], d->Aliases[k].Text);
        else SetNumber(&p->AliasValues[k], d->Type, d->Aliases[k].Number);
      }
    }
  }
  if (i < count) {
    FreeSet(set);
    return NULL;
  }
  SetReset((ICompressParameterSet *)set);
  return (ICompressParameterSet *)set;
}

/* ---------------------------------------------------------------------------------------------
 * The module's exports */

static HRESULT PutText(PROPVARIANT *value, const OLECHAR *text) {
  value->bstrVal = SysAllocString(text);
  if (!value->bstrVal) return E_OUTOFMEMORY;
  value->vt = VT_BSTR;
  return S_OK;
}
/* A class ID travels as a VT_BSTR of its 16 bytes. */
static HRESULT PutClassID(PROPVARIANT *value, const GUID *id) {
  value->bstrVal = SysAllocStringByteLen((const char *)id, sizeof(GUID));
  if (!value->bstrVal) return E_OUTOFMEMORY;
  value->vt = VT_BSTR;
  return S_OK;
}
static HRESULT PutBool(PROPVARIANT *value, int b) {
  value->vt = VT_BOOL;
  value->boolVal = b ? VARIANT_TRUE : VARIANT_FALSE;
  return S_OK;
}

/* Property 0, the interface type: 0 says this module's tables have the layout the program calls
 * through (no virtual destructor in IUnknown). Without it the program on Linux asks for no sets. */
SAMPLE_EXPORT HRESULT MOX_STDCALL GetModuleProp(PROPID propID, PROPVARIANT *value) {
  if (!value) return E_POINTER;
  memset(value, 0, sizeof *value);
  if (propID == 0) {
    value->vt = VT_UI4;
    value->ulVal = 0;
  }
  return S_OK;
}

SAMPLE_EXPORT HRESULT MOX_STDCALL GetNumberOfFormats(UINT32 *count) {
  if (!count) return E_POINTER;
  *count = 1;
  return S_OK;
}

/* Handler properties the program reads: 0 the name, 1 the class ID, 4 whether it can write. */
SAMPLE_EXPORT HRESULT MOX_STDCALL GetHandlerProperty2(UINT32 index, PROPID propID, PROPVARIANT *value) {
  if (!value) return E_POINTER;
  if (index != 0) return E_INVALIDARG;
  memset(value, 0, sizeof *value);
  switch (propID) {
    case 0: return PutText(value, L"Sample");
    case 1: return PutClassID(value, &CLSID_SampleFormat);
    case 4: return PutBool(value, 1);
    default: return S_OK;
  }
}

SAMPLE_EXPORT HRESULT MOX_STDCALL GetNumberOfMethods(UINT32 *count) {
  if (!count) return E_POINTER;
  *count = 1;
  return S_OK;
}

/* Method properties the program reads: 0 the ID, 1 the name, 3 the encoder class ID, 8 whether
 * there is an encoder (the 7z format lists only codecs with one). */
SAMPLE_EXPORT HRESULT MOX_STDCALL GetMethodProperty(UINT32 index, PROPID propID, PROPVARIANT *value) {
  if (!value) return E_POINTER;
  if (index != 0) return E_INVALIDARG;
  memset(value, 0, sizeof *value);
  switch (propID) {
    case 0:
      value->vt = VT_UI8;
      value->uhVal.QuadPart = SAMPLE_CODEC_ID;
      return S_OK;
    case 1: return PutText(value, L"SampleCodec");
    case 3: return PutClassID(value, &CLSID_SampleEncoder);
    case 7: return PutBool(value, 0);
    case 8: return PutBool(value, 1);
    default: return S_OK;
  }
}

/* The program asks for a format's set with the format's class ID, and for a codec's set with the
 * codec's encoder class ID, both times for ICompressParameterSet. */
SAMPLE_EXPORT HRESULT MOX_STDCALL CreateObject(const GUID *clsid, const GUID *iid, void **out) {
  ICompressParameterSet *set;
  HRESULT hr;
  if (!clsid || !iid || !out) return E_POINTER;
  *out = NULL;
  if (memcmp(clsid, &CLSID_SampleFormat, sizeof(GUID)) == 0) set = NewSet(kFormatParams, SAMPLE_COUNT(kFormatParams));
  else if (memcmp(clsid, &CLSID_SampleEncoder, sizeof(GUID)) == 0) set = NewSet(kCodecParams, SAMPLE_COUNT(kCodecParams));
  else return CLASS_E_CLASSNOTAVAILABLE;
  if (!set) return E_OUTOFMEMORY;
  hr = set->lpVtbl->QueryInterface(set, iid, out);
  set->lpVtbl->Release(set);
  return hr;
}
