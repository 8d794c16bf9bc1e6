// moxShellLock: the multi-reader / single-writer lock of the language tables and lists.
//
// Many threads may read at once; one thread writes alone. A thread may nest its own locks:
// a read inside its write, a write inside its write, and a write inside its read (the thread
// waits until every other reader has left; another waiting writer may get in first, so state
// read before the inner write must be checked again under it).
//
//   TmoxMultiReadExclusiveWriteLock lock;
//   {
//     TmoxReadLock read(lock);
//     ...
//     TmoxWriteLock write(lock);   // nested: fine for the same thread
//   }
#pragma once

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <thread>
#include <vector>

class TmoxMultiReadExclusiveWriteLock {
 public:
  TmoxMultiReadExclusiveWriteLock() = default;
  TmoxMultiReadExclusiveWriteLock(const TmoxMultiReadExclusiveWriteLock &) = delete;
  TmoxMultiReadExclusiveWriteLock &operator=(const TmoxMultiReadExclusiveWriteLock &) = delete;

  void BeginRead();
  // Ends one read of the calling thread; does nothing when the thread holds no read.
  void EndRead() noexcept;
  void BeginWrite();
  // Ends one write of the calling thread; does nothing when the thread is not the writer.
  void EndWrite() noexcept;

 private:
  struct TReader {
    std::thread::id Thread;
    std::size_t Depth;
  };

  TReader *FindReader(std::thread::id thread) noexcept;
  bool WriteAllowed() const noexcept;

  std::mutex FMutex;
  std::condition_variable FChanged;
  std::vector<TReader> FReaders;       // threads holding reads, with their nesting depth
  std::thread::id FWriter;             // the thread holding the write, or none
  std::size_t FWriteDepth = 0;
  std::size_t FWaitingWriters = 0;     // threads waiting in BeginWrite, readers among them
  std::size_t FPromotingReaders = 0;   // readers among the waiting writers
};

// Scoped locks: released on every path out of the scope.
class TmoxReadLock {
 public:
  explicit TmoxReadLock(TmoxMultiReadExclusiveWriteLock &lock) : FLock(lock) { FLock.BeginRead(); }
  ~TmoxReadLock() { FLock.EndRead(); }
  TmoxReadLock(const TmoxReadLock &) = delete;
  TmoxReadLock &operator=(const TmoxReadLock &) = delete;

 private:
  TmoxMultiReadExclusiveWriteLock &FLock;
};

class TmoxWriteLock {
 public:
  explicit TmoxWriteLock(TmoxMultiReadExclusiveWriteLock &lock) : FLock(lock) { FLock.BeginWrite(); }
  ~TmoxWriteLock() { FLock.EndWrite(); }
  TmoxWriteLock(const TmoxWriteLock &) = delete;
  TmoxWriteLock &operator=(const TmoxWriteLock &) = delete;

 private:
  TmoxMultiReadExclusiveWriteLock &FLock;
};
