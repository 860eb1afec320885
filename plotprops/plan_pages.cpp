// plan_pages.cpp — plan properties and standard sheet sizes.
//
// Automatic sheet size (sheet flags bit 0 clear) and automatic scale (bit 1
// set) exclude each other: whichever switch was turned on last wins, and the
// fields that the automatic values replace are inactive.
#include "plan_pages.h"

#include "page.h"
#include "vorkagui.h"

// Runs two modal pages that edit a plan's sheet size, scale and base font. The plan properties
// page works on local copies of the group and writes them back only on OK. Its "more" button opens
// the standard sizes page on top, which puts the chosen size into those same copies, so cancelling
// the outer page drops it as well. Both pages take their position from g_plan_pages and add the
// distance they were moved when they close. The sizes below are in millimetres, long side first,
// while the pages work in centimetres.
const StandardSize kStandardSizes[16] = {
    {"A", 279, 215},   {"B", 431, 279},   {"C", 559, 431},   {"D", 864, 558},  {"E", 1118, 864},   // ANSI
    {"A", 305, 229},   {"B", 457, 305},   {"C", 610, 457},   {"D", 914, 610},                       // Architekt
    {"E1", 1067, 762}, {"E", 1219, 914},                                                          //
    {"A4", 297, 210},  {"A3", 420, 297},  {"A2", 594, 420},  {"A1", 841, 594}, {"A0", 1189, 841},  // ISO/DIN
};
// Standard s owns the rows from entry s up to, but not including, entry s + 1; standard 1 has rows
// 5 to 10, six sizes. The final 16 closes the last standard and must follow the length of
// kStandardSizes.
const int kStandardFirstRow[kStandardCount + 1] = {0, 5, 11, 16};

namespace {

struct PageCentre {
  int x = -1;  // -1: not placed yet
  int y = 0;

  // Sets the centre on first use rather than at program start, when the screen size may not be
  // known yet; a position already set is kept.
  void place() {
    if (x >= 0) return;
    x = centre_x();
    y = centre_y();
  }
};

struct PlanPages {
  PageCentre plan;   // plan properties page
  PageCentre sizes;  // standard sheet sizes page
};

// Where the person left the two pages; kept for the whole run.
PlanPages g_plan_pages;

// Orientation pictures: 18 × 18 outlines of an upright and a lying sheet.
struct Bits {
  // 18 rows of 3 bytes: 18 columns need three bytes, the last 6 bits of each row staying unused.
  unsigned char bytes[54];
};

// Sets only the border pixels, with the leftmost column in the highest bit. Row 3, column 13 lands
// in byte 3 * 3 + 1 = 10 with mask 0x80 >> 5 = 0x04.
constexpr Bits outline(int first_column, int last_column, int first_row, int last_row) {
  Bits bits{};
  for (int row = first_row; row <= last_row; ++row) {
    for (int column = first_column; column <= last_column; ++column) {
      const bool edge = row == first_row || row == last_row || column == first_column || column == last_column;
      if (edge) bits.bytes[row * 3 + column / 8] |= static_cast<unsigned char>(0x80 >> (column % 8));
    }
  }
  return bits;
}

// Columns 5 to 13 and rows 3 to 15 give a sheet 9 wide and 13 high; the landscape picture swaps
// the two ranges.
constexpr Bits kPortraitBits = outline(5, 13, 3, 15);
constexpr Bits kLandscapeBits = outline(3, 15, 5, 13);
VorkaRaster g_portrait = {18, 18, 3, kPortraitBits.bytes};
VorkaRaster g_landscape = {18, 18, 3, kLandscapeBits.bytes};

// Adds names without clearing the list first, and expects `standard` to be in range because it
// reads the entry after it too.
void fill_size_list(int list, int standard) {
  for (int row = kStandardFirstRow[standard]; row < kStandardFirstRow[standard + 1]; ++row) {
    Fill_Stringlist_of_PS_(list, 0, kStandardSizes[row].name);
  }
}

}  // namespace

// Returns 1 after OK with the group updated, and 0 otherwise with the group untouched.
int plan_properties_page(PlotSizeGroup* group) {
  PageCentre& centre = g_plan_pages.plan;
  centre.place();
  double height = group->height, width = group->width, scale = group->scale, font = group->font_size;
  int auto_scale = (group->sheet_flags & kSheetAutoScale) != 0 ? 1 : 0;
  int auto_size = (group->sheet_flags & kSheetFixed) == 0 ? 1 : 0;
  // Resolves flags that ask for both automatics: with bit 0 clear and bit 1 set both variables
  // start at 1, and the automatic size wins.
  if (auto_size != 0) auto_scale = 0;
  int dx = 0, dy = 0;
  static const char kBlankHelpKey[] = "                      ";  // 22 blanks

  Page page({centre.x - 175, centre.y - 123, centre.x + 174, centre.y + 122, kPlanPropertiesTitle, 19});
  page.draw({
      framed_area(6, 38, 343, 206),
      label(288, 192, "mm"),
      line(7, 171, 342, 171),
      line(7, 118, 342, 118),
      label(49, 156, "automatisch"),
      label(191, 156, "1:"),
      label(12, 192, "Basisschriftgr\x94\xE1" "e"),
      label(12, 134, "Ma\xE1stab"),
      label(12, 54, "Plangr\x94\xE1" "e"),
      label(49, 76, "automatisch"),
      label(176, 76, "normierte Gr\x94\xE1" "en"),
      label(288, 100, "cm"),
      label(146, 100, "cm"),
      label(192, 100, "b="),
      label(50, 100, "h="),
  });
  // The names are indices into the table below and must keep its order. Steps attached by
  // with_steps take no index of their own.
  enum { kHeight, kWidth, kScale, kFont, kAutoScale, kCopy, kAutoSize, kOk, kHelp, kCancel, kMore };
  page.add({
      number_field(70, 87, 5, "%5.1f", FieldKind::kSheetSize, &height, activity(auto_size == 0)).with_steps(21, 1, 150),
      number_field(212, 87, 5, "%5.1f", FieldKind::kSheetSize, &width, activity(auto_size == 0)).with_steps(21, 1, 150),
      number_field(212, 143, 5, "%5.0f", FieldKind::kScale, &scale, activity(auto_scale == 0)).with_steps(1, 50, 1000),
      number_field(204, 179, 6, "%6.2f", FieldKind::kFontSize, &font).with_steps(1, 0.5, 10),
      switch_button(23, 145, 8, &auto_scale),
      copy_button(111, 218, 1, 5103),
      switch_button(23, 65, 10, &auto_size),
      ok_button(307, 218, 2),
      help(215, 219, kBlankHelpKey),
      cancel_button(18, 218, 4),
      more_button(310, 62, 5, kStandardSizesName, activity(auto_size == 0)),
  });
  Set_Prop_Sheet_Edit_Float_Auto_Mode_();
  Prop_Sheet_Displacement_(&dx, &dy);

  // Both switches stay usable in every state, so a person can go straight from one automatic to
  // the other; only the fields they replace change.
  const auto refresh = [&] {
    page.set_activity(kAutoScale, 1);
    page.set_activity(kAutoSize, 1);
    for (int item : {kMore, kWidth, kHeight}) page.set_activity(item, activity(auto_size == 0));
    page.set_activity(kScale, activity(auto_scale == 0));
  };
  const int code = page.run([&](int used) {
    switch (used) {
      case 8:
        // Acts only when the switch was turned on. Turning it off leaves the size alone, so both
        // may be off, with size and scale typed by hand.
        if (auto_scale != 0) auto_size = 0;
        refresh();
        return false;
      case 10:
      // The copy button shares this path, so the exclusion and the active fields are settled again
      // after it is used.
      case 1:
        if (auto_size != 0) auto_scale = 0;
        refresh();
        return false;
      case 5:
        standard_sizes_page(&height, &width);
        page.set_activity(kHeight, 1);
        page.set_activity(kWidth, 1);
        return false;
      case 2:
      case 4:
        return true;
      default:
        return false;
    }
  });
  // Done before the check for OK, so the page reopens where it was left even after a cancel.
  centre.x += dx;
  centre.y += dy;
  if (code != 2) return 0;
  group->font_size = static_cast<float>(font);
  group->width = static_cast<float>(width);
  // Only the two bits are touched and other flags survive. The size bit is the inverse of its
  // switch: automatic size clears kSheetFixed.
  group->sheet_flags = auto_scale != 0 ? group->sheet_flags | kSheetAutoScale : group->sheet_flags & ~kSheetAutoScale;
  group->scale = static_cast<float>(scale);
  group->sheet_flags = auto_size == 0 ? group->sheet_flags | kSheetFixed : group->sheet_flags & ~kSheetFixed;
  group->height = static_cast<float>(height);
  return 1;
}

// Starts each time at A2 portrait, whatever the current size is. The results are written only
// after OK with a valid selection; otherwise the caller's values stay.
void standard_sizes_page(double* height, double* width) {
  PageCentre& centre = g_plan_pages.sizes;
  centre.place();
  int orientation = 1;  // 1 portrait, 2 landscape
  int standard = 2;     // ISO/DIN
  int size = 2;         // A2
  int dx = 0, dy = 0;
  int code = 0;
  {
    PageFrame frame{centre.x - 63, centre.y - 61, centre.x + 62, centre.y + 60, "", 7};
    frame.movable = 0;
    Page page(frame);
    page.draw({
        label(12, 17, "NORMIERTE"),
        label(12, 26, "BLATTGR\x99SSEN", 2),
    });
    std::vector<const char*> iso_names;
    for (int row = kStandardFirstRow[2]; row < kStandardFirstRow[3]; ++row) iso_names.push_back(kStandardSizes[row].name);
    enum { kOk, kHelp, kCancel, kSizeList, kLandscape, kPortrait, kStandardList };
    // The size list has code 0 and is simply read from `size` at the end. Its capacity of 6 fits
    // the longest standard, Architekt; a longer one needs a larger capacity here and in the
    // truncation below.
    page.add({
        ok_button(94, 93, 1, "OK (Gr\x94\xE1" "e \x81" "bernehmen)"),  // Größe übernehmen
        help(52, 94, "_NORMSIZEPROPS"),
        cancel_button(8, 93, 3),
        string_list(11, 60, 0, 2, 5, 6, &size, iso_names),
        choice_button(95, 60, 2, &g_landscape, &orientation),
        choice_button(72, 60, 1, &g_portrait, &orientation),
        string_list(11, 35, 7, 9, 6, 6, &standard, {"ANSI", "Architekt", "ISO/DIN"}),
    });
    Prop_Sheet_Displacement_(&dx, &dy);
    code = page.run([&](int used) {
      if (used == 7 && standard >= 0 && standard < kStandardCount) {
        const int list = page.element(kSizeList);
        // The old names must go before the refill, or the sizes of two standards would stand in
        // one list.
        Truncate_Stringlist_of_PS_(list, 0, 6);
        fill_size_list(list, standard);
        const int rows = kStandardFirstRow[standard + 1] - kStandardFirstRow[standard];
        // Keeps the selection inside a shorter list: index 5, the last of Architekt, becomes 4
        // when ANSI with its five sizes is chosen.
        if (size >= rows) size = rows - 1;
        page.set_activity(kSizeList, 1);
      }
      return used == 1 || used == 3;
    });
  }
  centre.x += dx;
  centre.y += dy;
  if (code != 1 || standard < 0 || standard >= kStandardCount) return;
  const int rows = kStandardFirstRow[standard + 1] - kStandardFirstRow[standard];
  // The clamp above handles only the upper end, so a negative selection is caught here, before it
  // can index the table.
  if (size < 0 || size >= rows) return;
  const StandardSize& s = kStandardSizes[kStandardFirstRow[standard] + size];
  // Portrait puts the long side upright. Standard 2 and size 2 give row 11 + 2 = 13, A2 with 594
  // by 420 mm: height 59.4 and width 42.0 cm, or the reverse for landscape.
  if (orientation == 2) {
    *height = s.short_side * 0.1;
    *width = s.long_side * 0.1;
  } else {
    *height = s.long_side * 0.1;
    *width = s.short_side * 0.1;
  }
}
