#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "TestEnvironment.h"
#include "moxShellLock.h"

using namespace std::chrono_literals;

namespace {

constexpr auto kLimit = 10s;
// Long enough for a thread that should block to have got through if the lock let it.
constexpr auto kSettle = 100ms;

// Spins until the flag is set or the limit passes.
bool WaitFor(const std::atomic<bool> &flag, std::chrono::milliseconds limit = kLimit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!flag.load()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(1ms);
  }
  return true;
}

}  // namespace

TEST(MultiReadExclusiveWriteLock, OneThreadNestsItsOwnLocks) {
  TmoxMultiReadExclusiveWriteLock lock;
  EXPECT_TRUE(FinishesWithin(kLimit, [&] {
    lock.BeginWrite();  // read inside write
    lock.BeginRead();
    lock.EndRead();
    lock.EndWrite();

    lock.BeginWrite();  // write inside write
    lock.BeginWrite();
    lock.EndWrite();
    lock.EndWrite();

    lock.BeginRead();  // write inside read, and a read again inside that write
    lock.BeginRead();
    lock.BeginWrite();
    lock.BeginRead();
    lock.EndRead();
    lock.EndWrite();
    lock.EndRead();
    lock.EndRead();
  }));

  // Everything was released: another thread gets a write at once.
  EXPECT_TRUE(FinishesWithin(kLimit, [&] {
    TmoxWriteLock write(lock);
  }));
}

TEST(MultiReadExclusiveWriteLock, ReadersShareWritersExclude) {
  TmoxMultiReadExclusiveWriteLock lock;
  std::atomic<bool> secondReaderIn{false}, writerIn{false}, releaseReaders{false};

  lock.BeginRead();
  std::thread secondReader([&] {
    TmoxReadLock read(lock);
    secondReaderIn = true;
    WaitFor(releaseReaders);
  });
  EXPECT_TRUE(WaitFor(secondReaderIn)) << "a second reader waited for the first";

  std::thread writer([&] {
    TmoxWriteLock write(lock);
    writerIn = true;
  });
  std::this_thread::sleep_for(kSettle);
  EXPECT_FALSE(writerIn.load()) << "a writer got in beside readers";

  lock.EndRead();
  releaseReaders = true;
  EXPECT_TRUE(WaitFor(writerIn));
  secondReader.join();
  writer.join();
}

TEST(MultiReadExclusiveWriteLock, WaitingWriterGoesBeforeNewReaders) {
  TmoxMultiReadExclusiveWriteLock lock;
  std::atomic<bool> writerIn{false}, lateReaderIn{false}, writerWasFirst{false};

  lock.BeginRead();
  std::thread writer([&] {
    TmoxWriteLock write(lock);
    writerIn = true;
    std::this_thread::sleep_for(kSettle);
    writerWasFirst = !lateReaderIn.load();
  });
  std::this_thread::sleep_for(kSettle);  // the writer is waiting now
  std::thread lateReader([&] {
    TmoxReadLock read(lock);
    lateReaderIn = true;
  });
  std::this_thread::sleep_for(kSettle);
  EXPECT_FALSE(lateReaderIn.load()) << "a new reader overtook a waiting writer";

  lock.EndRead();
  writer.join();
  lateReader.join();
  EXPECT_TRUE(writerIn.load());
  EXPECT_TRUE(writerWasFirst.load());
}

// Both threads hold a read and then ask for a write: each waits only for readers that are not
// themselves waiting, so they write one after the other instead of waiting for each other.
TEST(MultiReadExclusiveWriteLock, TwoReadersAskingForWritesTakeTurns) {
  TmoxMultiReadExclusiveWriteLock lock;
  std::atomic<int> reading{0}, writing{0}, overlaps{0}, done{0};

  auto body = [&] {
    TmoxReadLock read(lock);
    ++reading;
    while (reading.load() < 2) std::this_thread::yield();  // both hold their reads
    {
      TmoxWriteLock write(lock);
      if (++writing != 1) ++overlaps;
      std::this_thread::sleep_for(10ms);
      --writing;
    }
    ++done;
  };
  EXPECT_TRUE(FinishesWithin(kLimit, [&] {
    std::thread a(body), b(body);
    a.join();
    b.join();
  }));
  EXPECT_EQ(done.load(), 2);
  EXPECT_EQ(overlaps.load(), 0);
}

// Many threads mixing reads, writes, nested writes and writes inside reads: a writer is always
// alone, and the counter it guards (a plain int) counts every write.
TEST(MultiReadExclusiveWriteLock, ContendingThreadsKeepWritesExclusive) {
  TmoxMultiReadExclusiveWriteLock lock;
  std::atomic<int> readers{0}, writers{0}, violations{0};
  int guarded = 0;
  constexpr int kThreads = 4, kRounds = 1500;

  // Each check stays inside its section for a moment, so that overlaps have time to show.
  auto linger = [] {
    for (int k = 0; k < 3; ++k) std::this_thread::yield();
  };
  auto checkWriterAlone = [&] {
    if (++writers != 1 || readers.load() != 0) ++violations;
    linger();
    if (writers.load() != 1 || readers.load() != 0) ++violations;
  };
  auto checkNoWriter = [&] {
    if (writers.load() != 0) ++violations;
    linger();
    if (writers.load() != 0) ++violations;
  };
  auto body = [&](int seed) {
    for (int i = 0; i < kRounds; ++i) {
      switch ((i + seed) % 4) {
        case 0: {  // read
          TmoxReadLock read(lock);
          ++readers;
          checkNoWriter();
          volatile int seen = guarded;
          (void)seen;
          --readers;
          break;
        }
        case 1: {  // write with a nested write and a read inside it
          TmoxWriteLock write(lock);
          checkWriterAlone();
          {
            TmoxWriteLock inner(lock);
            TmoxReadLock read(lock);
            ++guarded;
          }
          --writers;
          break;
        }
        default: {  // write inside a read
          TmoxReadLock read(lock);
          ++readers;
          checkNoWriter();
          --readers;
          {
            TmoxWriteLock write(lock);
            checkWriterAlone();
            ++guarded;
            --writers;
          }
          ++readers;
          checkNoWriter();
          --readers;
          break;
        }
      }
    }
  };

  EXPECT_TRUE(FinishesWithin(60s, [&] {
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) threads.emplace_back(body, t);
    for (auto &t : threads) t.join();
  }));
  EXPECT_EQ(violations.load(), 0);
  int writes = 0;
  for (int t = 0; t < kThreads; ++t)
    for (int i = 0; i < kRounds; ++i) writes += (i + t) % 4 != 0;
  EXPECT_EQ(guarded, writes);
}
