// numplo_rows.h — the rows of a number plot and the values at its points.
//
// A number plot shows up to eight result rows. The job file gives each row a
// name, a unit and its overall minimum and maximum in advance; then every
// point record carries one value per row (two in range mode). The mode code
// says how the values are shown and whether points carry an angle.
//
// The one hard idea: the column width W of the range texts and the character
// budget of every point text come from the rows' extremes printed with the
// number format, so the formats are fixed once the rows are read, before
// the first point.
#pragma once

#include <string>

#include "text_reader.h"

constexpr int kNumploMaxRows = 8;       // rows stored, shown and listed
constexpr int kNumploNameMax = 11;      // characters kept of a row's name and unit
/// Decimals beyond this are printed as this many: a float has at most 39
/// integer digits, so with sign and point every number stays within 99
/// characters, and a float has nothing left to print that far out.
constexpr int kNumploMaxDecimals = 58;

/// Row display modes (the remainder of the mode code by 1000).
constexpr int kNumploMaxOnly = 1;      // legend shows only each row's maximum
constexpr int kNumploRanges = 2;       // two values per row, printed as a range
constexpr int kNumploMinThenMax = 3;   // legend: minimum for the first half, maximum after

/// The mode code P split into its display mode and its angle part.
struct NumploMode {
  int rows_mode;   // r = P mod 1000 (sign of P); 1, 2, 3, anything else: min and max
  bool has_angle;  // P − r ≠ 0: every point carries an angle in degrees
};

NumploMode numplo_split_mode(int code);

struct NumploRow {
  char name[kNumploNameMax + 1];  // CP850
  char unit[kNumploNameMax + 1];  // CP850
  float minimum;                  // overall minimum of the row
  float maximum;                  // overall maximum of the row
  float limit;                    // 0.1 × the larger of |minimum| and |maximum|
};

/// Everything fixed before the first point: mode, rows and formats.
struct NumploTable {
  NumploMode mode;
  int count;                        // rows n, ≥ 0; values per point and group
  int stored;                       // rows kept: n, at most kNumploMaxRows
  NumploRow rows[kNumploMaxRows];
  int decimals;                     // N, 0..kNumploMaxDecimals; 0 prints whole numbers with a point
  int width;                        // W: widest row extreme printed; 0 without rows
};

/// Reads mode code and row count (" %d%d"). What cannot be read is 0, and a
/// negative row count is 0. The table's decimals must be set before the rows
/// are read.
void numplo_read_mode(TextReader* job, NumploTable* table);
/// Results of numplo_read_rows and numplo_read_point.
constexpr int kNumploRead = 0;
constexpr int kNumploShort = 1;      // a number could not be read
constexpr int kNumploNotFinite = 2;  // a number is not finite: the plot fails

/// Reads the n rows, keeps the first eight and widens W. Returns kNumploRead,
/// kNumploShort when a row's minimum and maximum cannot be read, or
/// kNumploNotFinite.
int numplo_read_rows(TextReader* job, NumploTable* table);

/// Decimals for printing from the settings' N (N ≤ 0: 0; clamped).
int numplo_decimals(int decimals);
/// `value` with the number format: "%.Nf", or "%#.0f" for N = 0.
std::string numplo_number_text(int decimals, float value);
/// One text line of a point: «value»\n, or in range mode «first < second»\n
/// with both right-aligned in W places.
std::string numplo_point_line(const NumploTable& table, float first, float second);
/// Characters announced per text line of a point.
int numplo_character_budget(const NumploTable& table);

struct NumploPoint {
  float x, y;                     // structure coordinates, m
  float angle;                    // degrees; 0 when points carry no angle
  float first[kNumploMaxRows];    // first value of each stored row
  float second[kNumploMaxRows];   // second value (range mode only)
};

/// Reads one point record behind its code. Returns kNumploRead, kNumploShort
/// when x and y or the angle cannot be read (the end of the data block), or
/// kNumploNotFinite when any number of the record is not finite. A value
/// whose read fails is 0; all n values (2n in range mode) are read, eight of
/// each kept.
int numplo_read_point(TextReader* job, const NumploTable& table, NumploPoint* point);
/// One of the stored values is not zero.
bool numplo_has_values(const NumploTable& table, const NumploPoint& point);
/// A value lies at its row's extreme: beyond the row's limit and within
/// 0.999 of its minimum or maximum.
bool numplo_is_extreme(const NumploTable& table, const NumploPoint& point);
