// A write that fails at any byte never leaves a cut-off file that passes for
// a good one.
//
// The programs run under tests/support/file_size_limit: every write that
// would take a file past the chosen size fails with EFBIG, as on a full
// disk, and the test walks that size through the whole file. plotgen must
// then report the plot, of any kind, and delete it (and a limit of exactly
// the plot's size must still give the whole plot: the check is exact, not
// merely cautious);
// plotprops must leave the former settings file byte for byte as it was and
// leave no temporary file behind. Only regular files in a temporary folder
// are written; no device is ever named.
#include <gtest/gtest.h>

#include <csignal>

#include <filesystem>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "run_folder.h"
#include "test_support.h"

namespace {

using namespace testing_support;

// The example's job record of plot kind `kind` (the record of `like`, with
// the kind changed, when the example has none of its own), renamed to write
// `name`.
std::string example_job(int kind, int like, const std::string& name) {
  const std::string text = read_file(std::string(EXAMPLES_DIR) + "/basic/MAKEPLOT.JOB").value_or("");
  const std::string head = "#JOB\n" + std::to_string(like) + " ";
  const size_t start = text.find(head);
  if (start == std::string::npos) return "";
  const size_t name_end = text.find('\n', start + head.size());
  const size_t end = text.find("\n#JOB", name_end);
  const std::string body = text.substr(name_end, end == std::string::npos ? std::string::npos : end + 1 - name_end);
  return "#JOB\n" + std::to_string(kind) + " " + name + body;
}

// Sizes at which to cut a file of `size` bytes: both ends, every stdio
// buffer boundary, and an even spread in between.
std::vector<long> cut_points(long size) {
  std::set<long> cuts = {0, 1, size / 2, size - 1};
  for (long b = 4096; b <= size; b += 4096) cuts.insert({b - 1, b, b + 1});
  for (int i = 1; i < 24; ++i) cuts.insert(size * i / 24);
  std::vector<long> result;
  for (long c : cuts) {
    if (c >= 0 && c < size) result.push_back(c);
  }
  return result;
}

struct KindCase {
  int kind;
  int like;  // example record to take
};

void PrintTo(const KindCase& c, std::ostream* out) { *out << "kind " << c.kind; }

class PlotRunUnderLimit : public ::testing::Test {
 protected:
  // Runs plotgen on `job`; with `limit` >= 0 no file may grow past it.
  RunResult run(const std::string& job, long limit) {
    dir_.write("MAKEPLOT.JOB", job);
    if (limit < 0) return dir_.run(PLOTGEN_EXE, {}, dir_.environment());
    return dir_.run(FILE_SIZE_LIMIT_EXE, {std::to_string(limit), PLOTGEN_EXE}, dir_.environment());
  }
  size_t files_in_dir() const {
    return static_cast<size_t>(std::distance(std::filesystem::directory_iterator(dir_.path()),
                                             std::filesystem::directory_iterator()));
  }
  RunFolder dir_;
};

class PlotWriteFailure : public PlotRunUnderLimit, public ::testing::WithParamInterface<KindCase> {};

TEST_P(PlotWriteFailure, EveryCutFailsTheJobAndDeletesThePlot) {
  const KindCase c = GetParam();
  write_file(dir_.file("PLOTPROP.PPS"), read_file(std::string(EXAMPLES_DIR) + "/basic/PLOTPROP.PPS").value_or(""));
  const std::string job = example_job(c.kind, c.like, "plot.plt");
  ASSERT_FALSE(job.empty());
  const RunResult whole = run(job, -1);
  ASSERT_EQ(whole.exit_code, 0) << whole.err;
  const std::optional<std::string> plot = read_file(dir_.file("plot.plt"));
  ASSERT_TRUE(plot.has_value()) << whole.out;
  const long size = static_cast<long>(plot->size());
  ASSERT_GT(size, 1000);
  ASSERT_EQ(plot->substr(plot->size() - 6), "*EOI\n\n");

  for (long cut : cut_points(size)) {
    std::filesystem::remove(dir_.file("plot.plt"));
    const RunResult r = run(job, cut);
    EXPECT_EQ(r.exit_code, 0) << "cut at " << cut << ": " << r.err;
    EXPECT_FALSE(file_exists(dir_.file("plot.plt"))) << "cut at " << cut << " of " << size;
    EXPECT_NE(r.out.find("Schreibfehler: plot.plt\n"), std::string::npos) << "cut at " << cut << ": " << r.out;
    EXPECT_EQ(files_in_dir(), 2u) << "temporary file left behind, cut at " << cut;
  }

  std::filesystem::remove(dir_.file("plot.plt"));
  const RunResult exact = run(job, size);
  EXPECT_EQ(exact.out, whole.out);
  EXPECT_EQ(read_file(dir_.file("plot.plt")), plot);
}

// The older plot of the same name survives a cut anywhere, byte for byte:
// the new plot is written aside and never reaches the name.
// One kind is enough: every kind is written aside the same way.
TEST_F(PlotRunUnderLimit, EveryCutKeepsAnOlderPlotOfTheName) {
  const KindCase c = {13, 13};
  write_file(dir_.file("PLOTPROP.PPS"), read_file(std::string(EXAMPLES_DIR) + "/basic/PLOTPROP.PPS").value_or(""));
  const std::string job = example_job(c.kind, c.like, "plot.plt");
  const RunResult whole = run(job, -1);
  const long size = static_cast<long>(read_file(dir_.file("plot.plt")).value_or("").size());
  ASSERT_GT(size, 1000) << whole.out;
  // Shorter than any cut: the limit itself never hits the older plot.
  const std::string older = "vorka-Linara (1.0)A\nolder\n";
  for (long cut : cut_points(size)) {
    if (cut < static_cast<long>(older.size())) continue;
    write_file(dir_.file("plot.plt"), older);
    const RunResult r = run(job, cut);
    EXPECT_EQ(read_file(dir_.file("plot.plt")), older) << "cut at " << cut << " of " << size;
    EXPECT_EQ(files_in_dir(), 3u) << "temporary file left behind, cut at " << cut;
  }
}

// A run killed while it writes (here by SIGXFSZ at the file size limit,
// which nothing catches) cannot clean up, but it never touches the name: the
// older plot stays, and only its hidden temporary is left beside it.
TEST_F(PlotRunUnderLimit, KilledRunLeavesTheOlderPlot) {
  write_file(dir_.file("PLOTPROP.PPS"), read_file(std::string(EXAMPLES_DIR) + "/basic/PLOTPROP.PPS").value_or(""));
  write_file(dir_.file("MAKEPLOT.JOB"), example_job(13, 13, "plot.plt"));
  const std::string older = "vorka-Linara (1.0)A\nolder\n";
  write_file(dir_.file("plot.plt"), older);
  // ulimit -f counts blocks of 512 bytes: the plot (over 1000 bytes) is cut.
  const RunResult r = dir_.run("/bin/sh", {"-c", "ulimit -f 1 && exec \"$0\"", PLOTGEN_EXE}, dir_.environment());
  EXPECT_EQ(r.exit_code, 128 + SIGXFSZ) << r.out << r.err;
  EXPECT_EQ(read_file(dir_.file("plot.plt")), older);
  for (const auto& entry : std::filesystem::directory_iterator(dir_.path())) {
    const std::string name = entry.path().filename().string();
    if (name == "MAKEPLOT.JOB" || name == "PLOTPROP.PPS" || name == "plot.plt") continue;
    EXPECT_EQ(name.rfind(".plot.plt.", 0), 0u) << name;
  }
}

INSTANTIATE_TEST_SUITE_P(Kinds, PlotWriteFailure,
                         ::testing::Values(KindCase{1, 1}, KindCase{2, 2}, KindCase{3, 3}, KindCase{4, 4}, KindCase{13, 13}, KindCase{14, 13},
                                           KindCase{5, 5}),
                         [](const ::testing::TestParamInfo<KindCase>& kind) {
                           return "Kind" + std::to_string(kind.param.kind);
                         });

// plotprops saves through a temporary file that replaces the former one only
// when it was written whole.
class SettingsSaveFailure : public ::testing::Test {
 protected:
  SettingsSaveFailure() { std::filesystem::create_directory(work_); }

  RunResult save(long limit) {
    write_file(dir_.file("script.txt"), "press 3\npress 2\nanswer no\n");
    const EnvChanges env =
        isolated_environment(work_, {{"VORKAGUI_SCRIPT", dir_.file("script.txt")}, {"DRAM", dir_.file("nowhere")}});
    if (limit < 0) return run_in(work_, PLOTPROPS_EXE, {"POS1X"}, env);
    return run_in(work_, FILE_SIZE_LIMIT_EXE, {std::to_string(limit), PLOTPROPS_EXE, "POS1X"}, env);
  }

  size_t files_in_work() const {
    return static_cast<size_t>(
        std::distance(std::filesystem::directory_iterator(work_), std::filesystem::directory_iterator()));
  }

  TempDir dir_;
  std::string work_ = dir_.file("work");
  std::string file_ = work_ + "/POS1.PPS";
};

TEST_F(SettingsSaveFailure, EveryCutKeepsTheFormerFileByteForByte) {
  // Written by hand, so that the saved file differs from it in every line.
  const std::string former =
      "#TITLE\n\xAEHand geschrieben\xAF\n\xAE\xAF\n\xAE\xAF\n#ERFAS\n2 75 1 1 1 1 4097\n75 42 59.4 3 2\n"
      "#NUMPLO\n3 20 0\n";
  write_file(file_, former);
  const RunResult whole = save(-1);
  ASSERT_EQ(whole.exit_code, 0) << whole.err;
  const std::optional<std::string> saved = read_file(file_);
  ASSERT_TRUE(saved.has_value());
  ASSERT_NE(saved, former);
  const long size = static_cast<long>(saved->size());

  for (long cut : cut_points(size)) {
    write_file(file_, former);
    const RunResult r = save(cut);
    EXPECT_EQ(r.exit_code, 0) << "cut at " << cut << ": " << r.err;
    EXPECT_EQ(read_file(file_), former) << "cut at " << cut << " of " << size;
    EXPECT_NE(r.err.find("gespeichert werden:\nPOS1.PPS\n"), std::string::npos) << "cut at " << cut << ": " << r.err;
    EXPECT_EQ(files_in_work(), 1u) << "temporary file left behind, cut at " << cut;
  }

  write_file(file_, former);
  save(size);
  EXPECT_EQ(read_file(file_), saved);
}

}  // namespace
