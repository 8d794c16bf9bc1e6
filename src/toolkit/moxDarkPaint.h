// moxDarkPaint: how the system controls whose drawing ignores the program's colours look while
// the palette is dark.
//
// Visual styles draw a check box, a push button, a combo box's frame and arrow and an edit's frame
// in fixed light colours; under wine nothing is themed, and the classic drawing uses the system's
// light colours. While dark, each control's own class paints these parts through its window's
// paint messages with the palette (moxPalette): the window stays of its system class, with its
// style, role and state (BM_GETCHECK, the accessible object) untouched; only the pixels differ.
//
//   case WM_PAINT:
//     if (Palette().IsDark()) { PaintDarkCheckBox(GetWindowHandle()); return; }
//
// Lengths come from what the system and the layout gave the window at its DPI (the glyph's room,
// the arrow button, the button's height), never from 96-DPI figures. A painting that reads a
// window's text may throw (memory); the window procedure hands that on as any failure.
#pragma once

#include <windows.h>

// Paints a disabled label in its WM_PAINT: the system draws a disabled static text in its own grey,
// whatever the colour the label asks for. Ground: the label's brush.
void PaintDarkDisabledLabel(HWND Wnd, HBRUSH Ground);
// Paints the whole check box (box, mark, caption, focus) in its WM_PAINT.
void PaintDarkCheckBox(HWND Wnd);
// Paints the whole push button (face by state, frame, caption, focus) in its WM_PAINT. Hot: the
// mouse is over it (the system's BST_HOT counts too).
void PaintDarkPushButton(HWND Wnd, bool Hot);
// Paints a combo box's frame, field and arrow in its WM_PAINT; the closed field of a fixed list
// shows its entry (an owner-drawn one through its parent's WM_DRAWITEM, as the system does).
void PaintDarkComboBox(HWND Wnd);
// Paints an edit's sunken frame (its non-client area) in its WM_NCPAINT.
void PaintDarkEditFrame(HWND Wnd) noexcept;
// Paints a vertical scroll bar of a window's non-client area (a combo box's list) after the
// system drew it: track, thumb and arrows in the palette.
void PaintDarkScrollBar(HWND Wnd) noexcept;

// Whether a message to a list may have drawn its scroll bar: the system draws a scroll bar
// straight onto the screen as it moves, outside WM_NCPAINT. (The buttons, check boxes and combo
// boxes of common controls 6 only invalidate on a change of state, so their WM_PAINT is all.)
bool MayDrawScrollBar(UINT Msg) noexcept;
