// contour_phases_bench.cpp — each phase of a contour plot on its own, for the
// fast and the literal engine: reading the triangles, banding and joining
// them into regions, and finishing (splitting and simplifying) the regions.
//
//   build/bench/contour_phases_bench [--benchmark_filter=Fast]
//
// The mesh is the slab of tests/conplo_mesh.h: N × N squares, 2 N² triangles.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "banding.h"
#include "conplo_mesh.h"
#include "contour_engine.h"
#include "region_store.h"
#include "text_reader.h"

namespace {

// The parsed mesh is kept as flat arrays so that the banding phases can be timed without any text
// parsing. A triangle takes nine consecutive floats in corners, so triangle t starts at index 9 *
// t.
struct Mesh {
  std::vector<float> limits;
  std::vector<float> corners;  // x, y, value of three corners per triangle
};

// Reads the data block the way the contour plot does, keeping the triangles.
Mesh read_mesh(TextReader* job) {
  Mesh mesh;
  // The five floats and the style are not kept, but they must be read in this order to bring the
  // reader to the count of limits.
  float scale[5];
  int style = 0, n = 0, code = 0;
  text_scan_floats(job, scale, 5);
  text_scan_int(job, &style);
  text_scan_int(job, &n);
  mesh.limits.resize(static_cast<size_t>(n));
  for (float& limit : mesh.limits) text_scan_float(job, &limit);
  // The loop ends at code 0 or as soon as no further integer can be read. Each branch consumes the
  // whole record behind its code, which leaves the reader on the next code.
  while (text_scan_int(job, &code) == 1 && code != 0) {
    if (code == 2) {
      float line[5];
      text_scan_floats(job, line, 5);
    } else if (code == 3) {
      float t[9];
      text_scan_floats(job, t, 9);
      mesh.corners.insert(mesh.corners.end(), t, t + 9);
    }
  }
  return mesh;
}

// Parses a mesh on the first request for a size and returns the stored one afterwards, so repeated
// runs of a benchmark share it. A call with a new size may move the stored meshes, so fetch the
// reference once per run and don't hold it across such a call.
const Mesh& mesh_of(int n) {
  static std::vector<std::pair<int, Mesh>> meshes;
  for (const auto& m : meshes) {
    if (m.first == n) return m.second;
  }
  const std::string data = conplo_mesh::data_block(n, n);
  TextReaderPtr job(text_reader_open_memory(data.data(), data.size()));
  meshes.emplace_back(n, read_mesh(job.get()));
  return meshes.back().second;
}

void add_all(const Mesh& mesh) {
  for (size_t i = 0; i + 9 <= mesh.corners.size(); i += 9) {
    float x[3], y[3], v[3];
    for (int k = 0; k < 3; ++k) {
      x[k] = mesh.corners[i + 3 * k];
      y[k] = mesh.corners[i + 3 * k + 1];
      v[k] = mesh.corners[i + 3 * k + 2];
    }
    conplo_band_triangle(x, y, v, static_cast<int>(mesh.limits.size()), mesh.limits.data());
  }
}

void BM_ReadTriangles(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const std::string data = conplo_mesh::data_block(n, n);
  TextReaderPtr job(text_reader_open_memory(data.data(), data.size()));
  for (auto _ : state) {
    // The previous pass left the reader behind the data it read, so each pass has to start again
    // from the top.
    text_rewind(job.get());
    benchmark::DoNotOptimize(read_mesh(job.get()));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * data.size()));
  state.counters["triangles"] = 2.0 * n * n;
}

void band_and_join(benchmark::State& state, const ContourEngine* engine) {
  const Mesh& mesh = mesh_of(static_cast<int>(state.range(0)));
  use_contour_engine(engine);
  for (auto _ : state) {
    // The store is set up afresh in every pass, otherwise regions of earlier passes would pile up.
    // Setting it up counts towards the measured time, releasing it does not.
    region_store_init(11, kStoreMergeOnAdd, 5000.0);
    add_all(mesh);
    state.PauseTiming();
    region_store_release();
    state.ResumeTiming();
  }
  // The engine choice outlives this function, so it is reset before the next benchmark runs.
  use_contour_engine(nullptr);
  state.counters["triangles"] = static_cast<double>(mesh.corners.size() / 9);
}

void finish(benchmark::State& state, const ContourEngine* engine) {
  const Mesh& mesh = mesh_of(static_cast<int>(state.range(0)));
  use_contour_engine(engine);
  for (auto _ : state) {
    // Finishing needs a freshly filled store each time, so filling it is repeated in every pass
    // with the clock stopped. The arguments match those of band_and_join, which makes both phases
    // work on the same input.
    state.PauseTiming();
    region_store_init(11, kStoreMergeOnAdd, 5000.0);
    add_all(mesh);
    state.ResumeTiming();
    region_store_finish(kFinishSplit | kFinishSimplify);
    state.PauseTiming();
    region_store_release();
    state.ResumeTiming();
  }
  use_contour_engine(nullptr);
}

void BM_BandAndJoinFast(benchmark::State& state) { band_and_join(state, &kFastEngine); }
void BM_BandAndJoinLiteral(benchmark::State& state) { band_and_join(state, &kLiteralEngine); }
void BM_FinishFast(benchmark::State& state) { finish(state, &kFastEngine); }
void BM_FinishLiteral(benchmark::State& state) { finish(state, &kLiteralEngine); }

BENCHMARK(BM_ReadTriangles)->Arg(100)->Arg(316)->Unit(benchmark::kMillisecond);
// Size 100 gives 20,000 triangles and 316 gives 199,712, about ten times as many, which shows how
// a phase grows with the mesh. The two engines can be compared at 100.
BENCHMARK(BM_BandAndJoinFast)->Arg(100)->Arg(316)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BandAndJoinLiteral)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FinishFast)->Arg(100)->Arg(316)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FinishLiteral)->Arg(100)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
