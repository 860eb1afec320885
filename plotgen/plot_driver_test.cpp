// plot_driver_test.cpp — the steps every plot walks, with a kind that only
// says where each of its own steps ran.
#include "plot_driver.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "plot_writer.h"
#include "writer_capture_test.h"

namespace {

// The kind's steps are plain function pointers, so a test cannot hand them the result it wants.
// run() puts the results here before each walk, and the fake steps return them.
int g_scale_result = 0;     // what the fake kind's scale step returns
int g_data_result = kDataRead;
float g_section_scale = 0.0f;
PlotSizeGroup g_section_group = {50, 50, 50, 2.0f, 0};

// Sets only the sheet and the section's scale, never job->scale. run_plot_steps has to copy the
// scale over before the header step, and the header's "80" shows that it did.
int fake_read_scale(PlotJob* job) {
  job->sheet = Sheet{0, 0, 30, 20};
  g_section_scale = 80;
  return g_scale_result;
}
void fake_header(const PlotJob& job) {
  reset_writer();
  plot_print("HEADER %g\n", static_cast<double>(job.scale));
}
int fake_read_data(PlotJob*) {
  plot_print("DATA\n");
  store_line(StoredLine{0, 0, 1, 1, 0});  // an outline line for the outline step
  return g_data_result;
}
void fake_legend(PlotJob*) { plot_print("LEGEND\n"); }
// Declared ahead because the row below needs this function's address, while its body needs the
// row.
int fake_plot(PlotJob* job);

// Outline pen 3 and logo pen 4 differ on purpose: a mark drawn in the outline's pen would be
// noticed.
const PlotKind kLegendLast = {{7}, "#FAKE", fake_read_scale, "Formatfehler: Fake\n", &g_section_scale,
                              &g_section_group, fake_header, fake_read_data, 3, 4, false, fake_legend,
                              fake_plot};
// A copy of the row with two changes. Outline pen 0 makes run_plot_steps skip its outline step
// even after kDataRead.
PlotKind legend_first() {
  PlotKind kind = kLegendLast;
  kind.legend_first = true;
  kind.outline_pen = 0;
  return kind;
}
int fake_plot(PlotJob* job) { return run_plot_steps(kLegendLast, job); }

class PlotSteps : public WriterCapture {
 protected:
  struct Outcome {
    int result;
    std::string plot;
    std::string message;
  };
  // Walks the steps once for `kind` and returns the result, the plot text and the console message.
  // A test that calls it twice clears the captured plot in between.
  Outcome run(const PlotKind& kind, int scale_result, int data_result, TitleNames (*names)() = nullptr) {
    g_scale_result = scale_result;
    g_data_result = data_result;
    // The settings are global, so the company lines are emptied to keep the title block
    // independent of what they held before.
    for (auto& line : g_settings.company) line[0] = '\0';
    const JobFrame frame = test_job_frame(7, "Titel", "", {"Pos 1"});
    PlotJob job = test_plot_job(frame, nullptr, 1.0f);
    job.title_names = names;
    // Only the walk itself is captured, so the message holds nothing but what the steps print to
    // the console.
    testing::internal::CaptureStdout();
    const int result = run_plot_steps(kind, &job);
    const std::string message = testing_support::console_as_utf8(testing::internal::GetCapturedStdout());
    return {result, written(), message};
  }
};

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }
bool ends_with(const std::string& text, const std::string& end) {
  // The size is compared first: with a shorter text the subtraction would wrap around and compare
  // would throw.
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

TEST_F(PlotSteps, TheDataResultDecidesHowThePlotEnds) {
  struct Case {
    const char* name;
    int data;
    int result;
    bool outline;   // the outline step drew the stored line
    bool finished;  // title block, legend, text block and end statement
  };
  // Result and finished sheet are independent, and the four cases cover each pairing: a faulty
  // block still gets its title block but fails, while a header-only file gets none and succeeds.
  const Case cases[] = {
      {"read", kDataRead, 0, true, true},
      {"faulty", kDataFaulty, 1, false, true},
      {"stopped", kDataStopped, 1, false, false},
      {"header only", kDataHeaderOnly, 0, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clear();
    const Outcome out = run(kLegendLast, 0, c.data);
    EXPECT_EQ(out.result, c.result);
    EXPECT_EQ(out.message, "");
    // rfind with position 0 can match only at the very start, so this is a prefix test.
    EXPECT_EQ(out.plot.rfind("HEADER 80\nDATA\n", 0), 0u) << out.plot;  // the section's scale
    // fake_read_data stores a line in each case, so a missing layer 1 means the step was skipped,
    // not that it had nothing to draw.
    EXPECT_EQ(has(out.plot, "-setlayer 1\n"), c.outline);
    EXPECT_EQ(has(out.plot, "LEGEND\n"), c.finished);
    EXPECT_EQ(has(out.plot, "-setcoorsys -1\n"), c.finished);
    if (c.data == kDataStopped) {
      EXPECT_EQ(out.plot, "HEADER 80\nDATA\n");
    }
    if (c.data == kDataHeaderOnly) {
      EXPECT_EQ(out.plot, "HEADER 80\nDATA\n*EOI\n\n");
    }
    if (c.finished) {
      EXPECT_TRUE(ends_with(out.plot, "*EOI\n\n"));
    }
  }
}

TEST_F(PlotSteps, AFaultyScaleLineWritesNothingAndSaysWhy) {
  const Outcome out = run(kLegendLast, 1, kDataRead);
  EXPECT_EQ(out.result, 1);
  EXPECT_EQ(out.plot, "");
  EXPECT_EQ(out.message, "Formatfehler: Fake\n");
}

TEST_F(PlotSteps, TheLegendGoesBeforeOrAfterTheTitleBlock) {
  // The title block shows the scale 1:80.
  const std::string after = run(kLegendLast, 0, kDataRead).plot;
  EXPECT_GT(after.find("LEGEND\n"), after.find("1:80"));
  clear();
  const std::string before = run(legend_first(), 0, kDataRead).plot;
  EXPECT_TRUE(has(before, "-setcoorsys -1\nLEGEND\n")) << before;
  EXPECT_LT(before.find("LEGEND\n"), before.find("1:80"));
  EXPECT_FALSE(has(before, "-setlayer 1\n"));  // this kind draws its outline among its data
}

TEST_F(PlotSteps, TheMarkIsDrawnInTheKindsPen) {
  const std::string plot = run(kLegendLast, 0, kDataRead).plot;
  int mark_lines = 0;
  // Mark lines are told from other lines by the # in place of a coordinate pair. The search
  // resumes one character on, or it would find the same line for ever.
  for (size_t at = plot.find("-line / #"); at != std::string::npos; at = plot.find("-line / #", at + 1)) {
    int pen = -1;
    ASSERT_EQ(std::sscanf(plot.c_str() + at, "-line / #%*d #%*d %d", &pen), 1);
    EXPECT_EQ(pen, kLegendLast.logo_pen);
    ++mark_lines;
  }
  // The count also keeps the test from passing when the loop finds no mark line at all.
  EXPECT_EQ(mark_lines, 29);
}

// The job loop hands the GUI layer's names to the plot in the job; the
// title block shows those, a long one cut as every name is.
TEST_F(PlotSteps, TheJobsNamesAreInTheTitleBlock) {
  // Static because a lambda passed as a plain function pointer cannot capture, and because the
  // returned c_str() must stay valid after the lambda ends.
  static const std::string project(120, 'P');
  const std::string plot =
      run(kLegendLast, 0, kDataRead, [] { return TitleNames{"-B", "DECKE1", project.c_str()}; }).plot;
  // Sheet 30 cm wide: the title block at x = 24.
  EXPECT_TRUE(has(plot, "-text / 1 3 1 0 1 1 24.000000 1.500000 0.0 1.3 0.0 0.0\n \xAE-B\xAF\n")) << plot;
  // The announced length is one more than the text: "Bauteil: DECKE1" has 15 characters and gives
  // 16. The project line has 9 + 90 = 99 and gives 100.
  EXPECT_TRUE(has(plot, "-text / 1 16 1 0 1 1 24.000000 2.000000 0.0 1.3 0.0 0.0\n \xAE" "Bauteil: DECKE1\xAF\n"));
  EXPECT_TRUE(has(plot, "-text / 1 100 1 0 1 1 24.000000 2.500000 0.0 1.3 0.0 0.0\n \xAEProjekt: " +
                            std::string(90, 'P') + "\xAF\n"));
  clear();
  // Without a name source plot_title_names returns empty names, so the label is still written with
  // nothing behind it.
  const std::string unnamed = run(kLegendLast, 0, kDataRead).plot;
  EXPECT_TRUE(has(unnamed, "\xAE" "Bauteil: \xAF\n")) << unnamed;
  EXPECT_FALSE(has(unnamed, "DECKE1"));
}

}  // namespace
