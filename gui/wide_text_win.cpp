// wide_text_win.cpp — see wide_text_win.h.
#include "wide_text_win.h"

#include <windows.h>

#include <cstdio>

#include "cp850.h"
#include "program_args.h"

namespace vorkagui {

// A native name on Windows is UTF-8: the program arguments' converters serve.
std::wstring wide_from_utf8(std::string_view text) { return native_to_wide(text); }

std::string utf8_from_wide(std::wstring_view text) { return wide_to_native(text); }

// wchar_t is UTF-16 on Windows: the code page library's converters serve.
std::wstring wide_from_cp850(std::string_view text) {
  const std::u16string wide = cp850_to_utf16(text);
  return std::wstring(wide.begin(), wide.end());
}

std::string cp850_from_wide(std::wstring_view text) {
  return utf16_to_cp850(std::u16string(text.begin(), text.end()));
}

void write_error_utf8(std::string_view text) {
  if (text.empty()) return;
  HANDLE handle = GetStdHandle(STD_ERROR_HANDLE);
  DWORD mode = 0;
  // GetConsoleMode fails for a file or pipe, so redirected output takes the byte path below.
  if (handle != nullptr && handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode)) {
    const std::wstring wide = wide_from_utf8(text);
    std::fflush(stderr);  // what went through stdio comes first
    DWORD written = 0;
    // Goes past stdio's buffer; the count is in UTF-16 units, not bytes.
    WriteConsoleW(handle, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
    return;
  }
  const std::string bytes = utf8_to_cp850(text);
  std::fwrite(bytes.data(), 1, bytes.size(), stderr);
  std::fflush(stderr);
}

}  // namespace vorkagui
