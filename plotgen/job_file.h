// job_file.h — the job file MAKEPLOT.JOB and its record frame.
//
// A record is a "#JOB" line, then kind and output file name, title, text
// block, the title-block lines and the data block of the kind. Everything up
// to the data block is read here; the data block belongs to the driver of
// the kind. The readers print the format message of a fault they meet, as
// the drivers do for their data blocks; the job loop decides what follows.
#pragma once

#include <cstddef>

#include "plot_driver.h"
#include "text_reader.h"

/// Opens $TEMP/MAKEPLOT.JOB, else $HOME/KOVE/MAKEPLOT.JOB. When neither can
/// be opened, shows the three-line message, then a message naming each place
/// looked at, and returns nullptr.
TextReader* open_job_file();

/// A job file saved by a UTF-8 editor may begin with the UTF-8 byte-order
/// mark, which would hide a "#JOB" on the first line. Consumes it and says
/// so on standard output; returns 1 when there was one, else 0.
int skip_byte_order_mark(TextReader* job);

/// Reads kind and output file name (" %d%s") behind a "#JOB" line. Returns
/// 0, or 1 after its message when either cannot be read or the name is too
/// long: such a record is never run with the values of an earlier one.
int read_kind_and_name(TextReader* job, JobFrame* frame);

/// What read_record_frame came to.
enum FrameResult {
  kFrameRead = 0,          // the data block follows
  kFrameNoLineCount = 1,   // the title-block line count is not a number
  kFrameUtf8 = 2,          // title or text block opens with « in UTF-8: the file is no CP850
};

/// Reads title, text block and title-block lines behind kind and file name.
/// Returns a FrameResult; a fault has had its message.
int read_record_frame(TextReader* job, JobFrame* frame);

/// Skips white space and reads one byte (" %c"); when it is `open`, reads up
/// to `close` or the end of the file, storing at most size − 1 bytes and
/// dropping the rest. The buffer is always terminated; anything else leaves
/// it empty (the byte read is lost). *first, when given, receives that byte,
/// or EOF when none could be read. Returns the number of bytes stored, or −1
/// when called without file, buffer or room. Used for a job's title and text
/// block. Unlike read_quoted of the line helpers (fixed «», 100 bytes, only
/// blank, tab and line ends skipped), it skips every white-space byte, takes
/// its delimiters and size as arguments, and always reads a string to its
/// closing byte, so nothing of a long string is left for the next read.
int read_delimited(TextReader* file, char* buffer, int size, int open, int close, int* first = nullptr);

/// Removes trailing blanks (0x20 only) in place.
void trim_trailing_blanks(char* text);
