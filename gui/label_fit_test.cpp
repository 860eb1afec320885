// label_fit_test.cpp — label sizes and cuts decided from measured widths,
// with a font of fixed pitch: each character (and the "…") is half as wide
// as the font size, its ink as high as the size, above the base line.
#include "label_fit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_support.h"

namespace vorkagui {
namespace {

using testing_support::read_file;
using testing_support::read_written_file;
using testing_support::set_env;
using testing_support::TempDir;
using testing_support::unset_env;

int fixed_advance(const std::string& text, bool ellipsis, int, int size) {
  return static_cast<int>(text.size() + (ellipsis ? 1 : 0)) * size / 2;
}

const LabelMeasure kFixedPitch = {
    [](const std::string& text, bool ellipsis, int style, int size, int x, int y) {
      return Box{x, y - size, fixed_advance(text, ellipsis, style, size), size};
    },
    fixed_advance,
};

Element label(int x, int y, const std::string& text, int style = 0) {
  Element e;
  e.kind = Kind::kText;
  e.x = x;
  e.y = y;
  e.text = text;
  e.style = style;
  return e;
}

Element area(int x, int y, int x2, int y2, bool filled) {
  Element e;
  e.kind = Kind::kArea;
  e.x = x;
  e.y = y;
  e.x2 = x2;
  e.y2 = y2;
  e.filled = filled;
  return e;
}

// A sheet of 200 × 100 pixels at the window's corner: labels fit between
// x 2 and 197, y 2 and 97.
Sheet sheet_of(const std::vector<Element>& elements) {
  Sheet s;
  s.right = 199;
  s.bottom = 99;
  s.elements.assign(elements.begin(), elements.end());
  return s;
}

TEST(LabelFit, OneLabelIsMadeSmallerOrCutToItsRoom) {
  struct Case {
    const char* what;
    std::vector<Element> before;  // drawn before the label
    Element label;
    std::vector<Element> after;
    int size;              // as fitted
    std::string shown;     // UTF-8
    Box room;
  } const cases[] = {
      {"fits", {}, label(10, 30, "Plattendicke"), {}, 12, "Plattendicke", {2, 2, 196, 96}},
      {"a heading starts larger", {}, label(10, 30, "Titel", 1), {}, 13, "Titel", {2, 2, 196, 96}},
      {"too wide: smaller", {}, label(10, 30, std::string(40, 'x')), {}, 9, std::string(40, 'x'), {2, 2, 196, 96}},
      {"too wide even at the smallest size: kept whole", {}, label(10, 30, std::string(60, 'x')), {}, kSmallestLabel,
       std::string(60, 'x'), {2, 2, 196, 96}},
      {"too high: smaller", {}, label(10, 11, "oben"), {}, 9, "oben", {2, 2, 196, 96}},
      {"in a framed area: smaller to its inside", {area(5, 10, 65, 40, false)}, label(10, 30, "ABCDEFGHIJ"), {}, 10,
       "ABCDEFGHIJ", {7, 12, 57, 27}},
      {"in a label box: cut, not smaller", {area(5, 10, 65, 40, true)}, label(10, 30, "ABCDEFGHIJKLMNOP"), {}, 12,
       "ABCDEFGH\xE2\x80\xA6", {7, 12, 57, 27}},
      {"in a label box it fits: whole", {area(5, 10, 65, 40, true)}, label(10, 30, "ABC\x84"), {}, 12, "ABC\xC3\xA4",
       {7, 12, 57, 27}},
      {"in a label box with no room: only the mark", {area(5, 10, 12, 40, true)}, label(10, 30, "ABC"), {}, 12,
       "\xE2\x80\xA6", {7, 12, 4, 27}},
      {"the innermost area holding its start", {area(0, 0, 150, 90, false), area(5, 10, 65, 40, true)},
       label(10, 30, "ABCDEFGHIJKLMNOP"), {}, 12, "ABCDEFGH\xE2\x80\xA6", {7, 12, 57, 27}},
      {"an area drawn after it is not its room", {}, label(10, 30, "ABCDEFGHIJKLMNOP"), {area(5, 10, 65, 40, true)}, 12,
       "ABCDEFGHIJKLMNOP",
       {2, 2, 196, 96}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<Element> elements = c.before;
    elements.push_back(c.label);
    elements.insert(elements.end(), c.after.begin(), c.after.end());
    const Sheet s = sheet_of(elements);
    const std::vector<LabelFit> fits = fit_labels(s, kFixedPitch);
    ASSERT_EQ(fits.size(), elements.size());
    for (size_t i = 0; i < fits.size(); ++i) {
      if (s.elements[i].kind != Kind::kText) {
        EXPECT_EQ(fits[i].size, 0) << "element " << i << " is no label";
      }
    }
    const LabelFit& f = fits[c.before.size()];
    EXPECT_EQ(f.size, c.size);
    EXPECT_EQ(shown_utf8(f), c.shown);
    EXPECT_EQ(f.room.x, c.room.x);
    EXPECT_EQ(f.room.y, c.room.y);
    EXPECT_EQ(f.room.w, c.room.w);
    EXPECT_EQ(f.room.h, c.room.h);
    const Box ink = kFixedPitch.ink(f.kept, f.ellipsis, c.label.style, f.size, c.label.x, c.label.y);
    EXPECT_EQ(f.ink.x, ink.x);
    EXPECT_EQ(f.ink.w, ink.w) << "the ink box is of the text as shown";
  }
}

TEST(LabelFit, LabelsThatMeetAreMadeSmallerTheLargerFirst) {
  struct Case {
    const char* what;
    std::vector<Element> labels;
    std::vector<int> sizes;
  } const cases[] = {
      {"apart", {label(10, 30, "AAAA"), label(40, 30, "BBBB")}, {12, 12}},
      // 24 pixels each at 12, 3 pixels apart: both step down in turn until
      // the first ends where the second begins.
      {"side by side", {label(10, 30, "AAAA"), label(30, 30, "BBBB")}, {10, 11}},
      {"a heading over its text", {label(10, 30, "Titel", 1), label(10, 42, "Text")}, {11, 11}},
      {"a heading and its shadow are one", {label(10, 30, "Titel", 1), label(11, 31, "Titel", 1)}, {13, 13}},
      {"none smaller than the smallest size", {label(10, 30, "AAAA"), label(10, 30, "BBBB")},
       {kSmallestLabel, kSmallestLabel}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<LabelFit> fits = fit_labels(sheet_of(c.labels), kFixedPitch);
    ASSERT_EQ(fits.size(), c.sizes.size());
    for (size_t i = 0; i < fits.size(); ++i) EXPECT_EQ(fits[i].size, c.sizes[i]) << "label " << i;
  }
}

// A shadow drawn in the text style takes its heading's smaller size.
TEST(LabelFit, AShadowTakesItsHeadingsSize) {
  // The shadow, two pixels higher, has room for 11 only.
  const std::vector<LabelFit> fits = fit_labels(sheet_of({label(20, 15, "Titel", 1), label(21, 13, "Titel")}), kFixedPitch);
  EXPECT_EQ(fits[1].size, 11);
  EXPECT_EQ(fits[0].size, 11);
  EXPECT_EQ(fits[0].ink.h, 11);
}

// A sheet moved by the person keeps its labels where they were added, and
// so does the room they are fitted into.
TEST(LabelFit, AMovedSheetFitsItsLabelsAsBefore) {
  Sheet s = sheet_of({label(10, 30, std::string(40, 'x'))});
  const std::vector<LabelFit> unmoved = fit_labels(s, kFixedPitch);
  s.left += 150;
  s.right += 150;
  s.top += 40;
  s.bottom += 40;
  s.moved_x = 150;
  s.moved_y = 40;
  const std::vector<LabelFit> moved = fit_labels(s, kFixedPitch);
  EXPECT_EQ(moved[0].size, unmoved[0].size);
  EXPECT_EQ(moved[0].room.x, unmoved[0].room.x);
  EXPECT_EQ(moved[0].room.y, unmoved[0].room.y);
}

TEST(LabelFit, TheLayoutReportNamesEveryLabel) {
  TempDir dir;
  const std::string path = dir.file("layout.txt");
  Sheet s = sheet_of({area(5, 10, 65, 40, true), label(10, 30, "ABCDEFGHIJKLMNOP"), label(10, 60, "Gr\x94\xE1\x65")});
  s.title = "Eigenschaften \xAE" "A\xAF";
  const std::vector<LabelFit> fits = fit_labels(s, kFixedPitch);
  unset_env("VORKAGUI_LAYOUT");
  report_layout(s, fits);
  EXPECT_FALSE(read_file(path).has_value()) << "written without being asked for";
  set_env("VORKAGUI_LAYOUT", path.c_str());
  report_layout(s, fits);
  report_layout(s, fits);  // appended: a program shows many sheets
  unset_env("VORKAGUI_LAYOUT");
  const std::string one =
      "sheet 0 0 199 99 \"Eigenschaften \xC2\xAB" "A\xC2\xBB\"\n"
      "label 10 18 63 29 in 7 12 63 38 size 12 \"ABCDEFGH\xE2\x80\xA6\"\n"
      "label 10 48 39 59 in 2 26 197 97 size 12 \"Gr\xC3\xB6\xC3\x9F" "e\"\n";
  EXPECT_EQ(read_written_file(path).value_or(""), one + one);  // CR LF on Windows, as every text file
}

}  // namespace
}  // namespace vorkagui
