// window_backend_test.cpp — the window backend worked with real input events.
//
// The sheets are built here, in the test, as a program would; xdotool runs
// beside it and clicks and types into the window while Edit_Prop_Sheet_
// waits. Input is queued by the X server, so xdotool may act as soon as the
// window is there: the sheet takes it when it waits.
#include <unistd.h>

#include <future>
#include <memory>

#include "gui_test_fixture.h"
#include "x_session.h"

namespace {

using testing_support::RunResult;
using testing_support::XServer;

class WindowTest : public GuiTest {
 protected:
  // One server for the whole process: the layer keeps its display open.
  static void SetUpTestSuite() {
    GuiTest::SetUpTestSuite();
    server_ = new XServer(640, 480);
  }
  static void TearDownTestSuite() {
    delete server_;
    server_ = nullptr;
  }

  void SetUp() override {
    GuiTest::SetUp();
    if (!server_->ok()) GTEST_SKIP() << "no X server can be started: " << server_->why();
    setenv("DISPLAY", server_->display().c_str(), 1);
    alarm(120);  // a test whose input got lost must not wait for ever
    _NPIXEL_X = 640;
    _NPIXEL_Y = 480;
    char arg0[] = "vorkagui_test";
    char* argv[] = {arg0, nullptr};
    ASSERT_EQ(Init_Grafik_Mode_(1, argv), 0);
    ASSERT_STREQ(vorkagui::backend().name, "window");
    ZEBSetFrameTitle_("vorkagui window test");
    // A palette in which texts can be read on their backgrounds.
    const int palette[][3] = {{0, 0, 0},      {255, 255, 255}, {255, 255, 0},   {255, 0, 0},     {200, 200, 170},
                              {50, 50, 255},  {255, 255, 175}, {0, 0, 0},       {0, 0, 0},       {0, 0, 0},
                              {177, 139, 95}, {148, 116, 79},  {97, 76, 52},    {229, 175, 113}, {46, 36, 24}};
    for (int entry = 0; entry < 15; ++entry) pxSCR_(entry, palette[entry][0], palette[entry][1], palette[entry][2]);
  }
  void TearDown() override {
    alarm(0);
    GuiTest::TearDown();
    _NPIXEL_X = 309;
    _NPIXEL_Y = 178;
    unsetenv("DISPLAY");
  }

  /// Runs xdotool once per entry of `runs` beside the test, once the test
  /// window (%1) is there. ("type" takes the rest of its command line as
  /// text, so it ends a run.)
  std::future<bool> act(std::vector<std::vector<std::string>> runs) {
    return std::async(std::launch::async, [runs]() mutable {
      const std::string window = server_->wait_for_window("vorkagui window test");
      for (std::vector<std::string>& run : runs) {
        for (std::string& word : run) {
          if (word == "%1") word = window;
        }
        // Without a window manager nobody gives the window the keyboard.
        run.insert(run.begin(), {"windowfocus", "--sync", window});
        if (server_->run("xdotool", run).exit_code != 0) return false;
      }
      return true;
    });
  }

  static std::vector<std::string> click(int x, int y) {
    return {"mousemove", "--window", "%1", std::to_string(x), std::to_string(y), "click", "1", "sleep", "0.1"};
  }

  static XServer* server_;
};

XServer* WindowTest::server_ = nullptr;

TEST_F(WindowTest, SwitchesChoicesAndFieldsChangeTheCallersVariables) {
  int on = 0, group = 1;
  double typed = 7, stepped = 990;
  Define_Prop_Sheet_(20, 20, 320, 220, 1, 1, "ELEMENTE", 8, 1);
  Add_Logical_Button_to_PS_(40, 60, 1, 0, &on, 0, 0, &_SYMBOLIC_YES_RASTER, &_SYMBOLIC_NO_RASTER);
  Add_Alternativ_Button_to_PS_(80, 60, 1, 0, 1, 1, 0, &_SYMBOLIC_OK_RASTER, &group);
  Add_Alternativ_Button_to_PS_(110, 60, 1, 0, 1, 2, 0, &_SYMBOLIC_MORE_RASTER, &group);
  Add_Float_to_PS_(40, 100, 6, "%6.2f", 1, 0, &typed);
  const int field = Add_Float_to_PS_(40, 130, 5, "%5.0f", 1, 0, &stepped);
  Add_SingleStep_to_Float_(field, 1, 50, 1000);
  Add_Single_Button_to_PS_(250, 180, 1, 2, 0, &_SYMBOLIC_OK_RASTER, 0);
  Activate_Prop_Sheet_();
  auto person = act({click(50, 70), click(120, 70), click(60, 110), {"key", "ctrl+a", "type", "1,5"},
                      click(60, 140), {"key", "Up", "key", "Up", "sleep", "0.1"}, click(260, 190)});
  EXPECT_EQ(Edit_Prop_Sheet_(), 2);
  EXPECT_TRUE(person.get());
  EXPECT_EQ(on, 1);
  EXPECT_EQ(group, 2) << "the second choice button gave its value to the shared int";
  EXPECT_DOUBLE_EQ(typed, 1.5) << "a decimal comma is read as a point";
  EXPECT_DOUBLE_EQ(stepped, 1000) << "steps stop at the upper limit";
}

// A text typed into a number field is judged whole when the person is done
// with it (Enter): "4x44" is no number, not 4. A field with a range refuses
// what lies outside it. Either way the variable keeps its value and a
// message box says why; it closes with Enter.
TEST_F(WindowTest, RefusedNumbersKeepTheFormerValue) {
  struct Case {
    const char* typed;
    bool ranged;
    double kept;
  } const cases[] = {{"4x44", false, 7}, {"1e308", true, 7}, {"12", true, 12}};
  for (const Case& c : cases) {
    double value = 7;
    Define_Prop_Sheet_(20, 20, 320, 220, 1, 1, "ZAHL", 3, 1);
    const int field = Add_Float_to_PS_(40, 100, 6, "%6.2f", 1, 0, &value);
    if (c.ranged) Set_Range_of_Float_(field, 1, 1e6);
    Add_Single_Button_to_PS_(250, 180, 1, 2, 0, &_SYMBOLIC_OK_RASTER, 0);
    Activate_Prop_Sheet_();
    std::vector<std::vector<std::string>> steps = {click(60, 110), {"key", "ctrl+a", "type", c.typed},
                                                   {"key", "Return", "sleep", "0.3"}};
    if (c.kept != 12) steps.push_back({"key", "Return", "sleep", "0.1"});  // closes the message box
    steps.push_back(click(260, 190));
    auto person = act(steps);
    EXPECT_EQ(Edit_Prop_Sheet_(), 2) << c.typed;
    EXPECT_TRUE(person.get()) << c.typed;
    EXPECT_DOUBLE_EQ(value, c.kept) << c.typed;
    Undefine_Prop_Sheet_();
  }
}

// Tab away from a refused text gives the message and keeps the focus in the
// field: what is typed next, without a click, goes there.
TEST_F(WindowTest, TabFromARefusedNumberKeepsTheFocusInTheField) {
  double value = 7;
  Define_Prop_Sheet_(20, 20, 320, 220, 1, 1, "ZAHL", 3, 1);
  Add_Float_to_PS_(40, 100, 6, "%6.2f", 1, 0, &value);
  Add_Single_Button_to_PS_(250, 180, 1, 2, 0, &_SYMBOLIC_OK_RASTER, 0);
  Activate_Prop_Sheet_();
  auto person = act({click(60, 110), {"key", "ctrl+a", "type", "4x44"}, {"key", "Tab", "sleep", "0.3"},
                     {"key", "Return", "sleep", "0.3"},  // closes the message box
                     {"key", "ctrl+a", "type", "12"}, {"key", "Return", "sleep", "0.1"}, click(260, 190)});
  EXPECT_EQ(Edit_Prop_Sheet_(), 2);
  EXPECT_TRUE(person.get());
  EXPECT_DOUBLE_EQ(value, 12) << "the 12 typed after the refusal went elsewhere";
  Undefine_Prop_Sheet_();
}

TEST_F(WindowTest, InactiveElementsIgnoreThePersonUntilActivated) {
  Define_Prop_Sheet_(20, 20, 320, 220, 1, 1, "AKTIVITAET", 4, 1);
  const int later = Add_Single_Button_to_PS_(40, 60, -1, 3, 0, &_SYMBOLIC_MORE_RASTER, 0);
  Add_Single_Button_to_PS_(250, 180, 1, 2, 0, &_SYMBOLIC_OK_RASTER, 0);
  Activate_Prop_Sheet_();
  auto person = act({click(50, 70), click(260, 190)});
  EXPECT_EQ(Edit_Prop_Sheet_(), 2) << "the inactive button reported nothing";
  person.get();
  Change_Activity_PS_(later, 1);
  person = act({click(50, 70)});
  EXPECT_EQ(Edit_Prop_Sheet_(), 3);
  person.get();
}

// The rows show CP850 as UTF-8 and keep what is typed in CP850, counting
// characters, not bytes: a full row of umlauts takes no more. (Typed text is
// plain ASCII: xdotool types other characters by remapping keys, which a
// busy machine can get out of step.)
TEST_F(WindowTest, TableRowsKeepAtMostTheColumnWidthInCp850) {
  Define_Prop_Sheet_(20, 20, 420, 220, 1, 1, "FIRMENBEZEICHNUNG", 4, 1);
  const int table = Add_Tabel_to_PS_(0, 2, 0);
  const int column = Add_Text_Column_to_Tabel_(40, 60, 1, table, 5);
  Add_Single_Button_to_PS_(350, 180, 1, 4, 0, &_SYMBOLIC_OK_RASTER, 0);
  Fill_Text_Column_of_Tabel_(column, "abc");
  Fill_Text_Column_of_Tabel_(column, "Gr\x94\xE1" "e");
  Activate_Prop_Sheet_();
  auto person = act({click(50, 70), {"key", "ctrl+a", "type", "Groessenordnung"}, click(50, 90),
                     {"key", "End", "type", "xy"}, click(360, 190)});
  EXPECT_EQ(Edit_Prop_Sheet_(), 4);
  EXPECT_TRUE(person.get());
  EXPECT_STREQ(Get_Text_Column_of_Tabel_(column, 0), "Groes");
  EXPECT_STREQ(Get_Text_Column_of_Tabel_(column, 1), "Gr\x94\xE1" "e");
}

TEST_F(WindowTest, ListPickedFromItsDropDownReportsItsCode) {
  int selected = 0;
  Define_Prop_Sheet_(20, 20, 320, 220, 1, 1, "LISTE", 2, 1);
  const int list = Add_Stringlist_to_PS_(40, 60, 1, 7, 6, 3, 3, &selected);
  for (const char* entry : {"fein", "mittel", "grob"}) Fill_Stringlist_of_PS_(list, 0, entry);
  Activate_Prop_Sheet_();
  auto person = act({click(60, 70), {"sleep", "0.3", "key", "Down", "key", "Down", "key", "Return"}});
  EXPECT_EQ(Edit_Prop_Sheet_(), 7);
  person.get();
  EXPECT_EQ(selected, 2);
}

TEST_F(WindowTest, DraggingTheTitleBarMovesTheSheetAndReportsTheDisplacement) {
  int dx = 99, dy = 99;
  Define_Prop_Sheet_(100, 100, 300, 250, 1, 1, "VERSCHIEBEN", 2, 1);
  Add_Single_Button_to_PS_(250, 210, 1, 2, 0, &_SYMBOLIC_OK_RASTER, 0);
  Prop_Sheet_Displacement_(&dx, &dy);
  EXPECT_EQ(dx, 0);
  Activate_Prop_Sheet_();
  auto person = act({{"mousemove", "--window", "%1", "150", "110", "mousedown", "1", "sleep", "0.1", "mousemove",
                     "--window", "%1", "170", "120", "sleep", "0.1", "mousemove", "--window", "%1", "200", "140",
                     "sleep", "0.1", "mouseup", "1", "sleep", "0.1", "mousemove", "--window", "%1", "310", "260",
                     "click", "1"}});
  EXPECT_EQ(Edit_Prop_Sheet_(), 2) << "the OK button moved with its sheet";
  person.get();
  EXPECT_EQ(dx, 50);
  EXPECT_EQ(dy, 30);
  EXPECT_EQ(vorkagui::g_gui.sheets.back().left, 150);
}

TEST_F(WindowTest, QuickCheckNeverWaitsAndPicksUpTheCancelButton) {
  Define_Prop_Sheet_(0, 0, 308, 177, 0, 0, "", 2, 0);
  Add_Single_Button_to_PS_(258, 102, 1, 1, 0, &_SYMBOLIC_BREAK_RASTER, 0);
  Draw_Busy_(0, 258, 77);
  Activate_Prop_Sheet_();
  EXPECT_EQ(Quick_Check_Prop_Sheet_(), -1);
  ASSERT_TRUE(act({click(268, 112)}).get());
  int code = -1;
  for (int poll = 0; poll < 50 && code < 0; ++poll) {
    code = Quick_Check_Prop_Sheet_();
    if (code < 0) usleep(100000);
  }
  EXPECT_EQ(code, 1);
  EXPECT_EQ(Quick_Check_Prop_Sheet_(), -1) << "a press is picked up once";
}

TEST_F(WindowTest, QuestionsAreAnsweredWithTheMouseOrTheKeyboard) {
  struct Case {
    std::vector<std::string> steps;
    int answer;
  } const cases[] = {{{"key", "j"}, 1}, {{"key", "n"}, 0}, {{"key", "Escape"}, 0}, {{"key", "Return"}, 1}};
  for (const Case& c : cases) {
    Init_Message_();
    Fill_Message_("Planerzeugung");
    Fill_Message_("abbrechen?");
    auto person = act({c.steps});
    EXPECT_EQ(Answer_is_Yes_(0), c.answer) << c.steps.back();
    person.get();
  }
}

// Two nested sheets removed between two calls that show the window: their
// views go while FLTK looks for a new focus, and must not reach the freed
// elements on the way (a use after free that AddressSanitizer reports).
TEST_F(WindowTest, NestedSheetsRemovedTogetherLeaveNothingBehind) {
  double value = 1;
  Define_Prop_Sheet_(20, 20, 320, 220, 1, 1, "UNTEN", 2, 1);
  Add_Single_Button_to_PS_(40, 60, 1, 2, 0, &_SYMBOLIC_MORE_RASTER, 0);
  Activate_Prop_Sheet_();
  EXPECT_EQ(Quick_Check_Prop_Sheet_(), -1);
  Define_Prop_Sheet_(60, 60, 300, 200, 1, 1, "OBEN", 2, 1);
  Add_Float_to_PS_(80, 100, 5, "%5.1f", 1, 0, &value);
  Activate_Prop_Sheet_();
  EXPECT_EQ(Quick_Check_Prop_Sheet_(), -1);
  Undefine_Prop_Sheet_();
  Undefine_Prop_Sheet_();
  Init_Message_();
  Fill_Message_("weiter?");
  auto person = act({{"key", "j"}});
  EXPECT_EQ(Answer_is_Yes_(0), 1);
  EXPECT_TRUE(person.get());
}

// Tab follows the elements' places on the sheet, row by row and left to
// right, not the order they were added, and wraps at both ends; the focus
// starts on the first element so placed. Each step goes on from the
// element the step before used.
TEST_F(WindowTest, TabFollowsThePlacesOfTheElementsAndWraps) {
  Define_Prop_Sheet_(20, 20, 320, 220, 1, 1, "REIHENFOLGE", 4, 1);
  Add_Single_Button_to_PS_(200, 60, 1, 3, 0, &_SYMBOLIC_MORE_RASTER, 0);
  Add_Single_Button_to_PS_(250, 180, 1, 5, 0, &_SYMBOLIC_OK_RASTER, 0);
  Add_Single_Button_to_PS_(40, 120, 1, 4, 0, &_SYMBOLIC_MORE_RASTER, 0);
  Add_Single_Button_to_PS_(40, 62, 1, 2, 0, &_SYMBOLIC_MORE_RASTER, 0);  // a row with the first one
  Activate_Prop_Sheet_();
  struct Step {
    const char* key;  // before Enter; "" none
    int code;         // of the element Enter uses
  } const steps[] = {{"", 2}, {"Tab", 3}, {"Tab", 4}, {"Tab", 5}, {"Tab", 2}, {"shift+Tab", 5}};
  for (const Step& step : steps) {
    std::vector<std::string> run = {"sleep", "0.1"};
    if (*step.key != '\0') run.insert(run.end(), {"key", step.key});
    run.insert(run.end(), {"key", "Return"});
    auto person = act({run});
    EXPECT_EQ(Edit_Prop_Sheet_(), step.code) << step.key;
    EXPECT_TRUE(person.get());
  }
}

// A switch that is on shows whether it has the focus: its picture with the
// focus differs from its picture without.
TEST_F(WindowTest, FocusCanBeSeenOnASwitchThatIsOn) {
  int on = 1;
  Define_Prop_Sheet_(20, 20, 320, 220, 1, 1, "FOKUS", 2, 1);
  Add_Logical_Button_to_PS_(40, 60, 1, 0, &on, 0, 0, &_SYMBOLIC_YES_RASTER, &_SYMBOLIC_NO_RASTER);
  Add_Single_Button_to_PS_(250, 180, 1, 2, 0, &_SYMBOLIC_OK_RASTER, 0);
  Activate_Prop_Sheet_();
  std::string focused, unfocused;
  auto person = std::async(std::launch::async, [&] {
    const std::string window = server_->wait_for_window("vorkagui window test");
    auto picture = [&] {
      return server_->run("import", {"-window", window, "-crop", "20x20+40+60", "-depth", "8", "txt:-"}).out;
    };
    server_->run("xdotool", {"windowfocus", "--sync", window, "sleep", "0.3"});
    focused = picture();
    server_->run("xdotool", {"windowfocus", "--sync", window, "key", "Tab", "sleep", "0.3"});
    unfocused = picture();
    return server_->run("xdotool", {"windowfocus", "--sync", window, "key", "Return"}).exit_code == 0;
  });
  EXPECT_EQ(Edit_Prop_Sheet_(), 2) << "Tab took the focus to OK";
  EXPECT_TRUE(person.get());
  ASSERT_FALSE(focused.empty());
  EXPECT_NE(focused, unfocused) << "the focus on the switch cannot be seen";
  EXPECT_EQ(on, 1);
}

}  // namespace
