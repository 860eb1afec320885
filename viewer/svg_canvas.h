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
// Besides the conventions of every canvas (plot_canvas.h):
// - hatch lines are drawn 0.3 × their spacing wide, so lines closer than a
//   pixel still leave the same tint;
// - hatch spacings in millimetres put several lines across an 8 mm legend
//   box with the coarse filling table's 1.0, where centimetres would leave at
//   most one;
// - an area's hatch is the lines of its filling's families that it needs
//   (hatching.h), one path per set clipped to the area, not a pattern: a renderer
//   paints a pattern's whole tile for every area it fills, which for a plot
//   of tens of thousands of small regions takes it hours, while the lines
//   cost what their ink costs; and lines of one family across the sheet
//   show no seam.
#pragma once

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "hatching.h"
#include "plot_canvas.h"

class SvgCanvas : public PlotCanvas {
 public:
  SvgCanvas() = default;
  SvgCanvas(double width_cm, double height_cm) : width_(width_cm), height_(height_cm) {}

  void set_sheet(double width_cm, double height_cm) override {
    width_ = width_cm;
    height_ = height_cm;
  }
  void set_title(const std::string& utf8) override { title_ = utf8; }
  void set_description(const std::string& utf8) override { description_ = utf8; }
  void define_pen(int number, double width_mm, Rgb colour) override;
  void define_font(int number, double height_mm, Rgb colour) override;
  void define_filling(int number, const std::vector<HatchSet>& sets) override;
  void add_layer(int number, const std::string& name_utf8, const std::string& description_utf8) override;

  bool select_layer(int number) override;
  bool has_layer() const override { return current_ != nullptr; }

  void draw_line(const SheetSegment& segment) override;
  void draw_area(const std::vector<std::vector<SheetSegment>>& rings, int filling) override;
  void begin_text(const TextPlacement& placement, long line_count) override;
  void text_line(const std::string& utf8) override;
  void end_text() override;

  bool write(FILE* out) const override;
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
  // The hatch of the area of `rings`, whose path is `d`, onto the layer.
  void append_hatch(const std::vector<HatchFamily>& families, const std::vector<std::vector<SheetSegment>>& rings,
                    const std::string& d);

  double width_ = 0, height_ = 0;  // cm
  std::string title_, description_;
  std::string styles_;     // CSS rules of pens and fonts
  std::map<int, std::vector<HatchFamily>> fillings_;  // empty: a filling that does not hatch
  HatchCutter cutter_;            // its room is kept from area to area
  int clips_ = 0;                 // clip paths written, which number them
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
