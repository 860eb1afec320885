// plot_driver.cpp — the steps every plot kind walks.
//
// The order of the steps is the plot file's order; a kind changes only what
// its row says. The one choice the kinds differ in after the data block is
// whether the legend comes before the title block (the contour plot) or
// after it.
#include "plot_driver.h"

#include <cstdio>

#include "plot_writer.h"
#include "sheet_layout.h"

namespace {

// Symbol size of the outline's point marks, in structure units.
float outline_symbol_size(const PlotKind& kind, const PlotJob& job) {
  return structure_text_height(kind.group->font_size, job.scale);
}

}  // namespace

int plot_cancel_requested(const PlotJob& job) {
  return job.cancel_requested != nullptr ? job.cancel_requested() : 0;
}

TitleNames plot_title_names(const PlotJob& job) {
  return job.title_names != nullptr ? job.title_names() : TitleNames{};
}

int run_plot_steps(const PlotKind& kind, PlotJob* job) {
  if (kind.read_scale(job) != 0) {
    if (kind.scale_fault != nullptr) print_cp850(kind.scale_fault);
    return 1;
  }
  job->scale = *kind.scale;
  kind.header(*job);

  const int data = kind.read_data(job);
  if (data == kDataStopped) return 1;
  if (data == kDataHeaderOnly) {
    write_end();
    return 0;
  }
  if (data == kDataRead && kind.outline_pen != 0) {
    set_layer(1);
    write_stored_lines(kind.outline_pen, outline_symbol_size(kind, *job));
  }

  set_layer(2);
  set_coorsys(-1);
  if (kind.legend_first) kind.legend(job);
  float x = job->sheet.width - 6.0;
  float y = 1.0f;
  write_title_block(plot_title_names(*job), &x, &y, job->scale, job->frame->title_lines, job->frame->line_count,
                    kind.logo_pen);
  if (!kind.legend_first) kind.legend(job);
  write_text_block(2.0f, 1.0f, job->frame->text_block);
  write_end();
  return data == kDataRead ? 0 : 1;
}

int read_kind_scale_line(const PlotKind& kind, PlotJob* job) {
  return read_scale_line(job->reader, kind.group, kind.scale, job->text_block_height, &job->sheet);
}
