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

std::wstring BuildOutParameters(ICompressParameterSet *Set);

// The text of one value as the property string writes it; false when the parameter is dropped.
bool OutValueText(const PROPVARIANT &Value, std::wstring &Text);
