// window_layout.cpp — sizes, number texts and row texts of the window backend.
//
// The one hard idea: a number format comes from the program, so before it
// reaches snprintf it is checked to hold exactly one conversion of a double;
// anything else would let a format read arguments that were never passed.
#include "window_layout.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "cp850.h"
#include "vorkagui.h"

namespace vorkagui {

namespace {

constexpr int kButtonWidth = 28, kButtonHeight = 22;
constexpr int kSwitchSize = 20;
constexpr int kChoiceSize = 22;
constexpr int kFieldPadding = 10;  // frame and margins of a text field
constexpr int kListArrow = 18;     // the drop-down arrow of a list button

int field_width(int characters, int char_width) {
  return (characters > 0 ? characters : 1) * char_width + kFieldPadding;
}

// Index just past one conversion "%[-+ 0#]*[0-9]*(.[0-9]*)?[feEgG]" at `i`
// (the '%'), or 0 when there is none.
size_t double_conversion_end(const std::string& format, size_t i) {
  size_t j = i + 1;
  while (j < format.size() && std::strchr("-+ 0#", format[j]) != nullptr && format[j] != '\0') ++j;
  size_t digits = 0;
  while (j < format.size() && std::isdigit(static_cast<unsigned char>(format[j]))) ++j, ++digits;
  if (digits > 2) return 0;  // no field of a hundred characters or more
  if (j < format.size() && format[j] == '.') {
    ++j;
    digits = 0;
    while (j < format.size() && std::isdigit(static_cast<unsigned char>(format[j]))) ++j, ++digits;
    if (digits > 2) return 0;
  }
  if (j < format.size() && std::strchr("feEgG", format[j]) != nullptr && format[j] != '\0') return j + 1;
  return 0;
}

bool one_double_conversion(const std::string& format) {
  int conversions = 0;
  for (size_t i = 0; i < format.size(); ++i) {
    if (format[i] != '%') continue;
    if (i + 1 < format.size() && format[i + 1] == '%') {
      ++i;
      continue;
    }
    const size_t end = double_conversion_end(format, i);
    if (end == 0) return false;
    ++conversions;
    i = end - 1;
  }
  return conversions == 1;
}

}  // namespace

Box element_box(const Element& e, int char_width) {
  switch (e.kind) {
    case Kind::kButton:
    case Kind::kHelp:
    case Kind::kCopy: return Box{e.x, e.y, kButtonWidth, kButtonHeight};
    case Kind::kSwitch: return Box{e.x, e.y, kSwitchSize, kSwitchSize};
    case Kind::kChoice: return Box{e.x, e.y, kChoiceSize, kChoiceSize};
    case Kind::kFloat: return Box{e.x, e.y, field_width(e.width, char_width), kRowHeight};
    case Kind::kList: return Box{e.x, e.y, field_width(e.width, char_width) + kListArrow, kRowHeight};
    case Kind::kColumn: return row_box(e, 0, char_width);
    default: return Box{e.x, e.y, 0, 0};
  }
}

// The size of the plotprops main page's free left column, below the title.
Box picture_box(int x, int y) { return {x, y, 72, 88}; }

Box row_box(const Element& column, int row, int char_width) {
  return Box{column.x, column.y + row * kRowHeight, field_width(column.width, char_width), kRowHeight};
}

Box step_box(const Element& field, int char_width) {
  const Box b = element_box(field, char_width);
  return Box{b.x + b.w, b.y, kStepWidth, b.h};
}

Box busy_box(int x, int y) { return Box{x, y, 24, 20}; }

std::vector<size_t> tab_order(const std::vector<Box>& boxes, int same_row) {
  std::vector<size_t> by_top(boxes.size());
  for (size_t i = 0; i < boxes.size(); ++i) by_top[i] = i;
  std::stable_sort(by_top.begin(), by_top.end(), [&](size_t a, size_t b) { return boxes[a].y < boxes[b].y; });
  std::vector<int> row(boxes.size(), 0);
  int current = -1, row_top = 0;
  for (size_t i : by_top) {
    if (current < 0 || boxes[i].y > row_top + same_row) {
      ++current;
      row_top = boxes[i].y;
    }
    row[i] = current;
  }
  std::stable_sort(by_top.begin(), by_top.end(), [&](size_t a, size_t b) {
    return row[a] != row[b] ? row[a] < row[b] : boxes[a].x < boxes[b].x;
  });
  return by_top;
}

std::string format_number(const std::string& format, double value) {
  const char* checked = one_double_conversion(format) ? format.c_str() : "%g";
  char buffer[512];
  const int n = std::snprintf(buffer, sizeof buffer, checked, value);
  if (n < 0) return "";
  if (static_cast<size_t>(n) < sizeof buffer) return buffer;
  std::vector<char> big(static_cast<size_t>(n) + 1);
  std::snprintf(big.data(), big.size(), checked, value);
  return big.data();
}

double step_number(double value, double step, double lower, double upper, int direction) {
  double next = value + (direction < 0 ? -step : step);
  if (lower <= upper) {
    if (next < lower) next = lower;
    if (next > upper) next = upper;
  }
  return next;
}

int text_colour_entry(int colour) {
  switch (colour) {
    case 0: return _MENUE_SUN_CI;
    case 1: return _WHITE_CI;
    default: return _BLACK_CI;
  }
}

}  // namespace vorkagui
