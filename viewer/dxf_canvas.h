// dxf_canvas.h — a plot as a DXF drawing (AutoCAD 2013 format, UTF-8 text)
// that a CAD program overlays on a floor plan.
//
// Everything lies in model space, in metres. Elements drawn under one of the
// structure's coordinate systems are mapped back from the sheet into it, so
// the slab lands at its own coordinates, 1:1. The sheet's own items (legend,
// title block, text block, drawn under system -1) are mapped with the first
// structure system as well: they stand beside the slab where they stand on the
// sheet, scaled by the plot's N, so model space shows the whole sheet and a
// print of model space at 1:N gives it back at its true size. A layout with a
// viewport would keep them at sheet size, but several CAD programs show only
// model space, and there they would be lost.
//
// Vocabulary: a plot layer is a layer of the plot file's table; a DXF layer
// is what the drawing gets. Each plot layer becomes a DXF layer of its name,
// and every filling drawn on the structure in it one more, "<name> Stufe NN"
// (filling L marks the regions of contour level L), so each level can be
// switched off on its own.
//
// Entities are written into memory while the plot is read, with their handles;
// the tables, which depend on the DXF layers met, and the file around the
// entities are formed by write(), so a faulty plot leaves nothing written.
#pragma once

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "plot_canvas.h"
#include "plot_reader.h"

class DxfCanvas : public PlotCanvas {
 public:
  void set_sheet(double width_cm, double height_cm) override {
    width_ = width_cm;
    height_ = height_cm;
  }
  void set_title(const std::string& utf8) override { title_ = utf8; }
  void set_description(const std::string& utf8) override { (void)utf8; }
  void define_pen(int number, double width_mm, Rgb colour) override { pens_[number] = Pen{width_mm, colour}; }
  void define_font(int number, double height_mm, Rgb colour) override;
  void define_filling(int number, const std::vector<HatchSet>& sets) override;
  void add_layer(int number, const std::string& name_utf8, const std::string& description_utf8) override;
  void define_system(int number, const CoordinateSystem& system) override;

  bool select_layer(int number) override;
  bool has_layer() const override { return layer_ >= 0; }
  void select_system(int number) override;

  void draw_line(const SheetSegment& segment) override;
  void draw_area(const std::vector<std::vector<SheetSegment>>& rings, int filling) override;
  void begin_text(const TextPlacement& placement, long line_count) override;
  void text_line(const std::string& utf8) override;
  void end_text() override;

  bool write(FILE* out) const override;
  /// The whole drawing as write() gives it.
  std::string document() const;

 private:
  struct Pen {
    double width = 0;  // mm
    Rgb colour;
  };
  struct Style {
    Rgb colour;      // of the entities
    int lineweight;  // 1/100 mm, or -1 by layer
  };
  struct DxfLayer {
    std::string name;         // unique, DXF-legal, UTF-8
    std::string description;  // UTF-8
  };
  struct Model {
    double x = 0, y = 0;  // model units (metres for the structure)
  };

  // The mapping of sheet items: the first structure system, or metres of
  // sheet when the plot has none.
  CoordinateSystem sheet_mapping() const;
  Model to_model(SheetPoint p) const;
  double model_length(double cm) const { return cm / system_.cm_per_unit; }
  // The DXF layer of the current plot layer, or of its level `filling`
  // (-1: the plot layer itself); created when first used.
  int dxf_layer(int filling);
  std::string unique_layer_name(std::string name) const;
  unsigned next_handle() { return handle_++; }
  // Entity head: type, handle, owner, layer, colour and lineweight.
  void entity_head(std::string& out, unsigned handle, const char* type, int layer, const Style& style) const;
  Style pen_style(int pen) const;
  void flush_polyline();
  void polyline(std::string& out, unsigned handle, const std::vector<SheetSegment>& segments, bool closed,
                int layer) const;
  void add_polyline(const std::vector<SheetSegment>& segments, bool closed, int layer);
  void add_hatch(const std::vector<std::vector<SheetSegment>>& rings, int filling, int layer);
  std::string head(unsigned handle_seed) const;  // from the file's start to the entities
  std::string tail() const;                      // from the end of the entities

  double width_ = 0, height_ = 0;  // cm
  std::string title_;
  std::map<int, Pen> pens_;
  std::map<int, Pen> fonts_;                     // height in mm and colour
  std::map<int, Rgb> fillings_;                  // tint of each filling that fills at all
  std::map<int, CoordinateSystem> systems_;      // the structure's systems
  std::map<int, std::string> plot_layers_;       // plot layer → its name
  std::map<int, std::string> plot_descriptions_;
  std::vector<DxfLayer> layers_;                 // DXF layers, in order of creation
  std::map<std::pair<int, int>, int> layer_of_;  // (plot layer, filling or -1) → index in layers_
  int layer_ = -1;                               // current plot layer
  int system_number_ = -1;                       // current coordinate system
  CoordinateSystem system_{100, 0, 0};           // in force (for -1 the sheet's mapping)
  std::string entities_;       // the ENTITIES section's body
  unsigned handle_ = 0x100;    // next free handle; below are the fixed objects of head()
  // Consecutive segments of one pen on one layer become one polyline.
  std::vector<SheetSegment> open_line_;
  int open_line_layer_ = -1;
  // Text in progress.
  TextPlacement text_;
  long text_lines_ = 0, text_line_ = 0;
};

/// Reads a plot file from `in` and writes it to `out` as DXF. 0 when written;
/// 1 with `*error` set when the plot file is faulty (nothing is written) or
/// the writing failed (line 0).
int convert_plot_to_dxf(FILE* in, FILE* out, PlotError* error);
