#include "moxShellLock.h"

TmoxMultiReadExclusiveWriteLock::TReader *TmoxMultiReadExclusiveWriteLock::FindReader(
    std::thread::id thread) noexcept {
  for (auto &r : FReaders)
    if (r.Thread == thread) return &r;
  return nullptr;
}

// A writer may enter when nobody writes and every reader left is itself waiting to write: those
// readers are blocked and read nothing meanwhile.
bool TmoxMultiReadExclusiveWriteLock::WriteAllowed() const noexcept {
  return FWriter == std::thread::id() && FReaders.size() == FPromotingReaders;
}

void TmoxMultiReadExclusiveWriteLock::BeginRead() {
  const auto self = std::this_thread::get_id();
  std::unique_lock guard(FMutex);
  if (TReader *r = FindReader(self)) {
    ++r->Depth;  // nested read: never waits, or the thread would wait for itself
    return;
  }
  if (FWriter != self)
    // Waiting writers go first, so a stream of readers cannot starve them.
    FChanged.wait(guard, [&] { return FWriter == std::thread::id() && FWaitingWriters == 0; });
  FReaders.push_back({self, 1});
}

void TmoxMultiReadExclusiveWriteLock::EndRead() noexcept {
  const auto self = std::this_thread::get_id();
  {
    std::lock_guard guard(FMutex);
    TReader *r = FindReader(self);
    if (!r) return;
    if (--r->Depth > 0) return;
    *r = FReaders.back();
    FReaders.pop_back();
  }
  FChanged.notify_all();
}

void TmoxMultiReadExclusiveWriteLock::BeginWrite() {
  const auto self = std::this_thread::get_id();
  std::unique_lock guard(FMutex);
  if (FWriter == self) {
    ++FWriteDepth;
    return;
  }
  const bool promoting = FindReader(self) != nullptr;
  ++FWaitingWriters;
  if (promoting) ++FPromotingReaders;
  FChanged.wait(guard, [&] { return WriteAllowed(); });
  if (promoting) --FPromotingReaders;
  --FWaitingWriters;
  FWriter = self;
  FWriteDepth = 1;
}

void TmoxMultiReadExclusiveWriteLock::EndWrite() noexcept {
  {
    std::lock_guard guard(FMutex);
    if (FWriter != std::this_thread::get_id()) return;
    if (--FWriteDepth > 0) return;
    FWriter = std::thread::id();
  }
  FChanged.notify_all();
}
