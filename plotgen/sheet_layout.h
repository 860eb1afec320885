// sheet_layout.h — scale, sheet size, title block and text block of a plot.
//
// Every plot kind lays out its sheet alike: the drawing at the lower left
// above the text block, the title block with the maker's mark at the lower
// right, the legend above it. compute_sheet fits the scale to the sheet or
// the sheet to the scale; its one subtlety is that a computed scale is
// rounded up to a whole N of 1:N plus 0.0001, so it prints as that whole
// number and later jobs of the run start from it.
#pragma once

#include "plot_driver.h"
#include "plot_settings.h"
#include "text_reader.h"

/// The layout values every plot kind passes to compute_sheet.
constexpr float kSheetMarginX = 9.5f;     // cm beside the drawing (2.0 left, 7.5 right)
constexpr float kSheetMinWidth = 18.0f;   // cm
constexpr float kSheetMinHeight = 18.0f;  // cm
/// The margin above and below the drawing: text block height + 1 + 2.0 cm.
float sheet_margin_y(float text_block_height);

/// H, the height in the structure's units (m) of text of `font_size` mm on
/// paper at 1:`scale`: font size × 0.001 × scale, in single precision
/// throughout (the printed digits of every size made from it show it). The
/// base of every symbol and label size of the plots.
inline float structure_text_height(float font_size, float scale) { return font_size * 0.001f * scale; }

/// Fixes scale and sheet for a structure spanning (x_min, y_min) to
/// (x_max, y_max) in its own units (m). When *scale is 0 or less, or the
/// group asks for an automatic scale, *scale is replaced by the next whole
/// N (plus 0.0001) at which the structure fits the group's sheet; pass the
/// settings section's scale so later jobs of the run see it. The sheet is
/// the group's fixed sheet or follows from the drawing, at least
/// min_width × min_height.
void compute_sheet(float x_min, float y_min, float x_max, float y_max, float margin_x, float margin_y,
                   float min_width, float min_height, const PlotSizeGroup* group, float* scale, Sheet* sheet);

/// Reads the scale line every plot kind begins with ("%f%f%f%f%f": one
/// unused number, then x_min, y_min, x_max, y_max) and fixes scale and sheet
/// with the layout values above, for the given settings section's group and
/// scale and the job's text block height (cm). Returns 0, or 1 when fewer than five numbers could be read, when
/// one of them is not finite, or when the extents are so far apart that
/// scale or sheet would not be finite; *scale is then left as it was.
int read_scale_line(TextReader* job, const PlotSizeGroup* group, float* scale, float text_block_height,
                    Sheet* sheet);

/// Results of read_single_line.
constexpr int kSingleLineStored = 0;
constexpr int kSingleLineShort = 1;   // fewer than five numbers: the record is skipped
constexpr int kSingleLineFaulty = 2;  // a number is not finite: the plot fails

/// Reads one single-line record (x1 y1 x2 y2 arc height) and stores it for
/// write_stored_lines. When the record is short or faulty it prints
/// "Formatfehler: Draw_Single_Line -> Werte" and stores nothing.
int read_single_line(TextReader* job);

/// Writes the title block upward from (*x, *y) in sheet cm: the names
/// (suffix, component, project; each cut to what 99 characters hold), the
/// scale 1:N, the job's title-block lines (the first one on top, in the
/// larger font), the maker's mark in `logo_pen` and the product name. *x stays; *y
/// returns 1.0 above the top of the mark.
void write_title_block(const TitleNames& names, float* x, float* y, float scale,
                       const char (*lines)[kTitleBlockLineMax + 1], int count, int logo_pen);

/// Draws the maker's mark (18.1 × 10.4 units, lower left at (x, y)), every
/// unit `factor` cm, with `pen`. Uses 22 point numbers.
void write_logo(double x, double y, int pen, double factor);

/// Writes the job's text block (lines separated by the two characters
/// backslash and n) upward from (x, y), then the company name lines above it.
void write_text_block(float x, float y, const char* text);
