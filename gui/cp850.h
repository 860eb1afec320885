// cp850.h — the one conversion from the programs' code page 850 to UTF-8,
// used wherever text reaches a person (console, window, trace).
#pragma once

#include <string>
#include <string_view>

/// Converts CP850 bytes to UTF-8 (every byte maps to one character).
std::string cp850_to_utf8(std::string_view text);
/// Converts UTF-8 to CP850; characters outside the code page become '?'.
std::string utf8_to_cp850(std::string_view text);
