// job_loop.cpp — plotgen's run: start-up, the job loop and shut-down.
//
// Each #JOB record names a plot kind and an output file; its frame (title,
// text block, title-block lines) is read by job_file.cpp and its data block
// by the driver of the kind. The run leaves its loop at the end of the job
// file or on a confirmed cancel, nowhere else. Each plot is written aside
// and put in place under its name only when it was made whole: a failed
// plot leaves no file behind and an older plot of the same name as it was.
// The search for the next record always continues where the previous driver
// stopped reading, so a driver that stops early has the rest of its block
// skipped line by line.
#include "job_loop.h"

#include <cstdio>
#include <string>

#include "console.h"
#include "contour_engine.h"
#include "job_file.h"
#include "line_helpers.h"
#include "plot_writer.h"
#include "program_args.h"
#include "progress_window.h"
#include "screen_colours.h"
#include "text_block.h"
#include "vorkagui.h"

namespace {

// The names of the GUI layer's current object, for the title block.
TitleNames current_title_names() {
  auto or_empty = [](const char* s) { return s != nullptr ? s : ""; };
  return {or_empty(CurOb_Suffixname_()), or_empty(CurOb_Basicname_()), or_empty(CurOb_Filername_())};
}

// Reads the rest of the frame and runs the driver. Returns true when the
// plot was made.
bool make_plot(TextReader* job, JobFrame* frame) {
  if (read_record_frame(job, frame) != kFrameRead) return false;
  PlotJob plot;
  plot.frame = frame;
  plot.title_names = current_title_names;
  plot.reader = job;
  plot.text_block_height = text_block_height(company_block_height(g_settings.company), frame->text_block);
  plot.cancel_requested = cancel_requested;
  show_job_label(frame->title);

  const PlotKind* kind = find_plot_kind(frame->kind);
  if (kind == nullptr) {
    print_cp850("unknown Typ\n");
    return false;
  }
  return kind->plot(&plot) == 0;
}

// Every failed job whose output name is known ends with one line naming it:
// the reasons printed before it (a format message, "unknown Typ") cannot
// tell which of the run's jobs they belong to.
void say_not_made(const char* name) { print_cp850_line(std::string("Plan nicht erstellt: ") + name); }

void say_write_error(const char* name) {
  print_cp850_line(std::string("Schreibfehler: ") + name);
}

// The plot is whole, but a viewer holds the former one open: that is no
// fault of the disk, and the user can close it and run again.
void say_in_use(const char* name) {
  print_cp850_line(std::string("Plan nicht erstellt: ") + name +
                   " wird von einem anderen Programm benutzt (die alte Datei bleibt)");
}

// Why aside_open gave no file, for the line naming the job.
const char* open_fault(int result) {
  switch (result) {
    case kAsideNotRegular:
      return "keine gew\x94hnliche Datei";
    case kAsideNotWritable:
      return "Datei schreibgesch\x81tzt";
    default:
      return "im Ordner kann keine Datei angelegt werden";
  }
}

// The name alone on standard output and the box's two lines are what the
// analysis program and the user have always seen. Between those lines the
// box names the file and why, since the person at the window has no other
// way to learn which plot failed; the line after the name says the same.
void say_cannot_open(const char* name, int result) {
  print_cp850_line(name);
  Init_Message_();
  Fill_Message_("Dateier\x94" "ffnungsfehler");
  Fill_Message_((std::string(name) + " (" + open_fault(result) + ")").c_str());
  Fill_Message_("Der Plan kann nicht erzeugt werden");
  Draw_Error_Message_();
  print_cp850_line(std::string("Dateier\x94" "ffnungsfehler (") + open_fault(result) + "): " + name);
}

// Closes the plot file; a write error makes the job fail, so a truncated
// plot is never kept.
bool close_plot_file(const PlotFiles& files, AsideFile* plot, const char* name) {
  if (files.close(plot) == 0) return true;
  say_write_error(name);
  return false;
}

// How one job ended.
enum JobEnd {
  kJobMade,       // its plot file is in place
  kJobFailed,     // it left no plot; a line said why
  kJobCancelled,  // the user cancelled the run while it was being made
};

// One job from its kind to its plot file in place.
JobEnd run_job(TextReader* job, const PlotFiles& files) {
  JobFrame frame;
  if (read_kind_and_name(job, &frame) != 0) return kJobFailed;
  AsideFile plot;
  // The name is CP850 like every text of the job file; the file system
  // takes it in its own form.
  const int opened = files.open(cp850_to_native(frame.output).c_str(), &plot);
  if (opened != kAsideOpened) {
    say_cannot_open(frame.output, opened);
    return kJobFailed;
  }
  // Plot files run to many megabytes: write them in large blocks. The C
  // library takes the size only together with a buffer; one plot file is
  // open at a time, so one buffer serves them all.
  static char plot_buffer[size_t{1} << 20];
  std::setvbuf(plot.out, plot_buffer, _IOFBF, sizeof plot_buffer);
  g_writer.out = plot.out;
  bool made = make_plot(job, &frame);
  g_writer.out = nullptr;
  bool named = false;  // a line has named the job and its fault
  if (!close_plot_file(files, &plot, frame.output)) {
    made = false;
    named = true;
  }
  // A plot the user cancelled is not kept, even when its driver finished it.
  if (made && !run_cancelled()) {
    const int put = files.put_in_place(&plot);
    if (put != kAsideInPlace) {
      if (put == kAsideInUse) {
        say_in_use(frame.output);
      } else {
        say_write_error(frame.output);
      }
      made = false;
      named = true;
    }
  } else {
    files.discard(&plot);
  }
  // The plot a cancel cut short neither failed nor was made.
  if (run_cancelled()) return kJobCancelled;
  if (!made && !named) say_not_made(frame.output);
  return made ? kJobMade : kJobFailed;
}

}  // namespace

JobTally run_job_loop(TextReader* job, const PlotFiles& files) {
  skip_byte_order_mark(job);
  JobTally tally;
  for (;;) {
    if (!find_keyword(job, "#JOB", 0)) break;  // the file has ended
    if (cancel_requested()) break;             // the record just found is not started
    const JobEnd end = run_job(job, files);
    std::fflush(stdout);
    if (end == kJobCancelled) break;           // and no later job starts
    if (end == kJobMade) {
      ++tally.made;
    } else {
      ++tally.failed;
    }
  }
  // The jobs after the point where no memory was left to read on are not
  // lost in silence.
  if (text_out_of_memory(job)) print_cp850("Speichermangel: JOB -> die Auftragsdatei wurde nicht zu Ende gelesen\n");
  return tally;
}

void say_unknown_engine_settings() {
  for (const EngineSettingFault& fault : engine_setting_faults()) {
    std::string value;
    program_env(fault.variable, &value);
    write_cp850(stderr, std::string("plotgen: ") + fault.variable + "=\"" + native_to_cp850(value) +
                            "\" nicht verstanden (erwartet: " + fault.expected + "), es gilt " + fault.used +
                            "\n");
  }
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
  // The component name opens its settings file, so it stays native text
  // here; the GUI layer gets the arguments in its own form.
  ProgramArgs gui_args;
  program_args_for_gui(argc, argv, &gui_args);
  if (Init_Grafik_Mode_(gui_args.argc(), gui_args.argv.data()) != 0) return 0;
  say_unknown_engine_settings();
  start_up(argc > 1 ? argv[1] : nullptr);
  TextReaderPtr job(open_job_file());
  JobTally tally;
  if (job) tally = run_job_loop(job.get());
  job.reset();
  shut_down();
  say_summary(tally);
  return 0;
}
