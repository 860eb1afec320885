// End-to-end tests of the window backend: the real programs in a real window
// on an X server of the test's own, worked with real input events.
//
// The programs are started in the background; the test waits for their
// window, and for each step on the trace line that shows the program has
// got there, before it clicks or types. Input sent earlier would only be
// queued, but it could be taken by the sheet before.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "run_folder.h"
#include "test_support.h"
#include "x_session.h"

namespace {

using namespace testing_support;

class WindowRun : public ::testing::Test {
 protected:
  void SetUp() override {
    x_ = std::make_unique<XServer>(800, 600);
    if (!x_->ok()) GTEST_SKIP() << "no X server can be started: " << x_->why();
  }

  /// Starts `exe` in the background in `dir`, on our display, with a trace.
  std::future<RunResult> start(const std::string& exe, const std::vector<std::string>& args, EnvChanges env) {
    env["DISPLAY"] = x_->display();
    env["VORKAGUI_TRACE"] = trace_path();
    env["VORKAGUI_LAYOUT"] = layout_path();
    env["VORKAGUI_SCRIPT"] = std::nullopt;
    env["VORKAGUI_BACKEND"] = std::nullopt;
    env["VORKAGUI_COMPONENT"] = std::nullopt;
    return std::async(std::launch::async, [=] { return dir_.run(exe, args, env, "", 180); });
  }

  /// plotprops with `args` on the basic example's desktop settings; its
  /// window in window_ (empty when none came).
  std::future<RunResult> start_plotprops(const std::vector<std::string>& args) {
    write_file(dir_.file("PLOTPROP.PPS"), read_file(EXAMPLES_DIR "/PLOTPROP.PPS").value());
    auto run = start(PLOTPROPS_EXE, args, {{"DRAM", dir_.path()}, {"VORKAGUI_PROGRAM_DIR", ""}});
    window_ = x_->wait_for_window("Ploteinstellungen");
    return run;
  }
  /// Pages lie around the centre (320, 240) of the 640 x 480 window; a click
  /// goes 10 pixels into the element at (x, y) of the page whose top left
  /// corner is (left, top).
  void click(int left, int top, int x, int y) { ASSERT_TRUE(x_->click(window_, left + x + 10, top + y + 10)); }
  void key(const char* name) {
    ASSERT_EQ(x_->run("xdotool", {"windowfocus", "--sync", window_, "key", name}).exit_code, 0);
  }

  std::string trace_path() const { return dir_.file("trace.txt"); }
  std::string layout_path() const { return dir_.file("layout.txt"); }
  std::string trace() const { return read_file(trace_path()).value_or(""); }
  bool reached(const std::string& call, int count = 1) const { return wait_for_text(trace_path(), call, count, 90); }

  std::unique_ptr<XServer> x_;
  RunFolder dir_;
  std::string window_;  // plotprops' window, from start_plotprops
};

// A plot whose job takes plotgen a while: quiet points of a reinforcement
// plot (kind 3), which does not poll for cancel while it works, so a press
// of the cancel button made while it runs waits for the poll before the next
// job. Each point costs plotgen a few microseconds, nearly all of it in
// printing its crosses.
std::string long_reinforcement_job(int points) {
  std::string job = "#JOB\n3 out1.plt\n\xAEJob 1\xAF \xAE\xAF 0\n0 0 0 999 999\n\xAE" "cm2/m\xAF\n";
  job.reserve(job.size() + static_cast<size_t>(points) * 20);
  for (int i = 0; i < points; ++i) {
    job += "3 " + std::to_string(i % 1000) + " " + std::to_string(i / 1000 % 1000) + " 0 0 0 0 0\n";
  }
  return job;
}

// The test's own child process running `exe` (0 when there is none).
pid_t child_running(const std::string& exe) {
  const std::string parent = std::to_string(getpid());
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
    const std::string pid = entry.path().filename().string();
    if (pid.find_first_not_of("0123456789") != std::string::npos) continue;
    // The parent is the fourth field of stat, after the name in parentheses.
    const std::string stat = read_file(entry.path().string() + "/stat").value_or("");
    const size_t name_end = stat.rfind(')');
    if (name_end == std::string::npos) continue;
    std::istringstream fields(stat.substr(name_end + 1));
    std::string state, ppid;
    fields >> state >> ppid;
    if (ppid != parent) continue;
    std::error_code not_same;
    if (std::filesystem::equivalent(entry.path() / "exe", exe, not_same)) {
      return static_cast<pid_t>(std::stol(pid));
    }
  }
  return 0;
}

// A program held still (SIGSTOP) while the test looks and clicks, and let go
// however the test leaves: the click then waits in the program's queue
// however slowly the test's tools run, and a short job is long enough.
class HeldStill {
 public:
  explicit HeldStill(pid_t pid) : pid_(pid) {
    if (pid_ > 0 && kill(pid_, SIGSTOP) != 0) pid_ = 0;
  }
  ~HeldStill() { release(); }
  HeldStill(const HeldStill&) = delete;
  HeldStill& operator=(const HeldStill&) = delete;
  bool held() const { return pid_ > 0; }
  void release() {
    if (pid_ > 0) kill(pid_, SIGCONT);
    pid_ = 0;
  }

 private:
  pid_t pid_;
};

// A label as the window laid it out (VORKAGUI_LAYOUT): its ink box, the box
// it must stay in, and the text drawn (UTF-8).
struct LaidLabel {
  int left, top, right, bottom;
  int room_left, room_top, room_right, room_bottom;
  std::string text;
  int sheet;  // index of the sheet line it follows
};

std::vector<LaidLabel> laid_labels(const std::string& layout) {
  std::vector<LaidLabel> labels;
  std::istringstream in(layout);
  std::string line;
  int sheet = -1;
  while (std::getline(in, line)) {
    if (line.rfind("sheet ", 0) == 0) ++sheet;
    LaidLabel l{};
    int size = 0, used = 0;
    if (std::sscanf(line.c_str(), "label %d %d %d %d in %d %d %d %d size %d %n", &l.left, &l.top, &l.right,
                    &l.bottom, &l.room_left, &l.room_top, &l.room_right, &l.room_bottom, &size, &used) < 9) {
      continue;
    }
    l.text = line.substr(static_cast<size_t>(used));
    l.sheet = sheet;
    labels.push_back(l);
  }
  return labels;
}

// Every label of every sheet laid out lies inside its room, and no two of a
// sheet touch (a heading and its shadow, the same text a pixel or two away,
// are one).
void expect_labels_fit(const std::string& layout) {
  const std::vector<LaidLabel> labels = laid_labels(layout);
  EXPECT_FALSE(labels.empty()) << "no layout written";
  for (size_t i = 0; i < labels.size(); ++i) {
    const LaidLabel& a = labels[i];
    EXPECT_TRUE(a.left >= a.room_left && a.right <= a.room_right && a.top >= a.room_top && a.bottom <= a.room_bottom)
        << a.text << " leaves its room";
    for (size_t j = i + 1; j < labels.size(); ++j) {
      const LaidLabel& b = labels[j];
      const bool shadow = a.text == b.text && std::abs(a.left - b.left) <= 2 && std::abs(a.top - b.top) <= 2;
      const bool same_box = a.room_left == b.room_left && a.room_top == b.room_top && a.room_right == b.room_right &&
                            a.room_bottom == b.room_bottom && a.room_right - a.room_left < 250;  // a label box redrawn
      if (a.sheet != b.sheet || shadow || same_box) continue;
      const bool apart = a.right < b.left || b.right < a.left || a.bottom < b.top || b.bottom < a.top;
      EXPECT_TRUE(apart) << a.text << " touches " << b.text;
    }
  }
}

// The last `count` bytes of the file at `path` ("" when it cannot be read).
std::string file_tail(const std::string& path, std::streamoff count) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in || in.tellg() < count) return "";
  in.seekg(-count, std::ios::end);
  std::string tail(static_cast<size_t>(count), '\0');
  in.read(&tail[0], count);
  return in ? tail : "";
}

TEST_F(WindowRun, PlotgenCancelPressedBetweenJobs) {
  struct Case {
    const char* key;   // the answer to "Planerzeugung abbrechen?"
    bool stops;        // the second job is not made
  } const cases[] = {{"j", true}, {"n", false}};
  // About half a second for plotgen: it is held still as soon as job 1 is
  // shown, and let go once the button is pressed; it then still works on
  // job 1 while the press reaches it.
  write_file(dir_.file("MAKEPLOT.JOB"),
             long_reinforcement_job(200000) + "#JOB\n7 out2.plt\n\xAEJob 2\xAF \xAE\xAF 0\n");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    std::remove(trace_path().c_str());
    std::remove(dir_.file("out1.plt").c_str());
    auto run = start(PLOTGEN_EXE, {"DECKE1"},
                     {{"TEMP", dir_.path()}, {"HOME", std::nullopt}, {"DRAM", std::nullopt},
                      {"MENUE.CI", "10 200 30"}});
    ASSERT_TRUE(reached("\"Job 1\"")) << trace();
    HeldStill plotgen(child_running(PLOTGEN_EXE));
    ASSERT_TRUE(plotgen.held()) << "plotgen cannot be held still";
    ASSERT_EQ(trace().find("Quick_Check_Prop_Sheet_() -> ", trace().find("\"Job 1\"")), std::string::npos)
        << "job 1 was over before plotgen was held still: make it longer";
    const std::string window = x_->wait_for_window("Planerstellung");
    ASSERT_FALSE(window.empty()) << "no window \"ZEB - Planerstellung\"";
    EXPECT_EQ(x_->pixel(window, 200, 5), "10,200,30") << "the sheet wears the menu colour of MENUE.CI";
    // The progress sheet fills the window: its cancel button lies at (258, 102).
    ASSERT_TRUE(x_->click(window, 258 + 10, 102 + 10));
    plotgen.release();
    ASSERT_TRUE(reached("Fill_Message_(\"abbrechen?\")")) << trace();
    ASSERT_EQ(x_->run("xdotool", {"windowfocus", "--sync", window, "key", c.key}).exit_code, 0);

    RunResult r = run.get();
    EXPECT_EQ(r.exit_code, 0) << r.err;
    const std::string t = trace();
    EXPECT_NE(t.find("Quick_Check_Prop_Sheet_() -> 1\n"), std::string::npos) << t;
    EXPECT_NE(t.find(c.stops ? "Answer_is_Yes_(0) -> 1\n" : "Answer_is_Yes_(0) -> 0\n"), std::string::npos) << t;
    EXPECT_EQ(t.find("\"Job 2\"") == std::string::npos, c.stops) << t;
    EXPECT_EQ(r.out, c.stops ? "" : "unknown Typ\nPlan nicht erstellt: out2.plt\n");
    // The question came after job 1 was made: its plot stays, whole.
    EXPECT_EQ(file_tail(dir_.file("out1.plt"), 6), "*EOI\n\n");
  }
}

// plotprops on the example settings, worked with the mouse and the keyboard:
// the plan properties page opened and left with cancel, the number of
// decimals typed on the number plots page, saved for the component. The file
// written is the one a script making the same change writes. The pictures of
// the main page and of the plan properties page are kept for the README.
TEST_F(WindowRun, PlotpropsWorkedWithMouseAndKeyboardSavesTheChange) {
  const std::string settings = read_file(EXAMPLES_DIR "/PLOTPROP.PPS").value();
  auto run = start_plotprops({"POS1X"});
  const std::string& window = window_;
  ASSERT_FALSE(window.empty()) << "no window \"Q5-ORVA - Ploteinstellungen\"";
  const int main_left = 178, main_top = 145;

  ASSERT_TRUE(reached("Activate_Prop_Sheet_", 1)) << trace();
  EXPECT_TRUE(x_->screenshot(window, SCREENSHOT_DIR "/plotprops-main.png"));
  click(main_left, main_top, 246, 70);  // Konturenplots
  ASSERT_TRUE(reached("Activate_Prop_Sheet_", 2)) << trace();
  click(185, 146, 224, 44);             // Plangröße festlegen
  ASSERT_TRUE(reached("Activate_Prop_Sheet_", 3)) << trace();
  EXPECT_TRUE(x_->screenshot(window, SCREENSHOT_DIR "/plotprops-plan.png"));
  click(145, 117, 18, 218);             // cancel on the plan properties page
  ASSERT_TRUE(reached("Undefine_Prop_Sheet_", 1)) << trace();
  click(185, 146, 26, 159);             // cancel on the contour plots page
  ASSERT_TRUE(reached("Undefine_Prop_Sheet_", 2)) << trace();

  click(main_left, main_top, 246, 96);  // Zahlenplots
  ASSERT_TRUE(reached("Activate_Prop_Sheet_", 4)) << trace();
  ASSERT_TRUE(x_->run("xdotool", {"mousemove", "--window", window, "395", "254", "click", "1"}).exit_code == 0);
  ASSERT_EQ(x_->run("xdotool", {"windowfocus", "--sync", window, "key", "ctrl+a", "type", "3"}).exit_code, 0);
  click(196, 170, 207, 112);            // OK on the number plots page
  ASSERT_TRUE(reached("Undefine_Prop_Sheet_", 3)) << trace();
  click(main_left, main_top, 245, 161);  // OK on the main page
  ASSERT_TRUE(reached("Activate_Prop_Sheet_", 5)) << trace();
  click(280, 237, 160, 98);             // OK in the save dialog: the component file
  ASSERT_TRUE(reached("aktualisiert werden ?")) << trace();
  ASSERT_EQ(x_->run("xdotool", {"windowfocus", "--sync", window, "key", "n"}).exit_code, 0);

  RunResult r = run.get();
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_NE(trace().find("Answer_is_Yes_(1) -> 0"), std::string::npos) << trace();
  const std::optional<std::string> saved = read_file(dir_.file("POS1.PPS"));
  ASSERT_TRUE(saved.has_value()) << "nothing saved for POS1X";

  RunFolder scripted;
  scripted.write("PLOTPROP.PPS", settings);
  scripted.write("script.txt", "press 7\npress 1\npress 4\npress 3\npress 2\nfield 1 3\npress 4\n"
                               "press 3\npress 2\nanswer no\n");
  RunResult s = scripted.run(PLOTPROPS_EXE, {"POS1X"},
                             {{"DRAM", scripted.path()}, {"VORKAGUI_SCRIPT", scripted.file("script.txt")},
                              {"VORKAGUI_TRACE", std::nullopt}, {"VORKAGUI_PROGRAM_DIR", ""}});
  ASSERT_EQ(s.exit_code, 0) << s.err;
  EXPECT_EQ(saved, read_file(scripted.file("POS1.PPS")));
  EXPECT_NE(saved->find("#NUMPLO\n3 "), std::string::npos) << *saved;
}

// The main page's picture is what opens the system plots page (no element
// of the page carries code 1): clicked, it reports 1; the page opened is
// left with cancel, and the main page with cancel.
TEST_F(WindowRun, PlotpropsPictureOpensTheSystemPlotsPage) {
  auto run = start_plotprops({});
  const std::string& window = window_;
  ASSERT_FALSE(window.empty()) << "no window \"Q5-ORVA - Ploteinstellungen\"";
  const int main_left = 178, main_top = 145;
  ASSERT_TRUE(reached("Activate_Prop_Sheet_", 1)) << trace();
  ASSERT_TRUE(x_->click(window, main_left + 16 + 36, main_top + 56 + 44));  // the picture's middle
  ASSERT_TRUE(reached("Activate_Prop_Sheet_", 2)) << trace();
  EXPECT_NE(trace().find("Edit_Prop_Sheet_() -> 1"), std::string::npos) << trace();
  EXPECT_NE(trace().find("SYSTEM-PLOTS"), std::string::npos) << trace();
  ASSERT_TRUE(x_->click(window, 217 + 17 + 10, 174 + 104 + 10));  // cancel on the system plots page
  ASSERT_TRUE(reached("Undefine_Prop_Sheet_", 1)) << trace();
  ASSERT_TRUE(x_->click(window, main_left + 15 + 10, main_top + 161 + 10));  // cancel on the main page
  RunResult r = run.get();
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_NE(trace().find("Edit_Prop_Sheet_() -> 5"), std::string::npos) << trace();
}

// The job label is cut at a whole character with "…" when the title is
// longer than its box; the heading, the pictures and the label all fit.
// The picture of the progress window is kept for the README.
TEST_F(WindowRun, PlotgenJobLabelEndsInAnEllipsisWhenCut) {
  const std::string title = "Plattenbemessung Decke \x81" "ber Erdgeschoss, Bewehrung unten in Richtung 1 und 2";
  write_file(dir_.file("MAKEPLOT.JOB"), "#JOB\n7 out.plt\n\xAE" + title + "\xAF \xAE\xAF 0\n");
  auto run = start(PLOTGEN_EXE, {"DECKE1"}, {{"TEMP", dir_.path()}, {"HOME", std::nullopt}, {"DRAM", std::nullopt}});
  const std::string window = x_->wait_for_window("Planerstellung");
  ASSERT_FALSE(window.empty()) << "no window \"ZEB - Planerstellung\"";
  ASSERT_TRUE(reached("\"Plattenbemessung")) << trace();
  ASSERT_TRUE(wait_for_text(layout_path(), "Plattenbemessung", 1, 30));
  EXPECT_TRUE(x_->screenshot(window, SCREENSHOT_DIR "/plotgen-progress.png"));
  RunResult r = run.get();
  EXPECT_EQ(r.exit_code, 0) << r.err;
  const std::string layout = read_file(layout_path()).value_or("");
  bool cut = false;
  for (const LaidLabel& l : laid_labels(layout)) {
    if (l.text.rfind("\"Plattenbemessung Decke \xC3\xBC" "ber", 0) != 0) continue;
    const std::string ellipsis = "\xE2\x80\xA6\"";
    cut = l.text.size() > ellipsis.size() && l.text.compare(l.text.size() - ellipsis.size(), ellipsis.size(), ellipsis) == 0;
  }
  EXPECT_TRUE(cut) << layout;
  expect_labels_fit(layout);
}

// The save dialog opens with the focus on OK, where the pointer is placed:
// Enter saves. The standard sheet sizes page, reached through the plan
// properties page, lays out its two-line heading without overlap.
TEST_F(WindowRun, PlotpropsSaveDialogTakesEnterAndEveryLabelFits) {
  auto run = start_plotprops({"POS1X"});
  const std::string& window = window_;
  ASSERT_FALSE(window.empty()) << "no window \"Q5-ORVA - Ploteinstellungen\"";
  const int main_left = 178, main_top = 145;
  ASSERT_TRUE(reached("Activate_Prop_Sheet_", 1)) << trace();
  click(main_left, main_top, 246, 70);  // Konturenplots
  ASSERT_TRUE(reached("Activate_Prop_Sheet_", 2)) << trace();
  click(185, 146, 224, 44);             // Plangröße festlegen
  ASSERT_TRUE(reached("Activate_Prop_Sheet_", 3)) << trace();
  click(145, 117, 23, 65);              // automatisch off: the standard sizes button wakes
  ASSERT_TRUE(reached("Change_Activity_PS_", 1)) << trace();
  click(145, 117, 310, 62);             // normierte Größen
  ASSERT_TRUE(reached("Activate_Prop_Sheet_", 4)) << trace();
  EXPECT_NE(trace().find("BLATTGR"), std::string::npos) << trace();
  key("Escape");                        // leaves the standard sizes page
  ASSERT_TRUE(reached("Undefine_Prop_Sheet_", 1)) << trace();
  key("Escape");                        // the plan properties page
  ASSERT_TRUE(reached("Undefine_Prop_Sheet_", 2)) << trace();
  key("Escape");                        // the contour plots page
  ASSERT_TRUE(reached("Undefine_Prop_Sheet_", 3)) << trace();
  click(main_left, main_top, 245, 161);  // OK on the main page
  ASSERT_TRUE(reached("msStCu_")) << trace();
  key("Return");                        // OK in the save dialog, which has the focus
  ASSERT_TRUE(reached("aktualisiert werden ?")) << trace();
  key("n");
  RunResult r = run.get();
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_TRUE(read_file(dir_.file("POS1.PPS")).has_value()) << "Enter in the save dialog saved nothing";
  const std::string layout = read_file(layout_path()).value_or("");
  EXPECT_NE(layout.find("BLATTGR\xC3\x96SSEN"), std::string::npos) << layout;
  expect_labels_fit(layout);
}

// The words of a switch are its caption: level with it (the middle of their
// ink is the middle of its box) and working it when clicked. A page that
// closes gives the focus back to the button that opened it, so space opens
// it again. Every button of every page laid out has a name.
TEST_F(WindowRun, PlotpropsCaptionsAreLevelClickableAndTheFocusComesBack) {
  auto run = start_plotprops({"POS1X"});
  const std::string& window = window_;
  ASSERT_FALSE(window.empty()) << "no window \"Q5-ORVA - Ploteinstellungen\"";
  const int main_left = 178, main_top = 145;
  ASSERT_TRUE(reached("Activate_Prop_Sheet_", 1)) << trace();
  click(main_left, main_top, 246, 122);  // erf.As-Plots
  ASSERT_TRUE(reached("Activate_Prop_Sheet_", 2)) << trace();
  key("Escape");
  ASSERT_TRUE(reached("Undefine_Prop_Sheet_", 1)) << trace();
  key("space");                          // the erf.As plots button has the focus again
  ASSERT_TRUE(reached("Activate_Prop_Sheet_", 3)) << trace();
  {
    const std::string t = trace();
    const size_t last = t.rfind("Define_Prop_Sheet_");
    ASSERT_NE(last, std::string::npos);
    EXPECT_NE(t.find("ERF.AS-PLOTS", last), std::string::npos) << "space opened another page: " << t.substr(last, 120);
  }
  key("Escape");
  ASSERT_TRUE(reached("Undefine_Prop_Sheet_", 2)) << trace();

  click(main_left, main_top, 246, 70);   // Konturenplots
  ASSERT_TRUE(reached("Activate_Prop_Sheet_", 4)) << trace();
  // "nur Konturgrenzen zeichnen", right of its switch at (15, 104): the
  // switch reports code 6, on which the page changes the list's activity.
  ASSERT_TRUE(x_->click(window, 185 + 43 + 30, 146 + 113));
  ASSERT_TRUE(reached("Change_Activity_PS_", 1)) << "a click on the caption did not work its switch\n" << trace();
  key("Escape");
  ASSERT_TRUE(reached("Undefine_Prop_Sheet_", 3)) << trace();
  key("Escape");
  RunResult r = run.get();
  EXPECT_EQ(r.exit_code, 0) << r.err;

  // Each switch's name is its caption's text; the two lie level.
  const std::string layout = read_file(layout_path()).value_or("");
  const std::vector<LaidLabel> labels = laid_labels(layout);
  std::istringstream in(layout);
  std::string line;
  int levelled = 0, nameless = 0;
  while (std::getline(in, line)) {
    char kind[16] = {};
    int left = 0, top = 0, right = 0, bottom = 0, used = 0;
    if (std::sscanf(line.c_str(), "control %15s %d %d %d %d %n", kind, &left, &top, &right, &bottom, &used) < 5) continue;
    const std::string name = line.substr(static_cast<size_t>(used));
    if (name == "\"\"") ++nameless;
    if (std::string(kind) != "switch") continue;
    for (const LaidLabel& l : labels) {
      if (l.text != name || l.top > bottom || l.bottom < top) continue;  // its words, on its row
      EXPECT_LE(std::abs((l.top + l.bottom) - (top + bottom)), 1) << name << ": ink " << l.top << ".." << l.bottom
                                                                 << ", switch " << top << ".." << bottom;
      ++levelled;
    }
  }
  EXPECT_EQ(nameless, 0) << layout;
  EXPECT_GE(levelled, 3) << "the contour plots' two switches and the difference reinforcement's\n" << layout;
  expect_labels_fit(layout);
}

}  // namespace
