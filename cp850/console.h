// console.h — messages for a person on standard output.
//
// The programs keep every text in CP850; a message that holds text from a
// file or an umlaut of our own is converted here, where it leaves the
// program, and nowhere else. Plain ASCII messages may still go through
// printf: they are the same bytes in both encodings.
#pragma once

#include <string_view>

/// Writes CP850 text to standard output as the console shows it (UTF-8).
void print_cp850(std::string_view text);
/// The same, followed by a line end.
void print_cp850_line(std::string_view text);
