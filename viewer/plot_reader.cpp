// plot_reader.cpp — the grammar of a plot file, statement by statement.
//
// Coordinates are turned into sheet centimetres as they are read, with the
// coordinate system in force at that moment: system −1 is the sheet itself,
// system n of the "-coordinates" table places a point (X, Y) at
// x0 + 100·X/N, y0 + 100·Y/N. Arc heights scale the same way. A ring may
// refer to a point that its next segment defines ("#6" before "( @6 ... )"),
// so the endpoints of an area are resolved only when the whole area is read.
//
// Every number that reaches a canvas passes one rule (drawn): it is finite
// and at most kMaxDrawn in size, in the unit the canvas gets it in. Faults
// are told in German and in CP850, the file's own text quoted as it stands;
// the one place that shows them to a person converts them.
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

// The first line must equal this text exactly. read_header compares the whole line, so even a
// trailing blank makes the file no plot file.
const char kMagicLine[] = "vorka-Linara (1.0)A";
constexpr double kDefaultLineSpacing = 1.3;  // line pitch per text height where a text gives none
// The bound of every number a canvas gets: positions on the sheet (cm),
// widths, heights and spacings (mm), angles (degrees), a coordinate system's
// scale, origin and centimetres per unit. A canvas squares such numbers and
// multiplies two of them (chords and radii, the mapping back into the
// structure's metres): within this bound all of that stays far from the end
// of a double, and no real sheet comes near it.
constexpr double kMaxDrawn = 1e9;

// A fault in the file. Thrown only inside this file; convert_plot turns it
// into its PlotError.
struct Fault {
  // Line of the offending token or entry, counted from 1. 0 is kept for failures that belong to no
  // line, such as lack of memory.
  long line;
  std::string message;
};

// A pen is held back here instead of going straight to the canvas, because its colour may stand in
// a table that follows. check_tables looks the colour up and passes the pen on.
struct PenEntry {
  double width;  // mm
  int colour;    // colour number, 0 black
  long line;     // where the entry stands, for messages
};

// `pen` is only a number until check_tables has found it among the pens. `height` is also read
// later by read_text, which copies it into each text and derives the line pitch from it.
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

// `line` serves all sets of the filling: a colour missing from the table is reported at the entry,
// not at the single set. An empty `sets` is allowed and comes from an announced count of 0.
struct FillingEntry {
  std::vector<FillingSetEntry> sets;
  long line;
};

// A coordinate system: sheet position of a value pair in the file.
struct Frame {
  // The defaults map a value pair onto itself, so Frame{} is the sheet system.
  // set_coordinate_system relies on this for number -1, and so do points read before any
  // -setcoorsys.
  double cm_per_unit = 1;  // 100 / N for the structure's system, 1 for the sheet
  double x0 = 0, y0 = 0;   // cm, sheet position of the origin
};

// An endpoint as written: a sheet position, or a point number resolved later.
struct Endpoint {
  // Exactly one of `number` and `at` counts: `number` when this is true, `at` when it is false.
  // `at` is already in sheet centimetres, so resolving it later does not depend on the coordinate
  // system then in force.
  bool is_reference = false;
  long number = 0;  // behind '#'
  SheetPoint at;
};

// A segment between reading and drawing. Pen and bulge are final here; only the endpoints may
// still wait for a point, and `line` is kept so that an undefined point can be reported where the
// segment began.
struct PendingSegment {
  Endpoint from, to;
  double bulge = 0;  // cm, > 0 left of travel
  int pen = 0;
  long line = 0;
};

// A token as a message quotes it; control bytes, which a terminal would
// obey, become '?'.
std::string shown(const PlotToken& token) {
  // Only a word is quoted with its own text. The other kinds return a fixed phrase, so a long or
  // unclosed string never floods the message.
  switch (token.kind) {
    case PlotToken::kEnd: return "das Dateiende";
    case PlotToken::kQuoted: return "eine \xAE\xAF-Zeichenkette";
    case PlotToken::kUnterminated: return "eine \xAE-Zeichenkette, die nie geschlossen wird";
    case PlotToken::kOpen: return "'('";
    case PlotToken::kClose: return "')'";
    case PlotToken::kWord: break;
  }
  // CP850 has one byte per character, so cutting after 40 bytes cannot split one. A word of 50
  // bytes is shown as its first 40 and "...".
  std::string text = token.text.size() > 40 ? token.text.substr(0, 40) + "..." : token.text;
  for (char& c : text) {
    // The cast matters: where char is signed, umlauts and other bytes from 0x80 up would be
    // negative, compare as less than 0x20 and be lost as '?'.
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  }
  return "'" + text + "'";
}

// "%g" gives six significant digits, which always fits the 32 bytes: the bound 1e9 reads "1e+09",
// and 1234567 reads "1.23457e+06". The text is for messages only, never for output that needs the
// full value.
std::string number_text(double value) {
  char text[32];
  snprintf(text, sizeof text, "%g", value);
  return text;
}

// Accepts a decimal integer that fills the whole text and leaves *value alone on failure. "12"
// passes; "12a" and "3.5" fail because strtol stops before the end. The empty text needs its own
// test, since strtol would stop at once on the terminator and yield 0.
bool parse_long(const std::string& text, long* value) {
  if (text.empty()) return false;
  // strtol sets errno on overflow but never clears it, so an older error would otherwise make a
  // good number fail.
  errno = 0;
  char* end = nullptr;
  long v = std::strtol(text.c_str(), &end, 10);
  if (errno != 0 || *end != '\0') return false;
  *value = v;
  return true;
}

// errno is not consulted: an overflowing number comes back as infinity and is refused by isfinite,
// together with the words "inf" and "nan" that strtod accepts. A number too small for a double is
// kept as the tiny value or zero strtod returns.
bool parse_double(const std::string& text, double* value) {
  if (text.empty()) return false;
  char* end = nullptr;
  double v = std::strtod(text.c_str(), &end);
  if (*end != '\0' || !std::isfinite(v)) return false;
  *value = v;
  return true;
}

// Reads one plot from front to back and drives the canvas while doing so. read() runs header,
// tables and entities in that order; the tables fill the maps below, and the entity statements
// look pens, fonts and systems up there. Any fault is thrown as Fault from wherever it is found,
// so no method returns an error, and the canvas keeps whatever it was given before. An object
// serves one reading only, since neither the maps nor the group count are ever reset.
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
  // One kind of table. read_table_entry checks `min_fields` before it calls `read_entry`, and the
  // readers index their fields on the strength of that: read_font uses f[8] and so needs 9. Raise
  // or lower the two together.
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

  // Being [[noreturn]], it lets a function such as colour() end in a call to it without returning
  // a value.
  [[noreturn]] static void fail(long line, std::string message) { throw Fault{line, std::move(message)}; }
  // Builds the standard message from what was wanted and what stood there, for example "erwartet:
  // '*TABLES', gefunden: '-pens'". `why` is appended unchanged, so it has to bring its own leading
  // blank.
  [[noreturn]] static void fail_at(const PlotToken& token, const std::string& expected,
                                   const std::string& why = std::string()) {
    fail(token.line, "erwartet: " + expected + ", gefunden: " + shown(token) + why);
  }

  // Fields of one token.
  static long integer_of(const PlotToken& token, const char* what, long low = LONG_MIN, long high = LONG_MAX) {
    long value = 0;
    // The kind is tested first, so a number inside a quoted string is no number. Range faults come
    // afterwards with the limit in the message, while a number too large for a long fails here as
    // unreadable.
    if (token.kind != PlotToken::kWord || !parse_long(token.text, &value)) fail_at(token, what);
    if (value < low) fail_at(token, what, " (kleiner als " + std::to_string(low) + ")");
    if (value > high) fail_at(token, what, " (gr\x94\xE1" "er als " + std::to_string(high) + ")");
    return value;
  }
  static int int_of(const PlotToken& token, const char* what, long low = INT_MIN, long high = INT_MAX) {
    // The limits are narrowed to the range of int before the check, so the cast cannot change the
    // value even where a caller gives no upper limit. 3000000000 is refused as greater than
    // 2147483647.
    return static_cast<int>(integer_of(token, what, std::max<long>(low, INT_MIN), std::min<long>(high, INT_MAX)));
  }
  static double number_of(const PlotToken& token, const char* what) {
    double value = 0;
    if (token.kind != PlotToken::kWord || !parse_double(token.text, &value)) fail_at(token, what);
    return value;
  }
  // The rule of every number a canvas gets (kMaxDrawn); `what` names it as
  // the canvas gets it.
  static double drawn(double value, long line, const char* what) {
    // Written as a negated "<=" so that NaN, for which every comparison is false, is refused as
    // well. "fabs(value) > kMaxDrawn" would let it through.
    if (!(std::fabs(value) <= kMaxDrawn)) {
      fail(line, std::string(what) + " liegt au\xE1" "erhalb des Zeichenbereichs (Betrag h\x94" "chstens " +
                     number_text(kMaxDrawn) + "): " + number_text(value));
    }
    return value;
  }
  static double drawn_number(const PlotToken& token, const char* what) {
    return drawn(number_of(token, what), token.line, what);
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
  // The word must stand unquoted and match in full, with upper and lower case distinguished. The
  // token is used up either way, which is harmless because a mismatch ends the reading.
  void expect_word(const char* word) {
    PlotToken token = lexer_.next();
    if (token.kind != PlotToken::kWord || token.text != word) fail_at(token, std::string("'") + word + "'");
  }
  void expect(PlotToken::Kind kind, const char* what) {
    PlotToken token = lexer_.next();
    if (token.kind != kind) fail_at(token, what);
  }

  // Scales first and then shifts by the origin. For 1:50 the factor is 100 / 50 = 2, so x = 3.5
  // with the origin at 10 cm lands at 10 + 3.5 * 2 = 17 cm. The bound is checked on the result,
  // because two acceptable inputs can still give a position outside it.
  SheetPoint to_sheet(double x, double y, long line) const {
    SheetPoint p{frame_.x0 + x * frame_.cm_per_unit, frame_.y0 + y * frame_.cm_per_unit};
    drawn(p.x, line, "die x-Lage auf dem Blatt (cm)");
    drawn(p.y, line, "die y-Lage auf dem Blatt (cm)");
    return p;
  }

  // ---- header ----

  void read_header() {
    std::string line;
    if (!lexer_.read_line(&line)) fail(1, "die Datei ist leer");
    if (line != kMagicLine) fail(1, std::string("keine Plotdatei: die erste Zeile ist nicht \"") + kMagicLine + "\"");
    std::string title;
    // The title is taken as a whole line, so blanks and brackets in it are not split into tokens.
    // An empty title line is accepted; only a missing one is a fault.
    if (!lexer_.read_line(&title)) fail(2, "die Datei endet nach ihrer ersten Zeile");
    PlotToken width_token = lexer_.next();
    double width = drawn_number(width_token, "die Blattbreite (cm)");
    PlotToken height_token = lexer_.next();
    double height = drawn_number(height_token, "die Blatth\x94he (cm)");
    // Both sizes are read before either sign is checked, so an unreadable height is reported ahead
    // of a width of 0. The canvas gets the sheet only when both are positive.
    if (width <= 0) fail(width_token.line, "die Blattbreite muss positiv sein");
    if (height <= 0) fail(height_token.line, "die Blatth\x94he muss positiv sein");
    canvas_->set_sheet(width, height);
    canvas_->set_title(cp850_to_utf8(title));
    read_integer("der Kopfwert 1");
    read_integer("die Kennzahl der Plotart");
    canvas_->set_description(cp850_to_utf8(quoted_of(lexer_.next(), "die \xAE\xAF-Zeichenkette mit dem Namen der Plotart")));
    read_integer("der Kopfwert 0");
    expect_word("*TABLES");
  }

  // ---- tables ----

  void read_tables() {
    // Tables may come in any order, be left out or appear more than once. Entries of a repeated
    // table join the earlier ones, and a number used twice is caught by check_unique. References
    // between tables therefore have to wait for check_tables.
    for (;;) {
      PlotToken token = lexer_.next();
      if (token.kind == PlotToken::kWord && token.text == "*EOT") break;
      const TableSpec* table = nullptr;
      for (const TableSpec& t : kTables) {
        if (token.kind == PlotToken::kWord && token.text == t.keyword) table = &t;
      }
      if (table == nullptr || !token.line_start) fail_at(token, "eine Tabellen\x81" "berschrift oder *EOT");
      // The count only steers the loop and reserves nothing. If it is too high, the next heading
      // or the end of the file stops the loop with a message; if it is too low, the surplus entry
      // fails as a missing heading.
      long count = read_integer("die Anzahl der Eintr\x84ge", 0);
      for (long i = 0; i < count; ++i) read_table_entry(*table, count, i);
    }
    expect_word("*ENTITIES");
    check_tables();
  }

  // One entry is the whole of one line.
  void read_table_entry(const TableSpec& table, long count, long index) {
    std::vector<PlotToken> fields;
    fields.push_back(lexer_.next());
    // A copy, not a reference: the push_back calls below may move the vector's elements, and
    // `first` is still needed for the messages after them.
    const PlotToken first = fields.front();
    // Tells a heading from a negative number: "-pens" has a letter behind the minus and is a
    // heading, "-1" is an ordinary field. Without this test a table that is too short would
    // swallow the next heading and complain about a field instead of the count.
    bool is_heading = first.kind == PlotToken::kWord && !first.text.empty() &&
                      (first.text[0] == '*' || (first.text[0] == '-' && first.text.size() > 1 &&
                                                std::isalpha(static_cast<unsigned char>(first.text[1]))));
    if (first.kind == PlotToken::kEnd || is_heading) {
      fail(first.line, std::string("die Tabelle ") + table.keyword + " k\x81ndigt " + std::to_string(count) +
                           " Eintr\x84ge an, enth\x84lt aber " + std::to_string(index));
    }
    if (!first.line_start) fail(first.line, std::string("ein ") + table.entry + " muss eine neue Zeile beginnen");
    // Only peeks at the token that starts the next line, so it is left for the next entry or
    // heading.
    while (lexer_.peek().kind != PlotToken::kEnd && !lexer_.peek().line_start) {
      fields.push_back(lexer_.next());
      if (fields.back().kind == PlotToken::kUnterminated) fail_at(fields.back(), "eine geschlossene \xAE\xAF-Zeichenkette");
    }
    if (fields.size() < table.min_fields) {
      fail(first.line, std::string("ein ") + table.entry + " braucht " + std::to_string(table.min_fields) +
                           " Felder, dieser hat " + std::to_string(fields.size()));
    }
    (this->*table.read_entry)(fields);
  }

  static void no_more_fields(const std::vector<PlotToken>& fields, size_t n, const char* entry) {
    if (fields.size() > n) {
      fail(fields[n].line, std::string("ein ") + entry + " hat " + std::to_string(n) + " Felder, dahinter steht " +
                               shown(fields[n]));
    }
  }

  // Has to run before the entry is stored, since operator[] on the map would silently replace the
  // earlier one.
  template <typename Map>
  static void check_unique(const Map& map, int number, const PlotToken& token, const char* what) {
    if (map.count(number) != 0) fail(token.line, std::string(what) + " " + std::to_string(number) + " ist doppelt definiert");
  }

  // Three or five values are both faults: the table's minimum catches the first, no_more_fields
  // the second. Colour 0 may be defined here and then takes the place of the built-in black.
  void read_colour(const std::vector<PlotToken>& f) {
    no_more_fields(f, 4, "Farbeintrag");
    int number = int_of(f[0], "eine Farbnummer", 0);
    check_unique(colours_, number, f[0], "Farbe");
    colours_[number] = Rgb{int_of(f[1], "ein Rotwert (0 bis 255)", 0, 255), int_of(f[2], "ein Gr\x81nwert (0 bis 255)", 0, 255),
                           int_of(f[3], "ein Blauwert (0 bis 255)", 0, 255)};
  }

  void read_pen(const std::vector<PlotToken>& f) {
    no_more_fields(f, 3, "Stifteintrag");
    int number = int_of(f[0], "eine Stiftnummer", 0);
    check_unique(pens_, number, f[0], "Stift");
    double width = drawn_number(f[1], "eine Linienbreite (mm)");
    // A width of 0 is allowed, unlike a character height or a hatch spacing, which must be greater
    // than 0.
    if (width < 0) fail(f[1].line, "eine Linienbreite darf nicht negativ sein");
    pens_[number] = PenEntry{width, int_of(f[2], "eine Farbnummer", 0), f[0].line};
  }

  // Line types are checked for form only. Nothing is stored, and the line type of a segment is
  // later read and dropped.
  void read_line_type(const std::vector<PlotToken>& f) {
    no_more_fields(f, 3, "Linientypeintrag");
    for (const PlotToken& t : f) number_of(t, "eine Zahl");
  }

  void read_font(const std::vector<PlotToken>& f) {
    no_more_fields(f, 9, "Schrifteintrag");
    int number = int_of(f[0], "eine Schriftnummer", 0);
    check_unique(fonts_, number, f[0], "Schrift");
    quoted_of(f[1], "die \xAE\xAF-Bezeichnung der Schrift");
    number_of(f[2], "der Stilwert der Schrift");
    int pen = int_of(f[3], "der Stift der Schrift", 0);
    double height = drawn_number(f[4], "die Zeichenh\x94he (mm)");
    if (height <= 0) fail(f[4].line, "eine Zeichenh\x94he muss positiv sein");
    // The four fields behind the height must be numbers but are not used, like the name and the
    // style value before them.
    for (size_t i = 5; i < 9; ++i) number_of(f[i], "eine Zahl");
    fonts_[number] = FontEntry{height, pen, f[0].line};
  }

  void read_filling(const std::vector<PlotToken>& f) {
    int number = int_of(f[0], "eine F\x81llungsnummer", 0);
    check_unique(fillings_, number, f[0], "F\x81llung");
    number_of(f[1], "der Wert der F\x81llung");
    long k = integer_of(f[2], "die Anzahl der Schraffurs\x84tze", 0);
    // An entry is three fields and then four per set, so two sets make 3 + 8 = 11 fields. Twelve
    // fields would also give 9 / 4 = 2, which is why the remainder is tested too. Dividing the
    // field count instead of multiplying k avoids an overflow for a huge k. The subtraction cannot
    // wrap, since the table demands at least three fields.
    if (static_cast<unsigned long>(k) != (f.size() - 3) / 4 || (f.size() - 3) % 4 != 0) {
      fail(f[0].line, "F\x81llung " + std::to_string(number) + " k\x81ndigt " + std::to_string(k) +
                          " Schraffurs\x84tze zu je vier Feldern an, hat aber " + std::to_string(f.size() - 3) +
                          " Felder daf\x81r");
    }
    FillingEntry entry{{}, f[0].line};
    for (size_t i = 3; i + 3 < f.size(); i += 4) {
      FillingSetEntry set{int_of(f[i], "eine Schraffursatznummer", 0), drawn_number(f[i + 1], "ein Linienabstand (mm)"),
                          int_of(f[i + 2], "eine Farbnummer", 0)};
      number_of(f[i + 3], "eine Zahl");
      if (set.spacing <= 0) fail(f[i + 1].line, "ein Schraffurabstand muss positiv sein");
      entry.sets.push_back(set);
    }
    fillings_[number] = std::move(entry);
  }

  void read_coordinate_system(const std::vector<PlotToken>& f) {
    no_more_fields(f, 12, "Koordinatensystemeintrag");
    int number = int_of(f[0], "eine Koordinatensystemnummer", 0);
    check_unique(frames_, number, f[0], "Koordinatensystem");
    quoted_of(f[1], "der \xAE\xAF-Name des Koordinatensystems");
    double scale = drawn_number(f[2], "der Ma\xE1stab N von 1:N");
    if (scale <= 0) fail(f[2].line, "der Ma\xE1stab eines Koordinatensystems muss positiv sein");
    number_of(f[3], "eine Zahl");
    // The quotient is bounded separately because a tiny N passes its own check: 1:0.00000001 gives
    // 1e10 cm per unit and is refused.
    Frame frame{drawn(100.0 / scale, f[2].line, "die Zentimeter je Meter (100 / N)"),
                drawn_number(f[4], "die x-Lage des Ursprungs (cm)"), drawn_number(f[5], "die y-Lage des Ursprungs (cm)")};
    for (size_t i = 6; i < 12; ++i) number_of(f[i], "eine Zahl");
    frames_[number] = frame;
    // The canvas gets the same mapping as the reader keeps. It can go out at once, because a
    // coordinate system refers to no other table.
    canvas_->define_system(number, CoordinateSystem{frame.cm_per_unit, frame.x0, frame.y0});
  }

  void read_layer(const std::vector<PlotToken>& f) {
    no_more_fields(f, 5, "Ebeneneintrag");
    int number = int_of(f[0], "eine Ebenennummer", 0);
    check_unique(layers_, number, f[0], "Ebene");
    // The map serves only to find double numbers. Whether a layer exists when it is selected is
    // answered by the canvas.
    layers_[number] = true;
    std::string name = quoted_of(f[1], "der \xAE\xAF-Name der Ebene");
    number_of(f[2], "eine Zahl");
    number_of(f[3], "eine Zahl");
    std::string description = quoted_of(f[4], "die \xAE\xAF-Beschreibung der Ebene");
    canvas_->add_layer(number, cp850_to_utf8(name), cp850_to_utf8(description));
  }

  // The table is searched first, so an entry for 0 wins over the default. Only when there is none
  // does 0 fall back to Rgb{}; any other missing number is a fault at `line`.
  Rgb colour(int number, long line) const {
    auto it = colours_.find(number);
    if (it != colours_.end()) return it->second;
    if (number == 0) return Rgb{};
    fail(line, "Farbe " + std::to_string(number) + " steht nicht in der Farbtabelle");
  }

  // Cross references between tables, once they are all read.
  void check_tables() {
    // Pens go first, so every pen colour is known to be good before the fonts borrow it. The maps
    // are ordered, so the canvas gets each kind by ascending number and not in file order.
    for (const auto& [number, pen] : pens_) canvas_->define_pen(number, pen.width, colour(pen.colour, pen.line));
    for (const auto& [number, font] : fonts_) {
      auto pen = pens_.find(font.pen);
      // A font has no colour of its own: it goes from font to pen to colour. A missing pen is
      // reported at the font's line.
      if (pen == pens_.end()) {
        fail(font.line, "Schrift " + std::to_string(number) + " benutzt Stift " + std::to_string(font.pen) +
                            ", der nicht in der Stifttabelle steht");
      }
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
      if (token.kind == PlotToken::kEnd) fail(token.line, "die Datei endet ohne *EOI (abgeschnitten?)");
      if (token.kind != PlotToken::kWord || !token.line_start) fail_at(token, "eine Anweisung am Zeilenanfang");
      if (token.text == "*EOI") {
        end_line = token.line;
        break;
      }
      const StatementSpec* table = nullptr;
      for (const StatementSpec& s : kStatements) {
        if (token.text == s.keyword) table = &s;
      }
      if (table == nullptr) fail(token.line, "unbekannte Anweisung " + shown(token));
      (this->*table->read_statement)(token);
    }
    // Checked only at *EOI, so a group may stay open over any number of statements. The fault
    // carries the line of *EOI because the opening lines are not recorded.
    if (open_groups_ != 0) fail(end_line, "bei *EOI sind noch " + std::to_string(open_groups_) + " Gruppe(n) offen");
    PlotToken rest = lexer_.next();
    if (rest.kind != PlotToken::kEnd) fail(rest.line, "die Datei geht nach *EOI weiter");
  }

  // Called by the statements that draw, before they read on. Points, groups and system changes do
  // without a layer.
  void need_layer(const PlotToken& keyword) {
    if (!canvas_->has_layer()) fail(keyword.line, "gezeichnet vor dem ersten -setlayer");
  }

  void set_layer(const PlotToken&) {
    PlotToken token = lexer_.next();
    int number = int_of(token, "eine Ebenennummer");
    if (!canvas_->select_layer(number)) fail(token.line, "Ebene " + std::to_string(number) + " steht nicht in der Ebenentabelle");
  }

  void set_coordinate_system(const PlotToken&) {
    PlotToken token = lexer_.next();
    int number = int_of(token, "eine Koordinatensystemnummer");
    if (number == -1) {
      // The canvas is told of every change as well as frame_, here and below. The two must stay in
      // step, or the canvas would map back with another system than the one the positions were
      // made with.
      frame_ = Frame{};
      canvas_->select_system(-1);
      return;
    }
    auto it = frames_.find(number);
    if (it == frames_.end()) {
      fail(token.line, "Koordinatensystem " + std::to_string(number) + " steht nicht in der Koordinatentabelle");
    }
    frame_ = it->second;
    canvas_->select_system(number);
  }

  void open_group(const PlotToken&) { ++open_groups_; }

  void close_group(const PlotToken& keyword) {
    if (open_groups_ == 0) fail(keyword.line, "-closegroup ohne offene Gruppe");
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

  // A second definition of a number replaces the first. Lines and areas already drawn are not
  // affected, since they were resolved to positions. Points hold sheet positions, so a later
  // -setcoorsys does not move them either.
  void define_point(long number, SheetPoint at) { points_[number] = at; }

  void read_point(const PlotToken&) {
    long number = point_number(lexer_.next(), '@', "eine Punktnummer '@n'");
    PlotToken x = lexer_.next();
    double vx = number_of(x, "eine Koordinate");
    double vy = read_number("eine Koordinate");
    define_point(number, to_sheet(vx, vy, x.line));
  }

  // "( / x y )", "( @n x y )" (which also defines point n) or "#n".
  Endpoint read_endpoint() {
    PlotToken token = lexer_.next();
    Endpoint end;
    if (token.kind == PlotToken::kWord && !token.text.empty() && token.text[0] == '#') {
      end.is_reference = true;
      end.number = point_number(token, '#', "ein Punktverweis '#n'");
      return end;
    }
    if (token.kind != PlotToken::kOpen) fail_at(token, "ein Endpunkt '( / x y )', '( @n x y )' oder '#n'");
    PlotToken inner = lexer_.next();
    bool defines = inner.kind == PlotToken::kWord && !inner.text.empty() && inner.text[0] == '@';
    long number = defines ? point_number(inner, '@', "eine Punktnummer '@n'") : 0;
    // `inner` must be "/" or "@n"; the marker cannot be left out, so "( 1 2 )" is refused at the
    // 1.
    if (!defines && (inner.kind != PlotToken::kWord || inner.text != "/")) fail_at(inner, "'/' oder '@n'");
    double x = read_number("eine Koordinate");
    double y = read_number("eine Koordinate");
    end.at = to_sheet(x, y, inner.line);
    // The point becomes known as soon as its coordinates are read, so the other end of the same
    // segment can refer to it from either side.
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
    segment.pen = int_of(pen, "eine Stiftnummer");
    if (pens_.count(segment.pen) == 0) fail(pen.line, "Stift " + std::to_string(segment.pen) + " steht nicht in der Stifttabelle");
    read_integer("ein Linientyp");
    read_integer("eine Zahl");
    PlotToken arc = lexer_.next();
    // An arc height is a length, so it is scaled but not shifted by the origin: 0.25 at 1:50
    // becomes 0.25 * 2 = 0.5 cm. Its sign, which carries the side, survives because the factor is
    // positive.
    segment.bulge =
        drawn(number_of(arc, "eine Bogenh\x94he") * frame_.cm_per_unit, arc.line, "die Bogenh\x94he auf dem Blatt (cm)");
    return segment;
  }

  // Call it only when all that may define the point has been read, because an unknown number is
  // final here and ends the reading.
  SheetPoint resolve(const Endpoint& end, long line) const {
    if (!end.is_reference) return end.at;
    auto it = points_.find(end.number);
    if (it == points_.end()) fail(line, "Punkt #" + std::to_string(end.number) + " ist nicht definiert");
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
    // Both endpoints are read before either is resolved, so "#6 ( @6 x y )" works within one line
    // statement.
    canvas_->draw_line(resolve(read_segment_body(keyword.line)));
  }

  void read_text(const PlotToken& keyword) {
    need_layer(keyword);
    expect_word("/");
    long lines = read_integer("die Anzahl der Textzeilen", 0);
    read_integer("der Platz f\x81r den Text");
    PlotToken font_token = lexer_.next();
    int font = int_of(font_token, "eine Schriftnummer");
    auto it = fonts_.find(font);
    if (it == fonts_.end()) fail(font_token.line, "Schrift " + std::to_string(font) + " steht nicht in der Schrifttabelle");
    read_integer("ein Stilkennzeichen");
    read_integer("ein Stilkennzeichen");
    TextPlacement placement;
    placement.font = font;
    placement.height = it->second.height;
    // Limited to 1 to 9 here, so the canvas never gets a reference point outside that range.
    placement.reference = read_int("eine Bezugspunktkennzahl (1 bis 9)", 1, 9);
    PlotToken x = lexer_.next();
    double vx = number_of(x, "eine Koordinate");
    double vy = read_number("eine Koordinate");
    placement.at = to_sheet(vx, vy, x.line);
    placement.rotation = drawn_number(lexer_.next(), "ein Drehwinkel (Grad)");
    PlotToken spacing_token = lexer_.next();
    double spacing = number_of(spacing_token, "ein Zeilenabstandsfaktor");
    // The bound applies to the pitch in millimetres, not to the factor, because the pitch is what
    // the canvas gets. A factor of 1.5 with a height of 4 mm gives 6 mm.
    placement.line_pitch =
        drawn((spacing > 0 ? spacing : kDefaultLineSpacing) * placement.height, spacing_token.line, "der Zeilenabstand (mm)");
    placement.dx = drawn_number(lexer_.next(), "ein x-Versatz (cm)");
    placement.dy = drawn_number(lexer_.next(), "ein y-Versatz (cm)");
    // The canvas gets the announced number of lines first, then that many text_line calls, then
    // end_text. With 0 lines begin and end still come as a pair; if a line is missing, the fault
    // leaves the text open.
    canvas_->begin_text(placement, lines);
    for (long i = 0; i < lines; ++i) {
      PlotToken text = lexer_.next();
      if (text.kind != PlotToken::kQuoted) {
        fail_at(text, "Textzeile " + std::to_string(i + 1) + " von " + std::to_string(lines) + " als \xAE\xAF-Zeichenkette");
      }
      canvas_->text_line(cp850_to_utf8(text.text));
    }
    canvas_->end_text();
  }

  void read_area(const PlotToken& keyword) {
    need_layer(keyword);
    expect_word("/");
    long holes = read_integer("die Anzahl der L\x94" "cher", 0);
    int filling = read_int("eine F\x81llungsnummer");
    // Rings grow as segments are read, never from the announced counts. A count far beyond the
    // file's content so ends in a fault at the first missing segment instead of a huge allocation.
    std::vector<std::vector<PendingSegment>> pending;
    // holes + 1 rings, counted without overflow for any announced number.
    for (long ring = -1; ring < holes; ++ring) {
      long count = read_integer("die Anzahl der Segmente eines Rings", 1);
      pending.emplace_back();
      for (long j = 0; j < count; ++j) {
        PlotToken type = lexer_.next();
        integer_of(type, "ein Ringsegment '0 ( / ... )'");
        expect(PlotToken::kOpen, "'('");
        pending.back().push_back(read_segment_body(type.line));
        expect(PlotToken::kClose, "')' am Ende des Ringsegments");
      }
    }
    std::vector<std::vector<SheetSegment>> rings(pending.size());
    for (size_t r = 0; r < pending.size(); ++r) {
      // Only now are all "@n" of the area known. If a number was defined twice within the area,
      // every reference in it gets the later position. The order of rings and segments is kept,
      // and nothing is drawn if a single reference fails.
      for (const PendingSegment& s : pending[r]) rings[r].push_back(resolve(s));
    }
    canvas_->draw_area(rings, filling);
  }

  PlotLexer lexer_;
  // Not owned: the caller's canvas must outlive the reader.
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

// The array size must match the number of entries. A size left too large would add an entry with a
// null keyword, and read_tables compares every keyword with the token.
const PlotReader::TableSpec PlotReader::kTables[7] = {
    {"-colors", "Farbeintrag", 4, &PlotReader::read_colour},
    {"-pens", "Stifteintrag", 3, &PlotReader::read_pen},
    {"-linetypes", "Linientypeintrag", 3, &PlotReader::read_line_type},
    {"-fonts", "Schrifteintrag", 9, &PlotReader::read_font},
    {"-fillings", "F\x81llungseintrag", 3, &PlotReader::read_filling},
    {"-coordinates", "Koordinatensystemeintrag", 12, &PlotReader::read_coordinate_system},
    {"-layers", "Ebeneneintrag", 5, &PlotReader::read_layer},
};

// As with the tables, the size has to follow the entries. -text and -area share no reader with
// others, while -line and the ring segments both go through read_segment_body.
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
    error->message = "Speichermangel";
    return 1;
  }
  return 0;
}

}  // namespace

// Does not close `in`; that stays with the caller.
int convert_plot(FILE* in, PlotCanvas* canvas, PlotError* error) {
  PlotReader reader(in, canvas);
  if (read_plot(&reader, error) != 0) return 1;
  // A stream that failed looks like one that ended. Even when the grammar was satisfied, the plot
  // is refused if the error flag is set.
  if (ferror(in)) {
    error->line = 0;
    error->message = "Lesefehler";
    return 1;
  }
  return 0;
}

int convert_plot_text(const std::string& plot, std::string* svg, PlotError* error) {
  // Cleared first, so after a failure the caller finds an empty text and not the result of an
  // earlier call.
  svg->clear();
  SvgCanvas canvas;
  PlotReader reader(plot, &canvas);
  if (read_plot(&reader, error) != 0) return 1;
  // The document is put together outside read_plot, so running out of memory here needs its own
  // handler with the same message.
  try {
    *svg = canvas.document();
  } catch (const std::bad_alloc&) {
    error->line = 0;
    error->message = "Speichermangel";
    return 1;
  }
  return 0;
}
