// plan_pages_test.cpp — plan properties and standard sheet sizes, through
// the number plots page of the real program.
#include "plan_pages.h"

#include "editor_test_fixture.h"

namespace {

using testing_support::file_exists;
using PlanPages = EditorRun;

// Main page -> number plots page -> plan properties page.
const std::string kToPlanPage = "press 2\npress 1\n";
// Plan properties OK, number plots OK, main OK, save the component file.
const std::string kOkAndSave = "press 2\npress 4\n" + std::string(kSaveComponent);

// Each entry of kStandardFirstRow is the first row of a standard and the end of the one before it,
// so the difference of two neighbours is a row count. The standards are 0 ANSI, 1 Architekt and 2
// ISO/DIN.
TEST(StandardSizes, TableRowsOfEachStandard) {
  // Entry 3 starts no standard: it is the end of the table, needed to count the rows of the last
  // one.
  EXPECT_EQ(kStandardFirstRow[3] - kStandardFirstRow[2], 5);  // A4 .. A0
  // Architekt lists E1 before E, so offset 4 is E1 and offset 5 is E. The list indexes in the
  // cases below rely on this order.
  EXPECT_STREQ(kStandardSizes[kStandardFirstRow[1] + 4].name, "E1");
  // Indexes the table directly, so it also fails if rows are put ahead of ANSI.
  EXPECT_EQ(kStandardSizes[3].short_side, 558);  // ANSI D
}

// One visit to the sizes page and the sheet it must leave in the saved file. The table is in mm
// and the file in cm: a long side of 1067 mm is expected as 106.7.
struct SizeCase {
  const char* name;
  // An empty string presses OK on the page just as it opens. List 2 picks the standard and list 1
  // the size, both counted from 0. The standard must come first, because changing it refills the
  // size list.
  const char* sizes_page;  // script lines on the standard sizes page before its OK
  float height, width;     // cm
};

TEST_F(PlanPages, StandardSizes) {
  // In the third case Architekt E is row 5, an index the shorter ANSI list does not have, so the
  // choice must drop to the last ANSI row instead of pointing into the next standard. Landscape
  // swaps the sides: A0 gives height 84.1 and width 118.9.
  const SizeCase cases[] = {
      {"ISO/DIN A2 portrait, nothing changed", "", 59.4f, 42.0f},
      {"Architekt E1 landscape", "list 2 1\nlist 1 4\nchoose 1\n", 76.2f, 106.7f},
      {"Architekt E, then ANSI: the last ANSI row", "list 2 1\nlist 1 5\nlist 2 0\n", 111.8f, 86.4f},
      {"ISO/DIN A0 landscape", "list 1 4\nchoose 1\n", 84.1f, 118.9f},
  };
  for (const SizeCase& c : cases) {
    // A component file left by the previous case would be loaded at the start and could also be
    // read back as this case's result.
    forget_saved_files();
    // Automatic size off first: only then is the more button active.
    auto r = run(kToPlanPage + "switch 2 off\npress 5\n" + c.sizes_page + "press 1\n" + kOkAndSave);
    EXPECT_EQ(r.err.find("script line"), std::string::npos) << c.name << r.err;
    const PlotSettings s = read_back(component_file);
    // Compared with a tolerance of a few float steps, since values such as 106.7 have no exact
    // float form.
    EXPECT_FLOAT_EQ(s.numplo.group.height, c.height) << c.name;
    EXPECT_FLOAT_EQ(s.numplo.group.width, c.width) << c.name;
    // Choosing a normed size must leave the size fixed. The mask lets the other flag bits be
    // anything.
    EXPECT_EQ(s.numplo.group.sheet_flags & kSheetFixed, kSheetFixed) << c.name;
  }
}

// Compares the calls in order, with their results. Texts and controls share one numbering, so an
// element inserted early shifts every later handle. The frame is the centre plus fixed offsets:
// 320 - 63 = 257 and 240 - 61 = 179.
TEST_F(PlanPages, StandardSizesPageAsBuilt) {
  // Picks Architekt to force a refill, then cancels the sizes, plan, number plots and main pages
  // in turn. The cancel code differs by page: 3, 4, 3, 5.
  run(kToPlanPage + "switch 2 off\npress 5\nlist 2 1\npress 3\npress 4\npress 3\npress 5\n");
  // Centre (320, 240); the lists start at A2 of ISO/DIN, portrait.
  EXPECT_EQ(page_calls(""), (std::vector<std::string>{
                                "Define_Prop_Sheet_(257, 179, 382, 300, 0, 1, \"\", 7, 1) -> 0",
                                "Draw_Funny_Text_to_PS_(269, 196, \"NORMIERTE\", 0, 2) -> 0",
                                "Draw_Funny_Text_to_PS_(269, 205, \"BLATTGRÖSSEN\", 2, 2) -> 1",
                                "Add_Single_Button_to_PS_(351, 272, 1, 1, 0, _SYMBOLIC_OK_RASTER, 0) -> 2",
                                "Add_Help_to_PS_(309, 273, 1, 0, 0, \"_NORMSIZEPROPS\") -> 3",
                                "Add_Single_Button_to_PS_(265, 272, 1, 3, 0, _SYMBOLIC_BREAK_RASTER, 0) -> 4",
                                "Add_Stringlist_to_PS_(268, 239, 1, 0, 2, 5, 6, &2) -> 5",
                                "Fill_Stringlist_of_PS_(5, 0, \"A4\")",
                                "Fill_Stringlist_of_PS_(5, 0, \"A3\")",
                                "Fill_Stringlist_of_PS_(5, 0, \"A2\")",
                                "Fill_Stringlist_of_PS_(5, 0, \"A1\")",
                                "Fill_Stringlist_of_PS_(5, 0, \"A0\")",
                                "Add_Alternativ_Button_to_PS_(352, 239, 1, 0, 1, 2, 0, &raster, &1) -> 6",
                                "Reset_Button_Frame_(6)",
                                "Add_Alternativ_Button_to_PS_(329, 239, 1, 0, 1, 1, 0, &raster, &1) -> 7",
                                "Reset_Button_Frame_(7)",
                                "Add_Stringlist_to_PS_(268, 214, 1, 7, 9, 6, 6, &2) -> 8",
                                "Fill_Stringlist_of_PS_(8, 0, \"ANSI\")",
                                "Fill_Stringlist_of_PS_(8, 0, \"Architekt\")",
                                "Fill_Stringlist_of_PS_(8, 0, \"ISO/DIN\")",
                                "Prop_Sheet_Displacement_(&0, &0)",
                                "Activate_Prop_Sheet_() -> 0",
                            }));
  // The refill happens while the page is active, after the building calls compared above, so it is
  // looked up in the trace of the whole run.
  const std::vector<std::string> lines = trace();
  const auto refill = std::find(lines.begin(), lines.end(), "Truncate_Stringlist_of_PS_(5, 0, 6)");
  // Must stop the test here: the range below starts after refill and would be invalid if nothing
  // was found.
  ASSERT_NE(refill, lines.end());
  // Takes seven lines: the six Architekt names and the call that sets the list's activity again.
  EXPECT_EQ(std::vector<std::string>(refill + 1, refill + 8),
            (std::vector<std::string>{"Fill_Stringlist_of_PS_(5, 0, \"A\")", "Fill_Stringlist_of_PS_(5, 0, \"B\")",
                                      "Fill_Stringlist_of_PS_(5, 0, \"C\")", "Fill_Stringlist_of_PS_(5, 0, \"D\")",
                                      "Fill_Stringlist_of_PS_(5, 0, \"E1\")", "Fill_Stringlist_of_PS_(5, 0, \"E\")",
                                      "Change_Activity_PS_(5, 1) -> 0"}));
  // Each page was left with cancel, so nothing may have been saved.
  EXPECT_FALSE(file_exists(component_file));
}

// The page's help button carries only blanks as its keyword: pressed, it
// shows the page's help, not an empty keyword.
TEST_F(PlanPages, HelpButtonShowsThePagesHelp) {
  // Addresses the help button by its handle, 23 in the list of PlanPropertiesPageAsBuilt. An
  // element added ahead of it changes this number.
  auto r = run(kToPlanPage + "press @23\npress 4\npress 3\npress 5\n");
  EXPECT_EQ(r.err.find("script line"), std::string::npos) << r.err;
  // The range in the help text is the one the step buttons cover (21 to 150). Typed values are
  // accepted in the wider range set on the field, 10 to 500.
  EXPECT_NE(r.err.find("Plangröße: Höhe h und Breite b in cm (21 bis 150),\n"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("Basisschriftgröße in mm auf dem Papier (1 bis 10).\n"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("Hilfe zum Stichwort"), std::string::npos) << r.err;
}

// The handles fixed here are used by the tests below: 15 height, 16 width, 17 scale, 18 font size,
// 19 and 21 the switches for automatic scale and size, 25 the more button. With automatic size on,
// 15, 16 and 25 start inactive (-1).
TEST_F(PlanPages, PlanPropertiesPageAsBuilt) {
  run(kToPlanPage + "press 4\npress 3\npress 5\n");
  // Built-in group: scale 50, 50 × 50 cm, font 3, flags 0 (automatic size).
  EXPECT_EQ(page_calls("PLANEIGENSCHAFTEN"),
            (std::vector<std::string>{
                "Define_Prop_Sheet_(145, 117, 494, 362, 1, 1, \"PLANEIGENSCHAFTEN\", 19, 1) -> 0",
                "Draw_Funny_Area_to_PS_(6, 151, 155, 488, 323, 0) -> 0",
                "Draw_Funny_Text_to_PS_(433, 309, \"mm\", 0, 2) -> 1",
                "Draw_Funny_Line_to_PS_(1, 152, 288, 487, 288) -> 2",
                "Draw_Funny_Line_to_PS_(1, 152, 235, 487, 235) -> 3",
                "Draw_Funny_Text_to_PS_(194, 273, \"automatisch\", 0, 2) -> 4",
                "Draw_Funny_Text_to_PS_(336, 273, \"1:\", 0, 2) -> 5",
                "Draw_Funny_Text_to_PS_(157, 309, \"Basisschriftgröße\", 0, 2) -> 6",
                "Draw_Funny_Text_to_PS_(157, 251, \"Maßstab\", 0, 2) -> 7",
                "Draw_Funny_Text_to_PS_(157, 171, \"Plangröße\", 0, 2) -> 8",
                "Draw_Funny_Text_to_PS_(194, 193, \"automatisch\", 0, 2) -> 9",
                "Draw_Funny_Text_to_PS_(321, 193, \"normierte Größen\", 0, 2) -> 10",
                "Draw_Funny_Text_to_PS_(433, 217, \"cm\", 0, 2) -> 11",
                "Draw_Funny_Text_to_PS_(291, 217, \"cm\", 0, 2) -> 12",
                "Draw_Funny_Text_to_PS_(337, 217, \"b=\", 0, 2) -> 13",
                "Draw_Funny_Text_to_PS_(195, 217, \"h=\", 0, 2) -> 14",
                "Add_Float_to_PS_(215, 204, 5, \"%5.1f\", -1, 0, &50) -> 15",
                "Add_SingleStep_to_Float_(15, 21, 1, 150)",
                "Set_Range_of_Float_(15, 10, 500)",
                "Add_Float_to_PS_(357, 204, 5, \"%5.1f\", -1, 0, &50) -> 16",
                "Add_SingleStep_to_Float_(16, 21, 1, 150)",
                "Set_Range_of_Float_(16, 10, 500)",
                "Add_Float_to_PS_(357, 260, 5, \"%5.0f\", 1, 0, &50) -> 17",
                "Add_SingleStep_to_Float_(17, 1, 50, 1000)",
                "Set_Range_of_Float_(17, 1, 1e+06)",
                "Add_Float_to_PS_(349, 296, 6, \"%6.2f\", 1, 0, &3) -> 18",
                "Add_SingleStep_to_Float_(18, 1, 0.5, 10)",
                "Set_Range_of_Float_(18, 0.5, 20)",
                "Add_Logical_Button_to_PS_(168, 262, 1, 8, &0, 0, 0, _SYMBOLIC_YES_RASTER, _SYMBOLIC_NO_RASTER) -> 19",
                "Add_Copy_Button_to_PS_(256, 335, 1, 1, 5103) -> 20",
                "Add_Logical_Button_to_PS_(168, 182, 1, 10, &1, 0, 0, _SYMBOLIC_YES_RASTER, _SYMBOLIC_NO_RASTER) -> 21",
                "Add_Single_Button_to_PS_(452, 335, 1, 2, 0, _SYMBOLIC_OK_RASTER, 0) -> 22",
                "Add_Help_to_PS_(360, 336, 1, 0, 0, \"                      \") -> 23",
                "Add_Single_Button_to_PS_(163, 335, 1, 4, 0, _SYMBOLIC_BREAK_RASTER, 0) -> 24",
                "Add_Single_Button_to_PS_(455, 179, -1, 5, 0, _SYMBOLIC_MORE_RASTER, 0) -> 25",
                "Set_Prop_Sheet_Edit_Float_Auto_Mode_()",
                "Prop_Sheet_Displacement_(&0, &0)",
                "Activate_Prop_Sheet_() -> 0",
            }));
}

TEST_F(PlanPages, AutomaticScaleAndSizeExcludeEachOther) {
  // Automatic size is on (flags 0); turning automatic scale on turns it off.
  run(kToPlanPage + "switch 1 on\n" + kOkAndSave);
  // One switch changes both settings: the size controls 15, 16 and 25 become active and the scale
  // field 17 inactive. The order of the calls is checked too.
  EXPECT_EQ(calls("Change_Activity_PS_"), (std::vector<std::string>{
                                              "Change_Activity_PS_(19, 1) -> 0",   // scale switch
                                              "Change_Activity_PS_(21, 1) -> 0",   // size switch
                                              "Change_Activity_PS_(25, 1) -> 0",   // more button
                                              "Change_Activity_PS_(16, 1) -> 0",   // width
                                              "Change_Activity_PS_(15, 1) -> 0",   // height
                                              "Change_Activity_PS_(17, -1) -> 0",  // scale field
                                          }));
  // The two bits have opposite senses: kSheetFixed is set when automatic size is off,
  // kSheetAutoScale when automatic scale is on. Both set therefore means a fixed size with an
  // automatic scale.
  EXPECT_EQ(read_back(component_file).numplo.group.sheet_flags, kSheetFixed | kSheetAutoScale);

  // And back: automatic size on again turns automatic scale off.
  run(kToPlanPage + "switch 1 on\nswitch 2 on\n" + kOkAndSave);
  // The scale field is the last control updated on a switch, so the last call shows its final
  // state.
  EXPECT_EQ(calls("Change_Activity_PS_").back(), "Change_Activity_PS_(17, 1) -> 0");
  EXPECT_EQ(read_back(component_file).numplo.group.sheet_flags, 0);
}

// Flags 2 and 8 give 10, which asks for automatic scale and automatic size at once. Opening the
// page and leaving it with OK, without touching a switch, must turn 10 into 8.
TEST_F(PlanPages, AutomaticSizeWinsWhenTheFileHasBoth) {
  PlotSettings settings = default_plot_settings();
  settings.numplo.group.sheet_flags = kSheetAutoScale | 8;  // bit 0 clear: automatic size
  write_settings_file(component_file, settings);
  run(kToPlanPage + kOkAndSave);
  // The page must already show automatic scale as off (&0), not merely save it so.
  const std::vector<std::string> built = page_calls("PLANEIGENSCHAFTEN");
  EXPECT_NE(std::find(built.begin(), built.end(),
                      "Add_Logical_Button_to_PS_(168, 262, 1, 8, &0, 0, 0, _SYMBOLIC_YES_RASTER, _SYMBOLIC_NO_RASTER) -> 19"),
            built.end());
  EXPECT_EQ(read_back(component_file).numplo.group.sheet_flags, 8);  // bit 1 cleared, other bits kept
}

TEST_F(PlanPages, GroupWrittenOnOkOnly) {
  // Height and width are inactive while automatic size is on, so the switch has to come before the
  // fields. Fields 1 to 4 are height, width, scale and font size.
  const std::string edit = "switch 2 off\nfield 1 30\nfield 2 40\nfield 3 250\nfield 4 2.5\n";
  run(kToPlanPage + edit + kOkAndSave);
  PlotSettings s = read_back(component_file);
  // Exact comparison works here because 30, 40, 250 and 2.5 are all exact as floats.
  EXPECT_EQ(s.numplo.group.height, 30.0f);
  EXPECT_EQ(s.numplo.group.width, 40.0f);
  EXPECT_EQ(s.numplo.group.scale, 250.0f);
  // The section keeps its own scale beside the group's; the OK of the number plots page sets both
  // from the edited copy.
  EXPECT_EQ(s.numplo.scale, 250.0f);
  EXPECT_EQ(s.numplo.group.font_size, 2.5f);

  // Plan properties left with cancel: nothing of it arrives.
  std::remove(component_file.c_str());
  // The first press 4 cancels the plan page, the second is OK on the number plots page. That OK
  // stores its copy of the group, which must still hold the built-in values. The file of the first
  // run had to go, or its 30 and 250 would be loaded.
  run(kToPlanPage + edit + "press 4\npress 4\n" + kSaveComponent);
  s = read_back(component_file);
  EXPECT_EQ(s.numplo.group.height, 50.0f);
  EXPECT_EQ(s.numplo.group.scale, 50.0f);
}

// Moves add up within one run and survive a cancel: left goes 145, 155, 152 and top 117, 137, 137.
TEST_F(PlanPages, MovedPageReopensWhereItWasLeft) {
  run(kToPlanPage + "move 10 20\npress 4\npress 1\nmove -3 0\npress 4\npress 1\npress 4\npress 3\npress 5\n");
  const std::vector<std::string> defined = calls("Define_Prop_Sheet_(");
  std::vector<std::string> plan;
  // The main and number plots pages define sheets as well, so only those with this page's title
  // are kept. Comparing the whole list also proves that the page opened exactly three times.
  for (const std::string& line : defined) {
    if (line.find("PLANEIGENSCHAFTEN") != std::string::npos) plan.push_back(line);
  }
  EXPECT_EQ(plan, (std::vector<std::string>{
                      "Define_Prop_Sheet_(145, 117, 494, 362, 1, 1, \"PLANEIGENSCHAFTEN\", 19, 1) -> 0",
                      "Define_Prop_Sheet_(155, 137, 504, 382, 1, 1, \"PLANEIGENSCHAFTEN\", 19, 1) -> 0",
                      "Define_Prop_Sheet_(152, 137, 501, 382, 1, 1, \"PLANEIGENSCHAFTEN\", 19, 1) -> 0",
                  }));
}

// Here the moved page is left with OK rather than cancel, and its place is remembered all the
// same.
TEST_F(PlanPages, MovedSizesPageReopensWhereItWasLeft) {
  run(kToPlanPage + "switch 2 off\npress 5\nmove 4 -6\npress 1\npress 5\npress 3\npress 4\npress 3\npress 5\n");
  // Index 1 is the second opening of the untitled page: 257 + 4 = 261 and 179 - 6 = 173.
  EXPECT_EQ(page_calls("", 1).front(), "Define_Prop_Sheet_(261, 173, 386, 294, 0, 1, \"\", 7, 1) -> 0");
}

}  // namespace
