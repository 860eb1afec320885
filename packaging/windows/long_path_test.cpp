// long_path_test.cpp — the programs with paths of more than 260 characters
// (MAX_PATH), which their manifests ask Windows to allow: the job file in a
// folder that deep, plots written below a folder whose full name takes most
// of that, plotconv reading and writing there; the desktop settings there
// too.
//
// The test itself creates and reads those folders through "\\?\" names, which
// need no manifest. Under Wine long names work with or without one, and no
// program starts in a current folder of more than 260 characters (nor on
// Windows without long paths enabled): the plots' own folder stays below it
// and the names in the job reach past it.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "test_support.h"

namespace fs = std::filesystem;
using testing_support::read_file;
using testing_support::run_program;
using testing_support::TempDir;

namespace {

const char* const kPlots[] = {"POS1_MX.PLT",  "POS1_ZONEN.PLT", "POS1_ASO.PLT",
                              "POS1_ASU.PLT", "POS1_AS.PLT",    "POS1_ZAHLEN.PLT"};

// A Windows path with backslashes, as a user or the analysis program gives it.
std::string backslashed(std::string path) {
  for (char& c : path) {
    if (c == '/') c = '\\';
  }
  return path;
}

// The same folder as the test reaches it past MAX_PATH.
fs::path extended(const std::string& path) { return fs::path(L"\\\\?\\" + fs::path(backslashed(path)).wstring()); }

// `base` with numbered folders of 60 characters below it until the path is
// longer than `length`; the folders are made.
std::string deep_folder(const std::string& base, size_t length) {
  std::string path = backslashed(base);
  for (int i = 1; path.size() <= length; ++i) {
    path += "\\Ordner_" + std::to_string(i) + "_abcdefghijklmnopqrstuvwxyz_0123456789_abcdefghijklm";
  }
  fs::create_directories(extended(path));
  return path;
}

void copy_in(const std::string& from, const std::string& folder, const std::string& name) {
  fs::copy_file(fs::path(from), extended(folder + "\\" + name), fs::copy_options::overwrite_existing);
}

std::string contents(const std::string& path) {
  std::string text;
  std::FILE* f = _wfopen(extended(path).c_str(), L"rb");
  if (f == nullptr) return "<missing>";
  char buffer[4096];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) text.append(buffer, n);
  std::fclose(f);
  return text;
}

// The example's plots as a run left them in folder `out` (each plot
// `prefix` + its name there).
std::vector<std::string> example_plots(const std::string& out, const std::string& prefix = "") {
  std::vector<std::string> plots;
  for (const char* plot : kPlots) plots.push_back(contents(out + "\\" + prefix + plot));
  return plots;
}

// Removes a folder and everything in it through its "\\?\" name, which
// std::filesystem's remove_all does not take.
void remove_tree(const std::wstring& folder) {
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &found);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      const std::wstring name = found.cFileName;
      if (name == L"." || name == L"..") continue;
      const std::wstring entry = folder + L"\\" + name;
      if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        remove_tree(entry);
      } else {
        DeleteFileW(entry.c_str());
      }
    } while (FindNextFileW(search, &found));
    FindClose(search);
  }
  RemoveDirectoryW(folder.c_str());
}

class LongPaths : public testing::Test {
 protected:
  void TearDown() override { remove_tree(extended(dir.path()).wstring()); }
  TempDir dir;
};

// The example's job file and settings in a folder of more than 300
// characters and in a short one.
class LongInputs : public LongPaths {
 protected:
  void SetUp() override {
    deep = deep_folder(dir.path() + "/deep", 300);
    ASSERT_GT(deep.size(), 300u);
    shallow = backslashed(dir.file("shallow"));
    fs::create_directories(dir.file("shallow"));
    for (const char* name : {"MAKEPLOT.JOB", "PLOTPROP.PPS"}) {
      copy_in(std::string(EXAMPLE_DIR "/") + name, deep, name);
      copy_in(std::string(EXAMPLE_DIR "/") + name, shallow, name);
    }
  }

  // The example's plots, made with the job file from `temp` and the settings
  // from `dram` (none: the built-in ones) in a fresh folder.
  std::vector<std::string> plots(const std::string& temp, const std::optional<std::string>& dram) {
    const std::string out = dir.file("out" + std::to_string(++runs));
    fs::create_directories(out);
    // The title block names the project, which is otherwise the folder's name.
    const auto run = run_program(PLOTGEN_EXE, {"DECKE1"},
                                 {{"TEMP", temp}, {"DRAM", dram}, {"HOME", std::nullopt},
                                  {"VORKAGUI_PROJECT", std::string("Buerohaus")}},
                                 out);
    EXPECT_EQ(run.exit_code, 0) << run.out << run.err;
    return example_plots(backslashed(out));
  }

  std::string deep, shallow;
  int runs = 0;
};

TEST_F(LongInputs, JobFileIsReadFromAFolderOfMoreThan260Characters) {
  const auto from_deep = plots(deep, shallow);
  const auto from_shallow = plots(shallow, shallow);
  for (size_t i = 0; i < from_deep.size(); ++i) {
    EXPECT_EQ(from_deep[i].rfind("vorka-Linara (1.0)A", 0), 0u) << kPlots[i] << " was not made";
    EXPECT_EQ(from_deep[i], from_shallow[i]) << kPlots[i];
  }
}

// The desktop's settings path is as long as %DRAM% makes it.
TEST_F(LongInputs, SettingsAreReadFromAFolderOfMoreThan260Characters) {
  const auto from_deep = plots(shallow, deep);
  const auto from_shallow = plots(shallow, shallow);
  // Only a settings file that changes the plots shows that it was read.
  ASSERT_NE(from_shallow, plots(shallow, std::nullopt));
  for (size_t i = 0; i < from_deep.size(); ++i) EXPECT_EQ(from_deep[i], from_shallow[i]) << kPlots[i];
}

TEST_F(LongPaths, PlotsAreWrittenWhereTheirFullPathExceeds260Characters) {
  // The program starts in a folder of 200 characters; the names in the job
  // reach 80 characters further.
  const std::string start = deep_folder(dir.path() + "/deep", 200);
  const std::string sub = "Unterordner_der_Plots_mit_einem_langen_Namen_abcdefghijklmnopqrstuvwxyz_0123456789";
  fs::create_directories(extended(start + "\\" + sub));
  ASSERT_GT(start.size() + 1 + sub.size() + 1 + std::strlen("POS1_ZAHLEN.PLT"), 270u);
  std::string job = read_file(EXAMPLE_DIR "/MAKEPLOT.JOB").value();
  for (const char* plot : kPlots) {
    const size_t at = job.find(std::string(" ") + plot);
    ASSERT_NE(at, std::string::npos) << plot;
    job.insert(at + 1, sub + "\\");
  }
  {
    std::FILE* f = _wfopen(extended(start + "\\MAKEPLOT.JOB").c_str(), L"wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(job.data(), 1, job.size(), f);
    std::fclose(f);
  }
  copy_in(EXAMPLE_DIR "/PLOTPROP.PPS", start, "PLOTPROP.PPS");
  const auto run = run_program(PLOTGEN_EXE, {"DECKE1"}, {{"TEMP", start}, {"DRAM", start}, {"HOME", std::nullopt}},
                               start);
  ASSERT_EQ(run.exit_code, 0) << run.out << run.err;

  const auto plots = example_plots(start, sub + "\\");
  for (size_t i = 0; i < plots.size(); ++i) {
    EXPECT_EQ(plots[i].rfind("vorka-Linara (1.0)A", 0), 0u) << kPlots[i] << " was not written";
  }

  // plotconv draws one of them beside it, both names past 260 characters.
  const std::string plot = start + "\\" + sub + "\\POS1_MX.PLT";
  const auto svg = run_program(PLOTCONV_EXE, {plot, start + "\\" + sub + "\\POS1_MX.svg"}, {}, dir.path());
  ASSERT_EQ(svg.exit_code, 0) << svg.out << svg.err;
  EXPECT_NE(contents(start + "\\" + sub + "\\POS1_MX.svg").find("<svg"), std::string::npos);
}

}  // namespace
