#include "moxShellLayoutState.h"

bool TmoxShellLayoutState::EndPass() noexcept {
  if (FPassDepth == 0) return false;
  return --FPassDepth == 0;
}

bool TmoxShellLayoutState::EndBatch() noexcept {
  if (FBatchDepth == 0) return false;
  return --FBatchDepth == 0;
}

bool TmoxShellLayoutState::MayWorkOffDpiQueue() const noexcept {
  return FConstructed && FReady && !FProcessingDpi && FPassDepth == 0 && FBatchDepth == 0;
}

bool TmoxShellLayoutState::BeginDpiQueue() noexcept {
  if (FProcessingDpi) return false;
  FProcessingDpi = true;
  return true;
}
