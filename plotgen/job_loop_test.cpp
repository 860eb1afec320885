#include "job_loop.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <string>

#include "contour_engine.h"
#include "line_end.h"
#include "plot_settings.h"
#include "plot_writer.h"
#include "region_store.h"
#include "region_store_internal.h"
#include "test_support.h"

namespace {

using testing_support::with_crlf;

using testing_support::file_exists;
using testing_support::TempDir;

struct Frame {
  int rc;
  JobFrame frame;
  std::string rest;  // what is left for the driver
};

Frame read_frame(const std::string& text) {
  Frame result;
  TextReaderPtr r(text_reader_open_memory(text.data(), text.size()));
  result.rc = read_record_frame(r.get(), &result.frame);
  for (int c = text_getc(r.get()); c != EOF; c = text_getc(r.get())) result.rest += char(c);
  return result;
}

TEST(RecordFrame, ReadsTitleTextBlockAndLines) {
  Frame f = read_frame(
      "\xAEPos. 1 mx\xAF \xAEZeile 1\\nZeile 2\xAF\n2\n\xAE" "Decke   \xAF \xAE\xAF\nDATA");
  ASSERT_EQ(f.rc, 0);
  EXPECT_STREQ(f.frame.title, "Pos. 1 mx");
  EXPECT_STREQ(f.frame.text_block, "Zeile 1\\nZeile 2");
  EXPECT_EQ(f.frame.line_count, 2);
  EXPECT_STREQ(f.frame.title_lines[0], "Decke");
  EXPECT_STREQ(f.frame.title_lines[1], "");
  EXPECT_EQ(f.rest, "\nDATA");
}

TEST(RecordFrame, LongTitleKeeps99AndTheRestStillReads) {
  Frame f = read_frame("\xAE" + std::string(150, 'T') + "\xAF\xAETB\xAF 1 \xAEL\xAF");
  ASSERT_EQ(f.rc, 0);
  EXPECT_EQ(std::string(f.frame.title), std::string(99, 'T'));
  EXPECT_STREQ(f.frame.text_block, "TB");
  EXPECT_STREQ(f.frame.title_lines[0], "L");
}

TEST(RecordFrame, TitleWithoutOpeningQuoteLosesACharacter) {
  // The title's first byte 'T' is consumed in place of «; the text block
  // reader then meets 'i', and so on: both strings end up empty.
  Frame f = read_frame("Titel\xAF \xAEText\xAF 0");
  EXPECT_STREQ(f.frame.title, "");
  EXPECT_STREQ(f.frame.text_block, "");
  EXPECT_EQ(f.rc, 1);  // the count reader then meets "tel»"
}

TEST(RecordFrame, LineCounts) {
  struct Case {
    const char* count;
    int lines_in_file;
    int expected_count;
  } cases[] = {{"-3", 0, 0}, {"12", 12, 10}, {"0", 0, 0}, {"3", 3, 3}};
  for (const auto& c : cases) {
    std::string text = "\xAET\xAF\xAE\xAF " + std::string(c.count) + "\n";
    for (int i = 0; i < c.lines_in_file; ++i) text += "\xAEL" + std::to_string(i) + "\xAF\n";
    text += "REST";
    Frame f = read_frame(text);
    ASSERT_EQ(f.rc, 0) << c.count;
    EXPECT_EQ(f.frame.line_count, c.expected_count) << c.count;
    EXPECT_EQ(f.rest, "\nREST") << c.count;  // every line read, also those dropped
    if (c.expected_count == 10) {
      EXPECT_STREQ(f.frame.title_lines[9], "L9");
    }
  }
}

// The lines the count announces beyond the end of the file are empty; they
// are not read one by one (that took half a minute for the largest count).
TEST(RecordFrame, HugeLineCountAtTheEndOfTheFile) {
  Frame f = read_frame("\xAET\xAF\xAE\xAF 2147483647\n\xAE" "a\xAF \xAE" "b\xAF");
  ASSERT_EQ(f.rc, 0);
  EXPECT_EQ(f.frame.line_count, 10);
  EXPECT_STREQ(f.frame.title_lines[0], "a");
  EXPECT_STREQ(f.frame.title_lines[1], "b");
  EXPECT_STREQ(f.frame.title_lines[2], "");
  EXPECT_STREQ(f.frame.title_lines[9], "");
  EXPECT_EQ(f.rest, "");
}

TEST(RecordFrame, TitleBlockLineCutTo23ThenTrimmed) {
  // 30 characters whose 21st to 23rd are blanks: 20 remain.
  std::string line = std::string(20, 'x') + "   " + std::string(7, 'y');
  Frame f = read_frame("\xAET\xAF\xAE\xAF 1 \xAE" + line + "\xAF");
  ASSERT_EQ(f.rc, 0);
  EXPECT_EQ(std::string(f.frame.title_lines[0]), std::string(20, 'x'));
}

TEST(RecordFrame, UnreadableCountFails) {
  Frame f = read_frame("\xAET\xAF\xAE\xAF x");
  EXPECT_EQ(f.rc, 1);
}

// ---- a contour plot without memory ----------------------------------------

// A kind-2 job over a 3 m × 3 m slab of 10 × 10 squares, with a bump and a
// dip (regions with islands, so finishing has rings to split), then a small
// number plot.
std::string contour_then_number_plot(const std::string& contour, const std::string& numbers) {
  std::string job = "#JOB\n2 " + contour + "\n\xAET\xAF \xAE\xAF 0\n1.0 0 0 3 3\n1\n"
                    "10 -9 -7 -5 -3 -1 1 3 5 7 9\n";
  auto value = [](double x, double y) {
    return 10.0 * std::exp(-((x - 1) * (x - 1) + (y - 1) * (y - 1))) -
           10.0 * std::exp(-((x - 2) * (x - 2) + (y - 2) * (y - 2)));
  };
  char line[200];
  for (int i = 0; i < 10; ++i) {
    for (int j = 0; j < 10; ++j) {
      const double x0 = 0.3 * i, x1 = 0.3 * (i + 1), y0 = 0.3 * j, y1 = 0.3 * (j + 1);
      std::snprintf(line, sizeof line, "3 %.4f %.4f %.4f %.4f %.4f %.4f %.4f %.4f %.4f\n", x0, y0,
                    value(x0, y0), x1, y0, value(x1, y0), x1, y1, value(x1, y1));
      job += line;
      std::snprintf(line, sizeof line, "3 %.4f %.4f %.4f %.4f %.4f %.4f %.4f %.4f %.4f\n", x0, y0,
                    value(x0, y0), x1, y1, value(x1, y1), x0, y1, value(x0, y1));
      job += line;
    }
  }
  job += "0\n";
  for (int k = 0; k < 12; ++k) job += "\xAEtext\xAF\n";
  return job + "#JOB\n5 " + numbers + "\n\xAET\xAF \xAE\xAF 0\n0 0 0 4 3\n0 1\n"
               "\xAEmx\xAF \xAEkNm/m\xAF 0 10.00\n3 1 1 6.12\n0\n";
}

class ContourWithoutMemory : public ::testing::TestWithParam<const ContourEngine*> {
 protected:
  void SetUp() override {
    g_settings = default_plot_settings();
    use_contour_engine(GetParam());
  }
  void TearDown() override {
    region_store_limit_allocations(-1);
    use_contour_engine(nullptr);
  }
  // Runs the job with `allowed` allocations of the region store; returns
  // standard output and how many allocations the store made.
  std::string run(long allowed, long* used = nullptr) {
    std::remove(contour_.c_str());
    std::remove(numbers_.c_str());
    const std::string text = contour_then_number_plot(contour_, numbers_);
    TextReaderPtr job(text_reader_open_memory(text.data(), text.size()));
    region_store_limit_allocations(allowed);
    testing::internal::CaptureStdout();
    run_job_loop(job.get());
    const std::string out = testing_support::console_as_utf8(testing::internal::GetCapturedStdout());
    const long left = region_store_limit_allocations(-1);
    if (used != nullptr) *used = allowed - left;
    return out;
  }

  TempDir dir_;
  const std::string contour_ = dir_.file("kontur.plt");
  const std::string numbers_ = dir_.file("zahlen.plt");
};

TEST_P(ContourWithoutMemory, FailsWithTheMessageLeavesNoFileAndTheNextJobIsMade) {
  // Scratch space the engine keeps between plots grows on the first runs
  // only: the count of the third run is the one every later run makes.
  constexpr long kCounting = LONG_MAX / 2;
  long total = 0;
  for (int i = 0; i < 3; ++i) run(kCounting, &total);
  ASSERT_GT(total, 1);
  EXPECT_EQ(run(total), "");
  EXPECT_TRUE(file_exists(contour_));

  const struct {
    long allowed;
    const char* message;  // "" for any of the store's
  } cases[] = {
      {0, "Speichermangel: Conturenplots -> Bereichsspeicher\n"},
      {total / 3, ""},
      {total / 2, ""},
      {total - 1, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.allowed);
    const std::string out = run(c.allowed);
    if (*c.message != '\0') {
      EXPECT_EQ(out, c.message);
    } else {
      EXPECT_EQ(out.rfind("Speichermangel: Conturenplots -> ", 0), 0u) << out;
      EXPECT_EQ(out.find('\n'), out.size() - 1) << out;
    }
    EXPECT_FALSE(file_exists(contour_));
    EXPECT_TRUE(file_exists(numbers_));
    EXPECT_EQ(g_region_store.initialised, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Engine, ContourWithoutMemory,
                         ::testing::Values(&kLiteralEngine, &kFastEngine),
                         [](const ::testing::TestParamInfo<const ContourEngine*>& engine) {
                           return std::string(engine.param->name);
                         });

// ---- line ends -------------------------------------------------------------

// A run of jobs of every kind of statement: a contour plot whose title runs
// over two lines, a number plot, then records that fail with a message.
class LineEnds : public ::testing::TestWithParam<int> {
 protected:
  void TearDown() override { set_file_line_end(nullptr); }

  std::string job_text() const {
    std::string job = contour_then_number_plot(contour_, numbers_);
    job.replace(job.find("\xAET\xAF"), 3, "\xAE" "Erste\nZweite\xAF");
    return job + "#JOB\n7 " + dir_.file("unbekannt.plt") + "\n\xAET\xAF \xAE\xAF 0\n" +
           "#JOB\n5 " + dir_.file("kaputt.plt") + "\n\xAET\xAF \xAE\xAF 0\n0 0 0 4 3\n0 1\n\xAEmx\xAF x\n";
  }

  struct Run {
    std::string out;       // standard output
    std::string contour;   // the plot files, "" when missing
    std::string numbers;
  };
  Run run(const std::string& text) {
    std::remove(contour_.c_str());
    std::remove(numbers_.c_str());
    TextReaderPtr job(text_reader_open_memory(text.data(), text.size()));
    // Each run as a fresh program: a plot may leave a scale in the settings,
    // and the side of the next contour label carries over.
    g_settings = default_plot_settings();
    g_settings.conplo.flags = GetParam();  // filled areas, or labelled borders and extremes
    g_writer.contour = ContourLineState();
    testing::internal::CaptureStdout();
    run_job_loop(job.get());
    Run r;
    r.out = testing_support::console_as_utf8(testing::internal::GetCapturedStdout());
    r.contour = testing_support::read_file(contour_).value_or("");
    r.numbers = testing_support::read_file(numbers_).value_or("");
    return r;
  }

  TempDir dir_;
  const std::string contour_ = dir_.file("kontur.plt");
  const std::string numbers_ = dir_.file("zahlen.plt");
};

TEST_P(LineEnds, CrLfJobFileGivesTheSamePlotsAndMessages) {
  const Run lf = run(job_text());
  ASSERT_NE(lf.contour, "");
  ASSERT_NE(lf.numbers, "");
  ASSERT_NE(lf.out.find("unknown Typ"), std::string::npos) << lf.out;
  const Run crlf = run(with_crlf(job_text()));
  EXPECT_EQ(crlf.out, lf.out);
  EXPECT_EQ(crlf.contour, lf.contour);
  EXPECT_EQ(crlf.numbers, lf.numbers);
}

// Written on Windows, every LF of a plot, statements and texts alike, is a
// CR LF; nothing else changes.
TEST_P(LineEnds, CrLfPlotIsTheLfPlotWithCrBeforeEachLf) {
  set_file_line_end("\n");
  const Run lf = run(job_text());
  set_file_line_end("\r\n");
  const Run crlf = run(job_text());
  EXPECT_EQ(crlf.out, lf.out);
  EXPECT_EQ(crlf.contour, with_crlf(lf.contour));
  EXPECT_EQ(crlf.numbers, with_crlf(lf.numbers));
}

INSTANTIATE_TEST_SUITE_P(Contours, LineEnds, ::testing::Values(0, kConploBordersOnly | kConploExtremes),
                         [](const ::testing::TestParamInfo<int>& flags) {
                           return std::string(flags.param == 0 ? "Areas" : "Borders");
                         });

}  // namespace
