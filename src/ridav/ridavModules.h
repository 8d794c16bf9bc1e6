// ridavModules: the program's view of the modules in a folder (the program's own when empty).
#pragma once

#include <string>
#include <vector>

#include "mox7zParameterAPI.h"
#include "ridavOutput.h"

// The root set the dialog shows: the format list over the folder's modules, with the codec
// registry handed to the built-in 7z set.
TmoxParameterSetPtr CreateRootSet(const std::wstring &folder);

std::vector<TridavFormatRow> ListFormats(const std::wstring &folder);
std::vector<TridavCodecRow> ListCodecs(const std::wstring &folder);
// A registry created with hashers.
std::vector<TridavHasherRow> ListHashers(const std::wstring &folder);
