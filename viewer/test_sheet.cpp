// test_sheet.cpp — test sheet, rendering through rsvg-convert and pdftoppm,
// PNG and PPM pixels.
#include "test_sheet.h"

#include <png.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <sstream>

#include "test_support.h"

namespace test_sheet {

namespace {

// The limit is on the sum of the channels, 705: a grey of 234 counts as ink (702), one of 235
// (705) does not, and pure yellow (510) does. Alpha plays no part.
constexpr int kWhiteLimit = 3 * 235;    // a pixel is ink when R + G + B lies below this

// The two bytes are « and » in CP850. The text goes between them unchanged, so it has to be CP850
// already.
std::string q(const std::string& text) { return "\xAE" + text + "\xAF"; }

}  // namespace

std::string test_plot(const std::string& entities) {
  std::ostringstream p;
  p << "vorka-Linara (1.0)A\n"
    << "Test sheet\n"
    << "10.000000 8.000000\n1\n1001\n"
    << q("Q5-ORVA - Konturenplot") << "\n0\n\n"
    << "*TABLES\n"
    << "-colors 3\n 1 255 0 0\n 2 0 0 255\n 3 0 200 0\n"
    << "-pens 4\n 0 0.25 0\n 1 0.50 1\n 2 0.50 2\n 7 0.10 0\n"
    << "-linetypes 1\n 0 0 0\n"
    << "-fonts 1\n 0 " << q("  0.50 cm      ") << " 0 0 5.0 1.0 1.0 0.0 1\n"
    << "-fillings 4\n"
    << " 10  10 1  0 1.0 1 0\n 11  25 1  1 1.0 1 0\n 12  40 1  2 1.0 1 0\n 13  55 1  3 1.0 1 0\n"
    << "-coordinates 1\n0 " << q("Bauteil") << " 50.000000 0  2.000000  1.000000  0 0 1  0 0 1\n"
    << "-layers 3\n0  " << q("Kontur") << " 1 1 " << q("Konturen") << "\n1  " << q("System") << " 1 1 "
    << q("Systemberandung") << "\n2  " << q("Text") << " 1 1 " << q("Beschriftung") << "\n"
    << "*EOT\n\n*ENTITIES\n-setlayer 0\n-setcoorsys 0\n"
    << entities << "*EOI\n\n";
  return p.str();
}

// The pointer leads into rgba, or to a static white pixel outside the picture, so it holds only
// until rgba is resized.
const uint8_t* Picture::pixel(int px, int py) const {
  static const uint8_t kWhite[4] = {255, 255, 255, 255};
  if (px < 0 || py < 0 || px >= width || py >= height) return kWhite;
  return &rgba[(static_cast<size_t>(py) * width + px) * 4];
}

// Rows count from the top while y counts from the bottom: at 100 pixels per cm on an 8 cm sheet,
// (2, 7) is column 200, row 100. Rounding down rather than toward zero keeps a position just left
// of the sheet at column -1, which reads as white, instead of column 0.
const uint8_t* Picture::at(double x, double y) const {
  return pixel(static_cast<int>(std::floor(x * pixels_per_cm)),
               static_cast<int>(std::floor((sheet_height - y) * pixels_per_cm)));
}

// Samples one point per pixel width with both ends included, so rectangles that share an edge may
// both count its pixels. The steps add up in floating point, so tests should allow a row or column
// of difference.
int Picture::ink(double x0, double y0, double x1, double y1) const {
  int count = 0;
  for (double y = y0; y <= y1; y += 1 / pixels_per_cm) {
    for (double x = x0; x <= x1; x += 1 / pixels_per_cm) {
      const uint8_t* p = at(x, y);
      if (p[0] + p[1] + p[2] < kWhiteLimit) ++count;
    }
  }
  return count;
}

// The box reaches the outer edges of its pixels, hence the + 1: columns 200 to 299 at 100 pixels
// per cm give 2 to 3 cm. The lowest row on the picture gives y0. Without ink the four outputs stay
// untouched.
bool Picture::ink_box(double* x0, double* y0, double* x1, double* y1) const {
  int min_x = width, min_y = height, max_x = -1, max_y = -1;
  for (int py = 0; py < height; ++py) {
    for (int px = 0; px < width; ++px) {
      const uint8_t* p = &rgba[(static_cast<size_t>(py) * width + px) * 4];
      if (p[0] + p[1] + p[2] >= kWhiteLimit) continue;
      min_x = std::min(min_x, px);
      max_x = std::max(max_x, px);
      min_y = std::min(min_y, py);
      max_y = std::max(max_y, py);
    }
  }
  if (max_x < 0) return false;
  *x0 = min_x / pixels_per_cm;
  *x1 = (max_x + 1) / pixels_per_cm;
  *y0 = sheet_height - (max_y + 1) / pixels_per_cm;
  *y1 = sheet_height - min_y / pixels_per_cm;
  return true;
}

std::string find_program(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::istringstream dirs(path != nullptr ? path : "/usr/bin:/bin");
  std::string dir;
  while (std::getline(dirs, dir, ':')) {
    // An empty entry in PATH means the current directory.
    std::string candidate = (dir.empty() ? "." : dir) + "/" + name;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return std::string();
}

std::string rsvg_convert() { return find_program("rsvg-convert"); }

// The picture is left beside the SVG as svg_path + ".png". Both resolutions are passed, across and
// down, so that pixels stay square.
bool render(const std::string& svg_path, double sheet_height, Picture* picture, std::string* error, int dpi) {
  std::string png_path = svg_path + ".png";
  std::string resolution = std::to_string(dpi);
  testing_support::RunResult run = testing_support::run_program(
      rsvg_convert(), {"-d", resolution, "-p", resolution, "-o", png_path, svg_path}, {}, "");
  if (run.exit_code != 0) {
    *error = "rsvg-convert failed: " + run.err;
    return false;
  }
  return load_png(png_path, sheet_height, dpi, picture, error);
}

namespace {

// pdftoppm's own pixel format, read straight: a PNG of a PDF rendered
// finer than the other pictures is millions of pixels, and compressing and
// decompressing them took most of a comparison's time.
bool load_ppm(const std::string& ppm_path, double sheet_height, int dpi, Picture* picture, std::string* error) {
  const std::optional<std::string> bytes = testing_support::read_file(ppm_path);
  if (!bytes) {
    *error = "cannot read " + ppm_path;
    return false;
  }
  // "P6", width, height, the largest value (255), each after white space,
  // then one byte of white space and the pixels, three bytes each.
  std::istringstream header(*bytes);
  std::string magic;
  long width = 0, height = 0, largest = 0;
  header >> magic >> width >> height >> largest;
  // This is the offset just after the last digit of 255; it is used only once the header has
  // passed the check below.
  const std::streamoff start = header.tellg();
  // The bound on the sides also keeps the conversions to int and the size computations below in
  // range.
  if (!header || magic != "P6" || largest != 255 || width <= 0 || height <= 0 || width > 50000 || height > 50000) {
    *error = "not a PPM picture pdftoppm writes: " + ppm_path;
    return false;
  }
  const size_t pixels = static_cast<size_t>(width) * static_cast<size_t>(height);
  const size_t first = static_cast<size_t>(start) + 1;
  // The first comparison keeps the unsigned subtraction from wrapping. A 2 × 1 picture with an
  // 11-byte header needs 17 bytes; more than that is ignored.
  if (bytes->size() < first || bytes->size() - first < pixels * 3) {
    *error = "PPM picture cut short: " + ppm_path;
    return false;
  }
  picture->width = static_cast<int>(width);
  picture->height = static_cast<int>(height);
  picture->sheet_height = sheet_height;
  picture->pixels_per_cm = dpi / 2.54;
  // Filling with 255 makes every pixel opaque; the loop then writes only red, green and blue.
  picture->rgba.assign(pixels * 4, 255);
  const unsigned char* rgb = reinterpret_cast<const unsigned char*>(bytes->data()) + first;
  for (size_t i = 0; i < pixels; ++i) {
    for (size_t k = 0; k < 3; ++k) picture->rgba[i * 4 + k] = rgb[i * 3 + k];
  }
  return true;
}

}  // namespace

// pdftoppm takes the second path as a prefix and adds ".ppm"; -singlefile keeps a page number out
// of the name.
bool render_pdf(const std::string& pdf_path, double sheet_height, Picture* picture, std::string* error, int dpi) {
  std::string resolution = std::to_string(dpi);
  testing_support::RunResult run = testing_support::run_program(
      find_program("pdftoppm"), {"-r", resolution, "-singlefile", pdf_path, pdf_path}, {}, "");
  if (run.exit_code != 0) {
    *error = "pdftoppm failed: " + run.err;
    return false;
  }
  return load_ppm(pdf_path + ".ppm", sheet_height, dpi, picture, error);
}

// Columns and rows that do not fill a whole square are dropped at the right and bottom: 1003
// pixels by 4 give 250. The scale shrinks with the size, so at() still finds the same sheet
// positions. The factor must be at least 1.
Picture averaged(const Picture& fine, int factor) {
  Picture coarse;
  coarse.width = fine.width / factor;
  coarse.height = fine.height / factor;
  coarse.sheet_height = fine.sheet_height;
  coarse.pixels_per_cm = fine.pixels_per_cm / factor;
  coarse.rgba.assign(static_cast<size_t>(coarse.width) * coarse.height * 4, 0);
  for (int py = 0; py < coarse.height; ++py) {
    for (int px = 0; px < coarse.width; ++px) {
      for (int k = 0; k < 4; ++k) {
        int sum = 0;
        for (int dy = 0; dy < factor; ++dy) {
          for (int dx = 0; dx < factor; ++dx) sum += fine.pixel(px * factor + dx, py * factor + dy)[k];
        }
        // Adding half the divisor rounds to nearest: 255, 255, 0, 0 sum to 510, and 512 / 4 gives
        // 128.
        coarse.rgba[(static_cast<size_t>(py) * coarse.width + px) * 4 + k] =
            static_cast<uint8_t>((sum + factor * factor / 2) / (factor * factor));
      }
    }
  }
  return coarse;
}

bool load_png(const std::string& png_path, double sheet_height, int dpi, Picture* picture, std::string* error) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&image, png_path.c_str()) == 0) {
    *error = std::string("cannot read the PNG: ") + image.message;
    return false;
  }
  // Set between the two libpng calls, this has the pixels converted to 8-bit RGBA whatever the
  // file holds. PNG_IMAGE_SIZE depends on it as well.
  image.format = PNG_FORMAT_RGBA;
  picture->width = static_cast<int>(image.width);
  picture->height = static_cast<int>(image.height);
  picture->sheet_height = sheet_height;
  picture->pixels_per_cm = dpi / 2.54;
  picture->rgba.assign(PNG_IMAGE_SIZE(image), 0);
  // A row stride of 0 means rows without padding, as pixel() expects. If decoding fails, the
  // picture already has its new size, so its contents count only when this function returns true.
  if (png_image_finish_read(&image, nullptr, picture->rgba.data(), 0, nullptr) == 0) {
    *error = std::string("cannot decode the PNG: ") + image.message;
    png_image_free(&image);
    return false;
  }
  return true;
}

}  // namespace test_sheet
