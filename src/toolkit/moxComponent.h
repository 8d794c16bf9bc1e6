// moxComponent: ownership of the window objects.
//
// Every window object has an owner that frees it: group boxes are owned by the form, the labels and
// controls inside a group box by the group box. Freeing an owner frees what it owns, the last
// created first, so lists that only index window objects never free them themselves:
//
//   auto *box = new TmoxShellGroupBox(form);   // owned by the form
//   auto *edit = new TmoxEdit(box);            // owned by the box, freed with it
//   FreeComponent(box);                        // frees edit, then box
#pragma once

#include <cstddef>
#include <vector>

class TmoxComponent {
public:
  explicit TmoxComponent(TmoxComponent *AOwner);

  TmoxComponent(const TmoxComponent &) = delete;
  TmoxComponent &operator=(const TmoxComponent &) = delete;

  TmoxComponent *GetOwner() const noexcept { return FOwner; }
  int GetComponentCount() const noexcept { return static_cast<int>(FComponents.size()); }
  TmoxComponent *GetComponent(int Index) const { return FComponents.at(static_cast<size_t>(Index)); }

  // True from the start of the destruction of this component or of any owner above it: window
  // notifications that arrive while windows are torn down are then ignored.
  bool IsDestroying() const noexcept;

  // Frees a component: BeforeDestruction runs on the whole object first, then the destructors, so
  // what a class must do while its overrides still answer (a form destroying its window, whose
  // last messages reach the form's own handlers) happens there. Owners free what they own this
  // way; holders of forms use TmoxComponentDeleter.
  friend void FreeComponent(TmoxComponent *Component) noexcept;

protected:
  // Components end through FreeComponent (their owner, TmoxComponentDeleter), never by a plain
  // delete of the base or on the stack.
  virtual ~TmoxComponent();
  // True once FreeComponent has started to free this component.
  bool BeingFreed() const noexcept { return FBeingFreed; }
  // Runs before the destructors, while the object is whole; empty here.
  virtual void BeforeDestruction() noexcept {}
  // Frees the owned components, the last created first. Destructors of window objects call it
  // while their window still exists, so an owned control is never left with a dead parent.
  void DestroyComponents() noexcept;
  void MarkDestroying() noexcept { FDestroying = true; }

private:
  TmoxComponent *FOwner;
  std::vector<TmoxComponent *> FComponents;
  bool FDestroying = false;
  bool FBeingFreed = false;
};

void FreeComponent(TmoxComponent *Component) noexcept;

struct TmoxComponentDeleter {
  void operator()(TmoxComponent *Component) const noexcept { FreeComponent(Component); }
};
