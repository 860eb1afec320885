// backend_choice_test.cpp — which backend a run gets, and when none fits.
#include "gui_test_fixture.h"

namespace {

using testing_support::set_env;
using testing_support::unset_env;

class BackendChoice : public GuiTest {};

TEST_F(BackendChoice, DisplayScriptAndForcedBackendDecide) {
  struct Case {
    const char* forced;   // VORKAGUI_BACKEND, or nullptr
    const char* display;  // DISPLAY, or nullptr
    bool script;
    int init;             // result of Init_Grafik_Mode_
    const char* backend;  // chosen backend, or the message when none
  } const cases[] = {
      {nullptr, nullptr, false, 0, "terminal"},
      {nullptr, ":987", false, 0, "terminal"},  // a display that cannot be opened: headless
      {nullptr, ":987", true, 0, "script"},
      {"terminal", nullptr, true, 0, "terminal"},
      {"window", nullptr, false, 1, "VORKAGUI_BACKEND=window, but no window can be opened (DISPLAY is not set)"},
      {"window", ":987", true, 1, "VORKAGUI_BACKEND=window, but no window can be opened"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.forced ? c.forced : "-") + " " + (c.display ? c.display : "-"));
    vorkagui::reset_state();
    unset_env("VORKAGUI_SCRIPT");
    if (c.script) use_script("press 1\n");
    set_env("VORKAGUI_BACKEND", c.forced);
    set_env("DISPLAY", c.display);
    testing::internal::CaptureStderr();
    EXPECT_EQ(Init_Grafik_Mode_(0, nullptr), c.init);
    const std::string err = testing::internal::GetCapturedStderr();
    if (c.init == 0) {
      EXPECT_STREQ(vorkagui::backend().name, c.backend);
    } else {
      EXPECT_NE(err.find(c.backend), std::string::npos) << err;
    }
  }
  unset_env("VORKAGUI_BACKEND");
  unset_env("DISPLAY");
}

}  // namespace
