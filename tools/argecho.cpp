// argecho.cpp — test helper: writes its argument vector, one "[entry]" per line,
// and ends with a chosen exit code.
//
// ARGECHO_OUT names a file to write instead of standard output (for programs
// started without waiting); ARGECHO_EXIT gives the exit code (default 0);
// ARGECHO_WAIT_FOR names a file whose appearance is awaited before anything
// is written (a minute at most), so that a test can tell whether its caller
// waited for the program.
//
// On Windows the arguments are read as the characters they are and written
// in CP850, as on Linux the bytes given; the output has LF line ends on both.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#include "program_args.h"

namespace {

void wait_for_file(const char* name) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  while (std::chrono::steady_clock::now() < deadline) {
    if (std::FILE* f = std::fopen(name, "rb")) {
      std::fclose(f);
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

}  // namespace

int main(int argc, char** main_argv) {
#ifdef _WIN32
  _setmode(_fileno(stdout), _O_BINARY);
#endif
  ProgramArgs native;
  program_args(argc, main_argv, &native);
  // Echoed as the GUI layer's spawn function hands arguments on.
  ProgramArgs args;
  program_args_for_gui(native.argc(), native.argv.data(), &args);
  if (const char* name = std::getenv("ARGECHO_WAIT_FOR")) wait_for_file(name);
  const char* out_name = std::getenv("ARGECHO_OUT");
  std::FILE* out = out_name != nullptr ? std::fopen(out_name, "wb") : stdout;
  if (out == nullptr) return 99;
  for (const std::string& arg : args.text) std::fprintf(out, "[%s]\n", arg.c_str());
  if (out != stdout) std::fclose(out);
  const char* code = std::getenv("ARGECHO_EXIT");
  return code != nullptr ? std::atoi(code) : 0;
}
