// moxProcess: run another program and collect what it writes, for tools that keep a risky piece
// of work (a module that may crash) out of their own process.
//
//   TmoxProcessResult r = RunProcess(ProgramFile(), {L"check", L"--child", path});
//   if (r.Ending == TmoxProcessEnding::Exited && r.Code == 0) Parse(r.Output);
//   else Report(DescribeEnding(r));
//
// The child's standard input is empty, its standard output is collected, its standard error is the
// parent's. Arguments reach the child unchanged (quoted as the Windows command line needs them).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum class TmoxProcessEnding {
  NotStarted,  // the program could not be started; Code holds the system's error
  Exited,      // the program ended by itself; Code is its exit code
  Crashed,     // ended by a signal (POSIX: Code is the signal) or an exception (Windows: Code is its code)
  TimedOut,    // still running when the time allowed was over, and stopped; Code is that time in ms
};

struct TmoxProcessResult {
  TmoxProcessEnding Ending = TmoxProcessEnding::NotStarted;
  std::uint32_t Code = 0;
  std::string Output;  // everything the child wrote to its standard output
};

// Runs AProgram (a full path) with AArguments and waits for it to end, or for ATimeoutMs
// milliseconds when that is not 0: a program still running then is stopped (TimedOut), and what it
// wrote until then is kept.
TmoxProcessResult RunProcess(const std::wstring &AProgram, const std::vector<std::wstring> &AArguments,
                             std::uint32_t ATimeoutMs = 0);

// How the process ended, for people: "exit code 3", "signal 11 (SIGSEGV)", "exception 0xC0000005
// (access violation)", "could not be started (error 2)", "no end within 60 s (stopped)".
std::string DescribeEnding(const TmoxProcessResult &AResult);
// The words DescribeEnding has for a program stopped after ATimeoutMs.
inline std::string DescribeTimeOut(std::uint32_t ATimeoutMs) {
  const std::string time = ATimeoutMs % 1000 == 0 ? std::to_string(ATimeoutMs / 1000) + " s" : std::to_string(ATimeoutMs) + " ms";
  return "no end within " + time + " (stopped)";
}

// From now on a crash ends this process at once, as its parent sees it (Windows: with the
// exception's code, without an error box or a debugger started for it; POSIX: the signal's own
// ending, unchanged).
void EndProcessOnCrash() noexcept;

// The full path of the running program; empty when it cannot be found.
std::wstring ProgramFile();

// APath made absolute against the current folder (unchanged when it is absolute already), so that
// a child in another folder, and the loader, read the same file.
std::wstring AbsolutePath(const std::wstring &APath);
