// conplo_plot.h — the contour plot job (job kinds 1 and 2).
//
// The words (level, piece, region, ring, hole, code, run) are those of
// contour_vocabulary.h.
#pragma once

#include <cstddef>
#include <vector>

#include "contour_vocabulary.h"
#include "plot_driver.h"
#include "sheet_layout.h"

/// The row of this plot in the table of plot kinds.
extern const PlotKind kConploKind;

/// The driver of job kinds 1 and 2: reads the data block and writes the whole
/// plot. Returns 0 when the plot file was written to its end, 1 when the
/// scale line or style index is unreadable (nothing written), the records are
/// faulty, memory ran out ("Speichermangel: Conturenplots -> ..." on standard
/// output) or the user cancelled through the job's cancel poll (the caller
/// then does not keep the file).
int conplo_plot(PlotJob* job);

/// While the region store takes at most `bytes`, the pieces go into it as
/// they are read, every level at once; past that, and always with 0, the
/// levels are built a group at a time from the data block's table. For
/// tests; the default is 64 MB.
void conplo_set_stream_bytes(size_t bytes);

/// Reads the scale line and the style index and lays out job->sheet (the
/// automatic scale goes into the #CONPLO settings). Returns 0, or 1 after
/// printing the message of the item that could not be read.
int conplo_read_scale(PlotJob* job);

/// Writes everything from the first header line to the first entity
/// statements and resets the writer. Hatch densities (#CONPLO) other than
/// 0, 1 and 2 write no filling table.
void conplo_header(const PlotJob& job);

struct ConploData;

/// Kind 1: level pieces as polygons, until code 0, kept in `data`. Returns 0
/// on code 0, 1 on a fault, a cancel or when there is no memory for the
/// table (after a cancel or without memory the region store is released).
int conplo_read_regions(const PlotJob& job, ConploData* data);

/// Kind 2: the limits, then triangles with corner values, until code 0.
/// Same contract as conplo_read_regions.
int conplo_read_triangles(const PlotJob& job, ConploData* data);

/// One ring vertex as the border scan sees it.
struct RunVertex {
  float x, y;  // structure coordinates
  int code;    // index of the limit the vertex lies on, or kNoLimit
};

/// One run of a ring: vertices first..last in ring order, where a negative
/// index i stands for vertex i + n (the run wraps over vertex 0).
struct ContourRun {
  int first;     // −n < first <= last
  int last;      // < n
  float length;  // along the run, structure units
};

/// The runs of one ring on the border of `level`, in the order they are
/// drawn. A ring that lies on the border entirely gives one closed run of
/// n + 1 points from vertex n − 1 round to vertex n − 1.
std::vector<ContourRun> extract_ring_runs(const std::vector<RunVertex>& ring, int level);
