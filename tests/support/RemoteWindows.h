// RemoteWindows: another program as this process sees it from outside. A folder of its own with
// copies of the program and its modules, the started process, and its windows found by caption,
// class and text and read through window messages only.
//
//   TProgramFolder folder(L"e2e", {programPath, modulePath});
//   TChildProcess process(folder.File(L"RidavEROZivizi.exe"), folder.Path());
//   HWND form = WaitForProcessWindow(process.Id(), L"Compress dialog", 60000);
#pragma once

#include <windows.h>

#include <string>
#include <vector>

// A new folder below the temporary folder holding copies of FILES; removed with its files.
class TProgramFolder {
public:
  TProgramFolder(const std::wstring &Tag, const std::vector<std::wstring> &Files);
  ~TProgramFolder();
  TProgramFolder(const TProgramFolder &) = delete;
  TProgramFolder &operator=(const TProgramFolder &) = delete;

  const std::wstring &Path() const noexcept { return FPath; }
  std::wstring File(const std::wstring &Name) const { return FPath + L"\\" + Name; }

private:
  std::wstring FPath;
  std::vector<std::wstring> FCopies;
};

// The file name of a path with / or \ separators.
std::wstring PathFileName(const std::wstring &Path);

// A program started with CreateProcessW in a working folder of its own; a process still running
// when the object goes is ended.
class TChildProcess {
public:
  TChildProcess(const std::wstring &Program, const std::wstring &Folder);
  ~TChildProcess();
  TChildProcess(const TChildProcess &) = delete;
  TChildProcess &operator=(const TChildProcess &) = delete;

  DWORD Id() const noexcept { return FInfo.dwProcessId; }
  HANDLE Handle() const noexcept { return FInfo.hProcess; }
  bool Running() const noexcept;
  // Waits for the end; false when it did not end in time. EXIT receives the exit code.
  bool WaitForExit(DWORD TimeoutMs, DWORD &Exit) const noexcept;

private:
  PROCESS_INFORMATION FInfo{};
};

// Milliseconds of a monotonic clock.
double NowMs() noexcept;

// Window text and class through messages that the system carries between processes.
std::wstring WindowText(HWND Window);
std::wstring WindowClass(HWND Window);

// The visible top-level window of process PID with caption CAPTION and class CLASSNAME (any class
// when null), or null.
HWND FindProcessWindow(DWORD Pid, const wchar_t *Caption, const wchar_t *ClassName = nullptr);
// The same, polled until it appears or TIMEOUTMS pass.
HWND WaitForProcessWindow(DWORD Pid, const wchar_t *Caption, DWORD TimeoutMs, const wchar_t *ClassName = nullptr);

// Every window below PARENT, depth first in the order of the window list.
std::vector<HWND> Descendants(HWND Parent);
// The text a label or button shows: '&' mnemonic marks resolved, unless the label shows its text
// literally (SS_NOPREFIX).
std::wstring ShownText(HWND Window);
// The first window below PARENT of class CLASSNAME showing TEXT, or null.
HWND FindDescendant(HWND Parent, const wchar_t *ClassName, const std::wstring &Text);
// The control created right after the STATIC label with text LABEL below PARENT, or null.
HWND ControlAfterLabel(HWND Parent, const std::wstring &Label);
