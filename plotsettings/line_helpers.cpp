// line_helpers.cpp — keyword search and «»-strings.
#include "line_helpers.h"

#include <cstdio>
#include <cstring>

int find_keyword(TextReader* file, const char* keyword, int from_start) {
  if (file == nullptr || keyword == nullptr) return 0;
  // read_settings passes 1 for each section, so the sections may stand in any order in the file.
  if (from_start != 0) text_rewind(file);
  const size_t length = std::strlen(keyword);
  char piece[80];
  while (text_read_line(file, piece, sizeof piece) != nullptr) {
    if (std::strncmp(piece, keyword, length) == 0) return 1;
  }
  return 0;
}

int skip_blanks(TextReader* file) {
  int c;
  do {
    c = text_getc(file);
  } while (c == ' ' || c == '\t' || c == '\n' || c == '\r');
  return c;
}

int read_quoted(TextReader* file, char* buffer) {
  buffer[0] = '\0';
  if (skip_blanks(file) != kOpenQuote) return 0;
  int n = 0;
  for (;;) {
    // Tested before the next read, so the 100th byte still fits at buffer[99] and the terminator
    // then overwrites it. Exactly 99 bytes and a » leave by the break below, with nothing lost.
    if (n == 100) {  // 100 bytes without »: keep 99, leave the rest unread
      buffer[99] = '\0';
      return 99;
    }
    int c = text_getc(file);
    if (c == EOF || c == kCloseQuote) break;
    buffer[n++] = static_cast<char>(c);
  }
  buffer[n] = '\0';
  return n;
}
