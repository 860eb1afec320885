// switch_captions_test.cpp — which labels name which switch, levelled with
// it, and the names of buttons, on small sheets built as the pages build them.
#include "switch_captions.h"

#include <gtest/gtest.h>

#include "vorkagui.h"

namespace vorkagui {
namespace {

Element label_at(int x, int y, const char* text) {
  Element e;
  e.kind = Kind::kText;
  e.x = x;
  e.y = y;
  e.text = text;
  return e;
}

Element switch_at(int x, int y) {
  Element e;
  e.kind = Kind::kSwitch;
  e.x = x;
  e.y = y;
  e.picture = &_SYMBOLIC_YES_RASTER;
  return e;
}

// A fit as a backend makes it: the ink of a label `width` wide whose capitals
// reach 9 pixels above the base line.
LabelFit fit_of(const Element& e, int width) {
  LabelFit f;
  f.size = 12;
  f.kept = e.text;
  f.ink = Box{e.x, e.y - 9, width, 10};
  return f;
}

int twice_middle(const Box& b) { return 2 * b.y + b.h - 1; }

TEST(SwitchCaptions, ALabelBesideASwitchIsItsCaptionAndSitsLevelWithIt) {
  struct Case {
    const char* name;
    Element label;
    int width;           // of its ink
    bool caption;        // names the switch at (25, 193)
  } const cases[] = {
      // The required-reinforcement page: base line 9 below the switch's top,
      // the ink's middle 5 pixels above the box's.
      {"right of it, high", label_at(47, 202, "Differenzbewehrung darstellen"), 170, true},
      {"right of it, as most pages", label_at(53, 204, "Extremalwerte"), 90, true},
      {"left of it (save page)", label_at(-60, 204, "bauteilspezifisch"), 30, true},
      {"too far to the right", label_at(47 + kCaptionGap + 1, 202, "weit"), 40, false},
      {"on another row", label_at(47, 230, "darunter"), 40, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Sheet s;
    s.elements = {c.label, switch_at(25, 193)};
    std::vector<LabelFit> fits = {fit_of(c.label, c.width), LabelFit{}};
    const std::vector<Caption> captions = level_captions(s, fits, 7);
    ASSERT_EQ(captions.size(), c.caption ? 1u : 0u);
    if (!c.caption) {
      EXPECT_EQ(fits[0].ink.y, c.label.y - 9) << "a label that names nothing stays where it was put";
      continue;
    }
    EXPECT_EQ(captions[0].owner, 1u);
    const Box box = element_box(s.elements[1], 7);
    EXPECT_LE(std::abs(twice_middle(fits[0].ink) - twice_middle(box)), 1) << "ink at " << fits[0].ink.y;
    EXPECT_EQ(caption_shift(captions, 0), fits[0].ink.y - (c.label.y - 9));
    // A click on the words finds the switch; a click beside them does not.
    EXPECT_EQ(caption_owner_at(captions, fits, fits[0].ink.x + 2, fits[0].ink.y + 4), 1);
    EXPECT_EQ(caption_owner_at(captions, fits, fits[0].ink.x + 2, fits[0].ink.y + fits[0].ink.h + 3), -1);
  }
}

TEST(SwitchCaptions, TheNearestSwitchOnTheRowOwnsTheCaption) {
  Sheet s;
  s.elements = {label_at(47, 202, "mitte"), switch_at(25, 193), switch_at(100, 193)};
  std::vector<LabelFit> fits = {fit_of(s.elements[0], 40), LabelFit{}, LabelFit{}};
  const std::vector<Caption> captions = level_captions(s, fits, 7);
  ASSERT_EQ(captions.size(), 1u);
  EXPECT_EQ(captions[0].owner, 1u) << "2 pixels to the first, 13 to the second";
}

TEST(SwitchCaptions, EveryButtonHasAName) {
  Sheet s;
  Element ok;
  ok.kind = Kind::kButton;
  ok.picture = &_SYMBOLIC_OK_RASTER;
  ok.code = 2;
  Element more = ok;
  more.picture = &_SYMBOLIC_MORE_RASTER;
  more.code = 7;
  Element help;
  help.kind = Kind::kHelp;
  Element lone = switch_at(200, 20);
  s.elements = {label_at(47, 202, "Differenzbewehrung darstellen"), switch_at(25, 193), ok, more, help, lone};
  s.purposes[7] = "\x94" "ffnet KONTURENPLOTS";
  std::vector<LabelFit> fits(s.elements.size());
  fits[0] = fit_of(s.elements[0], 170);
  const std::vector<Caption> captions = level_captions(s, fits, 7);
  struct Case {
    size_t element;
    const char* name;  // CP850
  } const cases[] = {
      {1, "Differenzbewehrung darstellen"}, {2, "OK"}, {3, "\x94" "ffnet KONTURENPLOTS"}, {4, "Hilfe"}, {5, "Schalter"},
  };
  for (const Case& c : cases) EXPECT_EQ(accessible_name(s, c.element, captions), c.name) << c.element;
  EXPECT_EQ(picture_accessible_name(s), "\x94" "ffnet eine weitere Seite");
}

}  // namespace
}  // namespace vorkagui
