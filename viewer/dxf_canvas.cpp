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
// A filling of the plot is hatch lines in the colours of its sets; a DXF
// hatch has one colour. A contour level reads in CAD by its colour, so each
// filling becomes a SOLID hatch in the mean colour of its sets, the tint that
// the lines leave on the sheet.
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

// Six decimals (a micrometre in metres), trailing zeros dropped.
void put_real(std::string& out, int code, double value) {
  if (!std::isfinite(value) || std::fabs(value) < 5e-7) value = 0;  // no "-0"
  char number[64];
  int n = snprintf(number, sizeof number, "%.6f", value);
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

}  // namespace

void DxfCanvas::define_font(int number, double height_mm, Rgb colour) { fonts_[number] = Pen{height_mm, colour}; }

void DxfCanvas::define_filling(int number, const std::vector<HatchSet>& sets) {
  if (sets.empty()) {
    fillings_.erase(number);
    return;
  }
  long r = 0, g = 0, b = 0;
  for (const HatchSet& s : sets) {
    r += s.colour.red;
    g += s.colour.green;
    b += s.colour.blue;
  }
  long n = static_cast<long>(sets.size());
  fillings_[number] = Rgb{static_cast<int>((r + n / 2) / n), static_cast<int>((g + n / 2) / n),
                          static_cast<int>((b + n / 2) / n)};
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

void DxfCanvas::define_system(int number, const CoordinateSystem& system) {
  systems_[number] = system;
  if (system_number_ == -1) system_ = sheet_mapping();
}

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
  system_ = it == systems_.end() ? sheet_mapping() : it->second;
}

CoordinateSystem DxfCanvas::sheet_mapping() const {
  if (systems_.empty()) return CoordinateSystem{100, 0, 0};
  return systems_.begin()->second;
}

DxfCanvas::Model DxfCanvas::to_model(SheetPoint p) const {
  return Model{(p.x - system_.x0) / system_.cm_per_unit, (p.y - system_.y0) / system_.cm_per_unit};
}

std::string DxfCanvas::unique_layer_name(std::string name) const {
  auto taken = [this](const std::string& candidate) {
    for (const DxfLayer& l : layers_) {
      // Layer names compare without regard to case.
      if (l.name.size() == candidate.size() &&
          std::equal(l.name.begin(), l.name.end(), candidate.begin(),
                     [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) ==
                                                 std::tolower(static_cast<unsigned char>(b)); })) {
        return true;
      }
    }
    return candidate == "0" || candidate == "Defpoints";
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

void DxfCanvas::entity_head(std::string& out, unsigned handle, const char* type, int layer, const Style& style) const {
  put(out, 0, type);
  put_handle(out, 5, handle);
  put_handle(out, 330, kModelSpaceRecord);
  put(out, 100, "AcDbEntity");
  put(out, 8, layers_[static_cast<size_t>(layer)].name);
  put_colour(out, style.colour);
  if (style.lineweight >= 0) put_int(out, 370, style.lineweight);
}

// One LWPOLYLINE through the segments, which follow one another; closed, the
// last segment returns to the first point and is not given as a vertex.
void DxfCanvas::polyline(std::string& out, unsigned handle, const std::vector<SheetSegment>& segments, bool closed,
                         int layer) const {
  if (segments.empty()) return;
  entity_head(out, handle, "LWPOLYLINE", layer, pen_style(segments.front().pen));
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
}

void DxfCanvas::add_polyline(const std::vector<SheetSegment>& segments, bool closed, int layer) {
  if (segments.empty()) return;
  polyline(entities_, next_handle(), segments, closed, layer);
}

void DxfCanvas::flush_polyline() {
  if (open_line_.empty()) return;
  add_polyline(open_line_, false, open_line_layer_);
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

// The rings as boundary paths of one hatch; a path needs two vertices at
// least, so shorter rings (which enclose nothing) are left out.
void DxfCanvas::add_hatch(const std::vector<std::vector<SheetSegment>>& rings, int filling, int layer) {
  long paths = 0;
  for (const std::vector<SheetSegment>& ring : rings) paths += ring.size() >= 2 ? 1 : 0;
  if (paths == 0) return;
  entity_head(entities_, next_handle(), "HATCH", layer, Style{fillings_[filling], -1});
  put(entities_, 100, "AcDbHatch");
  put_real(entities_, 10, 0);
  put_real(entities_, 20, 0);
  put_real(entities_, 30, 0);
  put_real(entities_, 210, 0);
  put_real(entities_, 220, 0);
  put_real(entities_, 230, 1);
  put(entities_, 2, "SOLID");
  put_int(entities_, 70, 1);  // solid fill
  put_int(entities_, 71, 0);  // not associative
  put_int(entities_, 91, paths);
  bool outer = true;
  for (const std::vector<SheetSegment>& ring : rings) {
    if (ring.size() < 2) continue;
    bool arcs = std::any_of(ring.begin(), ring.end(), [](const SheetSegment& s) { return dxf_bulge(s) != 0; });
    put_int(entities_, 92, outer ? 3 : 2);  // polyline, the first one external
    outer = false;
    put_int(entities_, 72, arcs ? 1 : 0);
    put_int(entities_, 73, 1);
    put_int(entities_, 93, static_cast<long>(ring.size()));
    for (const SheetSegment& s : ring) {
      Model m = to_model(s.from);
      put_point(entities_, 10, m.x, m.y);
      if (arcs) put_real(entities_, 42, dxf_bulge(s));
    }
    put_int(entities_, 97, 0);
  }
  put_int(entities_, 75, 0);  // odd parity: the rings after the first are holes
  put_int(entities_, 76, 1);
  put_int(entities_, 98, 0);
}

void DxfCanvas::draw_area(const std::vector<std::vector<SheetSegment>>& rings, int filling) {
  if (layer_ < 0) return;
  flush_polyline();
  bool fills = fillings_.count(filling) != 0;
  // Level layers are for the structure; a legend's sample boxes stay with
  // the legend.
  int layer = dxf_layer(fills && system_number_ >= 0 ? filling : -1);
  if (fills) add_hatch(rings, filling, layer);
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
  entity_head(entities_, next_handle(), "TEXT", dxf_layer(-1), Style{colour, -1});
  put(entities_, 100, "AcDbText");
  put_point(entities_, 10, m.x, m.y);
  put_real(entities_, 30, 0);
  put_real(entities_, 40, model_length(text_.height / 10));
  put(entities_, 1, value);
  if (text_.rotation != 0) put_real(entities_, 50, text_.rotation);
  put_real(entities_, 41, kArialNarrowing);
  put(entities_, 7, "Standard");
  if (column != 0) {
    put_int(entities_, 72, column);  // 1 centred, 2 right
    put_point(entities_, 11, m.x, m.y);
    put_real(entities_, 31, 0);
  }
  put(entities_, 100, "AcDbText");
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

void put_layer(std::string& out, unsigned handle, const std::string& name) {
  put_record_head(out, "LAYER", handle, kLayerTable, "AcDbLayerTableRecord");
  put(out, 2, name);
  put_int(out, 70, 0);
  put_int(out, 62, 7);
  put(out, 6, "Continuous");
  put_int(out, 370, -3);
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

// A layout with default plot settings; model space and paper space each
// need one.
void put_layout(std::string& out, unsigned handle, const char* name, unsigned record, int tab) {
  put(out, 0, "LAYOUT");
  put_handle(out, 5, handle);
  put_handle(out, 330, kLayoutDictionary);
  put(out, 100, "AcDbPlotSettings");
  put(out, 1, "");
  put(out, 2, "none_device");
  put(out, 4, "");
  put(out, 6, "");
  for (int code = 40; code <= 47; ++code) put_real(out, code, 0);
  put_real(out, 48, 0);
  put_real(out, 49, 0);
  put_real(out, 140, 0);
  put_real(out, 141, 0);
  put_real(out, 142, 1);
  put_real(out, 143, 1);
  put_int(out, 70, 688);
  put_int(out, 72, 1);  // millimetres
  put_int(out, 73, 0);
  put_int(out, 74, 5);
  put(out, 7, "");
  put_int(out, 75, 16);
  put_real(out, 147, 1);
  put_real(out, 148, 0);
  put_real(out, 149, 0);
  put(out, 100, "AcDbLayout");
  put(out, 1, name);
  put_int(out, 70, 1);
  put_int(out, 71, tab);
  put_point(out, 10, 0, 0);
  put_point(out, 11, 420, 297);
  put_point(out, 12, 0, 0);
  put_real(out, 32, 0);
  put_point(out, 14, 0, 0);
  put_real(out, 34, 0);
  put_point(out, 15, 0, 0);
  put_real(out, 35, 0);
  put_real(out, 146, 0);
  put_point(out, 13, 0, 0);
  put_real(out, 33, 0);
  put_point(out, 16, 1, 0);
  put_real(out, 36, 0);
  put_point(out, 17, 0, 1);
  put_real(out, 37, 0);
  put_int(out, 76, 0);
  put_handle(out, 330, record);
}

}  // namespace

std::string DxfCanvas::head(unsigned handle_seed) const {
  std::string h;
  put(h, 999, "Q5-ORVA plot: " + text_value(title_));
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
  // The view shows the whole sheet.
  CoordinateSystem s = sheet_mapping();
  double x0 = -s.x0 / s.cm_per_unit, y0 = -s.y0 / s.cm_per_unit;
  double w = width_ > 0 ? width_ / s.cm_per_unit : 1, ht = height_ > 0 ? height_ / s.cm_per_unit : 1;
  put_point(h, 12, x0 + w / 2, y0 + ht / 2);
  put_point(h, 13, 0, 0);
  put_point(h, 14, 1, 1);
  put_point(h, 15, 1, 1);
  put_real(h, 16, 0);
  put_real(h, 26, 0);
  put_real(h, 36, 1);
  put_point(h, 17, 0, 0);
  put_real(h, 37, 0);
  put_real(h, 40, ht * 1.1);
  put_real(h, 41, w / ht);
  put_real(h, 42, 50);
  put(h, 0, "ENDTAB");

  put_table_head(h, "LTYPE", kLtypeTable, 3);
  put_ltype(h, kByBlock, "ByBlock", "");
  put_ltype(h, kByLayer, "ByLayer", "");
  put_ltype(h, kContinuous, "Continuous", "Solid line");
  put(h, 0, "ENDTAB");

  put_table_head(h, "LAYER", kLayerTable, static_cast<long>(layers_.size()) + 1);
  put_layer(h, kLayer0, "0");
  unsigned handle = handle_seed - static_cast<unsigned>(layers_.size());
  for (const DxfLayer& layer : layers_) put_layer(h, handle++, layer.name);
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

  put_table_head(h, "APPID", kAppidTable, 1);
  put_record_head(h, "APPID", kAcadAppid, kAppidTable, "AcDbRegAppTableRecord");
  put(h, 2, "ACAD");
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
  return h;
}

std::string DxfCanvas::tail() const {
  std::string t;
  put(t, 0, "ENDSEC");
  put(t, 0, "SECTION");
  put(t, 2, "OBJECTS");
  put(t, 0, "DICTIONARY");
  put_handle(t, 5, kRootDictionary);
  put_handle(t, 330, 0);
  put(t, 100, "AcDbDictionary");
  put_int(t, 281, 1);
  put(t, 3, "ACAD_GROUP");
  put_handle(t, 350, kGroupDictionary);
  put(t, 3, "ACAD_LAYOUT");
  put_handle(t, 350, kLayoutDictionary);
  put(t, 0, "DICTIONARY");
  put_handle(t, 5, kGroupDictionary);
  put_handle(t, 330, kRootDictionary);
  put(t, 100, "AcDbDictionary");
  put_int(t, 281, 1);
  put(t, 0, "DICTIONARY");
  put_handle(t, 5, kLayoutDictionary);
  put_handle(t, 330, kRootDictionary);
  put(t, 100, "AcDbDictionary");
  put_int(t, 281, 1);
  put(t, 3, "Model");
  put_handle(t, 350, kModelLayout);
  put(t, 3, "Layout1");
  put_handle(t, 350, kPaperLayout);
  put_layout(t, kModelLayout, "Model", kModelSpaceRecord, 0);
  put_layout(t, kPaperLayout, "Layout1", kPaperSpaceRecord, 1);
  put(t, 0, "ENDSEC");
  put(t, 0, "EOF");
  return t;
}

bool DxfCanvas::write(FILE* out) const {
  // The last segments of a line may still wait to be joined: they go out with
  // the next free handle.
  std::string pending;
  unsigned seed = handle_;
  if (!open_line_.empty()) polyline(pending, seed++, open_line_, false, open_line_layer_);
  seed += static_cast<unsigned>(layers_.size());
  const std::string h = head(seed), t = tail();
  bool ok = fwrite(h.data(), 1, h.size(), out) == h.size();
  ok = ok && fwrite(entities_.data(), 1, entities_.size(), out) == entities_.size();
  ok = ok && fwrite(pending.data(), 1, pending.size(), out) == pending.size();
  ok = ok && fwrite(t.data(), 1, t.size(), out) == t.size();
  return ok;
}

std::string DxfCanvas::document() const {
  std::string text;
  FILE* f = tmpfile();
  if (f == nullptr) return text;
  if (write(f) && fseek(f, 0, SEEK_SET) == 0) {
    char buffer[65536];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, n);
  }
  fclose(f);
  return text;
}

int convert_plot_to_dxf(FILE* in, FILE* out, PlotError* error) {
  DxfCanvas canvas;
  if (convert_plot(in, &canvas, error) != 0) return 1;
  if (!canvas.write(out) || fflush(out) != 0) {
    error->line = 0;
    error->message = "die DXF-Zeichnung lie\xE1 sich nicht schreiben";
    return 1;
  }
  return 0;
}
