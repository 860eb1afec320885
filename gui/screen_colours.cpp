// screen_colours.cpp — palette, colour roles and window looks.
#include "screen_colours.h"

#include <cstdio>
#include <cstdlib>

#include "vorkagui.h"

namespace {

// The role is nullptr for entries 4 and 6, which have no role variable here and are used by number
// through the constants in the header.
struct FixedColour {
  int entry, red, green, blue;
  int* role;  // role variable set to this entry, or nullptr
};

struct ThemeColour {
  int entry;
  const char* variable;  // environment variable "r g b"
  int red, green, blue;  // built-in colour
  int* role;
};

void set_fixed(const FixedColour& c) {
  if (c.role != nullptr) *c.role = c.entry;
  pxSCR_(c.entry, c.red, c.green, c.blue);
}

// Writes through the role pointer without a test, so a row of the theme table must name a role
// variable, unlike a FixedColour row.
void set_theme(const ThemeColour& c) {
  *c.role = c.entry;
  int red = c.red, green = c.green, blue = c.blue;
  const char* value = std::getenv(c.variable);
  int r, g, b;
  // The variable counts only when all three numbers are read; they go through r, g and b first so
  // that a value such as "10 20" leaves the built-in colour whole instead of mixing the two.
  if (value != nullptr && std::sscanf(value, "%d%d%d", &r, &g, &b) == 3) {
    red = r;
    green = g;
    blue = b;
  }
  pxSCR_(c.entry, red, green, blue);
}

}  // namespace

void set_screen_colours(bool set_edit_background) {
  const FixedColour fixed[] = {
      {0, 0, 0, 0, &_BLACK_CI},     {1, 255, 255, 255, &_WHITE_CI},
      {2, 255, 255, 0, &_YELLOW_CI}, {3, 255, 0, 0, &_RED_CI},
      {4, 200, 200, 170, nullptr},  {5, 50, 50, 255, &_BLUE_CI},
      {6, 255, 255, 175, nullptr},
  };
  const ThemeColour theme[] = {
      {10, "BUTTON.CI", 177, 139, 95, &_BUTTON_CI},
      {11, "MENUE.CI", 148, 116, 79, &_MENUE_CI},
      {12, "SHADOW.CI", 97, 76, 52, &_MENUE_SHAD_CI},
      {13, "SUNNY.CI", 229, 175, 113, &_MENUE_SUN_CI},
      {14, "DARK.CI", 46, 36, 24, &_MENUE_LIN_CI},
  };
  for (const auto& c : fixed) set_fixed(c);
  // Both loops must run before the Set_ calls below: those pass the role variables, which get
  // their entry numbers here.
  for (const auto& c : theme) set_theme(c);
  // With false, _EDIT_BG_CI keeps the value it had; the sheet colours below use entry 4 either
  // way.
  if (set_edit_background) _EDIT_BG_CI = kPaletteEditBackground;

  Set_Menue_Colours_(_MENUE_CI, _MENUE_SHAD_CI, _MENUE_SUN_CI, _MENUE_LIN_CI, _WHITE_CI, _BUTTON_CI);
  Set_Menue_Shadow_(7, 7, _MENUE_LIN_CI, 28);
  Set_Menue_Spaces_(7, 5, 9, 7, 9);
  Set_Menue_Font_(0, 5);
  Set_Prop_Sheet_Screen_Base_(5, 5, _NPIXEL_X - 12, _NPIXEL_Y - 12);
  Set_Prop_Sheet_Colours_(_MENUE_CI, _MENUE_SUN_CI, _MENUE_LIN_CI, _BUTTON_CI, _MENUE_LIN_CI,
                          _MENUE_SHAD_CI, _WHITE_CI, kPaletteEditBackground, _BLACK_CI,
                          _MENUE_SUN_CI, _MENUE_SHAD_CI, _WHITE_CI, _BLACK_CI, _WHITE_CI);
  Set_Prop_Sheet_Shadow_(7, 7, _MENUE_LIN_CI, 28);
  Set_Busy_Button_Colours_(_MENUE_CI, _MENUE_SUN_CI, _MENUE_LIN_CI, _BUTTON_CI, _MENUE_SHAD_CI,
                           _BLACK_CI, _YELLOW_CI);
}
