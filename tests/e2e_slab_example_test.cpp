// End-to-end test of the slab example, run as scripts/run-example.sh runs it:
// slabgen writes the two job folders, plotgen makes every plot of both runs
// (desktop settings: filled contours; component settings: boundaries only)
// and plotsvg draws each plot. The whole example runs once for the suite.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "run_folder.h"
#include "test_support.h"

namespace {

using namespace testing_support;

const char kComponent[] = "DECKE1";

struct PlotCase {
  const char* folder;  // "" the first run, "borders" the second
  const char* file;
  const char* kind_code;  // header line 5
  const char* sheet;      // header line 3: the sheet of the settings, cm
  const char* scale;      // scale line of the title block
  bool areas;             // filled regions (contour plots only)
};

// A2 for contour plots, A1 for the others, the scale computed to fit.
const PlotCase kPlots[] = {
    {"", "POS1_ZONEN_ASU.PLT", "1001", "59.400002 42.000000", "M: 1:25", true},
    {"", "POS1_MY.PLT", "1001", "59.400002 42.000000", "M: 1:25", true},
    {"", "POS1_ASO.PLT", "1002", "84.099998 59.400002", "M: 1:17", false},
    {"", "POS1_ASU.PLT", "1002", "84.099998 59.400002", "M: 1:17", false},
    {"", "POS1_ASU_GESAMT.PLT", "1002", "84.099998 59.400002", "M: 1:17", false},
    {"", "POS1_MOMENTE.PLT", "1005", "84.099998 59.400002", "M: 1:17", false},
    {"borders", "POS1_MY_LINIEN.PLT", "1001", "59.400002 42.000000", "M: 1:25", false},
    {"borders", "POS1_MXY_LINIEN.PLT", "1001", "59.400002 42.000000", "M: 1:25", false},
};

struct RunOutcome {
  RunResult generator;
  RunResult first;    // plotgen in the main folder
  RunResult borders;  // plotgen in the borders folder
};

class SlabExample : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = std::make_unique<RunFolder>();
    outcome_ = std::make_unique<RunOutcome>();
    outcome_->generator = dir_->run(SLABGEN_EXE, {dir_->path(), kComponent}, {});
    outcome_->first = run_plotgen(dir_->path());
    outcome_->borders = run_plotgen(dir_->file("borders"));
  }
  static void TearDownTestSuite() {
    outcome_.reset();
    dir_.reset();
  }

  static RunResult run_plotgen(const std::string& folder) { return run_plotgen(folder, dir_->path()); }
  static RunResult run_plotgen(const std::string& folder, const std::string& desktop) {
    const EnvChanges env = isolated_environment(folder, {{"DRAM", desktop},
                                                         {"VORKAGUI_COMPONENT", std::string(kComponent)},
                                                         {"VORKAGUI_PROJECT", std::string("Buerohaus")}});
    return run_in(folder, PLOTGEN_EXE, {kComponent}, env);
  }

  static std::string plot_path(const PlotCase& p) {
    return *p.folder == '\0' ? dir_->file(p.file) : dir_->file(std::string(p.folder) + "/" + p.file);
  }

  static std::unique_ptr<RunFolder> dir_;
  static std::unique_ptr<RunOutcome> outcome_;
};

std::unique_ptr<RunFolder> SlabExample::dir_;
std::unique_ptr<RunOutcome> SlabExample::outcome_;

bool contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

TEST_F(SlabExample, EveryJobSucceedsQuietly) {
  ASSERT_EQ(outcome_->generator.exit_code, 0) << outcome_->generator.err;
  EXPECT_EQ(outcome_->generator.out, "");
  for (const RunResult* run : {&outcome_->first, &outcome_->borders}) {
    EXPECT_EQ(run->exit_code, 0);
    EXPECT_EQ(run->out, "") << "plotgen reports a faulty job";
  }
}

TEST_F(SlabExample, EveryPlotIsCompleteOnTheSheetOfItsSettings) {
  for (const PlotCase& p : kPlots) {
    const std::optional<std::string> text = read_written_file(plot_path(p));
    ASSERT_TRUE(text.has_value()) << p.file << " is missing";
    const std::vector<std::string> lines = split_lines(*text);
    ASSERT_GT(lines.size(), 5u) << p.file;
    EXPECT_EQ(lines[0], "vorka-Linara (1.0)A") << p.file;
    EXPECT_EQ(lines[2], p.sheet) << p.file;
    EXPECT_EQ(lines[4], p.kind_code) << p.file;
    EXPECT_TRUE(contains(*text, p.scale)) << p.file;
    EXPECT_TRUE(contains(*text, "Bauteil: DECKE1")) << p.file;
    EXPECT_EQ(text->substr(text->size() - 6), "*EOI\n\n") << p.file << " ends early";
  }
}

// The borders run took the component settings file, the first run the
// desktop file: filled regions there, labelled boundaries here.
TEST_F(SlabExample, EachRunTookItsOwnSettingsFile) {
  for (const PlotCase& p : kPlots) {
    if (std::string(p.kind_code) != "1001") continue;
    const std::string text = read_written_file(plot_path(p)).value_or("");
    EXPECT_EQ(contains(text, "-area / "), p.areas) << p.file;
    // Boundaries carry their level numbers, in the contour font (3) centred
    // on the line (reference 5).
    EXPECT_EQ(contains(text, " 3 0 0 5 "), !p.areas) << p.file;
  }
}

// The words of a text: split at blanks, line ends and the «» delimiters.
std::vector<std::string> words_of(const std::string& text) {
  std::vector<std::string> words;
  std::string word;
  for (char c : text + ' ') {
    if (c == ' ' || c == '\n' || c == '\xAE' || c == '\xAF') {
      if (!word.empty()) words.push_back(word);
      word.clear();
    } else {
      word += c;
    }
  }
  return words;
}

// The texts of a plot file: what stands between « and ».
std::string quoted_texts_of(const std::string& plot) {
  std::string texts;
  for (size_t open = plot.find('\xAE'); open != std::string::npos; open = plot.find('\xAE', open)) {
    const size_t close = plot.find('\xAF', open);
    if (close == std::string::npos) break;
    texts += plot.substr(open + 1, close - open - 1) + '\n';
    open = close;
  }
  return texts;
}

// "-0", "-0.0", "-0.00" and so on.
bool is_zero_with_minus(const std::string& word) {
  return word.size() > 1 && word[0] == '-' && word[1] == '0' &&
         word.find_first_not_of("0.", 1) == std::string::npos;
}

// A value that rounds to zero reads "0.00" in the job files and "0.0" in the
// plots, never "-0.00" or "-0.0": a minus sign would claim a value of its own.
TEST_F(SlabExample, NoValueIsAZeroWithAMinusSign) {
  std::vector<std::pair<std::string, std::string>> texts;  // file, its values
  for (const char* job : {"MAKEPLOT.JOB", "borders/MAKEPLOT.JOB"}) {
    texts.emplace_back(job, read_file(dir_->file(job)).value_or(""));
  }
  // In a plot file only the texts are values; the statements' coordinates and
  // directions are plotgen's own.
  for (const PlotCase& p : kPlots) {
    texts.emplace_back(p.file, quoted_texts_of(read_written_file(plot_path(p)).value_or("")));
  }
  for (const auto& [file, text] : texts) {
    ASSERT_FALSE(text.empty()) << file;
    int signed_zeros = 0;
    for (const std::string& word : words_of(text)) {
      if (is_zero_with_minus(word)) ++signed_zeros;
    }
    EXPECT_EQ(signed_zeros, 0) << file;
  }
}

// The job files and settings files of both runs as Windows programs write
// them: the same plots, byte for byte, and the same (empty) output.
TEST_F(SlabExample, CrLfJobAndSettingsFilesGiveTheSamePlots) {
  const std::string crlf = dir_->file("crlf");
  std::filesystem::create_directories(crlf + "/borders");
  const std::string files[] = {"MAKEPLOT.JOB", "PLOTPROP.PPS", "borders/MAKEPLOT.JOB",
                               std::string("borders/") + std::string(kComponent).substr(0, 4) + ".PPS"};
  for (const std::string& file : files) {
    const std::optional<std::string> text = read_file(dir_->file(file));
    ASSERT_TRUE(text.has_value()) << file;
    ASSERT_NE(text->find('\n'), std::string::npos) << file;
    write_file(crlf + "/" + file, with_crlf(without_crlf(*text)));
  }
  const RunResult first = run_plotgen(crlf, crlf);
  const RunResult borders = run_plotgen(crlf + "/borders", crlf);
  EXPECT_EQ(first.exit_code, 0);
  EXPECT_EQ(first.out, outcome_->first.out);
  EXPECT_EQ(borders.out, outcome_->borders.out);
  for (const PlotCase& p : kPlots) {
    const std::string made = crlf + "/" + (*p.folder == '\0' ? "" : std::string(p.folder) + "/") + p.file;
    const std::optional<std::string> plot = read_written_file(made);
    ASSERT_TRUE(plot.has_value()) << made;
    EXPECT_TRUE(*plot == read_written_file(plot_path(p)).value_or("")) << p.file << " differs";
  }
}

TEST_F(SlabExample, EveryPlotConvertsToSvg) {
  for (const PlotCase& p : kPlots) {
    const std::string svg = dir_->file(std::string("svg_") + p.file + ".svg");
    const RunResult r = dir_->run(PLOTSVG_EXE, {plot_path(p), svg}, {});
    EXPECT_EQ(r.exit_code, 0) << p.file << ": " << r.err;
    EXPECT_TRUE(contains(read_file(svg).value_or(""), "<svg")) << p.file;
  }
}

}  // namespace
