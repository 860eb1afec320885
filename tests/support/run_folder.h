// run_folder.h — the end-to-end tests' one fixture: a program run in a
// temporary folder of its own.
//
// The test writes the job and settings files into the folder, runs the
// program there with an environment that sees nothing of the user's (the job
// file and the desktop settings are looked for in the folder alone; no trace,
// script or names of the GUI layer come in from outside), and reads back its
// exit code, what it printed, as a person reads it, and the files it wrote.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "test_support.h"

namespace testing_support {

/// The component and project a plot's title block names in the tests.
inline const EnvChanges kTitleBlockNames = {{"VORKAGUI_COMPONENT", "Decke"}, {"VORKAGUI_PROJECT", "Haus"}};

/// The environment of a run isolated from the user's: the job file ($TEMP)
/// and the desktop settings ($DRAM) in `folder`; no HOME or USERPROFILE, no
/// trace, script, backend or file-name suffix of the GUI layer, no component
/// or project name. `changes` come last and win.
EnvChanges isolated_environment(const std::string& folder, const EnvChanges& changes = {});

/// run_program in `folder`, with the program's standard output and error as
/// UTF-8 text with LF line ends (console_as_utf8).
RunResult run_in(const std::string& folder, const std::string& exe, const std::vector<std::string>& args,
                 const EnvChanges& env, const std::string& input = "", int timeout_seconds = 60);

/// A temporary folder (removed with its contents) in which a test runs the
/// programs.
class RunFolder : public TempDir {
 public:
  /// Writes `bytes` as the file `name` of the folder.
  void write(const std::string& name, const std::string& bytes) const { write_file(file(name), bytes); }
  /// The text file `name` a program wrote into the folder, with LF line ends
  /// (read_written_file); std::nullopt when there is none.
  std::optional<std::string> written(const std::string& name) const { return read_written_file(file(name)); }
  /// isolated_environment of this folder.
  EnvChanges environment(const EnvChanges& changes = {}) const { return isolated_environment(path(), changes); }
  /// run_in this folder; `env` is taken as run_program takes it.
  RunResult run(const std::string& exe, const std::vector<std::string>& args, const EnvChanges& env,
                const std::string& input = "", int timeout_seconds = 60) const {
    return run_in(path(), exe, args, env, input, timeout_seconds);
  }
};

}  // namespace testing_support
