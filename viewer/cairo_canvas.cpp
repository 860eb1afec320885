// cairo_canvas.cpp — sheet elements drawn with cairo, layer by layer.
//
// An arc given by its chord and bulge h has the radius
// r = (c²/4 + h²) / 2|h| (c the chord length) and its centre on the chord's
// normal towards the bulge, at h − r·sign(h) from the chord's middle. Viewed
// on the sheet, an arc that bulges to the left of its direction of travel
// turns clockwise, which in the y-downward millimetres of the page is
// the direction of growing angles (cairo_arc); the other side turns the
// other way (cairo_arc_negative). That is the SVG canvas's sweep flag.
#include "cairo_canvas.h"

#include <cairo-pdf.h>

#include <algorithm>
#include <cmath>

#include "text_font.h"

namespace {

constexpr double kHairline = 0.1;      // mm, stands in for a pen of width 0
constexpr double kMmPerInch = 25.4;
constexpr double kPointsPerMm = 72 / kMmPerInch;
constexpr double kPi = 3.14159265358979323846;

void set_colour(cairo_t* cr, Rgb c) {
  cairo_set_source_rgb(cr, (c.red & 0xFF) / 255.0, (c.green & 0xFF) / 255.0, (c.blue & 0xFF) / 255.0);
}

cairo_status_t append_bytes(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

// A recording surface of a square tile, in millimetres.
CairoSurface tile_recording(double size_mm) {
  cairo_rectangle_t extents = {0, 0, size_mm, size_mm};
  return CairoSurface(cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, &extents));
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

void CairoCanvas::set_sheet(double width_cm, double height_cm) {
  width_ = width_cm;
  height_ = height_cm;
}

void CairoCanvas::define_pen(int number, double width_mm, Rgb colour) {
  pens_[number] = Pen{width_mm > 0 ? width_mm : kHairline, colour};
}

void CairoCanvas::define_font(int number, double height_mm, Rgb colour) { fonts_[number] = Font{height_mm, colour}; }

void CairoCanvas::define_filling(int number, const std::vector<HatchSet>& sets) {
  if (sets.empty()) {
    fillings_[number] = nullptr;
    return;
  }
  // For a PDF the tile is recorded as vectors and repeated by the pattern,
  // which the page then holds as one tiling pattern per filling, as the SVG
  // has one <pattern>. A picture draws the tile's lines itself, tile by tile
  // (fill_with_tile): cairo 1.16 would rasterise the whole tile for every
  // area it fills.
  HatchTile tile = hatch_tile(sets);
  if (output_ == CairoOutput::kPng) {
    tiles_[number] = std::move(tile);
    return;
  }
  CairoSurface surface = tile_recording(tile.size);
  CairoContext cr(cairo_create(surface.get()));
  draw_tile_lines(cr.get(), tile, 0, 0);
  cr.reset();
  CairoPattern pattern(cairo_pattern_create_for_surface(surface.get()));
  cairo_pattern_set_extend(pattern.get(), CAIRO_EXTEND_REPEAT);
  fillings_[number] = std::move(pattern);
}

void CairoCanvas::draw_tile_lines(cairo_t* cr, const HatchTile& tile, double x0, double y0) {
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
  for (const HatchTileSet& set : tile.sets) {
    for (const HatchLine& l : set.lines) {
      cairo_move_to(cr, x0 + l.x1, y0 + l.y1);
      cairo_line_to(cr, x0 + l.x2, y0 + l.y2);
    }
    set_colour(cr, set.colour);
    cairo_set_line_width(cr, set.width);
    cairo_stroke(cr);
  }
}

// The current path filled with the tile's lines, laid from the sheet's top
// left corner as the pattern would lay them; the path stays. Only the tiles
// that meet both the path and the picture are laid: an area may reach far
// past the sheet (a structure drawn at 1:0.01), and the tiles beyond it,
// which colour no pixel, would be millions.
void CairoCanvas::fill_with_tile(cairo_t* cr, const HatchTile& tile) const {
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  cairo_path_extents(cr, &x1, &y1, &x2, &y2);
  if (x2 <= x1 || y2 <= y1) return;
  cairo_path_t* path = cairo_copy_path(cr);
  cairo_save(cr);
  cairo_clip(cr);
  // The clip is the path within the picture, rounded out to whole pixels:
  // a tile outside it colours nothing.
  double cx1 = 0, cy1 = 0, cx2 = 0, cy2 = 0;
  cairo_clip_extents(cr, &cx1, &cy1, &cx2, &cy2);
  x1 = std::max(x1, cx1), y1 = std::max(y1, cy1), x2 = std::min(x2, cx2), y2 = std::min(y2, cy2);
  for (double ty = std::floor(y1 / tile.size); ty * tile.size < y2; ++ty) {
    for (double tx = std::floor(x1 / tile.size); tx * tile.size < x2; ++tx) {
      ++tiles_laid_;
      // Each tile's own edge cuts its lines, as the pattern's would: lines
      // reaching into the next tile would be drawn twice there.
      cairo_save(cr);
      cairo_rectangle(cr, tx * tile.size, ty * tile.size, tile.size, tile.size);
      cairo_clip(cr);
      draw_tile_lines(cr, tile, tx * tile.size, ty * tile.size);
      cairo_restore(cr);
    }
  }
  cairo_restore(cr);
  cairo_append_path(cr, path);
  cairo_path_destroy(path);
}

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
  auto it = pens_.find(pen);
  // An undefined pen draws as SVG's default stroke: black, one unit wide.
  set_colour(cr, it != pens_.end() ? it->second.colour : Rgb{});
  cairo_set_line_width(cr, it != pens_.end() ? it->second.width : 1.0);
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
  auto it = fillings_.find(filling);
  if (it != fillings_.end() && it->second != nullptr) {
    cairo_set_source(cr, it->second.get());
    cairo_fill_preserve(cr);
  }
  auto tile = tiles_.find(filling);
  if (tile != tiles_.end()) fill_with_tile(cr, tile->second);
  if (one_pen && pen >= 0) {
    stroke_with_pen(cr, pen);
    return;
  }
  cairo_new_path(cr);
  for (const SheetSegment* l = segments; l != s; ++l) paint_line(cr, *l);
}

void CairoCanvas::paint_text(cairo_t* cr, const Text& text, const std::string* lines) const {
  const TextPlacement& t = text.placement;
  auto font = fonts_.find(t.font);
  Font f = font != fonts_.end() ? font->second : Font{t.height, Rgb{}};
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
    if (output_ == CairoOutput::kPdf) {
      cairo_show_text(cr, utf8.c_str());
    } else {
      // As outlines: cairo 1.16 puts the glyphs of a picture on whole pixels.
      cairo_text_path(cr, utf8.c_str());
      cairo_fill(cr);
    }
    cairo_restore(cr);
  }
}

void CairoCanvas::picture_size(double* width, double* height) const {
  *width = std::round(width_ / 2.54 * dpi_);
  *height = std::round(height_ / 2.54 * dpi_);
}

// The message is CP850, as the reader's faults are.
std::string CairoCanvas::cannot_write() const {
  if (output_ != CairoOutput::kPng) return std::string();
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

bool CairoCanvas::render_pdf(std::string* bytes) const {
  CairoSurface surface(cairo_pdf_surface_create_for_stream(append_bytes, bytes, 10 * width_ * kPointsPerMm,
                                                           10 * height_ * kPointsPerMm));
  cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_TITLE, title_.c_str());
  if (!description_.empty()) {
    cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_SUBJECT, description_.c_str());
  }
  CairoContext cr(cairo_create(surface.get()));
  cairo_scale(cr.get(), kPointsPerMm, kPointsPerMm);
  paint_layers(cr.get());
  bool ok = cairo_status(cr.get()) == CAIRO_STATUS_SUCCESS;
  cr.reset();
  cairo_surface_finish(surface.get());
  return ok && cairo_surface_status(surface.get()) == CAIRO_STATUS_SUCCESS;
}

bool CairoCanvas::render_png(std::string* bytes) const {
  tiles_laid_ = 0;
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
  return ok && cairo_surface_write_to_png_stream(surface.get(), append_bytes, bytes) == CAIRO_STATUS_SUCCESS;
}

bool CairoCanvas::render(std::string* bytes) const {
  bytes->clear();
  if (!cannot_write().empty()) return false;
  return output_ == CairoOutput::kPdf ? render_pdf(bytes) : render_png(bytes);
}

bool CairoCanvas::write(FILE* out) const {
  std::string bytes;
  if (!render(&bytes)) return false;
  return fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
}
