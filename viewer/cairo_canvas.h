// cairo_canvas.h — a sheet drawn with cairo as a PNG picture at a chosen
// resolution, which the picture records (pHYs), so that an image program
// prints it at the sheet's true size.
//
// Each layer keeps its elements as they arrive (segments, areas with their
// filling, texts with their placement) while the plot file switches back and
// forth between layers; write() draws the layers in table order, as the SVG
// canvas writes its groups, so both outputs paint in the same order. The
// geometry mirrors the SVG canvas (millimetres, y downward): pens, hatch
// lines (hatching.h: each area's lines of its families, clipped to the area,
// as the PDF and SVG draw them) and text placement are the same, and so is
// the typeface (text_font.h).
//
// The picture is made in memory and handed to the file in one piece, so a
// failing cairo leaves nothing half written.
#pragma once

#include <cairo.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "hatching.h"
#include "plot_canvas.h"
#include "sheet_tables.h"

struct CairoSurfaceFree {
  void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct CairoFree {
  void operator()(cairo_t* cr) const { cairo_destroy(cr); }
};
using CairoSurface = std::unique_ptr<cairo_surface_t, CairoSurfaceFree>;
using CairoContext = std::unique_ptr<cairo_t, CairoFree>;

class CairoCanvas : public PlotCanvas {
 public:
  static constexpr int kMaxPixelsPerSide = 32767;  // cairo's limit for a picture
  static constexpr double kMaxPixels = 400e6;      // some 1.6 GB of picture in memory

  explicit CairoCanvas(int dpi = 150) : dpi_(dpi) {}

  void set_sheet(double width_cm, double height_cm) override;
  // A picture carries no title or description.
  void set_title(const std::string& utf8) override { (void)utf8; }
  void set_description(const std::string& utf8) override { (void)utf8; }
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

  /// Why a picture of the sheet at its --dpi cannot be made (too
  /// large, or less than a pixel), in German and CP850.
  std::string cannot_write() const override;
  bool write(FILE* out) const override;
  /// The whole output as write() gives it; false when cairo failed.
  bool render(std::string* bytes) const;

  /// Size of the picture in pixels.
  void picture_size(double* width, double* height) const;
  /// Hatch lines the last render drew: the work of its hatching, which
  /// follows the ink on the picture, not the areas' extent or number.
  size_t hatch_lines_drawn() const { return hatch_lines_drawn_; }

 private:
  // A text and where its lines lie in Layer::lines.
  struct Text {
    TextPlacement placement;
    long line_count;  // as announced: it places the block
    size_t first_line, lines;
  };
  enum class Kind : unsigned char { kLine, kArea, kText };
  // One element: a line is segments[first]; an area is the rings
  // ring_sizes[first .. first + count) whose segments follow one another
  // from `segment`; a text is texts[first].
  struct Element {
    Kind kind;
    int filling;
    size_t first, count, segment;
  };
  struct Layer {
    int number;
    std::vector<Element> elements;
    std::vector<SheetSegment> segments;
    std::vector<size_t> ring_sizes;
    std::vector<Text> texts;
    std::vector<std::string> lines;  // UTF-8
  };

  SheetPoint to_mm(SheetPoint p) const { return SheetPoint{10 * p.x, 10 * (tables_.height - p.y)}; }
  void append_segment(cairo_t* cr, const SheetSegment& s, SheetPoint* pen_at, bool* first) const;
  void stroke_with_pen(cairo_t* cr, int pen) const;
  void paint_line(cairo_t* cr, const SheetSegment& segment) const;
  void paint_area(cairo_t* cr, const SheetSegment* segments, const size_t* ring_sizes, size_t rings,
                  int filling) const;
  void paint_hatch(cairo_t* cr, const std::vector<HatchFamily>& families, const SheetSegment* segments,
                   const size_t* ring_sizes, size_t rings) const;
  void paint_text(cairo_t* cr, const Text& text, const std::string* lines) const;
  void paint_layers(cairo_t* cr) const;

  int dpi_;
  SheetTables tables_;  // the sheet, pens, fonts and fillings of the header
  std::vector<Layer> layers_;             // in table order
  std::map<int, size_t> layer_index_;
  Layer* current_ = nullptr;
  Layer* text_layer_ = nullptr;  // holds the text in progress as its last
  mutable HatchCutter cutter_;              // its room is kept from area to area
  mutable size_t hatch_lines_drawn_ = 0;  // by the last render
};
