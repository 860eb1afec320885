// editor.h — plotprops: program flow, main page, save dialog, saving and the
// start of the print program KAPTOR.
//
// The settings record (g_settings) is edited by the pages; a page writes its
// values back only when it is left with OK, and the record reaches the disc
// only through save_settings after the save dialog was confirmed.
#pragma once

struct EditorState {
  int save_component = 0;  // 1: write the component file (set by the save dialog)
  int save_desktop = 0;    // 1: write the desktop file
};

/// The save targets of this run: one editor per program.
extern EditorState g_editor;

/// The whole program; always 0.
int run_editor(int argc, char** argv);
/// 1 when the person confirmed OK and then the save dialog, else 0.
int main_page();
/// 1 on OK (save targets set), 0 otherwise (targets unchanged).
int save_dialog();
/// Writes the chosen targets; `component` may be nullptr.
void save_settings(const char* component);
/// Asks whether drawings are to be updated and starts KAPTOR; 1 when started.
int update_plots(const char* component);
