// plot_header.h — the header lines and table frame every plot file starts with.
//
// A plot file opens with eight fixed header lines, then "*TABLES", the
// tables of its kind, "*EOT" and "*ENTITIES". The lines and the frame are the
// same for every plot kind; each kind keeps its own tables as static arrays
// of TableLine and hands them to write_table, which walks them in order.
#pragma once

#include <cstddef>

#include "plot_driver.h"

/// One line of a header table: written as it stands, or, when `value` is not
/// kNoValue, used as a printf format for values[value] (for "%.2f" widths and
/// heights that depend on the plot's font size).
struct TableLine {
  const char* text;  // the whole line including "\n", CP850
  int value;         // index into the values passed to write_table, or kNoValue
};
constexpr int kNoValue = -1;

/// Lines 1 to 8: the format line, the title, "%f %f" sheet width and height
/// (cm), "1", the plot kind code (1001, 1002, 1005), the product and plot
/// kind as a «»-string (give `product` without delimiters), "0" and an empty
/// line.
void write_header_lines(const char* title, double sheet_width, double sheet_height, int kind_code,
                        const char* product);

/// "*TABLES\n".
void begin_tables();
/// Writes `count` table lines in order.
void write_table(const TableLine* lines, size_t count, const double* values = nullptr);
template <size_t N>
void write_table(const TableLine (&lines)[N], const double* values = nullptr) {
  write_table(lines, N, values);
}
/// The line type table, the same in every plot.
void write_linetypes_table();
/// The table of the structure's coordinate system: scale N of 1:N and the
/// sheet position (cm) of the structure's origin, normally
/// (x offset + 2.0, y offset + 1.0 + text block height).
void write_coordinates_table(double scale, double origin_x, double origin_y);
/// "*EOT\n\n".
void end_tables();
/// "*ENTITIES\n", then layer 0 and the structure's coordinate system.
void begin_entities();

/// What the header of a value plot (a cross and its numbers at every point:
/// the required-reinforcement and the number plot) holds of its own.
struct ValuePlotHeader {
  int kind_code;               // 1002, 1005
  const char* product;         // without delimiters
  const char* font_3;          // «»-name of font 3 (first values), 12 characters, CP850
  const char* font_4;          // «»-name of font 4 (second values)
  const TableLine* layers;     // the whole layer table
  size_t layer_count;
};

/// The pen of the maker's mark in a value plot's title block.
constexpr int kValuePlotLogoPen = 5;

/// Writes a value plot's file from its first line to the first entity
/// statements, with pen widths 0.075 × and font heights 1 × the font size
/// `font_size` (mm), and starts a new plot in the writer.
void write_value_plot_header(const ValuePlotHeader& header, const PlotJob& job, float font_size);
