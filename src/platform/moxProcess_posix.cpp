// Child processes on POSIX: posix_spawn with a pipe for standard output.
#include "moxProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <cstring>

#include "moxText.h"

extern char **environ;

namespace {

// Owns one descriptor, so each return path in RunProcess closes both pipe ends. Close resets Value
// to -1, which lets an explicit Close be followed by the destructor without closing the number
// twice. Don't copy an Fd: both copies would close the same descriptor.
struct Fd {
  int Value = -1;
  ~Fd() { Close(); }
  void Close() {
    if (Value >= 0) close(Value);
    Value = -1;
  }
};

struct SpawnActions {
  posix_spawn_file_actions_t Actions;
  SpawnActions() { posix_spawn_file_actions_init(&Actions); }
  ~SpawnActions() { posix_spawn_file_actions_destroy(&Actions); }
};

}  // namespace

TmoxProcessResult RunProcess(const std::wstring &AProgram, const std::vector<std::wstring> &AArguments,
                             std::uint32_t ATimeoutMs) {
  TmoxProcessResult result;
  std::vector<std::string> args{WideToPath(AProgram)};
  for (const std::wstring &a : AArguments) args.push_back(WideToPath(a));
  // The pointers lead into the strings of args, so argv is filled only once args is complete; a
  // later push_back there could move the strings and leave them dangling.
  std::vector<char *> argv;
  for (std::string &a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  int fds[2];
  // With O_CLOEXEC the child inherits neither pipe end under its original number; the adddup2 copy
  // on descriptor 1 doesn't carry the flag and survives the exec.
  if (pipe2(fds, O_CLOEXEC) != 0) {
    result.Code = static_cast<std::uint32_t>(errno);
    return result;
  }
  Fd readEnd{fds[0]}, writeEnd{fds[1]};
  SpawnActions actions;
  posix_spawn_file_actions_addopen(&actions.Actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions.Actions, writeEnd.Value, 1);

  pid_t pid = 0;
  // The program is taken as a path, without a PATH search. Failure comes back as the return value,
  // not through errno.
  const int spawned = posix_spawn(&pid, args[0].c_str(), &actions.Actions, nullptr, argv.data(), environ);
  // The parent's write end must go before reading starts: while it is open, read never reports the
  // end of the output.
  writeEnd.Close();
  if (spawned != 0) {
    result.Code = static_cast<std::uint32_t>(spawned);
    return result;
  }

  using Clock = std::chrono::steady_clock;
  // Fixed once before the loop, so a child that keeps writing doesn't extend its own time.
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(ATimeoutMs);
  bool timedOut = false;
  char buffer[4096];
  for (;;) {
    if (ATimeoutMs != 0) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
      pollfd ready{readEnd.Value, POLLIN, 0};
      // With no time left poll is skipped and 0 stands for a timeout. ATimeoutMs 0 bypasses this
      // block, and read then waits without limit.
      const int polled = left > 0 ? poll(&ready, 1, static_cast<int>(left)) : 0;
      if (polled < 0 && errno == EINTR) continue;
      if (polled == 0) {
        timedOut = true;
        kill(pid, SIGKILL);
        break;
      }
    }
    const ssize_t n = read(readEnd.Value, buffer, sizeof buffer);
    if (n > 0) {
      result.Output.append(buffer, static_cast<std::size_t>(n));
    } else if (n == 0 || errno != EINTR) {
      break;
    }
  }
  int status = 0;
  // Reaps the child on both paths, after SIGKILL too, so no zombie remains; an interrupted wait is
  // repeated.
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // Tested before the status, since a child killed at the deadline would otherwise count as
  // Crashed with SIGKILL.
  if (timedOut) {
    result.Ending = TmoxProcessEnding::TimedOut;
    result.Code = ATimeoutMs;
  } else if (WIFSIGNALED(status)) {
    result.Ending = TmoxProcessEnding::Crashed;
    result.Code = static_cast<std::uint32_t>(WTERMSIG(status));
  } else {
    result.Ending = TmoxProcessEnding::Exited;
    result.Code = static_cast<std::uint32_t>(WEXITSTATUS(status));
  }
  return result;
}

// The meaning of Code depends on Ending: an errno value, an exit code, the time limit in
// milliseconds or a signal number.
std::string DescribeEnding(const TmoxProcessResult &AResult) {
  switch (AResult.Ending) {
    case TmoxProcessEnding::NotStarted:
      return "could not be started (" + std::string(std::strerror(static_cast<int>(AResult.Code))) + ")";
    case TmoxProcessEnding::Exited: return "exit code " + std::to_string(AResult.Code);
    case TmoxProcessEnding::TimedOut: return DescribeTimeOut(AResult.Code);
    case TmoxProcessEnding::Crashed: break;
  }
  std::string text = "signal " + std::to_string(AResult.Code);
  // Signal 11 gives "signal 11 (SIGSEGV)" on Linux; a number without a name keeps the plain form.
  if (const char *name = sigabbrev_np(static_cast<int>(AResult.Code))) text += std::string(" (SIG") + name + ")";
  return text;
}

void EndProcessOnCrash() noexcept {}

std::wstring ProgramFile() {
  std::string path(256, '\0');
  for (;;) {
    const ssize_t n = readlink("/proc/self/exe", path.data(), path.size());
    if (n < 0) return {};
    // readlink cuts silently and adds no terminating zero, so a result that fills the buffer may
    // be incomplete: 256 bytes returned for 256 leads to another try with 512.
    if (static_cast<std::size_t>(n) < path.size()) {
      path.resize(static_cast<std::size_t>(n));
      return PathToWide(path);
    }
    path.resize(path.size() * 2);
  }
}

std::wstring AbsolutePath(const std::wstring &APath) {
  std::error_code ec;
  const std::filesystem::path full = std::filesystem::absolute(WideToPath(APath), ec);
  return ec ? APath : PathToWide(full.string());
}
