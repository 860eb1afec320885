// program_args.h — the command line, the environment and file names as the
// programs hold them.
//
// A file name is the platform's own text, not CP850: on Windows the system
// gives names in UTF-16, and a user's folder (C:\Users\Łukasz) or a project
// folder (Łódź €, 図面) holds characters CP850 lacks, so a name converted to
// CP850 would no longer open the file. Such "native text" is kept in a
// std::string as
//   - UTF-8 on Windows, read from the wide command line (CommandLineToArgvW)
//     and the wide environment (_wgetenv), and turned back into UTF-16 only
//     where a file is opened (native_to_wide), so nothing is lost on the way
//     (but for a lone UTF-16 surrogate, which Windows lets a name hold and
//     UTF-8 cannot carry);
//   - the bytes the system gives on Linux (UTF-8 by custom), exactly as before.
// Texts inside job, settings and plot files stay CP850. Where a native text
// becomes part of a message or a plot it is converted with native_to_cp850;
// a character CP850 lacks is shown as '?' there. A file name read from a job
// file is CP850 and becomes native text with cp850_to_native before it opens.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

/// The arguments of main as native text. `argv` points into `text` and ends
/// with a null pointer, as main's own does.
struct ProgramArgs {
  std::vector<std::string> text;  // program name first
  std::vector<char*> argv;
  int argc() const { return static_cast<int>(text.size()); }
};

/// Fills *args from main's arguments: on Windows from the wide command line
/// (main's own are ignored there), on Linux a copy of them.
void program_args(int argc, char** argv, ProgramArgs* args);

/// Native arguments into *gui as the GUI layer's functions take them (its
/// names, its trace, its spawn function): CP850 on Windows, the system's
/// bytes on Linux.
void program_args_for_gui(int argc, char* const* argv, ProgramArgs* gui);

/// The value of the environment variable `name` (ASCII) as native text into
/// *value; false when it is not set (then *value is cleared).
bool program_env(const char* name, std::string* value);

/// Native text as a CP850 message or plot holds it ('?' for what CP850 lacks).
std::string native_to_cp850(std::string_view text);

/// A CP850 file name (from a job file) as native text: UTF-8 on Windows, the
/// same bytes on Linux, where such names have always been opened as they are.
std::string cp850_to_native(std::string_view text);

/// A native text in the GUI layer's form (see program_args_for_gui), which is
/// also how a file name has always been shown in a message on Linux.
std::string native_to_gui(std::string_view text);

#ifdef _WIN32
/// Native text (UTF-8) as the wide API takes it; nothing is lost.
std::wstring native_to_wide(std::string_view text);
/// A name the wide API gave, as native text.
std::string wide_to_native(std::wstring_view text);
#endif

/// fopen for a file name in native text.
std::FILE* open_file(const char* path, const char* mode);
