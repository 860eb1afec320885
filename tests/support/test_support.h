// test_support.h — temporary folders, files and program runs for the tests.
#pragma once

#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace testing_support {

/// The file that takes every write and reads as empty.
#ifdef _WIN32
inline constexpr char kNullDevice[] = "NUL";
#else
inline constexpr char kNullDevice[] = "/dev/null";
#endif

/// Whether this test is built with AddressSanitizer (GCC says so with a macro,
/// clang with a feature).
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kAddressSanitizer = true;
#else
inline constexpr bool kAddressSanitizer = false;
#endif
#else
inline constexpr bool kAddressSanitizer = false;
#endif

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
/// `text` with every CR LF as LF.
std::string without_crlf(const std::string& text);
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

#ifdef _WIN32
/// run_program with every text in UTF-8 (program, arguments, environment
/// values, folder), for names with characters that CP850 lacks.
RunResult run_program_utf8(const std::string& exe, const std::vector<std::string>& args,
                           const EnvChanges& env, const std::string& cwd,
                           const std::string& input = "", int timeout_seconds = 60);
#endif

#ifdef _WIN32
/// A file another program holds open with no sharing at all, as an editor or
/// viewer may: no one may replace or delete it until the object goes.
/// `path` is UTF-8.
class FileHeldOpen {
 public:
  explicit FileHeldOpen(const std::string& path);
  ~FileHeldOpen();
  FileHeldOpen(const FileHeldOpen&) = delete;
  FileHeldOpen& operator=(const FileHeldOpen&) = delete;
  bool held() const { return held_; }

 private:
  void* handle_;  // HANDLE
  bool held_;
};
#endif

/// Sets an environment variable of this process; nullptr removes it. The
/// value is given as run_program takes it: CP850 bytes, which a Windows
/// program sees as the characters they stand for. An empty value removes the
/// variable on Windows, whose C runtime keeps no empty variables.
void set_env(const std::string& name, const char* value);
inline void unset_env(const std::string& name) { set_env(name, nullptr); }

/// A stdio stream whose bytes the test reads back: a binary file in a folder
/// of its own (memory streams and tmpfile() are not on every platform).
class CaptureFile {
 public:
  CaptureFile();
  ~CaptureFile();
  CaptureFile(const CaptureFile&) = delete;
  CaptureFile& operator=(const CaptureFile&) = delete;
  FILE* stream() const { return stream_; }
  /// Everything written so far; writing goes on at the end afterwards.
  std::string contents();
  /// Forgets what was written so far.
  void clear();

 private:
  TempDir dir_;
  FILE* stream_ = nullptr;
};

/// A stream open for reading that holds `bytes`, in a folder of its own;
/// the folder goes when the object does.
class InputFile {
 public:
  explicit InputFile(const std::string& bytes);
  ~InputFile();
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;
  FILE* stream() const { return stream_; }

 private:
  TempDir dir_;
  FILE* stream_ = nullptr;
};

/// What a program put on a redirected standard output or error, as UTF-8
/// text with LF line ends: the programs write UTF-8 on Linux and, as the
/// system's Windows programs did, CP850 with CR LF on Windows.
std::string console_as_utf8(const std::string& text);

/// A text file one of our programs wrote (plot, settings), with LF line ends:
/// on Windows, where they write CR LF, the text is folded only when every LF
/// follows a CR; otherwise it comes as it is and the comparison shows it.
std::string written_as_lf(const std::string& bytes);
std::optional<std::string> read_written_file(const std::string& path);

/// `folder` and `name` joined as the programs join them: with '\\' on
/// Windows, with '/' elsewhere.
std::string native_path(const std::string& folder, const std::string& name);

/// The first argument a program started by run_program receives: `exe`
/// itself on Linux, its full path as Windows writes it on Windows.
std::string started_as(const std::string& exe);

/// The lines of a text, without their line ends.
std::vector<std::string> split_lines(const std::string& text);

/// The lines of a text file, without their line ends (LF or CR LF: a trace
/// written on Windows has CR LF); none when the file cannot be read.
std::vector<std::string> file_lines(const std::string& path);

}  // namespace testing_support
