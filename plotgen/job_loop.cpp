// job_loop.cpp — plotgen's run: start-up, the job loop and shut-down.
//
// Each #JOB record names a plot kind and an output file; the frame (title,
// text block, title-block lines) is read here and the data block by the
// driver of the kind. Each plot is written aside and put in place under its
// name only when it was made whole: a failed plot leaves no file behind and
// an older plot of the same name as it was. The search for the
// next record always continues where the previous driver stopped reading, so
// a driver that stops early has the rest of its block skipped line by line.
#include "job_loop.h"


#include <cstdio>
#include <cstring>
#include <string>

#include "console.h"
#include "cp850.h"
#include "job_file.h"
#include "line_helpers.h"
#include "plot_writer.h"
#include "progress_window.h"
#include "screen_colours.h"
#include "text_block.h"
#include "vorkagui.h"

namespace {

// Reads kind and output file name (" %d%s"). A record whose kind or name
// cannot be read is reported and skipped, never run with stale values.
bool read_kind_and_name(TextReader* job, JobFrame* frame) {
  if (text_scan_int(job, &frame->kind) != 1) {
    std::printf("Formatfehler: JOB -> Typ\n");
    return false;
  }
  size_t length = 0;
  if (text_scan_token(job, frame->output, sizeof frame->output, &length) != 1) {
    std::printf("Formatfehler: JOB -> Dateiname\n");
    return false;
  }
  if (length > static_cast<size_t>(kPathMax)) {
    char head[80];
    std::snprintf(head, sizeof head, "Formatfehler: JOB -> Dateiname zu lang (%zu Zeichen): ", length);
    print_cp850_line(std::string(head) + std::string(frame->output, 40) + "...");
    return false;
  }
  return true;
}

// Title-block lines: the first ten are kept (23 characters, trailing blanks
// removed), further lines are read and dropped. Once the file has ended every
// further line would be empty, so the reading stops there: a count of two
// thousand million at the end of a file costs nothing.
void read_title_block_lines(TextReader* job, int count, JobFrame* frame) {
  for (int i = 0; i < count && !text_at_end(job); ++i) {
    char line[256];
    read_quoted(job, line);
    if (i < kTitleBlockLines) {
      line[kTitleBlockLineMax] = '\0';
      std::strcpy(frame->title_lines[i], line);
      trim_trailing_blanks(frame->title_lines[i]);
    }
  }
  frame->line_count = count < kTitleBlockLines ? count : kTitleBlockLines;
}

}  // namespace

int read_record_frame(TextReader* job, JobFrame* frame) {
  read_delimited(job, frame->title, sizeof frame->title, kOpenQuote, kCloseQuote);
  read_delimited(job, frame->text_block, sizeof frame->text_block, kOpenQuote, kCloseQuote);
  int count = 0;
  if (text_scan_int(job, &count) != 1) return 1;
  if (count < 0) count = 0;
  read_title_block_lines(job, count, frame);
  return 0;
}

namespace {

// The names of the GUI layer's current object, for the title block.
TitleNames current_title_names() {
  auto or_empty = [](const char* s) { return s != nullptr ? s : ""; };
  return {or_empty(CurOb_Suffixname_()), or_empty(CurOb_Basicname_()), or_empty(CurOb_Filername_())};
}

// Reads the rest of the frame and runs the driver. Returns true when the
// plot was made.
bool make_plot(TextReader* job, JobFrame* frame) {
  if (read_record_frame(job, frame) != 0) return false;
  PlotJob plot;
  plot.frame = frame;
  plot.title_names = current_title_names;
  plot.reader = job;
  plot.text_block_height = text_block_height(company_block_height(g_settings.company), frame->text_block);
  plot.cancel_requested = cancel_requested;
  show_job_label(frame->title);

  const PlotKind* kind = find_plot_kind(frame->kind);
  if (kind == nullptr) {
    std::printf("unknown Typ\n");
    return false;
  }
  return kind->plot(&plot) == 0;
}

void say_write_error(const char* name) {
  print_cp850_line(std::string("Schreibfehler: ") + name);
}

// Closes the plot file; a write error makes the job fail, so a truncated
// plot is never kept.
bool close_plot_file(const PlotFiles& files, AsideFile* plot, const char* name) {
  if (files.close(plot) == 0) return true;
  say_write_error(name);
  return false;
}

}  // namespace

JobTally run_job_loop(TextReader* job, const PlotFiles& files) {
  JobTally tally;
  for (;;) {
    if (!find_keyword(job, "#JOB", 0)) break;
    if (cancel_requested()) break;

    JobFrame frame;
    if (!read_kind_and_name(job, &frame)) {
      ++tally.failed;
      continue;
    }
    AsideFile plot;
    if (files.open(frame.output, &plot) != kAsideOpened) {
      ++tally.failed;
      print_cp850_line(frame.output);
      Init_Message_();
      Fill_Message_("Dateier\x94" "ffnungsfehler");
      Fill_Message_("Der Plan kann nicht erzeugt werden");
      Draw_Message_();
      continue;
    }
    // Plot files run to many megabytes: write them in large blocks. The C
    // library takes the size only together with a buffer; one plot file is
    // open at a time, so one buffer serves them all.
    static char plot_buffer[size_t{1} << 20];
    std::setvbuf(plot.out, plot_buffer, _IOFBF, sizeof plot_buffer);
    g_writer.out = plot.out;
    bool made = make_plot(job, &frame);
    g_writer.out = nullptr;
    if (!close_plot_file(files, &plot, frame.output)) made = false;
    // A plot the user cancelled is not kept, even when its driver finished it.
    if (made && !run_cancelled()) {
      if (files.put_in_place(&plot) != 0) {
        say_write_error(frame.output);
        made = false;
      }
    } else {
      files.discard(&plot);
    }
    std::fflush(stdout);
    // The plot a cancel cut short neither failed nor was made.
    if (run_cancelled()) break;
    if (made) {
      ++tally.made;
    } else {
      ++tally.failed;
    }
  }
  return tally;
}

namespace {

void start_up(const char* component) {
  Init_Mouse_Move_Restriction_(0, 0, _NPIXEL_X, _NPIXEL_Y);
  Init_Mouse_Position_(_NPIXEL_X / 2, _NPIXEL_Y / 2);
  Init_RFont_();
  Init_Prop_Sheets_();
  set_screen_colours(true);
  ZEBSetFrameTitle_(CurOb_Basicname_());
  show_progress_window();
  pxFlsh_();
  load_settings(component);
  for (auto& line : g_settings.company) trim_trailing_blanks(line);
}

// A person at a terminal sees what the run made; standard output and the
// exit code stay as the analysis program reads them.
void say_summary(const JobTally& tally) {
  if (!is_console(stderr)) return;
  const std::string line = "plotgen: " + std::to_string(tally.made) + (tally.made == 1 ? " Plan" : " Pl\x84ne") +
                           " erstellt, " + std::to_string(tally.failed) + " fehlgeschlagen\n";
  write_cp850(stderr, line);
}

void shut_down() {
  hide_progress_window();
  Exit_Prop_Sheets_();
  Exit_Grafik_Mode_();
}

}  // namespace

int run_plotgen(int argc, char** argv) {
  if (Init_Grafik_Mode_(argc, argv) != 0) return 0;
  start_up(argc > 1 ? argv[1] : nullptr);
  TextReaderPtr job(open_job_file());
  JobTally tally;
  if (job) tally = run_job_loop(job.get());
  job.reset();
  shut_down();
  say_summary(tally);
  return 0;
}
