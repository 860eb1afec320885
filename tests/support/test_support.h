// test_support.h — temporary folders, files and program runs for the tests.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace testing_support {

/// A fresh folder under $TMPDIR (or /tmp), removed with its contents.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  /// path() + "/" + name
  std::string file(const std::string& name) const;

 private:
  std::string path_;
};

void write_file(const std::string& path, const std::string& bytes);
/// `text` with CR LF for every LF, as a file written on Windows.
std::string with_crlf(const std::string& text);
/// The whole file, or std::nullopt when it cannot be read.
std::optional<std::string> read_file(const std::string& path);
bool file_exists(const std::string& path);

struct RunResult {
  int exit_code = -1;  // exit status, or 128 + signal when killed
  std::string out;     // standard output
  std::string err;     // standard error
  long max_rss_kb = 0;  // peak resident memory of the program, KiB
};

/// Environment changes for a run: a value sets the variable, std::nullopt
/// removes it. Everything else is inherited.
using EnvChanges = std::map<std::string, std::optional<std::string>>;

/// Runs `exe` with `args` (argv[0] is `exe`) in folder `cwd`, feeding `input`
/// on standard input. Gives up after `timeout_seconds` (the child is killed
/// and the exit code is 128 + SIGKILL).
RunResult run_program(const std::string& exe, const std::vector<std::string>& args,
                      const EnvChanges& env, const std::string& cwd,
                      const std::string& input = "", int timeout_seconds = 60);

/// The lines of a text, without their line ends.
std::vector<std::string> split_lines(const std::string& text);

}  // namespace testing_support
