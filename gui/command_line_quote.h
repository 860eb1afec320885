// command_line_quote.h — one Windows command line from an argument vector.
//
// A Windows program receives its arguments as one string, which its runtime
// (the MSVC rules, also those of CommandLineToArgvW) splits again. Quoting
// each argument so that the split gives back exactly the vector we had is
// the whole job; it is kept apart from the process start so that it can be
// checked on every platform.
#pragma once

#include <string>

namespace vorkagui {

/// Appends `arg` to `line` as one argument after argv[0]: bare when it holds
/// no blank, tab, line break or quote and is not empty; otherwise in quotes,
/// with each quote escaped and each run of backslashes before a quote or
/// before the closing quote doubled.
void append_quoted_argument(const std::string& arg, std::string* line);

/// The command line for the NULL-terminated `argv` (argv[0] first). The
/// program name follows a rule of its own: no escapes, everything between
/// quotes counts; so it is quoted when it holds a blank or a tab, and one
/// holding a quote cannot be written at all. Returns 0, or -1 for that case
/// or for a NULL argv or argv[0].
int build_command_line(const char* const* argv, std::string* line);

}  // namespace vorkagui
