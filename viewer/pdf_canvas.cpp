// pdf_canvas.cpp — sheet elements written as PDF page operators, and the
// file around them.
//
// The page works in millimetres with y upward from the sheet's lower left
// corner (one `cm` at its start), which is the plot's own frame times ten.
// An arc given by its chord c and bulge h spans the angle 4·atan(2|h| / c)
// about a centre on the chord's normal towards the bulge, at h − r·sign(h)
// from the chord's middle, r = (c²/4 + h²) / 2|h|; viewed on the sheet an arc
// that bulges to the left of its direction of travel turns clockwise. It is
// written as Bézier curves of at most a quarter turn each, which stay within
// 0.03 % of the radius.
//
// Numbers are written by fixed_number below, from the double's value alone
// (no printf, whose rounding differs between C libraries), so the bytes are
// those of the arithmetic and the same on every platform.
#include "pdf_canvas.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "embedded_font.h"
#include "font_metrics.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kFirstChar = 32, kLastChar = 255;  // the font's codes that carry glyphs
constexpr char kProducer[] = "plotconv";

// Appends `value` with up to `decimals` decimals, trailing zeros dropped,
// then a space. Values beyond what PDF readers take (and beyond any sheet)
// are cut to ±1e12 mm; a value that is not a number becomes 0.
void put(std::string* out, double value, int decimals = 4) {
  if (!std::isfinite(value)) value = 0;
  value = std::clamp(value, -1e12, 1e12);
  long long scale = 1;
  for (int i = 0; i < decimals; ++i) scale *= 10;
  long long units = std::llround(value * static_cast<double>(scale));
  if (units < 0) {
    *out += '-';
    units = -units;
  }
  *out += std::to_string(units / scale);
  long long fraction = units % scale;
  if (fraction != 0) {
    std::string digits = std::to_string(fraction + scale).substr(1);
    digits.erase(digits.find_last_not_of('0') + 1);
    *out += '.';
    *out += digits;
  }
  *out += ' ';
}

void put_colour(std::string* out, Rgb c, const char* op) {
  put(out, (c.red & 0xFF) / 255.0);
  put(out, (c.green & 0xFF) / 255.0);
  put(out, (c.blue & 0xFF) / 255.0);
  *out += op;
  *out += '\n';
}

// The code points of a UTF-8 text; a byte that starts no valid sequence
// stands for U+FFFD.
std::vector<unsigned> code_points(const std::string& utf8) {
  std::vector<unsigned> codes;
  for (size_t i = 0; i < utf8.size();) {
    unsigned char c = static_cast<unsigned char>(utf8[i]);
    int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
    unsigned code = extra == 0 ? c : extra == 1 ? c & 0x1F : extra == 2 ? c & 0x0F : c & 0x07;
    bool ok = extra >= 0 && i + static_cast<size_t>(extra) < utf8.size();
    for (int k = 1; ok && k <= extra; ++k) {
      unsigned char next = static_cast<unsigned char>(utf8[i + static_cast<size_t>(k)]);
      ok = (next & 0xC0) == 0x80;
      code = (code << 6) | (next & 0x3F);
    }
    if (!ok) {
      codes.push_back(0xFFFD);
      ++i;
      continue;
    }
    codes.push_back(code);
    i += static_cast<size_t>(extra) + 1;
  }
  return codes;
}

// WinAnsiEncoding's codes 0x80 to 0x9F; 0: the code is unused.
constexpr unsigned short kWinAnsiHigh[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// The character of a WinAnsi code; 0 for an unused code.
unsigned unicode_of_winansi(unsigned code) {
  if (code >= 0x80 && code < 0xA0) return kWinAnsiHigh[code - 0x80];
  return code == 0x7F ? 0 : code;
}

// The WinAnsi code of a character. The plot's texts come from CP850, whose
// letters (umlauts, ß, « », µ, °, the accented vowels) WinAnsi all has; what
// it lacks (CP850's box-drawing characters, say) is shown as '?'.
unsigned char winansi_of(unsigned code) {
  if ((code >= 0x20 && code < 0x7F) || (code >= 0xA0 && code <= 0xFF)) return static_cast<unsigned char>(code);
  for (unsigned i = 0; i < 32; ++i) {
    if (kWinAnsiHigh[i] != 0 && kWinAnsiHigh[i] == code) return static_cast<unsigned char>(0x80 + i);
  }
  return '?';
}

// A literal string: its bytes as they are, the delimiters escaped. The
// callers' bytes hold no control characters (winansi_of, info_string), so
// no line end can be read into the string.
void put_literal(std::string* out, const std::string& bytes) {
  *out += '(';
  for (char c : bytes) {
    if (c == '(' || c == ')' || c == '\\') *out += '\\';
    *out += c;
  }
  *out += ')';
}

// A text string of the document information: ASCII as a literal, anything
// else as UTF-16BE with its byte order mark, which every reader takes.
std::string info_string(const std::string& utf8) {
  std::vector<unsigned> codes = code_points(utf8);
  bool ascii = std::all_of(codes.begin(), codes.end(), [](unsigned c) { return c >= 0x20 && c < 0x7F; });
  std::string out;
  if (ascii) {
    put_literal(&out, utf8);
    return out;
  }
  static const char kHex[] = "0123456789ABCDEF";
  auto unit = [&out](unsigned u) {
    for (int shift = 12; shift >= 0; shift -= 4) out += kHex[(u >> shift) & 0xF];
  };
  out = "<FEFF";
  for (unsigned c : codes) {
    if (c > 0x10FFFF || (c >= 0xD800 && c < 0xE000)) c = 0xFFFD;
    if (c >= 0x10000) {
      unit(0xD800 + ((c - 0x10000) >> 10));
      unit(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
      unit(c);
    }
  }
  out += '>';
  return out;
}

// The built-in face's metrics, read once.
const FontMetrics* text_font() {
  static const FontMetrics* metrics = [] {
    static FontMetrics m;
    return read_font_metrics(kEmbeddedFontData, kEmbeddedFontSize, &m) ? &m : nullptr;
  }();
  return metrics;
}

// Width of the font's code in thousandths of an em, as the font dictionary
// declares it and a reader advances by it.
double code_width(const FontMetrics& font, unsigned code) {
  unsigned unicode = unicode_of_winansi(code);
  if (unicode == 0) return 0;
  return std::round(font.advance(unicode) * 1000.0 * 1000.0 / font.units_per_em) / 1000.0;
}

bool deflate(const std::string& in, std::string* out) {
  uLongf size = compressBound(static_cast<uLong>(in.size()));
  out->assign(size, '\0');
  int rc = compress2(reinterpret_cast<Bytef*>(&(*out)[0]), &size, reinterpret_cast<const Bytef*>(in.data()),
                     static_cast<uLong>(in.size()), Z_DEFAULT_COMPRESSION);
  if (rc != Z_OK) return false;
  out->resize(size);
  return true;
}

// The circle of an arc segment from a to b (mm, y upward) with bulge h:
// centre, radius, start angle and the signed angle it turns (< 0 clockwise).
struct Arc {
  double cx, cy, r, start, sweep;
};

Arc arc_of(SheetPoint a, SheetPoint b, double h) {
  double chord = std::hypot(b.x - a.x, b.y - a.y);
  double r = (chord * chord / 4 + h * h) / (2 * std::fabs(h));
  // Left of travel, y upward.
  double nx = -(b.y - a.y) / chord, ny = (b.x - a.x) / chord;
  double offset = h - (h > 0 ? r : -r);
  Arc arc;
  arc.cx = (a.x + b.x) / 2 + offset * nx;
  arc.cy = (a.y + b.y) / 2 + offset * ny;
  arc.r = r;
  arc.start = std::atan2(a.y - arc.cy, a.x - arc.cx);
  double turn = 4 * std::atan(2 * std::fabs(h) / chord);
  arc.sweep = h > 0 ? -turn : turn;
  return arc;
}

SheetPoint mm_of(SheetPoint p) { return SheetPoint{10 * p.x, 10 * p.y}; }

}  // namespace

void PdfCanvas::set_sheet(double width_cm, double height_cm) { tables_.set_sheet(width_cm, height_cm); }

void PdfCanvas::define_pen(int number, double width_mm, Rgb colour) { tables_.define_pen(number, width_mm, colour); }

void PdfCanvas::define_font(int number, double height_mm, Rgb colour) { tables_.define_font(number, height_mm, colour); }

void PdfCanvas::define_filling(int number, const std::vector<HatchSet>& sets) { tables_.define_filling(number, sets); }

void PdfCanvas::add_layer(int number, const std::string& name_utf8, const std::string& description_utf8) {
  (void)name_utf8;
  (void)description_utf8;
  layer_index_[number] = layers_.size();
  layers_.push_back(Layer{number, std::string()});
}

bool PdfCanvas::select_layer(int number) {
  auto it = layer_index_.find(number);
  if (it == layer_index_.end()) return false;
  current_ = static_cast<int>(it->second);
  return true;
}

// The segments as one path; a segment that starts where the last one ended
// goes on in the same subpath. With `ring_sizes`, the segments are rings
// one after another, and a ring that ends where it began is closed.
void PdfCanvas::append_path(std::string* out, const SheetSegment* segments, size_t count, bool close_rings,
                            const std::vector<size_t>& ring_sizes) const {
  size_t ring = 0, left_in_ring = close_rings && !ring_sizes.empty() ? ring_sizes[0] : count;
  bool first = true;
  SheetPoint at, start;
  for (size_t i = 0; i < count; ++i) {
    while (left_in_ring == 0 && ring + 1 < ring_sizes.size()) left_in_ring = ring_sizes[++ring];
    const SheetSegment& s = segments[i];
    SheetPoint a = mm_of(s.from), b = mm_of(s.to);
    if (first || at.x != a.x || at.y != a.y) {
      put(out, a.x);
      put(out, a.y);
      *out += "m\n";
      if (first) start = a;
    }
    first = false;
    at = b;
    double h = 10 * s.bulge;
    double chord = std::hypot(b.x - a.x, b.y - a.y);
    if (h != 0 && chord != 0) {
      Arc arc = arc_of(a, b, h);
      int pieces = std::max(1, static_cast<int>(std::ceil(std::fabs(arc.sweep) / (kPi / 2) - 1e-9)));
      double step = arc.sweep / pieces;
      double k = 4.0 / 3.0 * std::tan(step / 4);
      for (int p = 0; p < pieces; ++p) {
        double t1 = arc.start + step * p, t2 = arc.start + step * (p + 1);
        double x1 = arc.cx + arc.r * std::cos(t1), y1 = arc.cy + arc.r * std::sin(t1);
        double x2 = arc.cx + arc.r * std::cos(t2), y2 = arc.cy + arc.r * std::sin(t2);
        if (p == 0) x1 = a.x, y1 = a.y;
        // The arc ends where the numbers say, not where sine and cosine put it.
        if (p == pieces - 1) x2 = b.x, y2 = b.y;
        put(out, x1 - k * arc.r * std::sin(t1));
        put(out, y1 + k * arc.r * std::cos(t1));
        put(out, x2 + k * arc.r * std::sin(t2));
        put(out, y2 - k * arc.r * std::cos(t2));
        put(out, x2);
        put(out, y2);
        *out += "c\n";
      }
    } else {
      put(out, b.x);
      put(out, b.y);
      *out += "l\n";
    }
    if (close_rings && --left_in_ring == 0) {
      if (at.x == start.x && at.y == start.y) *out += "h\n";
      first = true;
    }
  }
}

void PdfCanvas::append_stroke(std::string* out, int pen) const {
  auto it = tables_.pens.find(pen);
  // An undefined pen draws as SVG's default stroke: black, one unit wide.
  put_colour(out, it != tables_.pens.end() ? it->second.colour : Rgb{}, "RG");
  put(out, it != tables_.pens.end() ? it->second.width : 1.0);
  *out += "w S\n";
}

// The lines of the families that cross `box` (mm, y upward), cut at its
// edges; the caller clips them to the area. With `outline` (the area's
// subpaths as the clip closes them, mm y upward) a line is drawn only over
// the stretches where its stroke touches the area (HatchCutter), so a band
// winding across the sheet costs what its ink costs, not what its box does.
void PdfCanvas::append_hatch(std::string* out, const std::vector<HatchFamily>& families, const Box& box,
                             const std::vector<std::vector<SheetPoint>>* outline) {
  // The cutter works in the hatch's frame: y downward from the sheet's top edge.
  const double top = 10 * tables_.height;
  HatchOutline turned;
  if (outline != nullptr) {
    turned.reserve(outline->size());
    for (const std::vector<SheetPoint>& path : *outline) {
      turned.emplace_back();
      turned.back().reserve(path.size());
      for (const SheetPoint& p : path) turned.back().push_back(SheetPoint{p.x, top - p.y});
    }
  }
  const HatchBox hatch_box{box.x1, top - box.y2, box.x2, top - box.y1};
  for (const HatchFamily& f : families) {
    const std::vector<HatchLine>& lines = cutter_.cut(f, hatch_box, outline != nullptr ? &turned : nullptr);
    if (lines.empty()) continue;  // a stroke without a path would be an error to a reader
    for (const HatchLine& l : lines) {
      put(out, l.x1);
      put(out, top - l.y1);
      *out += "m ";
      put(out, l.x2);
      put(out, top - l.y2);
      *out += "l\n";
    }
    put_colour(out, f.colour, "RG");
    put(out, f.width);
    *out += "w S\n";
  }
}

void PdfCanvas::draw_line(const SheetSegment& segment) {
  if (current_ < 0) return;
  std::string& out = layers_[static_cast<size_t>(current_)].content;
  append_path(&out, &segment, 1, false, {});
  append_stroke(&out, segment.pen);
}

void PdfCanvas::draw_area(const std::vector<std::vector<SheetSegment>>& rings, int filling) {
  if (current_ < 0) return;
  std::string& out = layers_[static_cast<size_t>(current_)].content;
  std::vector<SheetSegment> segments;
  std::vector<size_t> ring_sizes;
  for (const std::vector<SheetSegment>& ring : rings) {
    segments.insert(segments.end(), ring.begin(), ring.end());
    ring_sizes.push_back(ring.size());
  }
  if (segments.empty()) return;
  std::string path;
  append_path(&path, segments.data(), segments.size(), true, ring_sizes);

  auto filled = tables_.fillings.find(filling);
  if (filled != tables_.fillings.end() && !filled->second.empty()) {
    // The area's box (an arc within its circle's), cut to the sheet.
    Box box{1e300, 1e300, -1e300, -1e300};
    auto extend = [&box](double x1, double y1, double x2, double y2) {
      box.x1 = std::min(box.x1, x1), box.y1 = std::min(box.y1, y1);
      box.x2 = std::max(box.x2, x2), box.y2 = std::max(box.y2, y2);
    };
    for (const SheetSegment& s : segments) {
      SheetPoint a = mm_of(s.from), b = mm_of(s.to);
      extend(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y));
      double chord = std::hypot(b.x - a.x, b.y - a.y);
      if (s.bulge != 0 && chord != 0) {
        Arc arc = arc_of(a, b, 10 * s.bulge);
        extend(arc.cx - arc.r, arc.cy - arc.r, arc.cx + arc.r, arc.cy + arc.r);
      }
    }
    box.x1 = std::max(box.x1, 0.0), box.y1 = std::max(box.y1, 0.0);
    box.x2 = std::min(box.x2, 10 * tables_.width), box.y2 = std::min(box.y2, 10 * tables_.height);
    if (box.x1 < box.x2 && box.y1 < box.y2) {
      // The outline as the clip has it: a segment that does not start where
      // the last one ended starts a subpath, and so does every ring. Arcs
      // leave it to the clip alone.
      std::vector<std::vector<SheetPoint>> outline;
      bool arcs = false;
      const SheetSegment* next = segments.data();
      SheetPoint at;
      for (size_t ring_size : ring_sizes) {
        for (size_t i = 0; i < ring_size; ++i, ++next) {
          SheetPoint a = mm_of(next->from), b = mm_of(next->to);
          arcs = arcs || (next->bulge != 0 && (a.x != b.x || a.y != b.y));
          if (i == 0 || at.x != a.x || at.y != a.y) outline.push_back({a});
          outline.back().push_back(b);
          at = b;
        }
      }
      out += "q\n" + path + "W* n 0 J\n";
      append_hatch(&out, filled->second, box, arcs ? nullptr : &outline);
      out += "Q\n";
    }
  }

  bool one_pen = std::all_of(segments.begin(), segments.end(),
                             [&segments](const SheetSegment& s) { return s.pen == segments.front().pen; });
  if (one_pen) {
    out += path;
    append_stroke(&out, segments.front().pen);
    return;
  }
  for (const SheetSegment& s : segments) {
    append_path(&out, &s, 1, false, {});
    append_stroke(&out, s.pen);
  }
}

void PdfCanvas::begin_text(const TextPlacement& placement, long line_count) {
  text_layer_ = -1;
  if (current_ < 0 || line_count <= 0) return;
  text_layer_ = current_;
  text_ = placement;
  text_line_count_ = line_count;
  text_next_ = 0;
}

void PdfCanvas::text_line(const std::string& utf8) {
  if (current_ < 0 || current_ != text_layer_) return;
  const long index = text_next_++;
  const FontMetrics* metrics = text_font();
  if (utf8.empty() || metrics == nullptr) return;
  const TextPlacement& t = text_;
  auto font = tables_.fonts.find(t.font);
  SheetFont f = font != tables_.fonts.end() ? font->second : SheetFont{t.height, Rgb{}};
  // Baselines as the SVG canvas places them: in the text's frame, y upward
  // from the reference point, the block of lines hangs from it (top row), is
  // centred on it (middle row) or stands on it (bottom row).
  int row = (t.reference - 1) / 3;
  int column = (t.reference - 1) % 3;
  double block = t.height + static_cast<double>(text_line_count_ - 1) * t.line_pitch;
  double top = row == 0 ? 0 : row == 1 ? block / 2 : block;
  double baseline = top - t.height - static_cast<double>(index) * t.line_pitch;
  double size = f.height * metrics->units_per_em / metrics->cap_height;  // mm per em, as SVG's

  std::string bytes;
  double advance = 0;  // mm
  for (unsigned code : code_points(utf8)) {
    unsigned char c = winansi_of(code);
    bytes += static_cast<char>(c);
    advance += code_width(*metrics, c) / 1000 * size;
  }
  double ox = 10 * t.dx - advance * column / 2, oy = baseline + 10 * t.dy;
  // Quarter turns exactly, so the common texts do not depend on a C
  // library's sine.
  double c = 1, s = 0;
  if (t.rotation != 0) {
    double turns = t.rotation / 90;
    if (turns == std::floor(turns)) {
      static const double kCos[4] = {1, 0, -1, 0}, kSin[4] = {0, 1, 0, -1};
      int q = static_cast<int>(std::fmod(std::fmod(turns, 4) + 4, 4));
      c = kCos[q], s = kSin[q];
    } else {
      c = std::cos(t.rotation * kPi / 180), s = std::sin(t.rotation * kPi / 180);
    }
  }
  SheetPoint at = mm_of(t.at);
  std::string& out = layers_[static_cast<size_t>(current_)].content;
  out += "BT /F1 ";
  put(&out, size);
  out += "Tf ";
  put_colour(&out, f.colour, "rg");
  put(&out, c);
  put(&out, s);
  put(&out, -s);
  put(&out, c);
  put(&out, at.x + c * ox - s * oy);
  put(&out, at.y + s * ox + c * oy);
  out += "Tm ";
  put_literal(&out, bytes);
  out += " Tj ET\n";
  uses_font_ = true;
}

void PdfCanvas::end_text() { text_layer_ = -1; }

bool PdfCanvas::make_page(std::string* content) const {
  std::string plain = "2.834645669 0 0 2.834645669 0 0 cm 1 J 1 j\n";  // mm, 72 / 25.4 points each
  for (const Layer& layer : layers_) plain += layer.content;
  return deflate(plain, content);
}

bool PdfCanvas::render(std::string* bytes) const {
  std::string& out = *bytes;
  out.clear();
  std::string content;
  if (!make_page(&content)) return false;
  const FontMetrics* metrics = uses_font_ ? text_font() : nullptr;
  std::string font_file;
  if (uses_font_) {
    if (metrics == nullptr) return false;
    if (!deflate(std::string(reinterpret_cast<const char*>(kEmbeddedFontData), kEmbeddedFontSize), &font_file)) {
      return false;
    }
  }
  const int objects = uses_font_ ? 8 : 5;
  std::vector<size_t> offsets(static_cast<size_t>(objects) + 1, 0);
  auto object = [&](int number) {
    offsets[static_cast<size_t>(number)] = out.size();
    out += std::to_string(number) + " 0 obj\n";
  };
  auto stream = [&](const std::string& dictionary, const std::string& data) {
    out += "<<" + dictionary + " /Filter /FlateDecode /Length " + std::to_string(data.size()) + ">>\nstream\n";
    out += data;
    out += "\nendstream\nendobj\n";
  };

  out += "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
  object(1);
  out += "<</Type /Catalog /Pages 2 0 R>>\nendobj\n";
  object(2);
  out += "<</Type /Pages /Kids [3 0 R] /Count 1>>\nendobj\n";
  object(3);
  out += "<</Type /Page /Parent 2 0 R /MediaBox [0 0 ";
  put(&out, tables_.width / 2.54 * 72);
  put(&out, tables_.height / 2.54 * 72);
  out += "] /Contents 4 0 R /Resources <<";
  if (uses_font_) out += "/Font <</F1 6 0 R>> ";
  out += ">>>>\nendobj\n";
  object(4);
  stream("", content);
  object(5);
  out += "<</Title " + info_string(title_);
  if (!description_.empty()) out += " /Subject " + info_string(description_);
  out += " /Producer (" + std::string(kProducer) + ")>>\nendobj\n";
  if (uses_font_) {
    const FontMetrics& m = *metrics;
    auto scaled = [&m](double units) { return std::round(units * 1000 / m.units_per_em); };
    object(6);
    out += "<</Type /Font /Subtype /TrueType /BaseFont /" + std::string(kEmbeddedFontName) +
           " /FirstChar " + std::to_string(kFirstChar) + " /LastChar " + std::to_string(kLastChar) + " /Widths [";
    for (int code = kFirstChar; code <= kLastChar; ++code) put(&out, code_width(m, static_cast<unsigned>(code)), 3);
    out += "] /Encoding /WinAnsiEncoding /FontDescriptor 7 0 R>>\nendobj\n";
    object(7);
    // Flags: nonsymbolic (32), fixed pitch (1), italic (64).
    int flags = 32 | (m.fixed_pitch ? 1 : 0) | (m.italic_angle != 0 ? 64 : 0);
    out += "<</Type /FontDescriptor /FontName /" + std::string(kEmbeddedFontName) +
           " /Flags " + std::to_string(flags) + " /FontBBox [";
    put(&out, scaled(m.x_min));
    put(&out, scaled(m.y_min));
    put(&out, scaled(m.x_max));
    put(&out, scaled(m.y_max));
    out += "] /ItalicAngle ";
    put(&out, m.italic_angle);
    out += "/Ascent ";
    put(&out, scaled(m.ascent));
    out += "/Descent ";
    put(&out, scaled(m.descent));
    out += "/CapHeight ";
    put(&out, scaled(m.cap_height));
    // The stem width is not in the file; readers only use it to stand in a
    // face of their own for a missing font, which this one never is.
    out += "/StemV " + std::to_string(m.weight >= 600 ? 120 : 80) + " /FontFile2 8 0 R>>\nendobj\n";
    object(8);
    stream(" /Length1 " + std::to_string(kEmbeddedFontSize), font_file);
  }
  size_t xref = out.size();
  out += "xref\n0 " + std::to_string(objects + 1) + "\n0000000000 65535 f \n";
  for (int n = 1; n <= objects; ++n) {
    std::string offset = std::to_string(offsets[static_cast<size_t>(n)]);
    out += std::string(10 - std::min<size_t>(10, offset.size()), '0') + offset + " 00000 n \n";
  }
  out += "trailer\n<</Size " + std::to_string(objects + 1) + " /Root 1 0 R /Info 5 0 R>>\nstartxref\n" +
         std::to_string(xref) + "\n%%EOF\n";
  return true;
}

bool PdfCanvas::write(FILE* out) const {
  std::string bytes;
  if (!render(&bytes)) return false;
  return fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
}
