// plot_writer.h — the statements every plot file is made of.
//
// A plot file is a header with tables followed by entity statements: groups,
// points, lines, texts and filled areas. Points are numbered through the
// whole file by one running counter, so rings, contour lines, the maker's
// mark and boxes all draw from the same sequence; reset_writer starts it
// again at 1 for every plot. The one hard part is the labelled contour line:
// labels are spread evenly along a run of border points whose length is
// known in advance, and they alternate sides across runs, levels and plots.
#pragma once

#include <cstdio>
#include <vector>

/// One line of the structure's outline, kept until the plot draws it.
struct StoredLine {
  float x1, y1;  // start point, structure's units (m)
  float x2, y2;  // end point; equal to the start for a point symbol
  float arc;     // arc height: 0 straight, else signed distance of the arc's middle
};

/// State of the labelled contour line of the level being written.
struct ContourLineState {
  int level = 0;              // current level, 0..10
  int pen = 0;                // border pen of the level
  float spacing = 0.02f;      // distance between labels, structure's units
  float to_next_label = 0.0f; // distance from the previous point to the next label
  int prev_number = -1;       // point number of the previous point, −1 none
  int prev_code = -1;         // level code of the previous point
  float prev_x = 0.0f;        // previous point, structure's units
  float prev_y = 0.0f;
  int label_side = -1;        // +1 / −1; starts at −1 once per program, never reset
};

struct PlotWriter {
  FILE* out = nullptr;        // plot file of the current job, owned by the job loop
  int next_point = 1;         // number the next defined point receives
  int ring_state = -1;        // −1 no ring, 0 ring started, 1 inside a ring
  int ring_first = 0;         // number of the first point of the current ring
  ContourLineState contour;   // labelled contour lines
  std::vector<StoredLine> stored_lines;  // outline lines in reading order
};

/// The writer of this run: plotgen writes one plot file at a time, and the
/// point numbering and the side of the next contour label carry across the
/// helpers of every plot kind.
extern PlotWriter g_writer;

/// printf into the current plot file, each LF as the file line end
/// (line_end.h); does nothing when no file is open.
/// Write errors stay in the stream's error flag for the job loop to see.
void plot_print(const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;

/// Defines the next numbered point ("-point @n x y") and returns its
/// number n, for lines that refer to it as #n.
int define_point(double x, double y);

/// "-opengroup\n" / "-closegroup\n".
void open_group();
void close_group();
/// "-setlayer %d\n" / "-setcoorsys %d\n" (0 structure's system, −1 sheet cm).
void set_layer(int layer);
void set_coorsys(int system);

/// Opens a group and starts an area with `hole_count` holes and `filling`;
/// the caller writes the rings and then closes the group.
void start_area(int filling, int hole_count);
/// Starts a ring of `point_count` points.
void start_ring(int point_count);
/// Defines the next point of the ring and the segment leading to it.
void ring_point(double x, double y);
/// Writes `value` as printf's "%f" does at `out` (no NUL) and returns the end;
/// fast for floats widened to double. Needs room for 320 characters.
char* format_fixed6(char* out, double value);
/// Closes the last segment back to the ring's first point.
void end_ring();

/// The border pen of a contour level (levels 0..10; 0 for any other).
int contour_border_pen(int level);
/// Opens the group of level `level`; labels stand 0.02 × the contour scale
/// apart (in the structure's units), about 2 cm on the sheet.
void start_contour_level(int level);
/// Opens the group of one run of border points of total length `length` and
/// lays out its labels.
void start_contour_run(float length);
/// Defines the next point of the run; draws the segment from the previous
/// point when both lie on the level, and the labels that fall on it.
void contour_point(float x, float y, int code);

/// Draws marker `symbol` (1, 2 square; 3 diamond; 4 circle; others nothing)
/// of `size` centred at (x, y). No group is opened.
void write_marker(float x, float y, int symbol, int pen, float size);

/// Appends a line to the stored outline. Returns 0, or 1 when there is no
/// memory for it (the line is then dropped).
int store_line(const StoredLine& line);
/// Draws the stored lines in one group and empties the list; a line whose
/// ends coincide becomes a small circle of diameter 0.4 × `size`.
void write_stored_lines(int pen, float size);

/// "*EOI\n\n": the end of the plot file.
void write_end();
/// Starts a new plot: point numbers from 1, no ring, no stored lines.
void reset_writer();
