// terminal_backend_win_test.cpp — the terminal backend and the Windows
// console: who counts as a person at the keyboard, and Ctrl-C, as far as it
// can be checked without a console.
#include <fcntl.h>
#include <io.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "gui_test_fixture.h"
#include "terminal_console_win.h"
#include "terminal_io.h"

namespace {

// Standard input, as handle and as the C runtime's descriptor 0, read from
// `source` for as long as the object lives.
class StandardInput {
 public:
  explicit StandardInput(HANDLE source) : saved_handle_(GetStdHandle(STD_INPUT_HANDLE)), saved_fd_(_dup(0)) {
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(source), _O_RDONLY | _O_BINARY);
    _dup2(fd, 0);
    _close(fd);
    SetStdHandle(STD_INPUT_HANDLE, reinterpret_cast<HANDLE>(_get_osfhandle(0)));
    std::clearerr(stdin);
  }
  ~StandardInput() {
    _dup2(saved_fd_, 0);
    _close(saved_fd_);
    SetStdHandle(STD_INPUT_HANDLE, saved_handle_);
    std::clearerr(stdin);
  }
  StandardInput(const StandardInput&) = delete;
  StandardInput& operator=(const StandardInput&) = delete;

 private:
  HANDLE saved_handle_;
  int saved_fd_;
};

HANDLE open_nul() {
  return CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
}

// The reading end of a pipe that holds `bytes` and is closed behind them.
HANDLE pipe_holding(const std::string& bytes) {
  HANDLE read_end = nullptr, write_end = nullptr;
  if (!CreatePipe(&read_end, &write_end, nullptr, 4096)) return INVALID_HANDLE_VALUE;
  DWORD written = 0;
  WriteFile(write_end, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  CloseHandle(write_end);
  return read_end;
}

class ConsoleTest : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    start_terminal();
  }

  // The terminal backend with a sheet whose cancel button has code 1.
  void start_terminal() {
    char arg0[] = "plotgen";
    char* argv[] = {arg0, nullptr};
    ASSERT_EQ(Init_Grafik_Mode_(1, argv), 0);
    ASSERT_STREQ(vorkagui::backend().name, "terminal");
    Define_Prop_Sheet_(0, 0, 308, 177, 0, 0, "", 2, 0);
    Add_Single_Button_to_PS_(258, 102, 1, 1, 0, &_SYMBOLIC_BREAK_RASTER, 0);
    Activate_Prop_Sheet_();
  }
};

// The C runtime calls NUL a terminal (a character device); only the console
// API tells that nobody types there. A pipe holding an answer must not be
// read as one either: the question is answered "no" without reading.
TEST_F(ConsoleTest, NulAndAPipeAreNoPersonAtTheKeyboard) {
  const struct {
    const char* name;
    HANDLE source;
  } cases[] = {{"NUL", open_nul()}, {"pipe", pipe_holding("j\r\nj\r\n")}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NE(c.source, INVALID_HANDLE_VALUE);
    StandardInput input(c.source);
    EXPECT_FALSE(vorkagui::input_is_terminal());
    Init_Message_();
    Fill_Message_("abbrechen?");
    testing::internal::CaptureStderr();
    EXPECT_EQ(Answer_is_Yes_(0), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "abbrechen?\n-> nein\n");
    testing::internal::CaptureStderr();
    EXPECT_EQ(Edit_Prop_Sheet_(), 1);  // cancelled, not worked from the pipe
    EXPECT_NE(testing::internal::GetCapturedStderr().find("no window, no script"), std::string::npos);
    CloseHandle(c.source);
  }
}

// The handler is registered while the terminal backend runs, and only then:
// a handler left behind would swallow the Ctrl-C of a later program phase.
TEST_F(ConsoleTest, TheControlHandlerIsRegisteredWhileTheBackendRuns) {
  ASSERT_TRUE(SetConsoleCtrlHandler(vorkagui::console_control_event, FALSE));  // it was there
  ASSERT_TRUE(SetConsoleCtrlHandler(vorkagui::console_control_event, TRUE));
  Exit_Grafik_Mode_();
  EXPECT_FALSE(SetConsoleCtrlHandler(vorkagui::console_control_event, FALSE));
}

// The first press is kept for the next poll; a second one before that is
// left to the default handler, which ends the program, as on Linux.
TEST_F(ConsoleTest, ASecondPressBeforeThePickupEndsTheProgram) {
  EXPECT_EQ(vorkagui::console_control_event(CTRL_C_EVENT), TRUE);
  EXPECT_EQ(vorkagui::console_control_event(CTRL_C_EVENT), FALSE);
  EXPECT_EQ(Quick_Check_Prop_Sheet_(), 1);
  EXPECT_EQ(vorkagui::console_control_event(CTRL_BREAK_EVENT), TRUE);
  EXPECT_EQ(Quick_Check_Prop_Sheet_(), 1);
  EXPECT_EQ(Quick_Check_Prop_Sheet_(), -1);
}

// Closing the console window or logging off is no Ctrl-C: declined, so the
// system ends the program, and no press is counted.
TEST_F(ConsoleTest, OtherConsoleEventsAreNoPress) {
  for (DWORD event : {DWORD{CTRL_CLOSE_EVENT}, DWORD{CTRL_LOGOFF_EVENT}, DWORD{CTRL_SHUTDOWN_EVENT}}) {
    EXPECT_EQ(vorkagui::console_control_event(event), FALSE) << event;
  }
  EXPECT_EQ(Quick_Check_Prop_Sheet_(), -1);
}

// A press the program did not pick up before the backend stopped is gone
// when it starts again.
TEST_F(ConsoleTest, APressIsForgottenWhenTheBackendStops) {
  vorkagui::console_control_event(CTRL_C_EVENT);
  Exit_Grafik_Mode_();
  vorkagui::reset_state();
  start_terminal();
  EXPECT_EQ(Quick_Check_Prop_Sheet_(), -1);
}

}  // namespace
