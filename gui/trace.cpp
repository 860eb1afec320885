// trace.cpp — the call trace.
//
// The file is opened in append mode for each line: tests and programs may
// change VORKAGUI_TRACE between calls, and nothing stays buffered.
#include "trace.h"

#include <cstdio>
#include <cstdlib>

#include "cp850.h"

namespace vorkagui {
namespace {

// An empty variable counts as unset, so VORKAGUI_TRACE="" switches the trace off.
const char* trace_path() {
  const char* path = std::getenv("VORKAGUI_TRACE");
  return path != nullptr && *path != '\0' ? path : nullptr;
}

struct NamedRaster {
  const VorkaRaster* raster;
  const char* name;
};

}  // namespace

// Converts to UTF-8 before escaping. That is sound because the bytes of a multi-byte character are
// all 0x80 or above and cannot match a quote, backslash or newline.
std::string trace_string(const char* text) {
  if (text == nullptr) return "NULL";
  std::string out = "\"";
  for (char c : cp850_to_utf8(text)) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (c == '\n') {
      out += "\\n";
    } else {
      out += c;
    }
  }
  return out + "\"";
}

// on_ is settled here for the whole call: a variable set later does not start this line.
Trace::Trace(const char* name) : on_(trace_path() != nullptr) {
  if (on_) line_ = std::string(name) + "(";
}

// result() has already written the line of a call with a result; this covers the rest.
Trace::~Trace() {
  if (!written_) write("");
}

void Trace::add(const std::string& text) {
  if (!on_) return;
  if (count_++ > 0) line_ += ", ";
  line_ += text;
}

Trace& Trace::operator<<(int value) {
  if (on_) add(std::to_string(value));
  return *this;
}

Trace& Trace::operator<<(double value) {
  if (on_) {
    char buffer[64];
    // "%g" keeps six significant digits: 59.4 stays "59.4", 1234567 becomes "1.23457e+06".
    std::snprintf(buffer, sizeof buffer, "%g", value);
    add(buffer);
  }
  return *this;
}

Trace& Trace::operator<<(const char* text) {
  if (on_) add(trace_string(text));
  return *this;
}

// Reads through the address at once, so a value the call stores there later does not show.
Trace& Trace::operator<<(const int* value) {
  if (on_) add(value == nullptr ? "NULL" : "&" + std::to_string(*value));
  return *this;
}

Trace& Trace::operator<<(const double* value) {
  if (on_) {
    if (value == nullptr) {
      add("NULL");
    } else {
      char buffer[64];
      std::snprintf(buffer, sizeof buffer, "&%g", *value);
      add(buffer);
    }
  }
  return *this;
}

Trace& Trace::operator<<(const VorkaRaster* picture) {
  if (!on_) return *this;
  const NamedRaster named[] = {
      {&_SYMBOLIC_OK_RASTER, "_SYMBOLIC_OK_RASTER"},     {&_SYMBOLIC_BREAK_RASTER, "_SYMBOLIC_BREAK_RASTER"},
      {&_SYMBOLIC_MORE_RASTER, "_SYMBOLIC_MORE_RASTER"}, {&_SYMBOLIC_YES_RASTER, "_SYMBOLIC_YES_RASTER"},
      {&_SYMBOLIC_NO_RASTER, "_SYMBOLIC_NO_RASTER"},
  };
  std::string text = picture == nullptr ? "NULL" : "&raster";
  for (const NamedRaster& n : named) {
    // Pictures are matched by address, not content: a copy of a library raster shows as &raster.
    if (n.raster == picture) text = n.name;
  }
  add(text);
  return *this;
}

Trace& Trace::argv(const char* const* args, int count) {
  if (!on_) return *this;
  if (args == nullptr) {
    add("NULL");
    return *this;
  }
  std::string text = "{";
  for (int i = 0; count < 0 || i < count; ++i) {
    if (i > 0) text += ", ";
    text += trace_string(args[i]);
    // Tested after the entry is appended, so the closing NULL shows. With a count of 0 or more, a
    // NULL entry does not stop the loop.
    if (count < 0 && args[i] == nullptr) break;
  }
  add(text + "}");
  return *this;
}

int Trace::result(int value) {
  write(" -> " + std::to_string(value));
  return value;
}

const char* Trace::result(const char* value) {
  write(" -> " + trace_string(value));
  return value;
}

void Trace::write(const std::string& tail) {
  // Set before the early returns, so the destructor never tries a second time.
  written_ = true;
  if (!on_) return;
  const char* path = trace_path();
  if (path == nullptr) return;
  FILE* file = std::fopen(path, "a");
  if (file == nullptr) return;
  // line_ lacks its closing parenthesis until here: "Answer_is_Yes_(0" with the tail " -> 0" gives
  // "Answer_is_Yes_(0) -> 0".
  std::fprintf(file, "%s)%s\n", line_.c_str(), tail.c_str());
  std::fclose(file);
}

}  // namespace vorkagui
