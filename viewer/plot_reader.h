// plot_reader.h — reads a plot file ("vorka-Linara (1.0)A") and draws it on
// a canvas (SVG, PDF/PNG, DXF).
//
// The reader walks the file once, front to back: header, tables, entity
// statements up to "*EOI". Nothing the file announces is trusted for memory:
// counts of table entries, rings, segments and text lines are read item by
// item, groups are only counted, and points live in a map keyed by their
// number, so memory follows what the file really holds and no input nests
// the reader's own calls.
#pragma once

#include <cstdio>
#include <string>

#include "plot_canvas.h"

struct PlotError {
  long line = 0;        // line of the fault, from 1; 0 when it concerns no line
  std::string message;  // German, CP850 (the file's own text quoted as it stands), one line
};

/// Reads the whole plot file from `in` onto `canvas`. Returns 0 with the
/// canvas holding the drawing, or 1 with `*error` describing the first fault;
/// the canvas then holds part of the plot and must not be written.
int convert_plot(FILE* in, PlotCanvas* canvas, PlotError* error);

/// convert_plot onto an SVG canvas of a plot file held in memory, the SVG
/// text as result.
int convert_plot_text(const std::string& plot, std::string* svg, PlotError* error);
