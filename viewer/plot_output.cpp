// plot_output.cpp — a plot file read onto a canvas, and the output file
// written so that it appears whole or not at all.
//
// The canvas is written to a temporary file beside the target and renamed
// onto it only when everything succeeded, so a failed run leaves no
// half-written file behind and an older file of the same name untouched.
// Beside the target (not in a temporary folder) because a rename works only
// within one file system.
#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "plot_output.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "cp850.h"
#include "plot_reader.h"
#include "program_args.h"

namespace {

void report(const char* program, const char* input, const PlotError& error) {
  if (error.line > 0) {
    fprintf(stderr, "%s: %s:%ld: %s\n", program, input, error.line, error.message.c_str());
  } else {
    fprintf(stderr, "%s: %s: %s\n", program, input, error.message.c_str());
  }
}

}  // namespace

int convert_plot_file(const char* program, const std::string& input, const std::string& output, PlotCanvas* canvas) {
  bool from_stdin = input == "-";
  const char* shown_input = from_stdin ? "<stdin>" : input.c_str();
  FILE* in = from_stdin ? stdin : open_file(input.c_str(), "rb");
  if (in == nullptr) {
    fprintf(stderr, "%s: cannot open %s: %s\n", program, input.c_str(), strerror(errno));
    return 1;
  }
  PlotError error;
  int rc = convert_plot(in, canvas, &error);
  if (!from_stdin) fclose(in);
  if (rc != 0) {
    report(program, shown_input, error);
    return 1;
  }
  const std::string why = canvas->cannot_write();
  if (!why.empty()) {
    fprintf(stderr, "%s: cannot write %s: %s\n", program, output == "-" ? "standard output" : output.c_str(), why.c_str());
    return 1;
  }
  if (output == "-") {
    // Nothing reaches standard output before the whole plot file was read.
    bool ok = canvas->write(stdout);
    ok = fflush(stdout) == 0 && ok;
    if (!ok) {
      fprintf(stderr, "%s: cannot write standard output: %s\n", program, strerror(errno));
      return 1;
    }
    return 0;
  }
  return write_atomically(*canvas, output, program);
}

#ifdef _WIN32
// Windows has no mkstemp, and rename refuses an existing target: the
// temporary is created exclusively under a name of our process, and
// MoveFileExW replaces the target. Names are CP850 (program_args).
int write_atomically(const PlotCanvas& canvas, const std::string& target, const char* program) {
  const std::u16string wide_target = cp850_to_utf16(target);
  const wchar_t* to = reinterpret_cast<const wchar_t*>(wide_target.c_str());
  std::u16string wide_name;
  HANDLE handle = INVALID_HANDLE_VALUE;
  for (int attempt = 0; attempt < 100 && handle == INVALID_HANDLE_VALUE; ++attempt) {
    wide_name = cp850_to_utf16(target + ".tmp" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(attempt));
    handle = CreateFileW(reinterpret_cast<const wchar_t*>(wide_name.c_str()), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS) break;
  }
  const wchar_t* from = reinterpret_cast<const wchar_t*>(wide_name.c_str());
  const int fd = handle == INVALID_HANDLE_VALUE ? -1 : _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_BINARY);
  FILE* out = fd < 0 ? nullptr : _fdopen(fd, "wb");
  if (out == nullptr) {
    if (fd >= 0) {
      _close(fd);
    } else if (handle != INVALID_HANDLE_VALUE) {
      CloseHandle(handle);
    }
    if (handle != INVALID_HANDLE_VALUE) DeleteFileW(from);
    fprintf(stderr, "%s: cannot create a file beside %s (Windows error %lu)\n", program, target.c_str(), GetLastError());
    return 1;
  }
  bool ok = canvas.write(out);
  ok = fflush(out) == 0 && ok;
  const int saved = errno;
  ok = fclose(out) == 0 && ok;
  if (!ok) {
    DeleteFileW(from);
    fprintf(stderr, "%s: cannot write %s: %s\n", program, target.c_str(), strerror(saved != 0 ? saved : errno));
    return 1;
  }
  if (!MoveFileExW(from, to, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    DeleteFileW(from);
    fprintf(stderr, "%s: cannot create %s (Windows error %lu)\n", program, target.c_str(), GetLastError());
    return 1;
  }
  return 0;
}
#else
// Writes the canvas to `target` through a temporary file in the same folder.
int write_atomically(const PlotCanvas& canvas, const std::string& target, const char* program) {
  std::string pattern = target + ".tmpXXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  int fd = mkstemp(name.data());
  if (fd < 0) {
    fprintf(stderr, "%s: cannot create a file beside %s: %s\n", program, target.c_str(), strerror(errno));
    return 1;
  }
  mode_t mask = umask(0);
  umask(mask);
  fchmod(fd, 0666 & ~mask);  // as an ordinary new file would get, not mkstemp's 0600
  FILE* out = fdopen(fd, "wb");
  if (out == nullptr) {
    close(fd);
    unlink(name.data());
    fprintf(stderr, "%s: cannot write %s: %s\n", program, name.data(), strerror(errno));
    return 1;
  }
  bool ok = canvas.write(out);
  ok = fflush(out) == 0 && ok;
  int saved = errno;
  ok = fclose(out) == 0 && ok;
  if (!ok) {
    unlink(name.data());
    fprintf(stderr, "%s: cannot write %s: %s\n", program, target.c_str(), strerror(saved != 0 ? saved : errno));
    return 1;
  }
  if (rename(name.data(), target.c_str()) != 0) {
    saved = errno;
    unlink(name.data());
    fprintf(stderr, "%s: cannot create %s: %s\n", program, target.c_str(), strerror(saved));
    return 1;
  }
  return 0;
}
#endif
