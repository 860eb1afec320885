// script_test.cpp — a script standing in for the person.
#include "script.h"

#include "gui_test_fixture.h"

namespace {

using ScriptTest = GuiTest;

// A sheet like the editor's pages: labels, a switch with and one without a
// code, a number field, a list, a choice pair, a text column, OK and cancel.
struct Page {
  // The sheet keeps the addresses of these variables, so a Page must outlive every call that edits
  // its sheet. The values are the starting state the tests compare with.
  int borders = 0, extremes = 1, density = 0, orientation = 1;
  double decimals = 2;
  int dx = 0, dy = 0;
  int list = -1, column = -1;

  // The order of the Add calls fixes the @N numbers the scripts use; an element put in between
  // shifts all that follow.
  void build() {
    Define_Prop_Sheet_(10, 20, 300, 200, 1, 1, "KONTURENPLOTS", 12, 1);
    Draw_Funny_Text_to_PS_(43, 139, "Extremalwerte zeichnen", 0, 2);                                // @0
    Add_Logical_Button_to_PS_(15, 128, 1, 0, &extremes, 0, 0, &_SYMBOLIC_YES_RASTER, &_SYMBOLIC_NO_RASTER);  // @1
    Add_Logical_Button_to_PS_(15, 104, 1, 6, &borders, 0, 0, &_SYMBOLIC_YES_RASTER, &_SYMBOLIC_NO_RASTER);   // @2
    Add_Float_to_PS_(194, 74, 1, "%1.0f", 1, 0, &decimals);                                          // @3
    // The -1 makes the list inactive, which a test below relies on.
    list = Add_Stringlist_to_PS_(168, 76, -1, 0, 6, 3, 3, &density);                                 // @4
    for (const char* entry : {"fein", "mittel", "grob"}) Fill_Stringlist_of_PS_(list, 0, entry);
    // The two choice buttons share one variable; this one stands for 2, the next for 1, so the
    // page starts with the next one chosen.
    Add_Alternativ_Button_to_PS_(95, 60, 1, 0, 1, 2, 0, &_SYMBOLIC_MORE_RASTER, &orientation);      // @5
    Add_Alternativ_Button_to_PS_(72, 60, 1, 0, 1, 1, 0, &_SYMBOLIC_MORE_RASTER, &orientation);      // @6
    // The table takes a number of its own, which is why its column is @8, yet "row 1" still means
    // the first text column.
    int table = Add_Tabel_to_PS_(0, 2, 0);                                                           // @7
    column = Add_Text_Column_to_Tabel_(16, 45, 1, table, 5);                                         // @8
    Fill_Text_Column_of_Tabel_(column, "one");
    Fill_Text_Column_of_Tabel_(column, "two");
    Add_Single_Button_to_PS_(26, 159, 1, 3, 0, &_SYMBOLIC_BREAK_RASTER, 0);                          // @9
    Add_Single_Button_to_PS_(220, 159, 1, 4, 0, &_SYMBOLIC_OK_RASTER, 0);                            // @10
    Prop_Sheet_Displacement_(&dx, &dy);
    Activate_Prop_Sheet_();
  }
};

TEST_F(ScriptTest, ValuesChangeUntilAnElementWithACodeIsUsed) {
  use_script(
      "# the person's session\n"
      "switch 1 off\n"
      "field 1 2.6\n"
      "choose @5\n"
      "row 1 1 \"  a\\\"b  \"\n"
      "move 12 -5\n"
      "switch 2 on\n"
      "press @10\n");
  Page page;
  page.build();
  // The lines before it touch elements without a code, so one call applies them all and returns
  // only at "switch 2 on". "press @10" stays for the second call below.
  EXPECT_EQ(Edit_Prop_Sheet_(), 6);  // the switch carrying code 6
  EXPECT_EQ(page.extremes, 0);
  // The field shows no decimals, but the variable gets the value as typed, not rounded to 3.
  EXPECT_EQ(page.decimals, 2.6);
  EXPECT_EQ(page.orientation, 2);
  // The text between the quotes has seven characters; the cut to five drops the two trailing
  // blanks and keeps the leading ones.
  EXPECT_STREQ(Get_Text_Column_of_Tabel_(page.column, 1), "  a\"b");  // cut to the width of 5
  EXPECT_EQ(page.dx, 12);
  EXPECT_EQ(page.dy, -5);
  EXPECT_EQ(page.borders, 1);
  EXPECT_EQ(Edit_Prop_Sheet_(), 4);
}

TEST_F(ScriptTest, InactiveAndUnfittingLinesAreReportedAndSkipped) {
  use_script(
      "list 1 2\n"          // inactive list
      "answer yes\n"        // not for a sheet
      "press 17\n"          // no element carries 17
      "field 3 1\n"         // only one field
      "bogus\n"             // not understood at all
      "code 1\n");
  Page page;
  page.build();
  testing::internal::CaptureStderr();
  // The first five lines give no code, so the call runs on to "code 1", which reports its number
  // without touching an element.
  EXPECT_EQ(Edit_Prop_Sheet_(), 1);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(page.density, 0);
  EXPECT_NE(err.find("script line 1 (list 1 2): list @4 is inactive"), std::string::npos) << err;
  for (const char* line : {"script line 2 ", "script line 3 ", "script line 4 ", "script line 5 (bogus): unknown"}) {
    EXPECT_NE(err.find(line), std::string::npos) << line << err;
  }
}

// Moves add up in int: a move whose sums leave int is refused as a script
// error and changes nothing; the moves before it stay.
TEST_F(ScriptTest, AMoveBeyondIntIsRefused) {
  use_script(
      "move 1000000000 -1000000000\n"
      "move 1000000000 -1000000000\n"
      "move 1000000000 0\n"     // right and the displacement would overflow
      "move 0 -1000000000\n"    // top and bottom would overflow
      "press @10\n");
  Page page;
  page.build();
  testing::internal::CaptureStderr();
  EXPECT_EQ(Edit_Prop_Sheet_(), 4);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(page.dx, 2000000000);
  EXPECT_EQ(page.dy, -2000000000);
  // The refused lines moved neither coordinate: both show the start value plus exactly two moves.
  EXPECT_EQ(vorkagui::g_gui.sheets.back().right, 300 + 2000000000);
  EXPECT_EQ(vorkagui::g_gui.sheets.back().top, 20 - 2000000000);
  for (const char* line : {"script line 3 (move 1000000000 0): move 1000000000 0 takes sheet \"KONTURENPLOTS\" beyond",
                           "script line 4 (move 0 -1000000000): "}) {
    EXPECT_NE(err.find(line), std::string::npos) << line << "\n" << err;
  }
}

TEST_F(ScriptTest, BadLinesAreNamedWhenTheScriptIsRead) {
  use_script("press 3\nswitch 1 maybe\nrow 1 0 unquoted\n");
  testing::internal::CaptureStderr();
  // Bad lines are dropped with a message and do not make the start fail.
  EXPECT_EQ(Init_Grafik_Mode_(0, nullptr), 0);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("script line 2 (switch 1 maybe): expected switch REF on|off"), std::string::npos) << err;
  EXPECT_NE(err.find("script line 3 (row 1 0 unquoted): expected row REF ROW \"TEXT\""), std::string::npos) << err;
}

// A script written on Windows: its lines end with CR LF, and the messages
// quote its lines as they quote those of the LF script.
TEST_F(ScriptTest, CrLfScriptReadsAsTheLfScript) {
  // The last line never closes its quote, so it fails while being split into words, whereas the
  // second and third fail on their operands. Each kind of message must come out without a CR.
  const char* const kLines[] = {"press 3", "switch 1 maybe", "row 1 0 unquoted", "row 1 0 \"open"};
  std::string messages[2];
  for (int crlf = 0; crlf < 2; ++crlf) {
    std::string script;
    for (const char* line : kLines) script += std::string(line) + (crlf ? "\r\n" : "\n");
    // Each pass starts from a fresh state, so the second reads its own script and not what the
    // first left behind.
    vorkagui::reset_state();
    use_script(script);
    testing::internal::CaptureStderr();
    EXPECT_EQ(Init_Grafik_Mode_(0, nullptr), 0);
    messages[crlf] = testing::internal::GetCapturedStderr();
  }
  EXPECT_NE(messages[0].find("script line 2 (switch 1 maybe): expected"), std::string::npos) << messages[0];
  EXPECT_EQ(messages[1], messages[0]);
}

TEST_F(ScriptTest, EndOfScriptCancelsTheSheet) {
  use_script("");
  Page page;
  page.build();
  testing::internal::CaptureStderr();
  // 3 is the code of the page's cancel button, @9.
  EXPECT_EQ(Edit_Prop_Sheet_(), 3);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("the script has ended"), std::string::npos);
}

TEST_F(ScriptTest, EndOfScriptWithoutCancelButtonEndsTheProgram) {
  use_script("");
  Define_Prop_Sheet_(0, 0, 10, 10, 1, 1, "OHNE", 2, 1);
  Add_Single_Button_to_PS_(1, 1, 1, 2, 0, &_SYMBOLIC_OK_RASTER, 0);
  // The call ends the process, so it runs as a death test in a child. The 3 is the exit status
  // here, not a button's code; the only button carries 2.
  EXPECT_EXIT(Edit_Prop_Sheet_(), testing::ExitedWithCode(3), "sheet \"OHNE\" has no cancel button");
}

TEST_F(ScriptTest, AnswersAndCancelBeforeAPoll) {
  use_script(
      "cancel before poll 2\n"
      "answer no\n"
      "cancel before poll 4\n"
      "answer yes\n");
  Define_Prop_Sheet_(0, 0, 308, 177, 0, 0, "", 2, 0);
  Add_Single_Button_to_PS_(258, 102, 1, 1, 0, &_SYMBOLIC_BREAK_RASTER, 0);
  Activate_Prop_Sheet_();
  std::vector<int> polls, answers;
  for (int i = 0; i < 5; ++i) {
    const int code = Quick_Check_Prop_Sheet_();
    polls.push_back(code);
    if (code >= 0) answers.push_back(Answer_is_Yes_(0));
  }
  // Poll 1 comes before the 2 asked for and gives -1; poll 2 returns the cancel code 1 and the
  // question takes "answer no". Poll 3 is again too early, poll 4 cancels and gets "answer yes",
  // and poll 5 finds the script used up.
  EXPECT_EQ(polls, (std::vector<int>{-1, 1, -1, 1, -1}));
  EXPECT_EQ(answers, (std::vector<int>{0, 1}));
}

TEST_F(ScriptTest, AQuestionWithoutItsAnswerLineIsAnsweredNo) {
  use_script("press 3\n");
  Init_Message_();
  Fill_Message_("abbrechen?");
  testing::internal::CaptureStderr();
  // The "press 3" line is not consumed by the question; it stays next in the script for a later
  // call.
  EXPECT_EQ(Answer_is_Yes_(0), 0);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("abbrechen?\n"), std::string::npos);
  EXPECT_NE(err.find("script line 1 (press 3) does not answer the question"), std::string::npos) << err;
}

TEST_F(ScriptTest, UnusedLinesAreReportedAtTheEnd) {
  use_script("answer yes\n");
  // Reads the script, so that there is a line left over when the graphics mode ends.
  Init_Grafik_Mode_(0, nullptr);
  testing::internal::CaptureStderr();
  Exit_Grafik_Mode_();
  EXPECT_NE(testing::internal::GetCapturedStderr().find("script line 1 (answer yes) was not used"),
            std::string::npos);
}

TEST_F(ScriptTest, RowTextsAreTypedInUtf8AndKeptInCp850) {
  use_script("row 1 0 \"Müll\"\npress 4\n");
  Page page;
  page.build();
  EXPECT_EQ(Edit_Prop_Sheet_(), 4);
  // The two UTF-8 bytes of the ü have become one CP850 byte, so the text of four characters fits
  // the column's width of 5.
  EXPECT_STREQ(Get_Text_Column_of_Tabel_(page.column, 0), "M\x81ll");
}

}  // namespace
