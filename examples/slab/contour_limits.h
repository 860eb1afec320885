// contour_limits.h — ten round limits for a contour plot of a field.
//
// The eleven levels between and beyond the limits span the field's range,
// the limits a round step apart (1, 2, 2.5, 5 or 7.5 times a power of ten);
// the room the field does not need is split evenly below and above it, none
// below a field that starts at zero.
#pragma once

struct Range {
  double min, max;
};

struct Limits {
  double value[10];  // ascending
  int decimals;      // enough to print every limit exactly
};

Limits contour_limits(Range range);
