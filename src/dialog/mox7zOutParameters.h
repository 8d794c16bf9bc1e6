// mox7zOutParameters: the encoder property string of a parameter set.
//
// Walks any ICompressParameterSet through the Parameter API alone, inside output mode, and writes
// every active, enabled parameter that has a key as key=value, joined by single spaces:
//
//   std::wstring text = BuildOutParameters(rootSet);   // "x=5 0=LZMA2 0d=16777216B ..."
//
// A failing GetItemID or QueryItem raises EOleSysError with its code; output mode is switched
// off again either way.
#pragma once

#include <string>

#include "mox7zParameterAPI.h"
#include "mox7zPropertyString.h"

std::wstring BuildOutParameters(ICompressParameterSet *Set);

// The text of one value as the property string writes it; false when the parameter is dropped.
bool OutValueText(const PROPVARIANT &Value, std::wstring &Text);

// Why SwitchLine has no line, in the user's language: "the settings of zz (fx.dll) come from ...".
std::wstring SwitchLineProblemText(const TmoxSwitchLine &SwitchLine);

// The 7-Zip command that writes an archive with SWITCHES, named with the format's usual EXTENSION:
// "7z a -t7z -mx=9 archive.7z"; the files to add follow it.
std::wstring SevenZipCommandLine(const std::wstring &Switches, const std::wstring &Extension);
