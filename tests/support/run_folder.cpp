// run_folder.cpp — the environment and the run of the end-to-end fixture:
// what every test that starts a program in its own folder needs, so that no
// test depends on the HOME, desktop folder or GUI settings of whoever runs it.
#include "run_folder.h"

namespace testing_support {

EnvChanges isolated_environment(const std::string& folder, const EnvChanges& changes) {
  EnvChanges env = {
      {"TEMP", folder},
      {"DRAM", folder},
      {"HOME", std::nullopt},
      {"USERPROFILE", std::nullopt},
      {"VORKAGUI_TRACE", std::nullopt},
      {"VORKAGUI_SCRIPT", std::nullopt},
      {"VORKAGUI_BACKEND", std::nullopt},
      {"VORKAGUI_SUFFIX", std::nullopt},
      {"VORKAGUI_COMPONENT", std::nullopt},
      {"VORKAGUI_PROJECT", std::nullopt},
  };
  for (const auto& [name, value] : changes) env[name] = value;
  return env;
}

RunResult run_in(const std::string& folder, const std::string& exe, const std::vector<std::string>& args,
                 const EnvChanges& env, const std::string& input, int timeout_seconds) {
  RunResult r = run_program(exe, args, env, folder, input, timeout_seconds);
  r.out = console_as_utf8(r.out);
  r.err = console_as_utf8(r.err);
  return r;
}

}  // namespace testing_support
