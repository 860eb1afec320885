// plot_canvas.h — what the plot file reader draws on.
//
// The reader turns every statement of a plot file into calls of one
// PlotCanvas; each output format (SVG, PDF and PNG, DXF) is a canvas of its
// own and writes its file only at the end, once the whole plot was read, so a
// faulty plot file leaves no half-written output behind.
//
// Callers draw in sheet centimetres, y upward from the lower left corner, as
// plot files place things. Conventions every canvas keeps:
// - arc height (bulge) positive = the arc bulges to the left of the direction
//   of travel from the first to the second endpoint;
// - hatch line set s runs at (45 + 45·s) degrees from the sheet's x axis,
//   counter-clockwise, modulo 180: set 0 rising, 1 vertical, 2 falling,
//   3 horizontal;
// - hatch line spacings are millimetres of sheet, like the pen widths and
//   character heights of the same file;
// - a text's height is the height of its capital letters; its offset is
//   measured in the text's own (rotated) frame.
#pragma once

#include <cmath>
#include <cstdio>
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

/// An arc at most this flat (height per chord) is drawn as its chord, in
/// every output alike. Flatter, its radius outgrows what a drawing holds: an
/// SVG radius of hundreds of digits or "inf", and in cairo's fixed point a
/// centre so far off that the arc lands anywhere on the sheet.
constexpr double kMinArcRatio = 1e-9;

/// Whether a segment with this chord and arc height (one unit for both) is
/// drawn straight.
inline bool drawn_straight(double chord, double bulge) { return chord == 0 || std::fabs(bulge) <= kMinArcRatio * chord; }

/// A coordinate system of the plot: a point (X, Y) of it lies on the sheet at
/// (x0 + cm_per_unit·X, y0 + cm_per_unit·Y). The structure's systems have
/// metres as their unit (cm_per_unit = 100 / N at 1:N); the sheet itself is
/// system -1 with 1 cm per unit.
struct CoordinateSystem {
  double cm_per_unit = 1;
  double x0 = 0, y0 = 0;  // cm
};

class PlotCanvas {
 public:
  virtual ~PlotCanvas() = default;

  /// The sheet's size, from the plot file's header; comes first.
  virtual void set_sheet(double width_cm, double height_cm) = 0;
  virtual void set_title(const std::string& utf8) = 0;
  virtual void set_description(const std::string& utf8) = 0;
  virtual void define_pen(int number, double width_mm, Rgb colour) = 0;
  virtual void define_font(int number, double height_mm, Rgb colour) = 0;
  virtual void define_filling(int number, const std::vector<HatchSet>& sets) = 0;
  virtual void add_layer(int number, const std::string& name_utf8, const std::string& description_utf8) = 0;
  /// A coordinate system of the table; `number` >= 0.
  virtual void define_system(int number, const CoordinateSystem& system) {
    (void)number;
    (void)system;
  }

  /// Makes `number` the layer of the following elements; false when unknown.
  virtual bool select_layer(int number) = 0;
  virtual bool has_layer() const = 0;
  /// The coordinate system in force for the following elements (-1 the
  /// sheet). The elements still arrive in sheet centimetres; a canvas that
  /// draws the structure in its own units maps them back.
  virtual void select_system(int number) { (void)number; }

  virtual void draw_line(const SheetSegment& segment) = 0;
  /// One path: the rings (outer boundary, then holes) filled even-odd with
  /// the filling (none when it is not defined), bordered with their pens.
  virtual void draw_area(const std::vector<std::vector<SheetSegment>>& rings, int filling) = 0;
  /// A text of `line_count` lines; the lines follow with text_line, then
  /// end_text. Lines are UTF-8.
  virtual void begin_text(const TextPlacement& placement, long line_count) = 0;
  virtual void text_line(const std::string& utf8) = 0;
  virtual void end_text() = 0;

  /// Why the output cannot be made (a picture too large to hold, say), as a
  /// German message in CP850; empty when it can. Asked before anything is written.
  virtual std::string cannot_write() const { return std::string(); }
  /// Writes the whole output; false on a write error.
  virtual bool write(FILE* out) const = 0;
};
