// progress_window.cpp — progress sheet, job label and cancel poll.
//
// The button is only looked at when the run polls: before every job, and
// while a contour plot works. A confirmed cancel is remembered for the rest
// of the run: wherever the user said yes, the run ends there, and the plot
// being made is not kept. A declined question leaves nothing behind.
#include "progress_window.h"

#include "screen_colours.h"
#include "vorkagui.h"

namespace {

struct ProgressWindow {
  int label_x = 0;  // top left corner of the job label box, pixels
  int label_y = 0;
  bool cancelled = false;  // the user confirmed a cancel
};

// One progress window per run of plotgen.
ProgressWindow g_progress;

}  // namespace

void show_progress_window() {
  int x0 = _NPIXEL_X / 2 - 254;
  int y0 = _NPIXEL_Y / 2 - 139;
  if (x0 < 0) x0 = 0;
  if (y0 < 0) y0 = 0;
  Define_Prop_Sheet_(x0, y0, x0 + 308, y0 + 177, 0, 0, "", 2, 0);
  Draw_Funny_Area_to_PS_(1, x0 + 82, y0 + 143, x0 + 293, y0 + 162, 1);
  g_progress.label_x = x0 + 82;
  g_progress.label_y = y0 + 143;
  g_progress.cancelled = false;
  Draw_Funny_Area_to_PS_(1, x0 + 247, y0 + 69, x0 + 293, y0 + 130, 0);
  Draw_Funny_Text_to_PS_(x0 + 14, y0 + 156, "erzeuge:", 0, 2);
  Draw_Funny_Text_to_PS_(x0 + 171, y0 + 60, "PLANERSTELLUNG", 1, 0);
  Draw_Funny_Text_to_PS_(x0 + 170, y0 + 59, "PLANERSTELLUNG", 1, 2);
  Set_RPC_Color_(-1, _BUTTON_CI, _MENUE_CI, _MENUE_SHAD_CI, _MENUE_LIN_CI, _MENUE_SUN_CI,
                 _MENUE_SUN_CI);
  Draw_RPC_File_("ORVALOGO.RPC", x0 + 168, y0 + 7);
  Draw_Funny_Area_to_PS_(1, x0 + 12, y0 + 12, x0 + 158, y0 + 134, 1);
  Set_RPC_Color_(-1, _MENUE_SUN_CI, _MENUE_SHAD_CI, _BLUE_CI, _BLACK_CI, _RED_CI,
                 kPaletteEditBackground);
  Draw_RPC_File_("#PLTCALL.RPC", x0 + 170, y0 + 70);
  Set_RPC_Color_(-1, _BUTTON_CI, _MENUE_SHAD_CI, kPaletteEditBackground, _BLACK_CI, _BLUE_CI,
                 kPalettePaleYellow);
  Draw_RPC_File_("PLANW1.RPC", x0 + 12, y0 + 12);
  Add_Single_Button_to_PS_(x0 + 258, y0 + 102, 1, 1, 0, &_SYMBOLIC_BREAK_RASTER, 0);
  Draw_Busy_(0, x0 + 258, y0 + 77);
  Init_Busy_(0, 0);
  Activate_Prop_Sheet_();
}

void show_job_label(const char* title) {
  const int x = g_progress.label_x;
  const int y = g_progress.label_y;
  Draw_Funny_Area_to_PS_(1, x, y, x + 211, y + 19, 1);
  Draw_Funny_Text_to_PS_(x + 9, y + 13, title, 0, 2);
  pxFlsh_();
}

int cancel_requested() {
  Show_Busy_(0, 0);
  if (Quick_Check_Prop_Sheet_() < 0) return 0;
  Init_Message_();
  Fill_Message_("Planerzeugung");
  Fill_Message_("abbrechen?");
  if (Answer_is_Yes_(0) == 0) return 0;
  g_progress.cancelled = true;
  return 1;
}

bool run_cancelled() { return g_progress.cancelled; }

void hide_progress_window() {
  Exit_Busy_(0);
  pxFlsh_();
  Wait_Seconds_(1.5);
  Undefine_Prop_Sheet_();
}
