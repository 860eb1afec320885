// job_loop.h — plotgen's run: start-up, the job loop and shut-down.
#pragma once

#include <cstdio>

#include "file_places.h"
#include "plot_driver.h"
#include "plot_settings.h"
#include "text_reader.h"

/// Reads title, text block and title-block lines behind kind and file name.
/// Returns 0, or 1 when the title-block line count cannot be read.
int read_record_frame(TextReader* job, JobFrame* frame);

/// How the loop writes its plot files. Each plot is written into `file->out`
/// and kept only when it was made whole: the program writes it aside and
/// renames it over the output name (kAsideOnDisk); the fuzzing harness
/// writes into memory, so no name in its input reaches the file system.
using PlotFiles = AsideWriter;

/// What a run made of its records, for the closing line on a terminal.
struct JobTally {
  int made = 0;    // plots written and kept
  int failed = 0;  // records that left no plot; the one a cancel cut short is neither
};

/// Works through every #JOB record of `job` from the current position until
/// the file ends or the user confirms a cancel (the plot being made then is
/// not kept, and no later job starts).
JobTally run_job_loop(TextReader* job, const PlotFiles& files = kAsideOnDisk);

/// The whole program; returns the exit code (always 0).
int run_plotgen(int argc, char** argv);
