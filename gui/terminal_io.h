// terminal_io.h — what the terminal backend needs of the platform's console.
//
// The backend (terminal_backend.cpp) decides what to show and ask; these
// calls do the talking: Ctrl-C, whether a person is at the keyboard and the
// screen, writing and reading lines. Text crosses here as UTF-8. One
// implementation per platform: terminal_backend_posix.cpp, _win.cpp.
#pragma once

#include <string>

namespace vorkagui {

/// From now on Ctrl-C counts as a press to be picked up; a second one before
/// the first was picked up ends the program at once.
void catch_interrupts();
/// Puts back what Ctrl-C did before and forgets a press not picked up.
void release_interrupts();
/// True once for each Ctrl-C press not yet picked up.
bool take_interrupt();

/// Whether a person can type answers / sees the progress line.
bool input_is_terminal();
bool error_is_terminal();

/// Writes UTF-8 text to standard error as the terminal shows it.
void write_error(const std::string& text);
/// Shows `text` as the one progress line, replacing the previous one.
void write_status_line(const std::string& text);
/// Reads one typed line (UTF-8, without its line end); false at end of input.
bool read_input_line(std::string* line);

}  // namespace vorkagui
