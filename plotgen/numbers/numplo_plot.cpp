// numplo_plot.cpp — the number plot driver.
//
// The driver reads the scale line, writes header and tables, reads mode and
// rows (which fix the formats, see numplo_rows.h), then one group per point
// and finally outline, title block, legend and text block. A row whose
// extremes cannot be read leaves a file of the header alone, closed off.
// Positions are single precision; a turned cross is computed in double from
// the cosine and sine of its angle.
#include "numplo_plot.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "cp850.h"
#include "numplo_rows.h"
#include "plot_header.h"
#include "plot_settings.h"
#include "plot_writer.h"
#include "run_state.h"
#include "sheet_layout.h"

namespace {

// Sizes of every symbol of the plot, fixed once the scale is known.
struct NumploSizes {
  float h;            // H: base font size in the structure's units, m
  float long_arm;     // 1.5 H: towards local −x and +y at a point with values
  float short_arm;    // 0.5 H: towards local +x and −y
  float small_long;   // 0.25 × long arm: at a point whose values are all 0
  float small_short;  // 0.25 × short arm
  float marker;       // 0.4 H: extreme-value marker
};

NumploSizes numplo_sizes(float m, float s) {
  NumploSizes sizes;
  sizes.h = m * 0.001f * s;  // single precision throughout: the arms show the last digit
  sizes.long_arm = 1.5 * sizes.h;
  sizes.short_arm = 0.5 * sizes.h;
  sizes.small_long = 0.25 * sizes.long_arm;
  sizes.small_short = 0.25 * sizes.short_arm;
  sizes.marker = 0.4 * sizes.h;
  return sizes;
}

// The header tables of this plot; values[0] is the pen width w, values[1]
// the base font size m.
const TableLine kColours[] = {
    {"-colors 5\n", kNoValue},      {" 1 0 0 194\n", kNoValue},    {" 2 255 0 0\n", kNoValue},
    {" 3 0 200 0\n", kNoValue},     {" 4 100 250 255\n", kNoValue}, {" 5 255 255 0\n", kNoValue},
};
const TableLine kPens[] = {
    {"-pens 7\n", kNoValue},   {" 0 %.2f 1\n", 0},       {" 1 %.2f 3\n", 0},
    {" 2 0.25 0\n", kNoValue}, {" 3 0.40 0\n", kNoValue}, {" 4 0.60 2\n", kNoValue},
    {" 5 0.10 0\n", kNoValue}, {" 6 %.2f 2\n", 0},
};
const TableLine kFonts[] = {
    {"-fonts 6\n", kNoValue},
    {" 0 \xAE  0.45 cm      \xAF 0 3 4.5 1.0 1.0 0.0 1\n", kNoValue},
    {" 1 \xAE  0.35 cm      \xAF 0 2 3.5 1.0 1.0 0.0 1\n", kNoValue},
    {" 2 \xAE  0.70 cm      \xAF 6 3 6.0 0.9 0.0 0.0 1\n", kNoValue},
    {" 3 \xAE  Zahlen       \xAF 0 0 %.2f 0.8 0.0 10.0 1\n", 1},
    {" 4 \xAE  Zahlen (2)   \xAF 0 1 %.2f 0.8 0.0 10.0 1\n", 1},
    {" 5 \xAE  0.25 cm      \xAF 0 2 2.5 0.85 2.0 0.0 1\n", kNoValue},
};
const TableLine kLayers[] = {
    {"-layers 3\n", kNoValue},
    {"0  \xAEZahlen\xAF 1 1 \xAEZahlenwerte\xAF\n", kNoValue},
    {"1  \xAESystem\xAF 1 1 \xAESystemberandung\xAF\n", kNoValue},
    {"2  \xAEText\xAF 1 1 \xAE" "Beschriftung\xAF\n", kNoValue},
};

void print_message(const char* cp850_text) {
  std::printf("%s", cp850_to_utf8(cp850_text).c_str());
}

void line(double x1, double y1, double x2, double y2) {
  plot_print("-line / ( / %f %f ) ( / %f %f ) 1 0 1 0\n", x1, y1, x2, y2);
}

// The cross of a point: arms `l` towards local −x and +y, `s` towards +x
// and −y, turned by the point's angle.
void cross(const NumploPoint& p, float l, float s) {
  if (p.angle == 0.0f) {  // also when points carry no angle
    line(p.x - l, p.y, p.x + s, p.y);
    line(p.x, p.y + l, p.x, p.y - s);
    return;
  }
  const float theta = p.angle * (std::atan(1.0) * (1.0 / 45));
  const double c = std::cos(static_cast<double>(theta));
  const double sn = std::sin(static_cast<double>(theta));
  const auto at_x = [&](float u, float v) { return p.x + u * c - v * sn; };
  const auto at_y = [&](float u, float v) { return p.y + u * sn + v * c; };
  line(at_x(-l, 0), at_y(-l, 0), at_x(s, 0), at_y(s, 0));
  line(at_x(0, l), at_y(0, l), at_x(0, -s), at_y(0, -s));
}

void write_point(const NumploTable& table, const NumploSizes& sizes, const NumploPoint& p) {
  open_group();
  if (!numplo_has_values(table, p)) {
    cross(p, sizes.small_long, sizes.small_short);
    close_group();
    return;
  }
  cross(p, sizes.long_arm, sizes.short_arm);
  const int k = table.stored;
  plot_print("-text / %d %d 3 1 0 9 %f %f %f 1.1 %f %f\n", k, k * numplo_character_budget(table), p.x,
             p.y, p.angle, -0.3, 0.3);
  for (int i = 0; i < k; ++i) {
    plot_print("%s", numplo_point_line(table, p.first[i], p.second[i]).c_str());
  }
  if (numplo_is_extreme(table, p)) write_marker(p.x, p.y, 2, 6, sizes.marker);
  close_group();
}

// Reads records until the data block ends: an unknown code or a failed
// read. Returns 0, or 1 when a record holds a number that is not finite
// (after its message): the plot fails.
int read_records(TextReader* job, const NumploTable& table, const NumploSizes& sizes) {
  for (;;) {
    int code = 0;
    if (text_scan_int(job, &code) != 1) return 0;
    if (code == 3) {
      NumploPoint p;
      const int read = numplo_read_point(job, table, &p);
      if (read == kNumploNotFinite) {
        print_message("Formatfehler: Zahlenplot -> Werte\n");
        return 1;
      }
      if (read != kNumploRead) return 0;
      write_point(table, sizes, p);
    } else if (code == 2) {
      // A short line has its own message and is skipped.
      if (read_single_line(job) == kSingleLineFaulty) return 1;
    } else if (code == 999) {
      set_layer(1);
      write_stored_lines(3, sizes.h);
      set_layer(0);
    } else {
      return 0;
    }
  }
}

// The rows with their extremes, as the mode asks.
void legend(const NumploTable& table, float x, float y) {
  const int n = table.stored;
  const int lines_per_row = table.mode.rows_mode == kNumploMaxOnly ||
                                    table.mode.rows_mode == kNumploMinThenMax
                                ? 3
                                : 4;
  plot_print("-text / %d %d 3 0 0 1 %f %f 0.0 1.3 0.0 0.0\n", lines_per_row * n,
             (lines_per_row == 3 ? 84 : 126) * n, x, y);
  for (int i = 0; i < n; ++i) {
    const NumploRow& row = table.rows[i];
    const std::string minimum = numplo_number_text(table.decimals, row.minimum);
    const std::string maximum = numplo_number_text(table.decimals, row.maximum);
    plot_print("\xAE\xAF\n\xAEZeile %d: %s\xAF\n", i + 1, row.name);
    if (table.mode.rows_mode == kNumploMaxOnly) {
      plot_print("\xAE  Max: %s %s\xAF\n", maximum.c_str(), row.unit);
    } else if (table.mode.rows_mode == kNumploMinThenMax) {
      const bool low = 2 * i < n;
      plot_print("\xAE  %s: %s %s\xAF\n", low ? "Min" : "Max", (low ? minimum : maximum).c_str(),
                 row.unit);
    } else {
      plot_print("\xAE  Min: %s %s\xAF\n", minimum.c_str(), row.unit);
      plot_print("\xAE  Max: %s %s\xAF\n", maximum.c_str(), row.unit);
    }
  }
}

}  // namespace

int numplo_read_scale(TextReader* job, Sheet* sheet) {
  return read_scale_line(job, &g_settings.numplo.group, &g_settings.numplo.scale, sheet);
}

void numplo_header(const Sheet& sheet, float scale, const char* title) {
  const float m = g_settings.numplo.group.font_size;
  const float w = m * 0.075;
  const double values[2] = {w, m};
  write_header_lines(title, sheet.width, sheet.height, 1005, "Q5-ORVA - Zahlenplot");
  begin_tables();
  write_table(kColours);
  write_table(kPens, values);
  write_linetypes_table();
  write_table(kFonts, values);
  write_coordinates_table(scale, sheet.x_offset + 2.0, sheet.y_offset + 1 + g_text_block_height);
  write_table(kLayers);
  end_tables();
  begin_entities();
  g_writer.logo_pen = 5;
  reset_writer();
}

int numplo_plot(int /*kind*/, TextReader* job, const char* title, const char* text_block,
                const char (*title_lines)[kTitleBlockLineMax + 1], int line_count) {
  Sheet sheet{};
  if (numplo_read_scale(job, &sheet) != 0) {
    print_message("Formatfehler: Zahlenplot -> Ma\xE1stab ff\n");
    return 1;
  }
  NumploSection& section = g_settings.numplo;
  const float scale = section.scale;
  numplo_header(sheet, scale, title);

  NumploTable table{};
  numplo_read_mode(job, &table);
  if (section.decimals <= 0) section.decimals = 0;  // later jobs of the run see 0 too
  table.decimals = numplo_decimals(section.decimals);
  const int rows = numplo_read_rows(job, &table);
  if (rows == kNumploNotFinite) {
    print_message("Formatfehler: Zahlenplot -> Extremwerte\n");
    return 1;
  }
  if (rows != kNumploRead) {
    write_end();  // the file keeps the header alone
    return 0;
  }
  const NumploSizes sizes = numplo_sizes(g_settings.numplo.group.font_size, scale);
  set_layer(0);
  if (read_records(job, table, sizes) != 0) return 1;

  set_layer(1);
  write_stored_lines(3, sizes.h);
  set_layer(2);
  set_coorsys(-1);
  const float x = sheet.width - 6.0;
  float title_x = x;
  float title_y = 1.0f;
  write_title_block(&title_x, &title_y, scale, title_lines, line_count);
  legend(table, x, sheet.height - 2.0);  // from the top, whatever the title block took
  write_text_block(2.0f, 1.0f, text_block);
  write_end();
  return 0;
}
