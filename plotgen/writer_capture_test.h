// writer_capture_test.h — test fixture that points the plot writer at memory.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <initializer_list>
#include <string>

#include "line_end.h"
#include "plot_driver.h"
#include "plot_settings.h"
#include "plot_writer.h"
#include "test_support.h"

/// Each test starts like a fresh plotgen run: default settings, a reset
/// writer, the first label on side −1, and the plot file captured. Lines end
/// in LF on every platform here; the programs' own line ends are the
/// end-to-end tests' concern.
class WriterCapture : public ::testing::Test {
 protected:
  void SetUp() override {
    g_settings = default_plot_settings();
    reset_writer();
    g_writer.contour = ContourLineState();
    set_file_line_end("\n");
    g_writer.out = capture_.stream();
  }
  void TearDown() override {
    g_writer.out = nullptr;
    set_file_line_end(nullptr);
  }
  /// Everything written so far; the capture goes on afterwards.
  std::string written() { return capture_.contents(); }
  /// Forgets what was written so far.
  void clear() {
    capture_.clear();
    g_writer.out = capture_.stream();
  }

 private:
  testing_support::CaptureFile capture_;
};

/// The record frame of a job as the job loop reads it.
inline JobFrame test_job_frame(int kind, const char* title, const char* text_block,
                               std::initializer_list<const char*> title_lines) {
  JobFrame frame;
  frame.kind = kind;
  std::snprintf(frame.title, sizeof frame.title, "%s", title);
  std::snprintf(frame.text_block, sizeof frame.text_block, "%s", text_block);
  for (const char* line : title_lines) {
    std::snprintf(frame.title_lines[frame.line_count++], kTitleBlockLineMax + 1, "%s", line);
  }
  return frame;
}

/// The job the loop hands a plot kind, before its scale line is read.
inline PlotJob test_plot_job(const JobFrame& frame, TextReader* reader, float text_block_height,
                             int (*cancel_requested)() = nullptr) {
  PlotJob job;
  job.frame = &frame;
  job.reader = reader;
  job.text_block_height = text_block_height;
  job.cancel_requested = cancel_requested;
  return job;
}
