// erfas_plot.h — the required-reinforcement plot (job kinds 3, 4, 13, 14).
//
// At every result point a cross along the two reinforcement directions and,
// where the required reinforcement exceeds the base reinforcement, its value
// beside the arm of that direction. The largest value of each direction is
// marked, both maxima are listed in a legend, needed compression
// reinforcement is drawn as bars and warned about, and kinds 3 and 4 state
// the base they compared against in a box.
#pragma once

#include "plot_driver.h"
#include "sheet_layout.h"

/// The row of this plot in the table of plot kinds.
extern const PlotKind kErfasKind;

/// The plot driver: reads the data block behind the record frame and writes
/// the whole plot file. Returns 0, or 1 (nothing written) when the scale
/// line cannot be read, or 1 when a point or single-line record holds a
/// number that is not finite (the plot stops there and is deleted).
int erfas_plot(PlotJob* job);

/// Reads the scale line and lays out job->sheet (the #ERFAS scale may become
/// the computed one). Returns 0, or 1 when the line is faulty (see
/// read_scale_line); prints nothing.
int erfas_read_scale(PlotJob* job);

/// Writes the plot file from its first line to the first entity statements
/// and starts a new plot in the writer.
void erfas_header(const PlotJob& job);
