// terminal_backend_test.cpp — no script: terminal, Ctrl-C, and nobody there.
#include <csignal>

#include "gui_test_fixture.h"
#ifdef _WIN32
#include "terminal_console_win.h"
#endif

namespace {

// Ctrl-C as the terminal backend receives it: a signal on Linux; on Windows
// the console's control handler, called here directly, since a test program
// usually has no console to press it in.
void press_ctrl_c() {
#ifdef _WIN32
  vorkagui::console_control_event(CTRL_C_EVENT);
#else
  std::raise(SIGINT);
#endif
}

// What the terminal backend writes to redirected standard error: the UTF-8
// text on Linux; on Windows the CP850 bytes the system's programs write.
#ifdef _WIN32
constexpr char kGroesse[] = "Gr\x94\xE1" "e";
#else
constexpr char kGroesse[] = "Größe";
#endif

class TerminalTest : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    char arg0[] = "plotgen";
    char* argv[] = {arg0, nullptr};
    ASSERT_EQ(Init_Grafik_Mode_(1, argv), 0);
    Define_Prop_Sheet_(0, 0, 308, 177, 0, 0, "", 2, 0);
    Add_Single_Button_to_PS_(258, 102, 1, 1, 0, &_SYMBOLIC_BREAK_RASTER, 0);
    Activate_Prop_Sheet_();
  }
};

TEST_F(TerminalTest, WithoutKeyboardAQuestionIsAnsweredNo) {
  Init_Message_();
  Fill_Message_("Planerzeugung");
  Fill_Message_("abbrechen?");
  testing::internal::CaptureStderr();
  EXPECT_EQ(Answer_is_Yes_(0), 0);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Planerzeugung\nabbrechen?\n-> nein\n");
}

TEST_F(TerminalTest, CtrlCPressesTheCancelButtonAtTheNextPoll) {
  EXPECT_EQ(Quick_Check_Prop_Sheet_(), -1);
  press_ctrl_c();
  EXPECT_EQ(Quick_Check_Prop_Sheet_(), 1);
  testing::internal::CaptureStderr();
  EXPECT_EQ(Answer_is_Yes_(0), 1);  // no keyboard: the Ctrl-C was the confirmation
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(Quick_Check_Prop_Sheet_(), -1);  // a press is picked up once
  testing::internal::CaptureStderr();
  EXPECT_EQ(Answer_is_Yes_(0), 0);
  testing::internal::GetCapturedStderr();
}

TEST_F(TerminalTest, MessagesGoToStandardErrorOneLineEach) {
  Init_Message_();
  Fill_Message_("Fehler beim Aufruf\ndes Druckprogramms !!!");
  Fill_Message_("Gr\x94\xE1" "e");
  testing::internal::CaptureStderr();
  Draw_Message_();
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Fehler beim Aufruf\ndes Druckprogramms !!!\n" + std::string(kGroesse) + "\n");
}

TEST_F(TerminalTest, ASheetNobodyCanWorkIsCancelledAtOnce) {
  testing::internal::CaptureStderr();
  EXPECT_EQ(Edit_Prop_Sheet_(), 1);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("no window, no script"), std::string::npos);
}

TEST_F(TerminalTest, AnUnknownBackendFailsTheStart) {
  vorkagui::reset_state();
  testing_support::set_env("VORKAGUI_BACKEND", "hologram");
  testing::internal::CaptureStderr();
  EXPECT_EQ(Init_Grafik_Mode_(0, nullptr), 1);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("unknown backend \"hologram\""), std::string::npos);
  testing_support::unset_env("VORKAGUI_BACKEND");
}

}  // namespace
