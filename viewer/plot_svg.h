// plot_svg.h — reads a plot file ("vorka-Linara (1.0)A") and draws it on an
// SVG canvas.
//
// The reader walks the file once, front to back: header, tables, entity
// statements up to "*EOI". Nothing the file announces is trusted for memory:
// counts of table entries, rings, segments and text lines are read item by
// item, groups are only counted, and points live in a map keyed by their
// number, so memory follows what the file really holds and no input nests
// the reader's own calls.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

#include "svg_canvas.h"

struct PlotError {
  long line = 0;        // line of the fault, from 1; 0 when it concerns no line
  std::string message;  // English, UTF-8
};

/// Reads the whole plot file from `in`. Returns 0 with `*canvas` holding the
/// drawing, or 1 with `*error` describing the first fault (and no canvas).
int convert_plot(FILE* in, std::unique_ptr<SvgCanvas>* canvas, PlotError* error);

/// convert_plot on a plot file held in memory, the SVG text as result.
int convert_plot_text(const std::string& plot, std::string* svg, PlotError* error);
