// plan_pages.h — the plan properties page and the standard sheet sizes page.
//
// Both pages remember where the person left them (their centre) for the
// rest of the run.
#pragma once

#include "plot_settings.h"

/// Edits a plot size group; on OK writes it and returns 1, on cancel 0.
int plan_properties_page(PlotSizeGroup* group);
/// Offers the normed sheet sizes; on OK writes height and width in cm.
void standard_sizes_page(double* height, double* width);

/// One row of the standard sheet sizes.
struct StandardSize {
  const char* name;  // at most two characters
  int long_side;     // mm
  int short_side;    // mm
};

constexpr int kStandardCount = 3;  // ANSI, Architekt, ISO/DIN
extern const StandardSize kStandardSizes[16];
/// First row of each standard; the last entry is the end of the table.
extern const int kStandardFirstRow[kStandardCount + 1];
