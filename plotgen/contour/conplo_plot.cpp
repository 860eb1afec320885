// conplo_plot.cpp — the contour plot job: reading, header, regions or
// borders, outline, extremes, legend and sheet furniture.
//
// Both job kinds read their data block into a table (conplo_data.h), from
// which the levels go into the one region store a group at a time: built,
// finished, written and given back before the next group, so that the
// memory of the regions is that of a few levels, not of all. A smooth field
// has small regions, and building them all at once while reading is
// faster: so the pieces go straight into the store as well, until the
// store grows past a limit; then it is emptied and the table serves.
// Everything after the reading is the same for both kinds. The hard part is the border mode: a border of level L
// is made of the runs of ring vertices whose code is L. A run may wrap over
// vertex 0, so the scan of a ring starting on the border first looks
// backwards from the ring's end and then lowers its own scan limit, so that
// those tail vertices are not written a second time.
#include "conplo_plot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "banding.h"
#include "conplo_data.h"
#include "conplo_legend.h"
#include "console.h"
#include "plot_header.h"
#include "plot_settings.h"
#include "plot_writer.h"
#include "region_store.h"
#include "sheet_layout.h"

namespace {

constexpr double kGridUnits = 5000.0;        // grid units per structure unit
constexpr int kMaxPieceCorners = 21;         // corners of a kind-1 piece
constexpr int kMaxLimits = kDataMaxLimits;   // limits of a kind-2 job
constexpr int kRegionsPollRecord = 11;       // kind 1: cancel poll after this record
constexpr int kTrianglesPollRecord = 51;     // kind 2: cancel poll after this record
constexpr int kStoreFlags = kStoreMergeOnAdd | kStoreThreaded;
// Beyond this the regions of all levels at once cost more memory than
// building a few levels at a time costs time.
constexpr size_t kStreamBytes = size_t{64} << 20;
constexpr int kStreamCheckRecords = 64;      // records between looks at the store's size
constexpr int kOutlinePen = 6;               // pen of the structure's outline
constexpr int kLogoPen = 7;                  // pen of the maker's mark

// A triangle record of kind 2 has the code of a point record.
constexpr int kCodeTriangle = kCodePoint;

// The region store ran out of memory doing `what`: the plot fails. The
// regions are given up at once, so that the rest of the run has the memory
// back. The message is plain ASCII and printed without building a string,
// since memory is short.
int out_of_memory(const char* what) {
  region_store_release();
  begin_console_message(stdout);
  std::printf("Speichermangel: Conturenplots -> %s\n", what);
  return 1;
}

// The streaming limit now: kStreamBytes, unless a test set another.
size_t g_stream_bytes = kStreamBytes;

// The store has grown past the limit of building every level while
// reading: it starts again empty, and the levels are built from the table.
int stop_streaming(ConploData* data) {
  region_store_release();
  data->streaming = false;
  if (region_store_init(kConploLevels, kStoreFlags, kGridUnits) == kStoreNoMemory) {
    return out_of_memory("Bereichsspeicher");
  }
  return 0;
}

// After every few records: 1 when streaming had to stop and the store
// could not start again (message printed).
int look_at_store(int record, ConploData* data) {
  if (!data->streaming || record % kStreamCheckRecords != 0) return 0;
  if (region_store_bytes() <= data->stream_bytes) return 0;
  return stop_streaming(data);
}

// Symbol size of the outline's point marks, in structure units.
float outline_symbol_size(const PlotJob& job) {
  return structure_text_height(g_settings.conplo.group.font_size, job.scale);
}

// ---- header tables -------------------------------------------------------

// Values of the tables that follow the font size m: pen 8 width w, pen 9
// width 1.5 w, font 3 height m, font 4 height 1.5 m.
enum HeaderValue { kPen8Width, kPen9Width, kFont3Height, kFont4Height };

const TableLine kColoursPensFonts[] = {
    {"-colors 5\n", kNoValue},
    {" 1 0 0 194\n", kNoValue},
    {" 2 255 0 0\n", kNoValue},
    {" 3 68 255 0\n", kNoValue},
    {" 4 100 250 255\n", kNoValue},
    {" 5 255 255 0\n", kNoValue},
    {"-pens 11\n", kNoValue},
    {" 0 0.25 0\n", kNoValue},
    {" 1 0.15 1\n", kNoValue},
    {" 2 0.15 2\n", kNoValue},
    {" 3 0.15 3\n", kNoValue},
    {" 4 0.15 5\n", kNoValue},
    {" 5 0.20 0\n", kNoValue},
    {" 6 0.40 0\n", kNoValue},
    {" 7 0.10 0\n", kNoValue},
    {" 8 %.2f 0\n", kPen8Width},
    {" 9 %.2f 2\n", kPen9Width},
    {" 10 0.15 4\n", kNoValue},
};

const TableLine kFonts[] = {
    {"-fonts 5\n", kNoValue},
    {" 0 \xAE  0.45 cm      \xAF 0 6 4.5 1.0 1.0 0.0 1\n", kNoValue},
    {" 1 \xAE  0.35 cm      \xAF 0 0 3.5 1.0 1.0 0.0 1\n", kNoValue},
    {" 2 \xAE  0.70 cm      \xAF 6 6 6.0 0.9 0.0 0.0 1\n", kNoValue},
    {" 3 \xAE  Konturen     \xAF 1 8 %.2f 1.0 0.8 0.0 1\n", kFont3Height},
    {" 4 \xAE  Zahlen       \xAF 0 9 %.2f 1.0 0.8 10.0 1\n", kFont4Height},
};

// Fillings for the coarse hatch; the finer densities use the same lines with
// every line spacing "1.0" replaced by their own spacing.
const char* const kFillings[kConploLevels] = {
    "  0  10 1  0 1.0 2 0\n",
    "  1  25 3  0 1.0 2 0  1 1.0 2 0  2 1.0  4 0\n",
    "  2  40 3  0 1.0 2 0  1 1.0 4 0  2 1.0  4 0\n",
    "  3  55 1  0 1.0 4 0\n",
    "  4  70 3  0 1.0 4 0  1 1.0 4 0  2 1.0  3 0\n",
    "  5  85 3  0 1.0 4 0  1 1.0 3 0  2 1.0  3 0\n",
    "  6 100 1  0 1.0 3 0\n",
    "  7 115 3  0 1.0 3 0  1 1.0 3 0  2 1.0  1 0\n",
    "  8 130 3  0 1.0 3 0  1 1.0 1 0  2 1.0  1 0\n",
    "  9 145 1  0 1.0 1 0\n",
    " 10 160 3  0 1.0 1 0  1 1.0 1 0  2 1.0  5 0\n",
};
const char* const kHatchSpacing[] = {"0.2", "0.4", "1.0"};  // fein, mittel, grob

const TableLine kLayers[] = {
    {"-layers 3\n", kNoValue},
    {"0  \xAEKontur\xAF 1 1 \xAEKonturen\xAF\n", kNoValue},
    {"1  \xAESystem\xAF 1 1 \xAESystemberandung\xAF\n", kNoValue},
    {"2  \xAEText\xAF 1 1 \xAE" "Beschriftung\xAF\n", kNoValue},
};

void write_fillings(int density) {
  plot_print("-fillings 11\n");
  const std::string spacing = kHatchSpacing[density];
  for (const char* line : kFillings) {
    std::string text = line;
    for (size_t at = text.find("1.0"); at != std::string::npos; at = text.find("1.0", at + 3)) {
      text.replace(at, 3, spacing);
    }
    plot_print("%s", text.c_str());
  }
}

// ---- reading -------------------------------------------------------------

// One polygon record of kind 1 behind its code n: level and n corners.
int read_piece(TextReader* job, int n, ConploData* data) {
  int level = 0;
  if (text_scan_int(job, &level) != 1) {
    print_cp850("Formatfehler: Conturenplots -> con\n");
    return 1;
  }
  if (n < 3 || n > kMaxPieceCorners || level < 0 || level >= kConploLevels) {
    print_cp850("Conturenplots -> Integer out of Limit\n");
    return 1;
  }
  float x[kMaxPieceCorners];
  float y[kMaxPieceCorners];
  for (int i = 0; i < n; ++i) {
    float pair[2];
    if (text_scan_floats(job, pair, 2) != 2) {
      print_cp850("Formatfehler: Conturenplots -> Coordinates\n");
      return 1;
    }
    x[i] = pair[0];
    y[i] = pair[1];
  }
  if (!conplo_data_add_piece(data, level, n, x, y)) return out_of_memory("Polygon");
  // A piece the store rejects as degenerate or out of range is just missing.
  if (data->streaming && region_store_add(level, n, x, y, nullptr, nullptr) == kStoreNoMemory) {
    return out_of_memory("Polygon");
  }
  return 0;
}

// One triangle record of kind 2: three corners x, y, value (read as one
// row: a failure anywhere stops at the same place as corner by corner).
int read_triangle(TextReader* job, ConploData* data) {
  float corners[9];
  if (text_scan_floats(job, corners, 9) != 9) {
    print_cp850("Formatfehler: Conturenplots -> Werte\n");
    return 1;
  }
  float x[3] = {corners[0], corners[3], corners[6]};
  float y[3] = {corners[1], corners[4], corners[7]};
  float value[3] = {corners[2], corners[5], corners[8]};
  if (!conplo_data_add_triangle(data, x, y, value)) return out_of_memory("Dreieck");
  if (data->streaming &&
      conplo_band_triangle(x, y, value, data->limit_count, data->limits) == kStoreNoMemory) {
    return out_of_memory("Dreieck");
  }
  return 0;
}

// The cancel poll during reading; a confirmed cancel drops the store.
int cancelled_while_reading(const PlotJob& job) {
  if (plot_cancel_requested(job) == 0) return 0;
  region_store_release();
  return 1;
}

// ---- writing regions and borders -----------------------------------------

// The vertices of the selected ring as read out of the store.
std::vector<RunVertex> read_selected_ring(int vertex_count) {
  std::vector<RunVertex> ring;
  ring.reserve(vertex_count > 0 ? static_cast<size_t>(vertex_count) : 0);
  RunVertex v;
  while (static_cast<int>(ring.size()) < vertex_count &&
         region_store_next_vertex(&v.x, &v.y, &v.code) == 0) {
    ring.push_back(v);
  }
  return ring;
}

// One region of level L as an area with its rings. A region that
// simplification left without any ring with a vertex is not written: an area
// needs at least its outer ring.
void write_region(int level, int ring_count) {
  std::vector<std::vector<RunVertex>> rings;
  for (int i = 0; i < ring_count; ++i) {
    std::vector<RunVertex> ring = read_selected_ring(region_store_select_ring(i));
    if (!ring.empty()) rings.push_back(std::move(ring));
  }
  if (rings.empty()) return;
  start_area(level, static_cast<int>(rings.size()) - 1);
  for (const auto& ring : rings) {
    start_ring(static_cast<int>(ring.size()));
    for (const auto& v : ring) ring_point(v.x, v.y);
    end_ring();
  }
  close_group();
}

// The filled regions of one level. Returns 1 when the user cancelled.
int write_level_regions(const PlotJob& job, int level) {
  const int regions = region_store_select_level(level);
  for (int r = 0; r < regions; ++r) {
    if (plot_cancel_requested(job) != 0) return 1;
    write_region(level, region_store_select_region(r));
  }
  return 0;
}

void write_ring_runs(const std::vector<RunVertex>& ring, int level) {
  const int n = static_cast<int>(ring.size());
  for (const ContourRun& run : extract_ring_runs(ring, level)) {
    start_contour_run(run.length);
    for (int i = run.first; i <= run.last; ++i) {
      const RunVertex& v = ring[i < 0 ? i + n : i];
      contour_point(v.x, v.y, v.code);
    }
    close_group();
  }
}

// The labelled borders of one level. Returns 1 when the user cancelled.
int write_level_borders(const PlotJob& job, int level) {
  const int regions = region_store_select_level(level);
  if (regions <= 0) return 0;
  start_contour_level(level);
  for (int r = 0; r < regions; ++r) {
    if (plot_cancel_requested(job) != 0) return 1;
    const int ring_count = region_store_select_region(r);
    for (int i = 0; i < ring_count; ++i) {
      write_ring_runs(read_selected_ring(region_store_select_ring(i)), level);
    }
  }
  close_group();
  return 0;
}

float distance(const RunVertex& a, const RunVertex& b) {
  const float dx = a.x - b.x;
  const float dy = a.y - b.y;
  return std::sqrt(dx * dx + dy * dy);
}

}  // namespace

std::vector<ContourRun> extract_ring_runs(const std::vector<RunVertex>& ring, int level) {
  std::vector<ContourRun> runs;
  const int n = static_cast<int>(ring.size());
  auto on_border = [&](int i) { return ring[i].code == level; };
  int limit = n;  // scan limit; lowered when a run at vertex 0 took the ring's tail
  for (int k = 0; k < limit;) {
    if (!on_border(k)) {
      ++k;
      continue;
    }
    int first = k;
    int last = k;
    float length = 0.0f;
    while (last < limit - 1 && on_border(last + 1)) {
      length = length + distance(ring[last], ring[last + 1]);
      ++last;
    }
    if (k == 0) {
      if (last == limit - 1) {  // the whole ring: close it over vertex 0
        length = length + distance(ring[n - 1], ring[0]);
        first = -1;
      } else {  // the run may go on backwards from the ring's end
        int previous = 0;
        for (int j = n - 1; first > last - n && on_border(j); --j) {
          length = length + distance(ring[previous], ring[j]);
          --first;
          previous = j;
        }
        if (first < 0) limit += first;
      }
    }
    runs.push_back(ContourRun{first, last, length});
    k = last + 1;
  }
  return runs;
}

int conplo_read_scale(PlotJob* job) {
  if (read_kind_scale_line(kConploKind, job) != 0) {
    print_cp850("Formatfehler: Conturenplots -> Ma\xE1stab ff\n");
    return 1;
  }
  int style = 0;
  if (text_scan_int(job->reader, &style) != 1) {
    print_cp850("Formatfehler: Conturenplots -> Style-Index\n");
    return 1;
  }
  return 0;
}

void conplo_header(const PlotJob& job) {
  const float m = g_settings.conplo.group.font_size;  // mm on paper
  const float pen_width = m * 0.075;
  const double values[] = {pen_width, pen_width * 1.5, m, m * 1.5};
  const double width = job.sheet.width;
  const double height = job.sheet.height;
  const double x_offset = job.sheet.x_offset;
  const double y_offset = job.sheet.y_offset;
  const int density = g_settings.conplo.density;
  write_header_lines(job.frame->title, width, height, 1001, "Q5-ORVA - Konturenplot");
  begin_tables();
  write_table(kColoursPensFonts, values);
  write_linetypes_table();
  write_table(kFonts, values);
  if (density >= 0 && density <= 2) write_fillings(density);
  write_coordinates_table(job.scale, x_offset + 2.0, y_offset + 1.0 + job.text_block_height);
  write_table(kLayers);
  end_tables();
  begin_entities();
  reset_writer();
}

int conplo_read_regions(const PlotJob& plot, ConploData* data) {
  TextReader* job = plot.reader;
  for (int record = 1;; ++record) {
    int code = 0;
    if (text_scan_int(job, &code) != 1) {
      print_cp850("Formatfehler: Conturenplots -> npoly\n");
      return 1;
    }
    if (code == kCodeEnd) return 0;
    if (code == kCodeSingleLine) {
      // A short record has its own message and reading goes on; a number
      // that is not finite fails the plot.
      if (read_single_line(job) == kSingleLineFaulty) return 1;
    } else if (read_piece(job, code, data) != 0) {
      return 1;
    }
    if (look_at_store(record, data) != 0) return 1;
    if (record == kRegionsPollRecord && cancelled_while_reading(plot)) return 1;
  }
}

int conplo_read_triangles(const PlotJob& plot, ConploData* data) {
  TextReader* job = plot.reader;
  int limit_count = 0;
  if (text_scan_int(job, &limit_count) != 1) {
    print_cp850("Formatfehler: Conturenplots -> nlimits\n");
    return 1;
  }
  if (limit_count < 1 || limit_count > kMaxLimits) {
    begin_console_message(stdout);
    std::printf("Conturenplots -> nlimits=%d out of Limit\n", limit_count);
    return 1;
  }
  for (int i = 0; i < limit_count; ++i) {
    if (text_scan_float(job, &data->limits[i]) != 1) {
      begin_console_message(stdout);
      std::printf("Formatfehler: Conturengrenze %d\n", i + 1);
      return 1;
    }
  }
  data->limit_count = limit_count;
  for (int record = 1;; ++record) {
    int code = 0;
    if (text_scan_int(job, &code) != 1) {
      print_cp850("Formatfehler: Conturenplots -> npoly\n");
      return 1;
    }
    if (code == kCodeEnd) return 0;
    if (code == kCodeSingleLine) {
      if (read_single_line(job) == kSingleLineFaulty) return 1;
    } else if (code == kCodeTriangle) {
      if (read_triangle(job, data) != 0) return 1;
    } else if (code == kCodeDrawOutline) {
      set_layer(1);
      write_stored_lines(kOutlinePen, outline_symbol_size(plot));
      set_layer(0);
    } else {
      print_cp850("Fehler: Conturenplots -> ungueltiger Code\n");
      return 1;
    }
    if (look_at_store(record, data) != 0) return 1;
    if (record == kTrianglesPollRecord && cancelled_while_reading(plot)) return 1;
  }
}

namespace {

// What the first written level is preceded by: the layer of the regions,
// or in the border mode the outline before the borders.
void start_writing_levels(const PlotJob& job, bool borders_only) {
  if (borders_only) {
    set_layer(1);
    write_stored_lines(kOutlinePen, outline_symbol_size(job));
  }
  set_layer(0);
}

// The levels a group at a time, as many as the store builds side by side:
// their pieces go in, they are finished and written, in level order, and
// their rings are given back (the extremes marked at the end need only the
// regions). Then the outline, which in the filled mode follows the regions,
// and the extremes. 0; 1 when memory ran out (message printed, store
// released); kDataStopped when the user cancelled.
int write_levels(const PlotJob& job, ConploData& data) {
  const ConploSection& conplo = g_settings.conplo;
  const bool borders_only = (conplo.flags & kConploBordersOnly) != 0;
  if (data.streaming) {  // every piece is in the store: the table is not needed
    data.triangles.clear();
    data.pieces.clear();
    data.corners.clear();
  }
  int at_once = data.streaming ? kConploLevels : region_store_levels_at_once();
  if (at_once < 1) at_once = kConploLevels;
  for (int first = 0; first < kConploLevels; first += at_once) {
    const int end = std::min(first + at_once, kConploLevels);
    if (!data.streaming && conplo_data_add_levels(data, first, end) == kStoreNoMemory) {
      return out_of_memory(job.frame->kind == 1 ? "Polygon" : "Dreieck");
    }
    if (region_store_finish_levels(first, end, kFinishSplit | kFinishSimplify) == kStoreNoMemory) {
      return out_of_memory("Bereiche fertigstellen");
    }
    if (first == 0) start_writing_levels(job, borders_only);
    for (int level = first; level < end; ++level) {
      const int stopped =
          borders_only ? write_level_borders(job, level) : write_level_regions(job, level);
      if (stopped != 0) return kDataStopped;
      region_store_release_rings(level);
    }
  }
  if (!borders_only) {
    set_layer(1);
    write_stored_lines(kOutlinePen, outline_symbol_size(job));
  }
  if ((conplo.flags & kConploExtremes) != 0) conplo_mark_extremes();
  return 0;
}

// The data block is read into its table, then built and written level by
// level; the store is released before the legend, whatever happened.
int read_data(PlotJob* job) {
  ConploData data;
  data.streaming = g_stream_bytes > 0;
  data.stream_bytes = g_stream_bytes;
  int result = 1;
  if (region_store_init(kConploLevels, kStoreFlags, kGridUnits) == kStoreNoMemory) {
    out_of_memory("Bereichsspeicher");
  } else {
    result = (job->frame->kind == 1) ? conplo_read_regions(*job, &data)
                                     : conplo_read_triangles(*job, &data);
  }
  if (result == 0) result = write_levels(*job, data);
  region_store_release();
  if (result == kDataStopped) return kDataStopped;
  return result == 0 ? kDataRead : kDataFaulty;
}

void legend(PlotJob* job) {
  conplo_legend(job->reader, job->sheet.width - 6.0, job->sheet.height - 3.0);
}

}  // namespace

// The outline is drawn among the data, between regions and borders.
const PlotKind kConploKind = {
    {1, 2},
    "#CONPLO",
    conplo_read_scale,
    nullptr,
    &g_settings.conplo.scale,
    &g_settings.conplo.group,
    conplo_header,
    read_data,
    0,
    kLogoPen,
    true,
    legend,
    conplo_plot,
};

void conplo_set_stream_bytes(size_t bytes) { g_stream_bytes = bytes; }

int conplo_plot(PlotJob* job) {
  // Reading out rings, runs and texts, and the stored outline lines, take
  // memory outside the store; running out there fails the plot here, in one
  // place, instead of ending the run.
  try {
    return run_plot_steps(kConploKind, job);
  } catch (const std::bad_alloc&) {
    return out_of_memory("Plan");
  }
}
