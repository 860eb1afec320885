// vorkagui_test.cpp — the sheet model behind the library calls.
#include "gui_test_fixture.h"

namespace {

using SheetModel = GuiTest;

// plotgen clears its job label box and writes the next title into it for
// every job: the sheet must not grow with the number of jobs.
TEST_F(SheetModel, FilledAreaOnAShownSheetForgetsWhatItPaintsOver) {
  ASSERT_EQ(Init_Grafik_Mode_(0, nullptr), 0);
  Define_Prop_Sheet_(0, 0, 308, 177, 0, 0, "", 2, 0);
  Draw_Funny_Text_to_PS_(14, 156, "erzeuge:", 0, 2);                        // @0
  Add_Single_Button_to_PS_(258, 102, 1, 1, 0, &_SYMBOLIC_BREAK_RASTER, 0);  // @1
  Activate_Prop_Sheet_();
  for (int job = 0; job < 1000; ++job) {
    ASSERT_EQ(Draw_Funny_Area_to_PS_(1, 82, 143, 293, 162, 1), 2) << job;
    ASSERT_EQ(Draw_Funny_Text_to_PS_(91, 156, "Titel", 0, 2), 3) << job;
  }
  const vorkagui::Sheet& sheet = vorkagui::g_gui.sheets.back();
  EXPECT_EQ(sheet.elements.size(), 4u);
  EXPECT_EQ(sheet.status, "Titel");

  // A drawing outside the box stays, and so does everything before it; an
  // empty box paints nothing over.
  EXPECT_EQ(Draw_Funny_Text_to_PS_(10, 10, "draussen", 0, 2), 4);
  EXPECT_EQ(Draw_Funny_Area_to_PS_(1, 82, 143, 293, 162, 0), 5);
  EXPECT_EQ(Draw_Funny_Area_to_PS_(1, 82, 143, 293, 162, 1), 5);  // over the empty box only
  // Over the whole sheet: every drawing since it was shown goes, the label
  // and the button drawn before stay.
  EXPECT_EQ(Draw_Funny_Area_to_PS_(1, 0, 0, 308, 177, 1), 2);
  EXPECT_EQ(sheet.elements[0].text, "erzeuge:");
}

}  // namespace
