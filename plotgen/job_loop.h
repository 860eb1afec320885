// job_loop.h — plotgen's run: start-up, the job loop and shut-down.
#pragma once

#include <cstdio>

#include "plot_driver.h"
#include "plot_settings.h"
#include "text_reader.h"

/// The record frame of one job, as read in front of its data block.
struct JobFrame {
  int kind = 0;                                                   // plot kind number
  char output[kPathMax + 1] = {};                                 // plot file to write
  char title[kTitleMax + 1] = {};                                 // job title
  char text_block[kTextBlockMax + 1] = {};                        // lines separated by \n
  char title_lines[kTitleBlockLines][kTitleBlockLineMax + 1] = {};  // trailing blanks removed
  int line_count = 0;                                             // 0 to 10
};

/// Reads title, text block and title-block lines behind kind and file name.
/// Returns 0, or 1 when the title-block line count cannot be read.
int read_record_frame(TextReader* job, JobFrame* frame);

/// How the loop creates and removes its plot files. The program uses the
/// names the job file gives; the fuzzing harness sends every plot to one
/// scratch file, so no input can make it write or delete a file of its own.
struct PlotFiles {
  FILE* (*open)(const char* name);   // opened for writing, or nullptr
  void (*remove)(const char* name);  // the plot failed: take its file away
};
/// Plot files under their own names; only a regular file is ever removed.
extern const PlotFiles kPlotFilesByName;

/// Works through every #JOB record of `job` from the current position until
/// the file ends or the user cancels.
void run_job_loop(TextReader* job, const PlotFiles& files = kPlotFilesByName);

/// The whole program; returns the exit code (always 0).
int run_plotgen(int argc, char** argv);
