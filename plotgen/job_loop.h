// job_loop.h — plotgen's run: start-up, the job loop and shut-down.
#pragma once

#include <cstdio>

#include "file_places.h"
#include "plot_driver.h"
#include "plot_settings.h"
#include "text_reader.h"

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
/// not kept, and no later job starts). A UTF-8 byte-order mark in front is
/// named and skipped. Every job that fails says so in a line on standard
/// output that names it, when its output name was read.
JobTally run_job_loop(TextReader* job, const PlotFiles& files = kAsideOnDisk);

/// Names on standard error each value of Q5_CONTOUR_ENGINE and Q5_THREADS
/// that is not understood; the run calls it once at its start.
void say_unknown_engine_settings();

/// The whole program; returns the exit code (always 0).
int run_plotgen(int argc, char** argv);
