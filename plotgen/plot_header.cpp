// plot_header.cpp — header lines and table frame of the plot files.
#include "plot_header.h"

#include <string>

#include "plot_writer.h"

// The number in a table's first line counts the entries below it, so both change together.
static const TableLine kLineTypes[] = {
    {"-linetypes 1\n", kNoValue},
    {" 0 0 0\n", kNoValue},
};

void write_header_lines(const char* title, double sheet_width, double sheet_height, int kind_code,
                        const char* product) {
  plot_print("vorka-Linara (1.0)A\n");
  plot_print("%s\n", title);
  plot_print("%f %f\n", sheet_width, sheet_height);
  plot_print("1\n");
  plot_print("%d\n", kind_code);
  plot_print("\xAE%s\xAF\n", product);
  plot_print("0\n\n");
}

void begin_tables() { plot_print("*TABLES\n"); }

// A line's value is an index into `values`. Without an array each text goes out through %s, so a
// conversion in it would appear literally.
void write_table(const TableLine* lines, size_t count, const double* values) {
  for (size_t i = 0; i < count; ++i) {
    const TableLine& line = lines[i];
    if (line.value == kNoValue || values == nullptr) {
      plot_print("%s", line.text);
    } else {
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
#endif
      plot_print(line.text, values[line.value]);
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif
    }
  }
}

void write_linetypes_table() { write_table(kLineTypes); }

// The origin is printed as given; the caller has already added the margins.
void write_coordinates_table(double scale, double origin_x, double origin_y) {
  plot_print("-coordinates 1\n");
  plot_print("0 \xAE" "Bauteil\xAF %f 0  %f  %f  0 0 1  0 0 1\n", scale, origin_x, origin_y);
}

void end_tables() { plot_print("*EOT\n\n"); }

// Drawing starts on layer 0 in coordinate system 0, the one write_coordinates_table defines.
// run_plot_steps switches to system -1 later, for title block and legend.
void begin_entities() {
  plot_print("*ENTITIES\n");
  set_layer(0);
  set_coorsys(0);
}

namespace {

// The tables every value plot shares; values[0] is the pen width w,
// values[1] the base font size m.
const TableLine kValueColours[] = {
    {"-colors 5\n", kNoValue},      {" 1 0 0 194\n", kNoValue},    {" 2 255 0 0\n", kNoValue},
    {" 3 0 200 0\n", kNoValue},     {" 4 100 250 255\n", kNoValue}, {" 5 255 255 0\n", kNoValue},
};
// Pens 0, 1 and 6 follow the font size through w; the other four have fixed widths.
const TableLine kValuePens[] = {
    {"-pens 7\n", kNoValue},   {" 0 %.2f 1\n", 0},       {" 1 %.2f 3\n", 0},
    {" 2 0.25 0\n", kNoValue}, {" 3 0.40 0\n", kNoValue}, {" 4 0.60 2\n", kNoValue},
    {" 5 0.10 0\n", kNoValue}, {" 6 %.2f 2\n", 0},
};
// The 6 counts the fonts of three arrays: 0 to 2 here, 3 and 4 built in write_value_plot_header,
// and 5 in kValueFontsAfter. They must be written in that order.
const TableLine kValueFontsBefore[] = {
    {"-fonts 6\n", kNoValue},
    {" 0 \xAE  0.45 cm      \xAF 0 3 4.5 1.0 1.0 0.0 1\n", kNoValue},
    {" 1 \xAE  0.35 cm      \xAF 0 2 3.5 1.0 1.0 0.0 1\n", kNoValue},
    {" 2 \xAE  0.70 cm      \xAF 6 3 6.0 0.9 0.0 0.0 1\n", kNoValue},
};
const TableLine kValueFontsAfter[] = {
    {" 5 \xAE  0.25 cm      \xAF 0 2 2.5 0.85 2.0 0.0 1\n", kNoValue},
};

}  // namespace

void write_value_plot_header(const ValuePlotHeader& header, const PlotJob& job, float font_size) {
  const float m = font_size;
  // With a font size of 4.0 the pens come out 0.30 wide.
  const float w = m * 0.075;
  const double values[2] = {w, m};
  // The value fonts' lines differ only in their names; the height is m.
  const std::string font_3 = std::string(" 3 \xAE") + header.font_3 + "\xAF 0 0 %.2f 0.8 0.0 10.0 1\n";
  // The font name becomes part of a format string, so it must not contain a percent sign.
  const std::string font_4 = std::string(" 4 \xAE") + header.font_4 + "\xAF 0 1 %.2f 0.8 0.0 10.0 1\n";
  // These entries only borrow the text of font_3 and font_4, so both strings must live until the
  // table is written.
  const TableLine value_fonts[] = {{font_3.c_str(), 1}, {font_4.c_str(), 1}};

  write_header_lines(job.frame->title, job.sheet.width, job.sheet.height, header.kind_code,
                     header.product);
  begin_tables();
  write_table(kValueColours);
  write_table(kValuePens, values);
  write_linetypes_table();
  write_table(kValueFontsBefore);
  write_table(value_fonts, values);
  write_table(kValueFontsAfter);
  // Adds the 2.0 cm left margin, and 1 cm plus the text block's height at the foot. Offsets of 0
  // with a text block of 1.0 put the origin at (2, 2).
  write_coordinates_table(job.scale, job.sheet.x_offset + 2.0,
                          job.sheet.y_offset + 1 + job.text_block_height);
  write_table(header.layers, header.layer_count);
  end_tables();
  begin_entities();
  reset_writer();
}
