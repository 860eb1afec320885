// job_file.h — the job file MAKEPLOT.JOB and its record frame helpers.
#pragma once

#include <cstddef>

#include "text_reader.h"

/// Opens $TEMP/MAKEPLOT.JOB, else $HOME/KOVE/MAKEPLOT.JOB. When neither can
/// be opened, shows the three-line message, then a message naming each place
/// looked at, and returns nullptr.
TextReader* open_job_file();

/// Skips white space and reads one byte (" %c"); when it is `open`, reads up
/// to `close` or the end of the file, storing at most size − 1 bytes and
/// dropping the rest. The buffer is always terminated; anything else leaves
/// it empty (the byte read is lost). Returns the number of bytes stored, or
/// −1 when called without file, buffer or room. Used for a job's title and
/// text block. Unlike read_quoted of the line helpers (fixed «», 100 bytes,
/// only blank, tab and line ends skipped), it skips every white-space byte,
/// takes its delimiters and size as arguments, and always reads a string to
/// its closing byte, so nothing of a long string is left for the next read.
int read_delimited(TextReader* file, char* buffer, int size, int open, int close);

/// Removes trailing blanks (0x20 only) in place.
void trim_trailing_blanks(char* text);
