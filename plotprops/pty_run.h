// pty_run.h — plotprops on a pseudo terminal (Linux only: Windows has none).
#pragma once

#include <string>

/// Runs plotprops POS1X with its terminal backend on a pseudo terminal in the
/// folders of an EditorRun (work/ current, dram/ $DRAM, prog/ the program
/// directory), typing `typed` there; returns what the terminal showed.
std::string run_on_pty(const std::string& work, const std::string& dram, const std::string& prog,
                       const std::string& typed);
