// erfas_values.cpp — value format, base reinforcement and the point test.
#include "erfas_values.h"

#include <cmath>
#include <cstdio>

ErfasValueFormat erfas_value_format(int decimals) {
  if (decimals < 0) decimals = 0;
  if (decimals > kErfasMaxDecimals) decimals = kErfasMaxDecimals;
  return ErfasValueFormat{decimals};
}

std::string erfas_value_text(ErfasValueFormat format, float value) {
  // The precision is an argument, never part of a format built from input;
  // 128 bytes hold the widest text the clamped precision allows.
  char text[128];
  std::snprintf(text, sizeof text, "%.*f", format.decimals, static_cast<double>(value));
  return text;
}

float erfas_round_through_text(ErfasValueFormat format, float value, std::string* text) {
  *text = erfas_value_text(format, value);
  // Keeps the unrounded value as the result if the text does not scan as a number.
  float rounded = value;
  std::sscanf(text->c_str(), "%f", &rounded);
  return rounded;
}

ErfasBase erfas_base(int kind, const ErfasSection& section, int decimals) {
  ErfasBase base{0.0f, 0.0f, false, false};
  if (kind == 3 || kind == 4) {
    base.b1 = kind == 3 ? section.top_dir1 : section.bottom_dir1;
    base.b2 = kind == 3 ? section.top_dir2 : section.bottom_dir2;
    base.difference = (section.flags & kErfasShowDifference) != 0;
    // For N = 2 the lift is 0.0001: a base of 2.0 becomes 2.0001, so a value printed as 2.00 stays
    // below it and 2.01 lies above.
    const double lift = std::pow(0.1, decimals + 2);
    base.b1 = base.b1 + lift;
    base.b2 = base.b2 + lift;
  }
  // For kinds 3 and 4 a zero base has been lifted by now (to 0.0001 at N = 2), which turns the box
  // on; other kinds still hold 0 here.
  base.box = base.b1 > 0.0f || base.b2 > 0.0f;
  return base;
}

ErfasValue erfas_evaluate(ErfasValueFormat format, float as, float base, bool difference) {
  ErfasValue result;
  result.value = erfas_round_through_text(format, as, &result.text);
  if (difference) {
    // The excess is taken from the rounded value and not rounded again: 3.5 - 2.0001 stays 1.4999
    // in value while its text reads 1.50.
    result.value = result.value - base;
    result.text = erfas_value_text(format, result.value);
    result.shown = result.value > 0.0f;
  } else {
    result.shown = result.value > base;
  }
  return result;
}
