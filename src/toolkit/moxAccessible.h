// moxAccessible: what screen readers and other accessibility clients learn of a control.
//
// The system describes every window through an accessible object of its own (role, name, state,
// location, children). Where that description is not what the user sees - a group box of our own
// window class reads as a plain client area, a text field is named by the label before it on some
// systems only, a caption that shows '&' literally loses it - the control answers WM_GETOBJECT
// with a thin object that takes role and name from the control (TmoxWinControl::GetAccessibleRole
// and GetAccessibleName) and everything else from the system's object:
//
//   case WM_GETOBJECT:
//     if (LRESULT answer = AnswerAccessibleClient(Handle, Message.WParam, Message.LParam)) return answer;
//
// oleacc.dll is loaded from the system folder the first time a client asks, and COM is started for
// the asking thread then; a program that no client looks at pays nothing.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

// The text a caption with '&' marks shows: each single '&' (the mark of the mnemonic letter)
// removed, "&&" shown as one '&'.
std::wstring MnemonicFreeText(std::wstring_view Caption);

// The answer to WM_GETOBJECT (WParam, LParam as received) for the window of a toolkit control:
// for the client object (OBJID_CLIENT) of a control that gives a role or a name of its own, a
// reference to an object that reports them; 0 otherwise or when none can be made, and the
// message then goes to the system as usual.
LRESULT AnswerAccessibleClient(HWND Wnd, WPARAM WParam, LPARAM LParam) noexcept;
