// vorkagui_stub.cpp — placeholder until the real layer lands: every call does nothing.
#include "vorkagui.h"

extern "C" {
// Gives the library's calls empty bodies, so that a program can link and run without any dialogue.
// No state is kept and arguments are ignored; each call just returns a fixed value. It defines the
// same names as vorkagui.cpp, so a program can link only one of the two. The string table is weak:
// a program's own table replaces this one, which ends at its first entry.
__attribute__((weak)) extern const VorkaStringEntry VORKAGUI_STRING_TABLE[] = {{0, nullptr}};
// The size matches the real layer's starting values. The colours have no initialiser and are
// therefore all 0.
int _NPIXEL_X = 309, _NPIXEL_Y = 178, _BLACK_CI, _WHITE_CI, _YELLOW_CI, _RED_CI, _BLUE_CI,
    _BUTTON_CI, _MENUE_CI, _MENUE_SHAD_CI, _MENUE_SUN_CI, _MENUE_LIN_CI, _EDIT_BG_CI;
// Zero-initialised: the addresses can be passed around, but bits is null and there are no pixels
// to read.
VorkaRaster _SYMBOLIC_OK_RASTER, _SYMBOLIC_BREAK_RASTER, _SYMBOLIC_MORE_RASTER,
    _SYMBOLIC_YES_RASTER, _SYMBOLIC_NO_RASTER;
// Reports success, so the program carries on past its start.
int Init_Grafik_Mode_(int, char**) { return 0; }
void Init_Mouse_Move_Restriction_(int, int, int, int) {}
void Init_Mouse_Position_(int, int) {}
void Init_RFont_(void) {}
void Init_Prop_Sheets_(void) {}
void ZEBSetFrameTitle_(const char*) {}
void Exit_Prop_Sheets_(void) {}
void Exit_Grafik_Mode_(void) {}
void pxFlsh_(void) {}
void Wait_Seconds_(double) {}
void msStCu_(int, int) {}
void pxSCR_(int, int, int, int) {}
void Set_Menue_Colours_(int, int, int, int, int, int) {}
void Set_Menue_Shadow_(int, int, int, int) {}
void Set_Menue_Spaces_(int, int, int, int, int) {}
void Set_Menue_Font_(int, int) {}
void Set_Prop_Sheet_Screen_Base_(int, int, int, int) {}
void Set_Prop_Sheet_Colours_(int, int, int, int, int, int, int, int, int, int, int, int, int, int) {}
void Set_Prop_Sheet_Shadow_(int, int, int, int) {}
void Set_Busy_Button_Colours_(int, int, int, int, int, int, int) {}
int Define_Prop_Sheet_(int, int, int, int, int, int, const char*, int, int) { return 0; }
int Activate_Prop_Sheet_(void) { return 0; }
// Returns at once instead of waiting, and 0 is not the code of a used element.
int Edit_Prop_Sheet_(void) { return 0; }
// Negative means that nothing was used.
int Quick_Check_Prop_Sheet_(void) { return -1; }
int Change_Activity_PS_(int, int) { return 0; }
// Leaves both ints as they are, so the caller must have set them.
void Prop_Sheet_Displacement_(int*, int*) {}
void Undefine_Prop_Sheet_(void) {}
void Set_Prop_Sheet_Edit_Float_Auto_Mode_(void) {}
// Like the other calls that add elements, returns 0 each time, so numbers do not tell elements
// apart.
int Draw_Funny_Text_to_PS_(int, int, const char*, int, int) { return 0; }
int Draw_Funny_Line_to_PS_(int, int, int, int, int) { return 0; }
int Draw_Funny_Area_to_PS_(int, int, int, int, int, int) { return 0; }
int Add_Single_Button_to_PS_(int, int, int, int, int, VorkaRaster*, int) { return 0; }
int Add_Logical_Button_to_PS_(int, int, int, int, int*, int, int, VorkaRaster*, VorkaRaster*) { return 0; }
int Add_Alternativ_Button_to_PS_(int, int, int, int, int, int, int, VorkaRaster*, int*) { return 0; }
void Reset_Button_Frame_(int) {}
int Add_Float_to_PS_(int, int, int, const char*, int, int, double*) { return 0; }
void Add_SingleStep_to_Float_(int, double, double, double) {}
int Add_Stringlist_to_PS_(int, int, int, int, int, int, int, int*) { return 0; }
void Fill_Stringlist_of_PS_(int, int, const char*) {}
void Truncate_Stringlist_of_PS_(int, int, int) {}
int Add_Tabel_to_PS_(int, int, int) { return 0; }
int Add_Text_Column_to_Tabel_(int, int, int, int, int) { return 0; }
void Fill_Text_Column_of_Tabel_(int, const char*) {}
// An empty text rather than null, so callers can read it without a test.
const char* Get_Text_Column_of_Tabel_(int, int) { return ""; }
int Add_Help_to_PS_(int, int, int, int, int, const char*) { return 0; }
int Add_Copy_Button_to_PS_(int, int, int, int, int) { return 0; }
void Init_Message_(void) {}
void Fill_Message_(const char*) {}
void Draw_Message_(void) {}
// Every question is answered with no.
int Answer_is_Yes_(int) { return 0; }
void Draw_Busy_(int, int, int) {}
void Init_Busy_(int, int) {}
void Show_Busy_(int, int) {}
void Exit_Busy_(int) {}
void Set_RPC_Color_(int, int, int, int, int, int, int) {}
void Draw_RPC_File_(const char*, int, int) {}
const char* CurOb_Basicname_(void) { return ""; }
const char* CurOb_Filername_(void) { return ""; }
const char* CurOb_Suffixname_(void) { return ""; }
// Null here, unlike the three names above, so callers must test it before use.
const char* CurOb_Programpath_(void) { return nullptr; }
}
