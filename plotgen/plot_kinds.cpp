// plot_kinds.cpp — the table of plot kinds: which row makes which job kind.
#include "plot_driver.h"

#include "conplo_plot.h"
#include "erfas_plot.h"
#include "numplo_plot.h"

namespace {

// Each row lives beside its kind's code; this is the one list of them.
const PlotKind* const kPlotKinds[] = {&kConploKind, &kErfasKind, &kNumploKind};

}  // namespace

const PlotKind* find_plot_kind(int kind) {
  if (kind == 0) return nullptr;  // marks the unused places of a row
  for (const PlotKind* plot_kind : kPlotKinds) {
    for (int number : plot_kind->kinds) {
      if (number == kind) return plot_kind;
    }
  }
  return nullptr;
}
