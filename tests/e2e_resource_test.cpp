// Absurd sizes in a job file: a token, a string or a line of a thousand
// million bytes, counts of a thousand million. plotgen must refuse
// or stream them with memory that does not grow with them, and go on with
// the next job.
//
// The big job files are sparse: the gigabyte is a hole that reads as NUL
// bytes (a NUL is neither white space nor a delimiter, so it makes one long
// token, string or line) and takes no room on the disk.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "run_folder.h"
#include "test_support.h"

namespace {

using namespace testing_support;

constexpr std::streamoff kGigabyte = std::streamoff{1} << 30;

// Far below the sizes read, far above what plotgen needs (also under the
// sanitizers).
constexpr long kMemoryBoundKb = 100 * 1024;

// A job that makes a small plot of kind 5 named `name`.
std::string small_job(const std::string& name) {
  return "#JOB\n5 " + name + "\n\xAET\xAF \xAE\xAF 0\n0 0 0 4 3\n0 1\n\xAEmx\xAF \xAEkNm/m\xAF 0 10.00\n3 1 1 6.12\n0\n";
}

class ResourceRun : public ::testing::Test {
 protected:
  // Writes `head`, then `hole` NUL bytes as a hole, then `tail`.
  void write_job(const std::string& head, std::streamoff hole, const std::string& tail) {
    std::ofstream out(dir_.file("MAKEPLOT.JOB"), std::ios::binary | std::ios::trunc);
    out.write(head.data(), static_cast<std::streamsize>(head.size()));
    out.seekp(hole, std::ios::cur);
    const std::string end = tail.empty() ? std::string(1, '\n') : tail;  // a hole must end in data
    out.write(end.data(), static_cast<std::streamsize>(end.size()));
    out.close();
    ASSERT_TRUE(out) << "cannot write the job file";
  }

  RunResult run(int quarantine_mb = 8) {
    EnvChanges env = dir_.environment();
    // Under AddressSanitizer, freed memory is held back (256 MB by default)
    // to catch a use after free; the bound is about the program's own.
    const char* asan = std::getenv("ASAN_OPTIONS");
    env["ASAN_OPTIONS"] =
        std::string(asan != nullptr ? asan : "") + ":quarantine_size_mb=" + std::to_string(quarantine_mb);
    return dir_.run(PLOTGEN_EXE, {}, env, "", 600);
  }

  RunFolder dir_;
};

struct HugeCase {
  const char* name;
  std::string head;     // job file bytes before the NUL bytes
  std::streamoff size;  // how many
  std::string tail;     // after them
  const char* message;  // printed by plotgen ("" for none)
};

void PrintTo(const HugeCase& c, std::ostream* out) { *out << c.name; }

class GigabyteRun : public ResourceRun, public ::testing::WithParamInterface<HugeCase> {};

// Every case ends in a good job, which must still be made.
TEST_P(GigabyteRun, IsStreamedAndTheNextJobIsMade) {
  const HugeCase& c = GetParam();
  write_job(c.head, c.size, c.tail);
  const RunResult r = run();
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_NE(r.out.find(c.message), std::string::npos) << r.out;
  EXPECT_LT(r.max_rss_kb, kMemoryBoundKb);
  EXPECT_TRUE(file_exists(dir_.file("after.plt"))) << r.out;
  EXPECT_FALSE(file_exists(dir_.file("big.plt")));
}

INSTANTIATE_TEST_SUITE_P(
    Job, GigabyteRun,
    ::testing::Values(
        HugeCase{"FileNameToken", "#JOB\n5 ", kGigabyte, "\n" + small_job("after.plt"),
                 "Formatfehler: JOB -> Dateiname zu lang (1073741824 Zeichen)"},
        HugeCase{"TitleWithoutClosingQuote", "#JOB\n5 big.plt\n\xAE", kGigabyte,
                 "\xAF \xAE\xAF x\n" + small_job("after.plt"), ""},
        HugeCase{"LineBeforeTheFirstRecord", "", kGigabyte, "\n" + small_job("after.plt"), ""},
        HugeCase{"TitleBlockLine", "#JOB\n5 big.plt\n\xAET\xAF \xAE\xAF 1\n\xAE", kGigabyte,
                 "\xAF\n" + small_job("after.plt"), ""}),
    [](const ::testing::TestParamInfo<HugeCase>& huge) { return std::string(huge.param.name); });

// Counts that announce far more than the file holds end with the file (the
// reading eats whatever follows, as the count says, so nothing comes after).
TEST_F(ResourceRun, ThousandMillionCountsEndWithTheFile) {
  const struct {
    const char* name;
    std::string job;
    bool plot_kept;  // a number plot that ends at a bad row keeps its header
  } cases[] = {
      {"title-block lines", "#JOB\n5 big.plt\n\xAET\xAF \xAE\xAF 2147483647\n\xAE" "a\xAF", false},
      {"rows of a number plot", "#JOB\n5 big.plt\n\xAET\xAF \xAE\xAF 0\n0 0 0 4 3\n0 1000000000\n"
                                "\xAEmx\xAF \xAEkNm/m\xAF 0 10.00\n3 1 1 6.12\n0\n", true},
      {"corners of a contour piece", "#JOB\n1 big.plt\n\xAET\xAF \xAE\xAF 0\n1.0 0 0 1 1\n1\n"
                                     "1000000000 2  0 0  1 0  0 1\n0\n", false},
      {"limits of a banded contour plot", "#JOB\n2 big.plt\n\xAET\xAF \xAE\xAF 0\n1.0 0 0 1 1\n1\n"
                                          "1000000000 1 2 3\n0\n", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    write_file(dir_.file("MAKEPLOT.JOB"), c.job);
    const RunResult r = run();
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_LT(r.max_rss_kb, kMemoryBoundKb);
    EXPECT_EQ(file_exists(dir_.file("big.plt")), c.plot_kept) << r.out;
    std::remove(dir_.file("big.plt").c_str());
  }
}

// Each job shows its label on the progress sheet; the sheet must not keep
// every label it ever showed (that took 1.7 KB a job, 30 MB between the two
// runs here). Ten times the jobs may not need more than a little more memory:
// the growth between the runs, not the peak of one, shows a cost per job.
// AddressSanitizer's quarantine of freed memory fills over the jobs: it is
// kept small here and allowed for.
TEST_F(ResourceRun, TenTimesTheJobsNeedNoMoreMemory) {
  constexpr int kFewJobs = 2000, kManyJobs = 20000;
  constexpr int kQuarantineMb = 1;
  // About 110 bytes a job.
  const long growth_bound_kb = 2 * 1024 + (kAddressSanitizer ? kQuarantineMb * 1024 : 0);
  long peak_kb[2] = {0, 0};
  const int job_counts[2] = {kFewJobs, kManyJobs};
  for (int run_index = 0; run_index < 2; ++run_index) {
    std::string jobs;
    for (int i = 0; i < job_counts[run_index]; ++i) jobs += "#JOB\n7 x.plt\n\xAET\xAF \xAE\xAF 0\n";
    write_file(dir_.file("MAKEPLOT.JOB"), jobs);
    const RunResult r = run(kQuarantineMb);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_LT(r.max_rss_kb, kMemoryBoundKb);
    EXPECT_FALSE(file_exists(dir_.file("x.plt")));
    peak_kb[run_index] = r.max_rss_kb;
  }
  EXPECT_LT(peak_kb[1] - peak_kb[0], growth_bound_kb)
      << peak_kb[0] << " KB for " << kFewJobs << " jobs, " << peak_kb[1] << " KB for " << kManyJobs;
}

// Linux only: the address-space limit is a resource limit (setrlimit).
#ifndef _WIN32

// A contour plot whose regions need more memory than there is: a random
// field (a value drawn at every node, so every triangle falls into several
// bands and the regions fragment into pieces of a few triangles each) over
// kRandomNodes² nodes, under an address-space limit that plotgen's own
// start-up and a small plot fit in easily. The plot must fail with its
// message, not come out with regions missing, and the next job be made.
constexpr int kRandomNodes = 350;                  // 243 602 triangles
constexpr long kAddressSpaceBytes = 64L << 20;     // the random plot needs about 90 MB on one thread

std::string random_field_job(const std::string& name) {
  std::string job = "#JOB\n2 " + name + "\n\xAET\xAF \xAE\xAF 0\n1.0 0 0 30 30\n1\n"
                    "10 -9 -7 -5 -3 -1 1 3 5 7 9\n";
  std::mt19937 random(1);
  std::uniform_real_distribution<float> draw(-11.0f, 11.0f);
  std::vector<float> z(static_cast<size_t>(kRandomNodes) * kRandomNodes);
  for (float& value : z) value = draw(random);
  auto at = [&](int i, int j) { return z[static_cast<size_t>(i) * kRandomNodes + j]; };
  char line[200];
  for (int i = 0; i + 1 < kRandomNodes; ++i) {
    for (int j = 0; j + 1 < kRandomNodes; ++j) {
      const float x0 = 0.1f * i, x1 = 0.1f * (i + 1), y0 = 0.1f * j, y1 = 0.1f * (j + 1);
      std::snprintf(line, sizeof line, "3 %.1f %.1f %.3f %.1f %.1f %.3f %.1f %.1f %.3f\n", x0, y0,
                    at(i, j), x1, y0, at(i + 1, j), x1, y1, at(i + 1, j + 1));
      job += line;
      std::snprintf(line, sizeof line, "3 %.1f %.1f %.3f %.1f %.1f %.3f %.1f %.1f %.3f\n", x0, y0,
                    at(i, j), x1, y1, at(i + 1, j + 1), x0, y1, at(i, j + 1));
      job += line;
    }
  }
  job += "0\n";
  for (int k = 0; k < 12; ++k) job += "\xAEtext\xAF\n";
  return job;
}

// On every thread count, the machine's own among them: memory may run out on
// any thread, while a worker builds a level or keeps a spent batch, and the
// plot must still fail with its message (a worker that let it escape ended
// the whole run). Sixteen threads, each run a few times, hit the workers'
// own allocations often enough to show that.
TEST_F(ResourceRun, AContourPlotWithoutMemoryFailsAndTheNextJobIsMade) {
  if (kAddressSanitizer) {
    GTEST_SKIP() << "AddressSanitizer reserves terabytes of address space: no address-space limit "
                  "can be set for this run";
  }
  write_file(dir_.file("MAKEPLOT.JOB"), random_field_job("big.plt") + small_job("after.plt"));
  const std::optional<std::string> thread_counts[] = {std::nullopt, "1", "2", "16", "16", "16"};
  for (const std::optional<std::string>& threads : thread_counts) {
    SCOPED_TRACE("Q5_THREADS=" + threads.value_or("(unset)"));
    std::remove(dir_.file("after.plt").c_str());
    const EnvChanges env = dir_.environment({{"Q5_CONTOUR_ENGINE", std::nullopt}, {"Q5_THREADS", threads}});
    const RunResult r =
        dir_.run(ADDRESS_SPACE_LIMIT_EXE, {std::to_string(kAddressSpaceBytes), PLOTGEN_EXE}, env, "", 120);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_NE(r.out.find("Speichermangel: Conturenplots -> "), std::string::npos) << r.out;
    EXPECT_FALSE(file_exists(dir_.file("big.plt")));
    EXPECT_TRUE(file_exists(dir_.file("after.plt"))) << r.out;
  }
}

#endif  // _WIN32

}  // namespace
