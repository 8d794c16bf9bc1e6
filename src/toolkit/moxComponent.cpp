/*
 * Links each component into its owner's list on construction and unlinks it on destruction, so an
 * owner can free its components from the back.
 */
#include "moxComponent.h"

#include <algorithm>

TmoxComponent::TmoxComponent(TmoxComponent *AOwner) : FOwner(AOwner) {
  if (FOwner) FOwner->FComponents.push_back(this);
}

TmoxComponent::~TmoxComponent() {
  FDestroying = true;
  DestroyComponents();
  if (FOwner) {
    auto &list = FOwner->FComponents;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
  }
}

void FreeComponent(TmoxComponent *Component) noexcept {
  if (!Component) return;
  Component->FBeingFreed = true;
  // FDestroying is not set by this point, so IsDestroying can still answer false during this call.
  Component->BeforeDestruction();
  delete Component;
}

bool TmoxComponent::IsDestroying() const noexcept {
  for (const TmoxComponent *c = this; c; c = c->FOwner)
    if (c->FDestroying) return true;
  return false;
}

void TmoxComponent::DestroyComponents() noexcept {
  FDestroying = true;
  // Looks at the list afresh each pass, because every free erases an element and would invalidate
  // a held iterator.
  while (!FComponents.empty()) {
    TmoxComponent *last = FComponents.back();
    FreeComponent(last);  // removes itself from the list
  }
}
