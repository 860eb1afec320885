// e2e_job_faults_test.cpp — what the real plotgen says about job files it
// cannot use: a job file as a UTF-8 editor saves it, and contour engine
// settings it does not understand.
#include <gtest/gtest.h>

#include <string>

#include "cp850.h"
#include "e2e_job_loop_fixture.h"
#include "test_support.h"

namespace {

using namespace testing_support;

// One reinforcement job as a person types it in an editor: UTF-8 text.
const std::string kTypedJob =
    "#JOB\n13 a.plt\n«Decke über EG» «» 0\n0 0 0 4 3 «cm»\n3 1 1 0 1.5708 2.5 1.5 0\n0\n";

size_t count_of(const std::string& text, const std::string& piece) {
  size_t n = 0;
  for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++n;
  return n;
}

// Saved as UTF-8 with a byte-order mark, the job used to be passed over in
// silence; now each fault is named, and the file converted as the message
// says makes the plot.
TEST_F(JobLoop, JobFileSavedAsUtf8IsNamedAndConvertedItIsMade) {
  RunResult r = run("\xEF\xBB\xBF" + kTypedJob);
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.out,
            "Formatfehler: JOB -> UTF-8-Kennung (BOM) am Anfang der Auftragsdatei übergangen; "
            "die Datei muss CP850 sein\n"
            "Formatfehler: JOB -> Text in UTF-8 statt CP850 gespeichert; umwandeln mit: "
            "iconv -f UTF-8 -t CP850 alt.job > MAKEPLOT.JOB\n"
            "Plan nicht erstellt: a.plt\n");
  EXPECT_FALSE(file_exists(dir_.file("a.plt")));

  r = run(utf8_to_cp850(kTypedJob));
  EXPECT_EQ(r.out, "");
  const std::string plot = read_written_file(dir_.file("a.plt")).value_or("");
  EXPECT_EQ(plot.rfind("vorka-Linara (1.0)A\nDecke \x81" "ber EG\n", 0), 0u) << plot;
}

// Each setting not understood is named once, however many contour plots the
// run makes, and the plots are made with the default.
TEST_F(JobLoop, EngineSettingsNotUnderstoodAreNamedOncePerRun) {
  std::string legend;
  for (int i = 0; i < 12; ++i) legend += "\xAE\xAF\n";
  const std::string data = kFrame + "1.0 0 0 1 1\n1\n3 0  0 0  1 0  0 1\n0\n" + legend;
  const RunResult r = run("#JOB\n1 k1.plt\n" + data + "#JOB\n1 k2.plt\n" + data,
                          {{"Q5_THREADS", "vier"}, {"Q5_CONTOUR_ENGINE", "schnell"}});
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(count_of(r.err, "plotgen: Q5_THREADS=\"vier\" nicht verstanden"), 1u) << r.err;
  EXPECT_EQ(count_of(r.err, "plotgen: Q5_CONTOUR_ENGINE=\"schnell\" nicht verstanden"), 1u) << r.err;
  EXPECT_TRUE(file_exists(dir_.file("k1.plt")));
  EXPECT_TRUE(file_exists(dir_.file("k2.plt")));
}

}  // namespace
