// mox7zUtils: the layer every COM-style object stands on.
//
// - TmoxInterfacedObject: an atomically reference-counted object that starts at 0 and destroys
//   itself when the count returns to 0. Its interfaces are TmoxInterfaceSlot members whose
//   function tables are static thunk tables.
// - The error convention: inside the system failures are exceptions (EOleSysError carries an
//   HRESULT); every interface thunk catches at its boundary with ExceptionToHResult.
// - The PROPVARIANT helpers that clear, convert and read parameter values.
//
//   TmoxPropVariant v;
//   CheckHResult(PropConvert(source, VT_UI4, v));   // E_INVALIDARG raises
//   std::uint32_t n = v->ulVal;
#pragma once

#include <atomic>
#include <cstdint>
#include <exception>
#include <new>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "moxTypes.h"

// ---------------------------------------------------------------------------------------------
// Failures

// A silent cancellation.
class EAbort : public std::exception {
 public:
  const char *what() const noexcept override { return "Operation aborted"; }
};

// A failed HRESULT; raised with an empty message, only the code matters.
class EOleSysError : public std::exception {
 public:
  explicit EOleSysError(HRESULT code) noexcept : ErrorCode(code) {}
  const char *what() const noexcept override { return ""; }
  HRESULT ErrorCode;
};

// A module's answer that could not be used, naming the module file and the call:
// "7z.so: GetHandlerProperty2(3, class ID): 0x80070057". Caught as EOleSysError it is its code.
class EmoxModuleError : public EOleSysError {
 public:
  EmoxModuleError(std::wstring AMessage, HRESULT code);
  const char *what() const noexcept override { return FWhat.c_str(); }
  const std::wstring &Message() const noexcept { return FMessage; }

 private:
  std::wstring FMessage;
  std::string FWhat;  // FMessage in UTF-8
};

// Who hears of module answers that could not be used (the command-line companion prints them; the
// dialog leaves such entries out without a word). Nobody by default; the handler must not raise.
using TmoxModuleProblemHandler = void (*)(const std::wstring &AMessage);
TmoxModuleProblemHandler SetModuleProblemHandler(TmoxModuleProblemHandler AHandler) noexcept;
void ReportModuleProblem(const std::wstring &AMessage) noexcept;
// "x.so: cannot be loaded: " and the system's words, or its code where it has none; called right
// after the failed load, on its thread.
void ReportModuleNotLoaded(const std::wstring &AFileName, std::uint32_t AError) noexcept;

// The file name of a path, without its folder (either separator).
std::wstring FileNameOf(const std::wstring &APath);

// One call into a module, as errors name it: the module's file name, the export or method, the
// index of the entry asked about and the property ("7z.so: GetMethodProperty(12, name)").
struct TmoxModuleCall {
  const std::wstring &ModulePath;
  const wchar_t *Operation;
  UINT32 Index;
  const wchar_t *Property;
  std::wstring Text() const;
};
// Reports the failed call with its code and raises EmoxModuleError.
[[noreturn]] void RaiseModuleError(const TmoxModuleCall &ACall, HRESULT code);
// The same for the failure AERROR; a failure with words of its own adds them after the code.
[[noreturn]] void RaiseModuleError(const TmoxModuleCall &ACall, const std::exception_ptr &AError);

// An operating-system error: a Win32 code on Windows, errno (or a code of src/platform) on Linux.
class EOSError : public std::exception {
 public:
  explicit EOSError(std::uint32_t code) noexcept : ErrorCode(code) {}
  const char *what() const noexcept override { return "Operating system error"; }
  std::uint32_t ErrorCode;
};

// An argument the callee refuses.
class EArgumentError : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

// A null pointer where an out-parameter was expected (CheckPointer).
class EInvalidPointer : public std::exception {
 public:
  const char *what() const noexcept override { return "Invalid pointer operation"; }
};

// Text that is not the number it should be (PropToInt64).
class EConvertError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

[[noreturn]] void RaiseHResult(HRESULT code);

// Raises EOleSysError for a failure code; success codes (S_FALSE included) pass through.
inline HRESULT CheckHResult(HRESULT code) {
  if (FAILED(code)) RaiseHResult(code);
  return code;
}

template <class T>
T *CheckPointer(T *p) {
  if (!p) throw EInvalidPointer();
  return p;
}

// The HRESULT an exception stands for at an interface boundary.
HRESULT ExceptionToHResult(const std::exception_ptr &e) noexcept;
// The same for the exception being handled; call it inside catch (...).
inline HRESULT CurrentExceptionToHResult() noexcept { return ExceptionToHResult(std::current_exception()); }

// ---------------------------------------------------------------------------------------------
// Reference-counted objects and their interfaces

// One interface an object implements: the binary face a caller sees (its first member points at
// the function table) followed by the object behind it, which the thunks find with From.
template <class Interface, class Owner>
struct TmoxInterfaceSlot {
  Interface Face;
  Owner *Self;

  template <class Vtbl>
  TmoxInterfaceSlot(const Vtbl *table, Owner *self) noexcept : Face{table}, Self(self) {}
  TmoxInterfaceSlot(const TmoxInterfaceSlot &) = delete;
  TmoxInterfaceSlot &operator=(const TmoxInterfaceSlot &) = delete;

  Interface *Get() noexcept { return &Face; }
  // Any interface pointer handed out from this slot (a parent interface included) leads back here.
  template <class Any>
  static Owner *From(Any *face) noexcept {
    return reinterpret_cast<TmoxInterfaceSlot *>(face)->Self;
  }
};

class TmoxInterfacedObject {
 public:
  TmoxInterfacedObject(const TmoxInterfacedObject &) = delete;
  TmoxInterfacedObject &operator=(const TmoxInterfacedObject &) = delete;

  ULONG AddRef() noexcept;
  // Destroys the object when the count returns to 0.
  ULONG Release() noexcept;
  LONG RefCount() const noexcept { return FRefCount.load(); }

  // S_OK with Obj set and one reference added, or E_NOINTERFACE with Obj null. Subclasses
  // override it to refuse interfaces they list but do not offer.
  virtual HRESULT QueryInterface(const GUID &iid, void **obj);

 protected:
  TmoxInterfacedObject() = default;
  virtual ~TmoxInterfacedObject() = default;
  // Runs once, with the object still whole, when the last reference is released.
  virtual void BeforeDestruction() {}

  // The table of implemented interfaces: the interface pointer for IID, or null.
  virtual void *FindInterface(const GUID &iid) noexcept = 0;

 private:
  std::atomic<LONG> FRefCount{0};
};

// The three IUnknown slots of a face that a TmoxInterfaceSlot of a TmoxInterfacedObject serves:
// every reference-counted object's function tables start with these.
template <class Slot, class Face>
HRESULT MOX_STDCALL ObjectQueryInterface(Face *self, const GUID *iid, void **obj) {
  if (!obj) return E_POINTER;
  *obj = nullptr;
  if (!iid) return E_INVALIDARG;
  try {
    return Slot::From(self)->QueryInterface(*iid, obj);
  } catch (...) {
    *obj = nullptr;
    return CurrentExceptionToHResult();
  }
}
template <class Slot, class Face>
ULONG MOX_STDCALL ObjectAddRef(Face *self) {
  return Slot::From(self)->AddRef();
}
template <class Slot, class Face>
ULONG MOX_STDCALL ObjectRelease(Face *self) {
  return Slot::From(self)->Release();
}

// An owning reference to an object of ours (not through an interface table).
template <class T>
class TmoxRef {
 public:
  TmoxRef() noexcept = default;
  TmoxRef(T *p) noexcept : FPtr(p) {  // NOLINT: implicit, like an interface assignment
    if (FPtr) FPtr->AddRef();
  }
  TmoxRef(const TmoxRef &o) noexcept : TmoxRef(o.FPtr) {}
  TmoxRef(TmoxRef &&o) noexcept : FPtr(o.FPtr) { o.FPtr = nullptr; }
  template <class U>
  TmoxRef(TmoxRef<U> o) noexcept : FPtr(o.Detach()) {}
  ~TmoxRef() { reset(); }
  TmoxRef &operator=(TmoxRef o) noexcept {
    std::swap(FPtr, o.FPtr);
    return *this;
  }

  // Drops the held reference (lower case like the standard's smart pointers).
  void reset() noexcept {
    if (T *p = FPtr) {
      FPtr = nullptr;
      p->Release();
    }
  }
  // Hands the reference over to the caller.
  T *Detach() noexcept {
    T *p = FPtr;
    FPtr = nullptr;
    return p;
  }
  T *Get() const noexcept { return FPtr; }
  T *operator->() const noexcept { return FPtr; }
  T &operator*() const noexcept { return *FPtr; }
  explicit operator bool() const noexcept { return FPtr != nullptr; }

 private:
  T *FPtr = nullptr;
};

// ---------------------------------------------------------------------------------------------
// PROPVARIANT helpers

// Releases V's content and sets V.vt to VT_EMPTY; E_INVALIDARG (V untouched) for other types.
HRESULT PropClear(PROPVARIANT &v) noexcept;
// Dest := Source converted to VT_BSTR, VT_BOOL, VT_UI4 or VT_UI8. On E_INVALIDARG Dest is untouched.
HRESULT PropConvert(const PROPVARIANT &source, VARTYPE type, PROPVARIANT &dest);
HRESULT PropToString(const PROPVARIANT &v, std::wstring &s);
// The characters of a system string, bounded by its length prefix and its first zero: a module's
// string whose byte length is no whole number of characters has no aligned terminating zero.
std::wstring BstrText(BSTR text);
HRESULT PropToInt64(const PROPVARIANT &v, std::int64_t &n);
HRESULT PropToBoolean(const PROPVARIANT &v, bool &b);
HRESULT PropToGUID(const PROPVARIANT &v, GUID &g);
// True when S is "off", "no", "on" or "yes" (any case); B is then set, otherwise left alone.
bool TextToBoolean(const wchar_t *s, bool &b);

// An owned PROPVARIANT: cleared when replaced and when it goes out of scope.
class TmoxPropVariant {
 public:
  TmoxPropVariant() noexcept : FValue{} {}
  TmoxPropVariant(TmoxPropVariant &&o) noexcept : FValue(o.FValue) { o.FValue = PROPVARIANT{}; }
  TmoxPropVariant &operator=(TmoxPropVariant &&o) noexcept {
    std::swap(FValue, o.FValue);
    return *this;
  }
  ~TmoxPropVariant() { PropClear(FValue); }

  PROPVARIANT &operator*() noexcept { return FValue; }
  const PROPVARIANT &operator*() const noexcept { return FValue; }
  PROPVARIANT *operator->() noexcept { return &FValue; }
  const PROPVARIANT *operator->() const noexcept { return &FValue; }
  // Clears the old value first, so an out-parameter never leaks what was there.
  PROPVARIANT *Put() noexcept {
    PropClear(FValue);
    return &FValue;
  }

 private:
  PROPVARIANT FValue;
};

// The value of a PROPVARIANT handed over to the caller, who then owns any string in it.
inline PROPVARIANT DetachProp(TmoxPropVariant &AValue) noexcept {
  const PROPVARIANT v = *AValue;
  *AValue = PROPVARIANT{};
  return v;
}

// The work of ReadModuleValue (below) without raising: false when AAccept refused the module's
// result; otherwise AResult is the conversion's failure, else the clear's, else S_OK. Only what ARead,
// AAccept or AConvert raise themselves leaves it; the value is cleared on every path.
template <class Read, class Accept, class Convert>
bool ReadModuleValueResult(HRESULT &AResult, Read &&ARead, Accept &&AAccept, Convert &&AConvert) {
  TmoxPropVariant value;
  if (!AAccept(ARead(value.Put()))) return false;
  const HRESULT converted = AConvert(static_cast<const PROPVARIANT &>(*value));
  const HRESULT cleared = PropClear(*value);
  AResult = FAILED(converted) ? converted : FAILED(cleared) ? cleared : S_OK;
  return true;
}

// Reads one value a module hands over, converts it and clears it on every path, also when the
// conversion raises. ARead fills the PROPVARIANT it is given and returns the module's result; when
// AAccept(result) is false nothing is converted and the result is false. A conversion or a clear
// that fails raises its HRESULT.
//
//   ReadModuleValue([&](PROPVARIANT *v) { return getProperty(index, 1, v); }, Succeeded,
//                   [&](const PROPVARIANT &v) { return PropToString(v, name); });
template <class Read, class Accept, class Convert>
bool ReadModuleValue(Read &&ARead, Accept &&AAccept, Convert &&AConvert) {
  HRESULT result = S_OK;
  if (!ReadModuleValueResult(result, std::forward<Read>(ARead), std::forward<Accept>(AAccept),
                             std::forward<Convert>(AConvert)))
    return false;
  CheckHResult(result);
  return true;
}
inline bool Succeeded(HRESULT hr) noexcept { return SUCCEEDED(hr); }

// ReadModuleValue for the call ACALL: a value that cannot be converted raises EmoxModuleError,
// which names the module and the call.
template <class Read, class Accept, class Convert>
bool ReadModuleValue(const TmoxModuleCall &ACall, Read &&ARead, Accept &&AAccept, Convert &&AConvert) {
  HRESULT result = S_OK;
  bool accepted = false;
  try {
    accepted = ReadModuleValueResult(result, std::forward<Read>(ARead), std::forward<Accept>(AAccept),
                                     std::forward<Convert>(AConvert));
  } catch (const EmoxModuleError &) {
    throw;
  } catch (const std::bad_alloc &) {
    throw;
  } catch (...) {
    RaiseModuleError(ACall, std::current_exception());
  }
  // A refused conversion is reported with its code straight away, as the error it would have become
  // had it been raised and caught above.
  if (accepted && FAILED(result)) RaiseModuleError(ACall, result);
  return accepted;
}

// The largest number of entries (formats, methods, hashers, parameters, aliases) a module's count
// is believed for. No real module comes near it; a larger count is an answer gone wrong, and
// walking or allocating that many entries would stall or exhaust the program.
constexpr UINT32 kMaxModuleCount = 4096;
inline bool PlausibleCount(UINT32 ACount) noexcept { return ACount <= kMaxModuleCount; }

// An owned system string.
class TmoxBstr {
 public:
  TmoxBstr() noexcept = default;
  explicit TmoxBstr(const wchar_t *text);  // raises E_OUTOFMEMORY when allocation fails
  TmoxBstr(const TmoxBstr &) = delete;
  TmoxBstr &operator=(const TmoxBstr &) = delete;
  ~TmoxBstr() { SysFreeString(FText); }
  BSTR Get() const noexcept { return FText; }
  BSTR Detach() noexcept {
    BSTR t = FText;
    FText = nullptr;
    return t;
  }

 private:
  BSTR FText = nullptr;
};

// Small constructors of borrowed values (no system string is allocated).
inline PROPVARIANT PropUI4(std::uint32_t n) noexcept {
  PROPVARIANT v{};
  v.vt = VT_UI4;
  v.ulVal = n;
  return v;
}
inline PROPVARIANT PropUI8(std::uint64_t n) noexcept {
  PROPVARIANT v{};
  v.vt = VT_UI8;
  v.uhVal.QuadPart = n;
  return v;
}
inline PROPVARIANT PropBool(bool b) noexcept {
  PROPVARIANT v{};
  v.vt = VT_BOOL;
  v.boolVal = b ? VARIANT_TRUE : VARIANT_FALSE;
  return v;
}
// The text stays owned by the caller; it must be a system string when the callee may ask its length.
inline PROPVARIANT PropBstr(BSTR text) noexcept {
  PROPVARIANT v{};
  v.vt = VT_BSTR;
  v.bstrVal = text;
  return v;
}

// A GUID in the form {XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}, upper-case hexadecimal.
std::wstring GUIDToString(const GUID &g);

// N as decimal text with a minus sign when negative, as std::to_wstring writes it; written
// directly, as the sets write hundreds of alias captions and sizes while they are built.
std::wstring DecimalText(std::int64_t N);

// A system string in static storage: fixed texts handed out as borrowed values (never freed),
// with the length prefix a caller may read.
template <std::size_t N>
struct TmoxFixedBstr {
  UINT ByteLength;
  OLECHAR Text[N];

  constexpr TmoxFixedBstr(const wchar_t (&text)[N]) noexcept
      : ByteLength(static_cast<UINT>((N - 1) * sizeof(OLECHAR))), Text{} {
    for (std::size_t i = 0; i < N; ++i) Text[i] = text[i];
  }
  BSTR Get() const noexcept { return const_cast<BSTR>(Text); }
};

// The growth rule of the program's dynamic lists: by 4 while the capacity is below 9, by 16 up to
// 64, by a quarter above that.
constexpr std::size_t GrowCapacity(std::size_t capacity) noexcept {
  return capacity + (capacity > 64 ? capacity / 4 : capacity > 8 ? 16 : 4);
}

// Makes room for one more element by the growth rule.
template <class T>
void ReserveForAppend(std::vector<T> &list) {
  if (list.size() == list.capacity()) list.reserve(GrowCapacity(list.capacity()));
}
