// svg_canvas.cpp — sheet elements written as SVG, layer by layer.
//
// An arc given by its chord and bulge h becomes an SVG elliptical arc with
// equal radii r = (c²/4 + h²) / 2|h| (c the chord length), the large-arc flag
// set when |h| exceeds c/2, and the sweep flag from the side: viewed on the
// sheet, an arc that bulges to the left of its direction of travel turns
// clockwise, which is SVG's sweep 1 in its y-downward space.
#include "svg_canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>

#include "hatching.h"
#include "text_font.h"

namespace {

constexpr double kHairline = 0.1;          // mm, stands in for a pen of width 0

// The attribute lets the compiler check the arguments against the pattern. It needs this separate
// declaration because GCC does not accept it after the parameter list of a definition.
std::string format(const char* pattern, ...) __attribute__((format(printf, 1, 2)));
std::string format(const char* pattern, ...) {
  char buffer[512];  // room for any double printed with %.3f
  va_list args;
  va_start(args, pattern);
  int n = vsnprintf(buffer, sizeof buffer, pattern, args);
  va_end(args);
  // vsnprintf returns the length the full text would have had, so a longer text is cut to 511
  // bytes here. Names and path data have no such limit, which is why callers join them on with +
  // instead of passing them through a pattern.
  return n < 0 ? std::string() : std::string(buffer, std::min<size_t>(static_cast<size_t>(n), sizeof buffer - 1));
}

// The masks keep each component at two hex digits: 255, 128, 0 gives #ff8000.
std::string colour_text(Rgb c) { return format("#%02x%02x%02x", c.red & 0xFF, c.green & 0xFF, c.blue & 0xFF); }

// Writes the three-byte form, which is right only for codes 0x800 to 0xFFFF. The one caller passes
// 0xFFFD, which becomes EF BF BD.
void append_utf8(std::string& out, unsigned code) {
  out += static_cast<char>(0xE0 | (code >> 12));
  out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
  out += static_cast<char>(0x80 | (code & 0x3F));
}

}  // namespace

// Three decimals at most, without trailing zeros: 12.5 gives "12.5" and 3 gives "3". A tiny
// negative such as -0.0004 is printed as "-0.000", trimmed to "-0" and returned as "0".
std::string svg_number(double value) {
  std::string text = format("%.3f", value);
  size_t dot = text.find('.');
  if (dot != std::string::npos) {
    size_t last = text.find_last_not_of('0');
    // For a whole number the last character that is not 0 is the dot itself, so the dot goes as
    // well. Zeros before the dot stay: 100.000 becomes 100.
    text.erase(last == dot ? dot : last + 1);
  }
  if (text == "-0") text = "0";
  return text;
}

std::string xml_escape(const std::string& utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (char ch : utf8) {
    // Bytes of multi-byte UTF-8 characters are 0x80 and up. As a signed char they would be
    // negative, fall below 0x20 and be replaced one by one.
    unsigned char c = static_cast<unsigned char>(ch);
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&apos;"; break;
      default:
        // XML 1.0 does not allow these control characters even as character references, so the
        // replacement character takes their place.
        if ((c < 0x20 && c != '\t' && c != '\n' && c != '\r') || c == 0x7F) {
          append_utf8(out, 0xFFFD);
        } else {
          out += ch;
        }
    }
  }
  return out;
}

void SvgCanvas::define_pen(int number, double width_mm, Rgb colour) {
  // SVG draws nothing for a stroke width of 0, so such a pen gets the hairline. Widths need no
  // conversion because one unit of the drawing is 1 mm.
  double width = width_mm > 0 ? width_mm : kHairline;
  styles_ += format(".pen%d{stroke:%s;stroke-width:%s}\n", number, colour_text(colour).c_str(),
                    svg_number(width).c_str());
}

void SvgCanvas::define_font(int number, double height_mm, Rgb colour) {
  // font-size measures the em, while the plot gives the height of capitals. With a ratio of 0.7,
  // capitals of 3.5 mm would need a size of 5.
  styles_ += format(".font%d{font-size:%spx;fill:%s}\n", number, svg_number(height_mm / kTextCapHeightPerEm).c_str(),
                    colour_text(colour).c_str());
}

void SvgCanvas::define_filling(int number, const std::vector<HatchSet>& sets) {
  fillings_[number] = hatch_families(sets);
}

void SvgCanvas::add_layer(int number, const std::string& name_utf8, const std::string& description_utf8) {
  // Taken before the push, so the size is the new layer's position. The order of add_layer calls
  // is also the painting order: later layers cover earlier ones.
  layer_index_[number] = layers_.size();
  layers_.push_back(Layer{number, name_utf8, description_utf8, std::string()});
  current_ = nullptr;  // the vector may have moved its elements
}

// Has to be called again after add_layer, since the drawing methods write nothing while current_
// is null. An unknown number returns false and leaves the earlier choice in force.
bool SvgCanvas::select_layer(int number) {
  auto it = layer_index_.find(number);
  if (it == layer_index_.end()) return false;
  current_ = &layers_[it->second];
  return true;
}

// From centimetres with y upward to millimetres with y downward. On a sheet 29.7 cm high, (2, 1)
// becomes (20, 287).
SheetPoint SvgCanvas::to_svg(SheetPoint p) const { return SheetPoint{10 * p.x, 10 * (height_ - p.y)}; }

void SvgCanvas::append_segment(std::string& d, const SheetSegment& s, SheetPoint* pen_at, bool* first) const {
  SheetPoint a = to_svg(s.from);
  SheetPoint b = to_svg(s.to);
  if (*first || pen_at->x != a.x || pen_at->y != a.y) {
    d += "M" + svg_number(a.x) + " " + svg_number(a.y);
  }
  *first = false;
  *pen_at = b;
  double chord = std::hypot(b.x - a.x, b.y - a.y);
  double h = 10 * s.bulge;
  if (drawn_straight(chord, h)) {
    d += "L" + svg_number(b.x) + " " + svg_number(b.y);
    return;
  }
  double r = (chord * chord / 4 + h * h) / (2 * std::fabs(h));
  bool large = std::fabs(h) > chord / 2;
  bool sweep = h > 0;
  d += "A" + svg_number(r) + " " + svg_number(r) + " 0 " + (large ? "1 " : "0 ") + (sweep ? "1 " : "0 ") +
       svg_number(b.x) + " " + svg_number(b.y);
}

void SvgCanvas::draw_line(const SheetSegment& segment) {
  if (current_ == nullptr) return;
  std::string d;
  SheetPoint at;
  bool first = true;
  append_segment(d, segment, &at, &first);
  current_->body += format("<path class=\"pen%d\" d=\"", segment.pen) + d + "\"/>\n";
}

// The area's path as a clip, its hatch clipped to it (one path of lines per
// set; no group, so a layer stays one flat group), then its border: what is painted over what is as a fill
// and its stroke would have it.
void SvgCanvas::draw_area(const std::vector<std::vector<SheetSegment>>& rings, int filling) {
  if (current_ == nullptr) return;
  std::string d;
  bool one_pen = true;
  int pen = -1;
  for (const std::vector<SheetSegment>& ring : rings) {
    SheetPoint at;
    bool first = true;
    SheetPoint start;
    for (const SheetSegment& s : ring) {
      if (first) start = to_svg(s.from);
      append_segment(d, s, &at, &first);
      if (pen >= 0 && s.pen != pen) one_pen = false;
      pen = s.pen;
    }
    if (!first && at.x == start.x && at.y == start.y) d += "Z";
  }
  auto it = fillings_.find(filling);
  if (it != fillings_.end() && !it->second.empty() && !d.empty()) append_hatch(it->second, rings, d);
  if (one_pen && pen >= 0) {
    current_->body += format("<path class=\"pen%d\" d=\"", pen) + d + "\"/>\n";
    return;
  }
  for (const std::vector<SheetSegment>& ring : rings) {
    for (const SheetSegment& s : ring) draw_line(s);
  }
}

void SvgCanvas::append_hatch(const std::vector<HatchFamily>& families,
                             const std::vector<std::vector<SheetSegment>>& rings, const std::string& d) {
  const HatchArea area = hatch_area(rings, width_, height_);
  if (!(area.box.x1 < area.box.x2 && area.box.y1 < area.box.y2)) return;
  std::string paths;
  const int clip = clips_ + 1;
  for (const HatchFamily& f : families) {
    const std::vector<HatchLine>& lines = cutter_.cut(f, area.box, area.arcs ? nullptr : &area.outline);
    if (lines.empty()) continue;
    paths += format("<path clip-path=\"url(#area%d)\" style=\"stroke:%s;stroke-width:%s;stroke-linecap:butt\" d=\"",
                    clip, colour_text(f.colour).c_str(), svg_number(f.width).c_str());
    for (const HatchLine& l : lines) {
      paths += "M" + svg_number(l.x1) + " " + svg_number(l.y1) + "L" + svg_number(l.x2) + " " + svg_number(l.y2);
    }
    paths += "\"/>\n";
  }
  if (paths.empty()) return;
  clips_ = clip;
  current_->body += format("<clipPath id=\"area%d\"><path clip-rule=\"evenodd\" d=\"", clip) + d + "\"/></clipPath>\n";
  current_->body += paths;
}

// Opens the text element; one text_line call per line and then end_text must follow, with the same
// layer selected throughout. The line count is needed up front because it decides where the first
// baseline lies.
void SvgCanvas::begin_text(const TextPlacement& placement, long line_count) {
  text_ = placement;
  text_lines_ = line_count;
  text_line_ = 0;
  if (current_ == nullptr || line_count <= 0) return;
  static const char* const kAnchor[3] = {"start", "middle", "end"};
  // Reference points run 1 to 9, row by row from the top left. 6 gives column 2, "end", here and
  // row 1, the middle, in text_line.
  int column = (placement.reference - 1) % 3;
  SheetPoint at = to_svg(placement.at);
  current_->body += format("<text class=\"font%d\" text-anchor=\"%s\" xml:space=\"preserve\" ", placement.font,
                           kAnchor[column]);
  current_->body += "transform=\"translate(" + svg_number(at.x) + " " + svg_number(at.y) + ")";
  // SVG turns clockwise for positive angles in its y-downward space, hence the minus sign.
  // Standing after the translate, the rotation turns the text about its reference point.
  if (placement.rotation != 0) current_->body += " rotate(" + svg_number(-placement.rotation) + ")";
  current_->body += "\">";
}

void SvgCanvas::text_line(const std::string& utf8) {
  if (current_ == nullptr || text_lines_ <= 0) return;
  // Baselines in the text's frame, y upward from the reference point: the
  // block of lines hangs from it (top row), is centred on it (middle row) or
  // stands on it (bottom row).
  int row = (text_.reference - 1) / 3;
  // With height 5, pitch 8 and three lines the block is 5 + 2 × 8 = 21 high. The baselines then
  // lie at -5, -13, -21 for the top row and at 16, 8, 0 for the bottom row.
  double block = text_.height + static_cast<double>(text_lines_ - 1) * text_.line_pitch;
  double top = row == 0 ? 0 : row == 1 ? block / 2 : block;
  double baseline = top - text_.height - static_cast<double>(text_line_) * text_.line_pitch;
  // Each line sets its own x, so all lines are anchored at the same place. dx and dy are in
  // centimetres and are scaled by 10; y is negated because the baselines count upward.
  current_->body += "<tspan x=\"" + svg_number(10 * text_.dx) + "\" y=\"" + svg_number(-(baseline + 10 * text_.dy)) +
                    "\">" + xml_escape(utf8) + "</tspan>";
  ++text_line_;
}

void SvgCanvas::end_text() {
  // The same condition as in begin_text, so the closing tag is written only where an opening one
  // was.
  if (current_ == nullptr || text_lines_ <= 0) return;
  current_->body += "</text>\n";
}

std::string SvgCanvas::document_head() const {
  std::string w = svg_number(10 * width_), h = svg_number(10 * height_);
  std::string head = format(
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<svg xmlns=\"http://www.w3.org/2000/svg\" "
      "xmlns:inkscape=\"http://www.inkscape.org/namespaces/inkscape\" "
      "width=\"%scm\" height=\"%scm\" viewBox=\"0 0 %s %s\">\n",
      svg_number(width_).c_str(), svg_number(height_).c_str(), w.c_str(), h.c_str());
  head += "<title>" + xml_escape(title_) + "</title>\n";
  if (!description_.empty()) head += "<desc>" + xml_escape(description_) + "</desc>\n";
  head += "<style>\n"
          "path{fill:none;stroke:#000000;stroke-linecap:round;stroke-linejoin:round}\n"
          "text{font-family:" + std::string(kSvgTextFontFamily) + ";font-stretch:condensed}\n" +
          styles_ + "</style>\n";
  head += "<rect width=\"" + w + "\" height=\"" + h + "\" style=\"fill:#ffffff\"/>\n";
  return head;
}

// Leaves the group open: write and document each add the body and the closing tag.
std::string SvgCanvas::layer_head(const Layer& layer) {
  std::string open = format("<g id=\"layer%d\" inkscape:groupmode=\"layer\" inkscape:label=\"", layer.number) +
                     xml_escape(layer.name) + "\">\n";
  if (!layer.description.empty()) open += "<desc>" + xml_escape(layer.description) + "</desc>\n";
  return open;
}

// The layers' bodies go out one by one rather than joined first: a large
// plot's document would otherwise be held twice.
bool SvgCanvas::write(FILE* out) const {
  const std::string head = document_head();
  // After the first short write ok stays false and the later writes are skipped.
  bool ok = fwrite(head.data(), 1, head.size(), out) == head.size();
  for (const Layer& layer : layers_) {
    const std::string open = layer_head(layer);
    ok = ok && fwrite(open.data(), 1, open.size(), out) == open.size();
    ok = ok && fwrite(layer.body.data(), 1, layer.body.size(), out) == layer.body.size();
    ok = ok && fputs("</g>\n", out) >= 0;
  }
  ok = ok && fputs("</svg>\n", out) >= 0;
  // True means that the stream took all the text. Buffered data can still fail to reach the file,
  // so the caller has to check fclose as well.
  return ok;
}

// Builds the same text as write, but in memory; a change to the layout of one has to be made in
// the other.
std::string SvgCanvas::document() const {
  std::string text = document_head();
  for (const Layer& layer : layers_) text += layer_head(layer) + layer.body + "</g>\n";
  text += "</svg>\n";
  return text;
}
