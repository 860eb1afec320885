// switch_captions.h — which label names which switch, and what a screen
// reader calls each button.
//
// The pages draw a switch's words as a plain label beside it, placed by its
// base line; nothing in the model ties the two together. A window backend
// needs the tie twice: a click on the words toggles the switch, as on any
// check box, and the words sit level with the box (the pages' base lines
// are a few pixels off its middle, more on some pages than on others). A
// label is the caption of the nearest switch or choice button on its row,
// on either side, with no more than kCaptionGap pixels between them.
// Shared by the window backends, so both decide alike.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "gui_state.h"
#include "label_fit.h"
#include "window_layout.h"

namespace vorkagui {

constexpr int kCaptionGap = 60;  // window pixels between a switch and its words at most

struct Caption {
  size_t label = 0;  // element number of the label
  size_t owner = 0;  // element number of the switch or choice button it names
  int dy = 0;        // window pixels the label is drawn lower than its base line says
};

/// The captions of sheet `s`, found from the fitted labels `fits` (one per
/// element); each caption's ink box in `fits` is moved by its `dy`, so that
/// its vertical middle is the middle of its owner's box.
std::vector<Caption> level_captions(const Sheet& s, std::vector<LabelFit>& fits, int char_width);

/// How much lower label `label` is drawn (0: not a caption).
int caption_shift(const std::vector<Caption>& captions, size_t label);

/// The owner of the caption whose ink lies under unmoved window pixel
/// (x, y), a pixel round it counting; -1 where there is none.
int caption_owner_at(const std::vector<Caption>& captions, const std::vector<LabelFit>& fits, int x, int y);

/// What a screen reader says for element `index` (a button, switch, choice,
/// help or copy button), CP850: the purpose the program gave its code, the
/// caption of a switch, else what its picture means.
std::string accessible_name(const Sheet& s, size_t index, const std::vector<Caption>& captions);
/// The same for the picture that reports code 1.
std::string picture_accessible_name(const Sheet& s);

/// For the window tests: one line per usable control appended to the file
/// named by VORKAGUI_LAYOUT, after the sheet's labels: "control KIND L T R B
/// "NAME"" (unmoved window pixels, the name as the window holds it, UTF-8).
struct ReportedControl {
  const char* kind;  // "button", "switch", "choice", "help", "copy", "picture"
  Box box;
  std::string name;  // UTF-8
};
void report_controls(const std::vector<ReportedControl>& controls);
/// The kind word of element `e` for report_controls ("" for elements that are not buttons).
const char* control_kind(const Element& e);

}  // namespace vorkagui
