// label_fit.h — how big each label of a sheet is drawn, given how wide the
// window's font makes it.
//
// The pages place their labels by base line, often close together or near
// an edge, and a window's font is not the one they were placed for. Each
// label is therefore measured by the window backend in its own font: a
// label that starts in a filled area (a label box) keeps its size and is cut
// at a character with "…" when it is longer than the box; any other label
// is made smaller, down to kSmallestLabel, until it ends inside the area or
// sheet it starts in and its ink touches no other label's. A label drawn
// twice a pixel or two apart (a heading with its shadow) counts as one.
// The decisions are the same on every platform; only the measuring differs.
#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "gui_state.h"
#include "window_layout.h"

namespace vorkagui {

constexpr int kLabelSize = 12;     // font size of a label, window pixels
constexpr int kHeadingSize = 13;   // label style 1
constexpr int kSmallestLabel = 8;  // a label is made no smaller to fit

struct LabelFit {
  int size = 0;           // font size; 0: not a label
  std::string kept;       // CP850: the label's text, or the start of it that is kept
  bool ellipsis = false;  // "…" drawn after `kept`
  Box ink;                // where its ink lies, unmoved window pixels
  Box room;               // what it must stay inside
  bool boxed = false;     // in a label box: cut rather than made smaller
};

/// The window backend's font, as the fitting needs it. Texts are CP850, with
/// "…" after them when `ellipsis` is set; sizes are window pixels.
struct LabelMeasure {
  /// The box the ink of the text covers, drawn in label style `style` at
  /// font size `size` with its base line starting at (x, y); never narrower
  /// than the pen's advance.
  std::function<Box(const std::string& text, bool ellipsis, int style, int size, int x, int y)> ink;
  /// How far the pen moves while drawing the text.
  std::function<int(const std::string& text, bool ellipsis, int style, int size)> advance;
};

/// One fit per element of `s` (size 0 for all but labels).
std::vector<LabelFit> fit_labels(const Sheet& s, const LabelMeasure& measure);

/// The text drawn for a fitted label, as UTF-8.
std::string shown_utf8(const LabelFit& f);

/// For the window tests: appends where every label of `s` lies to the file
/// named by VORKAGUI_LAYOUT (nothing when it is unset): one "sheet" line
/// with the sheet's box and title, then one line per label with its ink box,
/// its room, its size and the text shown.
void report_layout(const Sheet& s, const std::vector<LabelFit>& fits);

/// The layout report opened for appending; nullptr when VORKAGUI_LAYOUT is
/// unset or the file cannot be opened.
FILE* open_layout_report();

}  // namespace vorkagui
