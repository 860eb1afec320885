// trace.h — one line per library call in the file named by VORKAGUI_TRACE.
//
// Format: Name_(arg, arg, ...) with ` -> result` for calls that return a
// value. ints in decimal, doubles with "%g", strings in double quotes (CP850
// shown as UTF-8, with \" \\ and \n escaped), NULL as NULL, int and double
// addresses as & and the value they hold at the call, pictures by the name
// of the library's variable or &raster. Each line is written and flushed
// when the call ends, so a crash loses nothing already done.
#pragma once

#include <string>

#include "vorkagui.h"

namespace vorkagui {

class Trace {
 public:
  explicit Trace(const char* name);
  Trace(const Trace&) = delete;
  Trace& operator=(const Trace&) = delete;
  /// Writes the line of a call without result.
  ~Trace();

  Trace& operator<<(int value);
  Trace& operator<<(double value);
  Trace& operator<<(const char* text);
  Trace& operator<<(const int* value);
  Trace& operator<<(const double* value);
  Trace& operator<<(const VorkaRaster* picture);
  /// An argument vector: {"a", "b"} of `count` entries, or up to its NULL
  /// (written as NULL) when `count` is negative.
  Trace& argv(const char* const* args, int count);

  /// Writes the line with ` -> result` and returns the result.
  int result(int value);
  const char* result(const char* value);

 private:
  void add(const std::string& text);
  void write(const std::string& tail);

  bool on_;
  bool written_ = false;
  std::string line_;
  int count_ = 0;
};

/// A string in the trace's notation ("..." or NULL).
std::string trace_string(const char* text);

}  // namespace vorkagui
