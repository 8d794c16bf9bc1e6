/*
 * Turns the finished parameter tree and the rows of formats, codecs and hashers into one UTF-8
 * string each, as text or as JSON. The functions only read what they are given and print nothing;
 * the caller writes the string out. Tree output goes through one helper per parameter, used alike
 * for grouped and hidden ones, and all JSON leaves through Dump, which settles indentation,
 * encoding and the final newline.
 */
#include "ridavOutput.h"

#include <cstdio>

#include <nlohmann/json.hpp>

#include "mox7zOutParameters.h"
#include "mox7zParamText.h"
#include "mox7zUtils.h"
#include "moxShellFixedTexts.h"
#include "moxText.h"

using json = nlohmann::ordered_json;

namespace {

std::string U8(const std::wstring &s) { return WideToUtf8(s); }

// Module texts may hold anything; invalid sequences become U+FFFD instead of failing the dump.
std::string Dump(const json &document) {
  return document.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
}

const char *TypeName(VARTYPE vt) {
  switch (vt) {
    case VT_EMPTY: return "VT_EMPTY";
    case VT_BSTR: return "VT_BSTR";
    case VT_BOOL: return "VT_BOOL";
    case VT_UI4: return "VT_UI4";
    case VT_UI8: return "VT_UI8";
    default: return "other";
  }
}

// The json alias is the ordered kind, so keys come out in the order written here. Both arms of
// each choice are wrapped in json because a conditional needs one common type.
json ParameterJson(const TridavParameter &p) {
  json j = {{"id", U8(GUIDToString(p.ID))},
            {"caption", U8(p.Caption)},
            {"key", p.Key.empty() ? json(nullptr) : json(U8(p.Key))},
            {"category", p.Category},
            // A hidden parameter has no control in the dialog.
            {"control", p.Hidden ? json(nullptr) : json(U8(ControlName(p.Control)))},
            {"type", TypeName(p.VarType)},
            {"indent", p.Indent},
            {"enabled", p.Enabled},
            {"value", U8(p.Value)}};
  // Goes by the control, not by Hidden: a hidden list has "control" null and still shows its
  // entries.
  if (p.Control == TridavControl::List || p.Control == TridavControl::EditableList) {
    // Starts as an array because a default json is null; a list without entries then reads [] and
    // not null.
    json entries = json::array();
    for (const auto &e : p.Entries)
      entries.push_back({{"text", U8(e.Text)}, {"value", U8(e.ValueText)}, {"selected", e.Selected}});
    j["entries"] = std::move(entries);
  }
  return j;
}

// An enabled list gives "  Compression level (list, key x): Normal", then one line per entry with
// a star at the selected one. A disabled parameter has an empty value and no star in its list.
void ParameterLines(const TridavParameter &p, std::string &out) {
  // Two blanks set parameters off from the group caption, and each indent level adds two: indent 1
  // starts at column 4.
  const std::string pad = "  " + std::string(2 * p.Indent, ' ');
  out += pad + (p.Caption.empty() ? "(no caption)" : U8(p.Caption)) + " (" +
         (p.Hidden ? "hidden" : U8(ControlName(p.Control)));
  if (!p.Key.empty()) out += ", key " + U8(p.Key);
  if (!p.Enabled) out += ", disabled";
  out += "): " + U8(p.Value) + "\n";
  for (const auto &e : p.Entries) out += pad + (e.Selected ? "  * " : "    ") + U8(e.Text) + "\n";
}

// A figure of memory as sizes are shown ("190 MB"), "unknown" where there is none.
std::string MemoryText(const std::optional<UINT64> &bytes) { return U8(bytes ? FormatMemorySize(*bytes) : FixedText(L"unknown")); }

// Bytes as a plain number, not the rounded size with a unit that the text form shows.
json MemoryJson(const std::optional<UINT64> &bytes) { return bytes ? json(*bytes) : json(nullptr); }

}  // namespace

std::string HexID(UINT64 id) {
  // The longest result is "0x", 16 digits and the terminator, 19 characters in all. Two digits are
  // a minimum, not a limit: 0xA gives "0x0A" and 0x30101 gives "0x30101". The cast matches the
  // argument to %llX, whatever type UINT64 is on the platform.
  char buf[24];
  std::snprintf(buf, sizeof buf, "0x%02llX", static_cast<unsigned long long>(id));
  return buf;
}

std::string TreeText(const TridavTree &tree) {
  std::string out;
  for (const auto &g : tree.Groups) {
    out += U8(g.Caption) + "\n";
    for (const auto &p : g.Parameters) ParameterLines(p, out);
  }
  // The heading appears only when there is something under it; the JSON form keeps an empty
  // "hidden" array instead.
  if (!tree.Hidden.empty()) {
    out += "Hidden (no control)\n";
    for (const auto &p : tree.Hidden) ParameterLines(p, out);
  }
  // The dialog's own texts, in the language chosen for them (English unless --lang says otherwise).
  out += U8(FixedText(L"Out parameters")) + "\n  " + U8(tree.OutParameters) + "\n";
  // Without a switch line the reason stands here in brackets, so the heading is never left bare.
  out += U8(FixedText(L"7-Zip switches")) + "\n  " +
         (tree.Switches.Ok() ? U8(tree.Switches.Line) : "(" + U8(SwitchLineProblemText(tree.Switches)) + ")") + "\n";
  out += U8(FixedText(L"Memory for compressing:")) + " " + MemoryText(tree.Memory.Compress) + "\n";
  out += U8(FixedText(L"Memory for decompressing:")) + " " + MemoryText(tree.Memory.Decompress) + "\n";
  return out;
}

std::string TreeJson(const TridavTree &tree) {
  json groups = json::array();
  for (const auto &g : tree.Groups) {
    json params = json::array();
    for (const auto &p : g.Parameters) params.push_back(ParameterJson(p));
    groups.push_back({{"category", g.Category}, {"caption", U8(g.Caption)}, {"parameters", std::move(params)}});
  }
  json hidden = json::array();
  for (const auto &p : tree.Hidden) hidden.push_back(ParameterJson(p));
  const json memory = {{"compress", MemoryJson(tree.Memory.Compress)}, {"decompress", MemoryJson(tree.Memory.Decompress)}};
  // The switch line, or null with the reason beside it.
  const json switches = tree.Switches.Ok() ? json(U8(tree.Switches.Line)) : json(nullptr);
  // Exactly one of "switches" and "switchesProblem" is null, so a reader can test either.
  const json problem = tree.Switches.Ok() ? json(nullptr) : json(U8(SwitchLineProblemText(tree.Switches)));
  return Dump({{"groups", std::move(groups)}, {"hidden", std::move(hidden)}, {"string", U8(tree.OutParameters)},
               {"switches", switches}, {"switchesProblem", problem}, {"memory", memory}});
}

// No module means the built-in format, which the JSON form gives as null. No rows make an empty
// string.
std::string FormatsText(const std::vector<TridavFormatRow> &rows) {
  std::string out;
  for (const auto &r : rows)
    out += U8(r.Name) + "  " + U8(GUIDToString(r.ClassID)) + "  " + (r.Module ? U8(*r.Module) : "(built in)") + "\n";
  return out;
}

std::string FormatsJson(const std::vector<TridavFormatRow> &rows) {
  json list = json::array();
  for (const auto &r : rows)
    list.push_back({{"name", U8(r.Name)},
                    {"classId", U8(GUIDToString(r.ClassID))},
                    {"module", r.Module ? json(U8(*r.Module)) : json(nullptr)}});
  return Dump({{"formats", std::move(list)}});
}

// A line reads "0x21  LZMA2  encoder decoder  7z.so"; a dash holds the place of a missing side, so
// the columns keep their positions.
std::string CodecsText(const std::vector<TridavCodecRow> &rows) {
  std::string out;
  for (const auto &r : rows)
    out += HexID(r.ID) + "  " + U8(r.Name) + "  " + (r.Encoder ? "encoder" : "-") + " " + (r.Decoder ? "decoder" : "-") +
           "  " + U8(r.Module) + "\n";
  return out;
}

// The ID is a string, as many JSON readers hold numbers as doubles and would round a 64-bit ID
// above 2^53.
std::string CodecsJson(const std::vector<TridavCodecRow> &rows) {
  json list = json::array();
  for (const auto &r : rows)
    list.push_back({{"id", HexID(r.ID)},
                    {"name", U8(r.Name)},
                    {"encoder", r.Encoder},
                    {"decoder", r.Decoder},
                    {"module", U8(r.Module)}});
  return Dump({{"codecs", std::move(list)}});
}

std::string HashersText(const std::vector<TridavHasherRow> &rows) {
  std::string out;
  for (const auto &r : rows)
    out += HexID(r.ID) + "  " + U8(r.Name) + "  " + std::to_string(r.DigestSize) + " bytes  " + U8(r.Module) + "\n";
  return out;
}

// The digest size is a bare number of bytes here, while the text form adds the unit.
std::string HashersJson(const std::vector<TridavHasherRow> &rows) {
  json list = json::array();
  for (const auto &r : rows)
    list.push_back({{"id", HexID(r.ID)}, {"name", U8(r.Name)}, {"digestSize", r.DigestSize}, {"module", U8(r.Module)}});
  return Dump({{"hashers", std::move(list)}});
}
