// moxLocalMemory_win: the owner of memory the system allocates for its caller with LocalAlloc
// (FormatMessageW's buffer, CommandLineToArgvW's array), freed with LocalFree on every path.
//
//   TmoxLocalMemory<LPWSTR> argv(CommandLineToArgvW(GetCommandLineW(), &count));
#pragma once

#include <windows.h>

#include <memory>

struct TmoxLocalFree {
  void operator()(void *Memory) const noexcept { LocalFree(Memory); }
};

template <class T>
using TmoxLocalMemory = std::unique_ptr<T, TmoxLocalFree>;
