// numplo_plot.h — the number plot (job kind 5).
//
// At every point a small cross and a column of up to eight result values, one
// per row; a point at a row's extreme gets a square, and a legend lists
// every row with its extremes. Points may carry an angle that turns their
// cross and their numbers.
#pragma once

#include "plot_driver.h"
#include "sheet_layout.h"

/// The row of this plot in the table of plot kinds.
extern const PlotKind kNumploKind;

/// The plot driver: reads the data block behind the record frame and writes
/// the whole plot file. Returns 0 (also when a row's extremes cannot be read
/// and the file holds only the header), or 1 (nothing written) when the
/// scale line cannot be read, or 1 when a row, point or single-line record
/// holds a number that is not finite (the plot stops there and is deleted).
/// The job's kind is always 5 and not looked at.
int numplo_plot(PlotJob* job);

/// Reads the scale line and lays out job->sheet (the #NUMPLO scale may
/// become the computed one). Returns 0, or 1 when the line is faulty (see
/// read_scale_line); prints nothing.
int numplo_read_scale(PlotJob* job);

/// Writes the plot file from its first line to the first entity statements
/// and starts a new plot in the writer.
void numplo_header(const PlotJob& job);
