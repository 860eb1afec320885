// console.cpp — CP850 messages on standard output.
#include "console.h"

#include <cstdio>
#include <string>

#include "cp850.h"

void print_cp850(std::string_view text) {
  const std::string shown = cp850_to_utf8(text);
  std::fwrite(shown.data(), 1, shown.size(), stdout);
}

void print_cp850_line(std::string_view text) {
  print_cp850(text);
  std::fputc('\n', stdout);
}
