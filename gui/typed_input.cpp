// typed_input.cpp — one judgement of typed numbers and rows for all backends.
//
// A number must be read in full: strtod alone would take "4x44" as 4, "nan"
// and "inf" as numbers and "1e999" as infinity, and each of those reached a
// settings file once. The range of a field is the program's (the library
// cannot know what a scale or a sheet height may be); the library only
// enforces it, the same way for every backend.
#include "typed_input.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "cp850.h"

namespace vorkagui {
namespace {

constexpr size_t kShownTyped = 40;  // characters of the typed text quoted in a message

std::string quoted(const std::string& typed) {
  std::string shown = utf8_to_cp850(typed);
  if (shown.size() > kShownTyped) shown = shown.substr(0, kShownTyped) + "...";
  return "\"" + shown + "\"";
}

std::string number_text(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.10g", value);
  return text;
}

// "a", "a und b", "a, b und c".
std::string listed(const std::vector<std::string>& items) {
  std::string text;
  for (size_t i = 0; i < items.size(); ++i) {
    if (i > 0) text += i + 1 == items.size() ? " und " : ", ";
    text += items[i];
  }
  return text;
}

// The first line of a refusal of the characters `chars`.
std::string cannot_be_stored(const std::vector<std::string>& chars) {
  return std::string(chars.size() > 1 ? "Die Zeichen " : "Das Zeichen ") + listed(chars) +
         (chars.size() > 1 ? " k\x94nnen" : " kann") + " nicht gespeichert werden";
}

const char kRowKept[] = "Die Zeile beh\x84lt ihren bisherigen Text.";

}  // namespace

bool parse_number(const std::string& typed, double* value) {
  std::string text = typed;
  for (char& c : text) {
    if (c == ',') c = '.';
  }
  const char* start = text.c_str();
  char* end = nullptr;
  errno = 0;
  const double parsed = std::strtod(start, &end);
  if (end == start || errno == ERANGE || !std::isfinite(parsed)) return false;
  while (*end == ' ' || *end == '\t') ++end;
  if (*end != '\0') return false;
  *value = parsed;
  return true;
}

bool accept_number(const Element& field, const std::string& typed, double* value,
                   std::vector<std::string>* refusal) {
  double parsed = 0;
  std::string why;
  if (!parse_number(typed, &parsed)) {
    why = "Ung\x81ltige Eingabe " + quoted(typed) + ": keine Zahl.";
  } else if (field.has_range && !(parsed >= field.least && parsed <= field.most)) {
    why = "Ung\x81ltige Eingabe " + quoted(typed) + ": erlaubt sind Werte von " + number_text(field.least) +
          " bis " + number_text(field.most) + ".";
  } else {
    *value = parsed;
    return true;
  }
  *refusal = {why, "Der bisherige Wert bleibt."};
  return false;
}

bool accept_row(const Element& column, const std::string& row, std::vector<std::string>* refusal) {
  if (column.refused.empty() || row.find_first_of(column.refused) == std::string::npos) return true;
  std::vector<std::string> chars;
  for (char c : column.refused) chars.push_back(std::string(1, c));
  *refusal = {cannot_be_stored(chars) + ".", kRowKept};
  return false;
}

// The message names what the code page lacks by its Unicode number: the
// message itself is CP850 and could not show the character.
bool accept_typed_row(const Element& column, const std::string& typed, std::string* row,
                      std::vector<std::string>* refusal) {
  std::vector<Unmapped> unmapped;
  std::string kept = utf8_to_cp850(typed, &unmapped);
  const size_t width = static_cast<size_t>(column.width);
  if (column.width > 0 && kept.size() > width) kept.resize(width);
  std::vector<std::string> lacking;
  for (const Unmapped& u : unmapped) {
    if (u.at >= kept.size()) break;
    char name[16];
    std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(u.code_point));
    if (std::find(lacking.begin(), lacking.end(), name) == lacking.end()) lacking.push_back(name);
  }
  if (!lacking.empty()) {
    *refusal = {cannot_be_stored(lacking) + " (nicht in Codepage 850).", kRowKept};
    return false;
  }
  if (!accept_row(column, kept, refusal)) return false;
  *row = kept;
  return true;
}

}  // namespace vorkagui
