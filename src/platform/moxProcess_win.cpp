// Child processes on Windows: CreateProcessW with a pipe for standard output.
#include "moxProcess.h"
#include "moxErrorText.h"

#include <windows.h>

#include <cstdio>
#include <filesystem>
#include <thread>

namespace {

struct Handle {
  HANDLE Value = nullptr;
  ~Handle() { Close(); }
  void Close() {
    if (Value && Value != INVALID_HANDLE_VALUE) CloseHandle(Value);
    Value = nullptr;
  }
};

// One argument quoted so that CommandLineToArgvW and the C runtime read it back unchanged.
void AppendQuoted(std::wstring &line, const std::wstring &arg) {
  if (!arg.empty() && arg.find_first_of(L" \t\n\v\"") == std::wstring::npos) {
    line += arg;
    return;
  }
  line += L'"';
  std::size_t backslashes = 0;
  for (wchar_t c : arg) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    // Backslashes before a quote are doubled, and the quote escaped.
    line.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    line += c;
  }
  line.append(backslashes * 2, L'\\');  // before the closing quote
  line += L'"';
}

// Names of the exception codes a crashing module ends a process with.
const char *ExceptionName(std::uint32_t code) {
  switch (code) {
    case 0xC0000005: return "access violation";
    case 0xC00000FD: return "stack overflow";
    case 0xC0000094: return "integer division by zero";
    case 0xC000001D: return "illegal instruction";
    case 0xC0000409: return "stack buffer overrun";
    case 0xC0000374: return "heap corruption";
    case 0x80000003: return "breakpoint";
    default: return nullptr;
  }
}

// Exit codes from 0xC0000000 and the breakpoint code are exceptions that ended the process.
bool IsExceptionCode(DWORD code) { return code >= 0xC0000000u || code == 0x80000003u; }

}  // namespace

TmoxProcessResult RunProcess(const std::wstring &AProgram, const std::vector<std::wstring> &AArguments,
                             std::uint32_t ATimeoutMs) {
  TmoxProcessResult result;
  std::wstring line;
  AppendQuoted(line, AProgram);
  for (const std::wstring &a : AArguments) {
    line += L' ';
    AppendQuoted(line, a);
  }

  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  Handle readEnd, writeEnd, input;
  if (!CreatePipe(&readEnd.Value, &writeEnd.Value, &inherit, 0) ||
      !SetHandleInformation(readEnd.Value, HANDLE_FLAG_INHERIT, 0)) {
    result.Code = GetLastError();
    return result;
  }
  input.Value = CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, OPEN_EXISTING, 0, nullptr);

  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = input.Value;
  startup.hStdOutput = writeEnd.Value;
  startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  PROCESS_INFORMATION info{};
  // The child shows no error boxes of its own: a crash ends it at once.
  const UINT oldMode = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
  const BOOL started = CreateProcessW(AProgram.c_str(), line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                                      &startup, &info);
  const DWORD startError = GetLastError();
  SetErrorMode(oldMode);
  writeEnd.Close();
  if (!started) {
    result.Code = startError;
    return result;
  }
  Handle process{info.hProcess}, thread{info.hThread};

  // The pipe is read beside the wait, so that a child that writes a lot cannot block on it and a
  // child that hangs can be stopped; the pipe ends once the child has.
  std::string output;
  std::thread reader([&output, pipe = readEnd.Value] {
    char buffer[4096];
    DWORD n = 0;
    while (ReadFile(pipe, buffer, sizeof buffer, &n, nullptr) && n > 0) output.append(buffer, n);
  });
  const DWORD waited = WaitForSingleObject(process.Value, ATimeoutMs != 0 ? ATimeoutMs : INFINITE);
  const bool timedOut = waited == WAIT_TIMEOUT;
  if (timedOut) {
    TerminateProcess(process.Value, ERROR_TIMEOUT);
    WaitForSingleObject(process.Value, INFINITE);
  }
  reader.join();
  result.Output = std::move(output);
  DWORD code = 0;
  GetExitCodeProcess(process.Value, &code);
  if (timedOut) {
    result.Ending = TmoxProcessEnding::TimedOut;
    result.Code = ATimeoutMs;
  } else {
    result.Ending = IsExceptionCode(code) ? TmoxProcessEnding::Crashed : TmoxProcessEnding::Exited;
    result.Code = code;
  }
  return result;
}

std::string DescribeEnding(const TmoxProcessResult &AResult) {
  switch (AResult.Ending) {
    case TmoxProcessEnding::NotStarted:
      return "could not be started (error " + std::to_string(AResult.Code) + ")";
    case TmoxProcessEnding::Exited: return "exit code " + std::to_string(AResult.Code);
    case TmoxProcessEnding::TimedOut: return DescribeTimeOut(AResult.Code);
    case TmoxProcessEnding::Crashed: break;
  }
  std::string text = "exception " + HResultText(static_cast<HRESULT>(AResult.Code));
  if (const char *name = ExceptionName(AResult.Code)) text += std::string(" (") + name + ")";
  return text;
}

namespace {

LONG WINAPI EndWithExceptionCode(EXCEPTION_POINTERS *AException) {
  TerminateProcess(GetCurrentProcess(), AException->ExceptionRecord->ExceptionCode);
  return EXCEPTION_EXECUTE_HANDLER;
}

}  // namespace

void EndProcessOnCrash() noexcept {
  SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
  // Reached before the system would start a debugger (wine starts its own, which can wait on a
  // dialog of its own for ever).
  SetUnhandledExceptionFilter(EndWithExceptionCode);
}

std::wstring ProgramFile() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (n == 0) return {};
    if (n < path.size()) {
      path.resize(n);
      return path;
    }
    path.resize(path.size() * 2);
  }
}

std::wstring AbsolutePath(const std::wstring &APath) {
  std::error_code ec;
  const std::filesystem::path full = std::filesystem::absolute(std::filesystem::path(APath), ec);
  return ec ? APath : full.wstring();
}
