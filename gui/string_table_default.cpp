// string_table_default.cpp — the string table of a program that defines none.
//
// Alone in its file, so that the linker takes it from the library only when
// no object of the program defines VORKAGUI_STRING_TABLE. A weak definition
// does this on Linux, but not in a Windows executable: MinGW's linker kept the
// library's empty table there, and plotprops and plotgen lost their window
// size and title.
#include "vorkagui.h"

extern "C" const VorkaStringEntry VORKAGUI_STRING_TABLE[] = {{0, nullptr}};
