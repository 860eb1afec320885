// plot_header.cpp — header lines and table frame of the plot files.
#include "plot_header.h"

#include "plot_writer.h"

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

void write_coordinates_table(double scale, double origin_x, double origin_y) {
  plot_print("-coordinates 1\n");
  plot_print("0 \xAE" "Bauteil\xAF %f 0  %f  %f  0 0 1  0 0 1\n", scale, origin_x, origin_y);
}

void end_tables() { plot_print("*EOT\n\n"); }

void begin_entities() {
  plot_print("*ENTITIES\n");
  set_layer(0);
  set_coorsys(0);
}
