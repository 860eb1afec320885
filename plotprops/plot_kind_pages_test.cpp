// plot_kind_pages_test.cpp — the pages of the four plot kinds, through the
// real program under a script.
#include "plot_kind_pages.h"

#include "editor_test_fixture.h"

namespace {

using PlotKindPages = EditorRun;

// Conversion cuts off the fraction, so 2.6 is stored as 2 and not rounded to 3. The field sits at
// 320 - 124 + 194 = 390 and 240 - 70 + 74 = 244, and gets number 3 after two labels and the more
// button.
TEST_F(PlotKindPages, NumberOfDecimalsIsTruncated) {
  run("press 2\nfield 1 2.6\npress 4\n" + std::string(kSaveComponent));
  EXPECT_EQ(read_back(component_file).numplo.decimals, 2);
  EXPECT_EQ(calls("Add_Float_to_PS_"),
            std::vector<std::string>{"Add_Float_to_PS_(390, 244, 1, \"%1.0f\", 1, 0, &1) -> 3"});
}

// Plan properties are accepted in both cases, but they only change the page's local copy of the
// group. Code 3 drops that copy; code 4 stores it along with its scale, so group and section must
// agree on 50 or 250.
TEST_F(PlotKindPages, PlanPropertiesCountOnlyWhenThePlotPageIsLeftWithOk) {
  struct Case {
    const char* leave;  // the number plots page
    float scale;
  };
  for (const Case& c : {Case{"press 3\n", 50.0f}, Case{"press 4\n", 250.0f}}) {
    forget_saved_files();
    run("press 2\npress 1\nfield 3 250\npress 2\n" + std::string(c.leave) + kSaveComponent);
    const PlotSettings s = read_back(component_file);
    EXPECT_EQ(s.numplo.group.scale, c.scale) << c.leave;
    EXPECT_EQ(s.numplo.scale, c.scale) << c.leave;
  }
}

// Starts with the density list inactive and checks that it opens as soon as the switch goes off.
// Bit 16 belongs to neither switch and must survive, since OK changes just the two bits this page
// owns.
TEST_F(PlotKindPages, ContourListFollowsTheBordersOnlySwitch) {
  PlotSettings settings = default_plot_settings();
  settings.conplo.flags = kConploBordersOnly | 16;
  write_settings_file(component_file, settings);
  auto r = run(
      "press 7\n"
      "list 1 2\n"        // inactive while only borders are drawn
      "switch 2 off\n"    // code 6: the list becomes active
      "list 1 2\n"
      "switch 1 on\n"
      "press 4\n" +
      std::string(kSaveComponent));
  // The first "list 1 2" is refused and reported, yet the script carries on; only the second one,
  // after the switch, sets the density.
  EXPECT_NE(r.err.find("script line 2 (list 1 2): list @10 is inactive"), std::string::npos) << r.err;
  EXPECT_EQ(calls("Add_Stringlist_to_PS_"),
            std::vector<std::string>{"Add_Stringlist_to_PS_(353, 222, -1, 0, 6, 3, 3, &1) -> 10"});
  // Exactly one change: the extremes switch reports no code 6, so it must not touch the list.
  EXPECT_EQ(calls("Change_Activity_PS_"), std::vector<std::string>{"Change_Activity_PS_(10, 1) -> 0"});
  const PlotSettings s = read_back(component_file);
  EXPECT_EQ(s.conplo.density, 2);
  EXPECT_EQ(s.conplo.flags & (kConploBordersOnly | kConploExtremes | 16), kConploExtremes | 16);
}

// The four labels take numbers 0 to 3, so the controls start at 4 and the density list, at index 6
// among them, is 10. Reordering the controls breaks the index the page uses to switch that list.
TEST_F(PlotKindPages, ContourPageAsBuilt) {
  run("press 7\npress 3\npress 5\n");
  EXPECT_EQ(page_calls("KONTURENPLOTS"),
            (std::vector<std::string>{
                "Define_Prop_Sheet_(185, 146, 455, 333, 1, 1, \"KONTURENPLOTS\", 7, 1) -> 0",
                "Draw_Funny_Text_to_PS_(228, 285, \"Extremalwerte zeichnen\", 0, 2) -> 0",
                "Draw_Funny_Text_to_PS_(228, 261, \"nur Konturgrenzen zeichnen\", 0, 2) -> 1",
                "Draw_Funny_Text_to_PS_(204, 235, \"Schraffurdichte\", 0, 2) -> 2",
                "Draw_Funny_Text_to_PS_(204, 204, \"Plangröße festlegen\", 0, 2) -> 3",
                "Add_Logical_Button_to_PS_(200, 274, 1, 0, &0, 0, 0, _SYMBOLIC_YES_RASTER, _SYMBOLIC_NO_RASTER) -> 4",
                "Add_Single_Button_to_PS_(409, 190, 1, 1, 0, _SYMBOLIC_MORE_RASTER, 0) -> 5",
                "Add_Logical_Button_to_PS_(200, 250, 1, 6, &0, 0, 0, _SYMBOLIC_YES_RASTER, _SYMBOLIC_NO_RASTER) -> 6",
                "Add_Help_to_PS_(309, 306, 1, 0, 0, \"PPS:CONPLO\") -> 7",
                "Add_Single_Button_to_PS_(211, 305, 1, 3, 0, _SYMBOLIC_BREAK_RASTER, 0) -> 8",
                "Add_Single_Button_to_PS_(405, 305, 1, 4, 0, _SYMBOLIC_OK_RASTER, 0) -> 9",
                "Add_Stringlist_to_PS_(353, 222, 1, 0, 6, 3, 3, &1) -> 10",
                "Fill_Stringlist_of_PS_(10, 0, \"fein\")",
                "Fill_Stringlist_of_PS_(10, 0, \"mittel\")",
                "Fill_Stringlist_of_PS_(10, 0, \"grob\")",
                "Activate_Prop_Sheet_() -> 0",
            }));
}

// "code 1" stands for the main page's picture, which opens this page without a button. OK stores
// the scale in both the section and its group and shows the message once; cancel does neither.
TEST_F(PlotKindPages, SystemPlotsMessageOnlyOnOk) {
  struct Case {
    const char* name;
    const char* leave;
    float scale;
    int messages;
  };
  const Case cases[] = {{"OK", "press 1\n", 250.0f, 1}, {"cancel", "press 3\n", 50.0f, 0}};
  for (const Case& c : cases) {
    forget_saved_files();
    auto r = run("code 1\nfield 1 250\n" + std::string(c.leave) + kSaveComponent);
    const PlotSettings s = read_back(component_file);
    EXPECT_EQ(s.sysplo.scale, c.scale) << c.name;
    EXPECT_EQ(s.sysplo.group.scale, c.scale) << c.name;
    EXPECT_EQ(count(r.err, "Zur Aktualisierung der Systemplots muss\ndie Netzgenerierung gestartet werden.\n"),
              c.messages)
        << c.name << r.err;
    EXPECT_EQ(calls("Draw_Message_").size(), static_cast<size_t>(c.messages)) << c.name;
    const std::vector<std::string> lines = trace();
    const auto message = std::find(lines.begin(), lines.end(), "Draw_Message_()");
    if (message != lines.end()) {
      // The page object lives until the function returns, so its removal has to follow the message
      // directly.
      EXPECT_EQ(*(message + 1), "Undefine_Prop_Sheet_()");  // the page was still shown
    }
  }
  EXPECT_EQ(page_calls("SYSTEM-PLOTS").front(),
            "Define_Prop_Sheet_(217, 174, 423, 306, 1, 1, \"SYSTEM-PLOTS\", 6, 1) -> 0");
}

TEST_F(PlotKindPages, ErfasPageKeepsOtherFlagBitsAndStoresTheBaseValues) {
  PlotSettings settings = default_plot_settings();
  settings.erfas.flags = kErfasShowDifference | 8;
  write_settings_file(component_file, settings);
  run("press 6\nswitch 1 off\nfield 1 3.9\nfield 2 1.5\nfield 3 2.5\nfield 4 3.5\nfield 5 4.5\npress 2\npress 5\n" +
      std::string(kSaveComponent));
  const PlotSettings s = read_back(component_file);
  EXPECT_EQ(s.erfas.flags & (kErfasShowDifference | 8), 8);
  EXPECT_EQ(s.erfas.decimals, 3);
  EXPECT_EQ(s.erfas.top_dir1, 1.5f);
  EXPECT_EQ(s.erfas.top_dir2, 2.5f);
  EXPECT_EQ(s.erfas.bottom_dir1, 3.5f);
  EXPECT_EQ(s.erfas.bottom_dir2, 4.5f);
  const std::vector<std::string> built = page_calls("ERF.AS-PLOTS");
  // Guards the subtractions below, which would wrap around for a shorter list because the size is
  // unsigned.
  ASSERT_GE(built.size(), 4u);
  EXPECT_EQ(built[built.size() - 4], "Add_Single_Button_to_PS_(211, 340, 1, 4, 0, _SYMBOLIC_BREAK_RASTER, 0) -> 18");
  EXPECT_EQ(built[built.size() - 2], "Set_Prop_Sheet_Edit_Float_Auto_Mode_()");
  // Nine drawn elements precede the controls, so the decimals field, index 3 among them, has
  // number 12.
  EXPECT_NE(std::find(built.begin(), built.end(), "Add_SingleStep_to_Float_(12, 0, 1, 9)"), built.end());
}

// Code 4 is cancel on this page, unlike the number plots page. Saving afterwards still writes a
// record, which must show the built-in values.
TEST_F(PlotKindPages, ErfasCancelChangesNothing) {
  run("press 6\nswitch 1 off\nfield 2 9.5\npress 4\n" + std::string(kSaveComponent));
  const PlotSettings s = read_back(component_file);
  EXPECT_EQ(s.erfas.flags & kErfasShowDifference, kErfasShowDifference);
  EXPECT_EQ(s.erfas.top_dir1, 0.0f);
}

}  // namespace
