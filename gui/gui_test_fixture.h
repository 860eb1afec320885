// gui_test_fixture.h — a fresh GUI layer per test, with its trace and script.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "gui_state.h"
#include "test_support.h"
#include "vorkagui.h"

class GuiTest : public ::testing::Test {
 protected:
  // No test may wait for a keyboard: standard input is never a terminal here.
  static void SetUpTestSuite() {
    int fd = open("/dev/null", O_RDONLY);
    dup2(fd, STDIN_FILENO);
    close(fd);
  }

  void SetUp() override {
    for (const char* name : {"VORKAGUI_SCRIPT", "VORKAGUI_BACKEND", "VORKAGUI_COMPONENT", "VORKAGUI_PROJECT", "DISPLAY",
                             "VORKAGUI_SUFFIX", "VORKAGUI_PROGRAM_DIR"}) {
      unsetenv(name);
    }
    setenv("VORKAGUI_TRACE", dir_.file("trace.txt").c_str(), 1);
    vorkagui::reset_state();
  }
  void TearDown() override {
    vorkagui::reset_state();
    unsetenv("VORKAGUI_TRACE");
    unsetenv("VORKAGUI_SCRIPT");
  }

  /// Makes `text` the script of the run (and the script backend its backend).
  void use_script(const std::string& text) {
    testing_support::write_file(dir_.file("script.txt"), text);
    setenv("VORKAGUI_SCRIPT", dir_.file("script.txt").c_str(), 1);
  }

  std::vector<std::string> trace() const {
    auto text = testing_support::read_file(dir_.file("trace.txt"));
    return text ? testing_support::split_lines(*text) : std::vector<std::string>{};
  }

  void clear_trace() { testing_support::write_file(dir_.file("trace.txt"), ""); }

  testing_support::TempDir dir_;
};
