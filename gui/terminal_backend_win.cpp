// terminal_backend_win.cpp — the terminal on Windows: the console API.
//
// Three things differ from a Unix terminal. Ctrl-C arrives on a thread of its
// own through the console control handler, so the pending press is an atomic;
// declining the event (FALSE) lets the default handler end the process, which
// is what a second press asks for. Whether a person is there is asked with
// GetConsoleMode, not isatty: the C runtime's isatty is also true for NUL, and
// a program fed from NUL would then wait for answers nobody types. The
// progress line is rewritten with virtual-terminal sequences only where the
// console lets us switch them on (older consoles print them as text); there
// it is padded with blanks instead.
#include <windows.h>

#include <atomic>
#include <cstdio>
#include <string>

#include "cp850.h"
#include "terminal_console_win.h"
#include "terminal_io.h"
#include "wide_text_win.h"

namespace vorkagui {
namespace {

std::atomic<int> g_interrupts{0};  // Ctrl-C presses not yet picked up

// How this process found the console: one per process.
struct ConsoleState {
  bool handler_installed = false;
  int virtual_terminal = -1;   // unknown yet, then 0 or 1
  DWORD error_mode_before = 0;  // standard error's mode to put back
  bool error_mode_changed = false;
  size_t status_width = 0;  // characters of the last progress line, for padding
};
ConsoleState g_console;

bool is_console(DWORD which, DWORD* mode) {
  HANDLE handle = GetStdHandle(which);
  DWORD ignored = 0;
  return handle != nullptr && handle != INVALID_HANDLE_VALUE &&
         GetConsoleMode(handle, mode != nullptr ? mode : &ignored) != 0;
}

bool virtual_terminal() {
  if (g_console.virtual_terminal >= 0) return g_console.virtual_terminal == 1;
  g_console.virtual_terminal = 0;
  DWORD mode = 0;
  if (!is_console(STD_ERROR_HANDLE, &mode)) return false;
  if (mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING) {
    g_console.virtual_terminal = 1;
    return true;
  }
  if (SetConsoleMode(GetStdHandle(STD_ERROR_HANDLE), mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING)) {
    g_console.error_mode_before = mode;
    g_console.error_mode_changed = true;
    g_console.virtual_terminal = 1;
  }
  return g_console.virtual_terminal == 1;
}

// One line typed at the console, as UTF-16. A Ctrl-C while waiting breaks
// the read without ending the line: the read goes on, as on Linux.
bool read_console_line(HANDLE input, std::wstring* line) {
  line->clear();
  for (;;) {
    wchar_t c = 0;
    DWORD got = 0;
    if (!ReadConsoleW(input, &c, 1, &got, nullptr)) {
      if (GetLastError() == ERROR_OPERATION_ABORTED) continue;
      return !line->empty();
    }
    if (got == 0) continue;
    if (c == L'\n') break;
    if (c != L'\r') line->push_back(c);
  }
  return !(line->size() >= 1 && (*line)[0] == 0x1A);  // Ctrl-Z ends the input
}

}  // namespace

BOOL WINAPI console_control_event(DWORD event) {
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
  return g_interrupts.exchange(1) == 0 ? TRUE : FALSE;
}

void catch_interrupts() {
  if (!g_console.handler_installed && SetConsoleCtrlHandler(console_control_event, TRUE)) {
    g_console.handler_installed = true;
  }
  g_interrupts = 0;
}

void release_interrupts() {
  if (g_console.handler_installed) SetConsoleCtrlHandler(console_control_event, FALSE);
  if (g_console.error_mode_changed) SetConsoleMode(GetStdHandle(STD_ERROR_HANDLE), g_console.error_mode_before);
  g_console = ConsoleState{};
  g_interrupts = 0;
}

bool take_interrupt() { return g_interrupts.exchange(0) != 0; }

bool input_is_terminal() { return is_console(STD_INPUT_HANDLE, nullptr); }
bool error_is_terminal() { return is_console(STD_ERROR_HANDLE, nullptr); }

void write_error(const std::string& text) { write_error_utf8(text); }

void write_status_line(const std::string& text) {
  if (virtual_terminal()) {
    write_error_utf8("\r\033[K" + text);
    return;
  }
  const size_t width = wide_from_utf8(text).size();
  const size_t blanks = g_console.status_width > width ? g_console.status_width - width : 0;
  write_error_utf8("\r" + text + std::string(blanks, ' ') + std::string(blanks, '\b'));
  g_console.status_width = width;
}

bool read_input_line(std::string* line) {
  line->clear();
  HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  DWORD mode = 0;
  if (input != nullptr && input != INVALID_HANDLE_VALUE && GetConsoleMode(input, &mode)) {
    std::wstring wide;
    const bool ok = read_console_line(input, &wide);
    *line = utf8_from_wide(wide);
    return ok;
  }
  // Redirected input carries CP850 bytes, the lines possibly ending in CRLF.
  std::string bytes;
  int c;
  while ((c = std::fgetc(stdin)) != EOF && c != '\n') bytes += static_cast<char>(c);
  if (!bytes.empty() && bytes.back() == '\r') bytes.pop_back();
  *line = cp850_to_utf8(bytes);
  return c != EOF || !bytes.empty();
}

}  // namespace vorkagui
