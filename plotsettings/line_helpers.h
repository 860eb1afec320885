// line_helpers.h — keyword search and «»-strings in job and settings files.
//
// Results: these helpers answer with what they found, not with the
// library's 0 / non-zero success code; the settings reader and the job loop
// rely on these values: find_keyword 1 (found) or 0, read_quoted the number
// of bytes stored, skip_blanks the byte it stopped at.
#pragma once

#include "cp850.h"  // kOpenQuote, kCloseQuote
#include "text_reader.h"

/// Searches, from the current position (or from the start when `from_start`
/// is non-zero), for a line piece that begins with `keyword`. Lines are read
/// in pieces of at most 79 bytes, so a keyword may also match at the start
/// of the second or a later piece of a long line. The matching piece is
/// consumed. Returns 1 when found, 0 otherwise (also without file or
/// keyword).
int find_keyword(TextReader* file, const char* keyword, int from_start);

/// Reads and returns the first byte that is not a blank, tab, '\n' or '\r'
/// (EOF at the end of the file). Form feeds and vertical tabs are not
/// skipped.
int skip_blanks(TextReader* file);

/// Reads a «»-string of the settings file, the title-block lines and the
/// texts of the data blocks into `buffer`, which must hold 100 bytes:
/// - Skips blanks with skip_blanks (blank, tab, '\n', '\r' only), then reads
///   one byte. When it is not « (0xAE), that byte is lost, the buffer is
///   empty and the result is 0; at the end of the file likewise.
/// - Otherwise stores the bytes up to » (0xAF, consumed) or the end of the
///   file and returns their number.
/// - After 100 bytes without », stops: keeps the first 99 and returns 99;
///   the 100th byte is lost and the rest of the string, » included, stays
///   unread for the next read.
/// The delimiters and the limit are fixed; there is no error result (file and
/// buffer must be given). plotgen's read_delimited, used for a job's title
/// and text block, differs on each point: it skips every white-space byte
/// (" %c"), takes its delimiters and buffer size as arguments, reads a long
/// string to its end and drops what does not fit, and returns −1 without
/// file, buffer or room.
int read_quoted(TextReader* file, char* buffer);
