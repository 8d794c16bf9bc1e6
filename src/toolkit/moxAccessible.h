// moxAccessible: what screen readers and other accessibility clients learn of a control.
//
// The system describes every window through an accessible object of its own (role, name, state,
// location, children). Where that description is not what the user sees - a group box of our own
// window class reads as a plain client area, a text field is named by the label before it on some
// systems only, a caption that shows '&' literally loses it - the control answers WM_GETOBJECT
// with a thin object that takes role and name from the control (TmoxWinControl::GetAccessibleRole
// and GetAccessibleName, asked at every call, so a name follows the caption) and everything else
// from the system's object. Clients that call by DISPID (IDispatch::Invoke) get the same answers:
//
//   case WM_GETOBJECT:
//     if (LRESULT answer = AnswerAccessibleClient(Handle, Message.WParam, Message.LParam)) return answer;
//
// The object is handed to clients through COM, which the thread that owns the windows starts at
// program start (TmoxComApartment); oleacc.dll is loaded from the system folder the first time a
// client asks, so a program that no client looks at pays nothing for it.
//
// (The system's Dynamic Annotation, IAccPropServices, would keep the system's object and only add
// role and name; wine does not implement it, so the program brings its own object.)
#pragma once

#include <windows.h>

#include <objbase.h>

#include "moxMnemonic.h"  // names are captions as they show (MnemonicFreeText)

// The answer to WM_GETOBJECT (WParam, LParam as received) for the window of a toolkit control:
// for the client object (OBJID_CLIENT) of a control that gives a role or a name of its own, a
// reference to an object that reports them; 0 otherwise or when none can be made, and the
// message then goes to the system as usual.
LRESULT AnswerAccessibleClient(HWND Wnd, WPARAM WParam, LPARAM LParam) noexcept;

// COM for the calling thread, in a single-threaded apartment, while the object lives. The thread
// that makes the windows holds one from program start to end: accessibility clients reach the
// controls' objects through it.
//
//   int WINAPI WinMain(...) {
//     const TmoxComApartment com;
//     ...
class TmoxComApartment {
public:
  TmoxComApartment() noexcept : FResult(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)) {}
  ~TmoxComApartment() {
    if (SUCCEEDED(FResult)) CoUninitialize();
  }
  TmoxComApartment(const TmoxComApartment &) = delete;
  TmoxComApartment &operator=(const TmoxComApartment &) = delete;

  // S_OK, S_FALSE (already started as such), RPC_E_CHANGED_MODE (already started multi-threaded,
  // usable too) or a failure.
  HRESULT GetResult() const noexcept { return FResult; }

private:
  HRESULT FResult;
};
