// label_fit.cpp — how big each label of a sheet is drawn.
#include "label_fit.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "cp850.h"

namespace vorkagui {
namespace {

bool lies_within(const Box& in, const Box& room) {
  return in.x >= room.x && in.y >= room.y && in.x + in.w <= room.x + room.w && in.y + in.h <= room.y + room.h;
}

bool overlap(const Box& a, const Box& b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y <= b.y + b.h && b.y <= a.y + a.h;  // touching counts
}

int start_size(const Element& e) { return e.style == 1 ? kHeadingSize : kLabelSize; }

// Keeps the longest start of the label that, with "…" after it, is no wider
// than `width` pixels; whole characters only, and at least the "…".
void cut_to_width(LabelFit& f, const Element& e, int width, const LabelMeasure& measure) {
  f.ellipsis = true;
  for (size_t n = e.text.size(); n > 0; --n) {
    f.kept = e.text.substr(0, n - 1);
    if (measure.advance(f.kept, true, e.style, f.size) <= width) return;
  }
  f.kept.clear();
}

}  // namespace

std::vector<LabelFit> fit_labels(const Sheet& s, const LabelMeasure& measure) {
  std::vector<LabelFit> fits(s.elements.size());
  // The elements keep the places they were added at when the sheet is
  // moved: so does the room they are fitted into.
  const int left = s.left - s.moved_x, right = s.right - s.moved_x;
  const int top = s.top - s.moved_y, bottom = s.bottom - s.moved_y;
  const int body_top = top + (s.title.empty() ? 2 : kTitleBarHeight);
  const Box body{left + 2, body_top, right - left - 3, bottom - body_top - 1};
  auto ink = [&](const LabelFit& f, const Element& e) { return measure.ink(f.kept, f.ellipsis, e.style, f.size, e.x, e.y); };
  std::vector<size_t> free;  // labels that may be made smaller
  for (size_t i = 0; i < s.elements.size(); ++i) {
    const Element& e = s.elements[i];
    if (e.kind != Kind::kText) continue;
    LabelFit& f = fits[i];
    f.size = start_size(e);
    f.kept = e.text;
    f.room = body;
    // The innermost area drawn before the label that holds its start.
    for (size_t a = 0; a < i; ++a) {
      const Element& area = s.elements[a];
      if (area.kind != Kind::kArea) continue;
      const Box box{std::min(area.x, area.x2) + 2, std::min(area.y, area.y2) + 2, std::abs(area.x2 - area.x) - 3,
                    std::abs(area.y2 - area.y) - 3};
      if (e.x < box.x - 2 || e.x > box.x + box.w || e.y < box.y - 2 || e.y > box.y + box.h) continue;
      f.room = box;
      f.boxed = area.filled;
    }
    f.ink = ink(f, e);
    if (f.boxed) {
      if (f.ink.x + f.ink.w > f.room.x + f.room.w) {
        cut_to_width(f, e, f.room.x + f.room.w - e.x, measure);
        f.ink = ink(f, e);
      }
      continue;
    }
    while (f.size > kSmallestLabel && !lies_within(f.ink, f.room)) {
      --f.size;
      f.ink = ink(f, e);
    }
    free.push_back(i);
  }
  // Labels whose ink meets: the larger is made smaller until none meet.
  auto shadow = [&](size_t a, size_t b) {
    const Element &ea = s.elements[a], &eb = s.elements[b];
    return ea.text == eb.text && std::abs(ea.x - eb.x) <= 2 && std::abs(ea.y - eb.y) <= 2;
  };
  for (bool changed = true; changed;) {
    changed = false;
    for (size_t p = 0; p < free.size(); ++p) {
      for (size_t q = p + 1; q < free.size(); ++q) {
        const size_t a = free[p], b = free[q];
        if (shadow(a, b) || !overlap(fits[a].ink, fits[b].ink)) continue;
        const size_t bigger = fits[a].size >= fits[b].size ? a : b;
        LabelFit& f = fits[bigger];
        if (f.size <= kSmallestLabel) continue;
        --f.size;
        f.ink = ink(f, s.elements[bigger]);
        changed = true;
      }
    }
  }
  for (size_t p = 0; p < free.size(); ++p) {  // a shadow takes its heading's size
    for (size_t q = p + 1; q < free.size(); ++q) {
      const size_t a = free[p], b = free[q];
      if (!shadow(a, b)) continue;
      const int size = std::min(fits[a].size, fits[b].size);
      for (size_t i : {a, b}) {
        fits[i].size = size;
        fits[i].ink = ink(fits[i], s.elements[i]);
      }
    }
  }
  return fits;
}

std::string shown_utf8(const LabelFit& f) { return cp850_to_utf8(f.kept) + (f.ellipsis ? "\xE2\x80\xA6" : ""); }

FILE* open_layout_report() {
  const char* path = std::getenv("VORKAGUI_LAYOUT");
  if (path == nullptr || *path == '\0') return nullptr;
  return std::fopen(path, "a");
}

void report_layout(const Sheet& s, const std::vector<LabelFit>& fits) {
  FILE* out = open_layout_report();
  if (out == nullptr) return;
  std::fprintf(out, "sheet %d %d %d %d \"%s\"\n", s.left, s.top, s.right, s.bottom, cp850_to_utf8(s.title).c_str());
  for (const LabelFit& f : fits) {
    if (f.size == 0) continue;
    std::fprintf(out, "label %d %d %d %d in %d %d %d %d size %d \"%s\"\n", f.ink.x, f.ink.y, f.ink.x + f.ink.w - 1,
                 f.ink.y + f.ink.h - 1, f.room.x, f.room.y, f.room.x + f.room.w - 1, f.room.y + f.room.h - 1, f.size,
                 shown_utf8(f).c_str());
  }
  std::fclose(out);
}

}  // namespace vorkagui
