// fuzz_plotfile.cpp — the viewer's plot file reader on any input.
//
// Whatever the bytes, the reader either draws them or names a fault: a
// result of 1 without a message, or of 0 without a picture, is a fault too.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "plot_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string svg;
  PlotError error;
  const int rc = convert_plot_text(std::string(reinterpret_cast<const char*>(data), size), &svg, &error);
  if (rc == 0 && svg.empty()) std::abort();
  if (rc != 0 && error.message.empty()) std::abort();
  return 0;
}
