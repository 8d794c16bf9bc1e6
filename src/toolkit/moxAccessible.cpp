#include "moxAccessible.h"

#include <objbase.h>
#include <oleacc.h>
#include <oleidl.h>

#include <atomic>
#include <new>
#include <optional>
#include <string>

#include "moxControls.h"

namespace {

using TCreateStdAccessibleObject = HRESULT(WINAPI *)(HWND, LONG, REFIID, void **);
using TLresultFromObject = LRESULT(WINAPI *)(REFIID, WPARAM, LPUNKNOWN);

struct TOleAccFunctions {
  std::wstring Path;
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
  static const TOleAccFunctions functions = [] {
    TOleAccFunctions f;
    wchar_t folder[MAX_PATH];
    const UINT length = GetSystemDirectoryW(folder, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return f;
    f.Path = std::wstring(folder, length) + L"\\oleacc.dll";
    HMODULE module = LoadLibraryW(f.Path.c_str());
    if (!module) return f;
    f.CreateStdAccessibleObject = Lookup<TCreateStdAccessibleObject>(module, "CreateStdAccessibleObject");
    f.LresultFromObject = Lookup<TLresultFromObject>(module, "LresultFromObject");
    return f;
  }();
  return functions;
}

// The description of IAccessible in the type library of the system's oleacc.dll, for clients that
// call by name or DISPID (IDispatch): loaded on first use and kept until the program ends; null
// when the system has none.
ITypeInfo *AccessibleTypeInfo() noexcept {
  static ITypeInfo *const info = []() -> ITypeInfo * {
    const std::wstring &path = OleAcc().Path;
    TmoxUniqueInterface<ITypeLib> library;  // the type information keeps its library
    if (path.empty() || FAILED(LoadTypeLibEx(path.c_str(), REGKIND_NONE, library.Put())) || !library) return nullptr;
    ITypeInfo *result = nullptr;
    if (FAILED(library->GetTypeInfoOfGuid(__uuidof(IAccessible), &result))) result = nullptr;
    return result;
  }();
  return info;
}

// The object itself: CHILDID_SELF, or no child given (an optional argument a late-bound client
// left out), as the system's objects read it.
bool IsSelf(const VARIANT &Child) noexcept {
  return (Child.vt == VT_I4 && Child.lVal == CHILDID_SELF) || Child.vt == VT_EMPTY ||
         (Child.vt == VT_ERROR && Child.scode == DISP_E_PARAMNOTFOUND);
}

// The control of a window while it lives (a client may hold an object longer than the window).
TmoxWinControl *LiveControl(HWND Wnd) noexcept {
  TmoxWinControl *control = TmoxWinControl::FromHandle(Wnd);
  return control && !control->IsDestroying() ? control : nullptr;
}

// The role the control gives in place of the system's, 0 for none.
LONG OwnRole(TmoxWinControl *Control) noexcept { return Control ? Control->GetAccessibleRole() : 0; }

// The name the control gives in place of the system's, asked anew each time: captions follow the
// language and values change while a client holds the object.
std::optional<std::wstring> OwnName(TmoxWinControl *Control) {
  std::wstring name;
  if (Control && Control->GetAccessibleName(name)) return name;
  return std::nullopt;
}

// The client object of one control's window: role and name of the whole object from the control,
// asked each time (a caption may change while a client holds the object); everything else, and
// role and name of its children, from the system's standard object of the window.
class TControlAccessible final : public IAccessible, public IOleWindow, public IEnumVARIANT {
public:
  TControlAccessible(HWND AWnd, IAccessible *AStandard) noexcept : FWnd(AWnd), FStandard(AStandard) {
    FStandard->AddRef();
    FStandard->QueryInterface(__uuidof(IEnumVARIANT), reinterpret_cast<void **>(FStandardEnum.Put()));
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

  // IDispatch: late-bound calls reach this object's IAccessible methods through the system's
  // description of the interface, so they get the same answers as calls through the table. Only
  // without that description do they go to the system's object.
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT *Count) override {
    if (!AccessibleTypeInfo()) return FStandard->GetTypeInfoCount(Count);
    if (!Count) return E_POINTER;
    *Count = 1;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT Index, LCID Locale, ITypeInfo **Info) override {
    ITypeInfo *info = AccessibleTypeInfo();
    if (!info) return FStandard->GetTypeInfo(Index, Locale, Info);
    if (!Info) return E_POINTER;
    *Info = nullptr;
    if (Index != 0) return DISP_E_BADINDEX;
    info->AddRef();
    *Info = info;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID Iid, LPOLESTR *Names, UINT Count, LCID Locale,
                                          DISPID *Ids) override {
    ITypeInfo *info = AccessibleTypeInfo();
    if (!info) return FStandard->GetIDsOfNames(Iid, Names, Count, Locale, Ids);
    if (Iid != IID_NULL) return DISP_E_UNKNOWNINTERFACE;
    return DispGetIDsOfNames(info, Names, Count, Ids);
  }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID Id, REFIID Iid, LCID Locale, WORD Flags, DISPPARAMS *Params,
                                   VARIANT *Result, EXCEPINFO *Exception, UINT *ArgError) override {
    ITypeInfo *info = AccessibleTypeInfo();
    if (!info) return FStandard->Invoke(Id, Iid, Locale, Flags, Params, Result, Exception, ArgError);
    if (Iid != IID_NULL) return DISP_E_UNKNOWNINTERFACE;
    return DispInvoke(static_cast<IAccessible *>(this), info, Id, Flags, Params, Result, Exception, ArgError);
  }

  // IAccessible: the two answers of the control
  HRESULT STDMETHODCALLTYPE get_accRole(VARIANT Child, VARIANT *Role) override {
    if (const LONG role = IsSelf(Child) && Role ? OwnRole(LiveControl(FWnd)) : 0) {
      VariantInit(Role);
      Role->vt = VT_I4;
      Role->lVal = role;
      return S_OK;
    }
    return FStandard->get_accRole(Child, Role);
  }
  HRESULT STDMETHODCALLTYPE get_accName(VARIANT Child, BSTR *Name) override {
    if (IsSelf(Child) && Name) {
      try {
        if (const std::optional<std::wstring> name = OwnName(LiveControl(FWnd))) {
          *Name = SysAllocStringLen(name->data(), static_cast<UINT>(name->size()));
          return *Name ? S_OK : E_OUTOFMEMORY;
        }
      } catch (...) {
        return E_OUTOFMEMORY;
      }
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
  ~TControlAccessible() = default;

  std::atomic<ULONG> FRefCount{1};
  HWND FWnd;
  TmoxUniqueInterface<IAccessible> FStandard;
  TmoxUniqueInterface<IEnumVARIANT> FStandardEnum;
};

}  // namespace

LRESULT AnswerAccessibleClient(HWND Wnd, WPARAM WParam, LPARAM LParam) noexcept {
  if (static_cast<LONG>(static_cast<DWORD>(LParam)) != OBJID_CLIENT) return 0;
  TmoxWinControl *control = LiveControl(Wnd);
  try {
    if (OwnRole(control) == 0 && !OwnName(control)) return 0;
  } catch (...) {
    return 0;
  }
  const TOleAccFunctions &oleacc = OleAcc();
  if (!oleacc.CreateStdAccessibleObject || !oleacc.LresultFromObject) return 0;
  TmoxUniqueInterface<IAccessible> standard;
  if (FAILED(oleacc.CreateStdAccessibleObject(Wnd, OBJID_CLIENT, __uuidof(IAccessible),
                                               reinterpret_cast<void **>(standard.Put()))) ||
      !standard)
    return 0;
  const TmoxUniqueInterface<TControlAccessible> object(new (std::nothrow) TControlAccessible(Wnd, standard.Get()));
  if (!object) return 0;
  // Handed over through COM, which the window's thread started at program start (TmoxComApartment);
  // when that fails, the system answers. The answer holds its own reference.
  const LRESULT result =
      oleacc.LresultFromObject(__uuidof(IAccessible), WParam, static_cast<IAccessible *>(object.Get()));
  return result > 0 ? result : 0;
}
