// numplo_rows.cpp — mode code, rows, formats and point values of a number plot.
#include "numplo_rows.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "line_helpers.h"

namespace {

// Widest number text: sign, 39 integer digits, point, kNumploMaxDecimals.
constexpr size_t kNumberTextSize = 128;

// Cuts by bytes and always terminates, so target needs room for kNumploNameMax + 1 characters.
void keep_cut(char* target, const char* text) {
  size_t length = std::strlen(text);
  if (length > kNumploNameMax) length = kNumploNameMax;
  std::memcpy(target, text, length);
  target[length] = '\0';
}

float larger_magnitude(float a, float b) {
  return std::fabs(a) > std::fabs(b) ? std::fabs(a) : std::fabs(b);
}

// The factor 0.999 lets a value count slightly before it reaches the extreme. The limit, a tenth
// of the row's larger magnitude, keeps small values out: in a row from 0 to 30.25 every 0 would
// otherwise meet the minimum. In a row of zeros nothing hits.
bool hits(const NumploRow& row, float v) {
  return std::fabs(v) > row.limit && (v <= 0.999 * row.minimum || v >= 0.999 * row.maximum);
}

}  // namespace

// The remainder keeps the sign of the code: 1002 gives mode 2 with angle, -7 gives mode -7
// without.
NumploMode numplo_split_mode(int code) {
  const int r = code % 1000;
  return NumploMode{r, code - r != 0};
}

void numplo_read_mode(TextReader* job, NumploTable* table) {
  int code = 0;
  int count = 0;
  if (text_scan_int(job, &code) == 1) text_scan_int(job, &count);
  table->mode = numplo_split_mode(code);
  // A negative count would announce a negative number of text lines.
  table->count = count < 0 ? 0 : count;
  // count says how many rows and values the job holds and steers the reading; stored says how many
  // are kept and shown. A count of 10 gives 8 stored rows.
  table->stored = table->count < kNumploMaxRows ? table->count : kNumploMaxRows;
  table->width = 0;
}

// Needs the mode line read and table->decimals set, because the column width is measured on the
// formatted extremes.
int numplo_read_rows(TextReader* job, NumploTable* table) {
  for (int i = 0; i < table->count; ++i) {
    char name[100];
    char unit[100];
    read_quoted(job, name);
    read_quoted(job, unit);
    float extremes[2] = {0.0f, 0.0f};
    const int read = text_scan_finite_floats(job, extremes, 2);
    if (read == kScanNotFinite) return kNumploNotFinite;
    if (read != 2) return kNumploShort;
    // Rows beyond the table are skipped only after they were read, so the reader stands at the
    // first record afterwards. They do not widen the column either.
    if (i >= kNumploMaxRows) continue;
    NumploRow& row = table->rows[i];
    keep_cut(row.name, name);
    keep_cut(row.unit, unit);
    row.minimum = extremes[0];
    row.maximum = extremes[1];
    row.limit = 0.1 * larger_magnitude(row.minimum, row.maximum);
    for (float extreme : extremes) {
      const int length = static_cast<int>(numplo_number_text(table->decimals, extreme).size());
      if (length > table->width) table->width = length;
    }
  }
  return kNumploRead;
}

// The upper bound keeps a formatted number within kNumberTextSize.
int numplo_decimals(int decimals) {
  if (decimals < 0) return 0;
  return decimals > kNumploMaxDecimals ? kNumploMaxDecimals : decimals;
}

std::string numplo_number_text(int decimals, float value) {
  char text[kNumberTextSize];
  if (decimals <= 0) {
    // The # flag keeps the decimal point without decimals: 30.25 becomes "30.".
    std::snprintf(text, sizeof text, "%#.0f", static_cast<double>(value));
  } else {
    std::snprintf(text, sizeof text, "%.*f", decimals, static_cast<double>(value));
  }
  return text;
}

// second counts only in range mode. There both numbers are padded to the table's width; a single
// value is written without padding.
std::string numplo_point_line(const NumploTable& table, float first, float second) {
  char text[2 * kNumberTextSize + 8];
  const double a = first;
  const double b = second;
  const int n = table.decimals;
  const int w = table.width;
  if (table.mode.rows_mode != kNumploRanges) {
    std::snprintf(text, sizeof text, "%s", numplo_number_text(n, first).c_str());
  } else if (n <= 0) {
    std::snprintf(text, sizeof text, "%#*.0f < %#*.0f", w, a, w, b);
  } else {
    std::snprintf(text, sizeof text, "%*.*f < %*.*f", w, n, a, w, n, b);
  }
  std::string line(1, static_cast<char>(kOpenQuote));
  line += text;
  line += static_cast<char>(kCloseQuote);
  line += '\n';
  return line;
}

int numplo_character_budget(const NumploTable& table) {
  // Counts the characters of one line: two quotes and the line end make 3, and a range adds a
  // second number and the three characters of " < ". For width 6 this gives 9 or 18.
  return table.mode.rows_mode == kNumploRanges ? 2 * table.width + 6 : table.width + 3;
}

// The order in the job is x, y, the angle if the mode has one, then the first values of all rows
// and, in range mode, the second values of all rows.
int numplo_read_point(TextReader* job, const NumploTable& table, NumploPoint* point) {
  float xy[2];
  const int read = text_scan_finite_floats(job, xy, 2);
  if (read == kScanNotFinite) return kNumploNotFinite;
  if (read != 2) return kNumploShort;
  point->x = xy[0];
  point->y = xy[1];
  point->angle = 0.0f;
  if (table.mode.has_angle) {
    const int angle = text_scan_finite_float(job, &point->angle);
    if (angle == kScanNotFinite) return kNumploNotFinite;
    if (angle != 1) return kNumploShort;
  }
  float* groups[2] = {point->first, point->second};
  const int group_count = table.mode.rows_mode == kNumploRanges ? 2 : 1;
  // Both columns are cleared in full, so the second one is defined even when the mode does not
  // fill it.
  for (int g = 0; g < 2; ++g) {
    for (int i = 0; i < kNumploMaxRows; ++i) groups[g][i] = 0.0f;
  }
  for (int g = 0; g < group_count; ++g) {
    for (int i = 0; i < table.count; ++i) {
      float value = 0.0f;
      // A failed value stays 0; the next code read ends the block.
      if (text_scan_finite_float(job, &value) == kScanNotFinite) return kNumploNotFinite;
      if (i < kNumploMaxRows) groups[g][i] = value;
    }
  }
  return kNumploRead;
}

// Compares the number, not its printed text: 0.001 shown as "0.00" still makes the point one with
// values.
bool numplo_has_values(const NumploTable& table, const NumploPoint& point) {
  for (int i = 0; i < table.stored; ++i) {
    if (std::fabs(point.first[i]) > 0) return true;
    if (table.mode.rows_mode == kNumploRanges && std::fabs(point.second[i]) > 0) return true;
  }
  return false;
}

// One hit in any stored row is enough, so a point gets at most one square.
bool numplo_is_extreme(const NumploTable& table, const NumploPoint& point) {
  for (int i = 0; i < table.stored; ++i) {
    if (hits(table.rows[i], point.first[i])) return true;
    if (table.mode.rows_mode == kNumploRanges && hits(table.rows[i], point.second[i])) return true;
  }
  return false;
}
