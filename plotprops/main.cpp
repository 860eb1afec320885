// main.cpp — plotprops: the plot settings editor.
#include "editor.h"
#include "vorkagui.h"

extern "C" const VorkaStringEntry VORKAGUI_STRING_TABLE[] = {
    {1, "1"}, {2, "Q5-ORVA - Ploteinstellungen"}, {7, "APL-ICON"}, {9, "640"}, {10, "480"}, {11, "prv.bmp"},
    {0, nullptr},
};

int main(int argc, char** argv) { return run_editor(argc, argv); }
