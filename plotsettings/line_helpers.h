// line_helpers.h — keyword search and «»-strings in job and settings files.
#pragma once

#include "cp850.h"  // kOpenQuote, kCloseQuote
#include "text_reader.h"

/// Searches, from the current position (or from the start when `from_start`
/// is non-zero), for a line piece that begins with `keyword`. Lines are read
/// in pieces of at most 79 bytes, so a keyword may also match at the start
/// of the second or a later piece of a long line. The matching piece is
/// consumed. Returns 1 when found, 0 otherwise.
int find_keyword(TextReader* file, const char* keyword, int from_start);

/// Reads and returns the first byte that is not a blank, tab or line end
/// (EOF at the end of the file).
int skip_blanks(TextReader* file);

/// Reads a «»-string into `buffer` (at least 100 bytes). Returns the number of
/// bytes stored (at most 99); an empty buffer and 0 when the first non-blank
/// byte is not « (that byte is consumed).
int read_quoted(TextReader* file, char* buffer);
