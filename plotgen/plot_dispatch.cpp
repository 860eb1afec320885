// plot_dispatch.cpp — which driver makes which plot kind.
#include "plot_driver.h"

#include "conplo_plot.h"
#include "erfas_plot.h"
#include "numplo_plot.h"

namespace {

struct DispatchEntry {
  int kind;
  PlotDriver driver;
};

// Drivers are added here as the plot kinds are built.
const DispatchEntry kDispatch[] = {
    {0, nullptr},
    {1, conplo_plot},
    {2, conplo_plot},
    {3, erfas_plot},
    {4, erfas_plot},
    {13, erfas_plot},
    {14, erfas_plot},
    {5, numplo_plot},
};

}  // namespace

PlotDriver find_plot_driver(int kind) {
  for (const auto& entry : kDispatch) {
    if (entry.driver != nullptr && entry.kind == kind) return entry.driver;
  }
  return nullptr;
}
