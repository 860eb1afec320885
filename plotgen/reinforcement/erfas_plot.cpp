// erfas_plot.cpp — the required-reinforcement plot driver.
//
// The driver reads the scale line, writes header and tables, then one group
// per result point while it keeps the maxima, and finishes the sheet with
// outline, maxima legend, compression warning, base box, title block and
// text block. Values are compared as printed (see erfas_values.h). Sizes,
// positions and the cosines of the directions are held in single precision
// (the printed digits depend on it); the trigonometry itself is computed in
// double from the single-precision angles.
#include "erfas_plot.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "erfas_values.h"
#include "line_helpers.h"
#include "plot_header.h"
#include "plot_settings.h"
#include "plot_writer.h"
#include "sheet_layout.h"

namespace {

// Sizes of every symbol and text of the plot, fixed once the scale is known.
struct ErfasSizes {
  float h;              // H: base font size in the structure's units, m
  float long_arm;       // 1.4 H: forward arm at a shown point
  float long_tail;      // 0.7 H: backward arm at a shown point
  float short_arm;      // 0.35 H: forward arm at a quiet point; half a compression bar
  float short_tail;     // 0.175 H: backward arm at a quiet point
  float shift;          // 1.5 × 0.35 H: compression bars off the point
  float max_marker;     // 0.4 H: maximum markers at their points
  float legend_marker;  // cm on the sheet: markers in the maxima legend
};

ErfasSizes erfas_sizes(float m, float s) {
  ErfasSizes sizes;
  sizes.h = structure_text_height(m, s);
  sizes.long_arm = 1.4 * sizes.h;
  sizes.long_tail = 0.7 * sizes.h;
  sizes.short_arm = 0.35 * sizes.h;
  sizes.short_tail = 0.175 * sizes.h;
  sizes.shift = 1.5 * sizes.short_arm;
  sizes.max_marker = 0.4 * sizes.h;
  sizes.legend_marker = m * 0.4 * 0.1;
  return sizes;
}

// The largest value of one direction and where it was first reached.
struct ErfasMaximum {
  float value = -1.0f;  // cm²/m, or the largest excess in difference mode
  float x = 0.0f;       // structure coordinates of its point, m
  float y = 0.0f;
};

// Everything one plot keeps while its points are read.
struct ErfasState {
  ErfasValueFormat format;
  ErfasBase base;
  ErfasSizes sizes;
  char unit[100];             // unit text behind both maxima, CP850
  ErfasMaximum maximum[2];    // directions 1 and 2
  bool shown = false;         // some point was drawn as a shown point
  bool compression = false;   // some point carried a compression code
};

// A point record behind its code.
struct ErfasPoint {
  float x, y;    // structure coordinates, m
  float a1;      // angle of direction 1 from the x axis, radians
  float da;      // angle from direction 1 to direction 2, radians
  float as1;     // required reinforcement, direction 1, cm²/m
  float as2;     // required reinforcement, direction 2, cm²/m
  int k;         // bit 0 / bit 1: compression reinforcement in direction 1 / 2
};

constexpr double kDegreesPerRadian = 57.29577951308;

const TableLine kLayers[] = {
    {"-layers 4\n", kNoValue},
    {"0  \xAE" "erf.as\xAF 1 1 \xAEZahlenwerte erf.as\xAF\n", kNoValue},
    {"1  \xAESystem\xAF 1 1 \xAESystemberandung\xAF\n", kNoValue},
    {"2  \xAEText\xAF 1 1 \xAE" "Beschriftung\xAF\n", kNoValue},
    {"3  \xAE" "Druck\xAF 1 1 \xAE" "Druckbewehrung\xAF\n", kNoValue},
};
const ValuePlotHeader kHeader = {1002, "Q5-ORVA - erf. As Plot", "  erf.as (1)   ", "  erf.as (2)   ",
                                 kLayers, sizeof kLayers / sizeof kLayers[0]};

void line(float x1, float y1, float x2, float y2, int pen) {
  plot_print("-line / ( / %f %f ) ( / %f %f ) %d 0 1 0\n", x1, y1, x2, y2, pen);
}

// A cross of forward arm `arm` and backward arm `tail` along (c, s).
void arm_line(float x, float y, float c, float s, float arm, float tail, int pen) {
  line(x + arm * c, y + arm * s, x - tail * c, y - tail * s, pen);
}

void value_text(int font, const std::string& text, float x, float y, double degrees) {
  plot_print("-text / 1 %d %d 0 1 7 %f %f %f 0 0.3 0.3\n", static_cast<int>(text.size()) + 1, font,
             x, y, degrees);
  plot_print("\xAE%s\xAF\n", text.c_str());
}

void keep_maximum(ErfasMaximum* maximum, float value, float x, float y) {
  if (maximum->value < value) {
    maximum->value = value;
    maximum->x = x;
    maximum->y = y;
  }
}

// Compression bars at the point moved against the bisector of the two
// directions, on their own layer.
void compression_bars(const ErfasState& state, const ErfasPoint& p, float c1, float s1, float c2,
                      float s2) {
  const float m = p.a1 + 0.5 * p.da;
  const float x = p.x - std::cos(static_cast<double>(m)) * state.sizes.shift;
  const float y = p.y - std::sin(static_cast<double>(m)) * state.sizes.shift;
  const float bar = state.sizes.short_arm;
  set_layer(3);
  if (p.k & 1) arm_line(x, y, c1, s1, bar, bar, 4);
  if (p.k & 2) arm_line(x, y, c2, s2, bar, bar, 4);
  set_layer(0);
}

void write_point(ErfasState* state, const ErfasPoint& p) {
  const ErfasValue v1 = erfas_evaluate(state->format, p.as1, state->base.b1, state->base.difference);
  const ErfasValue v2 = erfas_evaluate(state->format, p.as2, state->base.b2, state->base.difference);
  keep_maximum(&state->maximum[0], v1.value, p.x, p.y);
  keep_maximum(&state->maximum[1], v2.value, p.x, p.y);

  const float a2 = p.a1 + p.da;
  const float c1 = std::cos(static_cast<double>(p.a1));
  const float s1 = std::sin(static_cast<double>(p.a1));
  const float c2 = std::cos(static_cast<double>(a2));
  const float s2 = std::sin(static_cast<double>(a2));
  const ErfasSizes& sz = state->sizes;
  open_group();
  if (p.k != 0 || v1.shown || v2.shown) {
    arm_line(p.x, p.y, c1, s1, sz.long_arm, sz.long_tail, 0);
    arm_line(p.x, p.y, c2, s2, sz.long_arm, sz.long_tail, 1);
    if (v1.shown) value_text(3, v1.text, p.x, p.y, p.a1 * kDegreesPerRadian);
    if (v2.shown) value_text(4, v2.text, p.x, p.y, a2 * kDegreesPerRadian);
    if (p.k != 0) {
      state->compression = true;
      compression_bars(*state, p, c1, s1, c2, s2);
    }
    state->shown = true;
  } else {
    arm_line(p.x, p.y, c1, s1, sz.short_arm, sz.short_tail, 0);
    arm_line(p.x, p.y, c2, s2, sz.short_arm, sz.short_tail, 1);
  }
  close_group();
}

void draw_stored_lines(const ErfasState& state) {
  set_layer(1);
  write_stored_lines(3, state.sizes.h);
}

// Reads records until the data block ends: an unknown code or any failed
// read. Returns 0, or 1 when a record holds a number that is not finite
// (after its message): the plot fails.
int read_records(TextReader* job, ErfasState* state) {
  for (;;) {
    int code = 0;
    if (text_scan_int(job, &code) != 1) return 0;
    if (code == kCodePoint) {
      float f[6];
      ErfasPoint p;
      const int read = text_scan_finite_floats(job, f, 6);
      // Two finite angles may still add up beyond float range.
      if (read == kScanNotFinite || (read == 6 && !std::isfinite(f[2] + f[3]))) {
        print_cp850("Formatfehler: erf.as-plot -> Werte\n");
        return 1;
      }
      if (read != 6 || text_scan_int(job, &p.k) != 1) return 0;
      p.x = f[0];
      p.y = f[1];
      p.a1 = f[2];
      p.da = f[3];
      p.as1 = f[4];
      p.as2 = f[5];
      write_point(state, p);
    } else if (code == kCodeSingleLine) {
      // A short line has its own message and is skipped.
      if (read_single_line(job) == kSingleLineFaulty) return 1;
    } else if (code == kCodeDrawOutline) {
      draw_stored_lines(*state);
      set_layer(0);
    } else {
      return 0;
    }
  }
}

// Both maxima with their markers; Y moves down past the legend.
void maxima_legend(const ErfasState& state, float x, float* y) {
  open_group();
  for (int d = 0; d < 2; ++d) {
    *y = *y - 0.7;
    const std::string text = erfas_value_text(state.format, state.maximum[d].value);
    plot_print("-text / 1 %d 1 0 1 4 %f %f 0.0 1.3 0.0 0.0\n",
               static_cast<int>(text.size() + std::strlen(state.unit)) + 9, x + 0.4, *y);
    plot_print(" \xAEMax-%d: %s %s\xAF\n", d + 1, text.c_str(), state.unit);
    write_marker(x + 0.1, *y, d == 0 ? 2 : 3, 6, state.sizes.legend_marker);
  }
  close_group();
  *y = *y - 1.0;
}

void compression_warning(float x, float* y) {
  plot_print("-text / 2 40 1 0 1 1 %f %f 0.0 1.3 0.0 0.0\n", x + 0.4, *y);
  plot_print(" \xAE" "Druckbewehrung\xAF\n \xAE" "erforderlich !!!\xAF\n");
  *y = *y - 1.7;
}

// The frame and text stating the base reinforcement compared against.
void base_box(const ErfasBase& base, float x, float* y) {
  *y = *y - 2.0;
  const float right = x + (base.difference ? 4.7 : 4.2);
  const float top = *y + 2.0;
  open_group();
  const int corner[4] = {define_point(x, top), define_point(x, *y), define_point(right, top),
                         define_point(right, *y)};
  const int pairs[4][2] = {{0, 1}, {2, 3}, {0, 2}, {1, 3}};
  for (const auto& pair : pairs) plot_print("-line / #%d #%d 3 0 1 0\n", corner[pair[0]], corner[pair[1]]);

  char v1[128];
  char v2[128];
  std::snprintf(v1, sizeof v1, "vorh. as1 =%5.2f cm2/m", static_cast<double>(base.b1));
  std::snprintf(v2, sizeof v2, "vorh. as2 =%5.2f cm2/m", static_cast<double>(base.b2));
  plot_print("-text / 5 %d 5 0 1 1 %f %f 0.0 1.2 0.0 0.0\n",
             static_cast<int>(std::strlen(v1) + std::strlen(v2)) + 70, x + 0.4, top - 0.2);
  if (base.difference) {
    plot_print("   \xAE" "Es wird die Differenzbewehrung\xAF\n");
    plot_print("   \xAE" "erf. as - vorh. as > 0 dargestellt:\xAF\n");
  } else {
    plot_print("   \xAE" "Es werden ausschlie\xE1lich\xAF\n");
    plot_print("   \xAE" "erf. as > vorh. as dargestellt:\xAF\n");
  }
  plot_print("   \xAE\xAF\n");
  plot_print("   \xAE%s\xAF\n", v1);
  plot_print("   \xAE%s\xAF\n", v2);
  close_group();
}

// The maxima markers close the data block; the outline follows them.
void mark_maxima(ErfasState* state) {
  for (ErfasMaximum& maximum : state->maximum) {
    if (maximum.value < 0) maximum.value = 0;
  }
  if (state->shown) {
    write_marker(state->maximum[0].x, state->maximum[0].y, 2, 6, state->sizes.max_marker);
    write_marker(state->maximum[1].x, state->maximum[1].y, 3, 6, state->sizes.max_marker);
  }
}

int read_data(PlotJob* job) {
  ErfasState& state = *static_cast<ErfasState*>(job->state);
  ErfasSection& section = g_settings.erfas;
  state.sizes = erfas_sizes(section.group.font_size, job->scale);
  if (section.decimals < 0) section.decimals = 0;  // later jobs of the run see 0 too
  state.format = erfas_value_format(section.decimals);
  state.base = erfas_base(job->frame->kind, section, state.format.decimals);
  read_quoted(job->reader, state.unit);
  set_layer(0);
  if (read_records(job->reader, &state) != 0) return kDataStopped;
  mark_maxima(&state);
  return kDataRead;
}

// Maxima legend, warning and base box run down from the top of the sheet,
// whatever the title block took.
void legend(PlotJob* job) {
  const ErfasState& state = *static_cast<const ErfasState*>(job->state);
  const float x = job->sheet.width - 6.0;
  float y = job->sheet.height - 2.5;
  if (state.shown) maxima_legend(state, x, &y);
  if (state.compression) compression_warning(x, &y);
  if (state.base.box) base_box(state.base, x, &y);
}

}  // namespace

const PlotKind kErfasKind = {
    {3, 4, 13, 14},
    "#ERFAS",
    erfas_read_scale,
    "Formatfehler: erf.as-plot -> Ma\xE1stab ff\n",
    &g_settings.erfas.scale,
    &g_settings.erfas.group,
    erfas_header,
    read_data,
    3,
    kValuePlotLogoPen,
    false,
    legend,
    erfas_plot,
};

int erfas_read_scale(PlotJob* job) { return read_kind_scale_line(kErfasKind, job); }

void erfas_header(const PlotJob& job) {
  write_value_plot_header(kHeader, job, g_settings.erfas.group.font_size);
}

int erfas_plot(PlotJob* job) { return run_plot_steps_with<ErfasState>(kErfasKind, job); }
