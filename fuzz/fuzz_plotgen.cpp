// fuzz_plotgen.cpp — a whole plotgen run on one input, in process.
//
// The input is read twice: first as the settings file, then as the job file.
// Each reader looks only for its own keywords (#TITLE, #ERFAS ... and #JOB),
// so one text is a settings file and a job file at once, and a seed is simply
// the two files one after the other. Every global the run keeps (settings,
// writer, run values) starts afresh for each input, and every plot goes to a
// sink in memory: the names in the input never reach the file system.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz_scratch.h"
#include "job_file.h"
#include "job_loop.h"
#include "plot_settings.h"
#include "plot_writer.h"
#include "progress_window.h"
#include "text_block.h"
#include "vorkagui.h"

namespace {

// Every plot goes into a sink that takes the bytes and keeps none: the run
// touches no file, and the writer's checks of its stream still hold.
ssize_t sink_write(void*, const char*, size_t size) { return static_cast<ssize_t>(size); }

int open_sink(const char*, AsideFile* file) {
  const cookie_io_functions_t sink = {nullptr, sink_write, nullptr, nullptr};
  file->out = fopencookie(nullptr, "w", sink);
  return file->out != nullptr ? kAsideOpened : kAsideNoTemp;
}

int close_sink(AsideFile* file) {
  const bool ok = std::fclose(file->out) == 0;
  file->out = nullptr;
  return ok ? 0 : 1;
}

int keep_sink(AsideFile*) { return 0; }

void discard_sink(AsideFile* file) {
  if (file->out != nullptr) std::fclose(file->out);
  file->out = nullptr;
}

const PlotFiles kSinkPlotFiles = {open_sink, close_sink, keep_sink, discard_sink};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The script backend with an empty script: nobody cancels, every question
  // is answered no, and nothing waits for a keyboard.
  const std::string script = fuzz_scratch_file("empty.script");
  std::fclose(std::fopen(script.c_str(), "w"));
  setenv("VORKAGUI_BACKEND", "script", 1);
  setenv("VORKAGUI_SCRIPT", script.c_str(), 1);
  unsetenv("VORKAGUI_TRACE");
  char name[] = "plotgen";
  char* argv[] = {name, nullptr};
  if (Init_Grafik_Mode_(1, argv) != 0) std::abort();
  show_progress_window();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const char* text = reinterpret_cast<const char*>(data);
  g_settings = default_plot_settings();
  g_writer = PlotWriter{};
  {
    TextReaderPtr settings(text_reader_open_memory(text, size));
    if (!settings) std::abort();
    read_settings(settings.get(), &g_settings);
  }
  sanitize_settings(&g_settings, "fuzz", nullptr);
  for (auto& line : g_settings.company) trim_trailing_blanks(line);

  TextReaderPtr job(text_reader_open_memory(text, size));
  if (!job) std::abort();
  run_job_loop(job.get(), kSinkPlotFiles);
  return 0;
}
