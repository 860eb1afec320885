// gui_test_fixture.h — a fresh GUI layer per test, with its trace and script.
#pragma once

#include <gtest/gtest.h>
#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

#include <cstdio>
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
#ifdef _WIN32
    // The terminal asks the standard handle, the C runtime's stdin is read
    // when it is no console: both must be NUL.
    std::freopen(testing_support::kNullDevice, "r", stdin);
    SetStdHandle(STD_INPUT_HANDLE, CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                               OPEN_EXISTING, 0, nullptr));
#else
    int fd = open("/dev/null", O_RDONLY);
    dup2(fd, STDIN_FILENO);
    close(fd);
#endif
  }

  void SetUp() override {
    for (const char* name : {"VORKAGUI_SCRIPT", "VORKAGUI_BACKEND", "VORKAGUI_COMPONENT", "VORKAGUI_PROJECT", "DISPLAY",
                             "VORKAGUI_SUFFIX", "VORKAGUI_PROGRAM_DIR"}) {
      testing_support::unset_env(name);
    }
    testing_support::set_env("VORKAGUI_TRACE", dir_.file("trace.txt").c_str());
    vorkagui::reset_state();
  }
  void TearDown() override {
    vorkagui::reset_state();
    testing_support::unset_env("VORKAGUI_TRACE");
    testing_support::unset_env("VORKAGUI_SCRIPT");
  }

  /// Makes `text` the script of the run (and the script backend its backend).
  void use_script(const std::string& text) {
    testing_support::write_file(dir_.file("script.txt"), text);
    testing_support::set_env("VORKAGUI_SCRIPT", dir_.file("script.txt").c_str());
  }

  /// The trace's lines; it is a text file, with CR LF line ends on Windows.
  std::vector<std::string> trace() const { return testing_support::file_lines(dir_.file("trace.txt")); }

  void clear_trace() { testing_support::write_file(dir_.file("trace.txt"), ""); }

  testing_support::TempDir dir_;
};
