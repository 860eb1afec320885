// terminal_backend_pty_test.cpp — the terminal backend on a real pseudo
// terminal (Linux only: Windows has no pseudo terminal to type at).
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

#include "console.h"
#include "gui_test_fixture.h"

namespace {

// Everything a child on a pseudo terminal shows until it ends, after `typed`
// was written to it; the child's exit status in `status`.
std::string shown_on_pty(int master, pid_t pid, const char* typed, int* status) {
  EXPECT_EQ(write(master, typed, strlen(typed)), static_cast<ssize_t>(strlen(typed)));
  std::string shown;
  char buffer[256];
  for (;;) {
    pollfd p = {master, POLLIN, 0};
    if (poll(&p, 1, 10000) <= 0) break;
    const ssize_t n = read(master, buffer, sizeof buffer);
    if (n <= 0) break;  // EIO: the child has gone
    shown.append(buffer, static_cast<size_t>(n));
  }
  waitpid(pid, status, 0);
  close(master);
  return shown;
}

// In a child on the pseudo terminal: the terminal backend chosen as a
// person would have it, and plotgen's progress window (a busy indicator, its
// cancel button and a job label) shown on it.
void show_progress_window() {
  for (const char* name : {"VORKAGUI_SCRIPT", "VORKAGUI_TRACE", "VORKAGUI_BACKEND"}) unsetenv(name);
  vorkagui::reset_state();
  Init_Grafik_Mode_(0, nullptr);
  Define_Prop_Sheet_(0, 0, 308, 177, 0, 0, "", 2, 0);
  Add_Single_Button_to_PS_(258, 102, 1, 1, 0, &_SYMBOLIC_BREAK_RASTER, 0);
  Draw_Busy_(0, 258, 77);
  Activate_Prop_Sheet_();
  Draw_Funny_Text_to_PS_(91, 156, "Grundri\xE1 EG", 0, 2);
  pxFlsh_();
}

// The listing of a sheet at the terminal: no button shows words in a window,
// so each says what it does (the purpose its code was given, else what its
// picture means), and the picture that reports code 1 is listed with its own.
TEST(TerminalOnPty, ButtonsSayWhatTheyDoAndTheClickablePictureIsListed) {
  int master = -1;
  const pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    for (const char* name : {"VORKAGUI_SCRIPT", "VORKAGUI_TRACE", "VORKAGUI_BACKEND"}) unsetenv(name);
    vorkagui::reset_state();
    Init_Grafik_Mode_(0, nullptr);
    Define_Prop_Sheet_(178, 145, 462, 334, 1, 1, "Q5-ORVA PLAN-EIGENSCHAFTEN", 8, 1);
    Draw_RPC_File_("#PLTCALL.RPC", 194, 201);
    Add_Single_Button_to_PS_(424, 241, 1, 2, 0, &_SYMBOLIC_MORE_RASTER, 0);
    Add_Single_Button_to_PS_(423, 306, 1, 3, 0, &_SYMBOLIC_OK_RASTER, 0);
    Add_Single_Button_to_PS_(193, 306, 1, 5, 0, &_SYMBOLIC_BREAK_RASTER, 0);
    Add_Single_Button_to_PS_(424, 189, 1, 8, 0, &_SYMBOLIC_MORE_RASTER, 0);
    Set_Purpose_of_Code_(1, "\x94" "ffnet SYSTEM-PLOTS");
    Set_Purpose_of_Code_(3, "OK (weiter zum Speichern)");
    Set_Purpose_of_Code_(8, "\x94" "ffnet FIRMENBEZEICHNUNG");
    Activate_Prop_Sheet_();
    _exit(Edit_Prop_Sheet_());
  }
  int status = 0;
  const std::string shown = shown_on_pty(master, pid, "code 1\n", &status);
  ASSERT_TRUE(WIFEXITED(status)) << shown;
  EXPECT_EQ(WEXITSTATUS(status), 1) << shown;
  for (const char* line : {
           "@0 button 1 code 2: öffnet eine weitere Seite\r\n",
           "@1 button 2 code 3: OK (weiter zum Speichern)\r\n",
           "@2 button 3 code 5: Abbrechen\r\n",
           "@3 button 4 code 8: öffnet FIRMENBEZEICHNUNG\r\n",
           "picture \"#PLTCALL.RPC\" code 1: öffnet SYSTEM-PLOTS\r\n",
       }) {
    EXPECT_NE(shown.find(line), std::string::npos) << line << "\n" << shown;
  }
}

// A real terminal: the progress line and the question appear on it, and the
// answer typed there counts.
TEST(TerminalOnPty, ProgressLineAndQuestionOnTheTerminal) {
  struct Case {
    const char* typed;
    int answer;
  };
  for (const Case& c : {Case{"j\n", 1}, Case{"x\nnein\n", 0}}) {
    int master = -1;
    const pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      show_progress_window();
      Show_Busy_(0, 0);
      Init_Message_();
      Fill_Message_("abbrechen?");
      _exit(Answer_is_Yes_(0) == 1 ? 10 : 11);
    }
    int status = 0;
    const std::string shown = shown_on_pty(master, pid, c.typed, &status);
    ASSERT_TRUE(WIFEXITED(status)) << shown;
    EXPECT_EQ(WEXITSTATUS(status), c.answer == 1 ? 10 : 11) << shown;
    EXPECT_NE(shown.find("/ Grundriß EG"), std::string::npos) << shown;  // second step of the bar
    EXPECT_NE(shown.find("abbrechen?"), std::string::npos) << shown;
    EXPECT_NE(shown.find("[j/n] "), std::string::npos) << shown;
  }
}

// A message the program prints while the progress line is on the terminal
// starts a line of its own, on standard output as on standard error; the
// progress line comes back below it.
TEST(TerminalOnPty, MessagesStartALineOfTheirOwnBesideTheProgressLine) {
  int master = -1;
  const pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    show_progress_window();
    print_cp850_line("Formatfehler: JOB -> Typ");
    std::fflush(stdout);
    Show_Busy_(0, 0);
    write_cp850(stderr, "Formatfehler: Conturenplots -> Werte\n");
    Exit_Grafik_Mode_();
    std::fflush(stdout);
    _exit(0);
  }
  int status = 0;
  const std::string shown = shown_on_pty(master, pid, "", &status);
  ASSERT_TRUE(WIFEXITED(status)) << shown;
  EXPECT_NE(shown.find("| Grundriß EG\r\nFormatfehler: JOB -> Typ\r\n"), std::string::npos) << shown;
  EXPECT_NE(shown.find("/ Grundriß EG\r\nFormatfehler: Conturenplots -> Werte\r\n"), std::string::npos) << shown;
}

}  // namespace
