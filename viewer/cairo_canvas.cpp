// cairo_canvas.cpp — sheet elements drawn with cairo, layer by layer.
//
// An arc given by its chord and bulge h has the radius
// r = (c²/4 + h²) / 2|h| (c the chord length) and its centre on the chord's
// normal towards the bulge, at h − r·sign(h) from the chord's middle. Viewed
// on the sheet, an arc that bulges to the left of its direction of travel
// turns clockwise, which in the y-downward millimetres of the page is
// the direction of growing angles (cairo_arc); the other side turns the
// other way (cairo_arc_negative). That is the SVG canvas's sweep flag.
//
// cairo writes no resolution into a PNG; the pHYs chunk is put in after the
// header (IHDR, always the first chunk), where the format wants it: before
// the picture data.
#include "cairo_canvas.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>

#include "text_font.h"

namespace {

constexpr double kMmPerInch = 25.4;
constexpr double kMetresPerInch = 0.0254;
constexpr double kPi = 3.14159265358979323846;

void set_colour(cairo_t* cr, Rgb c) {
  cairo_set_source_rgb(cr, (c.red & 0xFF) / 255.0, (c.green & 0xFF) / 255.0, (c.blue & 0xFF) / 255.0);
}

cairo_status_t append_bytes(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

void put_be32(std::string* out, unsigned long value) {
  for (int shift = 24; shift >= 0; shift -= 8) *out += static_cast<char>((value >> shift) & 0xFF);
}

// The PNG with a pHYs chunk of `dpi` (pixels per metre, both ways) after
// its header; false when `png` does not begin with a header.
bool with_resolution(std::string* png, int dpi) {
  static const char kSignature[] = "\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR";
  constexpr size_t kAfterHeader = 8 + 8 + 13 + 4;  // signature, IHDR's length and type, data, CRC
  if (png->size() < kAfterHeader || png->compare(0, 16, kSignature, 16) != 0) return false;
  const unsigned long per_metre = static_cast<unsigned long>(std::lround(dpi / kMetresPerInch));
  std::string chunk;
  put_be32(&chunk, 9);
  chunk += "pHYs";
  put_be32(&chunk, per_metre);
  put_be32(&chunk, per_metre);
  chunk += '\x01';  // the unit is the metre
  const uLong crc = crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(chunk.data() + 4), 4 + 9);
  put_be32(&chunk, crc);
  png->insert(kAfterHeader, chunk);
  return true;
}

// A count of pixels as a message gives it: whole while a double holds it
// exactly, else in powers of ten. Never converted to an integer type, which
// a sheet of any size would overflow.
std::string pixel_count(double n) {
  char text[32];
  snprintf(text, sizeof text, n < 1e15 ? "%.0f" : "%.3g", n);
  return text;
}

}  // namespace

void CairoCanvas::set_sheet(double width_cm, double height_cm) { tables_.set_sheet(width_cm, height_cm); }

void CairoCanvas::define_pen(int number, double width_mm, Rgb colour) { tables_.define_pen(number, width_mm, colour); }

void CairoCanvas::define_font(int number, double height_mm, Rgb colour) { tables_.define_font(number, height_mm, colour); }

void CairoCanvas::define_filling(int number, const std::vector<HatchSet>& sets) { tables_.define_filling(number, sets); }

void CairoCanvas::add_layer(int number, const std::string& name_utf8, const std::string& description_utf8) {
  (void)name_utf8;
  (void)description_utf8;
  layer_index_[number] = layers_.size();
  layers_.push_back(Layer{number, {}, {}, {}, {}, {}});
  current_ = nullptr;  // the vector may have moved its elements
  text_layer_ = nullptr;
}

bool CairoCanvas::select_layer(int number) {
  auto it = layer_index_.find(number);
  if (it == layer_index_.end()) return false;
  current_ = &layers_[it->second];
  return true;
}

// A segment that starts where the last one ended goes on in the same
// subpath. The pen's place is kept here rather than asked of cairo, which
// holds points in fixed point: off a 1/256 mm grid its answer never matches,
// and every segment would be a subpath of its own, enclosing nothing.
void CairoCanvas::append_segment(cairo_t* cr, const SheetSegment& s, SheetPoint* pen_at, bool* first) const {
  SheetPoint a = to_mm(s.from);
  SheetPoint b = to_mm(s.to);
  if (*first || pen_at->x != a.x || pen_at->y != a.y) cairo_move_to(cr, a.x, a.y);
  *first = false;
  *pen_at = b;
  double chord = std::hypot(b.x - a.x, b.y - a.y);
  double h = 10 * s.bulge;
  if (drawn_straight(chord, h)) {
    cairo_line_to(cr, b.x, b.y);
    return;
  }
  double r = (chord * chord / 4 + h * h) / (2 * std::fabs(h));
  // Towards the bulge: left of travel on the sheet, which is (dy, −dx) with y downward.
  double nx = (b.y - a.y) / chord, ny = -(b.x - a.x) / chord;
  double offset = h - (h > 0 ? r : -r);
  double cx = (a.x + b.x) / 2 + offset * nx, cy = (a.y + b.y) / 2 + offset * ny;
  double from = std::atan2(a.y - cy, a.x - cx), to = std::atan2(b.y - cy, b.x - cx);
  if (h > 0) {
    cairo_arc(cr, cx, cy, r, from, to);
  } else {
    cairo_arc_negative(cr, cx, cy, r, from, to);
  }
  // The arc ends where the numbers say, not where sine and cosine put it.
  cairo_line_to(cr, b.x, b.y);
}

void CairoCanvas::stroke_with_pen(cairo_t* cr, int pen) const {
  auto it = tables_.pens.find(pen);
  // An undefined pen draws as SVG's default stroke: black, one unit wide.
  set_colour(cr, it != tables_.pens.end() ? it->second.colour : Rgb{});
  cairo_set_line_width(cr, it != tables_.pens.end() ? it->second.width : 1.0);
  cairo_stroke(cr);
}

void CairoCanvas::draw_line(const SheetSegment& segment) {
  if (current_ == nullptr) return;
  current_->elements.push_back(Element{Kind::kLine, 0, current_->segments.size(), 1, 0});
  current_->segments.push_back(segment);
}

void CairoCanvas::draw_area(const std::vector<std::vector<SheetSegment>>& rings, int filling) {
  if (current_ == nullptr) return;
  Layer& layer = *current_;
  layer.elements.push_back(Element{Kind::kArea, filling, layer.ring_sizes.size(), rings.size(), layer.segments.size()});
  for (const std::vector<SheetSegment>& ring : rings) {
    layer.ring_sizes.push_back(ring.size());
    layer.segments.insert(layer.segments.end(), ring.begin(), ring.end());
  }
}

void CairoCanvas::begin_text(const TextPlacement& placement, long line_count) {
  text_layer_ = nullptr;
  if (current_ == nullptr || line_count <= 0) return;
  current_->elements.push_back(Element{Kind::kText, 0, current_->texts.size(), 1, 0});
  current_->texts.push_back(Text{placement, line_count, current_->lines.size(), 0});
  text_layer_ = current_;
}

void CairoCanvas::text_line(const std::string& utf8) {
  if (current_ == nullptr || current_ != text_layer_) return;
  current_->lines.push_back(utf8);
  ++current_->texts.back().lines;
}

void CairoCanvas::end_text() { text_layer_ = nullptr; }

void CairoCanvas::paint_line(cairo_t* cr, const SheetSegment& segment) const {
  SheetPoint at;
  bool first = true;
  append_segment(cr, segment, &at, &first);
  stroke_with_pen(cr, segment.pen);
}

void CairoCanvas::paint_area(cairo_t* cr, const SheetSegment* segments, const size_t* ring_sizes, size_t rings,
                             int filling) const {
  bool one_pen = true;
  int pen = -1;
  const SheetSegment* s = segments;
  for (size_t r = 0; r < rings; ++r) {
    bool first = true;
    SheetPoint start, at;
    for (const SheetSegment* end = s + ring_sizes[r]; s != end; ++s) {
      if (first) start = to_mm(s->from);
      append_segment(cr, *s, &at, &first);
      if (pen >= 0 && s->pen != pen) one_pen = false;
      pen = s->pen;
    }
    if (!first && at.x == start.x && at.y == start.y) cairo_close_path(cr);
  }
  auto it = tables_.fillings.find(filling);
  if (it != tables_.fillings.end() && !it->second.empty()) paint_hatch(cr, it->second, segments, ring_sizes, rings);
  if (one_pen && pen >= 0) {
    stroke_with_pen(cr, pen);
    return;
  }
  cairo_new_path(cr);
  for (const SheetSegment* l = segments; l != s; ++l) paint_line(cr, *l);
}

// The hatch of an area drawn over the current path, the area's outline,
// which stays: the lines of each family that the area needs (HatchCutter),
// clipped to it.
void CairoCanvas::paint_hatch(cairo_t* cr, const std::vector<HatchFamily>& families, const SheetSegment* segments,
                              const size_t* ring_sizes, size_t rings) const {
  std::vector<std::vector<SheetSegment>> ring_list(rings);
  const SheetSegment* s = segments;
  for (size_t r = 0; r < rings; ++r) {
    ring_list[r].assign(s, s + ring_sizes[r]);
    s += ring_sizes[r];
  }
  const HatchArea area = hatch_area(ring_list, tables_.width, tables_.height);
  if (!(area.box.x1 < area.box.x2 && area.box.y1 < area.box.y2)) return;
  cairo_path_t* path = cairo_copy_path(cr);
  cairo_save(cr);
  cairo_clip(cr);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
  for (const HatchFamily& f : families) {
    const std::vector<HatchLine>& lines = cutter_.cut(f, area.box, area.arcs ? nullptr : &area.outline);
    if (lines.empty()) continue;
    for (const HatchLine& l : lines) {
      cairo_move_to(cr, l.x1, l.y1);
      cairo_line_to(cr, l.x2, l.y2);
    }
    hatch_lines_drawn_ += lines.size();
    set_colour(cr, f.colour);
    cairo_set_line_width(cr, f.width);
    cairo_stroke(cr);
  }
  cairo_restore(cr);
  cairo_append_path(cr, path);
  cairo_path_destroy(path);
}

void CairoCanvas::paint_text(cairo_t* cr, const Text& text, const std::string* lines) const {
  const TextPlacement& t = text.placement;
  auto font = tables_.fonts.find(t.font);
  SheetFont f = font != tables_.fonts.end() ? font->second : SheetFont{t.height, Rgb{}};
  // Baselines as the SVG canvas places them: in the text's frame, y upward
  // from the reference point, the block of lines hangs from it (top row), is
  // centred on it (middle row) or stands on it (bottom row).
  int row = (t.reference - 1) / 3;
  int column = (t.reference - 1) % 3;
  double block = t.height + static_cast<double>(text.line_count - 1) * t.line_pitch;
  double top = row == 0 ? 0 : row == 1 ? block / 2 : block;
  SheetPoint at = to_mm(t.at);
  for (size_t i = 0; i < text.lines; ++i) {
    const std::string& utf8 = lines[i];
    if (utf8.empty()) continue;
    double baseline = top - t.height - static_cast<double>(i) * t.line_pitch;
    cairo_save(cr);
    cairo_translate(cr, at.x, at.y);
    if (t.rotation != 0) cairo_rotate(cr, -t.rotation * kPi / 180);
    cairo_set_font_size(cr, f.height / kTextCapHeightPerEm);
    cairo_text_extents_t extents;
    cairo_text_extents(cr, utf8.c_str(), &extents);
    cairo_move_to(cr, 10 * t.dx - extents.x_advance * column / 2, -(baseline + 10 * t.dy));
    set_colour(cr, f.colour);
    // As outlines: cairo 1.16 puts the glyphs of a picture on whole pixels.
    cairo_text_path(cr, utf8.c_str());
    cairo_fill(cr);
    cairo_restore(cr);
  }
}

void CairoCanvas::picture_size(double* width, double* height) const {
  *width = std::round(tables_.width / 2.54 * dpi_);
  *height = std::round(tables_.height / 2.54 * dpi_);
}

// The message is CP850, as the reader's faults are.
std::string CairoCanvas::cannot_write() const {
  double w = 0, h = 0;
  picture_size(&w, &h);
  const std::string size = "ein Bild von " + pixel_count(w) + " x " + pixel_count(h) + " Pixeln";
  if (w < 1 || h < 1) return size + " zeigt nichts: gr\x94\xE1" "ere --dpi w\x84hlen";
  // Written so that a size that is no number fails too.
  if (!(w <= kMaxPixelsPerSide && h <= kMaxPixelsPerSide && w * h <= kMaxPixels)) {
    return size + " ist gr\x94\xE1" "er, als hier ein PNG sein kann (h\x94" "chstens " + std::to_string(kMaxPixelsPerSide) +
           " Pixel je Seite, 400 Millionen insgesamt): kleinere --dpi w\x84hlen";
  }
  return std::string();
}

// Draws the layers onto `cr`, which is set up in millimetres, y downward.
void CairoCanvas::paint_layers(cairo_t* cr) const {
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
  cairo_select_font_face(cr, kTextFontFamily, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  // Glyph advances as the face defines them: in millimetres, metrics rounded
  // to whole units would be far off.
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  cairo_set_font_options(cr, options);
  cairo_font_options_destroy(options);
  for (const Layer& layer : layers_) {
    for (const Element& e : layer.elements) {
      switch (e.kind) {
        case Kind::kLine:
          paint_line(cr, layer.segments[e.first]);
          break;
        case Kind::kArea:
          paint_area(cr, layer.segments.data() + e.segment, layer.ring_sizes.data() + e.first, e.count, e.filling);
          break;
        case Kind::kText:
          paint_text(cr, layer.texts[e.first], layer.lines.data() + layer.texts[e.first].first_line);
          break;
      }
    }
  }
}

bool CairoCanvas::render(std::string* bytes) const {
  bytes->clear();
  if (!cannot_write().empty()) return false;
  hatch_lines_drawn_ = 0;
  double w = 0, h = 0;
  picture_size(&w, &h);
  CairoSurface surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, static_cast<int>(w), static_cast<int>(h)));
  CairoContext cr(cairo_create(surface.get()));
  cairo_set_source_rgb(cr.get(), 1, 1, 1);
  cairo_paint(cr.get());
  cairo_scale(cr.get(), dpi_ / kMmPerInch, dpi_ / kMmPerInch);
  paint_layers(cr.get());
  bool ok = cairo_status(cr.get()) == CAIRO_STATUS_SUCCESS;
  cr.reset();
  cairo_surface_flush(surface.get());
  return ok && cairo_surface_write_to_png_stream(surface.get(), append_bytes, bytes) == CAIRO_STATUS_SUCCESS &&
         with_resolution(bytes, dpi_);
}

bool CairoCanvas::write(FILE* out) const {
  std::string bytes;
  if (!render(&bytes)) return false;
  return fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
}
