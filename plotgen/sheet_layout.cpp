// sheet_layout.cpp — scale and sheet computation, title block, text block.
//
// All layout arithmetic is single precision, as in the original program;
// the positions are widened to double only for printing, so a y of 2.6 is
// the float nearest 2.6 and prints as 2.600000.
#include "sheet_layout.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "console.h"
#include "plot_writer.h"
#include "text_block.h"

float sheet_margin_y(float text_block_height) { return text_block_height + 1 + 2.0; }

int read_scale_line(TextReader* job, const PlotSizeGroup* group, float* scale, float text_block_height,
                    Sheet* sheet) {
  float line[5];  // unused, x_min, y_min, x_max, y_max
  if (text_scan_finite_floats(job, line, 5) != 5) return 1;
  // Extents near the ends of the float range overflow the span or the
  // offsets; such a sheet must neither reach the plot nor leave its scale
  // to the later jobs of the run.
  float fitted = *scale;
  Sheet fitted_sheet;
  compute_sheet(line[1], line[2], line[3], line[4], kSheetMarginX, sheet_margin_y(text_block_height), kSheetMinWidth,
                kSheetMinHeight, group, &fitted, &fitted_sheet);
  if (!std::isfinite(fitted) || !std::isfinite(fitted_sheet.x_offset) ||
      !std::isfinite(fitted_sheet.y_offset) || !std::isfinite(fitted_sheet.width) ||
      !std::isfinite(fitted_sheet.height)) {
    return 1;
  }
  *scale = fitted;
  *sheet = fitted_sheet;
  return 0;
}

void compute_sheet(float x_min, float y_min, float x_max, float y_max, float margin_x, float margin_y,
                   float min_width, float min_height, const PlotSizeGroup* group, float* scale, Sheet* sheet) {
  const float dx = std::fabs(x_max - x_min);
  const float dy = std::fabs(y_max - y_min);
  if (*scale <= 0 || (group->sheet_flags & kSheetAutoScale) != 0) {
    float usable_w = group->width;
    if (usable_w < margin_x) usable_w = margin_x;
    if (usable_w < min_width) usable_w = min_width;
    float usable_h = group->height;
    if (usable_h < margin_y) usable_h = margin_y;
    if (usable_h < min_height) usable_h = min_height;
    const float kx = dx > 0 ? (usable_w - margin_x) / (dx * 100.0) : 1000000;
    const float ky = dy > 0 ? (usable_h - margin_y) / (dy * 100.0) : 1000000;
    const float k = kx < ky ? kx : ky;
    const float n = k > 0 ? 1 / k : 50;
    *scale = std::ceil(n) + 0.0001;
  }
  const float s = *scale;
  if ((group->sheet_flags & kSheetFixed) != 0) {
    sheet->width = group->width;
    sheet->height = group->height;
  } else {
    sheet->width = dx * 100 * (1 / s) + margin_x;
    sheet->height = dy * 100 * (1 / s) + margin_y;
  }
  if (sheet->width < min_width) sheet->width = min_width;
  if (sheet->height < min_height) sheet->height = min_height;
  sheet->x_offset = -100 * x_min * (1 / s);
  sheet->y_offset = -100 * y_min * (1 / s);
}

int read_single_line(TextReader* job) {
  float v[5];
  const int read = text_scan_finite_floats(job, v, 5);
  if (read != 5) {
    print_cp850("Formatfehler: Draw_Single_Line -> Werte\n");
    return read == kScanNotFinite ? kSingleLineFaulty : kSingleLineShort;
  }
  store_line({v[0], v[1], v[2], v[3], v[4]});  // no memory: the line is dropped
  return kSingleLineStored;
}

// One text line at (x, y): "-text" with the room for the text and its
// terminator, then the text as a «»-string.
static void write_text_line(int font, float x, float y, const char* text, size_t length) {
  plot_print("-text / 1 %d %d 0 1 1 %f %f 0.0 1.3 0.0 0.0\n", static_cast<int>(length) + 1, font, x, y);
  plot_print(" \xAE%.*s\xAF\n", static_cast<int>(length), text);
}

static void write_text_line(int font, float x, float y, const char* text) {
  write_text_line(font, x, y, text, std::strlen(text));
}

// ---- the maker's mark ----
//
// A chamfered badge holding a small triangulated slab mesh on the left and
// two concentric contour rings with a radius on the right: mesh in, contours
// out. Units with the lower left corner at the origin.

struct MarkPoint {
  float u, v;
};

struct MarkSegment {
  int a, b;   // point numbers from 1
  float arc;  // arc height; the two halves of a ring carry the same sign
};

static const MarkPoint kMarkPoints[] = {
    // badge outline, chamfered corners
    {1.0f, 0.0f}, {17.1f, 0.0f}, {18.1f, 1.0f}, {18.1f, 9.4f},
    {17.1f, 10.4f}, {1.0f, 10.4f}, {0.0f, 9.4f}, {0.0f, 1.0f},
    // mesh nodes, row by row from the bottom
    {1.8f, 1.6f}, {5.0f, 1.6f}, {8.2f, 1.6f},
    {1.8f, 5.2f}, {5.0f, 5.2f}, {8.2f, 5.2f},
    {1.8f, 8.8f}, {5.0f, 8.8f}, {8.2f, 8.8f},
    // outer ring, inner ring, their centre
    {9.7f, 5.2f}, {16.9f, 5.2f},
    {11.5f, 5.2f}, {15.1f, 5.2f},
    {13.3f, 5.2f},
};

static const MarkSegment kMarkSegments[] = {
    // badge outline
    {1, 2, 0.0f}, {2, 3, 0.0f}, {3, 4, 0.0f}, {4, 5, 0.0f},
    {5, 6, 0.0f}, {6, 7, 0.0f}, {7, 8, 0.0f}, {8, 1, 0.0f},
    // mesh: rows, columns, and the diagonals meeting in the middle node
    {9, 10, 0.0f}, {10, 11, 0.0f}, {12, 13, 0.0f}, {13, 14, 0.0f}, {15, 16, 0.0f}, {16, 17, 0.0f},
    {9, 12, 0.0f}, {12, 15, 0.0f}, {10, 13, 0.0f}, {13, 16, 0.0f}, {11, 14, 0.0f}, {14, 17, 0.0f},
    {9, 13, 0.0f}, {11, 13, 0.0f}, {15, 13, 0.0f}, {17, 13, 0.0f},
    // rings as two half arcs each, and a radius through both
    {18, 19, 3.6f}, {19, 18, 3.6f},
    {20, 21, 1.8f}, {21, 20, 1.8f},
    {22, 19, 0.0f},
};

constexpr int kMarkPointCount = sizeof kMarkPoints / sizeof kMarkPoints[0];
constexpr int kMarkSegmentCount = sizeof kMarkSegments / sizeof kMarkSegments[0];
static_assert(kMarkPointCount == 22, "the mark uses 22 point numbers");
static_assert(kMarkSegmentCount == 29, "the mark has 29 segments");

void write_logo(double x, double y, int pen, double factor) {
  open_group();
  const int first = define_point(x + factor * kMarkPoints[0].u, y + factor * kMarkPoints[0].v);
  for (int i = 1; i < kMarkPointCount; ++i) {
    define_point(x + factor * kMarkPoints[i].u, y + factor * kMarkPoints[i].v);
  }
  for (const MarkSegment& s : kMarkSegments) {
    plot_print("-line / #%d #%d %d 0 1 %f\n", first + s.a - 1, first + s.b - 1, pen, factor * s.arc);
  }
  close_group();
}

// ---- title block ----

void write_title_block(const TitleNames& names, float* x, float* y, float scale,
                       const char (*lines)[kTitleBlockLineMax + 1], int count, int logo_pen) {
  char line[100];  // a longer name is cut to 99 characters
  open_group();
  open_group();
  if (names.suffix[0] != '\0') {
    std::snprintf(line, sizeof line, "%s", names.suffix);
    *y = *y + 0.5;
    write_text_line(1, *x, *y, line);
  }
  std::snprintf(line, sizeof line, "Bauteil: %s", names.component);
  *y = *y + 0.5;
  write_text_line(1, *x, *y, line);
  std::snprintf(line, sizeof line, "Projekt: %s", names.project);
  *y = *y + 0.5;
  write_text_line(1, *x, *y, line);
  close_group();
  open_group();

  std::snprintf(line, sizeof line, "M: 1:%.0f", scale);
  *y = *y + 0.6;
  write_text_line(1, *x, *y, line);

  if (lines == nullptr) count = 0;
  if (count > kTitleBlockLines) count = kTitleBlockLines;
  for (int i = count - 1; i >= 0; --i) {
    const size_t length = strnlen(lines[i], kTitleBlockLineMax + 1);
    if (length == 0) continue;
    *y = *y + (i > 0 ? 0.6 : 0.7);
    write_text_line(i > 0 ? 1 : 0, *x, *y, lines[i], length > kTitleBlockLineMax ? kTitleBlockLineMax : length);
  }

  *y = *y + 0.5;
  write_logo(*x, *y, logo_pen, 0.06);
  plot_print("-text / 1 8 2 0 1 7 %f %f 0.0 1.2 0.0 0.0\n", *x + 1.35, *y + 0.15);
  plot_print(" \xAEQ5-ORVA\xAF\n");
  close_group();
  close_group();
  *y = *y + 1.0;
}

// ---- text block ----

void write_text_block(float x, float y, const char* text) {
  open_group();
  if (text != nullptr && text[0] != '\0') {
    const int n = 1 + text_line_separators(text);
    y = y + kTextLineStep * n;
    float line_y = y;
    const char* piece = text;
    for (;;) {
      const char* end = std::strstr(piece, kTextLineSeparator);
      const size_t length = end != nullptr ? static_cast<size_t>(end - piece) : std::strlen(piece);
      write_text_line(1, x, line_y, piece, length);
      if (end == nullptr) break;
      piece = end + 2;
      line_y = line_y - kTextLineStep;
    }
  }
  // Company lines 3 and 2 in the small font, line 1 on top in the large one.
  for (int i = 2; i >= 0; --i) {
    const char* company = g_settings.company[i];
    const size_t length = strnlen(company, kCompanyLineMax + 1);
    if (length == 0) continue;
    y = y + kCompanyLineStep[i];
    write_text_line(i > 0 ? 1 : 0, x, y, company, length > kCompanyLineMax ? kCompanyLineMax : length);
  }
  close_group();
}
