// pdf_canvas.h — a sheet written as a PDF page of its true size, by this
// program itself, alike on every platform.
//
// The page is the sheet in points (cm / 2.54 · 72), so a plot prints 1:1 on
// its paper; everything stays vector: lines and arcs as paths (arcs as Bézier
// curves), texts as text in the narrow face of text_font.h, embedded, so
// that a reader can search and copy them and a print shop prints them as
// they were set. The layers are painted in table order, each layer's
// elements as they arrived, as the SVG canvas writes its groups.
//
// A filling's hatch is drawn as lines clipped to the area, not as a tiling
// pattern: the lines of a set are one family across the whole sheet (the
// family of the hatch tile, hatching.h), so neighbouring areas and a wide
// area alike show no seam, and only the lines that cross both the area's box
// and the sheet are written, so an area far past the sheet costs nothing and
// a plot of many small regions costs what its ink costs.
//
// The page content is written as the elements arrive; write() adds the
// font, compresses and gives the whole file in one piece. No dates and no
// platform's number formatting go into the file, so one plot gives the same
// bytes on every run and on Linux and Windows alike.
#pragma once

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "hatching.h"
#include "plot_canvas.h"
#include "sheet_tables.h"

class PdfCanvas : public PlotCanvas {
 public:
  void set_sheet(double width_cm, double height_cm) override;
  void set_title(const std::string& utf8) override { title_ = utf8; }
  void set_description(const std::string& utf8) override { description_ = utf8; }
  void define_pen(int number, double width_mm, Rgb colour) override;
  void define_font(int number, double height_mm, Rgb colour) override;
  void define_filling(int number, const std::vector<HatchSet>& sets) override;
  void add_layer(int number, const std::string& name_utf8, const std::string& description_utf8) override;

  bool select_layer(int number) override;
  bool has_layer() const override { return current_ >= 0; }

  void draw_line(const SheetSegment& segment) override;
  void draw_area(const std::vector<std::vector<SheetSegment>>& rings, int filling) override;
  void begin_text(const TextPlacement& placement, long line_count) override;
  void text_line(const std::string& utf8) override;
  void end_text() override;

  bool write(FILE* out) const override;
  /// The whole file as write() gives it; false when it cannot be made (the
  /// built-in font unreadable, compression failed).
  bool render(std::string* bytes) const;

 private:
  struct Layer {
    int number;
    std::string content;  // page operators, uncompressed
  };
  struct Box {
    double x1, y1, x2, y2;  // mm, y upward
  };

  void append_path(std::string* out, const SheetSegment* segments, size_t count, bool close_rings,
                   const std::vector<size_t>& ring_sizes) const;
  void append_stroke(std::string* out, int pen) const;
  void append_hatch(std::string* out, const std::vector<HatchFamily>& families, const Box& box,
                    const std::vector<std::vector<SheetPoint>>* outline);
  bool make_page(std::string* content) const;

  SheetTables tables_;  // the sheet, pens, fonts and fillings of the header
  std::string title_, description_;
  std::vector<Layer> layers_;  // in table order
  std::map<int, size_t> layer_index_;
  int current_ = -1;          // index into layers_, -1 none
  int text_layer_ = -1;       // layer of the text in progress, -1 none
  TextPlacement text_;        // the text in progress
  long text_line_count_ = 0;  // as announced: it places the block
  long text_next_ = 0;        // number of its next line
  bool uses_font_ = false;
  HatchCutter cutter_;  // its room is kept from area to area
};
