// svg_canvas.h — a sheet drawn as a standalone SVG document at true size.
//
// Callers draw in sheet centimetres, y upward from the lower left corner, as
// plot files place things; the canvas writes millimetres with y downward
// (viewBox "0 0 10·W 10·H", width and height in cm), so a browser shows the
// sheet at its real size. Every layer collects its elements in a buffer of
// its own while the plot file switches back and forth between layers, and
// becomes one named group at the end, which an SVG editor offers as a layer
// that can be switched off.
//
// Conventions fixed here:
// - arc height (bulge) positive = the arc bulges to the left of the direction
//   of travel from the first to the second endpoint;
// - hatch line set s runs at (45 + 45·s) degrees from the sheet's x axis,
//   counter-clockwise, modulo 180: set 0 rising, 1 vertical, 2 falling,
//   3 horizontal; the lines are drawn 0.3 × their spacing wide, so lines
//   closer than a pixel still leave the same tint;
// - hatch line spacings are millimetres of sheet, like the pen widths and
//   character heights of the same file: the coarse filling table's 1.0 then
//   puts several lines across an 8 mm legend box, where centimetres would
//   leave at most one;
// - a filling is one pattern whose square tile holds a whole number of lines
//   of every set and is some ten centimetres wide: renderers lay a pattern
//   tile by tile, and tiles of one spacing (fractions of a pixel on a
//   screen) vanish or take minutes;
// - a text's height is the height of its capital letters; its offset is
//   measured in the text's own (rotated) frame.
#pragma once

#include <cstdio>
#include <map>
#include <string>
#include <vector>

struct Rgb {
  int red = 0, green = 0, blue = 0;  // 0 to 255
};

struct SheetPoint {
  double x = 0, y = 0;  // cm from the sheet's lower left corner, y upward
};

/// A straight segment or a circular arc between two sheet points.
struct SheetSegment {
  SheetPoint from, to;
  double bulge = 0;  // cm from the chord's middle to the arc's middle; > 0 left of travel
  int pen = 0;       // pen number of the pen table
};

struct HatchSet {
  int set = 0;         // direction, see the conventions above
  double spacing = 1;  // mm between lines
  Rgb colour;
};

struct TextPlacement {
  SheetPoint at;        // reference point
  double rotation = 0;  // degrees, counter-clockwise
  double dx = 0, dy = 0;  // cm, offset of the text from `at`, in the text's frame
  int reference = 7;    // 1 top left ... 9 bottom right, rows of three
  double height = 3.5;  // mm, capital height
  double line_pitch = 4.55;  // mm from one baseline to the next
  int font = 0;         // font number, for its style class
};

class SvgCanvas {
 public:
  SvgCanvas(double width_cm, double height_cm) : width_(width_cm), height_(height_cm) {}

  void set_title(const std::string& utf8) { title_ = utf8; }
  void set_description(const std::string& utf8) { description_ = utf8; }
  void define_pen(int number, double width_mm, Rgb colour);
  void define_font(int number, double height_mm, Rgb colour);
  void define_filling(int number, const std::vector<HatchSet>& sets);
  void add_layer(int number, const std::string& name_utf8, const std::string& description_utf8);

  /// Makes `number` the layer of the following elements; false when unknown.
  bool select_layer(int number);
  bool has_layer() const { return current_ != nullptr; }

  void draw_line(const SheetSegment& segment);
  /// One path: the rings (outer boundary, then holes) filled even-odd with
  /// the filling (none when it is not defined), bordered with their pens.
  void draw_area(const std::vector<std::vector<SheetSegment>>& rings, int filling);
  /// A text of `line_count` lines; the lines follow with text_line, then
  /// end_text. Lines are UTF-8.
  void begin_text(const TextPlacement& placement, long line_count);
  void text_line(const std::string& utf8);
  void end_text();

  /// Writes the whole document; false on a write error.
  bool write(FILE* out) const;
  /// The whole document as write() gives it.
  std::string document() const;

 private:
  struct Layer {
    int number;
    std::string name, description;  // UTF-8
    std::string body;               // SVG elements
  };
  std::string document_head() const;                 // up to the first layer
  static std::string layer_head(const Layer& layer);  // the layer's <g> and <desc>
  SheetPoint to_svg(SheetPoint p) const;  // mm, y downward
  void append_segment(std::string& d, const SheetSegment& s, SheetPoint* pen_at, bool* first) const;

  double width_, height_;  // cm
  std::string title_, description_;
  std::string styles_;     // CSS rules of pens and fonts
  std::string patterns_;   // pattern definitions of the fillings
  std::map<int, bool> fillings_;  // defined fillings, true when they hatch at all
  std::vector<Layer> layers_;     // in table order
  std::map<int, size_t> layer_index_;
  Layer* current_ = nullptr;
  // Text in progress.
  TextPlacement text_;
  long text_lines_ = 0, text_line_ = 0;
};

/// Escapes text for XML character data and attribute values; control
/// characters that XML cannot hold (all but tab and line ends) become U+FFFD.
std::string xml_escape(const std::string& utf8);

/// A number of millimetres for SVG: three decimals, trailing zeros dropped.
std::string svg_number(double value);
