// conplo_legend.cpp — legend, level labels and extreme marks of a contour plot.
//
// The one subtle point is which vertex counts as an extreme: the region
// store remembers per region its lowest and highest vertex with the code of
// the limit it lies on. A vertex on no limit (code kNoLimit) is a corner of
// the input inside the band, i.e. a true local extreme; a vertex on a limit
// is only where the region meets its neighbour and is never marked.
#include "conplo_legend.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "line_helpers.h"
#include "plot_settings.h"
#include "plot_writer.h"
#include "region_store.h"

namespace {

// x is a double: the callers' X + 1.8 is printed as C forms it, in double.
void write_legend_text(double x, float y, const char* text) {
  plot_print("-text / 1 %d 1 0 1 4 %f %f 0.0 1.3 0.0 0.0\n", static_cast<int>(std::strlen(text)) + 1,
             x, static_cast<double>(y));
  plot_print(" \xAE%s\xAF\n", text);
}

// Legend texts are read as written by the analysis program; 99 bytes at most
// come back from read_quoted, of which the legend keeps 21.
void read_legend_texts(TextReader* job, char (*texts)[100]) {
  for (int j = 0; j < kLegendTexts; ++j) {
    read_quoted(job, texts[j]);
    texts[j][kLegendTextMax] = '\0';
  }
}

// Lowest and highest vertex of one region of the selected level.
struct RegionExtremes {
  float low_x, low_y, high_x, high_y;  // structure coordinates
  float low_value, high_value;
  int low_code, high_code;             // codes of those vertices
};

RegionExtremes extremes_of_region(int index) {
  RegionExtremes ex;
  region_store_extremes(index, &ex.low_x, &ex.low_y, &ex.high_x, &ex.high_y, &ex.low_value,
                        &ex.high_value, &ex.low_code, &ex.high_code);
  return ex;  // a failed read gives values 0 and codes −999: never marked
}

}  // namespace

void conplo_legend(TextReader* job, float X, float Y) {
  char texts[kLegendTexts][100];
  read_legend_texts(job, texts);
  const bool borders_only = (g_settings.conplo.flags & kConploBordersOnly) != 0;

  open_group();
  for (int j = 0; j < kConploLevels; ++j) {
    if (!borders_only) {
      start_area(j, 0);
      start_ring(4);
      ring_point(X, Y);
      ring_point(X + 1.5, Y);
      ring_point(X + 1.5, Y + 0.8);
      ring_point(X, Y + 0.8);
      end_ring();
      close_group();
    } else if (j <= 9) {
      plot_print("-line / ( / %f %f ) ( / %f %f ) %d 0 1 0\n",
                   static_cast<double>(X), static_cast<double>(Y), X + 1.5,
                   static_cast<double>(Y), contour_border_pen(j));
      conplo_level_label(X, Y, 1.0, 0.6, j);
      conplo_level_label(X + 1.5, Y, -1.0, -0.6, j);
    }
    if (j <= 9) write_legend_text(X + 1.8, Y, texts[j]);
    Y = Y - 0.8;
  }

  Y = Y + 0.2;
  write_legend_text(X, Y, "Min:");
  write_legend_text(X + 1.8, Y, texts[10]);
  Y = Y - 0.6;
  write_legend_text(X, Y, "Max:");
  write_legend_text(X + 1.8, Y, texts[11]);
  close_group();
}

void conplo_level_label(float x, float y, float a, float b, int level) {
  char text[16];
  std::snprintf(text, sizeof text, "%d", level);
  plot_print("-text / 1 %d 3 0 0 5 %f %f 0.0 1.3 %.2f %.2f\n",
               static_cast<int>(std::strlen(text)) + 1, static_cast<double>(x),
               static_cast<double>(y), static_cast<double>(a), static_cast<double>(b));
  plot_print(" \xAE%s\xAF\n", text);
}

void conplo_extreme_mark(float x, float y, float value) {
  const float m = g_settings.conplo.group.font_size;  // mm on paper
  const float s = g_settings.conplo.scale;            // 1:s
  // Formed in double, not as 0.4 × structure_text_height: the mark's printed
  // size shows the difference.
  const float d = m * 0.4 * 0.001 * s;                // mark size, structure units
  open_group();
  write_marker(x, y, 1, 9, d);
  // "%.2f" of a float needs at most 47 digits before the point.
  char text[64];
  std::snprintf(text, sizeof text, "%.2f", static_cast<double>(value));
  plot_print("-text / 1 %d 4 0 0 8 %f %f 0.0 1.3 %.2f %.2f\n",
               static_cast<int>(std::strlen(text)) + 1, static_cast<double>(x),
               static_cast<double>(y), 0.0, 0.3);
  plot_print(" \xAE%s\xAF\n", text);
  close_group();
}

void conplo_mark_extremes() {
  // Largest magnitude of all region extremes, in single precision.
  float largest = 0.0f;
  for (int level = 0; level < kConploLevels; ++level) {
    const int regions = region_store_select_level(level);
    for (int r = 0; r < regions; ++r) {
      const RegionExtremes ex = extremes_of_region(r);
      if (std::fabs(ex.low_value) > largest) largest = std::fabs(ex.low_value);
      if (std::fabs(ex.high_value) > largest) largest = std::fabs(ex.high_value);
    }
  }
  const float threshold = largest * 0.1;

  for (int level = 0; level < kConploLevels; ++level) {
    const int regions = region_store_select_level(level);
    for (int r = 0; r < regions; ++r) {
      const RegionExtremes ex = extremes_of_region(r);
      if (ex.low_code == kNoLimit && std::fabs(ex.low_value) > threshold) {
        conplo_extreme_mark(ex.low_x, ex.low_y, ex.low_value);
      }
      if (ex.high_code == kNoLimit && std::fabs(ex.high_value) > threshold) {
        conplo_extreme_mark(ex.high_x, ex.high_y, ex.high_value);
      }
    }
  }
}
