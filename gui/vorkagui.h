/* vorkagui.h — the graphics and dialogue library the programs call.
 *
 * Our own implementation of the window, sheet and message calls that
 * plotgen, plotprops and spawnstub use, with C linkage and the argument
 * orders the programs pass. Texts passed in are CP850; the library converts
 * them to UTF-8 where a person sees them. Backends (trace, script, terminal,
 * window) are described in gui/README.md.
 *
 * Sheets form a stack: Define_Prop_Sheet_ pushes a modal sheet, the Add_..
 * and Draw_.. calls append elements to the top sheet and return the element
 * number (from 0, in the order added), Undefine_Prop_Sheet_ pops it.
 */
#ifndef VORKAGUI_H
#define VORKAGUI_H

#ifdef __cplusplus
extern "C" {
#endif

/* A picture of a button face: width × height pixels, `bytes_per_row` bytes a
 * row, rows from the top, most significant bit leftmost, 1 = drawn. */
typedef struct VorkaRaster {
  int width;
  int height;
  int bytes_per_row;
  const unsigned char* bits;
} VorkaRaster;

/* One entry of a program's string table (window title, size, icon ...). */
typedef struct VorkaStringEntry {
  int id;
  const char* text;
} VorkaStringEntry;

/* Each program may define its table, terminated by {0, 0}; the library has a
 * default without entries (string_table_default.cpp). Ids: 2 window title, 9 and 10 width and height in pixels. */
extern const VorkaStringEntry VORKAGUI_STRING_TABLE[];

/* ---- drawing area and colour roles ---- */
extern int _NPIXEL_X;
extern int _NPIXEL_Y;
extern int _BLACK_CI;
extern int _WHITE_CI;
extern int _YELLOW_CI;
extern int _RED_CI;
extern int _BLUE_CI;
extern int _BUTTON_CI;
extern int _MENUE_CI;
extern int _MENUE_SHAD_CI;
extern int _MENUE_SUN_CI;
extern int _MENUE_LIN_CI;
extern int _EDIT_BG_CI;

extern VorkaRaster _SYMBOLIC_OK_RASTER;
extern VorkaRaster _SYMBOLIC_BREAK_RASTER;
extern VorkaRaster _SYMBOLIC_MORE_RASTER;
extern VorkaRaster _SYMBOLIC_YES_RASTER;
extern VorkaRaster _SYMBOLIC_NO_RASTER;

/* ---- window ---- */
int Init_Grafik_Mode_(int argc, char** argv); /* 0 = success */
void Init_Mouse_Move_Restriction_(int x0, int y0, int x1, int y1);
void Init_Mouse_Position_(int x, int y);
void Init_RFont_(void);
void Init_Prop_Sheets_(void);
void ZEBSetFrameTitle_(const char* title);
void Exit_Prop_Sheets_(void);
void Exit_Grafik_Mode_(void);
void pxFlsh_(void);
void Wait_Seconds_(double seconds);
void msStCu_(int x, int y);

/* ---- colours and looks ---- */
void pxSCR_(int index, int red, int green, int blue);
void Set_Menue_Colours_(int menue, int shadow, int sun, int line, int white, int button);
void Set_Menue_Shadow_(int dx, int dy, int colour, int pattern);
void Set_Menue_Spaces_(int a, int b, int c, int d, int e);
void Set_Menue_Font_(int a, int b);
void Set_Prop_Sheet_Screen_Base_(int x0, int y0, int x1, int y1);
void Set_Prop_Sheet_Colours_(int c1, int c2, int c3, int c4, int c5, int c6, int c7, int c8,
                             int c9, int c10, int c11, int c12, int c13, int c14);
void Set_Prop_Sheet_Shadow_(int dx, int dy, int colour, int pattern);
void Set_Busy_Button_Colours_(int c1, int c2, int c3, int c4, int c5, int c6, int c7);

/* ---- sheets ---- */
int Define_Prop_Sheet_(int left, int top, int right, int bottom, int movable, int framed,
                       const char* title, int capacity, int flags);
int Activate_Prop_Sheet_(void);
int Edit_Prop_Sheet_(void);        /* waits for an element with a non-zero code */
int Quick_Check_Prop_Sheet_(void); /* at once; negative when nothing was used */
int Change_Activity_PS_(int element, int activity); /* 1 active, -1 inactive */
void Prop_Sheet_Displacement_(int* dx, int* dy);
void Undefine_Prop_Sheet_(void);
void Set_Prop_Sheet_Edit_Float_Auto_Mode_(void);

int Draw_Funny_Text_to_PS_(int x, int y, const char* text, int style, int colour);
int Draw_Funny_Line_to_PS_(int kind, int x1, int y1, int x2, int y2);
int Draw_Funny_Area_to_PS_(int kind, int left, int top, int right, int bottom, int filled);
int Add_Single_Button_to_PS_(int x, int y, int activity, int code, int a, VorkaRaster* picture,
                             int b);
int Add_Logical_Button_to_PS_(int x, int y, int activity, int code, int* value, int a, int b,
                              VorkaRaster* yes_picture, VorkaRaster* no_picture);
int Add_Alternativ_Button_to_PS_(int x, int y, int activity, int code, int a, int value, int b,
                                 VorkaRaster* picture, int* group_value);
void Reset_Button_Frame_(int element);
int Add_Float_to_PS_(int x, int y, int width, const char* format, int activity, int a,
                     double* value);
void Add_SingleStep_to_Float_(int field, double lower, double step, double upper);
/* Our own addition: values typed into `field` outside lower..upper are
 * refused with a message and the field keeps its value. Without it any
 * finite number is taken. Step buttons keep their own limits. */
void Set_Range_of_Float_(int field, double lower, double upper);
int Add_Stringlist_to_PS_(int x, int y, int activity, int code, int width, int rows,
                          int capacity, int* selected);
void Fill_Stringlist_of_PS_(int list, int a, const char* text);
void Truncate_Stringlist_of_PS_(int list, int a, int capacity);
int Add_Tabel_to_PS_(int a, int rows, int b);
int Add_Text_Column_to_Tabel_(int x, int y, int a, int table, int width);
void Fill_Text_Column_of_Tabel_(int column, const char* text);
const char* Get_Text_Column_of_Tabel_(int column, int row);
/* Our own addition: a typed row holding any of `chars` (CP850) is refused
 * with a message and keeps its former text. Rows filled by the program are
 * taken as they are. */
void Refuse_Chars_in_Column_(int column, const char* chars);
/* Our own addition: what using an element carrying `code` on the top sheet
 * does (or the picture, where the picture reports that code), in words for a
 * person (CP850), such as "OK (speichern)". The terminal lists it beside the
 * element. Not traced: it changes nothing the program sees. */
void Set_Purpose_of_Code_(int code, const char* purpose);
int Add_Help_to_PS_(int x, int y, int a, int b, int c, const char* key);
int Add_Copy_Button_to_PS_(int x, int y, int activity, int code, int key);

/* ---- messages ---- */
void Init_Message_(void);
void Fill_Message_(const char* line);
void Draw_Message_(void);
/* Our own addition: Draw_Message_ for a message that says something failed;
 * a window shows it with the error icon. Traced like Draw_Message_. */
void Draw_Error_Message_(void);
int Answer_is_Yes_(int flag); /* non-zero for yes */

/* ---- busy indicator ---- */
void Draw_Busy_(int id, int x, int y);
void Init_Busy_(int id, int a);
void Show_Busy_(int id, int a);
void Exit_Busy_(int id);

/* ---- pictures ---- */
void Set_RPC_Color_(int first, int c1, int c2, int c3, int c4, int c5, int c6);
void Draw_RPC_File_(const char* name, int x, int y);

/* ---- names and programs ---- */
const char* CurOb_Basicname_(void);
const char* CurOb_Filername_(void);
const char* CurOb_Suffixname_(void);
const char* CurOb_Programpath_(void);
int ZEBSpawnv_(int mode, const char* path, char* const argv[]);

#ifdef __cplusplus
}
#endif

#endif
