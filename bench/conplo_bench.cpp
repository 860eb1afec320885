// conplo_bench.cpp — run time of a whole contour plot of a realistic mesh:
// reading and banding the triangles, joining the pieces into regions,
// finishing them and writing the plot file (to memory).
//
//   build/bench/conplo_bench
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "conplo_mesh.h"
#include "conplo_plot.h"
#include "plot_settings.h"
#include "plot_writer.h"
#include "progress_window.h"
#include "vorkagui.h"

namespace {

void contour_plot(benchmark::State& state, int flags) {
  const int n = static_cast<int>(state.range(0));
  const std::string data = conplo_mesh::data_block(n, n);
  JobFrame frame;
  frame.kind = 2;
  std::snprintf(frame.title, sizeof frame.title, "Bench");
  size_t bytes = 0;
  TextReaderPtr job(text_reader_open_memory(data.data(), data.size()));
  for (auto _ : state) {
    text_rewind(job.get());
    g_settings = default_plot_settings();
    g_settings.conplo.flags = flags;
    char* buffer = nullptr;
    size_t size = 0;
    g_writer.out = open_memstream(&buffer, &size);
    PlotJob plot;
    plot.frame = &frame;
    plot.reader = job.get();
    plot.cancel_requested = cancel_requested;
    const int result = conplo_plot(&plot);
    std::fclose(g_writer.out);
    g_writer.out = nullptr;
    bytes = size;
    std::free(buffer);
    if (result != 0) state.SkipWithError("the plot failed");
  }
  state.counters["triangles"] = 2.0 * n * n;
  state.counters["plot_bytes"] = static_cast<double>(bytes);
}

void BM_ContourPlotFilled(benchmark::State& state) { contour_plot(state, kConploExtremes); }
void BM_ContourPlotBorders(benchmark::State& state) {
  contour_plot(state, kConploBordersOnly | kConploExtremes);
}

BENCHMARK(BM_ContourPlotFilled)->Arg(20)->Arg(40)->Arg(80)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ContourPlotBorders)->Arg(40)->Unit(benchmark::kMillisecond);

}  // namespace

// The plot polls the cancel button of the progress window, as in plotgen.
int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (Init_Grafik_Mode_(argc, argv) != 0) return 1;
  show_progress_window();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  Exit_Grafik_Mode_();
  return 0;
}
