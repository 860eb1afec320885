// plot_driver.h — what the job loop hands a plot kind, and the steps every
// plot kind walks.
//
// A job is one #JOB record: its frame (kind, output file, title, text block,
// title-block lines) is read by the job loop, its data block by the kind.
// Every plot file is made in the same steps: scale line, header, data block,
// outline, title block, legend, text block and end statement. run_plot_steps
// walks them; a plot kind is a row of PlotKind that says only what differs:
// its header, how it reads its data block, its outline pen, the pen of the
// maker's mark and its legend.
#pragma once

#include "console.h"
#include "file_places.h"
#include "plot_settings.h"
#include "text_reader.h"

constexpr int kTitleMax = 99;            // characters of a job title
constexpr int kTextBlockMax = 999;       // characters of a job's text block
constexpr int kTitleBlockLines = 10;     // title-block lines kept per job
constexpr int kTitleBlockLineMax = 23;   // characters of a title-block line

/// Record codes of the data blocks. A code a kind does not know ends its
/// data block (the contour plot's kind 2 reports it as a fault).
constexpr int kCodeEnd = 0;           // end of a contour data block
constexpr int kCodeSingleLine = 2;    // one outline line, stored for later
constexpr int kCodePoint = 3;         // a result point (a triangle in a contour plot)
constexpr int kCodeDrawOutline = 999; // draw the outline lines stored so far

/// The record frame of one job, as read in front of its data block.
struct JobFrame {
  int kind = 0;                                                   // plot kind number
  char output[kPathMax + 1] = {};                                 // plot file to write
  char title[kTitleMax + 1] = {};                                 // job title
  char text_block[kTextBlockMax + 1] = {};                        // lines separated by \n
  char title_lines[kTitleBlockLines][kTitleBlockLineMax + 1] = {};  // trailing blanks removed
  int line_count = 0;                                             // 0 to 10
};

/// Where a drawing lands on its sheet.
struct Sheet {
  float x_offset;  // sheet cm of the structure's origin, before the 2.0 cm left margin
  float y_offset;  // likewise, before the bottom margin and the text block
  float width;     // sheet width, cm
  float height;    // sheet height, cm
};

/// The names shown in the title block, never null.
struct TitleNames {
  const char* suffix = "";     // name suffix of the component, may be empty
  const char* component = "";  // component name
  const char* project = "";    // project name
};

/// One job as its plot kind sees it. The job loop fills frame, reader, text
/// block height, cancel poll and the source of the title-block names; the
/// scale step fills sheet and scale.
struct PlotJob {
  const JobFrame* frame = nullptr;    // the record frame, read by the job loop
  /// The names of the title block, asked for when it is written (the GUI
  /// layer's current object); nullptr: none.
  TitleNames (*title_names)() = nullptr;
  TextReader* reader = nullptr;       // positioned at the job's data block
  Sheet sheet = {};                   // fixed by the scale line
  float scale = 0.0f;                 // N of 1:N, the kind's section scale after the scale line
  float text_block_height = 1.0f;     // cm kept free at the sheet's foot
  int (*cancel_requested)() = nullptr;  // the user's cancel poll: 1 cancel; nullptr never
  void* state = nullptr;              // the kind's own values from its data to its legend
};

/// Polls the job's cancel button; 0 when the job has no poll.
int plot_cancel_requested(const PlotJob& job);
/// The job's title-block names; empty ones when the job has no source.
TitleNames plot_title_names(const PlotJob& job);

/// What reading a data block came to.
enum PlotDataResult {
  kDataRead = 0,        // the plot goes on to its end
  kDataFaulty = 1,      // the sheet is finished without outline, and the plot fails
  kDataStopped = 2,     // the plot file stops here, and the plot fails
  kDataHeaderOnly = 3,  // the file keeps the header alone and is closed off: the plot is made
};

/// A plot kind: the job kinds it makes and the steps that are its own.
struct PlotKind {
  int kinds[4];             // job kind numbers; unused places 0
  const char* section;      // settings section of the kind, e.g. "#ERFAS"
  /// Reads the scale line (and what follows it) into job->sheet. 0, or 1
  /// when it is faulty.
  int (*read_scale)(PlotJob* job);
  /// Printed when read_scale fails; nullptr when read_scale has said why.
  const char* scale_fault;
  float* scale;             // the section's scale: N of 1:N once the scale line is read
  PlotSizeGroup* group;     // the section's plot size group (sheet, font size)
  /// Writes the file from its first line to the first entity statements.
  void (*header)(const PlotJob& job);
  /// Reads the data block and draws what it holds: a PlotDataResult.
  int (*read_data)(PlotJob* job);
  /// Pen of the outline lines drawn after the data block, with the symbol
  /// size font size × 0.001 × scale; 0 when the kind draws them itself.
  int outline_pen;
  int logo_pen;             // pen of the maker's mark in the title block
  bool legend_first;        // the legend is written before the title block
  /// The legend in sheet cm; placed by the kind.
  void (*legend)(PlotJob* job);
  /// The driver: run_plot_steps around the kind's own state.
  int (*plot)(PlotJob* job);
};

/// Walks the steps every plot shares for `kind`. Returns 0 when the plot
/// file was written to its end (or closed off behind its header), 1 when the
/// plot failed: the job loop then does not keep the file.
int run_plot_steps(const PlotKind& kind, PlotJob* job);

/// run_plot_steps with a fresh State of the kind as job->state.
template <typename State>
int run_plot_steps_with(const PlotKind& kind, PlotJob* job) {
  State state;
  job->state = &state;
  const int result = run_plot_steps(kind, job);
  job->state = nullptr;
  return result;
}

/// The scale line of `kind` (see read_scale_line) with its section's group
/// and scale into job->sheet. Returns 0, or 1 when the line is faulty;
/// prints nothing.
int read_kind_scale_line(const PlotKind& kind, PlotJob* job);

/// The plot kind of a job kind number, or nullptr for an unknown kind.
const PlotKind* find_plot_kind(int kind);
