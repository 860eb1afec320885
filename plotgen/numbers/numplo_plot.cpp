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

#include "numplo_rows.h"
#include "plot_header.h"
#include "plot_settings.h"
#include "plot_writer.h"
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
  sizes.h = structure_text_height(m, s);
  sizes.long_arm = 1.5 * sizes.h;
  sizes.short_arm = 0.5 * sizes.h;
  sizes.small_long = 0.25 * sizes.long_arm;
  sizes.small_short = 0.25 * sizes.short_arm;
  sizes.marker = 0.4 * sizes.h;
  return sizes;
}

const TableLine kLayers[] = {
    {"-layers 3\n", kNoValue},
    {"0  \xAEZahlen\xAF 1 1 \xAEZahlenwerte\xAF\n", kNoValue},
    {"1  \xAESystem\xAF 1 1 \xAESystemberandung\xAF\n", kNoValue},
    {"2  \xAEText\xAF 1 1 \xAE" "Beschriftung\xAF\n", kNoValue},
};
const ValuePlotHeader kHeader = {1005, "Q5-ORVA - Zahlenplot", "  Zahlen       ", "  Zahlen (2)   ",
                                 kLayers, sizeof kLayers / sizeof kLayers[0]};

// What the data block leaves for the legend.
struct NumploState {
  NumploTable table{};
  NumploSizes sizes{};
};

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
    if (code == kCodePoint) {
      NumploPoint p;
      const int read = numplo_read_point(job, table, &p);
      if (read == kNumploNotFinite) {
        print_cp850("Formatfehler: Zahlenplot -> Werte\n");
        return 1;
      }
      if (read != kNumploRead) return 0;
      write_point(table, sizes, p);
    } else if (code == kCodeSingleLine) {
      // A short line has its own message and is skipped.
      if (read_single_line(job) == kSingleLineFaulty) return 1;
    } else if (code == kCodeDrawOutline) {
      set_layer(1);
      write_stored_lines(3, sizes.h);
      set_layer(0);
    } else {
      return 0;
    }
  }
}

// The rows with their extremes, as the mode asks.
void row_legend(const NumploTable& table, float x, float y) {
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

int read_data(PlotJob* job) {
  NumploState& state = *static_cast<NumploState*>(job->state);
  NumploSection& section = g_settings.numplo;
  numplo_read_mode(job->reader, &state.table);
  if (section.decimals <= 0) section.decimals = 0;  // later jobs of the run see 0 too
  state.table.decimals = numplo_decimals(section.decimals);
  const int rows = numplo_read_rows(job->reader, &state.table);
  if (rows == kNumploNotFinite) {
    print_cp850("Formatfehler: Zahlenplot -> Extremwerte\n");
    return kDataStopped;
  }
  if (rows != kNumploRead) return kDataHeaderOnly;
  state.sizes = numplo_sizes(section.group.font_size, job->scale);
  set_layer(0);
  if (read_records(job->reader, state.table, state.sizes) != 0) return kDataStopped;
  return kDataRead;
}

// From the top of the sheet, whatever the title block took.
void legend(PlotJob* job) {
  const NumploState& state = *static_cast<const NumploState*>(job->state);
  row_legend(state.table, job->sheet.width - 6.0, job->sheet.height - 2.0);
}

}  // namespace

const PlotKind kNumploKind = {
    {5},
    "#NUMPLO",
    numplo_read_scale,
    "Formatfehler: Zahlenplot -> Ma\xE1stab ff\n",
    &g_settings.numplo.scale,
    &g_settings.numplo.group,
    numplo_header,
    read_data,
    3,
    kValuePlotLogoPen,
    false,
    legend,
    numplo_plot,
};

int numplo_read_scale(PlotJob* job) { return read_kind_scale_line(kNumploKind, job); }

void numplo_header(const PlotJob& job) {
  write_value_plot_header(kHeader, job, g_settings.numplo.group.font_size);
}

int numplo_plot(PlotJob* job) { return run_plot_steps_with<NumploState>(kNumploKind, job); }
