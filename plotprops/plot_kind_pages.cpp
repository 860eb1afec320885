// plot_kind_pages.cpp — the pages of the four plot kinds.
//
// The number, contour and erf.As pages hand a copy of their section's plot
// size group to the plan properties page; only their own OK puts that copy
// (and its scale, as the section's scale) into the settings record, so a
// cancel also drops what was changed on the plan properties page.
#include "plot_kind_pages.h"

#include "page.h"
#include "plan_pages.h"
#include "plot_settings.h"
#include "vorkagui.h"

namespace {

// The page frame of a plot kind page: offsets from the screen centre.
PageFrame centred(int left, int top, int right, int bottom, const char* title, int capacity) {
  const int cx = centre_x(), cy = centre_y();
  return PageFrame{cx + left, cy + top, cx + right, cy + bottom, title, capacity};
}

// The common OK step: the edited group and its scale replace the section's.
void store_group(const PlotSizeGroup& copy, PlotSizeGroup* group, float* scale) {
  *group = copy;
  *scale = copy.scale;
}

int with_bit(int flags, int bit, int on) { return on != 0 ? flags | bit : flags & ~bit; }

int bit(int flags, int mask) { return (flags & mask) != 0 ? 1 : 0; }

// The number of decimals in a field, truncated towards zero. The field
// refuses typed values outside its range; this only keeps the conversion
// defined (a double beyond int is undefined behaviour), falling back to the
// section's value.
int truncated_decimals(double value, int former) {
  if (!(value > -2147483649.0 && value < 2147483648.0)) return former;
  return static_cast<int>(value);
}

}  // namespace

void system_plots_page() {
  SysploSection& section = g_settings.sysplo;
  double scale = section.scale;
  Page page(centred(-103, -66, 103, 66, kSystemPlotsTitle, 6));
  page.draw({
      label(95, 68, "1:"),
      label(21, 68, "Ma\xE1stab"),
  });
  page.add({
      number_field(116, 55, 5, "%5.0f", FieldKind::kScale, &scale).with_steps(1, 50, 1000),
      ok_button(167, 104, 1),
      help(93, 105, "PPS:SYSPLO"),
      cancel_button(17, 104, 3),
  });
  const int code = page.run([](int used) { return used == 1 || used == 3; });
  if (code != 1) return;
  section.scale = static_cast<float>(scale);
  section.group.scale = static_cast<float>(scale);
  Init_Message_();
  Fill_Message_("Zur Aktualisierung der Systemplots muss");
  Fill_Message_("die Netzgenerierung gestartet werden.");
  Draw_Message_();
}

void number_plots_page() {
  NumploSection& section = g_settings.numplo;
  PlotSizeGroup group = section.group;
  double decimals = section.decimals;
  Page page(centred(-124, -70, 123, 70, kNumberPlotsTitle, 9));
  page.draw({
      label(18, 87, "Anz. Nachkommastellen"),
      label(18, 57, "Plangr\x94\xE1" "e festlegen"),
  });
  page.add({
      more_button(194, 43, 1, kPlanPropertiesTitle),
      number_field(194, 74, 1, "%1.0f", FieldKind::kDecimals, &decimals).with_steps(0, 1, 9),
      help(112, 113, "PPS:NUMPLO"),
      cancel_button(15, 112, 3),
      ok_button(207, 112, 4),
  });
  const int code = page.run([&](int used) {
    if (used == 1) plan_properties_page(&group);
    return used == 3 || used == 4;
  });
  if (code != 4) return;
  store_group(group, &section.group, &section.scale);
  section.decimals = truncated_decimals(decimals, section.decimals);
}

void contour_plots_page() {
  ConploSection& section = g_settings.conplo;
  PlotSizeGroup group = section.group;
  int extremes = bit(section.flags, kConploExtremes);
  int borders_only = bit(section.flags, kConploBordersOnly);
  int density = section.density;
  Page page(centred(-135, -94, 135, 93, kContourPlotsTitle, 7));
  page.draw({
      label(43, 139, "Extremalwerte zeichnen"),
      label(43, 115, "nur Konturgrenzen zeichnen"),
      label(19, 89, "Schraffurdichte"),
      label(19, 58, "Plangr\x94\xE1" "e festlegen"),
  });
  enum { kExtremes, kMore, kBordersOnly, kHelp, kCancel, kOk, kDensity };
  page.add({
      switch_button(15, 128, 0, &extremes),
      more_button(224, 44, 1, kPlanPropertiesTitle),
      switch_button(15, 104, 6, &borders_only),
      help(124, 160, "PPS:CONPLO"),
      cancel_button(26, 159, 3),
      ok_button(220, 159, 4),
      string_list(168, 76, 0, 6, 3, 3, &density, {"fein", "mittel", "grob"}, activity(borders_only == 0)),
  });
  const int code = page.run([&](int used) {
    if (used == 1) plan_properties_page(&group);
    if (used == 6) page.set_activity(kDensity, activity(borders_only == 0));
    return used == 3 || used == 4;
  });
  if (code != 4) return;
  store_group(group, &section.group, &section.scale);
  section.flags = with_bit(section.flags, kConploBordersOnly, borders_only);
  section.flags = with_bit(section.flags, kConploExtremes, extremes);
  section.density = density;
}

void erfas_plots_page() {
  ErfasSection& section = g_settings.erfas;
  PlotSizeGroup group = section.group;
  int difference = bit(section.flags, kErfasShowDifference);
  double decimals = section.decimals;
  double top1 = section.top_dir1, top2 = section.top_dir2;
  double bottom1 = section.bottom_dir1, bottom2 = section.bottom_dir2;
  Page page(centred(-124, -128, 123, 127, kErfasPlotsTitle, 15));
  page.draw({
      framed_area(16, 116, 231, 216),
      label(47, 202, "Differenzbewehrung darstellen", 2),
      label(17, 112, "GRUNDBEWEHRUNG", 2),
      label(178, 131, "-2-"),
      label(107, 131, "-1-"),
      label(35, 179, "unten"),
      label(35, 152, "oben"),
      label(18, 86, "Anz. Nachkommastellen"),
      label(18, 56, "Plangr\x94\xE1" "e festlegen"),
  });
  enum { kMore, kDifference, kCopy, kDecimals };
  page.add({
      more_button(208, 42, 1, kPlanPropertiesTitle),
      switch_button(25, 193, 0, &difference),
      copy_button(76, 228, 2, 5102),
      number_field(194, 73, 1, "%1.0f", FieldKind::kDecimals, &decimals),
      number_field(82, 138, 6, "%6.2f", FieldKind::kReinforcement, &top1),
      number_field(155, 138, 6, "%6.2f", FieldKind::kReinforcement, &top2),
      number_field(82, 166, 6, "%6.2f", FieldKind::kReinforcement, &bottom1),
      number_field(155, 166, 6, "%6.2f", FieldKind::kReinforcement, &bottom2),
      steps_on(kDecimals, 0, 1, 9),
      help(148, 229, "PPS:ERFAS"),
      cancel_button(15, 228, 4),
      ok_button(208, 228, 5),
  });
  Set_Prop_Sheet_Edit_Float_Auto_Mode_();
  const int code = page.run([&](int used) {
    if (used == 1) plan_properties_page(&group);
    return used == 4 || used == 5;
  });
  if (code != 5) return;
  store_group(group, &section.group, &section.scale);
  section.flags = with_bit(section.flags, kErfasShowDifference, difference);
  section.bottom_dir2 = static_cast<float>(bottom2);
  section.bottom_dir1 = static_cast<float>(bottom1);
  section.top_dir2 = static_cast<float>(top2);
  section.top_dir1 = static_cast<float>(top1);
  section.decimals = truncated_decimals(decimals, section.decimals);
}
