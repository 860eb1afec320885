// plot_output.h — from a plot file to an output file, the steps every
// converter command shares: read the plot onto a canvas, report a faulty
// plot with its line, and write the output so that it appears whole or not
// at all.
#pragma once

#include <string>

#include "plot_canvas.h"

/// Reads the plot file `input` ("-" standard input) onto `canvas` and writes
/// the canvas to `output` ("-" standard output) with write_atomically.
/// Messages go to standard error, each beginning with "<program>: "; a
/// faulty plot names its file and line. Nothing is written before the whole
/// plot was read. 0 written, 1 faulty plot or a file failed.
int convert_plot_file(const char* program, const std::string& input, const std::string& output, PlotCanvas* canvas);

/// Writes `canvas` to the file `target` through a temporary file beside it,
/// renamed onto the target on success. On failure the temporary is removed,
/// an older target stays as it was, and one message beginning with
/// "<program>: " is on standard error. 0 written, 1 failed.
int write_atomically(const PlotCanvas& canvas, const std::string& target, const char* program);
