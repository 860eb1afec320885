// console.cpp — CP850 messages on standard output and standard error.
#include "console.h"

#include <string>

#include "cp850.h"

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <io.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace {

#ifdef _WIN32
// The console behind `stream`, or nullptr when it goes to a file, a pipe or
// a device such as NUL (GetConsoleMode fails on all of those).
HANDLE console_of(std::FILE* stream) {
  const int fd = _fileno(stream);
  if (fd < 0) return nullptr;
  HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
  DWORD mode = 0;
  if (handle == INVALID_HANDLE_VALUE || handle == nullptr || !GetConsoleMode(handle, &mode)) return nullptr;
  return handle;
}
#endif

// The one writer that can leave a line open on the console: a process has
// one console, so this is kept for the whole process.
void (*g_open_line_closer)() = nullptr;

}  // namespace

void set_open_line_closer(void (*close)()) { g_open_line_closer = close; }

void begin_console_message(std::FILE* stream) {
  if (g_open_line_closer != nullptr && is_console(stream)) g_open_line_closer();
}

void write_cp850(std::FILE* stream, std::string_view text) {
  begin_console_message(stream);
#ifdef _WIN32
  if (HANDLE console = console_of(stream)) {
    // What printf left in the buffer goes first, so that lines keep their order.
    std::fflush(stream);
    const std::u16string wide = cp850_to_utf16(text);
    const wchar_t* at = reinterpret_cast<const wchar_t*>(wide.data());
    size_t left = wide.size();
    while (left > 0) {
      // WriteConsoleW takes at most 32 KB per call on older consoles.
      const DWORD chunk = static_cast<DWORD>(left < 8192 ? left : 8192);
      DWORD written = 0;
      if (!WriteConsoleW(console, at, chunk, &written, nullptr) || written == 0) return;
      at += written;
      left -= written;
    }
    return;
  }
  std::fwrite(text.data(), 1, text.size(), stream);
#else
  const std::string shown = cp850_to_utf8(text);
  std::fwrite(shown.data(), 1, shown.size(), stream);
#endif
}

void print_cp850(std::string_view text) { write_cp850(stdout, text); }

void print_cp850_line(std::string_view text) {
  print_cp850(text);
  print_cp850("\n");
}

bool is_console(std::FILE* stream) {
#ifdef _WIN32
  return console_of(stream) != nullptr;
#else
  return isatty(fileno(stream)) != 0;
#endif
}
