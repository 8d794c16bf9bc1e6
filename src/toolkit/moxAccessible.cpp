/*
 * Answers a WM_GETOBJECT request with a COM object wrapped round the system's standard one.
 * AnswerAccessibleClient first turns away requests and controls that need no wrapper, then has
 * LresultFromObject turn a new TControlAccessible into the message result. Later client calls
 * reach that wrapper, which finds the control again through its window handle for a role or name
 * query and forwards the rest, so it may outlive the control. MnemonicFreeText stands apart as a
 * plain text helper for captions.
 */
#include "moxAccessible.h"

#include <objbase.h>
#include <oleacc.h>
#include <oleidl.h>

#include <atomic>
#include <new>
#include <string>

#include "moxControls.h"

namespace {

using TCreateStdAccessibleObject = HRESULT(WINAPI *)(HWND, LONG, REFIID, void **);
using TLresultFromObject = LRESULT(WINAPI *)(REFIID, WPARAM, LPUNKNOWN);

// Either pointer stays null when the folder, the library or the export is not found, so a caller
// tests both before use.
struct TOleAccFunctions {
  TCreateStdAccessibleObject CreateStdAccessibleObject = nullptr;
  TLresultFromObject LresultFromObject = nullptr;
};

template <class TFunction>
TFunction Lookup(HMODULE Module, const char *Name) noexcept {
  // The step through void * avoids compiler warnings about casting between unrelated function
  // pointer types. A missing export comes back as null.
  return reinterpret_cast<TFunction>(reinterpret_cast<void *>(GetProcAddress(Module, Name)));
}

// oleacc.dll of the system folder (never a file of that name beside the program, where modules are
// put), loaded on first use and kept until the program ends.
const TOleAccFunctions &OleAcc() noexcept {
  // A static local is initialised once even when several threads ask first. A failed load is kept
  // too, so it is not tried again.
  static const TOleAccFunctions functions = [] {
    TOleAccFunctions f;
    wchar_t folder[MAX_PATH];
    const UINT length = GetSystemDirectoryW(folder, MAX_PATH);
    // GetSystemDirectoryW returns 0 on failure and the size it needs when the buffer is too small;
    // in both cases the folder text is unusable.
    if (length == 0 || length >= MAX_PATH) return f;
    const std::wstring path = std::wstring(folder, length) + L"\\oleacc.dll";
    HMODULE module = LoadLibraryW(path.c_str());
    if (!module) return f;
    f.CreateStdAccessibleObject = Lookup<TCreateStdAccessibleObject>(module, "CreateStdAccessibleObject");
    f.LresultFromObject = Lookup<TLresultFromObject>(module, "LresultFromObject");
    return f;
  }();
  return functions;
}

// LresultFromObject hands the object over through COM, which the asking thread (the window's) must
// have started. It stays started for the thread's life: clients may call back at any time.
bool ComStartedForThread() noexcept {
  // One flag for each thread, so CoInitializeEx runs on a thread's first request and later
  // requests read the stored outcome.
  thread_local const bool started = [] {
    const HRESULT hr = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    return SUCCEEDED(hr) || hr == RPC_E_CHANGED_MODE;  // already started as multi-threaded: usable too
  }();
  return started;
}

// Any other child id names a part inside the control, such as a list item, and the control's own
// role and name do not apply to it.
bool IsSelf(const VARIANT &Child) noexcept { return Child.vt == VT_I4 && Child.lVal == CHILDID_SELF; }

// The client object of one control's window: role and name of the whole object from the control,
// asked each time (a caption may change while a client holds the object); everything else, and
// role and name of its children, from the system's standard object of the window.
class TControlAccessible final : public IAccessible, public IOleWindow, public IEnumVARIANT {
public:
  TControlAccessible(HWND AWnd, IAccessible *AStandard) noexcept : FWnd(AWnd), FStandard(AStandard) {
    // The wrapper holds its own reference, which lets AnswerAccessibleClient release its one right
    // after construction.
    FStandard->AddRef();
    // The result needs no check: on failure the pointer is null, and QueryInterface then refuses
    // IEnumVARIANT to clients.
    FStandard->QueryInterface(__uuidof(IEnumVARIANT), reinterpret_cast<void **>(&FStandardEnum));
  }
  TControlAccessible(const TControlAccessible &) = delete;
  TControlAccessible &operator=(const TControlAccessible &) = delete;

  // IUnknown
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID Iid, void **Object) override {
    if (!Object) return E_POINTER;
    *Object = nullptr;
    // Three base interfaces each bring an IUnknown, but COM identity requires the same pointer for
    // every IUnknown query, so the IAccessible branch serves them all.
    if (Iid == __uuidof(IUnknown) || Iid == __uuidof(IDispatch) || Iid == __uuidof(IAccessible))
      *Object = static_cast<IAccessible *>(this);
    else if (Iid == __uuidof(IOleWindow))
      *Object = static_cast<IOleWindow *>(this);
    else if (Iid == __uuidof(IEnumVARIANT) && FStandardEnum)
      *Object = static_cast<IEnumVARIANT *>(this);
    else
      return E_NOINTERFACE;
    AddRef();
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++FRefCount; }
  ULONG STDMETHODCALLTYPE Release() override {
    // The count is copied first because FRefCount is gone once the object has deleted itself.
    const ULONG count = --FRefCount;
    if (count == 0) delete this;
    return count;
  }

  // IDispatch
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT *Count) override { return FStandard->GetTypeInfoCount(Count); }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT Index, LCID Locale, ITypeInfo **Info) override {
    return FStandard->GetTypeInfo(Index, Locale, Info);
  }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID Iid, LPOLESTR *Names, UINT Count, LCID Locale,
                                          DISPID *Ids) override {
    return FStandard->GetIDsOfNames(Iid, Names, Count, Locale, Ids);
  }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID Id, REFIID Iid, LCID Locale, WORD Flags, DISPPARAMS *Params,
                                   VARIANT *Result, EXCEPINFO *Exception, UINT *ArgError) override {
    return FStandard->Invoke(Id, Iid, Locale, Flags, Params, Result, Exception, ArgError);
  }

  // IAccessible: the two answers of the control
  HRESULT STDMETHODCALLTYPE get_accRole(VARIANT Child, VARIANT *Role) override {
    // For a child id or a null Role the control stays null, and the call falls through to the
    // standard object.
    TmoxWinControl *control = IsSelf(Child) && Role ? Control() : nullptr;
    // Role 0 means the control gives none of its own, so the standard role is reported.
    if (const LONG role = control ? control->GetAccessibleRole() : 0) {
      VariantInit(Role);
      Role->vt = VT_I4;
      Role->lVal = role;
      return S_OK;
    }
    return FStandard->get_accRole(Child, Role);
  }
  HRESULT STDMETHODCALLTYPE get_accName(VARIANT Child, BSTR *Name) override {
    TmoxWinControl *control = IsSelf(Child) && Name ? Control() : nullptr;
    try {
      std::wstring name;
      // The return value decides, not the text: an empty name returned with true is still handed
      // out as the answer.
      if (control && control->GetAccessibleName(name)) {
        *Name = SysAllocStringLen(name.data(), static_cast<UINT>(name.size()));
        // The BSTR belongs to the client from here on. SysAllocStringLen signals a lack of memory
        // with null.
        return *Name ? S_OK : E_OUTOFMEMORY;
      }
    } catch (...) {
      // C++ exceptions must not cross a COM call, so whatever was thrown becomes an HRESULT.
      return E_OUTOFMEMORY;
    }
    return FStandard->get_accName(Child, Name);
  }

  // IAccessible: the system's answers
  HRESULT STDMETHODCALLTYPE get_accParent(IDispatch **Parent) override { return FStandard->get_accParent(Parent); }
  HRESULT STDMETHODCALLTYPE get_accChildCount(long *Count) override { return FStandard->get_accChildCount(Count); }
  HRESULT STDMETHODCALLTYPE get_accChild(VARIANT Child, IDispatch **Object) override {
    return FStandard->get_accChild(Child, Object);
  }
  HRESULT STDMETHODCALLTYPE get_accValue(VARIANT Child, BSTR *Value) override {
    return FStandard->get_accValue(Child, Value);
  }
  HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT Child, BSTR *Description) override {
    return FStandard->get_accDescription(Child, Description);
  }
  HRESULT STDMETHODCALLTYPE get_accState(VARIANT Child, VARIANT *State) override {
    return FStandard->get_accState(Child, State);
  }
  HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT Child, BSTR *Help) override { return FStandard->get_accHelp(Child, Help); }
  HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR *File, VARIANT Child, long *Topic) override {
    return FStandard->get_accHelpTopic(File, Child, Topic);
  }
  HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT Child, BSTR *Shortcut) override {
    return FStandard->get_accKeyboardShortcut(Child, Shortcut);
  }
  HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT *Child) override { return FStandard->get_accFocus(Child); }
  HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT *Children) override {
    return FStandard->get_accSelection(Children);
  }
  HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT Child, BSTR *Action) override {
    return FStandard->get_accDefaultAction(Child, Action);
  }
  HRESULT STDMETHODCALLTYPE accSelect(long Flags, VARIANT Child) override { return FStandard->accSelect(Flags, Child); }
  HRESULT STDMETHODCALLTYPE accLocation(long *Left, long *Top, long *Width, long *Height, VARIANT Child) override {
    return FStandard->accLocation(Left, Top, Width, Height, Child);
  }
  HRESULT STDMETHODCALLTYPE accNavigate(long Direction, VARIANT Start, VARIANT *End) override {
    return FStandard->accNavigate(Direction, Start, End);
  }
  HRESULT STDMETHODCALLTYPE accHitTest(long Left, long Top, VARIANT *Child) override {
    return FStandard->accHitTest(Left, Top, Child);
  }
  HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT Child) override { return FStandard->accDoDefaultAction(Child); }
  HRESULT STDMETHODCALLTYPE put_accName(VARIANT Child, BSTR Name) override { return FStandard->put_accName(Child, Name); }
  HRESULT STDMETHODCALLTYPE put_accValue(VARIANT Child, BSTR Value) override {
    return FStandard->put_accValue(Child, Value);
  }

  // IOleWindow: the window the object stands for (WindowFromAccessibleObject)
  HRESULT STDMETHODCALLTYPE GetWindow(HWND *Wnd) override {
    if (!Wnd) return E_POINTER;
    *Wnd = FWnd;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }

  // IEnumVARIANT: the children, as the system's object enumerates them
  HRESULT STDMETHODCALLTYPE Next(ULONG Count, VARIANT *Items, ULONG *Fetched) override {
    // FStandardEnum needs no null test in these four methods, since clients get this interface
    // from QueryInterface only when the pointer is set.
    return FStandardEnum->Next(Count, Items, Fetched);
  }
  HRESULT STDMETHODCALLTYPE Skip(ULONG Count) override { return FStandardEnum->Skip(Count); }
  HRESULT STDMETHODCALLTYPE Reset() override { return FStandardEnum->Reset(); }
  HRESULT STDMETHODCALLTYPE Clone(IEnumVARIANT **Enum) override { return FStandardEnum->Clone(Enum); }

private:
  // Private, so the object can be ended through Release alone and cannot be created on the stack.
  ~TControlAccessible() {
    if (FStandardEnum) FStandardEnum->Release();
    FStandard->Release();
  }

  // The control while its window lives (a client may hold the object longer).
  TmoxWinControl *Control() const noexcept {
    TmoxWinControl *control = TmoxWinControl::FromHandle(FWnd);
    return control && !control->IsDestroying() ? control : nullptr;
  }

  // Starts at 1 for the creator; AnswerAccessibleClient gives that reference up once the answer is
  // made. Atomic because clients may add and release references from other threads.
  std::atomic<ULONG> FRefCount{1};
  HWND FWnd;
  IAccessible *FStandard;
  IEnumVARIANT *FStandardEnum = nullptr;
};

}  // namespace

// Example: "&Save && E&xit" becomes "Save & Exit". The first mark is skipped before S, the pair
// keeps its second '&', and the mark before x is dropped.
std::wstring MnemonicFreeText(std::wstring_view Caption) {
  std::wstring text;
  text.reserve(Caption.size());
  for (size_t i = 0; i < Caption.size(); ++i) {
    if (Caption[i] == L'&') {
      if (i + 1 == Caption.size()) break;  // a trailing mark shows nothing
      ++i;  // "&&" shows one '&'; "&x" shows x
    }
    text += Caption[i];
  }
  return text;
}

LRESULT AnswerAccessibleClient(HWND Wnd, WPARAM WParam, LPARAM LParam) noexcept {
  // The object id is a signed 32-bit number that may arrive zero-extended or sign-extended in a
  // 64-bit LParam. Cutting it to a DWORD first makes 0x00000000FFFFFFFC and 0xFFFFFFFFFFFFFFFC
  // both read as -4, the value of OBJID_CLIENT.
  if (static_cast<LONG>(static_cast<DWORD>(LParam)) != OBJID_CLIENT) return 0;
  TmoxWinControl *control = TmoxWinControl::FromHandle(Wnd);
  if (!control) return 0;
  try {
    std::wstring name;
    // The name is fetched here just to learn whether there is one; the wrapper asks again later.
    // Testing this before OleAcc keeps the library unloaded for controls that have nothing of
    // their own to report.
    if (control->IsDestroying() || (control->GetAccessibleRole() == 0 && !control->GetAccessibleName(name))) return 0;
  } catch (...) {
    return 0;
  }
  const TOleAccFunctions &oleacc = OleAcc();
  // The order matters: COM is started for the thread only after both functions are known to exist.
  if (!oleacc.CreateStdAccessibleObject || !oleacc.LresultFromObject || !ComStartedForThread()) return 0;
  IAccessible *standard = nullptr;
  if (FAILED(oleacc.CreateStdAccessibleObject(Wnd, OBJID_CLIENT, __uuidof(IAccessible),
                                               reinterpret_cast<void **>(&standard))) ||
      !standard)
    return 0;
  auto *object = new (std::nothrow) TControlAccessible(Wnd, standard);
  // Right in both outcomes: a wrapper has taken its own reference, and without one this frees the
  // standard object.
  standard->Release();
  if (!object) return 0;
  // The cast selects one of the three IUnknown bases; without it the conversion to LPUNKNOWN would
  // be ambiguous.
  const LRESULT result = oleacc.LresultFromObject(__uuidof(IAccessible), WParam, static_cast<IAccessible *>(object));
  object->Release();  // the answer holds its own reference
  // A failure arrives as a negative HRESULT. It is turned into 0 so that WndProc passes the
  // message on to the system.
  return result > 0 ? result : 0;
}
