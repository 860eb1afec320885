// plot_output.h — from a plot file to an output file, the steps every
// converter command shares: look at both names, read the plot onto a canvas,
// report a faulty plot with its file and line, and write the output through
// the file layer, so that it appears whole or not at all.
#pragma once

#include <string>

#include "file_places.h"
#include "plot_canvas.h"

/// Reads the plot file `input` ("-" standard input) onto `canvas` and writes
/// the canvas to `output` ("-" standard output) with write_plot_output.
/// Refused before anything is read or written: an input that is no regular
/// file (a folder or FIFO is named as such, and never waited on), an output
/// that is a folder, device or FIFO, and an output that is the input itself
/// under any spelling. Messages go to standard error, one German line each,
/// beginning with "<program>: " and naming the file, and for a faulty plot
/// its line. 0 written, 1 faulty plot or a file refused or failed.
int convert_plot_file(const char* program, const std::string& input, const std::string& output, PlotCanvas* canvas,
                      const AsideWriter& files = kAsideOnDisk);

/// Writes `canvas` to the file `target` aside through `files` and puts it in
/// place when whole: synced, with the mode of the file it replaces, a link
/// kept as a link and its target replaced. On failure an older target stays
/// as it was and one message beginning with "<program>: " is on standard
/// error. 0 written, 1 failed.
int write_plot_output(const PlotCanvas& canvas, const std::string& target, const char* program,
                      const AsideWriter& files = kAsideOnDisk);
