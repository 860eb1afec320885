// dxf_canvas.h — a plot as a DXF drawing (AutoCAD 2013 format, UTF-8 text)
// that a CAD office inserts into a floor plan and prints as a sheet.
//
// Model space holds the structure, in metres: elements drawn under one of the
// structure's coordinate systems are mapped back from the sheet into it, so
// the slab lands at its own coordinates, 1:1, ready to be inserted into a
// floor plan. The sheet's own items (legend, title block, text block, drawn
// under system -1) stand in the drawing's one layout, named after the plot's
// title, at their true size in millimetres, on a sheet of the plot's paper
// size; a viewport there shows the structure at the plot's scale 1:N where
// the plot placed it, so printing the layout at 1:1 gives the plot back.
// Model space holds no enlarged copy of the sheet items: inserted into a
// floor plan it brings the slab alone. (LibreCAD 2.2 knows no layouts and
// draws the layout's items over model space, millimetres read as metres.)
//
// Vocabulary: a plot layer is a layer of the plot file's table; a DXF layer
// is what the drawing gets. Each plot layer becomes a DXF layer "<plot>
// <name>", and every filling drawn on the structure in it one more, "<plot>
// <name> Stufe NN" (filling L marks the regions of contour level L), so each
// level can be switched off on its own, and two plots inserted into one
// drawing keep their layers apart. <plot> is the plot's name: the stem of
// the file written, which a job names after its position and result and no
// other job shares (titles repeat: the upper and lower reinforcement plots of
// one slab have one title); the title when the drawing has no file name.
//
// A DXF layer takes the colour and lineweight that most of its entities have;
// those entities say BYLAYER, so a pen table or a change of the layer
// restyles them. Entities are collected in memory while the plot is read; the
// layers' styles, the handles, the tables and the file around the entities
// are formed when it is written, so a faulty plot leaves nothing written.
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
  /// `name_utf8`: the plot's name its layers carry; empty: its title.
  explicit DxfCanvas(std::string name_utf8 = std::string()) : name_(std::move(name_utf8)) {}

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
    int lineweight;  // 1/100 mm, or -1 none of its own
  };
  struct DxfLayer {
    std::string name;         // unique, DXF-legal, UTF-8
    std::string description;  // UTF-8
  };
  struct Entity {
    const char* type;  // DXF entity name
    int layer;         // index in layers_
    bool paper;        // in the layout, not in model space
    Style style;       // its own; BYLAYER where it equals its layer's
    std::string body;  // the group codes after the common head
  };
  struct Model {
    double x = 0, y = 0;  // model units (metres for the structure)
  };

  // The structure's system that places it on the sheet: the first one.
  CoordinateSystem sheet_mapping() const;
  Model to_model(SheetPoint p) const;
  double model_length(double cm) const { return cm / system_.cm_per_unit; }
  // The DXF layer of the current plot layer, or of its level `filling`
  // (-1: the plot layer itself); created when first used.
  int dxf_layer(int filling);
  std::string unique_layer_name(std::string name) const;
  std::string plot_name() const;  // legal in a layer name; may be empty
  Style pen_style(int pen) const;
  void flush_polyline();
  Entity polyline(const std::vector<SheetSegment>& segments, bool closed, int layer) const;
  void add_polyline(const std::vector<SheetSegment>& segments, bool closed, int layer);
  void add_hatch(const std::vector<std::vector<SheetSegment>>& rings, const HatchSet& set, int layer);
  // The whole drawing, to `out` or else appended to `*text`; false on a
  // write error.
  bool emit(FILE* out, std::string* text) const;

  double width_ = 0, height_ = 0;  // cm
  std::string name_;  // given by the caller, UTF-8
  std::string title_;
  std::map<int, Pen> pens_;
  std::map<int, Pen> fonts_;                     // height in mm and colour
  std::map<int, std::vector<HatchSet>> fillings_;  // each filling that fills at all
  std::map<int, CoordinateSystem> systems_;      // the structure's systems
  std::map<int, std::string> plot_layers_;       // plot layer → its name
  std::map<int, std::string> plot_descriptions_;
  std::vector<DxfLayer> layers_;                 // DXF layers, in order of creation
  std::map<std::pair<int, int>, int> layer_of_;  // (plot layer, filling or -1) → index in layers_
  int layer_ = -1;                               // current plot layer
  int system_number_ = -1;                       // current coordinate system
  CoordinateSystem system_{0.1, 0, 0};           // in force; the sheet's is millimetres
  std::vector<Entity> entities_;
  // Consecutive segments of one pen on one layer become one polyline.
  std::vector<SheetSegment> open_line_;
  int open_line_layer_ = -1;
  // Text in progress.
  TextPlacement text_;
  long text_lines_ = 0, text_line_ = 0;
};

/// Reads a plot file from `in` and writes it to `out` as DXF, its layers
/// carrying `name_utf8` (empty: the title). 0 when written; 1 with `*error`
/// set when the plot file is faulty (nothing is written) or the writing
/// failed (line 0).
int convert_plot_to_dxf(FILE* in, FILE* out, const std::string& name_utf8, PlotError* error);
