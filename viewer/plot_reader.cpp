// plot_reader.cpp — the grammar of a plot file, statement by statement.
//
// Coordinates are turned into sheet centimetres as they are read, with the
// coordinate system in force at that moment: system −1 is the sheet itself,
// system n of the "-coordinates" table places a point (X, Y) at
// x0 + 100·X/N, y0 + 100·Y/N. Arc heights scale the same way. A ring may
// refer to a point that its next segment defines ("#6" before "( @6 ... )"),
// so the endpoints of an area are resolved only when the whole area is read.
#include "plot_reader.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <map>
#include <new>
#include <unordered_map>
#include <utility>
#include <vector>

#include "cp850.h"
#include "plot_lexer.h"
#include "svg_canvas.h"

namespace {

const char kMagicLine[] = "vorka-Linara (1.0)A";
constexpr double kDefaultLineSpacing = 1.3;  // line pitch per text height where a text gives none

// A fault in the file. Thrown only inside this file; convert_plot turns it
// into its PlotError.
struct Fault {
  long line;
  std::string message;
};

struct PenEntry {
  double width;  // mm
  int colour;    // colour number, 0 black
  long line;     // where the entry stands, for messages
};

struct FontEntry {
  double height;  // mm, capital height
  int pen;        // pen of the characters (its colour is the text colour)
  long line;
};

struct FillingSetEntry {
  int set;         // direction number
  double spacing;  // mm
  int colour;      // colour number, 0 black
};

struct FillingEntry {
  std::vector<FillingSetEntry> sets;
  long line;
};

// A coordinate system: sheet position of a value pair in the file.
struct Frame {
  double cm_per_unit = 1;  // 100 / N for the structure's system, 1 for the sheet
  double x0 = 0, y0 = 0;   // cm, sheet position of the origin
};

// An endpoint as written: a sheet position, or a point number resolved later.
struct Endpoint {
  bool is_reference = false;
  long number = 0;  // behind '#'
  SheetPoint at;
};

struct PendingSegment {
  Endpoint from, to;
  double bulge = 0;  // cm, > 0 left of travel
  int pen = 0;
  long line = 0;
};

std::string shown(const PlotToken& token) {
  switch (token.kind) {
    case PlotToken::kEnd: return "the end of the file";
    case PlotToken::kQuoted: return "a \u00ab\u00bb-string";
    case PlotToken::kUnterminated: return "a \u00ab-string that is never closed";
    case PlotToken::kOpen: return "'('";
    case PlotToken::kClose: return "')'";
    case PlotToken::kWord: break;
  }
  std::string text = token.text.size() > 40 ? token.text.substr(0, 40) + "..." : token.text;
  return "'" + cp850_to_utf8(text) + "'";
}

bool parse_long(const std::string& text, long* value) {
  if (text.empty()) return false;
  errno = 0;
  char* end = nullptr;
  long v = std::strtol(text.c_str(), &end, 10);
  if (errno != 0 || *end != '\0') return false;
  *value = v;
  return true;
}

bool parse_double(const std::string& text, double* value) {
  if (text.empty()) return false;
  char* end = nullptr;
  double v = std::strtod(text.c_str(), &end);
  if (*end != '\0' || !std::isfinite(v)) return false;
  *value = v;
  return true;
}

class PlotReader {
 public:
  PlotReader(FILE* in, PlotCanvas* canvas) : lexer_(in), canvas_(canvas) {}
  PlotReader(const std::string& text, PlotCanvas* canvas) : lexer_(text), canvas_(canvas) {}

  void read() {
    read_header();
    read_tables();
    read_entities();
  }

 private:
  using EntryReader = void (PlotReader::*)(const std::vector<PlotToken>&);
  using StatementReader = void (PlotReader::*)(const PlotToken&);
  struct TableSpec {
    const char* keyword;
    const char* entry;  // what one entry is called in messages
    size_t min_fields;  // an entry has at least this many fields
    EntryReader read_entry;
  };
  struct StatementSpec {
    const char* keyword;
    StatementReader read_statement;
  };
  static const TableSpec kTables[7];
  static const StatementSpec kStatements[8];

  [[noreturn]] static void fail(long line, std::string message) { throw Fault{line, std::move(message)}; }
  [[noreturn]] static void fail_at(const PlotToken& token, const std::string& expected) {
    fail(token.line, "expected " + expected + ", found " + shown(token));
  }

  // Fields of one token.
  static long integer_of(const PlotToken& token, const char* what, long low = LONG_MIN, long high = LONG_MAX) {
    long value = 0;
    if (token.kind != PlotToken::kWord || !parse_long(token.text, &value)) fail_at(token, what);
    if (value < low || value > high) {
      fail(token.line, std::string(what) + " " + std::to_string(value) + " is out of range");
    }
    return value;
  }
  static int int_of(const PlotToken& token, const char* what, long low = INT_MIN, long high = INT_MAX) {
    return static_cast<int>(integer_of(token, what, std::max<long>(low, INT_MIN), std::min<long>(high, INT_MAX)));
  }
  static double number_of(const PlotToken& token, const char* what) {
    double value = 0;
    if (token.kind != PlotToken::kWord || !parse_double(token.text, &value)) fail_at(token, what);
    return value;
  }
  static std::string quoted_of(const PlotToken& token, const char* what) {
    if (token.kind != PlotToken::kQuoted) fail_at(token, what);
    return token.text;
  }

  // Tokens from the file.
  long read_integer(const char* what, long low = LONG_MIN, long high = LONG_MAX) {
    return integer_of(lexer_.next(), what, low, high);
  }
  int read_int(const char* what, long low = INT_MIN, long high = INT_MAX) { return int_of(lexer_.next(), what, low, high); }
  double read_number(const char* what) { return number_of(lexer_.next(), what); }
  void expect_word(const char* word) {
    PlotToken token = lexer_.next();
    if (token.kind != PlotToken::kWord || token.text != word) fail_at(token, std::string("'") + word + "'");
  }
  void expect(PlotToken::Kind kind, const char* what) {
    PlotToken token = lexer_.next();
    if (token.kind != kind) fail_at(token, what);
  }

  SheetPoint to_sheet(double x, double y, long line) const {
    SheetPoint p{frame_.x0 + x * frame_.cm_per_unit, frame_.y0 + y * frame_.cm_per_unit};
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) fail(line, "coordinates out of range");
    return p;
  }

  // ---- header ----

  void read_header() {
    std::string line;
    if (!lexer_.read_line(&line)) fail(1, "the file is empty");
    if (line != kMagicLine) fail(1, std::string("not a plot file: the first line is not \"") + kMagicLine + "\"");
    std::string title;
    if (!lexer_.read_line(&title)) fail(2, "the file ends after its first line");
    PlotToken width_token = lexer_.next();
    double width = number_of(width_token, "the sheet width (cm)");
    PlotToken height_token = lexer_.next();
    double height = number_of(height_token, "the sheet height (cm)");
    if (width <= 0) fail(width_token.line, "the sheet width must be positive");
    if (height <= 0) fail(height_token.line, "the sheet height must be positive");
    canvas_->set_sheet(width, height);
    canvas_->set_title(cp850_to_utf8(title));
    read_integer("the header value 1");
    read_integer("the plot kind code");
    canvas_->set_description(cp850_to_utf8(quoted_of(lexer_.next(), "the \u00ab\u00bb-string naming the plot kind")));
    read_integer("the header value 0");
    expect_word("*TABLES");
  }

  // ---- tables ----

  void read_tables() {
    for (;;) {
      PlotToken token = lexer_.next();
      if (token.kind == PlotToken::kWord && token.text == "*EOT") break;
      const TableSpec* table = nullptr;
      for (const TableSpec& t : kTables) {
        if (token.kind == PlotToken::kWord && token.text == t.keyword) table = &t;
      }
      if (table == nullptr || !token.line_start) fail_at(token, "a table heading or *EOT");
      long count = read_integer("the number of entries", 0);
      for (long i = 0; i < count; ++i) read_table_entry(*table, count, i);
    }
    expect_word("*ENTITIES");
    check_tables();
  }

  // One entry is the whole of one line.
  void read_table_entry(const TableSpec& table, long count, long index) {
    std::vector<PlotToken> fields;
    fields.push_back(lexer_.next());
    const PlotToken first = fields.front();
    bool is_heading = first.kind == PlotToken::kWord && !first.text.empty() &&
                      (first.text[0] == '*' || (first.text[0] == '-' && first.text.size() > 1 &&
                                                std::isalpha(static_cast<unsigned char>(first.text[1]))));
    if (first.kind == PlotToken::kEnd || is_heading) {
      fail(first.line, std::string("the ") + table.keyword + " table announces " + std::to_string(count) +
                           " entries but holds " + std::to_string(index));
    }
    if (!first.line_start) fail(first.line, std::string("a ") + table.entry + " must begin a new line");
    while (lexer_.peek().kind != PlotToken::kEnd && !lexer_.peek().line_start) {
      fields.push_back(lexer_.next());
      if (fields.back().kind == PlotToken::kUnterminated) fail_at(fields.back(), "a closed \u00ab\u00bb-string");
    }
    if (fields.size() < table.min_fields) {
      fail(first.line, std::string("a ") + table.entry + " needs " + std::to_string(table.min_fields) +
                           " fields, this one has " + std::to_string(fields.size()));
    }
    (this->*table.read_entry)(fields);
  }

  static void no_more_fields(const std::vector<PlotToken>& fields, size_t n, const char* entry) {
    if (fields.size() > n) {
      fail(fields[n].line, std::string("a ") + entry + " has " + std::to_string(n) + " fields, found " +
                               shown(fields[n]) + " after them");
    }
  }

  template <typename Map>
  static void check_unique(const Map& map, int number, const PlotToken& token, const char* what) {
    if (map.count(number) != 0) fail(token.line, std::string(what) + " " + std::to_string(number) + " is defined twice");
  }

  void read_colour(const std::vector<PlotToken>& f) {
    no_more_fields(f, 4, "colour entry");
    int number = int_of(f[0], "a colour number", 0);
    check_unique(colours_, number, f[0], "colour");
    colours_[number] = Rgb{int_of(f[1], "a red value (0 to 255)", 0, 255), int_of(f[2], "a green value (0 to 255)", 0, 255),
                           int_of(f[3], "a blue value (0 to 255)", 0, 255)};
  }

  void read_pen(const std::vector<PlotToken>& f) {
    no_more_fields(f, 3, "pen entry");
    int number = int_of(f[0], "a pen number", 0);
    check_unique(pens_, number, f[0], "pen");
    double width = number_of(f[1], "a line width (mm)");
    if (width < 0) fail(f[1].line, "a line width must not be negative");
    pens_[number] = PenEntry{width, int_of(f[2], "a colour number", 0), f[0].line};
  }

  void read_line_type(const std::vector<PlotToken>& f) {
    no_more_fields(f, 3, "line type entry");
    for (const PlotToken& t : f) number_of(t, "a number");
  }

  void read_font(const std::vector<PlotToken>& f) {
    no_more_fields(f, 9, "font entry");
    int number = int_of(f[0], "a font number", 0);
    check_unique(fonts_, number, f[0], "font");
    quoted_of(f[1], "the font's \u00ab\u00bb-label");
    number_of(f[2], "the font's style value");
    int pen = int_of(f[3], "the font's pen", 0);
    double height = number_of(f[4], "the character height (mm)");
    if (height <= 0) fail(f[4].line, "a character height must be positive");
    for (size_t i = 5; i < 9; ++i) number_of(f[i], "a number");
    fonts_[number] = FontEntry{height, pen, f[0].line};
  }

  void read_filling(const std::vector<PlotToken>& f) {
    int number = int_of(f[0], "a filling number", 0);
    check_unique(fillings_, number, f[0], "filling");
    number_of(f[1], "the filling's value");
    long k = integer_of(f[2], "the number of hatch line sets", 0);
    if (static_cast<unsigned long>(k) != (f.size() - 3) / 4 || (f.size() - 3) % 4 != 0) {
      fail(f[0].line, "filling " + std::to_string(number) + " announces " + std::to_string(k) +
                          " hatch line sets of four fields, but has " + std::to_string(f.size() - 3) + " fields for them");
    }
    FillingEntry entry{{}, f[0].line};
    for (size_t i = 3; i + 3 < f.size(); i += 4) {
      FillingSetEntry set{int_of(f[i], "a hatch set number", 0), number_of(f[i + 1], "a line spacing"),
                          int_of(f[i + 2], "a colour number", 0)};
      number_of(f[i + 3], "a number");
      if (set.spacing <= 0) fail(f[i + 1].line, "a hatch line spacing must be positive");
      entry.sets.push_back(set);
    }
    fillings_[number] = std::move(entry);
  }

  void read_coordinate_system(const std::vector<PlotToken>& f) {
    no_more_fields(f, 12, "coordinate system entry");
    int number = int_of(f[0], "a coordinate system number", 0);
    check_unique(frames_, number, f[0], "coordinate system");
    quoted_of(f[1], "the coordinate system's \u00ab\u00bb-name");
    double scale = number_of(f[2], "the scale N of 1:N");
    if (scale <= 0) fail(f[2].line, "the scale of a coordinate system must be positive");
    number_of(f[3], "a number");
    Frame frame{100.0 / scale, number_of(f[4], "the origin's x (cm)"), number_of(f[5], "the origin's y (cm)")};
    for (size_t i = 6; i < 12; ++i) number_of(f[i], "a number");
    frames_[number] = frame;
    canvas_->define_system(number, CoordinateSystem{frame.cm_per_unit, frame.x0, frame.y0});
  }

  void read_layer(const std::vector<PlotToken>& f) {
    no_more_fields(f, 5, "layer entry");
    int number = int_of(f[0], "a layer number", 0);
    if (layers_.count(number) != 0) fail(f[0].line, "layer " + std::to_string(number) + " is defined twice");
    layers_[number] = true;
    std::string name = quoted_of(f[1], "the layer's \u00ab\u00bb-name");
    number_of(f[2], "a number");
    number_of(f[3], "a number");
    std::string description = quoted_of(f[4], "the layer's \u00ab\u00bb-description");
    canvas_->add_layer(number, cp850_to_utf8(name), cp850_to_utf8(description));
  }

  Rgb colour(int number, long line) const {
    auto it = colours_.find(number);
    if (it != colours_.end()) return it->second;
    if (number == 0) return Rgb{};
    fail(line, "colour " + std::to_string(number) + " is not in the colour table");
  }

  // Cross references between tables, once they are all read.
  void check_tables() {
    for (const auto& [number, pen] : pens_) canvas_->define_pen(number, pen.width, colour(pen.colour, pen.line));
    for (const auto& [number, font] : fonts_) {
      auto pen = pens_.find(font.pen);
      if (pen == pens_.end()) fail(font.line, "font " + std::to_string(number) + " uses pen " + std::to_string(font.pen) + ", which is not in the pen table");
      canvas_->define_font(number, font.height, colour(pen->second.colour, pen->second.line));
    }
    for (const auto& [number, filling] : fillings_) {
      std::vector<HatchSet> sets;
      for (const FillingSetEntry& s : filling.sets) sets.push_back(HatchSet{s.set, s.spacing, colour(s.colour, filling.line)});
      canvas_->define_filling(number, sets);
    }
  }

  // ---- entities ----

  void read_entities() {
    long end_line = 0;
    for (;;) {
      PlotToken token = lexer_.next();
      if (token.kind == PlotToken::kEnd) fail(token.line, "the file ends without *EOI (truncated?)");
      if (token.kind != PlotToken::kWord || !token.line_start) fail_at(token, "a statement at the start of a line");
      if (token.text == "*EOI") {
        end_line = token.line;
        break;
      }
      const StatementSpec* table = nullptr;
      for (const StatementSpec& s : kStatements) {
        if (token.text == s.keyword) table = &s;
      }
      if (table == nullptr) fail(token.line, "unknown statement " + shown(token));
      (this->*table->read_statement)(token);
    }
    if (open_groups_ != 0) fail(end_line, std::to_string(open_groups_) + " group(s) still open at *EOI");
    PlotToken rest = lexer_.next();
    if (rest.kind != PlotToken::kEnd) fail(rest.line, "the file goes on after *EOI");
  }

  void need_layer(const PlotToken& keyword) {
    if (!canvas_->has_layer()) fail(keyword.line, "drawing before any -setlayer");
  }

  void set_layer(const PlotToken&) {
    PlotToken token = lexer_.next();
    int number = int_of(token, "a layer number");
    if (!canvas_->select_layer(number)) fail(token.line, "layer " + std::to_string(number) + " is not in the layer table");
  }

  void set_coordinate_system(const PlotToken&) {
    PlotToken token = lexer_.next();
    int number = int_of(token, "a coordinate system number");
    if (number == -1) {
      frame_ = Frame{};
      canvas_->select_system(-1);
      return;
    }
    auto it = frames_.find(number);
    if (it == frames_.end()) fail(token.line, "coordinate system " + std::to_string(number) + " is not in the coordinate table");
    frame_ = it->second;
    canvas_->select_system(number);
  }

  void open_group(const PlotToken&) { ++open_groups_; }

  void close_group(const PlotToken& keyword) {
    if (open_groups_ == 0) fail(keyword.line, "-closegroup without an open group");
    --open_groups_;
  }

  // "@n" or "#n".
  static long point_number(const PlotToken& token, char mark, const char* what) {
    long number = 0;
    if (token.kind != PlotToken::kWord || token.text.size() < 2 || token.text[0] != mark ||
        !parse_long(token.text.substr(1), &number)) {
      fail_at(token, what);
    }
    return number;
  }

  void define_point(long number, SheetPoint at) { points_[number] = at; }

  void read_point(const PlotToken&) {
    long number = point_number(lexer_.next(), '@', "a point number '@n'");
    PlotToken x = lexer_.next();
    double vx = number_of(x, "a coordinate");
    double vy = read_number("a coordinate");
    define_point(number, to_sheet(vx, vy, x.line));
  }

  // "( / x y )", "( @n x y )" (which also defines point n) or "#n".
  Endpoint read_endpoint() {
    PlotToken token = lexer_.next();
    Endpoint end;
    if (token.kind == PlotToken::kWord && !token.text.empty() && token.text[0] == '#') {
      end.is_reference = true;
      end.number = point_number(token, '#', "a point reference '#n'");
      return end;
    }
    if (token.kind != PlotToken::kOpen) fail_at(token, "an endpoint '( / x y )', '( @n x y )' or '#n'");
    PlotToken inner = lexer_.next();
    bool defines = inner.kind == PlotToken::kWord && !inner.text.empty() && inner.text[0] == '@';
    long number = defines ? point_number(inner, '@', "a point number '@n'") : 0;
    if (!defines && (inner.kind != PlotToken::kWord || inner.text != "/")) fail_at(inner, "'/' or '@n'");
    double x = read_number("a coordinate");
    double y = read_number("a coordinate");
    end.at = to_sheet(x, y, inner.line);
    if (defines) define_point(number, end.at);
    expect(PlotToken::kClose, "')'");
    return end;
  }

  // "/ endpoint endpoint pen linetype flag archeight", shared by lines and ring segments.
  PendingSegment read_segment_body(long line) {
    PendingSegment segment;
    segment.line = line;
    expect_word("/");
    segment.from = read_endpoint();
    segment.to = read_endpoint();
    PlotToken pen = lexer_.next();
    segment.pen = int_of(pen, "a pen number");
    if (pens_.count(segment.pen) == 0) fail(pen.line, "pen " + std::to_string(segment.pen) + " is not in the pen table");
    read_integer("a line type");
    read_integer("a number");
    PlotToken arc = lexer_.next();
    segment.bulge = number_of(arc, "an arc height") * frame_.cm_per_unit;
    if (!std::isfinite(segment.bulge)) fail(arc.line, "arc height out of range");
    return segment;
  }

  SheetPoint resolve(const Endpoint& end, long line) const {
    if (!end.is_reference) return end.at;
    auto it = points_.find(end.number);
    if (it == points_.end()) fail(line, "point #" + std::to_string(end.number) + " is not defined");
    return it->second;
  }

  SheetSegment resolve(const PendingSegment& s) const {
    SheetSegment segment;
    segment.from = resolve(s.from, s.line);
    segment.to = resolve(s.to, s.line);
    segment.bulge = s.bulge;
    segment.pen = s.pen;
    return segment;
  }

  void read_line_statement(const PlotToken& keyword) {
    need_layer(keyword);
    canvas_->draw_line(resolve(read_segment_body(keyword.line)));
  }

  void read_text(const PlotToken& keyword) {
    need_layer(keyword);
    expect_word("/");
    long lines = read_integer("the number of text lines", 0);
    read_integer("the room for the text");
    PlotToken font_token = lexer_.next();
    int font = int_of(font_token, "a font number");
    auto it = fonts_.find(font);
    if (it == fonts_.end()) fail(font_token.line, "font " + std::to_string(font) + " is not in the font table");
    read_integer("a style flag");
    read_integer("a style flag");
    TextPlacement placement;
    placement.font = font;
    placement.height = it->second.height;
    placement.reference = read_int("a reference point code (1 to 9)", 1, 9);
    PlotToken x = lexer_.next();
    double vx = number_of(x, "a coordinate");
    double vy = read_number("a coordinate");
    placement.at = to_sheet(vx, vy, x.line);
    placement.rotation = read_number("a rotation (degrees)");
    double spacing = read_number("a line spacing factor");
    placement.line_pitch = (spacing > 0 ? spacing : kDefaultLineSpacing) * placement.height;
    placement.dx = read_number("an x offset (cm)");
    placement.dy = read_number("a y offset (cm)");
    canvas_->begin_text(placement, lines);
    for (long i = 0; i < lines; ++i) {
      PlotToken text = lexer_.next();
      if (text.kind != PlotToken::kQuoted) {
        fail_at(text, "text line " + std::to_string(i + 1) + " of " + std::to_string(lines) + " as a \u00ab\u00bb-string");
      }
      canvas_->text_line(cp850_to_utf8(text.text));
    }
    canvas_->end_text();
  }

  void read_area(const PlotToken& keyword) {
    need_layer(keyword);
    expect_word("/");
    long holes = read_integer("the number of holes", 0);
    int filling = read_int("a filling number");
    std::vector<std::vector<PendingSegment>> pending;
    // holes + 1 rings, counted without overflow for any announced number.
    for (long ring = -1; ring < holes; ++ring) {
      long count = read_integer("the number of segments of a ring", 1);
      pending.emplace_back();
      for (long j = 0; j < count; ++j) {
        PlotToken type = lexer_.next();
        integer_of(type, "a ring segment '0 ( / ... )'");
        expect(PlotToken::kOpen, "'('");
        pending.back().push_back(read_segment_body(type.line));
        expect(PlotToken::kClose, "')' closing the ring segment");
      }
    }
    std::vector<std::vector<SheetSegment>> rings(pending.size());
    for (size_t r = 0; r < pending.size(); ++r) {
      for (const PendingSegment& s : pending[r]) rings[r].push_back(resolve(s));
    }
    canvas_->draw_area(rings, filling);
  }

  PlotLexer lexer_;
  PlotCanvas* canvas_;
  std::map<int, Rgb> colours_;
  std::map<int, PenEntry> pens_;
  std::map<int, FontEntry> fonts_;
  std::map<int, FillingEntry> fillings_;
  std::map<int, Frame> frames_;
  std::map<int, bool> layers_;
  std::unordered_map<long, SheetPoint> points_;  // defined points by number, sheet positions
  Frame frame_;                                   // coordinate system in force
  long long open_groups_ = 0;                     // only counted: groups draw nothing
};

const PlotReader::TableSpec PlotReader::kTables[7] = {
    {"-colors", "colour entry", 4, &PlotReader::read_colour},
    {"-pens", "pen entry", 3, &PlotReader::read_pen},
    {"-linetypes", "line type entry", 3, &PlotReader::read_line_type},
    {"-fonts", "font entry", 9, &PlotReader::read_font},
    {"-fillings", "filling entry", 3, &PlotReader::read_filling},
    {"-coordinates", "coordinate system entry", 12, &PlotReader::read_coordinate_system},
    {"-layers", "layer entry", 5, &PlotReader::read_layer},
};

const PlotReader::StatementSpec PlotReader::kStatements[8] = {
    {"-setlayer", &PlotReader::set_layer},
    {"-setcoorsys", &PlotReader::set_coordinate_system},
    {"-opengroup", &PlotReader::open_group},
    {"-closegroup", &PlotReader::close_group},
    {"-point", &PlotReader::read_point},
    {"-line", &PlotReader::read_line_statement},
    {"-text", &PlotReader::read_text},
    {"-area", &PlotReader::read_area},
};

}  // namespace

namespace {

// Reads the whole plot from `reader`'s source; 0, or 1 with *error set.
int read_plot(PlotReader* reader, PlotError* error) {
  try {
    reader->read();
  } catch (const Fault& fault) {
    error->line = fault.line;
    error->message = fault.message;
    return 1;
  } catch (const std::bad_alloc&) {
    error->line = 0;
    error->message = "out of memory";
    return 1;
  }
  return 0;
}

}  // namespace

int convert_plot(FILE* in, PlotCanvas* canvas, PlotError* error) {
  PlotReader reader(in, canvas);
  if (read_plot(&reader, error) != 0) return 1;
  if (ferror(in)) {
    error->line = 0;
    error->message = "read error";
    return 1;
  }
  return 0;
}

int convert_plot_text(const std::string& plot, std::string* svg, PlotError* error) {
  svg->clear();
  SvgCanvas canvas;
  PlotReader reader(plot, &canvas);
  if (read_plot(&reader, error) != 0) return 1;
  try {
    *svg = canvas.document();
  } catch (const std::bad_alloc&) {
    error->line = 0;
    error->message = "out of memory";
    return 1;
  }
  return 0;
}
