// conplo_mesh.h — a realistic kind-2 contour job: a slab of nx × ny squares,
// each cut into two triangles, with a wavy moment field over it. Used by the
// end-to-end tests and the benchmark.
#pragma once

#include <cmath>
#include <cstdio>
#include <string>

namespace conplo_mesh {

/// The data block of a kind-2 contour job (scale line to the twelve legend
/// texts) over a 10 m × 8 m slab; ten limits from −9 to 9 in steps of 2.
inline std::string data_block(int nx, int ny) {
  const double width = 10.0, height = 8.0;
  auto value = [](double x, double y) { return 10.0 * std::sin(0.7 * x) * std::cos(0.5 * y); };
  std::string out = "1.0 0 0 10 8\n1\n10 -9 -7 -5 -3 -1 1 3 5 7 9\n";
  char line[200];
  // The outline, then code 999 draws it before the regions.
  out += "2 0 0 10 0 0\n2 10 0 10 8 0\n2 10 8 0 8 0\n2 0 8 0 0 0\n999\n";
  for (int i = 0; i < nx; ++i) {
    for (int j = 0; j < ny; ++j) {
      const double x0 = width * i / nx, x1 = width * (i + 1) / nx;
      const double y0 = height * j / ny, y1 = height * (j + 1) / ny;
      std::snprintf(line, sizeof line, "3 %.4f %.4f %.4f %.4f %.4f %.4f %.4f %.4f %.4f\n", x0, y0,
                    value(x0, y0), x1, y0, value(x1, y0), x1, y1, value(x1, y1));
      out += line;
      std::snprintf(line, sizeof line, "3 %.4f %.4f %.4f %.4f %.4f %.4f %.4f %.4f %.4f\n", x0, y0,
                    value(x0, y0), x1, y1, value(x1, y1), x0, y1, value(x0, y1));
      out += line;
    }
  }
  out += "0\n";
  for (int k = 0; k < 12; ++k) out += "\xAEtext\xAF\n";
  return out;
}

}  // namespace conplo_mesh
