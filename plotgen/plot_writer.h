// plot_writer.h — state of the plot file writer (operations to follow).
#pragma once

#include <cstdio>

struct PlotWriter {
  FILE* out = nullptr;  // plot file of the current job, owned by the job loop
};

/// The writer of this run: plotgen writes one plot file at a time.
extern PlotWriter g_writer;
