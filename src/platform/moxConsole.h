// moxConsole: what a command-line program needs of the system: its arguments as wide strings and
// UTF-8 on the console.
#pragma once

#include <string>
#include <vector>

// The program's arguments after the program name (on Windows from the wide command line).
std::vector<std::wstring> CommandLineArguments(int argc, char **argv);

// Makes the console take UTF-8 output (Windows); nothing to do elsewhere.
void UseUtf8Console() noexcept;
