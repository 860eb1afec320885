// line_end.h — the line end of the files the programs write.
//
// The plot files and the settings files are read by the maker's Windows
// programs, and the system's Windows programs wrote them through text-mode
// streams, which put out every LF of the text as CR LF. Here the files are
// opened in binary mode, so that nothing else is ever translated, and every
// LF of their text goes out through this one place: CR LF on Windows, LF
// elsewhere. A file written either way reads alike on both platforms (the
// readers take CR LF as LF).
//
// Results: 0 for success and non-zero for failure.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdio>

#ifdef _WIN32
constexpr char kFileLineEnd[] = "\r\n";
#else
constexpr char kFileLineEnd[] = "\n";
#endif

/// The line end written for each LF: kFileLineEnd unless a test chose
/// another with set_file_line_end.
const char* file_line_end();
/// True when the line end is a plain LF, so text may be written as it is.
bool file_line_end_is_lf();
/// For tests: writes `line_end` ("\n" or "\r\n") for each LF from now on;
/// nullptr goes back to kFileLineEnd. One setting for the whole program,
/// as the platform's text mode was.
void set_file_line_end(const char* line_end);

/// Writes the `size` bytes at `text` to `out`, each LF as the line end.
/// Returns 0 when every byte was written.
int write_lines(FILE* out, const char* text, size_t size);
/// printf through write_lines. Returns 0 when the whole text was written.
int print_lines(FILE* out, const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 2, 3)))
#endif
    ;
/// vprintf through write_lines; `args` is used up as by vfprintf.
int vprint_lines(FILE* out, const char* format, va_list args);
