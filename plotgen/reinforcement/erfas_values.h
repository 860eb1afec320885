// erfas_values.h — the numbers of a required-reinforcement plot before they
// are drawn: value format, base reinforcement, and the test of each point.
//
// The one hard idea: every value is rounded through its printed text. It is
// printed with the plot's value format and read back, so the comparison
// against the base reinforcement sees exactly the number the sheet shows
// (2.004 printed as "2.00" is not above a base of 2.00). For the same reason
// the base of kinds 3 and 4 is raised by 0.1^(N+2), far below the last
// printed digit: a value printed equal to the base is never shown.
#pragma once

#include <string>

#include "plot_settings.h"

/// Decimals beyond this are printed as this many. A value text holds at most
/// 99 characters; a float has at most 39 integer digits, so with sign and
/// point 58 decimals always fit (and a float has nothing left to print there).
constexpr int kErfasMaxDecimals = 58;

/// How every value at a point and in the maxima legend is printed ("%.Nf").
struct ErfasValueFormat {
  int decimals;  // N, 0..kErfasMaxDecimals
};

/// The format for the settings' decimals N (N ≥ 0; larger N is clamped).
ErfasValueFormat erfas_value_format(int decimals);
/// `value` printed with the value format.
std::string erfas_value_text(ErfasValueFormat format, float value);
/// `value` printed with the value format and read back with "%f"; `text`
/// receives the printed text.
float erfas_round_through_text(ErfasValueFormat format, float value, std::string* text);

/// What a plot compares its values against.
struct ErfasBase {
  float b1;         // base reinforcement, direction 1, cm²/m
  float b2;         // base reinforcement, direction 2, cm²/m
  bool difference;  // texts and maxima are the excess over the base
  bool box;         // the base reinforcement box is drawn
};

/// The base of plot kind 3 (top layer), 4 (bottom layer), 13 or 14 (zero,
/// never in difference mode) for `decimals` N ≥ 0.
ErfasBase erfas_base(int kind, const ErfasSection& section, int decimals);

/// One direction of a point after rounding and comparison.
struct ErfasValue {
  float value;       // rounded value, or its excess over the base
  std::string text;  // the value as printed at the point
  bool shown;        // exceeds the base
};

/// Rounds `as` through its text and compares it with `base` (b1 or b2).
ErfasValue erfas_evaluate(ErfasValueFormat format, float as, float base, bool difference);
