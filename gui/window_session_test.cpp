// window_session_test.cpp — the pending code and refusal of the window
// backends, on a toolkit that only writes down what it is asked to do.
#include "window_session.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace vorkagui {
namespace {

// What the fake toolkit did, one letter a call: s sync, w wait, c check,
// o asked whether open, b a box shown (with its first line in brackets).
std::string g_log;
bool g_open = true;
std::function<void()> g_person;  // what the person does while the toolkit waits or checks

const WindowToolkit kFake = {
    [] { g_log += 's'; },
    [] {
      g_log += 'w';
      if (g_person) g_person();
    },
    [] {
      g_log += 'c';
      if (g_person) g_person();
    },
    [] {
      g_log += 'o';
      return g_open;
    },
    [](const std::vector<std::string>& lines, BoxKind kind) {
      static const char* const kKinds[] = {"b", "e", "q"};
      g_log += std::string(kKinds[static_cast<int>(kind)]) + "[" + (lines.empty() ? std::string() : lines[0]) + "]";
      return kind == BoxKind::kQuestion ? 1 : 0;
    },
};

class WindowSessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_log.clear();
    g_open = true;
    g_person = nullptr;
    sheet_.serial = 2;
    other_.serial = 1;
  }
  void TearDown() override { g_person = nullptr; }

  WindowSession session_;
  Sheet sheet_, other_;
};

TEST_F(WindowSessionTest, EditWaitsForACodeOfItsSheetTheFirstUseCounting) {
  g_person = [&] {
    note_code(session_, sheet_.serial, 0);  // reports nothing
    note_code(session_, sheet_.serial, 5);
    note_code(session_, sheet_.serial, 7);  // while 5 is pending: lost
    g_person = nullptr;
  };
  EXPECT_EQ(edit_in_windows(session_, kFake, sheet_), 5);
  EXPECT_EQ(g_log, "sow");
  g_log.clear();
  EXPECT_EQ(quick_check_in_windows(session_, kFake, sheet_), -1) << "picked up once only";
  EXPECT_EQ(g_log, "sc") << "never waits";
}

TEST_F(WindowSessionTest, ACodeIsPickedUpOnlyByItsSheet) {
  note_code(session_, other_.serial, 9);
  EXPECT_EQ(quick_check_in_windows(session_, kFake, sheet_), -1);
  note_code(session_, sheet_.serial, 5);  // the first use is still pending
  EXPECT_EQ(quick_check_in_windows(session_, kFake, other_), 9);
  EXPECT_EQ(quick_check_in_windows(session_, kFake, sheet_), -1) << "a use while another was pending is lost";
}

TEST_F(WindowSessionTest, ACodeOfASheetThatIsGoneIsForgotten) {
  std::deque<Sheet> sheets(1);
  sheets[0].serial = sheet_.serial;
  note_code(session_, other_.serial, 9);
  forget_gone_sheets(session_, sheets);
  note_code(session_, sheet_.serial, 5);
  EXPECT_EQ(quick_check_in_windows(session_, kFake, sheet_), 5);
  note_code(session_, sheet_.serial, 6);
  forget_gone_sheets(session_, sheets);  // still there: kept
  EXPECT_EQ(quick_check_in_windows(session_, kFake, sheet_), 6);
}

// Main page -> sub-page -> its sub-page: each page closing hands the focus
// back to the control that opened it; a page gone forgets its control.
TEST_F(WindowSessionTest, TheControlUsedLastIsKeptPerSheetUntilTheSheetIsGone) {
  EXPECT_EQ(used_control(session_, sheet_.serial), -1) << "nothing used yet";
  note_used(session_, other_.serial, 4);
  note_used(session_, sheet_.serial, 2);
  note_used(session_, sheet_.serial, 7);  // the later use is where the person is
  EXPECT_EQ(used_control(session_, other_.serial), 4);
  EXPECT_EQ(used_control(session_, sheet_.serial), 7);
  std::deque<Sheet> sheets(1);
  sheets[0].serial = other_.serial;
  forget_gone_sheets(session_, sheets);
  EXPECT_EQ(used_control(session_, other_.serial), 4);
  EXPECT_EQ(used_control(session_, sheet_.serial), -1) << "a new sheet of that serial starts afresh";
}

TEST_F(WindowSessionTest, ARefusalIsShownOnceBeforeTheNextAnswer) {
  struct Case {
    const char* call;
    std::function<void(WindowSession&)> run;
    const char* log;
  } const cases[] = {
      {"edit",
       [&](WindowSession& s) {
         note_code(s, sheet_.serial, 5);
         edit_in_windows(s, kFake, sheet_);
       },
       "sb[zu gro\xE1]"},
      {"quick check", [&](WindowSession& s) { quick_check_in_windows(s, kFake, sheet_); }, "scb[zu gro\xE1]"},
      {"question", [](WindowSession& s) { answer_in_windows(s, kFake, {"Abbrechen?"}); },
       "sb[zu gro\xE1]q[Abbrechen?]"},
      {"message", [](WindowSession& s) { message_in_windows(s, kFake, {"Fertig"}, MessageKind::kNote); },
       "sb[zu gro\xE1]b[Fertig]"},
      // An error keeps its kind to the toolkit's box, which shows its icon.
      {"error", [](WindowSession& s) { message_in_windows(s, kFake, {"Dateifehler"}, MessageKind::kError); },
       "sb[zu gro\xE1]e[Dateifehler]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    WindowSession session;
    g_log.clear();
    note_refusal(session, {"zu gro\xE1", "Wert zwischen 1 und 9"});
    c.run(session);
    EXPECT_EQ(g_log, c.log);
    g_log.clear();
    message_in_windows(session, kFake, {"danach"}, MessageKind::kNote);
    EXPECT_EQ(g_log, "sb[danach]") << "shown twice";
  }
}

// A value refused while the edit waits is explained before the code used
// with it is answered.
TEST_F(WindowSessionTest, ARefusalDuringTheEditIsShownBeforeItsCode) {
  g_person = [&] {
    note_refusal(session_, {"nicht erlaubt"});
    note_code(session_, sheet_.serial, 5);
    g_person = nullptr;
  };
  EXPECT_EQ(edit_in_windows(session_, kFake, sheet_), 5);
  EXPECT_EQ(g_log, "sowb[nicht erlaubt]");
}

TEST_F(WindowSessionTest, AnEditWhoseWindowIsGoneGivesUpWithTheCancelButtonsCode) {
  Element cancel;
  cancel.kind = Kind::kButton;
  cancel.picture = &_SYMBOLIC_BREAK_RASTER;
  cancel.code = 3;
  sheet_.elements.push_back(cancel);
  g_open = false;
  testing::internal::CaptureStderr();
  EXPECT_EQ(edit_in_windows(session_, kFake, sheet_), 3);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("the window is gone"), std::string::npos);
  EXPECT_EQ(g_log, "so");
}

TEST_F(WindowSessionTest, ProgressBringsTheWindowsInLineAndHandlesTheirEvents) {
  progress_in_windows(kFake);
  EXPECT_EQ(g_log, "sc");
}

// What using an element does, the same for every window toolkit: the value
// it changes, the box it shows, the code it leaves pending.
TEST_F(WindowSessionTest, UsingAnElementChangesItsValueShowsItsHelpAndNotesItsCode) {
  struct Case {
    const char* what;
    Kind kind;
    int activity, before, choice;
    const char* key;
    bool used;
    int after;
    const char* log;
  };
  const Case cases[] = {
      {"a switch that is off", Kind::kSwitch, 1, 0, 0, "", true, 1, ""},
      {"a switch that is on", Kind::kSwitch, 1, 1, 0, "", true, 0, ""},
      {"a choice button", Kind::kChoice, 1, 2, 4, "", true, 4, ""},
      {"a button", Kind::kButton, 1, 2, 4, "", true, 2, ""},
      {"a help button with a text", Kind::kHelp, 1, 2, 0, "PPS:GLOBAL", true, 2,
       "b[Planeigenschaften aller Plotarten.\n"},
      {"a help button without one", Kind::kHelp, 1, 2, 0, "NO:SUCH", true, 2, "b[Hilfe zum Stichwort]"},
      {"a switch not shown", Kind::kSwitch, -1, 0, 0, "", false, 0, ""},
      {"a help button not shown", Kind::kHelp, -1, 2, 0, "PPS:GLOBAL", false, 2, ""},
  };
  for (const Case& c : cases) {
    g_log.clear();
    session_ = WindowSession{};
    int value = c.before;
    Element e;
    e.kind = c.kind;
    e.activity = c.activity;
    e.int_value = c.kind == Kind::kHelp || c.kind == Kind::kButton ? nullptr : &value;
    e.choice_value = c.choice;
    e.text = c.key;
    e.code = 6;
    EXPECT_EQ(use_element(session_, kFake, sheet_.serial, e), c.used) << c.what;
    EXPECT_EQ(value, c.after) << c.what;
    const std::string box = c.log;  // the start of the one box shown; empty: none
    if (box.empty()) {
      EXPECT_EQ(g_log, "") << c.what;
    } else {
      EXPECT_EQ(g_log.substr(0, box.size()), box) << c.what;
    }
    EXPECT_EQ(session_.pending_code, c.used ? 6 : 0) << c.what;
    EXPECT_EQ(session_.pending_serial, c.used ? sheet_.serial : 0) << c.what;
  }
}

// A backend's calls reach its one session and toolkit.
struct FakeWindows {
  static WindowSession& session() {
    static WindowSession one;
    return one;
  }
  static const WindowToolkit& toolkit() { return kFake; }
};
void fake_start() { g_log += "start"; }
void fake_stop() { g_log += "stop"; }

// A help button whose keyword is blank shows the help of the sheet it is on.
TEST_F(WindowSessionTest, ABlankHelpKeywordShowsTheHelpOfItsSheet) {
  Sheet page;
  page.serial = 3;
  page.title = "PLANEIGENSCHAFTEN";
  g_gui.sheets.push_back(page);
  Element e;
  e.kind = Kind::kHelp;
  e.text = std::string(22, ' ');
  EXPECT_TRUE(use_element(session_, kFake, page.serial, e));
  reset_state();
  EXPECT_EQ(g_log.substr(0, 12), "b[Plangr\x94\xE1" "e:");
}

TEST_F(WindowSessionTest, TheBackendsCallsGoToItsSessionAndToolkit) {
  constexpr Backend backend = windows_backend<FakeWindows>(fake_start, fake_stop);
  EXPECT_STREQ(backend.name, "window");
  backend.start();
  backend.stop();
  EXPECT_EQ(g_log, "startstop");
  g_log.clear();
  g_person = [&] {
    note_code(FakeWindows::session(), sheet_.serial, 4);
    g_person = nullptr;
  };
  EXPECT_EQ(backend.edit(sheet_), 4);
  EXPECT_EQ(backend.quick_check(sheet_, 1), -1);
  EXPECT_EQ(backend.answer_yes({"Frage"}), 1);
  backend.show_message({"Meldung"}, MessageKind::kError);
  backend.show_progress(sheet_, 1);
  backend.end_progress();
  EXPECT_EQ(g_log, "sowsc" "sq[Frage]" "se[Meldung]" "sc");
}

}  // namespace
}  // namespace vorkagui
