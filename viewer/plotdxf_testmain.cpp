// plotdxf_testmain.cpp — a plot file in, its DXF out, for the tests and the
// bench (plotconv is the program users get).
//
//   plotdxf_test INPUT OUTPUT
#include <cstdio>

#include "dxf_canvas.h"
#include "plot_reader.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    fprintf(stderr, "usage: plotdxf_test INPUT OUTPUT\n");
    return 2;
  }
  FILE* in = fopen(argv[1], "rb");
  if (in == nullptr) {
    perror(argv[1]);
    return 1;
  }
  FILE* out = fopen(argv[2], "wb");
  if (out == nullptr) {
    perror(argv[2]);
    fclose(in);
    return 1;
  }
  PlotError error;
  int result = convert_plot_to_dxf(in, out, &error);
  fclose(in);
  if (fclose(out) != 0 && result == 0) {
    error.message = "writing the DXF failed";
    result = 1;
  }
  if (result != 0) fprintf(stderr, "plotdxf_test: %s:%ld: %s\n", argv[1], error.line, error.message.c_str());
  return result;
}
