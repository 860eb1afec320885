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

// ---- every failed job says which and why ----------------------------------

// How the table's runs write their plots: as the program does, except that
// the output named "bad.plt" meets the fault the case asks for.
int g_open_result = kAsideOpened;  // what opening bad.plt gives
bool g_close_fails = false;        // closing bad.plt reports a write error
bool g_put_fails = false;          // putting bad.plt in place fails

bool is_bad(const std::string& target) {
  return target.size() >= 7 && target.compare(target.size() - 7, 7, "bad.plt") == 0;
}
int open_plot(const char* name, AsideFile* file) {
  if (is_bad(name) && g_open_result != kAsideOpened) return g_open_result;
  return aside_open(name, file);
}
int close_plot(AsideFile* file) {
  const int rc = aside_close(file);
  return g_close_fails && is_bad(file->target) ? 1 : rc;
}
int put_plot(AsideFile* file) {
  if (!g_put_fails || !is_bad(file->target)) return aside_put_in_place(file);
  aside_discard(file);
  return 1;
}
const PlotFiles kFaultyPlotFiles = {open_plot, close_plot, put_plot, aside_discard};

const std::string kFrame = "\xAET\xAF \xAE\xAF 0\n";
const std::string kLegendTexts = [] {
  std::string texts;
  for (int i = 0; i < 12; ++i) texts += "\xAE\xAF\n";
  return texts;
}();

std::string job(int kind, const std::string& rest) { return "#JOB\n" + std::to_string(kind) + " @\n" + rest; }
// A small reinforcement plot that is made.
std::string made_job(const std::string& name) {
  return "#JOB\n13 " + name + "\n" + kFrame + "0 0 0 4 3 \xAE" "cm\xAF\n3 1 1 0 1.5708 2.5 1.5 0\n0\n";
}

struct FailedJob {
  const char* name;
  std::string record;     // the failing record; @ stands for its output file
  std::string out;        // standard output as UTF-8, @ likewise
  int open_result = kAsideOpened;
  bool close_fails = false;
  bool put_fails = false;
  bool first = true;      // a plot is made before it
  bool last = true;       // and one after it
};

std::string with_name(std::string text, const std::string& name) {
  for (size_t at = text.find('@'); at != std::string::npos; at = text.find('@', at + name.size())) {
    text.replace(at, 1, name);
  }
  return text;
}

class FailedJobs : public ::testing::Test {
 protected:
  void SetUp() override { g_settings = default_plot_settings(); }
  void TearDown() override {
    g_open_result = kAsideOpened;
    g_close_fails = g_put_fails = false;
  }
  // Runs the failing record between the plots the case asks for and checks
  // the lines it printed, the tally and the files.
  void run(const FailedJob& c) {
    SCOPED_TRACE(c.name);
    const std::string bad = dir_.file("bad.plt");
    g_open_result = c.open_result;
    g_close_fails = c.close_fails;
    g_put_fails = c.put_fails;
    for (const char* name : {"first.plt", "last.plt"}) std::remove(dir_.file(name).c_str());
    const std::string text = (c.first ? made_job(dir_.file("first.plt")) : "") + with_name(c.record, bad) +
                             (c.last ? made_job(dir_.file("last.plt")) : "");
    TextReaderPtr reader(text_reader_open_memory(text.data(), text.size()));
    testing::internal::CaptureStdout();
    const JobTally tally = run_job_loop(reader.get(), kFaultyPlotFiles);
    const std::string out = testing_support::console_as_utf8(testing::internal::GetCapturedStdout());
    EXPECT_EQ(out, with_name(c.out, bad));
    EXPECT_EQ(tally.failed, 1);
    EXPECT_EQ(tally.made, int{c.first} + int{c.last});
    EXPECT_FALSE(file_exists(bad));
    EXPECT_EQ(file_exists(dir_.file("first.plt")), c.first);
    EXPECT_EQ(file_exists(dir_.file("last.plt")), c.last);
  }
  TempDir dir_;
};

const std::string kNotMade = "Plan nicht erstellt: @\n";

// The record frame and the output file.
TEST_F(FailedJobs, FrameAndOutputFaultsPrintTheirLinesAndLeaveNoPlot) {
  const std::string kUtf8 =
      "Formatfehler: JOB -> Text in UTF-8 statt CP850 gespeichert; umwandeln mit: "
      "iconv -f UTF-8 -t CP850 alt.job > MAKEPLOT.JOB\n";
  const std::string kBom =
      "Formatfehler: JOB -> UTF-8-Kennung (BOM) am Anfang der Auftragsdatei übergangen; "
      "die Datei muss CP850 sein\n";
  const std::string kUtf8Frame = "\xC2\xABPos. 1\xC2\xBB \xC2\xAB\xC2\xBB 0\n";
  const FailedJob cases[] = {
      {"kind", "#JOB\nx @\n" + kFrame, "Formatfehler: JOB -> Typ\n"},
      {"file name", "#JOB\n7", "Formatfehler: JOB -> Dateiname\n", kAsideOpened, false, false, true, false},
      {"file name too long", "#JOB\n7 " + std::string(300, 'n') + "\n" + kFrame,
       "Formatfehler: JOB -> Dateiname zu lang (300 Zeichen): " + std::string(40, 'n') + "...\n"},
      {"title-block line count", job(13, "\xAET\xAF \xAE\xAF x\n"),
       "Formatfehler: JOB -> Anzahl Schriftfeldzeilen\n" + kNotMade},
      {"UTF-8", job(13, kUtf8Frame), kUtf8 + kNotMade},
      {"UTF-8 with byte-order mark", "\xEF\xBB\xBF" + job(13, kUtf8Frame), kBom + kUtf8 + kNotMade,
       kAsideOpened, false, false, false},
      {"unknown kind", job(7, kFrame), "unknown Typ\n" + kNotMade},
      // What follows #JOB on its line is no kind and no name.
      {"rest of the job line", "#JOB 9 ignored.plt\n7 @\n" + kFrame, "unknown Typ\n" + kNotMade},
      // A real folder, left as it is (the plots before and after go into it).
      {"a folder", "#JOB\n13 " + dir_.path() + "\n" + kFrame,
       dir_.path() + "\nDateieröffnungsfehler (keine gewöhnliche Datei): " + dir_.path() + "\n"},
      {"not a regular file", job(13, kFrame), "@\nDateieröffnungsfehler (keine gewöhnliche Datei): @\n",
       kAsideNotRegular},
      {"not writable", job(13, kFrame), "@\nDateieröffnungsfehler (Datei schreibgeschützt): @\n",
       kAsideNotWritable},
      {"no new file in the folder", job(13, kFrame),
       "@\nDateieröffnungsfehler (im Ordner kann keine Datei angelegt werden): @\n", kAsideNoTemp},
      {"write error", made_job("@"), "Schreibfehler: @\n", kAsideOpened, true},
      {"put in place", made_job("@"), "Schreibfehler: @\n", kAsideOpened, false, true},
  };
  for (const FailedJob& c : cases) run(c);
}

// Lines before the first #JOB line are no job: nothing is made, nothing fails.
TEST_F(FailedJobs, TextWithoutAJobLineIsNoJob) {
  const std::string text = "JOB\n13 " + dir_.file("a.plt") + "\n" + kFrame + "0 0 0 4 3 \xAE" "cm\xAF\n0\n";
  TextReaderPtr reader(text_reader_open_memory(text.data(), text.size()));
  testing::internal::CaptureStdout();
  const JobTally tally = run_job_loop(reader.get(), kFaultyPlotFiles);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(tally.made, 0);
  EXPECT_EQ(tally.failed, 0);
  EXPECT_FALSE(file_exists(dir_.file("a.plt")));
}

// The data blocks: each fault's own line, then the one naming the job.
// Twelve empty legend texts follow every block, for the contour plots that
// finish their sheet after a fault.
TEST_F(FailedJobs, DataFaultsOfEveryKindAreNamedWithTheirJob) {
  const std::string sheet = "1.0 0 0 1 1\n1\n";  // scale line and style index of a contour plot
  const std::string rows = "0 0 0 4 3\n0 1\n\xAEmx\xAF \xAEkNm/m\xAF 0 ";  // of a number plot, up to its maximum
  const struct {
    int kind;
    std::string data;  // behind the frame
    const char* line;
  } faults[] = {
      {1, "1.0 0 0 1\n", "Formatfehler: Conturenplots -> Maßstab ff"},
      {1, "1.0 0 0 1 1\nx\n", "Formatfehler: Conturenplots -> Style-Index"},
      {1, sheet + "x\n", "Formatfehler: Conturenplots -> npoly"},
      {1, sheet + "3 x\n", "Formatfehler: Conturenplots -> con"},
      {1, sheet + "1 4\n", "Conturenplots -> Integer out of Limit"},
      {1, sheet + "3 0  0 0  1 0  x\n", "Formatfehler: Conturenplots -> Coordinates"},
      {1, sheet + "2 0 0 nan 0 0\n", "Formatfehler: Draw_Single_Line -> Werte"},
      {2, sheet + "x\n", "Formatfehler: Conturenplots -> nlimits"},
      {2, sheet + "0\n", "Conturenplots -> nlimits=0 out of Limit"},
      {2, sheet + "2 5.0 x\n", "Formatfehler: Conturengrenze 2"},
      {2, sheet + "1 5.0\n3 0 0 1  1 0 x\n", "Formatfehler: Conturenplots -> Werte"},
      {2, sheet + "1 5.0\n7\n", "Fehler: Conturenplots -> ungueltiger Code"},
      {3, "0 0 0 4\n", "Formatfehler: erf.as-plot -> Maßstab ff"},
      {13, "0 0 0 4 3 \xAE" "cm\xAF\n3 1 1 nan 1.5 2.5 1.5 0\n0\n", "Formatfehler: erf.as-plot -> Werte"},
      {5, "0 0 0 4\n", "Formatfehler: Zahlenplot -> Maßstab ff"},
      {5, rows + "nan\n3 1 1 6.12\n0\n", "Formatfehler: Zahlenplot -> Extremwerte"},
      {5, rows + "10.00\n3 1 nan 6.12\n0\n", "Formatfehler: Zahlenplot -> Werte"},
  };
  for (const auto& fault : faults) {
    run({fault.line, job(fault.kind, kFrame + fault.data + kLegendTexts), fault.line + ("\n" + kNotMade)});
  }
}

// ---- the contour engine's settings ------------------------------------------

TEST(EngineSettings, ValuesNotUnderstoodAreNamedOnStandardError) {
  const struct Case {
    const char* engine;   // Q5_CONTOUR_ENGINE, nullptr unset
    const char* threads;  // Q5_THREADS
    const char* err;
  } cases[] = {
      {nullptr, nullptr, ""},
      {"literal", "3", ""},
      {"fast", "", ""},
      {"schnell", nullptr,
       "plotgen: Q5_CONTOUR_ENGINE=\"schnell\" nicht verstanden (erwartet: fast oder literal), es gilt fast\n"},
      {nullptr, "vier",
       "plotgen: Q5_THREADS=\"vier\" nicht verstanden (erwartet: eine ganze Zahl ab 1), es gilt die Zahl "
       "der Prozessorkerne\n"},
      {"Literal", "0",
       "plotgen: Q5_CONTOUR_ENGINE=\"Literal\" nicht verstanden (erwartet: fast oder literal), es gilt fast\n"
       "plotgen: Q5_THREADS=\"0\" nicht verstanden (erwartet: eine ganze Zahl ab 1), es gilt die Zahl der "
       "Prozessorkerne\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.engine ? c.engine : "-") + " " + (c.threads ? c.threads : "-"));
    testing_support::set_env("Q5_CONTOUR_ENGINE", c.engine);
    testing_support::set_env("Q5_THREADS", c.threads);
    testing::internal::CaptureStderr();
    say_unknown_engine_settings();
    EXPECT_EQ(testing_support::console_as_utf8(testing::internal::GetCapturedStderr()), c.err);
  }
  testing_support::unset_env("Q5_CONTOUR_ENGINE");
  testing_support::unset_env("Q5_THREADS");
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
  const std::string closing = "Plan nicht erstellt: " + contour_ + "\n";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.allowed);
    const std::string out = run(c.allowed);
    if (*c.message != '\0') {
      EXPECT_EQ(out, c.message + closing);
    } else {
      // One line of the store's, then the one naming the job.
      EXPECT_EQ(out.rfind("Speichermangel: Conturenplots -> ", 0), 0u) << out;
      ASSERT_GT(out.size(), closing.size());
      EXPECT_EQ(out.substr(out.size() - closing.size()), closing);
      EXPECT_EQ(out.find('\n'), out.size() - closing.size() - 1) << out;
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
