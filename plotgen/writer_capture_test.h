// writer_capture_test.h — test fixture that points the plot writer at memory.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <string>

#include "plot_driver.h"
#include "plot_settings.h"
#include "plot_writer.h"

/// Each test starts like a fresh plotgen run: default settings, a reset
/// writer, the first label on side −1, and the plot file in memory.
class WriterCapture : public ::testing::Test {
 protected:
  void SetUp() override {
    g_settings = default_plot_settings();
    reset_writer();
    g_writer.contour = ContourLineState();
    g_writer.out = open_memstream(&buffer_, &size_);
    ASSERT_NE(g_writer.out, nullptr);
  }
  void TearDown() override {
    if (g_writer.out != nullptr) std::fclose(g_writer.out);
    g_writer.out = nullptr;
    std::free(buffer_);
  }
  /// Everything written so far; the capture goes on afterwards.
  std::string written() {
    std::fflush(g_writer.out);
    return std::string(buffer_, size_);
  }
  /// Forgets what was written so far.
  void clear() {
    std::fclose(g_writer.out);
    std::free(buffer_);
    buffer_ = nullptr;
    size_ = 0;
    g_writer.out = open_memstream(&buffer_, &size_);
  }

 private:
  char* buffer_ = nullptr;
  size_t size_ = 0;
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
