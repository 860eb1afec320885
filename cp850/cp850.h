// cp850.h — code page 850, the programs' one text encoding.
//
// Every string in memory and in the job, settings and plot files is CP850;
// the conversion to UTF-8 happens only where text reaches a person (console,
// window, trace) or comes from one (typed input, environment). This small
// library owns that conversion and the two string delimiters, so that the
// file layer, the GUI layer, the settings library, plotgen, plotprops and the
// viewer can all use it without linking one another.
#pragma once

#include <string>
#include <string_view>
#include <vector>

/// Opening and closing string delimiters of the job, settings and plot
/// files: « and » in code page 850.
constexpr int kOpenQuote = 0xAE;
constexpr int kCloseQuote = 0xAF;

/// Converts CP850 bytes to UTF-8 (every byte maps to one character).
std::string cp850_to_utf8(std::string_view text);
/// Converts UTF-8 to CP850; characters outside the code page become '?'.
std::string utf8_to_cp850(std::string_view text);

/// A character the code page lacks, met by a conversion: where the '?' that
/// stands for it is in the result, and what it was (U+FFFD for bytes that
/// are no UTF-8).
struct Unmapped {
  size_t at;            // byte of the result
  char32_t code_point;  // Unicode
};
/// utf8_to_cp850, listing every character it replaced by '?' in `unmapped`,
/// so that typed text can be refused instead of stored changed.
std::string utf8_to_cp850(std::string_view text, std::vector<Unmapped>* unmapped);

/// Converts CP850 bytes to UTF-16, the text of the Windows wide API.
std::u16string cp850_to_utf16(std::string_view text);
/// Converts UTF-16 to CP850; characters outside the code page (a surrogate
/// pair counts as one, a lone surrogate too) become '?'.
std::string utf16_to_cp850(std::u16string_view text);
