// plot_header_test.cpp — header lines and table frame of the plot files.
#include "plot_header.h"

#include <gtest/gtest.h>

#include "writer_capture_test.h"

namespace {

using PlotHeaderTest = WriterCapture;

// The product goes in without delimiters, and the expected line has it between the CP850 bytes AE
// and AF, so the writer adds them. The sheet size comes out with the six decimals of "%f".
TEST_F(PlotHeaderTest, HeaderLinesOneToEight) {
  write_header_lines("Platte Pos. 3", 84.1, 59.4, 1001, "Q5-ORVA - Konturenplot");
  EXPECT_EQ(written(),
            "vorka-Linara (1.0)A\n"
            "Platte Pos. 3\n"
            "84.100000 59.400000\n"
            "1\n"
            "1001\n"
            "\xAEQ5-ORVA - Konturenplot\xAF\n"
            "0\n"
            "\n");
}

TEST_F(PlotHeaderTest, TablesBetweenTheirFrameLines) {
  static const TableLine kPens[] = {
      {"-pens 3\n", kNoValue},
      {" 0 0.25 0\n", kNoValue},
      {" 1 %.2f 2\n", 1},
      {" 2 %.2f 0\n", 0},
  };
  // Pen row 1 takes values[1], 0.28125, printed as 0.28, and row 2 takes values[0], 0.1875,
  // printed as 0.19. The crossed indexes show that `value` picks the number, not the row's
  // position.
  const double widths[] = {0.1875, 0.28125};
  begin_tables();
  write_table(kPens, widths);
  write_linetypes_table();
  write_coordinates_table(17.000099182128906, 2.5, 3.7);
  end_tables();
  begin_entities();
  // The literal is split after \xAE because the B of the next word is a hex digit and would be
  // read as part of the escape.
  EXPECT_EQ(written(),
            "*TABLES\n"
            "-pens 3\n"
            " 0 0.25 0\n"
            " 1 0.28 2\n"
            " 2 0.19 0\n"
            "-linetypes 1\n"
            " 0 0 0\n"
            "-coordinates 1\n"
            "0 \xAE" "Bauteil\xAF 17.000099 0  2.500000  3.700000  0 0 1  0 0 1\n"
            "*EOT\n"
            "\n"
            "*ENTITIES\n"
            "-setlayer 0\n"
            "-setcoorsys 0\n");
}

}  // namespace
