// editor.cpp — program flow, main page, save dialog, saving, KAPTOR.
#include "editor.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "company_page.h"
#include "page.h"
#include "plot_kind_pages.h"
#include "plot_settings.h"
#include "program_args.h"
#include "screen_colours.h"
#include "settings_file.h"
#include "vorkagui.h"

// Runs the settings editor from start to exit: run_editor brings up the graphics layer, loads the
// settings and shows main_page, and goes on to save_settings and update_plots only when that page
// returns 1. The sub-pages open from main_page's callback while it stays up. save_dialog opens
// from the same callback and leaves the chosen targets in g_editor, where save_settings reads them
// later. With the initial zeros save_settings writes nothing, so the dialog has to be confirmed
// first.
EditorState g_editor;

namespace {

#ifdef _WIN32
const char kPrintProgram[] = "\\KAPTOR.EXE";
#else
const char kPrintProgram[] = "/KAPTOR";
#endif

// Leaving the main page or the save dialog with cancel ends the editor.
const char kEndWithoutSaving[] = "Abbrechen (beenden, nichts speichern)";

void show_message(std::initializer_list<const char*> lines) {
  Init_Message_();
  for (const char* line : lines) Fill_Message_(line);
  Draw_Message_();
}

// Only kFailed and kInUse reach the person; every other result ends without a message.
void save_target(const char* path) {
  const SaveResult result = write_settings_file(path);
  if (result != SaveResult::kFailed && result != SaveResult::kInUse) return;
  // The path is native text; the message box shows CP850.
  const std::string shown = native_to_gui(path);
  if (result == SaveResult::kInUse) {
    show_message({"Die Ploteinstellungen konnten nicht", "gespeichert werden:", shown.c_str(),
                  "Die Datei wird von einem anderen Programm benutzt."});
    return;
  }
  show_message({"Die Ploteinstellungen konnten nicht", "gespeichert werden:", shown.c_str()});
}

}  // namespace

int run_editor(int argc, char** argv) {
  // The component name names its settings file, so it stays native text
  // here; the GUI layer gets the arguments in its own form.
  ProgramArgs gui_args;
  program_args_for_gui(argc, argv, &gui_args);
  if (Init_Grafik_Mode_(gui_args.argc(), gui_args.argv.data()) != 0) return 0;
  Init_Mouse_Move_Restriction_(0, 0, _NPIXEL_X, _NPIXEL_Y);
  Init_Mouse_Position_(centre_x(), centre_y());
  Init_RFont_();
  Init_Prop_Sheets_();
  ZEBSetFrameTitle_(CurOb_Basicname_());
  set_screen_colours(false);
  // Has to come before load_settings, since the blanks would otherwise wipe out the loaded names.
  for (auto& line : g_settings.company) {
    std::memset(line, ' ', kCompanyLineMax);
    line[kCompanyLineMax] = '\0';
  }
  // Stays null without an argument: save_settings then leaves out the component file and
  // update_plots returns before it asks.
  const char* component = argc > 1 ? argv[1] : nullptr;
  load_settings(component);
  align_group_scales(&g_settings);  // a file without group lines keeps its scales
  if (main_page() != 0) {
    save_settings(component);
    update_plots(component);
  }
  Exit_Prop_Sheets_();
  Exit_Grafik_Mode_();
  return 0;
}

int main_page() {
  const int cx = centre_x(), cy = centre_y();
  Page page({cx - 142, cy - 95, cx + 142, cy + 94, kMainPageTitle, 8});
  page.draw({
      label(98, 58, "Firmenbezeichnung"),
      label(99, 84, "Konturenplots"),
      label(99, 110, "Zahlenplots"),
      label(99, 136, "erf.As-Plots"),
  });
  Set_RPC_Color_(-1, _MENUE_SUN_CI, _MENUE_SHAD_CI, _BLUE_CI, _BLACK_CI, _RED_CI, kPaletteEditBackground);
  Draw_RPC_File_("#PLTCALL.RPC", page.left() + 16, page.top() + 56);
  Set_Purpose_of_Code_(1, opens_page(kSystemPlotsTitle).c_str());  // the picture reports code 1
  page.add({
      more_button(246, 96, 2, kNumberPlotsTitle),
      ok_button(245, 161, 3, "OK (weiter zum Speichern)"),
      help(131, 162, "PPS:GLOBAL"),
      cancel_button(15, 161, 5, kEndWithoutSaving),
      more_button(246, 122, 6, kErfasPlotsTitle),
      more_button(246, 70, 7, kContourPlotsTitle),
      more_button(246, 44, 8, kCompanyPageTitle),
  });
  int result = 0;
  // Returning false keeps the main page up for the next choice, true ends it. OK ends it even if
  // the save dialog was cancelled; result is then 0, as after code 5.
  page.run([&](int code) {
    switch (code) {
      case 1: system_plots_page(); return false;  // reported by the picture
      case 2: number_plots_page(); return false;
      case 3: result = save_dialog(); return true;
      case 5: return true;
      case 6: erfas_plots_page(); return false;
      case 7: contour_plots_page(); return false;
      case 8: company_names_page(); return false;
      default: return false;
    }
  });
  return result;
}

int save_dialog() {
  const int cx = centre_x(), cy = centre_y();
  // The switches work on these locals, so a cancelled dialog leaves g_editor as it was. The
  // component file is preselected, the desktop file is not.
  int component = 1, desktop = 0;
  // Declared outside the block because the page, and its sheet with it, is gone at the closing
  // brace.
  int code = 0;
  {
    Page page({cx - 40, cy - 3, cx + 159, cy + 123, kSavePageTitle, 5});
    page.draw({
        label(17, 77, "bauteilspezifisch"),
        label(17, 57, "schreibtischglobal"),
    });
    page.add({
        help(89, 99, "PPS:SAVE"),
        ok_button(160, 98, 2, "OK (speichern)"),
        cancel_button(16, 98, 3, kEndWithoutSaving),
        switch_button(168, 66, 0, &component),
        switch_button(168, 45, 0, &desktop),
    });
    page.activate();
    msStCu_(page.left() + 168, page.top() + 106);
    code = Edit_Prop_Sheet_();
  }
  if (code != 2) return 0;
  g_editor.save_component = component;
  g_editor.save_desktop = desktop;
  return 1;
}

// The targets are independent: after a failed component file the desktop file is still tried. A
// path function returning non-zero drops its target without a message.
void save_settings(const char* component) {
  char path[kPathMax + 1];
  if (g_editor.save_component != 0 && component != nullptr &&
      component_settings_path(component, path, sizeof path) == 0) {
    save_target(path);
  }
  std::string desktop_path;
  if (g_editor.save_desktop != 0 && desktop_settings_path(&desktop_path) == 0) save_target(desktop_path.c_str());
}

int update_plots(const char* component) {
  if (component == nullptr) return 0;
  Init_Message_();
  // \x84 and \x81 are ä and ü in CP850. The letters behind them, n and r, are no hex digits, so
  // each escape ends where it should.
  Fill_Message_("Sollen die Pl\x84ne");
  Fill_Message_("f\x81r evtl. bereits berechnete Ergebnisse");
  Fill_Message_("aktualisiert werden ?");
  if (Answer_is_Yes_(1) == 0) return 0;
  const char* directory = CurOb_Programpath_();
  // No directory, a path longer than kPathMax and a failed start all fall through to the one error
  // message below.
  if (directory != nullptr) {
    const std::string program = std::string(directory) + kPrintProgram;
    if (program.size() <= static_cast<size_t>(kPathMax)) {
      std::string name = native_to_gui(component);
      char p_option[] = "-p";
      std::string path = program;
      char* const args[] = {&path[0], &name[0], p_option, nullptr};
      // Flushes all open output streams, so that text still buffered here comes out ahead of the
      // started program's own.
      std::fflush(nullptr);
      if (ZEBSpawnv_(0, program.c_str(), args) >= 0) return 1;
    }
  }
  show_message({"Fehler beim Aufruf\ndes Druckprogramms !!!"});
  return 0;
}
