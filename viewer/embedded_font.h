// embedded_font.h — the typeface of the sheet's texts (text_font.h), built
// into the program so that every PDF it writes carries the face and prints
// alike on any machine. The bytes are the font file itself, turned into an
// array when the program is built (embedded_font.cmake).
#pragma once

#include <cstddef>

extern const unsigned char kEmbeddedFontData[];
extern const size_t kEmbeddedFontSize;
/// The face's PostScript name, as a PDF names the font.
extern const char kEmbeddedFontName[];
