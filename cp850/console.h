// console.h — messages for a person on standard output and standard error.
//
// The programs keep every text in CP850; a message that holds text from a
// file or an umlaut of our own is converted here, where it leaves the
// program, and nowhere else. Plain ASCII messages may still go through
// printf: they are the same bytes in every encoding.
//
// On Linux the text goes out as UTF-8. On Windows a console gets it through
// the console's wide API, so umlauts show whatever code page the console is
// set to; a redirected stream gets the CP850 bytes unchanged, as the
// system's Windows programs have always printed them.
#pragma once

#include <cstdio>
#include <string_view>

/// Before a message goes to `stream`: when that is a console, the line
/// another writer left open there (the progress line the terminal backend
/// draws on standard error) is ended, so that the message starts a line of
/// its own. write_cp850 does this itself; a message printed with printf
/// calls it first.
void begin_console_message(std::FILE* stream);
/// Who ends that open line: the writer that draws one registers itself while
/// it may have one; nullptr: nobody.
void set_open_line_closer(void (*close)());

/// Writes CP850 text to `stream` (stdout or stderr) as a person there sees it.
void write_cp850(std::FILE* stream, std::string_view text);
/// write_cp850 on standard output.
void print_cp850(std::string_view text);
/// The same, followed by a line end.
void print_cp850_line(std::string_view text);

/// Whether `stream` is a console a person reads (a terminal on Linux). On
/// Windows the console mode decides: isatty is true for NUL as well.
bool is_console(std::FILE* stream);
