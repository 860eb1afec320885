// font_metrics.cpp — the tables of a TrueType file read for their metrics.
//
// Every read is checked against the file's size: a damaged font yields
// false, never a read past its end. Numbers in the file are big-endian.
#include "font_metrics.h"

#include <cstring>

namespace {

struct FontFile {
  const unsigned char* data;
  size_t size;

  bool has(size_t at, size_t length) const { return at <= size && length <= size - at; }
  unsigned u16(size_t at) const { return has(at, 2) ? (data[at] << 8u) | data[at + 1] : 0; }
  int s16(size_t at) const { return static_cast<int16_t>(static_cast<uint16_t>(u16(at))); }
  uint32_t u32(size_t at) const { return (static_cast<uint32_t>(u16(at)) << 16) | u16(at + 2); }

  // Where the table `tag` starts and how long it is; false when missing.
  bool table(const char* tag, size_t* at, size_t* length) const {
    unsigned count = u16(4);
    for (unsigned i = 0; i < count; ++i) {
      size_t record = 12 + 16 * static_cast<size_t>(i);
      if (!has(record, 16)) return false;
      if (std::memcmp(data + record, tag, 4) != 0) continue;
      *at = u32(record + 8);
      *length = u32(record + 12);
      return has(*at, *length);
    }
    return false;
  }
};

// The glyphs of the Basic Multilingual Plane from a cmap subtable of format
// 4 (segments of consecutive codes) at `at`.
bool read_format4(const FontFile& f, size_t at, size_t end, std::vector<uint16_t>* glyphs) {
  if (f.u16(at) != 4 || !f.has(at, 14)) return false;
  size_t segments = f.u16(at + 6) / 2;
  size_t ends = at + 14, starts = ends + 2 * segments + 2, deltas = starts + 2 * segments,
         ranges = deltas + 2 * segments;
  if (ranges + 2 * segments > end) return false;
  glyphs->assign(0x10000, 0);
  for (size_t s = 0; s < segments; ++s) {
    unsigned last = f.u16(ends + 2 * s), first = f.u16(starts + 2 * s);
    unsigned delta = f.u16(deltas + 2 * s), range = f.u16(ranges + 2 * s);
    for (unsigned code = first; code <= last && code < 0xFFFF; ++code) {
      unsigned glyph = 0;
      if (range == 0) {
        glyph = (code + delta) & 0xFFFF;
      } else {
        size_t slot = ranges + 2 * s + range + 2 * static_cast<size_t>(code - first);
        if (slot + 2 > end) continue;
        glyph = f.u16(slot);
        if (glyph != 0) glyph = (glyph + delta) & 0xFFFF;
      }
      (*glyphs)[code] = static_cast<uint16_t>(glyph);
    }
  }
  return true;
}

// The top of a glyph's outline (its yMax), from the glyph table; false
// when the file has none for it.
bool glyph_top(const FontFile& f, unsigned glyph, size_t head, int* top) {
  size_t loca = 0, loca_length = 0, glyf = 0, glyf_length = 0;
  if (!f.table("loca", &loca, &loca_length) || !f.table("glyf", &glyf, &glyf_length)) return false;
  bool long_offsets = f.s16(head + 50) != 0;
  size_t entry = loca + (long_offsets ? 4 : 2) * static_cast<size_t>(glyph);
  if (entry + (long_offsets ? 8 : 4) > loca + loca_length) return false;
  size_t from = long_offsets ? f.u32(entry) : 2 * static_cast<size_t>(f.u16(entry));
  size_t to = long_offsets ? f.u32(entry + 4) : 2 * static_cast<size_t>(f.u16(entry + 2));
  if (to < from + 10 || to > glyf_length) return false;
  *top = f.s16(glyf + from + 8);
  return true;
}

}  // namespace

int FontMetrics::advance(unsigned code) const {
  unsigned glyph = code < glyph_of_code.size() ? glyph_of_code[code] : 0;
  if (advances.empty()) return 0;
  return glyph < advances.size() ? advances[glyph] : advances.back();
}

bool read_font_metrics(const unsigned char* data, size_t size, FontMetrics* m) {
  const FontFile f{data, size};
  size_t head = 0, hhea = 0, hmtx = 0, maxp = 0, cmap = 0, os2 = 0, post = 0, length = 0, cmap_length = 0;
  size_t hmtx_length = 0, os2_length = 0;
  if (!f.table("head", &head, &length) || length < 54 || !f.table("hhea", &hhea, &length) || length < 36 ||
      !f.table("maxp", &maxp, &length) || length < 6 || !f.table("hmtx", &hmtx, &hmtx_length) ||
      !f.table("cmap", &cmap, &cmap_length) || !f.table("OS/2", &os2, &os2_length) || os2_length < 78 ||
      !f.table("post", &post, &length) || length < 16) {
    return false;
  }
  m->units_per_em = static_cast<int>(f.u16(head + 18));
  if (m->units_per_em == 0) return false;
  m->x_min = f.s16(head + 36);
  m->y_min = f.s16(head + 38);
  m->x_max = f.s16(head + 40);
  m->y_max = f.s16(head + 42);
  m->ascent = f.s16(hhea + 4);
  m->descent = f.s16(hhea + 6);
  m->weight = static_cast<int>(f.u16(os2 + 4));
  // The capital height as drawn: the top of the H. Without glyph outlines,
  // the OS/2 table's value stands in (version 2 onwards), else a typical
  // face's.
  m->cap_height = f.u16(os2) >= 2 && os2_length >= 90 ? f.s16(os2 + 88) : m->units_per_em * 7 / 10;
  m->italic_angle = static_cast<int32_t>(f.u32(post + 4)) / 65536.0;
  m->fixed_pitch = f.u32(post + 12) != 0;

  size_t metrics = f.u16(hhea + 34), glyphs = f.u16(maxp + 4);
  if (metrics == 0 || 4 * metrics > hmtx_length) return false;
  m->advances.assign(glyphs > metrics ? glyphs : metrics, 0);
  for (size_t g = 0; g < m->advances.size(); ++g) {
    m->advances[g] = static_cast<uint16_t>(f.u16(hmtx + 4 * (g < metrics ? g : metrics - 1)));
  }

  // The Windows Unicode subtable (platform 3, encoding 1).
  unsigned count = f.u16(cmap + 2);
  for (unsigned i = 0; i < count; ++i) {
    size_t record = cmap + 4 + 8 * static_cast<size_t>(i);
    if (record + 8 > cmap + cmap_length) return false;
    if (f.u16(record) != 3 || f.u16(record + 2) != 1) continue;
    size_t sub = cmap + f.u32(record + 4);
    if (sub >= cmap + cmap_length) return false;
    if (!read_format4(f, sub, cmap + cmap_length, &m->glyph_of_code)) return false;
    int top = 0;
    if (glyph_top(f, m->glyph_of_code['H'], head, &top) && top > 0) m->cap_height = top;
    return true;
  }
  return false;
}
