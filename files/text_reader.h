// text_reader.h — the one reader of job files and settings files.
//
// Every read of MAKEPLOT.JOB and PLOTPROP.PPS goes through these calls. Each
// one behaves exactly like the C stdio conversion named beside it, including
// what a failed conversion consumes: those rules are part of the file
// formats (a title without its opening « loses the character read in its
// place, a number that fails to convert still eats its sign, and so on).
// The reader takes the file in large blocks and converts numbers itself; its
// tests compare it with the C library call by call.
//
// Line ends: CR LF is read as LF, as the system's Windows programs read
// these files in text mode, so a file from either platform reads alike. A
// lone CR stays a byte of the text; byte 0x1A does not end the file.
//
// Results: not the file layer's 0 / non-zero, but those of the C call
// each function stands for (a byte or EOF, a line piece or nullptr, the
// number of values converted or EOF), because the readers of both formats
// test for exactly those; opening gives nullptr when it fails.
#pragma once

#include <cstddef>
#include <memory>

struct TextReader;

/// Opens a file for reading in text mode; nullptr when it cannot be opened.
/// Only a regular file is opened: *not_a_file (when given) is set when the
/// name is a folder, device or FIFO, which is refused without waiting on it.
TextReader* text_reader_open(const char* path, bool* not_a_file = nullptr);
/// Reads from a copy of `size` bytes in memory (tests, fuzzing).
TextReader* text_reader_open_memory(const char* data, size_t size);
void text_reader_close(TextReader* reader);

struct TextReaderCloser {
  void operator()(TextReader* reader) const { text_reader_close(reader); }
};
using TextReaderPtr = std::unique_ptr<TextReader, TextReaderCloser>;

/// fgetc: the next byte (0..255) or EOF.
int text_getc(TextReader* reader);
/// rewind.
void text_rewind(TextReader* reader);
/// Non-zero when no byte is left: the next read meets the end of the file
/// (what getc followed by ungetc would tell; nothing is consumed).
int text_at_end(TextReader* reader);
/// Non-zero when reading stopped early because no memory was left for the
/// next block: what follows was treated as the end of the file.
int text_out_of_memory(const TextReader* reader);
/// Non-zero when the bytes not yet read begin with `bytes` (nothing is
/// consumed): what a reader that has taken one byte too many must know
/// before it decides what that byte was.
int text_continues_with(TextReader* reader, const char* bytes);
/// fgets: a line piece of at most size − 1 bytes; nullptr at end of file.
char* text_read_line(TextReader* reader, char* buf, int size);

// The scan calls return what fscanf would for a single conversion: 1 when a
// value was stored, 0 on a matching failure, EOF when the input ended first.

/// " %d" (numeric conversions skip white space on their own).
int text_scan_int(TextReader* reader, int* value);
/// " %i": decimal, 0x hexadecimal or 0 octal.
int text_scan_int_any(TextReader* reader, int* value);
/// " %f" into a float.
int text_scan_float(TextReader* reader, float* value);
/// "%f%f…" with `count` conversions: stops at the first that fails and
/// returns the number stored, or EOF when the input ended before the first.
int text_scan_floats(TextReader* reader, float* values, int count);
/// What text_scan_finite_floats returns for a number it read that is not
/// finite: "nan", "inf", or a value beyond float range, which the conversion
/// turns into inf. No plot can use such a number, so the record holding it
/// is faulty.
constexpr int kScanNotFinite = -2;
/// text_scan_floats for the numbers of a plot: reads the same way, and
/// returns kScanNotFinite when one of the values stored is not finite.
int text_scan_finite_floats(TextReader* reader, float* values, int count);
/// " %f" into a float, as text_scan_finite_floats with one value.
int text_scan_finite_float(TextReader* reader, float* value);
/// " %c": skips white space, then reads one byte into *c.
int text_scan_char(TextReader* reader, int* c);
/// " %s" without overflow: skips white space and reads a whole token. At most
/// size − 1 bytes are stored and the buffer is always terminated; the rest
/// of a longer token is consumed. *length (if given) receives the token's
/// full length. Returns 1, or EOF when no token could be read.
int text_scan_token(TextReader* reader, char* buf, size_t size, size_t* length);
