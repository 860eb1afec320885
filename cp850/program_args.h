// program_args.h — the command line, the environment and file names as the
// programs hold them.
//
// Every text in memory is CP850, and so are the component name from the
// command line and the folders from the environment. On Windows they arrive
// in the ANSI code page, which is not CP850 and may lack the umlauts, so they
// are read here in UTF-16 (CommandLineToArgvW, _wgetenv) and converted; a
// file name built from them is turned back into UTF-16 when it is opened
// (open_file). On Linux arguments, variables and file names stay the bytes
// the system gives (UTF-8 by custom), exactly as before; native_to_cp850
// converts such a text where it becomes part of a message or a plot.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

/// The arguments of main as the program uses them. `argv` points into
/// `text` and ends with a null pointer, as main's own does.
struct ProgramArgs {
  std::vector<std::string> text;  // program name first
  std::vector<char*> argv;
  int argc() const { return static_cast<int>(text.size()); }
};

/// Fills *args from main's arguments: on Windows from the wide command line
/// (main's own are ignored there), on Linux a copy of them.
void program_args(int argc, char** argv, ProgramArgs* args);

/// The value of the environment variable `name` into *value; false when it
/// is not set (then *value is cleared).
bool program_env(const char* name, std::string* value);

/// Text from the command line, the environment or a file name, as a CP850
/// message holds it: converted from UTF-8 on Linux, as it is on Windows.
std::string native_to_cp850(std::string_view text);

/// fopen for a file name the program holds (see above).
std::FILE* open_file(const char* path, const char* mode);
