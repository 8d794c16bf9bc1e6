/*
 * Both overloads report failure and leave the caller's variables untouched.
 */
#include "moxVersion.h"

bool ReadWindowsVersion(std::uint32_t &, std::uint32_t &) { return false; }

bool ReadWindowsVersion(std::uint32_t &, std::uint32_t &, std::uint32_t &) { return false; }
