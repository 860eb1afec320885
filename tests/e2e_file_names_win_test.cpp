// e2e_file_names_win_test.cpp — the programs on Windows with file names that
// code page 850 lacks: a user called Łukasz, a project folder "Łódź €", a
// drawings folder "図面". Each place a name enters (TEMP, HOME, USERPROFILE,
// DRAM, the component, the current folder, the arguments of plotconv,
// plotsvg and prefixcat) gets such a folder, and the file there must be
// found, read or written, not a name with '?' in its place. Also plot and
// converter output that another program holds open: it is named as in use,
// and the older file stays.
//
// The test speaks UTF-8 (run_program_utf8, std::filesystem::u8path) so that
// the names reach the programs in UTF-16 as Windows gives them.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "test_support.h"

namespace fs = std::filesystem;
using testing_support::EnvChanges;
using testing_support::RunResult;
using testing_support::run_program_utf8;
using testing_support::TempDir;

namespace {

// Ł, ó, ź, € and two CJK characters: every kind of character CP850 lacks
// (ó it has, as a control).
const char kFolderName[] = u8"Łódź € 図面";
const char kPlotName[] = "POS1_MX.PLT";  // the example's first plot
const char kPlotHeader[] = "vorka-Linara (1.0)A";

fs::path u8(const std::string& path) { return fs::u8path(path); }

std::optional<std::string> contents(const std::string& path) {
  std::FILE* f = _wfopen(u8(path).wstring().c_str(), L"rb");
  if (f == nullptr) return std::nullopt;
  std::string text;
  char buffer[4096];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) text.append(buffer, n);
  std::fclose(f);
  return text;
}

void put(const std::string& path, const std::string& bytes) {
  std::FILE* f = _wfopen(u8(path).wstring().c_str(), L"wb");
  ASSERT_NE(f, nullptr) << path;
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

std::string example(const char* name) {
  return testing_support::read_file(std::string(EXAMPLE_DIR "/") + name).value();
}

// The example's job file cut to its first plot: one plot shows a name is
// found as well as six, in a sixth of the time.
std::string one_plot_job() {
  const std::string job = example("MAKEPLOT.JOB");
  const size_t second = job.find("#JOB", 1);
  return second == std::string::npos ? job : job.substr(0, second);
}

// The names left in `folder`; a temporary that stayed behind shows here.
std::vector<std::string> names_in(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(u8(folder))) names.push_back(entry.path().filename().u8string());
  return names;
}

class FileNames : public testing::Test {
 protected:
  // A folder of that name below `under` (made, with its parents).
  std::string folder(const std::string& under) {
    const std::string path = dir.path() + "\\" + under + "\\" + kFolderName;
    fs::create_directories(u8(path));
    return path;
  }

  // plotgen for component DECKE1 in `cwd`, with the environment `env` and
  // nothing else of the test's own: no HOME, TEMP and DRAM unless given.
  RunResult plotgen(const std::string& cwd, EnvChanges env) {
    for (const char* name : {"TEMP", "HOME", "DRAM"}) env.emplace(name, std::nullopt);
    // The title block names the project, which is otherwise the folder's name.
    env.emplace("VORKAGUI_PROJECT", std::string("Buerohaus"));
    return run_program_utf8(PLOTGEN_EXE, {"DECKE1"}, env, cwd);
  }

  // The plot a run made in an ASCII folder with the job in TEMP and the
  // settings from `dram` (none: the built-in ones).
  std::string reference_plot(const std::optional<std::string>& dram) {
    const std::string out = dir.path() + "\\reference" + std::to_string(++references);
    const std::string temp = out + "\\temp";
    fs::create_directories(u8(temp));
    put(temp + "\\MAKEPLOT.JOB", one_plot_job());
    const RunResult run = plotgen(out, {{"TEMP", temp}, {"DRAM", dram}});
    EXPECT_EQ(run.exit_code, 0) << run.out << run.err;
    return contents(out + "\\" + kPlotName).value_or("<missing>");
  }

  std::string ascii_folder(const std::string& name) {
    const std::string path = dir.path() + "\\" + name;
    fs::create_directories(u8(path));
    return path;
  }

  TempDir dir;
  int references = 0;
};

// Each place the job file is looked for, in a folder CP850 lacks.
struct JobPlace {
  const char* variable;  // holds the folder
  const char* tail;      // where the job file lies below it
};
const JobPlace kJobPlaces[] = {
    {"TEMP", "\\MAKEPLOT.JOB"},
    {"HOME", "\\KOVE\\MAKEPLOT.JOB"},
    {"USERPROFILE", "\\KOVE\\MAKEPLOT.JOB"},  // when HOME is not set
};

TEST_F(FileNames, JobFileIsFoundInEachPlaceThatCp850Lacks) {
  const std::string reference = reference_plot(std::nullopt);
  for (const JobPlace& place : kJobPlaces) {
    SCOPED_TRACE(place.variable);
    const std::string home = folder(place.variable);
    fs::create_directories(u8(home + "\\KOVE"));
    put(home + place.tail, one_plot_job());
    const std::string out = ascii_folder(std::string("out_") + place.variable);
    const RunResult run = plotgen(out, {{place.variable, home}});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(contents(out + "\\" + kPlotName), reference) << run.out;
  }
}

TEST_F(FileNames, DesktopSettingsAreReadFromADramFolderThatCp850Lacks) {
  const std::string dram = folder("Desktop");
  put(dram + "\\PLOTPROP.PPS", example("PLOTPROP.PPS"));
  const std::string shallow = ascii_folder("settings");
  put(shallow + "\\PLOTPROP.PPS", example("PLOTPROP.PPS"));
  const std::string with_settings = reference_plot(shallow);
  // Only settings that change the plot show that they were read.
  ASSERT_NE(with_settings, reference_plot(std::nullopt));

  const std::string temp = ascii_folder("temp");
  put(temp + "\\MAKEPLOT.JOB", one_plot_job());
  const std::string out = ascii_folder("out");
  const RunResult run = plotgen(out, {{"TEMP", temp}, {"DRAM", dram}});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(contents(out + "\\" + kPlotName), with_settings) << run.out;
}

TEST_F(FileNames, ComponentSettingsOfAComponentNameThatCp850LacksAreRead) {
  // The component file is the name's first four characters (not bytes)
  // and ".PPS", in the current folder.
  const std::string out = ascii_folder("out");
  put(out + u8"\\Łź€図.PPS", example("PLOTPROP.PPS"));
  const std::string temp = ascii_folder("temp");
  put(temp + "\\MAKEPLOT.JOB", one_plot_job());
  EnvChanges env = {{"TEMP", temp}, {"HOME", std::nullopt}, {"DRAM", std::nullopt},
                    {"VORKAGUI_PROJECT", std::string("Buerohaus")}, {"VORKAGUI_COMPONENT", std::string("DECKE1")}};
  const RunResult run = run_program_utf8(PLOTGEN_EXE, {u8"Łź€図面1"}, env, out);
  ASSERT_EQ(run.exit_code, 0) << run.err;
  const std::string shallow = ascii_folder("settings");
  put(shallow + "\\PLOTPROP.PPS", example("PLOTPROP.PPS"));
  EXPECT_EQ(contents(out + "\\" + kPlotName), reference_plot(shallow)) << run.out;
}

TEST_F(FileNames, PlotsAreWrittenIntoACurrentFolderThatCp850Lacks) {
  const std::string temp = ascii_folder("temp");
  put(temp + "\\MAKEPLOT.JOB", one_plot_job());
  const std::string out = folder("Projekte");
  const RunResult run = plotgen(out, {{"TEMP", temp}});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(contents(out + "\\" + kPlotName), reference_plot(std::nullopt)) << run.out;
}

TEST_F(FileNames, AProjectFolderNameIsWrittenIntoTheTitleBlockWithQuestionMarksForWhatCp850Lacks) {
  // The project is the current folder's name when no other is given; the
  // plot is CP850, so Ł, ź, € and 図面 become '?' and ó stays (0xA2).
  const std::string temp = ascii_folder("temp");
  put(temp + "\\MAKEPLOT.JOB", one_plot_job());
  const std::string out = folder("Projekte");
  const RunResult run = plotgen(out, {{"TEMP", temp}, {"VORKAGUI_PROJECT", std::nullopt}});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  const std::string plot = contents(out + "\\" + kPlotName).value_or("");
  EXPECT_EQ(plot.rfind(kPlotHeader, 0), 0u) << run.out;
  EXPECT_NE(plot.find("Projekt: ?\xA2" "d? ? ??"), std::string::npos);
}

TEST_F(FileNames, PlotconvAndPlotsvgReadAndWriteNamesThatCp850Lacks) {
  const std::string where = folder("Projekte");
  put(where + u8"\\Plan €.PLT", reference_plot(std::nullopt));
  for (const char* program : {PLOTCONV_EXE, PLOTSVG_EXE}) {
    SCOPED_TRACE(program);
    const std::string svg = where + u8"\\Plan 図.svg";
    fs::remove(u8(svg));
    const RunResult run = run_program_utf8(program, {where + u8"\\Plan €.PLT", svg}, {}, dir.path());
    ASSERT_EQ(run.exit_code, 0) << run.out << run.err;
    EXPECT_NE(contents(svg).value_or("").find("<svg"), std::string::npos);
  }
}

TEST_F(FileNames, PrefixcatReadsNamesThatCp850Lacks) {
  const std::string where = folder("Projekte");
  put(where + u8"\\Łź€.txt", "eins\n");
  const RunResult run = run_program_utf8(PREFIXCAT_EXE, {">", where + u8"\\Łź€.txt"}, {}, dir.path());
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(testing_support::without_crlf(run.out), ">eins\n");
}

TEST_F(FileNames, PlotconvNamesAMissingInputWithTheCharactersCp850Has) {
  // A message is CP850: what the code page lacks shows as '?', the rest as
  // it is; the name itself was looked for unchanged.
  const RunResult run = run_program_utf8(PLOTCONV_EXE, {dir.path() + u8"\\Łódź.PLT", dir.path() + "\\x.svg"}, {},
                                         dir.path());
  EXPECT_NE(run.exit_code, 0);
  EXPECT_NE(run.err.find("?\xA2" "d?.PLT: Datei nicht gefunden"), std::string::npos) << run.err;
}

TEST_F(FileNames, APlotHeldOpenByAnotherProgramIsNamedAsInUseAndStays) {
  const std::string temp = ascii_folder("temp");
  put(temp + "\\MAKEPLOT.JOB", one_plot_job());
  const std::string out = folder("Projekte");
  const std::string plot = out + "\\" + kPlotName;
  put(plot, "the older plot\n");
  RunResult run;
  {
    testing_support::FileHeldOpen viewer(plot);
    ASSERT_TRUE(viewer.held());
    run = plotgen(out, {{"TEMP", temp}});
  }
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_NE(run.out.find(std::string("Plan nicht erstellt: ") + kPlotName +
                         " wird von einem anderen Programm benutzt"),
            std::string::npos)
      << run.out;
  EXPECT_EQ(run.out.find("Schreibfehler"), std::string::npos) << run.out;
  EXPECT_EQ(contents(plot), "the older plot\n");
  EXPECT_EQ(names_in(out), std::vector<std::string>{kPlotName});
}

TEST_F(FileNames, APlotconvOutputHeldOpenIsNamedAsInUseAndStays) {
  const std::string where = folder("Projekte");
  put(where + "\\in.PLT", reference_plot(std::nullopt));
  const std::string svg = where + "\\out.svg";
  put(svg, "older");
  RunResult run;
  {
    testing_support::FileHeldOpen viewer(svg);
    ASSERT_TRUE(viewer.held());
    run = run_program_utf8(PLOTCONV_EXE, {where + "\\in.PLT", svg}, {}, dir.path());
  }
  EXPECT_NE(run.exit_code, 0);
  EXPECT_NE(run.err.find("out.svg wird von einem anderen Programm benutzt"), std::string::npos) << run.err;
  EXPECT_EQ(contents(svg), "older");
  EXPECT_EQ(names_in(where).size(), 2u);
}

}  // namespace
