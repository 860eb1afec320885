// End-to-end tests of plotgen's job loop: the real binary in a temporary
// folder holding MAKEPLOT.JOB.
#include <gtest/gtest.h>

#include <string>

#include "test_support.h"

namespace {

using namespace testing_support;

class JobLoop : public ::testing::Test {
 protected:
  RunResult run(const std::string& job, EnvChanges env = {}) {
    write_file(dir_.file("MAKEPLOT.JOB"), job);
    env.emplace("TEMP", dir_.path());
    env.emplace("HOME", std::nullopt);
    env.emplace("DRAM", std::nullopt);
    env.emplace("VORKAGUI_TRACE", trace_path());
    return run_program(PLOTGEN_EXE, {}, env, dir_.path());
  }
  std::string trace_path() const { return dir_.file("trace.txt"); }
  std::string trace() const { return read_file(trace_path()).value_or(""); }
  TempDir dir_;
};

const std::string kFrame = "\xAET\xAF \xAE\xAF 0\n";

TEST_F(JobLoop, UnknownKindCreatesThenDeletesTheFile) {
  RunResult r = run("#JOB\n7 out7.plt\n" + kFrame);
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.out, "unknown Typ\n");
  EXPECT_FALSE(file_exists(dir_.file("out7.plt")));
}

TEST_F(JobLoop, NoJobLineMakesNoPlot) {
  RunResult r = run("JOB\n7 out7.plt\n" + kFrame);
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.out, "");
}

TEST_F(JobLoop, JobLineRestIsIgnored) {
  RunResult r = run("#JOB 9 ignored.plt\n7 taken.plt\n" + kFrame);
  EXPECT_EQ(r.out, "unknown Typ\n");
  EXPECT_NE(trace().find("\"T\""), std::string::npos) << "job label shown";
}

TEST_F(JobLoop, UnreadableKindOrNameIsReportedAndNotRunWithEarlierValues) {
  RunResult r = run("#JOB\n7 first.plt\n" + kFrame + "#JOB\nx second.plt\n" + kFrame +
                    "#JOB\n7 third.plt\n" + kFrame + "#JOB\n7\n");
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.out,
            "unknown Typ\nFormatfehler: JOB -> Typ\nunknown Typ\nFormatfehler: JOB -> Dateiname\n");
  EXPECT_FALSE(file_exists(dir_.file("second.plt")));
}

TEST_F(JobLoop, OverlongFileNameIsReportedAndTheJobSkipped) {
  RunResult r = run("#JOB\n7 " + std::string(300, 'n') + "\n" + kFrame + "#JOB\n7 ok.plt\n" + kFrame);
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_NE(r.out.find("Formatfehler: JOB -> Dateiname zu lang (300 Zeichen)"), std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("unknown Typ\n"), std::string::npos);
}

TEST_F(JobLoop, OutputThatCannotBeOpenedIsNamedAndSkipped) {
  RunResult r = run("#JOB\n7 missing/dir/out.plt\n" + kFrame + "#JOB\n7 b.plt\n" + kFrame);
  EXPECT_EQ(r.out, "missing/dir/out.plt\nunknown Typ\n");
  EXPECT_NE(trace().find("Fill_Message_(\"Dateieröffnungsfehler\")"), std::string::npos) << trace();
}

TEST_F(JobLoop, FailedJobNeverDeletesAFolderOrDevice) {
  // A name that is an existing folder cannot be opened for writing; nothing
  // of it is touched.
  RunResult r = run("#JOB\n7 .\n" + kFrame);
  EXPECT_EQ(r.out, ".\n");
  EXPECT_TRUE(file_exists(dir_.file("MAKEPLOT.JOB")));
}

TEST_F(JobLoop, MissingJobFileShowsThreeMessageLines) {
  EnvChanges env;
  env.emplace("TEMP", dir_.file("nowhere"));
  env.emplace("HOME", dir_.file("nohome"));
  env.emplace("DRAM", std::nullopt);
  env.emplace("VORKAGUI_TRACE", trace_path());
  RunResult r = run_program(PLOTGEN_EXE, {}, env, dir_.path());
  EXPECT_EQ(r.exit_code, 0);
  const std::string t = trace();
  EXPECT_NE(t.find("Init_Message_()\nFill_Message_(\"Sorry,\")\n"
                   "Fill_Message_(\"kann die Ploterstellungs-\")\n"
                   "Fill_Message_(\"auftragsdatei nicht öffnen.\")\nDraw_Message_()\n"),
            std::string::npos)
      << t;
  EXPECT_NE(t.find("Exit_Grafik_Mode_()"), std::string::npos);
}

TEST_F(JobLoop, JobFileUnderHomeKove) {
  TempDir home;
  ASSERT_EQ(system(("mkdir -p " + home.file("KOVE")).c_str()), 0);
  write_file(home.file("KOVE/MAKEPLOT.JOB"), "#JOB\n7 x.plt\n" + kFrame);
  EnvChanges env;
  env.emplace("TEMP", std::nullopt);
  env.emplace("HOME", home.path());
  RunResult r = run_program(PLOTGEN_EXE, {}, env, dir_.path());
  EXPECT_EQ(r.out, "unknown Typ\n");
}

TEST_F(JobLoop, HelpAndVersion) {
  RunResult help = run_program(PLOTGEN_EXE, {"--help"}, {}, dir_.path());
  EXPECT_EQ(help.exit_code, 0);
  EXPECT_NE(help.out.find("MAKEPLOT.JOB"), std::string::npos);
  RunResult version = run_program(PLOTGEN_EXE, {"--version"}, {}, dir_.path());
  EXPECT_EQ(version.out.rfind("plotgen ", 0), 0u);
}

}  // namespace
