// plot_driver.h — what every plot kind offers the job loop.
#pragma once

#include "text_reader.h"

constexpr int kTitleMax = 99;            // characters of a job title
constexpr int kTextBlockMax = 999;       // characters of a job's text block
constexpr int kTitleBlockLines = 10;     // title-block lines kept per job
constexpr int kTitleBlockLineMax = 23;   // characters of a title-block line

/// A plot driver reads the data block of its job from `job` (positioned right
/// behind the record frame) and writes the whole plot file through the plot
/// writer. Returns 0 when the plot file was written to the end, non-zero when
/// the plot failed (the job loop then does not keep the file).
using PlotDriver = int (*)(int kind, TextReader* job, const char* title, const char* text_block,
                           const char (*title_lines)[kTitleBlockLineMax + 1], int line_count);

/// The driver of a plot kind, or nullptr for an unknown kind.
PlotDriver find_plot_driver(int kind);
