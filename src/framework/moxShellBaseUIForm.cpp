#include "moxShellBaseUIForm.h"

#include "moxScope.h"

TmoxShellBaseUIForm::TmoxShellBaseUIForm(TmoxComponent *AOwner) : TmoxForm(AOwner) {
  if (IsLibraryModule()) FActivationContext = std::make_unique<TmoxShellActivationContext>();
}

TmoxShellBaseUIForm::~TmoxShellBaseUIForm() {
  // The controls go while the metrics they paint with still exist.
  MarkDestroying();
  DestroyComponents();
}

TmoxShellUIClass TmoxShellBaseUIForm::GetShellUIClass() const { return &TmoxShellUI::CreateInstance<TmoxShellUI>; }

TmoxShellUI &TmoxShellBaseUIForm::ShellUI() {
  if (!FShellUI) FShellUI = GetShellUIClass()(GetWindowHandle(), 0, 0);
  return *FShellUI;
}

void TmoxShellBaseUIForm::ChangeDpi(int DpiY, int DpiX) {
  if (!IsReady()) return;
  ShellUI().SetDpi(GetWindowHandle(), DpiY, DpiX);
  ApplyUI();
}

void TmoxShellBaseUIForm::UpdateUI() { ChangeDpi(0, 0); }

template <class TStep>
void TmoxShellBaseUIForm::RunLayoutPass(TStep Step) {
  // The pass sizes the controls, then places them: each window moves once, at its end.
  ++FLayoutDepth;
  BeginDeferredMoves();
  auto endPass = [this] {
    --FLayoutDepth;
    EndDeferredMoves();
    if (FLayoutDepth == 0) LayoutPassEnded();
  };
  // A step that fails ends the pass all the same: the windows move and a DPI change that arrived
  // meanwhile is applied.
  RunThenFinish(Step, endPass);
}

void TmoxShellBaseUIForm::ApplyUI() {
  RunLayoutPass([this] {
    GetFont().Assign(ShellUI().MessageFont);
    UpdateMetrics();
    ArrangeControls();
    Invalidate();
  });
}

void TmoxShellBaseUIForm::WindowCreated() {
  TmoxForm::WindowCreated();
  // The DPI is the window's, known now: the controls' windows are made with the message font at
  // that DPI instead of being made with the form resource's font and changed afterwards.
  ShellUI().SetDpi(GetWindowHandle(), 0);
  GetFont().Assign(ShellUI().MessageFont);
  // The controls' windows are made next: with the sizes the first layout gives them, so that it
  // only places them (a combo box that is sized takes its list's height again).
  if (!FConstructed) UpdateMetrics();
}

void TmoxShellBaseUIForm::AfterConstruction() {
  TmoxForm::AfterConstruction();
  // The window takes the DPI and the message font as it is made (WindowCreated). The controls'
  // windows are made with it, and the first layout moves each of them once.
  BeginDeferredMoves();
  TmoxScopeExit moveWindows([this] { EndDeferredMoves(); });
  HandleNeeded();
  // In a library the child windows are created here, inside the module's activation context.
  FActivationContext.reset();
  FConstructed = true;
  UpdateUI();
}

void TmoxShellBaseUIForm::WndProc(TmoxMessage &Message) {
  switch (Message.Msg) {
    case WM_NCCREATE:
      TmoxForm::WndProc(Message);
      ThemeClose();
      ThemeOpen();
      return;
    case WM_NCDESTROY:
      ThemeClose();
      break;
    case WM_THEMECHANGED:
    case WM_MOX_DPICHANGED_BEFOREPARENT:
      DefaultHandler(Message);
      ShellUI().ReloadFont();
      ThemeClose();
      ThemeOpen();
      if (Message.Msg == WM_THEMECHANGED) ThemeChanged();
      else UpdateUI();
      Invalidate();
      return;
  }
  TmoxForm::WndProc(Message);
}

void TmoxShellBaseUIForm::Resize() {
  TmoxForm::Resize();
  if (!CanArrange() || IsDestroying()) return;
  {
    FInResize = true;
    TmoxScopeExit resized([this] { FInResize = false; });
    RunLayoutPass([this] { ArrangeControls(); });
  }
  Invalidate();
}
