// line_end.cpp — every LF of a written file as the platform's line end.
//
// With LF as the line end the text goes to the stream untouched, so the
// Linux files keep exactly the bytes printf makes of them; with CR LF the
// text is formatted first and written a line at a time.
#include "line_end.h"

#include <cstring>
#include <string>

namespace {

// The line end of this program's files; changed only by the tests.
const char* g_line_end = kFileLineEnd;

}  // namespace

const char* file_line_end() { return g_line_end; }

bool file_line_end_is_lf() { return g_line_end[0] == '\n' && g_line_end[1] == '\0'; }

void set_file_line_end(const char* line_end) { g_line_end = line_end != nullptr ? line_end : kFileLineEnd; }

int write_lines(FILE* out, const char* text, size_t size) {
  if (file_line_end_is_lf()) return std::fwrite(text, 1, size, out) == size ? 0 : 1;
  const size_t end_size = std::strlen(g_line_end);
  const char* const end = text + size;
  while (text < end) {
    const void* found = std::memchr(text, '\n', static_cast<size_t>(end - text));
    const char* const line_end = found != nullptr ? static_cast<const char*>(found) : end;
    const size_t length = static_cast<size_t>(line_end - text);
    if (std::fwrite(text, 1, length, out) != length) return 1;
    if (found == nullptr) break;
    if (std::fwrite(g_line_end, 1, end_size, out) != end_size) return 1;
    text = line_end + 1;
  }
  return 0;
}

int vprint_lines(FILE* out, const char* format, va_list args) {
  // Windows' C runtime may count a refused write as written; the stream's
  // error flag tells on every platform.
  if (file_line_end_is_lf()) return std::vfprintf(out, format, args) < 0 || std::ferror(out) ? 1 : 0;
  // Most statements are short: formatted on the stack, a long one (a title
  // or a huge number) in a string of its size.
  char line[512];
  va_list again;
  va_copy(again, args);
  const int length = std::vsnprintf(line, sizeof line, format, args);
  int rc = 1;
  if (length >= 0 && static_cast<size_t>(length) < sizeof line) {
    rc = write_lines(out, line, static_cast<size_t>(length));
  } else if (length >= 0) {
    std::string text(static_cast<size_t>(length) + 1, '\0');
    std::vsnprintf(&text[0], text.size(), format, again);
    rc = write_lines(out, text.data(), static_cast<size_t>(length));
  }
  va_end(again);
  return rc;
}

int print_lines(FILE* out, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const int rc = vprint_lines(out, format, args);
  va_end(args);
  return rc;
}
