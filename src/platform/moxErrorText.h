// moxErrorText: how the program writes an error code for people.
//
//   HResultText(E_OUTOFMEMORY)          // "0x8007000E", the form a reader can search for
//   SystemErrorText(ERROR_ACCESS_DENIED) // L"Access is denied." (the system's words, one line)
//
// The system's text is its message table on Windows (FormatMessage) and strerror on Linux; the
// code is a Windows error code (GetLastError) there and an errno value here.
#pragma once

#include <cstdint>
#include <string>

#include "moxTypes.h"

// The code as eight upper-case hexadecimal digits after "0x": HRESULTs, exception codes, any
// 32-bit code whose hexadecimal form is the one people know.
std::string HResultText(HRESULT Code);
std::wstring HResultTextW(HRESULT Code);

// The system's description of an error code without trailing line breaks or blanks; empty when
// Windows has none (Linux describes an unknown errno value as such).
std::wstring SystemErrorText(std::uint32_t Code);
