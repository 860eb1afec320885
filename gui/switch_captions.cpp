// switch_captions.cpp — captions of switches, their level, and the names a
// screen reader reads for buttons.
//
// The one hard idea: a caption is found from where its ink lies, not from
// the order of the calls, since the pages draw all their labels before they
// add any element.
#include "switch_captions.h"

#include <cstdio>

#include "cp850.h"
#include "vorkagui.h"

namespace vorkagui {
namespace {

bool is_switch(const Element& e) { return e.kind == Kind::kSwitch || e.kind == Kind::kChoice; }

// Pixels between the two boxes side by side on one row; -1 when they do not
// share a row or overlap.
int gap_on_row(const Box& a, const Box& b) {
  if (a.y > b.y + b.h - 1 || b.y > a.y + a.h - 1) return -1;
  if (a.x >= b.x + b.w) return a.x - (b.x + b.w);
  if (b.x >= a.x + a.w) return b.x - (a.x + a.w);
  return -1;
}

// What a button's picture means when the program gave its code no purpose.
const char* picture_meaning(const VorkaRaster* picture) {
  if (picture == &_SYMBOLIC_OK_RASTER) return "OK";
  if (picture == &_SYMBOLIC_BREAK_RASTER) return "Abbrechen";
  if (picture == &_SYMBOLIC_MORE_RASTER) return "\x94" "ffnet eine weitere Seite";  // öffnet
  return "Schaltfl\x84" "che";  // Schaltfläche
}

}  // namespace

std::vector<Caption> level_captions(const Sheet& s, std::vector<LabelFit>& fits, int char_width) {
  std::vector<Caption> captions;
  for (size_t i = 0; i < s.elements.size() && i < fits.size(); ++i) {
    LabelFit& f = fits[i];
    if (s.elements[i].kind != Kind::kText || f.size == 0 || f.boxed) continue;
    int best = -1, best_gap = kCaptionGap + 1;
    for (size_t j = 0; j < s.elements.size(); ++j) {
      if (!is_switch(s.elements[j])) continue;
      const int gap = gap_on_row(f.ink, element_box(s.elements[j], char_width));
      if (gap >= 0 && gap < best_gap) {
        best = static_cast<int>(j);
        best_gap = gap;
      }
    }
    if (best < 0) continue;
    const Box b = element_box(s.elements[static_cast<size_t>(best)], char_width);
    // Twice the middles, so that a box of an even height has a whole one.
    const int dy = ((2 * b.y + b.h - 1) - (2 * f.ink.y + f.ink.h - 1)) / 2;
    f.ink.y += dy;
    captions.push_back(Caption{i, static_cast<size_t>(best), dy});
  }
  return captions;
}

int caption_shift(const std::vector<Caption>& captions, size_t label) {
  for (const Caption& c : captions) {
    if (c.label == label) return c.dy;
  }
  return 0;
}

int caption_owner_at(const std::vector<Caption>& captions, const std::vector<LabelFit>& fits, int x, int y) {
  for (const Caption& c : captions) {
    if (c.label >= fits.size()) continue;
    const Box& ink = fits[c.label].ink;
    if (x >= ink.x - 1 && x <= ink.x + ink.w && y >= ink.y - 1 && y <= ink.y + ink.h) return static_cast<int>(c.owner);
  }
  return -1;
}

std::string accessible_name(const Sheet& s, size_t index, const std::vector<Caption>& captions) {
  if (index >= s.elements.size()) return std::string();
  const Element& e = s.elements[index];
  const auto given = s.purposes.find(e.code);
  if (e.code != 0 && given != s.purposes.end() && !given->second.empty()) return given->second;
  switch (e.kind) {
    case Kind::kHelp: return "Hilfe";
    case Kind::kCopy: return "Kopieren";
    case Kind::kSwitch:
    case Kind::kChoice:
      for (const Caption& c : captions) {
        if (c.owner == index && c.label < s.elements.size()) return s.elements[c.label].text;
      }
      return e.kind == Kind::kSwitch ? "Schalter" : "Auswahl";
    default: return picture_meaning(e.picture);
  }
}

std::string picture_accessible_name(const Sheet& s) {
  const auto given = s.purposes.find(1);
  if (given != s.purposes.end() && !given->second.empty()) return given->second;
  return "\x94" "ffnet eine weitere Seite";
}

const char* control_kind(const Element& e) {
  switch (e.kind) {
    case Kind::kButton: return "button";
    case Kind::kSwitch: return "switch";
    case Kind::kChoice: return "choice";
    case Kind::kHelp: return "help";
    case Kind::kCopy: return "copy";
    default: return "";
  }
}

void report_controls(const std::vector<ReportedControl>& controls) {
  FILE* out = open_layout_report();
  if (out == nullptr) return;
  for (const ReportedControl& c : controls) {
    std::fprintf(out, "control %s %d %d %d %d \"%s\"\n", c.kind, c.box.x, c.box.y, c.box.x + c.box.w - 1,
                 c.box.y + c.box.h - 1, c.name.c_str());
  }
  std::fclose(out);
}

}  // namespace vorkagui
