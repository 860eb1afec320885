// fuzz_script.cpp — the GUI layer's script reader and its script backend.
//
// The input is the script file. A sheet with one element of every kind a
// script can use (and a cancel button, so an ended script cancels instead of
// ending the process) is worked on by every call that consumes script lines:
// Edit_Prop_Sheet_, Quick_Check_Prop_Sheet_ and Answer_is_Yes_. Each round
// consumes a line or finds the script at its end, so the rounds are bounded
// by the number of lines.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz_scratch.h"
#include "gui_state.h"
#include "vorkagui.h"

namespace {

struct Page {
  int extremes = 1, borders = 0, density = 0, orientation = 1;
  double decimals = 2;
  int dx = 0, dy = 0;

  void build() {
    Define_Prop_Sheet_(10, 20, 300, 200, 1, 1, "SEITE", 12, 1);
    Draw_Funny_Text_to_PS_(43, 139, "Text", 0, 2);
    Add_Logical_Button_to_PS_(15, 128, 1, 0, &extremes, 0, 0, &_SYMBOLIC_YES_RASTER, &_SYMBOLIC_NO_RASTER);
    Add_Logical_Button_to_PS_(15, 104, 1, 6, &borders, 0, 0, &_SYMBOLIC_YES_RASTER, &_SYMBOLIC_NO_RASTER);
    Add_Float_to_PS_(194, 74, 1, "%1.0f", 1, 0, &decimals);
    const int list = Add_Stringlist_to_PS_(168, 76, 1, 0, 6, 3, 3, &density);
    for (const char* entry : {"fein", "mittel", "grob"}) Fill_Stringlist_of_PS_(list, 0, entry);
    Add_Alternativ_Button_to_PS_(95, 60, 1, 0, 1, 2, 0, &_SYMBOLIC_MORE_RASTER, &orientation);
    Add_Alternativ_Button_to_PS_(72, 60, -1, 0, 1, 1, 0, &_SYMBOLIC_MORE_RASTER, &orientation);
    const int table = Add_Tabel_to_PS_(0, 2, 0);
    const int column = Add_Text_Column_to_Tabel_(16, 45, 1, table, 5);
    Fill_Text_Column_of_Tabel_(column, "one");
    Fill_Text_Column_of_Tabel_(column, "two");
    Add_Single_Button_to_PS_(26, 159, 1, 3, 0, &_SYMBOLIC_BREAK_RASTER, 0);
    Add_Single_Button_to_PS_(220, 159, 1, 4, 0, &_SYMBOLIC_OK_RASTER, 0);
    Prop_Sheet_Displacement_(&dx, &dy);
    Activate_Prop_Sheet_();
  }
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  setenv("VORKAGUI_BACKEND", "script", 1);
  setenv("VORKAGUI_SCRIPT", fuzz_scratch_file("fuzz.script").c_str(), 1);
  unsetenv("VORKAGUI_TRACE");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FILE* script = std::fopen(fuzz_scratch_file("fuzz.script").c_str(), "wb");
  if (script == nullptr) std::abort();
  if (size > 0 && std::fwrite(data, 1, size, script) != size) std::abort();
  std::fclose(script);

  vorkagui::reset_state();
  if (Init_Grafik_Mode_(0, nullptr) != 0) return 0;
  Page page;
  page.build();
  size_t rounds = 2;
  for (size_t i = 0; i < size; ++i) rounds += data[i] == '\n';
  for (size_t i = 0; i < rounds; ++i) {
    Edit_Prop_Sheet_();
    Quick_Check_Prop_Sheet_();
    Init_Message_();
    Fill_Message_("Frage?");
    Answer_is_Yes_(0);
  }
  vorkagui::reset_state();
  return 0;
}
