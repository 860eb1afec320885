// dxf_canvas.cpp — plot elements written as DXF group codes.
//
// A DXF file is a list of pairs: a group code on one line, its value on the
// next. Every table entry, block and entity carries a handle (hex) and the
// handle of its owner; the fixed objects of the file's frame get the handles
// of the table below, the entities and DXF layers count up from 0x100, and
// $HANDSEED tells a reader the first handle still free.
//
// An arc given by chord c and bulge h (the distance of the arc's middle from
// the chord's, > 0 left of travel) has the DXF bulge tan(θ/4) = 2|h|/c of its
// included angle θ, negative when it bulges to the left: DXF counts an arc
// turning counter-clockwise as positive, and such an arc bulges to the right
// of its chord. The ratio is kept by the mapping into metres, which only
// scales and shifts.
//
// A filling of the plot is sets of hatch lines, each of its own direction,
// spacing and colour. A DXF hatch of user-defined lines has one colour and
// one set of lines, so each set becomes a hatch of its own over the region's
// boundary: printed, the drawing shows the lines the PDF shows, and a pen
// table that restyles one colour restyles its lines.
#include "dxf_canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstring>

#include "text_font.h"

namespace {

// Handles of the fixed objects.
enum FixedHandle : unsigned {
  kBlockRecordTable = 0x1,
  kLayerTable = 0x2,
  kStyleTable = 0x3,
  kLtypeTable = 0x5,
  kViewTable = 0x6,
  kUcsTable = 0x7,
  kVportTable = 0x8,
  kAppidTable = 0x9,
  kDimstyleTable = 0xA,
  kRootDictionary = 0xC,
  kGroupDictionary = 0xD,
  kLayer0 = 0x10,
  kStandardStyle = 0x11,
  kAcadAppid = 0x12,
  kLayerStandardAppid = 0x13,
  kByBlock = 0x14,
  kByLayer = 0x15,
  kContinuous = 0x16,
  kLayoutDictionary = 0x1A,
  kPaperSpaceRecord = 0x1B,
  kPaperSpaceBlock = 0x1C,
  kPaperSpaceEnd = 0x1D,
  kPaperLayout = 0x1E,
  kModelSpaceRecord = 0x1F,
  kModelSpaceBlock = 0x20,
  kModelSpaceEnd = 0x21,
  kModelLayout = 0x22,
  kStandardDimstyle = 0x27,
  kActiveVport = 0x29,
};

// Lineweights a DXF file may name, 1/100 mm.
const int kLineweights[] = {0,  5,  9,  13, 15, 18, 20,  25,  30,  35,  40,  50,
                            53, 60, 70, 80, 90, 100, 106, 120, 140, 158, 200, 211};

std::string format(const char* pattern, ...) __attribute__((format(printf, 1, 2)));
std::string format(const char* pattern, ...) {
  char buffer[512];
  va_list args;
  va_start(args, pattern);
  int n = vsnprintf(buffer, sizeof buffer, pattern, args);
  va_end(args);
  return n < 0 ? std::string() : std::string(buffer, std::min<size_t>(static_cast<size_t>(n), sizeof buffer - 1));
}

// Group code and value, each on its line.
void put(std::string& out, int code, const std::string& value) {
  char head[16];
  int n = snprintf(head, sizeof head, "%3d\n", code);
  out.append(head, static_cast<size_t>(n));
  out += value;
  out += '\n';
}

void put(std::string& out, int code, const char* value) {
  char head[16];
  int n = snprintf(head, sizeof head, "%3d\n", code);
  out.append(head, static_cast<size_t>(n));
  out += value;
  out += '\n';
}

void put_int(std::string& out, int code, long value) {
  char line[48];
  int n = snprintf(line, sizeof line, "%3d\n%ld\n", code, value);
  out.append(line, static_cast<size_t>(n));
}

void put_handle(std::string& out, int code, unsigned handle) {
  char line[48];
  int n = snprintf(line, sizeof line, "%3d\n%X\n", code, handle);
  out.append(line, static_cast<size_t>(n));
}

// Six decimals (a micrometre in metres) unless told, trailing zeros dropped.
void put_real(std::string& out, int code, double value, int decimals = 6) {
  if (!std::isfinite(value) || std::fabs(value) < 0.5 * std::pow(10.0, -decimals)) value = 0;  // no "-0"
  char number[64];
  int n = snprintf(number, sizeof number, "%.*f", decimals, value);
  if (n <= 0 || n >= static_cast<int>(sizeof number)) n = snprintf(number, sizeof number, "0");
  while (n > 1 && number[n - 1] == '0') --n;
  if (number[n - 1] == '.') --n;
  char head[16];
  int m = snprintf(head, sizeof head, "%3d\n", code);
  out.append(head, static_cast<size_t>(m));
  out.append(number, static_cast<size_t>(n));
  out += '\n';
}

void put_point(std::string& out, int code, double x, double y) {
  put_real(out, code, x);
  put_real(out, code + 10, y);
}

// Colours 1 to 255 of the AutoCAD Colour Index, as RGB: the six pure colours,
// two greys, 24 hues of ten shades, six greys. Only for choosing the nearest;
// the exact colour goes with it as a true colour.
Rgb aci_colour(int index) {
  static const Rgb kFirst[10] = {{0, 0, 0},     {255, 0, 0},   {255, 255, 0}, {0, 255, 0},     {0, 255, 255},
                                 {0, 0, 255},   {255, 0, 255}, {255, 255, 255}, {128, 128, 128}, {192, 192, 192}};
  if (index < 10) return kFirst[index];
  if (index >= 250) {
    int grey = 51 + (index - 250) * 204 / 5;
    return Rgb{grey, grey, grey};
  }
  static const double kValue[5] = {1.0, 0.65, 0.5, 0.3, 0.15};
  double hue = (index - 10) / 10 * 15.0;
  int shade = (index - 10) % 10;
  double value = 255 * kValue[shade / 2];
  double low = shade % 2 == 0 ? 0 : value / 2;  // odd shades are half saturated
  // Hue sector: the channel that rises or falls between two pure colours.
  double sector = hue / 60;
  int s = static_cast<int>(sector);
  double f = sector - s;
  double rising = low + (value - low) * f, falling = value - (value - low) * f;
  double r = 0, g = 0, b = 0;
  switch (s) {
    case 0: r = value, g = rising, b = low; break;
    case 1: r = falling, g = value, b = low; break;
    case 2: r = low, g = value, b = rising; break;
    case 3: r = low, g = falling, b = value; break;
    case 4: r = rising, g = low, b = value; break;
    default: r = value, g = low, b = falling; break;
  }
  return Rgb{static_cast<int>(std::lround(r)), static_cast<int>(std::lround(g)), static_cast<int>(std::lround(b))};
}

int nearest_aci(Rgb c) {
  int best = 7;
  long best_distance = -1;
  for (int i = 1; i <= 255; ++i) {
    if (i == 7) continue;  // black or white by background: chosen on purpose only
    Rgb a = aci_colour(i);
    long dr = a.red - c.red, dg = a.green - c.green, db = a.blue - c.blue;
    long d = dr * dr + dg * dg + db * db;
    if (best_distance < 0 || d < best_distance) {
      best_distance = d;
      best = i;
    }
  }
  return best;
}

int nearest_lineweight(double width_mm) {
  double want = width_mm * 100;
  int best = kLineweights[0];
  for (int w : kLineweights) {
    if (std::fabs(w - want) < std::fabs(best - want)) best = w;
  }
  return best;
}

// Black and white pens draw in ACI 7, which a CAD program shows in the
// contrast colour of its background; any other colour goes as a true colour
// with its nearest index for programs that know no true colours.
void put_colour(std::string& out, Rgb c) {
  bool black = c.red == 0 && c.green == 0 && c.blue == 0;
  bool white = c.red == 255 && c.green == 255 && c.blue == 255;
  if (black || white) {
    put_int(out, 62, 7);
    return;
  }
  put_int(out, 62, nearest_aci(c));
  put_int(out, 420, ((c.red & 0xFF) << 16) | ((c.green & 0xFF) << 8) | (c.blue & 0xFF));
}

// Characters a layer name may not hold become '_'; control characters too.
std::string legal_layer_name(const std::string& utf8) {
  std::string name;
  for (char ch : utf8) {
    unsigned char c = static_cast<unsigned char>(ch);
    bool bad = c < 0x20 || c == 0x7F || std::strchr("<>/\\\":;?*|=`,", ch) != nullptr;
    name += bad ? '_' : ch;
  }
  size_t first = name.find_first_not_of(' '), last = name.find_last_not_of(' ');
  return first == std::string::npos ? std::string() : name.substr(first, last - first + 1);
}

// A text value on one line: control characters become blanks. A caret
// stays as it is: readers take "^ " literally too.
std::string text_value(const std::string& utf8) {
  std::string out = utf8;
  for (char& ch : out) {
    unsigned char c = static_cast<unsigned char>(ch);
    if (c < 0x20 || c == 0x7F) ch = ' ';
  }
  return out;
}

bool same_point(SheetPoint a, SheetPoint b) { return a.x == b.x && a.y == b.y; }

// DXF bulge of a segment, see the opening comment.
double dxf_bulge(const SheetSegment& s) {
  double chord = std::hypot(s.to.x - s.from.x, s.to.y - s.from.y);
  if (drawn_straight(chord, s.bulge)) return 0;
  return -2 * s.bulge / chord;
}


// A hatch set's direction in degrees, counter-clockwise from the x axis.
double set_angle(int set) {
  long a = (45 + 45L * set) % 180;
  return static_cast<double>(a < 0 ? a + 180 : a);
}

// A hatch line is drawn 0.3 × its spacing wide (see hatching.h).
constexpr double kHatchLineShare = 0.3;

// Bytes of the drawing gathered before they are written.
constexpr size_t kWriteChunk = 1 << 20;

// Decimals of a hatch's line offset.
constexpr int kOffsetDecimals = 12;

// Bytes of a layer's or layout's name before what tells it apart (" Stufe
// NN", " (2)"): names end at 255.
constexpr size_t kMaxNameStem = 230;

// At most this many bytes in an extended data string.
constexpr size_t kMaxXdataString = 255;

// `utf8` cut to at most `bytes`, not inside a character.
std::string cut_utf8(const std::string& utf8, size_t bytes) {
  if (utf8.size() <= bytes) return utf8;
  size_t n = bytes;
  while (n > 0 && (static_cast<unsigned char>(utf8[n]) & 0xC0) == 0x80) --n;
  return utf8.substr(0, n);
}

bool same_name(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

bool same_style_colour(Rgb a, Rgb b) { return a.red == b.red && a.green == b.green && a.blue == b.blue; }

}  // namespace

void DxfCanvas::define_font(int number, double height_mm, Rgb colour) { fonts_[number] = Pen{height_mm, colour}; }

void DxfCanvas::define_filling(int number, const std::vector<HatchSet>& sets) {
  if (sets.empty()) {
    fillings_.erase(number);
    return;
  }
  fillings_[number] = sets;
}

void DxfCanvas::add_layer(int number, const std::string& name_utf8, const std::string& description_utf8) {
  flush_polyline();
  plot_layers_[number] = name_utf8;
  plot_descriptions_[number] = description_utf8;
  int saved = layer_;
  layer_ = number;
  dxf_layer(-1);  // every plot layer is offered, drawn on or not
  layer_ = saved;
}

void DxfCanvas::define_system(int number, const CoordinateSystem& system) { systems_[number] = system; }

bool DxfCanvas::select_layer(int number) {
  flush_polyline();
  if (plot_layers_.count(number) == 0) return false;
  layer_ = number;
  return true;
}

void DxfCanvas::select_system(int number) {
  flush_polyline();
  auto it = systems_.find(number);
  system_number_ = it == systems_.end() ? -1 : number;
  system_ = it == systems_.end() ? CoordinateSystem{0.1, 0, 0} : it->second;
}

CoordinateSystem DxfCanvas::sheet_mapping() const {
  if (systems_.empty()) return CoordinateSystem{100, 0, 0};
  return systems_.begin()->second;
}

DxfCanvas::Model DxfCanvas::to_model(SheetPoint p) const {
  return Model{(p.x - system_.x0) / system_.cm_per_unit, (p.y - system_.y0) / system_.cm_per_unit};
}

std::string DxfCanvas::plot_name() const { return legal_layer_name(name_.empty() ? title_ : name_); }

std::string DxfCanvas::unique_layer_name(std::string name) const {
  auto taken = [this](const std::string& candidate) {
    // Layer names compare without regard to case.
    for (const DxfLayer& l : layers_) {
      if (same_name(l.name, candidate)) return true;
    }
    return candidate == "0" || same_name(candidate, "Defpoints");
  };
  if (!taken(name)) return name;
  for (int i = 2;; ++i) {
    std::string candidate = name + " (" + std::to_string(i) + ")";
    if (!taken(candidate)) return candidate;
  }
}

int DxfCanvas::dxf_layer(int filling) {
  auto key = std::make_pair(layer_, filling);
  auto it = layer_of_.find(key);
  if (it != layer_of_.end()) return it->second;
  std::string base = legal_layer_name(plot_layers_[layer_]);
  if (base.empty()) base = "Layer " + std::to_string(layer_);
  std::string plot = plot_name();
  if (!plot.empty()) base = cut_utf8(plot + " " + base, kMaxNameStem);
  std::string description = plot_descriptions_[layer_];
  if (filling >= 0) {
    base += format(" Stufe %02d", filling);
    description += format(", Füllung %d", filling);
  }
  int index = static_cast<int>(layers_.size());
  layers_.push_back(DxfLayer{unique_layer_name(base), description});
  layer_of_[key] = index;
  return index;
}

DxfCanvas::Style DxfCanvas::pen_style(int pen) const {
  auto it = pens_.find(pen);
  if (it == pens_.end()) return Style{Rgb{}, -1};
  return Style{it->second.colour, nearest_lineweight(it->second.width)};
}

// One LWPOLYLINE through the segments, which follow one another; closed, the
// last segment returns to the first point and is not given as a vertex.
DxfCanvas::Entity DxfCanvas::polyline(const std::vector<SheetSegment>& segments, bool closed, int layer) const {
  Entity e{"LWPOLYLINE", layer, system_number_ < 0, pen_style(segments.front().pen), std::string()};
  std::string& out = e.body;
  put(out, 100, "AcDbPolyline");
  size_t vertices = closed ? segments.size() : segments.size() + 1;
  put_int(out, 90, static_cast<long>(vertices));
  put_int(out, 70, closed ? 1 : 0);
  for (const SheetSegment& s : segments) {
    Model m = to_model(s.from);
    put_point(out, 10, m.x, m.y);
    double bulge = dxf_bulge(s);
    if (bulge != 0) put_real(out, 42, bulge);
  }
  if (!closed) {
    Model m = to_model(segments.back().to);
    put_point(out, 10, m.x, m.y);
  }
  return e;
}

void DxfCanvas::add_polyline(const std::vector<SheetSegment>& segments, bool closed, int layer) {
  if (segments.empty()) return;
  entities_.push_back(polyline(segments, closed, layer));
}

// A run of lines that comes back to its start is the outline of something
// (the slab's edge, an opening): one closed polyline.
void DxfCanvas::flush_polyline() {
  if (open_line_.empty()) return;
  bool closed = open_line_.size() >= 2 && same_point(open_line_.back().to, open_line_.front().from);
  add_polyline(open_line_, closed, open_line_layer_);
  open_line_.clear();
}

void DxfCanvas::draw_line(const SheetSegment& segment) {
  if (layer_ < 0) return;
  int layer = dxf_layer(-1);
  if (!open_line_.empty() &&
      (open_line_layer_ != layer || open_line_.back().pen != segment.pen || !same_point(open_line_.back().to, segment.from))) {
    flush_polyline();
  }
  open_line_layer_ = layer;
  open_line_.push_back(segment);
}

// The rings as boundary paths of one hatch of user-defined lines, those of
// one set of the filling: its direction, spacing and colour, lines as wide
// as they are drawn on the sheet. A path needs two vertices at least, so
// shorter rings (which enclose nothing) are left out.
void DxfCanvas::add_hatch(const std::vector<std::vector<SheetSegment>>& rings, const HatchSet& set, int layer) {
  long paths = 0;
  for (const std::vector<SheetSegment>& ring : rings) paths += ring.size() >= 2 ? 1 : 0;
  if (paths == 0) return;
  Entity e{"HATCH", layer, system_number_ < 0, Style{set.colour, nearest_lineweight(kHatchLineShare * set.spacing)},
           std::string()};
  std::string& out = e.body;
  put(out, 100, "AcDbHatch");
  put_real(out, 10, 0);
  put_real(out, 20, 0);
  put_real(out, 30, 0);
  put_real(out, 210, 0);
  put_real(out, 220, 0);
  put_real(out, 230, 1);
  put(out, 2, "_USER");
  put_int(out, 70, 0);  // pattern fill
  put_int(out, 71, 0);  // not associative
  put_int(out, 91, paths);
  bool outer = true;
  for (const std::vector<SheetSegment>& ring : rings) {
    if (ring.size() < 2) continue;
    bool arcs = std::any_of(ring.begin(), ring.end(), [](const SheetSegment& s) { return dxf_bulge(s) != 0; });
    put_int(out, 92, outer ? 3 : 2);  // polyline, the first one external
    outer = false;
    put_int(out, 72, arcs ? 1 : 0);
    put_int(out, 73, 1);
    put_int(out, 93, static_cast<long>(ring.size()));
    for (const SheetSegment& s : ring) {
      Model m = to_model(s.from);
      put_point(out, 10, m.x, m.y);
      if (arcs) put_real(out, 42, dxf_bulge(s));
    }
    put_int(out, 97, 0);
  }
  put_int(out, 75, 0);  // odd parity: the rings after the first are holes
  put_int(out, 76, 0);  // user-defined lines
  // The lines' spacing in drawing units is the sheet's millimetres at the
  // plot's scale; they run through the sheet's top left corner, where the
  // other outputs start their hatch tiles.
  double angle = set_angle(set.set), spacing = model_length(set.spacing / 10);
  double radians = angle * std::acos(-1.0) / 180;
  Model base = to_model(SheetPoint{0, height_});
  // The offset from line to line goes with enough digits that a hatch
  // across a large slab keeps its spacing to the end.
  put_real(out, 52, angle);
  put_real(out, 41, spacing, kOffsetDecimals);
  put_int(out, 77, 0);  // single lines, not crossed
  put_int(out, 78, 1);
  put_real(out, 53, angle);
  put_real(out, 43, base.x);  // base point
  put_real(out, 44, base.y);
  put_real(out, 45, -spacing * std::sin(radians), kOffsetDecimals);
  put_real(out, 46, spacing * std::cos(radians), kOffsetDecimals);
  put_int(out, 79, 0);  // solid lines
  put_int(out, 98, 0);
  entities_.push_back(std::move(e));
}

void DxfCanvas::draw_area(const std::vector<std::vector<SheetSegment>>& rings, int filling) {
  if (layer_ < 0) return;
  flush_polyline();
  auto fill = fillings_.find(filling);
  // Level layers are for the structure; a legend's sample boxes stay with
  // the legend.
  int layer = dxf_layer(fill != fillings_.end() && system_number_ >= 0 ? filling : -1);
  // A hatch has one colour: one hatch per set, over the same boundary.
  if (fill != fillings_.end()) {
    for (const HatchSet& set : fill->second) add_hatch(rings, set, layer);
  }
  for (const std::vector<SheetSegment>& ring : rings) {
    if (ring.empty()) continue;
    bool one_pen = std::all_of(ring.begin(), ring.end(), [&ring](const SheetSegment& s) { return s.pen == ring.front().pen; });
    bool joined = true;
    for (size_t i = 1; i < ring.size(); ++i) joined = joined && same_point(ring[i - 1].to, ring[i].from);
    if (one_pen && joined) {
      add_polyline(ring, same_point(ring.back().to, ring.front().from) && ring.size() >= 2, layer);
      continue;
    }
    for (const SheetSegment& s : ring) {
      if (!open_line_.empty() && (open_line_.back().pen != s.pen || !same_point(open_line_.back().to, s.from))) {
        flush_polyline();
      }
      open_line_layer_ = layer;
      open_line_.push_back(s);
    }
    flush_polyline();
  }
}

void DxfCanvas::begin_text(const TextPlacement& placement, long line_count) {
  flush_polyline();
  text_ = placement;
  text_lines_ = line_count;
  text_line_ = 0;
}

void DxfCanvas::text_line(const std::string& utf8) {
  if (layer_ < 0 || text_lines_ <= 0) return;
  long line = text_line_++;
  std::string value = text_value(utf8);
  if (value.find_first_not_of(' ') == std::string::npos) return;
  // Baselines in the text's frame, mm upward from the reference point: the
  // block of lines hangs from it (top row), is centred on it (middle row) or
  // stands on it (bottom row).
  int reference = std::clamp(text_.reference, 1, 9);
  int row = (reference - 1) / 3, column = (reference - 1) % 3;
  double block = text_.height + static_cast<double>(text_lines_ - 1) * text_.line_pitch;
  double top = row == 0 ? 0 : row == 1 ? block / 2 : block;
  double baseline = top - text_.height - static_cast<double>(line) * text_.line_pitch;
  double u = text_.dx, v = baseline / 10 + text_.dy;  // cm in the text's frame
  double angle = text_.rotation * std::acos(-1.0) / 180;
  SheetPoint at{text_.at.x + u * std::cos(angle) - v * std::sin(angle),
                text_.at.y + u * std::sin(angle) + v * std::cos(angle)};
  Model m = to_model(at);
  auto font = fonts_.find(text_.font);
  Rgb colour = font == fonts_.end() ? Rgb{} : font->second.colour;
  Entity e{"TEXT", dxf_layer(-1), system_number_ < 0, Style{colour, -1}, std::string()};
  std::string& out = e.body;
  put(out, 100, "AcDbText");
  put_point(out, 10, m.x, m.y);
  put_real(out, 30, 0);
  put_real(out, 40, model_length(text_.height / 10));
  put(out, 1, value);
  if (text_.rotation != 0) put_real(out, 50, text_.rotation);
  put_real(out, 41, kArialNarrowing);
  put(out, 7, "Standard");
  if (column != 0) {
    put_int(out, 72, column);  // 1 centred, 2 right
    put_point(out, 11, m.x, m.y);
    put_real(out, 31, 0);
  }
  put(out, 100, "AcDbText");
  entities_.push_back(std::move(e));
}

void DxfCanvas::end_text() { text_lines_ = 0; }

namespace {

void put_table_head(std::string& out, const char* name, unsigned handle, long entries) {
  put(out, 0, "TABLE");
  put(out, 2, name);
  put_handle(out, 5, handle);
  put_handle(out, 330, 0);
  put(out, 100, "AcDbSymbolTable");
  put_int(out, 70, entries);
}

void put_record_head(std::string& out, const char* type, unsigned handle, unsigned table, const char* subclass) {
  put(out, 0, type);
  put_handle(out, 5, handle);
  put_handle(out, 330, table);
  put(out, 100, "AcDbSymbolTableRecord");
  put(out, 100, subclass);
}

void put_ltype(std::string& out, unsigned handle, const char* name, const char* description) {
  put_record_head(out, "LTYPE", handle, kLtypeTable, "AcDbLinetypeTableRecord");
  put(out, 2, name);
  put_int(out, 70, 0);
  put(out, 3, description);
  put_int(out, 72, 65);
  put_int(out, 73, 0);
  put_real(out, 40, 0);
}

struct LayerRecord {
  std::string name;
  Rgb colour;
  int lineweight = -3;  // 1/100 mm; -3 the program's default
  bool plotted = true;
  std::string description;
};

// The description goes where AutoCAD keeps it, in the layer's extended data.
void put_layer(std::string& out, unsigned handle, const LayerRecord& layer) {
  put_record_head(out, "LAYER", handle, kLayerTable, "AcDbLayerTableRecord");
  put(out, 2, layer.name);
  put_int(out, 70, 0);
  put_colour(out, layer.colour);
  put(out, 6, "Continuous");
  if (!layer.plotted) put_int(out, 290, 0);
  put_int(out, 370, layer.lineweight);
  if (layer.description.empty()) return;
  put(out, 1001, "AcAecLayerStandard");
  put(out, 1000, "");
  put(out, 1000, cut_utf8(text_value(layer.description), kMaxXdataString));
}

void put_block(std::string& out, unsigned handle, unsigned end, unsigned record, const char* name) {
  put(out, 0, "BLOCK");
  put_handle(out, 5, handle);
  put_handle(out, 330, record);
  put(out, 100, "AcDbEntity");
  put(out, 8, "0");
  put(out, 100, "AcDbBlockBegin");
  put(out, 2, name);
  put_int(out, 70, 0);
  put_point(out, 10, 0, 0);
  put_real(out, 30, 0);
  put(out, 3, name);
  put(out, 1, "");
  put(out, 0, "ENDBLK");
  put_handle(out, 5, end);
  put_handle(out, 330, record);
  put(out, 100, "AcDbEntity");
  put(out, 8, "0");
  put(out, 100, "AcDbBlockEnd");
}

void put_block_record(std::string& out, unsigned handle, const char* name, unsigned layout) {
  put_record_head(out, "BLOCK_RECORD", handle, kBlockRecordTable, "AcDbBlockTableRecord");
  put(out, 2, name);
  put_handle(out, 340, layout);
  put_int(out, 70, 0);
  put_int(out, 280, 1);
  put_int(out, 281, 0);
}

// What a layout prints: a sheet of paper (mm) at 1:1.
struct LayoutSheet {
  std::string name;          // the layout's tab
  std::string paper;         // the paper size's name
  double width, height;      // mm
  unsigned record;           // its block record
  unsigned viewport;         // its active viewport, 0 none
  int tab;
};

// ISO sizes by name, so that a plotter offers the right paper; any other
// sheet is a size of its own.
std::string paper_name(double width, double height) {
  struct Iso {
    const char* name;
    double short_side, long_side;  // mm
  };
  static const Iso kIso[] = {{"A0", 841, 1189}, {"A1", 594, 841}, {"A2", 420, 594}, {"A3", 297, 420}, {"A4", 210, 297}};
  double s = std::min(width, height), l = std::max(width, height);
  for (const Iso& iso : kIso) {
    if (std::fabs(s - iso.short_side) < 0.5 && std::fabs(l - iso.long_side) < 0.5) {
      return format("ISO_full_bleed_%s_(%.2f_x_%.2f_MM)", iso.name, width, height);
    }
  }
  return format("UserDefinedMetric_(%.2f_x_%.2f_MM)", width, height);
}

void put_layout(std::string& out, unsigned handle, const LayoutSheet& sheet) {
  put(out, 0, "LAYOUT");
  put_handle(out, 5, handle);
  put_handle(out, 330, kLayoutDictionary);
  put(out, 100, "AcDbPlotSettings");
  put(out, 1, "");
  put(out, 2, "none_device");
  put(out, 4, sheet.paper);
  put(out, 6, "");
  for (int code = 40; code <= 43; ++code) put_real(out, code, 0);  // no margins
  put_real(out, 44, sheet.width);
  put_real(out, 45, sheet.height);
  for (int code = 46; code <= 49; ++code) put_real(out, code, 0);
  put_real(out, 140, 0);
  put_real(out, 141, 0);
  put_real(out, 142, 1);  // 1 mm of paper is 1 mm of the layout
  put_real(out, 143, 1);
  put_int(out, 70, 688);
  put_int(out, 72, 1);  // millimetres
  put_int(out, 73, 0);
  put_int(out, 74, 5);  // the layout is what is printed
  put(out, 7, "");
  put_int(out, 75, 16);  // 1:1
  put_real(out, 147, 1);
  put_real(out, 148, 0);
  put_real(out, 149, 0);
  put(out, 100, "AcDbLayout");
  put(out, 1, sheet.name);
  put_int(out, 70, 1);
  put_int(out, 71, sheet.tab);
  put_point(out, 10, 0, 0);
  put_point(out, 11, sheet.width, sheet.height);
  put_point(out, 12, 0, 0);
  put_real(out, 32, 0);
  put_point(out, 14, 0, 0);
  put_real(out, 34, 0);
  put_point(out, 15, sheet.width, sheet.height);
  put_real(out, 35, 0);
  put_real(out, 146, 0);
  put_point(out, 13, 0, 0);
  put_real(out, 33, 0);
  put_point(out, 16, 1, 0);
  put_real(out, 36, 0);
  put_point(out, 17, 0, 1);
  put_real(out, 37, 0);
  put_int(out, 76, 0);
  put_handle(out, 330, sheet.record);
  if (sheet.viewport != 0) put_handle(out, 331, sheet.viewport);
}

// A viewport of the layout, `width` × `height` mm about (x, y) mm, showing
// the model about `view` in a height of `view_height` model units. Number 1
// is the layout's own, the whole sheet.
struct Viewport {
  int number;
  double x, y, width, height;
  double view_x, view_y, view_height;
};

void put_viewport(std::string& out, unsigned handle, const Viewport& v, const std::string& layer) {
  put(out, 0, "VIEWPORT");
  put_handle(out, 5, handle);
  put_handle(out, 330, kPaperSpaceRecord);
  put(out, 100, "AcDbEntity");
  put_int(out, 67, 1);
  put(out, 8, layer);
  put(out, 100, "AcDbViewport");
  put_point(out, 10, v.x, v.y);
  put_real(out, 30, 0);
  put_real(out, 40, v.width);
  put_real(out, 41, v.height);
  put_int(out, 68, v.number);  // stacking order: on, the layout's own first
  put_int(out, 69, v.number);
  put_point(out, 12, v.view_x, v.view_y);
  put_point(out, 13, 0, 0);
  put_point(out, 14, 10, 10);
  put_point(out, 15, 10, 10);
  put_point(out, 16, 0, 0);
  put_real(out, 36, 1);
  put_point(out, 17, 0, 0);
  put_real(out, 37, 0);
  put_real(out, 42, 50);
  put_real(out, 43, 0);
  put_real(out, 44, 0);
  put_real(out, 45, v.view_height);
  put_real(out, 50, 0);
  put_real(out, 51, 0);
  put_int(out, 72, 100);
  put_int(out, 90, v.number == 1 ? 557088 : 0);
  put(out, 1, "");
  put_int(out, 281, 0);
  put_int(out, 71, 0);
  put_int(out, 74, 0);
  put_point(out, 110, 0, 0);
  put_real(out, 130, 0);
  put_point(out, 111, 1, 0);
  put_real(out, 131, 0);
  put_point(out, 112, 0, 1);
  put_real(out, 132, 0);
  put_int(out, 79, 0);
  put_real(out, 146, 0);
  put_int(out, 282, 0);
}

// The part of model space a CAD program opens on, model units.
struct ModelView {
  double x = 0, y = 0;           // centre
  double width = 1, height = 1;
};

// The file from its start to the first entity: header, tables (the layers
// from `first_layer` on, layer 0 before them) and the two spaces' blocks.
void put_head(std::string& h, const std::string& title, unsigned handle_seed, const ModelView& view,
              const std::vector<LayerRecord>& records, unsigned first_layer) {
  put(h, 999, "Q5-ORVA plot: " + text_value(title));
  put(h, 0, "SECTION");
  put(h, 2, "HEADER");
  put(h, 9, "$ACADVER");
  put(h, 1, "AC1027");
  put(h, 9, "$DWGCODEPAGE");
  put(h, 3, "ANSI_1252");
  put(h, 9, "$HANDSEED");
  put_handle(h, 5, handle_seed);
  put(h, 9, "$INSUNITS");
  put_int(h, 70, 6);  // metres
  put(h, 9, "$MEASUREMENT");
  put_int(h, 70, 1);  // metric
  put(h, 9, "$LUNITS");
  put_int(h, 70, 2);  // decimal
  put(h, 9, "$LWDISPLAY");
  put_int(h, 290, 1);
  put(h, 0, "ENDSEC");

  put(h, 0, "SECTION");
  put(h, 2, "CLASSES");
  put(h, 0, "ENDSEC");

  put(h, 0, "SECTION");
  put(h, 2, "TABLES");

  put_table_head(h, "VPORT", kVportTable, 1);
  put_record_head(h, "VPORT", kActiveVport, kVportTable, "AcDbViewportTableRecord");
  put(h, 2, "*Active");
  put_int(h, 70, 0);
  put_point(h, 10, 0, 0);
  put_point(h, 11, 1, 1);
  put_point(h, 12, view.x, view.y);
  put_point(h, 13, 0, 0);
  put_point(h, 14, 1, 1);
  put_point(h, 15, 1, 1);
  put_real(h, 16, 0);
  put_real(h, 26, 0);
  put_real(h, 36, 1);
  put_point(h, 17, 0, 0);
  put_real(h, 37, 0);
  put_real(h, 40, view.height * 1.1);
  put_real(h, 41, view.width / view.height);
  put_real(h, 42, 50);
  put(h, 0, "ENDTAB");

  put_table_head(h, "LTYPE", kLtypeTable, 3);
  put_ltype(h, kByBlock, "ByBlock", "");
  put_ltype(h, kByLayer, "ByLayer", "");
  put_ltype(h, kContinuous, "Continuous", "Solid line");
  put(h, 0, "ENDTAB");

  put_table_head(h, "LAYER", kLayerTable, static_cast<long>(records.size()));
  for (size_t i = 0; i < records.size(); ++i) {
    put_layer(h, i == 0 ? kLayer0 : first_layer + static_cast<unsigned>(i - 1), records[i]);
  }
  put(h, 0, "ENDTAB");

  put_table_head(h, "STYLE", kStyleTable, 1);
  put_record_head(h, "STYLE", kStandardStyle, kStyleTable, "AcDbTextStyleTableRecord");
  put(h, 2, "Standard");
  put_int(h, 70, 0);
  put_real(h, 40, 0);
  put_real(h, 41, kArialNarrowing);
  put_real(h, 50, 0);
  put_int(h, 71, 0);
  put_real(h, 42, 2.5);
  put(h, 3, "arial.ttf");
  put(h, 4, "");
  put(h, 0, "ENDTAB");

  put_table_head(h, "VIEW", kViewTable, 0);
  put(h, 0, "ENDTAB");
  put_table_head(h, "UCS", kUcsTable, 0);
  put(h, 0, "ENDTAB");

  put_table_head(h, "APPID", kAppidTable, 2);
  put_record_head(h, "APPID", kAcadAppid, kAppidTable, "AcDbRegAppTableRecord");
  put(h, 2, "ACAD");
  put_int(h, 70, 0);
  put_record_head(h, "APPID", kLayerStandardAppid, kAppidTable, "AcDbRegAppTableRecord");
  put(h, 2, "AcAecLayerStandard");
  put_int(h, 70, 0);
  put(h, 0, "ENDTAB");

  put_table_head(h, "DIMSTYLE", kDimstyleTable, 1);
  put(h, 100, "AcDbDimStyleTable");
  put(h, 0, "DIMSTYLE");
  put_handle(h, 105, kStandardDimstyle);
  put_handle(h, 330, kDimstyleTable);
  put(h, 100, "AcDbSymbolTableRecord");
  put(h, 100, "AcDbDimStyleTableRecord");
  put(h, 2, "Standard");
  put_int(h, 70, 0);
  put(h, 0, "ENDTAB");

  put_table_head(h, "BLOCK_RECORD", kBlockRecordTable, 2);
  put_block_record(h, kModelSpaceRecord, "*Model_Space", kModelLayout);
  put_block_record(h, kPaperSpaceRecord, "*Paper_Space", kPaperLayout);
  put(h, 0, "ENDTAB");
  put(h, 0, "ENDSEC");

  put(h, 0, "SECTION");
  put(h, 2, "BLOCKS");
  put_block(h, kModelSpaceBlock, kModelSpaceEnd, kModelSpaceRecord, "*Model_Space");
  put_block(h, kPaperSpaceBlock, kPaperSpaceEnd, kPaperSpaceRecord, "*Paper_Space");
  put(h, 0, "ENDSEC");

  put(h, 0, "SECTION");
  put(h, 2, "ENTITIES");
}

// The file from the end of the entities: the dictionaries and the layouts.
void put_tail(std::string& h, const LayoutSheet& sheet) {
  put(h, 0, "ENDSEC");
  put(h, 0, "SECTION");
  put(h, 2, "OBJECTS");
  put(h, 0, "DICTIONARY");
  put_handle(h, 5, kRootDictionary);
  put_handle(h, 330, 0);
  put(h, 100, "AcDbDictionary");
  put_int(h, 281, 1);
  put(h, 3, "ACAD_GROUP");
  put_handle(h, 350, kGroupDictionary);
  put(h, 3, "ACAD_LAYOUT");
  put_handle(h, 350, kLayoutDictionary);
  put(h, 0, "DICTIONARY");
  put_handle(h, 5, kGroupDictionary);
  put_handle(h, 330, kRootDictionary);
  put(h, 100, "AcDbDictionary");
  put_int(h, 281, 1);
  put(h, 0, "DICTIONARY");
  put_handle(h, 5, kLayoutDictionary);
  put_handle(h, 330, kRootDictionary);
  put(h, 100, "AcDbDictionary");
  put_int(h, 281, 1);
  put(h, 3, "Model");
  put_handle(h, 350, kModelLayout);
  put(h, 3, sheet.name);
  put_handle(h, 350, kPaperLayout);
  put_layout(h, kModelLayout, LayoutSheet{"Model", "", 420, 297, kModelSpaceRecord, 0, 0});
  put_layout(h, kPaperLayout, sheet);
  put(h, 0, "ENDSEC");
  put(h, 0, "EOF");
}

// The style most entities of a layer have, the first met among equals.
struct StyleCount {
  std::vector<std::pair<Rgb, long>> colours;
  std::vector<std::pair<int, long>> lineweights;
};

template <typename T, typename Same>
void count(std::vector<std::pair<T, long>>* counts, T value, Same same) {
  for (auto& c : *counts) {
    if (same(c.first, value)) {
      ++c.second;
      return;
    }
  }
  counts->push_back({value, 1});
}

template <typename T>
T most(const std::vector<std::pair<T, long>>& counts, T none) {
  T best = none;
  long n = 0;
  for (const auto& c : counts) {
    if (c.second > n) {
      best = c.first;
      n = c.second;
    }
  }
  return best;
}

}  // namespace

bool DxfCanvas::emit(FILE* out, std::string* text) const {
  std::vector<Entity> pending;
  if (!open_line_.empty()) {
    // The last segments of a line may still wait to be joined.
    bool closed = open_line_.size() >= 2 && same_point(open_line_.back().to, open_line_.front().from);
    pending.push_back(polyline(open_line_, closed, open_line_layer_));
  }
  std::vector<const Entity*> all;
  for (const Entity& e : entities_) all.push_back(&e);
  for (const Entity& e : pending) all.push_back(&e);

  // The layers' styles from their entities.
  std::vector<StyleCount> counts(layers_.size());
  for (const Entity* e : all) {
    StyleCount& c = counts[static_cast<size_t>(e->layer)];
    count(&c.colours, e->style.colour, same_style_colour);
    if (e->style.lineweight >= 0) count(&c.lineweights, e->style.lineweight, [](int a, int b) { return a == b; });
  }
  std::vector<LayerRecord> records;
  records.push_back(LayerRecord{"0", Rgb{}, -3, true, ""});
  for (size_t i = 0; i < layers_.size(); ++i) {
    records.push_back(LayerRecord{layers_[i].name, most(counts[i].colours, Rgb{}), most(counts[i].lineweights, -3),
                                  true, layers_[i].description});
  }

  // The sheet in the layout, its paper to 1/100 mm (a plot file's sheet of
  // 84.099998 cm is A1), and the structure in a viewport where the plot
  // placed it, at its scale.
  auto paper = [](double cm, double otherwise) { return cm > 0 ? std::round(cm * 1000) / 100 : otherwise; };
  double sheet_width = paper(width_, 420), sheet_height = paper(height_, 297);
  std::vector<Viewport> viewports{{1, sheet_width / 2, sheet_height / 2, sheet_width, sheet_height, sheet_width / 2,
                                   sheet_height / 2, sheet_height}};
  if (!systems_.empty()) {
    CoordinateSystem s = sheet_mapping();
    viewports.push_back(Viewport{2, sheet_width / 2, sheet_height / 2, sheet_width, sheet_height,
                                 (sheet_width / 20 - s.x0) / s.cm_per_unit, (sheet_height / 20 - s.y0) / s.cm_per_unit,
                                 sheet_height / 10 / s.cm_per_unit});
  }
  std::string plot = plot_name();
  std::string viewport_layer =
      unique_layer_name(plot.empty() ? "Ansichtsfenster" : cut_utf8(plot + " Ansichtsfenster", kMaxNameStem));
  records.push_back(LayerRecord{viewport_layer, Rgb{}, -3, false, "Rahmen des Ausschnitts (wird nicht gedruckt)"});

  std::string layout_name = cut_utf8(legal_layer_name(title_), kMaxNameStem);
  if (layout_name.empty() || same_name(layout_name, "Model")) layout_name = "Blatt " + layout_name;
  while (!layout_name.empty() && layout_name.back() == ' ') layout_name.pop_back();

  // Handles: the entities from 0x100 on, then the viewports, then the layers.
  const unsigned first_entity = 0x100;
  const unsigned first_viewport = first_entity + static_cast<unsigned>(all.size());
  const unsigned active_viewport = viewports.size() > 1 ? first_viewport + 1 : 0;
  const unsigned first_layer = first_viewport + static_cast<unsigned>(viewports.size());
  const unsigned handle_seed = first_layer + static_cast<unsigned>(records.size());

  // The text goes out in pieces, so that a large plot is not held twice.
  bool ok = true;
  std::string h;
  auto flush = [&]() {
    if (out != nullptr) {
      ok = ok && fwrite(h.data(), 1, h.size(), out) == h.size();
    } else {
      *text += h;
    }
    h.clear();
  };

  // Model space opens on the part of it that the sheet shows.
  CoordinateSystem s = sheet_mapping();
  ModelView view;
  view.width = width_ > 0 ? width_ / s.cm_per_unit : 1;
  view.height = height_ > 0 ? height_ / s.cm_per_unit : 1;
  view.x = -s.x0 / s.cm_per_unit + view.width / 2;
  view.y = -s.y0 / s.cm_per_unit + view.height / 2;
  put_head(h, title_, handle_seed, view, records, first_layer);

  // An entity draws by layer where its style is its layer's.
  unsigned handle = first_entity;
  for (const Entity* e : all) {
    const LayerRecord& own = records[static_cast<size_t>(e->layer) + 1];
    put(h, 0, e->type);
    put_handle(h, 5, handle++);
    put_handle(h, 330, e->paper ? kPaperSpaceRecord : kModelSpaceRecord);
    put(h, 100, "AcDbEntity");
    if (e->paper) put_int(h, 67, 1);
    put(h, 8, own.name);
    if (same_style_colour(e->style.colour, own.colour)) {
      put_int(h, 62, 256);
    } else {
      put_colour(h, e->style.colour);
    }
    put_int(h, 370, e->style.lineweight < 0 || e->style.lineweight == own.lineweight ? -1 : e->style.lineweight);
    h += e->body;
    if (h.size() >= kWriteChunk) flush();
  }
  for (const Viewport& v : viewports) put_viewport(h, handle++, v, viewport_layer);

  put_tail(h, LayoutSheet{layout_name, paper_name(sheet_width, sheet_height), sheet_width, sheet_height,
                          kPaperSpaceRecord, active_viewport, 1});
  flush();
  return ok;
}

std::string DxfCanvas::document() const {
  std::string text;
  emit(nullptr, &text);
  return text;
}

bool DxfCanvas::write(FILE* out) const { return emit(out, nullptr); }

int convert_plot_to_dxf(FILE* in, FILE* out, const std::string& name_utf8, PlotError* error) {
  DxfCanvas canvas(name_utf8);
  if (convert_plot(in, &canvas, error) != 0) return 1;
  if (!canvas.write(out) || fflush(out) != 0) {
    error->line = 0;
    error->message = "die DXF-Zeichnung lie\xE1 sich nicht schreiben";
    return 1;
  }
  return 0;
}
