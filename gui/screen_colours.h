// screen_colours.h — palette, colour roles and window looks of both programs,
// set at their start through the GUI layer.
#pragma once

/// Palette entries the programs use directly, without a role variable.
constexpr int kPaletteEditBackground = 4;  // 200, 200, 170
constexpr int kPalettePaleYellow = 6;      // 255, 255, 175

/// Fills the palette (five theme colours from the environment variables
/// BUTTON.CI, MENUE.CI, SHADOW.CI, SUNNY.CI, DARK.CI), assigns the colour
/// roles and sets the looks of menus, sheets and the busy button. plotgen
/// passes set_edit_background = true (its edit fields use entry 4).
void set_screen_colours(bool set_edit_background);
