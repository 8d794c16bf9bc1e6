#include "moxShellGroupBox.h"

#include <oleacc.h>

#include <optional>
#include <string>

#include "moxMnemonic.h"
#include "moxShellBaseUIForm.h"
#include "moxShellThemes.h"

namespace {

// The first control below Control, in focus order, that can take the focus.
TmoxWinControl *FirstFocusableChild(TmoxWinControl *Control) {
  for (int i = 0; i < Control->GetControlCount(); ++i) {
    TmoxWinControl *child = Control->GetControl(i);
    if (child->GetControlCount() == 0) {
      if (child->CanFocus() && child->GetTabStop()) return child;
    } else if (TmoxWinControl *inner = FirstFocusableChild(child)) {
      return inner;
    }
  }
  return nullptr;
}

// True when Key is the caption's access key, without regard to case.
bool IsAccelerator(wchar_t Key, const std::wstring &Caption) {
  const std::optional<wchar_t> accessKey = MnemonicAccessKey(Caption);
  return accessKey && CharUpperW(reinterpret_cast<LPWSTR>(static_cast<ULONG_PTR>(*accessKey))) ==
                          CharUpperW(reinterpret_cast<LPWSTR>(static_cast<ULONG_PTR>(Key)));
}

}  // namespace

TmoxShellGroupBox::TmoxShellGroupBox(TmoxComponent *AOwner) : TmoxCustomControl(AOwner) {
  SetBounds(0, 0, 185, 105);
}

TmoxShellGroupBox::~TmoxShellGroupBox() { CloseTheme(); }

LONG TmoxShellGroupBox::GetAccessibleRole() noexcept { return ROLE_SYSTEM_GROUPING; }

bool TmoxShellGroupBox::GetAccessibleName(std::wstring &Name) {
  Name = MnemonicFreeText(GetCaption());  // the caption is drawn with its mnemonic underlined
  return true;
}

void TmoxShellGroupBox::SetCtl3D(bool Value) {
  if (Value == FCtl3D) return;
  FCtl3D = Value;
  Invalidate();
}

void TmoxShellGroupBox::CreateParams(TmoxCreateParams &Params) {
  TmoxCustomControl::CreateParams(Params);
  // No redraw of the whole box on every resize: it repaints itself when its size changes.
  Params.WinClassName = L"TmoxShellGroupBox";
  Params.WindowClassStyle = CS_DBLCLKS;
  Params.ExStyle |= WS_EX_CONTROLPARENT;
}

RECT TmoxShellGroupBox::GetClientRect() {
  RECT r = TmoxCustomControl::GetClientRect();
  {
    TmoxWindowDC dc(GetWindowHandle());
    r.top += MeasureText(dc.Get(), GetFont().GetHandle(), L"0").cy;
  }
  const int inset = FCtl3D ? 2 : 1;
  InflateRect(&r, -inset, -inset);
  return r;
}

void TmoxShellGroupBox::OpenTheme() noexcept {
  CloseTheme();
  HWND wnd = GetWindowHandle();
  if (!wnd || !ThemesEnabled()) return;
  FTheme = moxOpenThemeDataForDpi(wnd, L"BUTTON", GetWindowDpi(wnd), false);
  if (!FTheme) FTheme = moxOpenThemeData(wnd, L"BUTTON");
}

void TmoxShellGroupBox::CloseTheme() noexcept {
  if (FTheme) moxCloseThemeData(FTheme);
  FTheme = nullptr;
}

int TmoxShellGroupBox::CaptionInset() {
  if (auto *form = dynamic_cast<TmoxShellBaseUIForm *>(GetTopParent())) return form->ShellUI().GroupBoxSideMargin;
  return 8;
}

void TmoxShellGroupBox::WndProc(TmoxMessage &Message) {
  switch (Message.Msg) {
    case WM_NCCREATE:
      TmoxCustomControl::WndProc(Message);
      OpenTheme();
      return;
    case WM_MOX_DPICHANGED_BEFOREPARENT:
    case WM_THEMECHANGED:
      OpenTheme();
      Invalidate();
      break;
    case WM_DESTROY:
      CloseTheme();
      break;
    case WM_ERASEBKGND: {
      // The whole window, not the area left for children, takes the parent's background.
      RECT r{};
      ::GetClientRect(GetWindowHandle(), &r);
      FillRect(reinterpret_cast<HDC>(Message.WParam), &r, GetBrush());
      Message.Result = 1;
      return;
    }
    case CM_DIALOGCHAR:
      if (IsAccelerator(static_cast<wchar_t>(Message.WParam), GetCaption()) && CanFocus()) {
        if (TmoxWinControl *first = FirstFocusableChild(this)) first->SetFocus();
        Message.Result = 1;
        return;
      }
      break;
  }
  TmoxCustomControl::WndProc(Message);
}

void TmoxShellGroupBox::Paint(TmoxCanvas &Canvas) {
  HWND wnd = GetWindowHandle();
  Canvas.SetFont(GetFont());
  if (!GetEnabled()) Canvas.SetTextColor(clGrayText);
  Canvas.SetBrushClear();
  RECT client{};
  ::GetClientRect(wnd, &client);

  const std::wstring caption = GetCaption();
  RECT captionRect{0, 0, 0, 0};
  if (!caption.empty()) {
    Canvas.TextRect(captionRect, caption, DT_CALCRECT | DT_SINGLELINE);
    const int inset = CaptionInset();
    const int width = captionRect.right - captionRect.left;
    const bool rightToLeft = (GetWindowLongW(wnd, GWL_EXSTYLE) & WS_EX_RTLREADING) != 0;
    OffsetRect(&captionRect, rightToLeft ? client.right - inset - width : inset, 0);
    Canvas.TextRect(captionRect, caption, DT_SINGLELINE | (rightToLeft ? DT_RTLREADING : 0));
  }
  Canvas.ExcludeClipRect(captionRect);

  RECT frame = client;
  if (!caption.empty()) frame.top += (captionRect.bottom - captionRect.top) / 2;
  if (FTheme) {
    moxDrawThemeBackground(FTheme, Canvas.GetHandle(), BP_GROUPBOX_PART,
                           GetEnabled() ? GBS_NORMAL_STATE : GBS_DISABLED_STATE, &frame, nullptr);
  } else if (FCtl3D) {
    ++frame.left;
    ++frame.top;
    Canvas.FrameRect(frame, clBtnHighlight);
    OffsetRect(&frame, -1, -1);
    Canvas.FrameRect(frame, clBtnShadow);
  } else {
    Canvas.FrameRect(frame, clWindowFrame);
  }
  Canvas.ResetClipRegion();
}

void TmoxShellGroupBox::Resize() {
  TmoxCustomControl::Resize();
  Invalidate();
}

void TmoxShellGroupBox::TextChanged() {
  TmoxCustomControl::TextChanged();
  Invalidate();
}

void TmoxShellGroupBox::EnabledChanged() {
  TmoxCustomControl::EnabledChanged();
  Invalidate();
}
