#include "RemoteWindows.h"

#include <atomic>
#include <stdexcept>

namespace {

std::string Narrow(const std::wstring &Text) {
  std::string out;
  for (wchar_t c : Text) out += c < 128 ? static_cast<char>(c) : '?';
  return out;
}

[[noreturn]] void RaiseLastError(const std::string &What, const std::wstring &Subject) {
  throw std::runtime_error(What + " " + Narrow(Subject) + " failed, error " + std::to_string(GetLastError()));
}

// Messages to another process give up when it does not answer within this time.
constexpr UINT kAnswerMs = 10000;

}  // namespace

TProgramFolder::TProgramFolder(const std::wstring &Tag, const std::vector<std::wstring> &Files) {
  static std::atomic<unsigned> serial{0};
  wchar_t temp[MAX_PATH + 1];
  const DWORD length = GetTempPathW(MAX_PATH + 1, temp);
  if (length == 0 || length > MAX_PATH) RaiseLastError("GetTempPathW", L"");
  FPath = std::wstring(temp, length) + L"mox-" + Tag + L"-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
          std::to_wstring(++serial);
  if (!CreateDirectoryW(FPath.c_str(), nullptr)) RaiseLastError("CreateDirectoryW", FPath);
  for (const std::wstring &file : Files) {
    const std::wstring copy = File(PathFileName(file));
    if (!CopyFileW(file.c_str(), copy.c_str(), TRUE)) {
      const DWORD error = GetLastError();
      for (const std::wstring &made : FCopies) DeleteFileW(made.c_str());
      RemoveDirectoryW(FPath.c_str());
      SetLastError(error);
      RaiseLastError("CopyFileW", file);
    }
    FCopies.push_back(copy);
  }
}

TProgramFolder::~TProgramFolder() {
  for (const std::wstring &copy : FCopies) DeleteFileW(copy.c_str());
  RemoveDirectoryW(FPath.c_str());
}

std::wstring PathFileName(const std::wstring &Path) {
  const size_t slash = Path.find_last_of(L"/\\");
  return slash == std::wstring::npos ? Path : Path.substr(slash + 1);
}

TChildProcess::TChildProcess(const std::wstring &Program, const std::wstring &Folder) {
  std::wstring commandLine = L"\"" + Program + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  if (!CreateProcessW(Program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, Folder.c_str(),
                      &startup, &FInfo))
    RaiseLastError("CreateProcessW", Program);
}

TChildProcess::~TChildProcess() {
  if (Running()) {
    TerminateProcess(FInfo.hProcess, 255);
    WaitForSingleObject(FInfo.hProcess, 10000);
  }
  CloseHandle(FInfo.hThread);
  CloseHandle(FInfo.hProcess);
}

bool TChildProcess::Running() const noexcept { return WaitForSingleObject(FInfo.hProcess, 0) == WAIT_TIMEOUT; }

bool TChildProcess::WaitForExit(DWORD TimeoutMs, DWORD &Exit) const noexcept {
  if (WaitForSingleObject(FInfo.hProcess, TimeoutMs) != WAIT_OBJECT_0) return false;
  return GetExitCodeProcess(FInfo.hProcess, &Exit) != 0;
}

double NowMs() noexcept {
  static const double ticksPerMs = [] {
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return static_cast<double>(frequency.QuadPart) / 1000.0;
  }();
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  return static_cast<double>(now.QuadPart) / ticksPerMs;
}

std::wstring WindowText(HWND Window) {
  DWORD_PTR length = 0;
  if (!SendMessageTimeoutW(Window, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, kAnswerMs, &length)) return {};
  std::wstring text(length + 1, L'\0');
  DWORD_PTR copied = 0;
  if (!SendMessageTimeoutW(Window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()), SMTO_ABORTIFHUNG,
                           kAnswerMs, &copied))
    return {};
  text.resize(copied < text.size() ? copied : text.size() - 1);
  return text;
}

std::wstring WindowClass(HWND Window) {
  wchar_t name[256];
  const int length = GetClassNameW(Window, name, 256);
  return std::wstring(name, length > 0 ? static_cast<size_t>(length) : 0);
}

namespace {

struct TWindowQuery {
  DWORD Pid;
  const wchar_t *Caption;
  const wchar_t *ClassName;
  HWND Found = nullptr;
};

BOOL CALLBACK MatchProcessWindow(HWND Window, LPARAM Data) {
  auto &query = *reinterpret_cast<TWindowQuery *>(Data);
  DWORD pid = 0;
  GetWindowThreadProcessId(Window, &pid);
  if (pid != query.Pid || !IsWindowVisible(Window)) return TRUE;
  if (query.ClassName && WindowClass(Window) != query.ClassName) return TRUE;
  if (WindowText(Window) != query.Caption) return TRUE;
  query.Found = Window;
  return FALSE;
}

BOOL CALLBACK CollectWindow(HWND Window, LPARAM Data) {
  reinterpret_cast<std::vector<HWND> *>(Data)->push_back(Window);
  return TRUE;
}

}  // namespace

HWND FindProcessWindow(DWORD Pid, const wchar_t *Caption, const wchar_t *ClassName) {
  TWindowQuery query{Pid, Caption, ClassName};
  EnumWindows(MatchProcessWindow, reinterpret_cast<LPARAM>(&query));
  return query.Found;
}

HWND WaitForProcessWindow(DWORD Pid, const wchar_t *Caption, DWORD TimeoutMs, const wchar_t *ClassName) {
  const double end = NowMs() + TimeoutMs;
  for (;;) {
    if (HWND window = FindProcessWindow(Pid, Caption, ClassName)) return window;
    if (NowMs() > end) return nullptr;
    Sleep(1);
  }
}

std::vector<HWND> Descendants(HWND Parent) {
  std::vector<HWND> windows;
  EnumChildWindows(Parent, CollectWindow, reinterpret_cast<LPARAM>(&windows));
  return windows;
}

std::wstring ShownText(HWND Window) {
  const std::wstring text = WindowText(Window);
  const bool label = CompareStringOrdinal(WindowClass(Window).c_str(), -1, L"Static", -1, TRUE) == CSTR_EQUAL;
  if (label && (GetWindowLongW(Window, GWL_STYLE) & SS_NOPREFIX)) return text;
  std::wstring shown;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == L'&' && i + 1 < text.size()) ++i;  // "&x" shows x underlined, "&&" one '&'
    shown += text[i];
  }
  return shown;
}

HWND FindDescendant(HWND Parent, const wchar_t *ClassName, const std::wstring &Text) {
  for (HWND window : Descendants(Parent))
    if (CompareStringOrdinal(WindowClass(window).c_str(), -1, ClassName, -1, TRUE) == CSTR_EQUAL &&
        ShownText(window) == Text)
      return window;
  return nullptr;
}

HWND ControlAfterLabel(HWND Parent, const std::wstring &Label) {
  HWND label = FindDescendant(Parent, L"Static", Label);
  return label ? GetWindow(label, GW_HWNDNEXT) : nullptr;
}
