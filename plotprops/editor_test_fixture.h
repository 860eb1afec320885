// editor_test_fixture.h — runs the real plotprops under a script in a fresh folder.
//
// Layout of a run: work/ is the current directory (component files), dram/
// the desktop folder ($DRAM), prog/ the program directory (where KAPTOR is
// looked for). The trace and the script lie beside them.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "plot_settings.h"
#include "run_folder.h"
#include "test_support.h"

class EditorRun : public ::testing::Test {
 protected:
  EditorRun() {
    for (const std::string& d : {work, dram, prog}) std::filesystem::create_directory(d);
  }

  /// Runs plotprops with `args` and `script`; `env` changes come last.
  testing_support::RunResult run(const std::string& script, const std::vector<std::string>& args = {"POS1X"},
                                 testing_support::EnvChanges env = {}) {
    testing_support::write_file(dir.file("script.txt"), script);
    std::remove(dir.file("trace.txt").c_str());
    testing_support::EnvChanges all = {
        {"VORKAGUI_SCRIPT", dir.file("script.txt")}, {"VORKAGUI_TRACE", dir.file("trace.txt")},
        {"DRAM", dram},                              {"VORKAGUI_PROGRAM_DIR", prog},
        {"VORKAGUI_COMPONENT", std::nullopt},        {"VORKAGUI_BACKEND", std::nullopt},
    };
    for (const auto& [name, value] : env) all[name] = value;
    // Redirected, a Windows program writes its messages in CP850 with CR LF;
    // the tests compare them as a Linux run shows them.
    return testing_support::run_in(work, PLOTPROPS_EXE, args, all);
  }

  /// Removes what an earlier run of the same test saved.
  void forget_saved_files() {
    std::remove(component_file.c_str());
    std::remove(desktop_file.c_str());
  }

  /// The trace's lines; it is a text file, with CR LF line ends on Windows.
  std::vector<std::string> trace() const { return testing_support::file_lines(dir.file("trace.txt")); }

  /// Lines of the trace that start with `prefix`.
  std::vector<std::string> calls(const std::string& prefix) const {
    std::vector<std::string> found;
    for (const std::string& line : trace()) {
      if (line.rfind(prefix, 0) == 0) found.push_back(line);
    }
    return found;
  }

  /// The trace from the n-th definition of the page titled `title` (from 0)
  /// to its Activate_Prop_Sheet_.
  std::vector<std::string> page_calls(const std::string& title, int n = 0) const {
    const std::vector<std::string> lines = trace();
    for (size_t i = 0; i < lines.size(); ++i) {
      if (lines[i].rfind("Define_Prop_Sheet_(", 0) != 0 || lines[i].find("\"" + title + "\"") == std::string::npos) {
        continue;
      }
      if (n-- > 0) continue;
      std::vector<std::string> page;
      for (size_t k = i; k < lines.size(); ++k) {
        page.push_back(lines[k]);
        if (lines[k].rfind("Activate_Prop_Sheet_(", 0) == 0) break;
      }
      return page;
    }
    return {};
  }

  /// A settings file as plotprops would write it.
  void write_settings_file(const std::string& path, const PlotSettings& settings) {
    FILE* file = std::fopen(path.c_str(), "wb");  // the writer sets the line ends itself
    ASSERT_NE(file, nullptr);
    write_settings(file, &settings);
    std::fclose(file);
  }

  /// The settings a file holds, read the way both programs read it.
  PlotSettings read_back(const std::string& path) {
    PlotSettings settings = default_plot_settings();
    TextReaderPtr reader(text_reader_open(path.c_str()));
    EXPECT_TRUE(reader) << path;
    if (reader) read_settings(reader.get(), &settings);
    return settings;
  }

  static int count(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
  }

  testing_support::TempDir dir;
  std::string work = dir.file("work");
  std::string dram = dir.file("dram");
  std::string prog = dir.file("prog");
  std::string component_file = work + "/POS1.PPS";
  std::string desktop_file = dram + "/PLOTPROP.PPS";
};

/// Script lines that leave the main page with OK and save the component file.
inline const char* kSaveComponent = "press 3\npress 2\nanswer no\n";
