// ridavOutput: the tree and the module lists as text for people and as JSON for programs.
//
// JSON shapes (one document per call; every string UTF-8 and escaped):
//   show:    {"groups":[{"category":0,"caption":"Compression","parameters":[PARAM...]}],
//             "hidden":[PARAM...], "string":"x=5 0=LZMA2 ...", "switches":"-t7z -mx=5 ..."|null,
//             "switchesProblem":null|"why 7-Zip's command line cannot express them", "memory":{...}}
//   PARAM:   {"id":"{...}","caption":"Compression level","key":"x"|null,"category":0,
//             "control":"list"|"editable list"|"edit"|"history edit"|"check box"|"unsupported",
//             "type":"VT_UI4","indent":0,"enabled":true,"value":"Normal",
//             "entries":[{"text":"Store","value":"0","selected":false}...]}   (lists only)
//   formats: {"formats":[{"name":"7z","classId":"{...}","module":null|"7z.so"}]}
//   codecs:  {"codecs":[{"id":"0x21","name":"LZMA2","encoder":true,"decoder":true,"module":"7z.so"}]}
//   hashers: {"hashers":[{"id":"0x0A","name":"SHA-256","digestSize":32,"module":"7z.so"}]}
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "ridavTree.h"

std::string TreeText(const TridavTree &tree);
std::string TreeJson(const TridavTree &tree);

struct TridavFormatRow {
  std::wstring Name;
  GUID ClassID{};
  std::optional<std::wstring> Module;  // none for the built-in format
};

struct TridavCodecRow {
  UINT64 ID = 0;
  std::wstring Name;
  bool Encoder = false;
  bool Decoder = false;
  std::wstring Module;
};

struct TridavHasherRow {
  UINT64 ID = 0;
  std::wstring Name;
  UINT32 DigestSize = 0;
  std::wstring Module;
};

std::string FormatsText(const std::vector<TridavFormatRow> &rows);
std::string FormatsJson(const std::vector<TridavFormatRow> &rows);
std::string CodecsText(const std::vector<TridavCodecRow> &rows);
std::string CodecsJson(const std::vector<TridavCodecRow> &rows);
std::string HashersText(const std::vector<TridavHasherRow> &rows);
std::string HashersJson(const std::vector<TridavHasherRow> &rows);

// A method or hasher ID as 0x followed by at least two upper-case hexadecimal digits.
std::string HexID(UINT64 id);
