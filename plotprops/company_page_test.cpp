// company_page_test.cpp — the company name lines, through the real program.
#include "company_page.h"

#include "editor_test_fixture.h"

namespace {

using CompanyPage = EditorRun;

// Leading, inner and trailing blanks of a typed row all survive into the file. The ü is typed as
// two UTF-8 bytes (C3 BC) and stored as the single byte 81, so the typed text counts 21 characters
// and 31 blanks fill it up to 52.
TEST_F(CompanyPage, TypedRowsKeepTheirBlanks) {
  run("press 8\nrow 1 0 \"  Ing.-B\xC3\xBCro  M\xC3\xBCller  \"\nrow 1 2 \"\"\npress 4\n" + std::string(kSaveComponent));
  const PlotSettings s = read_back(component_file);
  const std::string typed = "  Ing.-B\x81ro  M\x81ller  ";
  EXPECT_EQ(std::string(s.company[0]), typed + std::string(52 - typed.size(), ' '));
  EXPECT_EQ(std::string(s.company[1]), std::string(52, ' '));
  EXPECT_EQ(std::string(s.company[2]), std::string(52, ' '));  // shown empty, left empty
}

// Rows start without the lines' trailing blanks; OK without typing saves the
// file exactly as it was.
TEST_F(CompanyPage, UnchangedLinesAreShownTrimmedAndSavedByteForByte) {
  // Both lines are shorter than the full 52 characters and the second ends in three blanks. A page
  // that padded or trimmed rows nobody changed would alter these bytes, and the comparison with
  // the former file would fail.
  PlotSettings settings = default_plot_settings();
  std::snprintf(settings.company[0], sizeof settings.company[0], "Alt 1");
  std::snprintf(settings.company[1], sizeof settings.company[1], "Firma \x94 Ort   ");
  write_settings_file(component_file, settings);
  const auto before = testing_support::read_file(component_file);
  ASSERT_TRUE(before);
  run("press 8\npress 4\n" + std::string(kSaveComponent));
  EXPECT_EQ(calls("Fill_Text_Column_of_Tabel_"),
            (std::vector<std::string>{"Fill_Text_Column_of_Tabel_(2, \"Alt 1\")",
                                      "Fill_Text_Column_of_Tabel_(2, \"Firma ö Ort\")",
                                      "Fill_Text_Column_of_Tabel_(2, \"\")"}));
  EXPECT_EQ(testing_support::read_file(component_file), before);
}

// Each line stands between the bytes AE and AF in the file. "Neu" has 3 characters, so 49 blanks
// follow it, and the two rows left empty become 52 blanks each.
TEST_F(CompanyPage, TypedShorterLineIsPaddedToTheFullWidth) {
  run("press 8\nrow 1 0 \"Neu\"\nrow 1 1 \"\"\npress 4\n" + std::string(kSaveComponent));
  const auto text = testing_support::read_file(component_file);
  ASSERT_TRUE(text);
  const std::string blanks(52, ' ');
  std::string title = "\n#TITLE\n\xAENeu" + std::string(49, ' ') + "\xAF\n\xAE" + blanks + "\xAF\n\xAE" + blanks +
                            "\xAF\n";
#ifdef _WIN32
  title = testing_support::with_crlf(title);  // settings files end lines with CR LF there
#endif
  EXPECT_EQ(text->substr(0, title.size()), title);
}

// The save still takes place after the cancelled page, so the file is written again. Code 3 makes
// the page return before it reads any row, which is why the typed "Neu" must not show up.
TEST_F(CompanyPage, CancelKeepsTheFormerText) {
  PlotSettings settings = default_plot_settings();
  std::snprintf(settings.company[0], sizeof settings.company[0], "Alt 1");
  write_settings_file(component_file, settings);
  run("press 8\nrow 1 0 \"Neu\"\npress 3\n" + std::string(kSaveComponent));
  EXPECT_STREQ(read_back(component_file).company[0], "Alt 1");
}

// With no settings file the lines hold the 52 blanks that run_editor puts there before loading.
// Page coordinates follow from the centre (320, 240): the left edge is 320 - 231 = 89, and the
// copy button at offset 152 lands on 241.
TEST_F(CompanyPage, BuiltInLinesAreShownEmptyAndWrittenBackUnchanged) {
  run("press 8\npress 4\n" + std::string(kSaveComponent));
  const std::string blanks(52, ' ');
  EXPECT_EQ(page_calls("FIRMENBEZEICHNUNG"),
            (std::vector<std::string>{
                "Define_Prop_Sheet_(89, 248, 550, 392, 1, 1, \"FIRMENBEZEICHNUNG\", 6, 1) -> 0",
                "Add_Copy_Button_to_PS_(241, 364, 1, 0, 5101) -> 0",
                "Add_Tabel_to_PS_(0, 3, 0) -> 1",
                "Add_Text_Column_to_Tabel_(105, 293, 1, 1, 52) -> 2",
                "Refuse_Chars_in_Column_(2, \"«»\")",
                "Add_Help_to_PS_(376, 365, 1, 0, 0, \"PPS:FIRMNAME\") -> 3",
                "Add_Single_Button_to_PS_(118, 364, 1, 3, 0, _SYMBOLIC_BREAK_RASTER, 0) -> 4",
                "Add_Single_Button_to_PS_(498, 364, 1, 4, 0, _SYMBOLIC_OK_RASTER, 0) -> 5",
                "Fill_Text_Column_of_Tabel_(2, \"\")",
                "Fill_Text_Column_of_Tabel_(2, \"\")",
                "Fill_Text_Column_of_Tabel_(2, \"\")",
                "Activate_Prop_Sheet_() -> 0",
            }));
  EXPECT_EQ(calls("Get_Text_Column_of_Tabel_").size(), 3u);
  for (const auto& line : read_back(component_file).company) EXPECT_EQ(std::string(line), blanks);
}

}  // namespace
