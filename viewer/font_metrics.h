// font_metrics.h — what a page needs to know of a TrueType face to set text
// in it and to describe it to a reader: glyph advances by character, the
// capital height, ascent and descent, the bounding box.
//
// Read straight from the font file's tables (head, hhea, hmtx, cmap, OS/2,
// post), so the widths a PDF declares are the face's own and a text is as
// wide on the page as the canvas reckoned when it placed it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct FontMetrics {
  int units_per_em = 0;
  int ascent = 0, descent = 0;  // font units; descent below the baseline is negative
  int cap_height = 0;           // font units, the top of the capital H
  int x_min = 0, y_min = 0, x_max = 0, y_max = 0;  // bounding box of all glyphs, font units
  double italic_angle = 0;      // degrees, counter-clockwise from upright
  bool fixed_pitch = false;
  int weight = 400;             // OS/2 weight class
  std::vector<uint16_t> advances;  // by glyph index, font units
  // Unicode (the Basic Multilingual Plane) to glyph index; 0 is the missing glyph.
  std::vector<uint16_t> glyph_of_code;

  /// Advance of the character `code` in font units (that of the missing
  /// glyph when the face lacks it).
  int advance(unsigned code) const;
};

/// Reads the metrics of the TrueType file `data`; false when it is not one
/// or lacks a table this needs (a Unicode cmap of format 4 among them).
bool read_font_metrics(const unsigned char* data, size_t size, FontMetrics* metrics);
