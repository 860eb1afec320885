// plot_output_test.cpp — what plotconv and plotsvg do with the names they are
// given: only a regular file is read, only a regular file (or what a link
// names) is replaced, never the input itself; and the output goes through
// the file layer's writer, whose steps a test can replace.
#include "plot_output.h"

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "file_places_test_support.h"
#include "plot_reader.h"
#include "svg_canvas.h"
#include "test_sheet.h"
#include "test_support.h"

namespace {

using namespace testing_support;

const std::string kTestData = VIEWER_TESTDATA;

struct Program {
  const char* name;
  std::string exe;
};
const Program kPrograms[] = {{"plotconv", PLOTCONV_EXE}, {"plotsvg", PLOTSVG_EXE}};

mode_t mode_of(const std::string& path, bool follow = true) {
  struct stat st;
  const int rc = follow ? stat(path.c_str(), &st) : lstat(path.c_str(), &st);
  return rc == 0 ? st.st_mode : 0;
}

// The names in a folder, in order.
std::vector<std::string> sorted_names_in(const std::string& folder) {
  std::vector<std::string> names = names_in(folder);
  std::sort(names.begin(), names.end());
  return names;
}

// A folder holding the plot "in.plt", a folder "folder.svg" and a FIFO
// "fifo.svg", and whatever a case puts beside them.
class PlotFolder : public ::testing::Test {
 protected:
  PlotFolder() {
    write_file(dir_.file("in.plt"), plot_);
    std::filesystem::create_directory(dir_.file("folder.svg"));
    mkfifo(dir_.file("fifo.svg").c_str(), 0600);
  }
  RunResult convert(const Program& program, const std::string& input, const std::string& output) {
    return run_program(program.exe, {input, output}, {}, dir_.path(), "", 20);
  }
  TempDir dir_;
  const std::string plot_ = read_file(kTestData + "/area_hole.plt").value_or("");
};

// A folder, a FIFO or a device as the output is refused and left as it was;
// nothing is read from the input first, and no temporary stays behind.
TEST_F(PlotFolder, AnOutputThatIsNoFileIsRefusedAndLeftAlone) {
  struct Case {
    std::string output;
    const char* says;  // UTF-8
    bool (*still)(mode_t);
  };
  std::vector<Case> cases = {
      {"folder.svg", "folder.svg ist ein Ordner, keine Datei: nicht geschrieben\n",
       [](mode_t m) { return S_ISDIR(m); }},
      {"fifo.svg", "fifo.svg ist eine FIFO (benannte Pipe), keine Datei: nicht geschrieben\n",
       [](mode_t m) { return S_ISFIFO(m); }},
  };
  // A device node of the test's own where one may be made, so that a fault
  // could only ever replace that; /dev/null where no one may replace it.
  if (mknod(dir_.file("null.svg").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0) {
    cases.push_back({"null.svg", "null.svg ist ein Gerät, keine Datei: nicht geschrieben\n", [](mode_t m) { return S_ISCHR(m); }});
  }
  if (geteuid() != 0) {
    cases.push_back({"/dev/null", "/dev/null ist ein Gerät, keine Datei: nicht geschrieben\n", [](mode_t m) { return S_ISCHR(m); }});
  }
  const std::vector<std::string> before = sorted_names_in(dir_.path());
  for (const Program& program : kPrograms) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(program.name) + " " + c.output);
      const RunResult run = convert(program, "in.plt", c.output);
      EXPECT_EQ(run.exit_code, 1);
      EXPECT_EQ(run.err, std::string(program.name) + ": " + c.says);
      const std::string path = c.output[0] == '/' ? c.output : dir_.file(c.output);
      EXPECT_TRUE(c.still(mode_of(path))) << std::oct << mode_of(path);
    }
  }
  EXPECT_EQ(sorted_names_in(dir_.path()), before);
  EXPECT_TRUE(sorted_names_in(dir_.file("folder.svg")).empty());
}

// An output that is a link stays a link, the file it names is replaced and
// keeps its mode.
TEST_F(PlotFolder, ALinkStaysALinkAndTheReplacedFileKeepsItsMode) {
  std::filesystem::create_directory(dir_.file("plans"));
  for (const Program& program : kPrograms) {
    SCOPED_TRACE(program.name);
    const std::string target = dir_.file("plans/plan.svg");
    write_file(target, "older picture");
    ASSERT_EQ(chmod(target.c_str(), 0640), 0);
    std::remove(dir_.file("link.svg").c_str());
    ASSERT_EQ(symlink("plans/plan.svg", dir_.file("link.svg").c_str()), 0);
    const RunResult run = convert(program, "in.plt", "link.svg");
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_TRUE(S_ISLNK(mode_of(dir_.file("link.svg"), false)));
    EXPECT_EQ(read_file(target).value_or("").rfind("<?xml", 0), 0u);
    EXPECT_EQ(mode_of(target) & 07777, mode_t{0640});
    EXPECT_EQ(sorted_names_in(dir_.file("plans")), std::vector<std::string>{"plan.svg"});
  }
}

// The input as the output, under any spelling, is refused: the plot file
// stays as it is.
TEST_F(PlotFolder, TheInputIsNeverTheOutput) {
  ASSERT_EQ(symlink("in.plt", dir_.file("soft.svg").c_str()), 0);
  ASSERT_EQ(link(dir_.file("in.plt").c_str(), dir_.file("hard.svg").c_str()), 0);
  for (const Program& program : kPrograms) {
    for (const std::string& output : {std::string("soft.svg"), std::string("hard.svg"), std::string("./soft.svg"), dir_.file("hard.svg")}) {
      SCOPED_TRACE(std::string(program.name) + " " + output);
      const RunResult run = convert(program, "in.plt", output);
      EXPECT_EQ(run.exit_code, 1);
      EXPECT_EQ(run.err, std::string(program.name) + ": " + output +
                           " ist die Eingabe selbst: nicht geschrieben (die Plotdatei bleibt, wie sie ist)\n");
      EXPECT_EQ(read_file(dir_.file("in.plt")).value_or(""), plot_);
    }
  }
  EXPECT_TRUE(S_ISLNK(mode_of(dir_.file("soft.svg"), false)));
}

// A folder, a FIFO or a device as the input is named; a FIFO is never
// waited on (plotconv reads a pipe as standard input, "-").
TEST_F(PlotFolder, AnInputThatIsNoFileIsNamed) {
  ASSERT_TRUE(S_ISFIFO(mode_of(dir_.file("fifo.svg"))));
  struct Case {
    std::string input;
    const char* says;  // UTF-8
  };
  const Case cases[] = {
      {"folder.svg", "folder.svg ist ein Ordner, keine Plotdatei\n"},
      {"fifo.svg", "fifo.svg ist eine FIFO (benannte Pipe), keine Plotdatei\n"},
      {"/dev/null", "/dev/null ist ein Gerät, keine Plotdatei\n"},
      {"missing.plt", "missing.plt: Datei nicht gefunden\n"},
  };
  for (const Program& program : kPrograms) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(program.name) + " " + c.input);
      const RunResult run = convert(program, c.input, "out.svg");
      EXPECT_EQ(run.exit_code, 1);
      EXPECT_EQ(run.err, std::string(program.name) + ": " + c.says);
      EXPECT_FALSE(file_exists(dir_.file("out.svg")));
    }
  }
}

// ---- the writer's steps through the seam ----------------------------------

int g_discarded = 0;
int fail_close(AsideFile* file) {
  aside_close(file);
  return 1;
}
int fail_put_in_place(AsideFile* file) {
  aside_discard(file);
  return 1;
}
void count_discard(AsideFile* file) {
  ++g_discarded;
  aside_discard(file);
}

TEST(PlotOutput, AFailedStepSaysSoAndTheOlderFileStays) {
  testing_support::InputFile input(test_sheet::test_plot(""));
  SvgCanvas canvas;
  PlotError error;
  ASSERT_EQ(convert_plot(input.stream(), &canvas, &error), 0) << error.message;
  TempDir dir;
  const std::string target = dir.file("plan.svg");
  struct Step {
    const char* name;
    AsideWriter files;
    std::string says;  // UTF-8
    int discarded;
  };
  const Step steps[] = {
      {"close", {aside_open, fail_close, aside_put_in_place, count_discard},
       "Schreibfehler in " + target + "; eine ältere Datei dieses Namens bleibt, wie sie war\n", 1},
      {"put in place", {aside_open, aside_close, fail_put_in_place, count_discard},
       target + " kann nicht an seinen Platz gebracht werden; eine ältere Datei dieses Namens bleibt, wie sie war\n", 0},
      {"on disk", kAsideOnDisk, "", 0},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    write_file(target, "older picture");
    g_discarded = 0;
    testing::internal::CaptureStderr();
    const int rc = write_plot_output(canvas, target, "plotconv", s.files);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(rc, s.says.empty() ? 0 : 1);
    EXPECT_EQ(said, s.says.empty() ? "" : "plotconv: " + s.says);
    EXPECT_EQ(g_discarded, s.discarded);
    const std::string now = read_file(target).value_or("");
    if (s.says.empty()) {
      EXPECT_EQ(now.rfind("<?xml", 0), 0u);
    } else {
      EXPECT_EQ(now, "older picture");
    }
    EXPECT_EQ(sorted_names_in(dir.path()), std::vector<std::string>{"plan.svg"});
  }
}

}  // namespace
