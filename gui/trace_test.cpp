// trace_test.cpp — the trace line of each kind of argument and result.
#include "trace.h"

#include <functional>

#include "gui_test_fixture.h"

namespace {

using TraceTest = GuiTest;
using testing_support::set_env;

// "Ä" as the environment carries it: UTF-8 on Linux, the character itself
// (given to set_env in CP850) on Windows.
// Windows keeps no empty variables, so there the program directory is given.
#ifdef _WIN32
constexpr char kSuffixA[] = "\x8E";
constexpr char kProgramDir[] = "C:/zeb";
// Quotes kProgramDir in the trace's notation; the two must change together.
constexpr char kProgramDirLine[] = "CurOb_Programpath_() -> \"C:/zeb\"";
#else
constexpr char kSuffixA[] = "\xC3\x84";
constexpr char kProgramDir[] = "";
constexpr char kProgramDirLine[] = "CurOb_Programpath_() -> NULL";
#endif

// A library call and the complete line it must leave in the trace.
struct Case {
  std::function<void()> call;
  const char* line;
};

// The rows run in order on one sheet, and the expected results depend on it: the buttons and the
// float field return 1 to 5 in turn, and the single step names the float field by its number 2. A
// row put in between shifts the numbers after it.
TEST_F(TraceTest, EachArgumentKind) {
  // Static, because the lambdas below capture nothing and could not use ordinary locals.
  static int on = 1;
  static double scale = 59.4;
  static int group = 2;
  // A picture that is not one of the library's variables, so that it must show as &raster.
  static VorkaRaster own_picture = {1, 1, 1, nullptr};
  const Case cases[] = {
      {[] { Init_RFont_(); }, "Init_RFont_()"},
      {[] { pxSCR_(10, 177, 139, 95); }, "pxSCR_(10, 177, 139, 95)"},
      {[] { Wait_Seconds_(1.5); }, "Wait_Seconds_(1.5)"},
      {[] { Define_Prop_Sheet_(1, 2, 3, 4, 1, 1, "SPEICHERN", 12, 1); },
       "Define_Prop_Sheet_(1, 2, 3, 4, 1, 1, \"SPEICHERN\", 12, 1) -> 0"},
      {[] { Draw_Funny_Text_to_PS_(5, 6, "Ma\xE1stab \"1:\" a\\b\nc", 0, 2); },
       "Draw_Funny_Text_to_PS_(5, 6, \"Maßstab \\\"1:\\\" a\\\\b\\nc\", 0, 2) -> 0"},
      {[] { Add_Logical_Button_to_PS_(168, 66, 1, 0, &on, 0, 0, &_SYMBOLIC_YES_RASTER, &_SYMBOLIC_NO_RASTER); },
       "Add_Logical_Button_to_PS_(168, 66, 1, 0, &1, 0, 0, _SYMBOLIC_YES_RASTER, _SYMBOLIC_NO_RASTER) -> 1"},
      {[] { Add_Float_to_PS_(70, 87, 5, "%5.1f", -1, 0, &scale); },
       "Add_Float_to_PS_(70, 87, 5, \"%5.1f\", -1, 0, &59.4) -> 2"},
      {[] { Add_SingleStep_to_Float_(2, 21, 0.5, 150); }, "Add_SingleStep_to_Float_(2, 21, 0.5, 150)"},
      {[] { Add_Alternativ_Button_to_PS_(95, 60, 1, 0, 1, 2, 0, &own_picture, &group); },
       "Add_Alternativ_Button_to_PS_(95, 60, 1, 0, 1, 2, 0, &raster, &2) -> 3"},
      {[] { Add_Single_Button_to_PS_(15, 161, 1, 5, 0, &_SYMBOLIC_BREAK_RASTER, 0); },
       "Add_Single_Button_to_PS_(15, 161, 1, 5, 0, _SYMBOLIC_BREAK_RASTER, 0) -> 4"},
      {[] { Add_Single_Button_to_PS_(15, 161, 1, 9, 0, nullptr, 0); },
       "Add_Single_Button_to_PS_(15, 161, 1, 9, 0, NULL, 0) -> 5"},
      {[] { Fill_Message_(nullptr); }, "Fill_Message_(NULL)"},
      {[] { Undefine_Prop_Sheet_(); }, "Undefine_Prop_Sheet_()"},
  };
  for (const Case& c : cases) {
    // With the trace emptied first, the comparison with a one-line vector also fails when a call
    // writes no line or two.
    clear_trace();
    c.call();
    EXPECT_EQ(trace(), std::vector<std::string>{c.line});
  }
}

// The trace is not cleared here, so the expected list holds every line from Init_Grafik_Mode_ on.
TEST_F(TraceTest, ResultsAndArgumentVectors) {
  // Differs on purpose from the argument "POS1X" below: the expected "POS1" shows that the
  // variable decides, not the argument.
  set_env("VORKAGUI_COMPONENT", "POS1");
  set_env("VORKAGUI_SUFFIX", kSuffixA);
  set_env("VORKAGUI_PROGRAM_DIR", kProgramDir);
  char arg0[] = "plotprops", arg1[] = "POS1X";
  // The count passed is 2, so the closing nullptr must not appear in the traced vector.
  char* argv[] = {arg0, arg1, nullptr};
  Init_Grafik_Mode_(2, argv);
  CurOb_Basicname_();
  CurOb_Suffixname_();
  CurOb_Programpath_();
  Init_Message_();
  Answer_is_Yes_(0);
  EXPECT_EQ(trace(), (std::vector<std::string>{
                         "Init_Grafik_Mode_(2, {\"plotprops\", \"POS1X\"}) -> 0",
                         "CurOb_Basicname_() -> \"POS1\"",
                         "CurOb_Suffixname_() -> \"Ä\"",
                         kProgramDirLine,
                         "Init_Message_()",
                         "Answer_is_Yes_(0) -> 0",
                     }));
}

// The first call sets dx to 0, yet its line must show &7, although the line is written only when
// the call ends. The second call then shows the 0 left behind, and NULL for the missing address.
TEST_F(TraceTest, AddressesShowTheValueAtTheCall) {
  int dx = 7, dy = -3;
  Define_Prop_Sheet_(0, 0, 10, 10, 1, 1, "", 1, 1);
  // Drops the line of Define_Prop_Sheet_, which is only preparation.
  clear_trace();
  Prop_Sheet_Displacement_(&dx, &dy);
  Prop_Sheet_Displacement_(&dx, nullptr);
  EXPECT_EQ(trace(), (std::vector<std::string>{"Prop_Sheet_Displacement_(&7, &-3)",
                                               "Prop_Sheet_Displacement_(&0, NULL)"}));
  EXPECT_EQ(dx, 0);  // registered: not moved yet
}

TEST_F(TraceTest, NothingWrittenWithoutTheVariable) {
  testing_support::unset_env("VORKAGUI_TRACE");
  Init_RFont_();
  // Opening for append would create the file, so its absence shows that it was not even opened.
  EXPECT_FALSE(testing_support::file_exists(dir_.file("trace.txt")));
}

}  // namespace
