// Test helpers: environment variables set for the length of a scope, and a body run on its own
// thread with a time limit, so that a deadlock fails a test instead of hanging the run.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <future>
#include <list>
#include <optional>
#include <string>
#include <thread>

// Sets NAME=VALUE and restores the previous value (an empty one when there was none: locale
// variables that are empty count as unset).
class TScopedEnvironment {
 public:
  TScopedEnvironment(const char *name, const char *value) : FName(name) {
    if (const char *old = std::getenv(name)) FOld = old;
    Put(value);
  }
  ~TScopedEnvironment() { Put(FOld ? FOld->c_str() : ""); }
  TScopedEnvironment(const TScopedEnvironment &) = delete;
  TScopedEnvironment &operator=(const TScopedEnvironment &) = delete;

 private:
  void Put(const char *value) {
    // putenv keeps the string itself, so every assignment stays alive.
    static std::list<std::string> assignments;
    assignments.push_back(FName + "=" + value);
    putenv(assignments.back().data());
  }

  std::string FName;
  std::optional<std::string> FOld;
};

// Runs the body on a new thread; false when it has not finished within the limit (the thread is
// then left behind, blocked).
inline bool FinishesWithin(std::chrono::milliseconds limit, std::function<void()> body) {
  auto done = std::make_shared<std::promise<void>>();
  std::future<void> finished = done->get_future();
  std::thread worker([done, body = std::move(body)] {
    body();
    done->set_value();
  });
  if (finished.wait_for(limit) != std::future_status::ready) {
    worker.detach();
    return false;
  }
  worker.join();
  return true;
}
