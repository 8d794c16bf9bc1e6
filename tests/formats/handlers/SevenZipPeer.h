// 7zz (Debian's 7zip package, which scripts/deps installs) as a peer of the built-in handler sets:
// running it through the shell and handing it an encoder property string as its switches.
#pragma once

#include <filesystem>
#include <string>

#include "mox7zHandlerParameters.h"

// Runs a shell command; its exit code, -1 when it did not end normally.
int RunShell(const std::string &ACommand);

// A word for the shell, in single quotes (the paths here hold none).
std::string ShellQuote(const std::string &AText);

// The file's bytes; empty when it cannot be read.
std::string ReadFileBytes(const std::filesystem::path &APath);

// Whether 7zz runs at all.
bool SevenZipPresent();

// The message a test gives when 7zz is missing.
inline constexpr const char *kSevenZipMissing = "7zz is missing: scripts/deps installs Debian's 7zip package";

// An encoder property string as 7zz switches: each key=value word as -mkey=value, each quoted and
// preceded by a blank.
std::string SevenZipSwitches(const std::wstring &AProperties);

// The built-in set for a handler class ID, constructed and reset; raises when there is none.
TmoxParameterSetPtr BuiltInHandlerSet(const GUID &AClassID);
