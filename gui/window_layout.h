// window_layout.h — what the window backend decides without a window.
//
// Where each element lies and how big it is, how a number field shows and
// reads its value, how the step buttons move it, how a typed table row is
// kept, and which palette entry a label colour names. The Parts give only
// positions; every size here is this library's own choice, in window pixels.
// Kept apart from the drawing so that it can be tested without a display.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "gui_state.h"
#include "typed_input.h"  // parse_number, shared with the other backends

namespace vorkagui {

struct Box {
  int x = 0, y = 0, w = 0, h = 0;  // window pixels, y downward
};

constexpr int kTitleBarHeight = 26;  // sheets with a title; their elements start below
constexpr int kShadowOffset = 7;     // the sheet's shadow, right and below
constexpr int kRowHeight = 20;       // fields, list buttons, table rows
constexpr int kStepWidth = 14;       // the up/down buttons beside a number field

/// Where element `e` lies as added (before the person moved its sheet).
/// `char_width` is the width of one character of the field font. Texts,
/// lines, areas and tables give an empty box: they are drawn, not used.
Box element_box(const Element& e, int char_width);
/// The stand-in drawn for a picture placed at window pixel (x, y).
Box picture_box(int x, int y);
/// Row `row` (from 0) of a table column.
Box row_box(const Element& column, int row, int char_width);
/// The step buttons of a number field: the upper half steps up.
Box step_box(const Element& field, int char_width);
/// The busy indicator placed at (x, y).
Box busy_box(int x, int y);

/// The order in which Tab visits the elements with these boxes: row by row
/// from the top, left to right within a row. A box whose top lies within
/// `same_row` pixels of its row's first one shares that row, so a help
/// button set a pixel lower than the OK button beside it still comes after
/// it. Returns indices into `boxes`.
std::vector<size_t> tab_order(const std::vector<Box>& boxes, int same_row);

/// The value in the field's printf format. A format that is not one double
/// conversion (flags, width, precision and one of f e E g G; "%%" allowed
/// around it) is replaced by "%g", so no format can read what was not passed.
std::string format_number(const std::string& format, double value);
/// One press of a step button: `direction` +1 or -1, kept within the limits.
double step_number(double value, double step, double lower, double upper, int direction);


/// The palette entry of the colour argument of Draw_Funny_Text_to_PS_:
/// 0 the light embossing colour, 1 white, anything else the text colour.
int text_colour_entry(int colour);

}  // namespace vorkagui
