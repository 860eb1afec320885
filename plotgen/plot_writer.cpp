// plot_writer.cpp — the plot file writer.
//
// Every statement is written exactly as the plot program reads it, with the
// numbers in the arithmetic of the original single-precision program: the
// label positions and marker corners are formed in float and only widened
// to double for printing, so the printed digits match. Every LF, in the
// statements and inside their texts, goes out through line_end.h, as the
// text-mode stream of the system's Windows program wrote it.
#include "plot_writer.h"

#include <climits>
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>

#include "line_end.h"
#include "plot_settings.h"

#ifdef _WIN32
// The C runtime MinGW links (msvcrt) has no unlocked fwrite; one thread
// writes a plot, so the lock costs little there.
#define fwrite_unlocked fwrite
#endif

PlotWriter g_writer;

void plot_print(const char* format, ...) {
  if (g_writer.out == nullptr) return;
  va_list args;
  va_start(args, format);
  vprint_lines(g_writer.out, format, args);
  va_end(args);
}

namespace {

// "00" to "99": two digits per division.
constexpr char kDigitPairs[] =
    "0001020304050607080910111213141516171819202122232425262728293031323334353637383940414243444546474849"
    "5051525354555657585960616263646566676869707172737475767778798081828384858687888990919293949596979899";

// The decimal digits of `magnitude`, written ending just before `end`; the first.
char* digits_before(char* end, uint64_t magnitude) {
  while (magnitude >= 100) {
    const unsigned pair = static_cast<unsigned>(magnitude % 100) * 2;
    magnitude /= 100;
    end -= 2;
    std::memcpy(end, &kDigitPairs[pair], 2);
  }
  if (magnitude >= 10) {
    end -= 2;
    std::memcpy(end, &kDigitPairs[magnitude * 2], 2);
  } else {
    *--end = static_cast<char>('0' + magnitude);
  }
  return end;
}

char* put_uint(char* out, uint64_t magnitude) {
  char digits[20];
  char* const end = digits + sizeof digits;
  const char* first = digits_before(end, magnitude);
  const size_t n = static_cast<size_t>(end - first);
  std::memcpy(out, first, n);
  return out + n;
}

char* put_int(char* out, int value) {
  if (value < 0) *out++ = '-';
  return put_uint(out, value < 0 ? 0u - static_cast<unsigned>(value) : static_cast<unsigned>(value));
}

// A text known at compile time, copied in one piece.
template <size_t N>
char* put_text(char* out, const char (&text)[N]) {
  std::memcpy(out, text, N - 1);
  return out + N - 1;
}

// The bytes from `line` to `end`, each LF as the file line end. One writer,
// one thread: the stream's lock is not needed for every piece of a large plot.
void plot_write(const char* line, const char* end) {
  if (g_writer.out == nullptr) return;
  const size_t size = static_cast<size_t>(end - line);
  if (file_line_end_is_lf()) {
    fwrite_unlocked(line, 1, size, g_writer.out);
  } else {
    write_lines(g_writer.out, line, size);
  }
}

}  // namespace

int define_point(double x, double y) {
  const int number = g_writer.next_point++;
  plot_print("-point @%d %f %f\n", number, x, y);
  return number;
}

void open_group() {
  static const char kText[] = "-opengroup\n";
  plot_write(kText, kText + sizeof kText - 1);
}

void close_group() {
  static const char kText[] = "-closegroup\n";
  plot_write(kText, kText + sizeof kText - 1);
}

void set_layer(int layer) { plot_print("-setlayer %d\n", layer); }

void set_coorsys(int system) { plot_print("-setcoorsys %d\n", system); }

// ---- areas and rings ----

void start_area(int filling, int hole_count) {
  open_group();
  char line[48];  // "-area / %d %d\n"
  char* p = put_text(line, "-area / ");
  p = put_int(p, hole_count);
  *p++ = ' ';
  p = put_int(p, filling);
  *p++ = '\n';
  plot_write(line, p);
}

void start_ring(int point_count) {
  char line[24];  // "%5d ": right-aligned in five places
  char number[16];
  const char* const number_end = put_int(number, point_count);
  const size_t length = static_cast<size_t>(number_end - number);
  char* p = line;
  for (size_t i = length; i < 5; ++i) *p++ = ' ';
  std::memcpy(p, number, length);
  p += length;
  *p++ = ' ';
  plot_write(line, p);
  g_writer.ring_state = 0;
}

// ---- ring points in bulk ----
//
// A contour plot of a large mesh writes millions of ring points, and printf's
// general float conversion is most of the cost. The coordinates are floats
// widened to double; for those, v × 10^6 is exact in double (24 mantissa
// bits × 15625 needs at most 38), so rounding it to an integer, half to even
// as printf does, gives exactly the digits of "%f". Anything else (NaN,
// infinities, huge values, doubles that are no float) goes through printf.

char* format_fixed6(char* out, double value) {
  if (!(std::fabs(value) < 1e12) || static_cast<double>(static_cast<float>(value)) != value) {
    return out + std::sprintf(out, "%f", value);
  }
  const uint64_t scaled = static_cast<uint64_t>(std::nearbyint(std::fabs(value) * 1e6));
  if (std::signbit(value)) *out++ = '-';
  out = put_uint(out, scaled / 1000000);
  const unsigned fraction = static_cast<unsigned>(scaled % 1000000);
  *out++ = '.';
  std::memcpy(out, &kDigitPairs[(fraction / 10000) * 2], 2);
  std::memcpy(out + 2, &kDigitPairs[(fraction / 100 % 100) * 2], 2);
  std::memcpy(out + 4, &kDigitPairs[(fraction % 100) * 2], 2);
  return out + 6;
}

void ring_point(double x, double y) {
  // Room for two numbers of up to 330 characters (printf's longest %f) and the text.
  char line[800];
  char* p = line;
  if (g_writer.ring_state == 0) {
    g_writer.ring_state = 1;
    g_writer.ring_first = g_writer.next_point;
  } else if (g_writer.ring_state == 1) {
    // The previous segment ends at the point defined now.
    p = put_text(p, " #");
    p = put_int(p, g_writer.next_point);
    p = put_text(p, " 7 0 1 0 )\n      ");
  }
  p = put_text(p, " 0 ( / ( @");
  p = put_int(p, g_writer.next_point);
  *p++ = ' ';
  p = format_fixed6(p, x);
  *p++ = ' ';
  p = format_fixed6(p, y);
  p = put_text(p, " )");
  plot_write(line, p);
  g_writer.next_point++;
}

void end_ring() {
  char line[40];  // " #%d 7 0 1 0 )\n"
  char* p = put_text(line, " #");
  p = put_int(p, g_writer.ring_first);
  p = put_text(p, " 7 0 1 0 )\n");
  plot_write(line, p);
}

// ---- labelled contour lines ----

// Border pen of each level; the legend draws its level lines with them too.
static const int kBorderPens[] = {2, 2, 4, 4, 3, 3, 10, 10, 1, 1, 0};
constexpr int kLevelCount = sizeof kBorderPens / sizeof kBorderPens[0];

int contour_border_pen(int level) {
  if (level < 0 || level >= kLevelCount) return 0;
  return kBorderPens[level];
}

void start_contour_level(int level) {
  ContourLineState& c = g_writer.contour;
  open_group();
  c.level = level;
  c.pen = contour_border_pen(level);
  float scale = g_settings.conplo.scale;
  c.spacing = scale > 0 ? 0.02f * scale : 0.02f;
}

void start_contour_run(float length) {
  ContourLineState& c = g_writer.contour;
  open_group();
  c.prev_number = -1;
  c.prev_code = -1;
  const float s = c.spacing;
  // Truncated towards zero, at least 1; a scale set absurdly small or large
  // must not overflow the int or carry a NaN into it.
  const double labels = (length - 0.5 * s) / s;
  int k = 1;
  if (labels >= 1) k = labels < INT_MAX ? static_cast<int>(labels) : INT_MAX;
  c.to_next_label = 0.5 * (length - (k - 1) * s);
}

// Writes the labels that fall on the segment from the previous point to
// (x, y) and leaves the distance to the next label counted from (x, y).
static void place_labels(float x, float y, int code) {
  ContourLineState& c = g_writer.contour;
  const float px = c.prev_x;
  const float py = c.prev_y;
  const float seg = std::sqrt((px - x) * (px - x) + (py - y) * (py - y));
  if (!(seg > 0) || !std::isfinite(seg)) return;
  // Half a unit perpendicular to the segment, right of the direction of travel.
  const float ox = 0.5 * ((y - py) / seg);
  const float oy = 0.5 * ((px - x) / seg);
  while (c.to_next_label < seg) {
    if (code == c.level) {
      const float t = c.to_next_label / seg;
      const float lx = (1 - t) * px + t * x;
      const float ly = (1 - t) * py + t * y;
      char text[16];
      std::snprintf(text, sizeof text, "%d", c.level);
      const float dx = c.label_side * ox;
      const float dy = c.label_side * oy;
      plot_print("-text / 1 %d 3 0 0 5 %f %f 0.0 1.3 %.2f %.2f\n", static_cast<int>(std::strlen(text)) + 1,
                 lx, ly, dx, dy);
      plot_print(" \xAE%s\xAF\n", text);
      c.label_side = -c.label_side;
    }
    const float next = c.to_next_label + c.spacing;
    if (!(next > c.to_next_label)) {
      // The spacing no longer advances the distance (a scale set absurdly
      // small): the run gets no further labels instead of an endless loop.
      c.to_next_label = INFINITY;
      return;
    }
    c.to_next_label = next;
  }
  c.to_next_label = c.to_next_label - seg;
}

void contour_point(float x, float y, int code) {
  ContourLineState& c = g_writer.contour;
  const int number = g_writer.next_point;
  plot_print("-point @%d %f %f\n", number, x, y);
  if (c.prev_number != -1) {
    if (code == c.level && c.prev_code == c.level) {
      plot_print("-line / #%d #%d %d 0 1 0\n", c.prev_number, number, c.pen);
    }
    place_labels(x, y, code);
  }
  c.prev_number = number;
  c.prev_code = code;
  c.prev_x = x;
  c.prev_y = y;
  g_writer.next_point++;
}

// ---- marker symbols ----

struct MarkerPoint {
  float x, y;  // in units of the symbol size, relative to its centre
  float arc;   // arc height of the segment ending here, in units of the size
};

struct MarkerShape {
  const MarkerPoint* points;
  int count;  // first point is the start point
};

static const MarkerPoint kSquare[] = {
    {-0.5f, -0.5f, 0.0f}, {-0.5f, 0.5f, 0.0f}, {0.5f, 0.5f, 0.0f}, {0.5f, -0.5f, 0.0f}, {-0.5f, -0.5f, 0.0f}};
static const MarkerPoint kDiamond[] = {
    {-0.71f, 0.0f, 0.0f}, {0.0f, 0.71f, 0.0f}, {0.71f, 0.0f, 0.0f}, {0.0f, -0.71f, 0.0f}, {-0.71f, 0.0f, 0.0f}};
static const MarkerPoint kCircle[] = {{0.5f, 0.0f, 0.0f}, {-0.5f, 0.0f, 0.5f}, {0.5f, 0.0f, 0.5f}};

// Indexed by symbol number; symbol 0 and anything unlisted draw nothing.
static const MarkerShape kMarkers[] = {
    {nullptr, 0}, {kSquare, 5}, {kSquare, 5}, {kDiamond, 5}, {kCircle, 3},
};
constexpr int kMarkerCount = sizeof kMarkers / sizeof kMarkers[0];

void write_marker(float x, float y, int symbol, int pen, float size) {
  if (symbol < 0 || symbol >= kMarkerCount) return;
  const MarkerShape& shape = kMarkers[symbol];
  for (int i = 1; i < shape.count; ++i) {
    const MarkerPoint& a = shape.points[i - 1];
    const MarkerPoint& b = shape.points[i];
    const float x1 = x + size * a.x;
    const float y1 = y + size * a.y;
    const float x2 = x + size * b.x;
    const float y2 = y + size * b.y;
    const float arc = size * b.arc;
    plot_print("-line / ( / %f %f ) ( / %f %f ) %d 0 1 %f\n", x1, y1, x2, y2, pen, arc);
  }
}

// ---- stored outline lines ----

int store_line(const StoredLine& line) {
  try {
    g_writer.stored_lines.push_back(line);
  } catch (const std::bad_alloc&) {
    return 1;
  }
  return 0;
}

static void release_stored_lines() { std::vector<StoredLine>().swap(g_writer.stored_lines); }

void write_stored_lines(int pen, float size) {
  open_group();
  const float point_size = 0.4 * size;
  for (const StoredLine& l : g_writer.stored_lines) {
    if (l.x1 == l.x2 && l.y1 == l.y2) {
      write_marker(l.x1, l.y1, 4, pen, point_size);
    } else {
      plot_print("-line / ( / %f %f ) ( / %f %f ) %d 0 1 %f\n", l.x1, l.y1, l.x2, l.y2, pen, l.arc);
    }
  }
  release_stored_lines();
  close_group();
}

// ---- plot start and end ----

void write_end() { plot_print("*EOI\n\n"); }

void reset_writer() {
  g_writer.next_point = 1;
  g_writer.ring_state = -1;
  release_stored_lines();
}
