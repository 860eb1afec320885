// plot_dispatch.cpp — which driver makes which plot kind.
#include "plot_driver.h"

namespace {

struct DispatchEntry {
  int kind;
  PlotDriver driver;
};

// Drivers are added here as the plot kinds are built.
const DispatchEntry kDispatch[] = {
    {0, nullptr},
};

}  // namespace

PlotDriver find_plot_driver(int kind) {
  for (const auto& entry : kDispatch) {
    if (entry.driver != nullptr && entry.kind == kind) return entry.driver;
  }
  return nullptr;
}
