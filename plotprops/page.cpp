// page.cpp — building a page from its tables.
#include "page.h"

// Builds editor pages from tables: small factory functions fill Drawing and PageItem rows, and
// Page turns those rows into calls to the GUI layer. The rows hold offsets and raw pointers only;
// draw and add put the page corner on top and hand the pointers on, so the variables behind them
// must live as long as the page is in use. add records one element number per row, which lets
// set_activity and step rows address an element by its place in the table. The sheet exists from
// Page's constructor to its destructor.
Drawing label(int x, int y, const char* text, int style) {
  return Drawing{DrawingKind::kLabel, x, y, 0, 0, text, style};
}

Drawing line(int x1, int y1, int x2, int y2) { return Drawing{DrawingKind::kLine, x1, y1, x2, y2, nullptr, 0}; }

Drawing framed_area(int left, int top, int right, int bottom) {
  return Drawing{DrawingKind::kArea, left, top, right, bottom, nullptr, 0};
}

// Wide enough for every value the built-in settings, the example settings
// and the standard sheet sizes use; narrow enough that no plot divides by
// zero, prints nan or runs off every sheet. The step limits of the fields
// stay as the pages have them: they are for stepping, these for typing.
const FieldRange kFieldRanges[5] = {
    {FieldKind::kScale, 1, 1e6},          // N of 1:N
    {FieldKind::kSheetSize, 10, 500},     // cm; the standard sizes reach 121.9, a plotter roll a few metres
    {FieldKind::kFontSize, 0.5, 20},      // mm on paper; built-in 2.5 to 3.5
    {FieldKind::kDecimals, 0, 9},         // the one-character field; the plots print up to 58
    {FieldKind::kReinforcement, 0, 1000}, // cm²/m of base reinforcement
};

// Looks the row up by kind, not by position, so the order of kFieldRanges is free. A new FieldKind
// needs its own row, or it would silently get the scale's range of 1 to 1e6.
const FieldRange& field_range(FieldKind kind) {
  for (const FieldRange& range : kFieldRanges) {
    if (range.kind == kind) return range;
  }
  return kFieldRanges[0];  // every kind has its row; not reached
}

const char kUnstorableChars[] = "\xAE\xAF";  // « »

// The literals are split after an escape because a hex escape takes every hex digit that follows:
// without the split, \x81 would swallow the "be" of "bernehmen".
const char kOkPurpose[] = "OK (\x81" "bernehmen und schlie\xE1" "en)";        // übernehmen, schließen
const char kCancelPurpose[] = "Abbrechen (\x8E" "nderungen verwerfen)";  // Änderungen

std::string opens_page(const char* name) { return std::string("\x94" "ffnet ") + name; }  // öffnet

int centre_x() { return _NPIXEL_X / 2; }
int centre_y() { return _NPIXEL_Y / 2; }

int activity(bool active) { return active ? 1 : -1; }

namespace {

// The empty braces apply the defaults from the struct, so a factory sets only what its kind needs:
// activity stays 1, code 0, and no steps are attached.
PageItem item(ItemKind kind, int x, int y) {
  PageItem i{};
  i.kind = kind;
  i.x = x;
  i.y = y;
  return i;
}

PageItem button(int x, int y, int code, VorkaRaster* picture, int active, std::string purpose) {
  PageItem i = item(ItemKind::kButton, x, y);
  i.code = code;
  i.picture = picture;
  i.activity = active;
  i.purpose = std::move(purpose);
  return i;
}

}  // namespace

// Works on a copy and returns it, so it can be chained onto number_field inside a table. The
// limits here bound the stepping only; typed values are checked against the range of the field's
// kind, for example steps from 21 to 150 on a sheet size that accepts 10 to 500.
PageItem PageItem::with_steps(double lower_limit, double step_size, double upper_limit) const {
  PageItem i = *this;
  i.has_steps = true;
  i.lower = lower_limit;
  i.step = step_size;
  i.upper = upper_limit;
  return i;
}

PageItem ok_button(int x, int y, int code, const char* purpose) {
  return button(x, y, code, &_SYMBOLIC_OK_RASTER, 1, purpose);
}
PageItem cancel_button(int x, int y, int code, const char* purpose) {
  return button(x, y, code, &_SYMBOLIC_BREAK_RASTER, 1, purpose);
}
PageItem more_button(int x, int y, int code, const char* opens, int active) {
  return button(x, y, code, &_SYMBOLIC_MORE_RASTER, active, opens_page(opens));
}

PageItem switch_button(int x, int y, int code, int* value) {
  PageItem i = item(ItemKind::kSwitch, x, y);
  i.code = code;
  i.int_value = value;
  return i;
}

// Buttons form one group by sharing the same `group` pointer, each with its own `value`. No code
// is set, so the choice is read from the variable, not from a reported code.
PageItem choice_button(int x, int y, int value, VorkaRaster* picture, int* group) {
  PageItem i = item(ItemKind::kChoice, x, y);
  i.value = value;
  i.picture = picture;
  i.int_value = group;
  return i;
}

PageItem number_field(int x, int y, int width, const char* format, FieldKind kind, double* value, int active) {
  PageItem i = item(ItemKind::kNumber, x, y);
  i.width = width;
  i.text = format;
  i.field = kind;
  i.double_value = value;
  i.activity = active;
  return i;
}

// The position 0, 0 is never used, because add creates no element for this row and attaches the
// steps to the field's element. The row still takes up an index in the table, and `field` must
// point to an earlier row.
PageItem steps_on(int field, double lower, double step, double upper) {
  PageItem i = item(ItemKind::kSteps, 0, 0).with_steps(lower, step, upper);
  i.target = field;
  return i;
}

// Only the pointers in `entries` are copied, so the texts must still exist when add fills the
// list.
PageItem string_list(int x, int y, int code, int width, int rows, int capacity, int* selected,
                     std::vector<const char*> entries, int active) {
  PageItem i = item(ItemKind::kList, x, y);
  i.code = code;
  i.width = width;
  i.rows = rows;
  i.capacity = capacity;
  i.int_value = selected;
  i.entries = std::move(entries);
  i.activity = active;
  return i;
}

PageItem text_table(int x, int y, int rows, int width, const char* refused) {
  PageItem i = item(ItemKind::kTextTable, x, y);
  i.rows = rows;
  i.width = width;
  i.text = refused;
  return i;
}

PageItem help(int x, int y, const char* key) {
  PageItem i = item(ItemKind::kHelp, x, y);
  i.text = key;
  return i;
}

PageItem copy_button(int x, int y, int code, int key) {
  PageItem i = item(ItemKind::kCopy, x, y);
  i.code = code;
  i.value = key;
  return i;
}

// Keeps only the top left corner, which draw and add need later; right and bottom matter just for
// the definition.
Page::Page(const PageFrame& frame) : left_(frame.left), top_(frame.top) {
  Define_Prop_Sheet_(frame.left, frame.top, frame.right, frame.bottom, frame.movable, 1, frame.title,
                     frame.capacity, 1);
}

Page::~Page() { Undefine_Prop_Sheet_(); }

// The second point of a line or area is also an offset from the page corner, not a width and
// height.
void Page::draw(const std::vector<Drawing>& drawings) {
  for (const Drawing& d : drawings) {
    const int x = left_ + d.x, y = top_ + d.y;
    switch (d.kind) {
      case DrawingKind::kLabel:
        Draw_Funny_Text_to_PS_(x, y, d.text, d.style, 2);
        break;
      case DrawingKind::kLine:
        Draw_Funny_Line_to_PS_(1, x, y, left_ + d.x2, top_ + d.y2);
        break;
      case DrawingKind::kArea:
        Draw_Funny_Area_to_PS_(6, x, y, left_ + d.x2, top_ + d.y2, 0);
        break;
    }
  }
}

// May be called more than once: indices then continue after the rows already added, and kSteps
// targets count from the very first one.
void Page::add(const std::vector<PageItem>& items) {
  for (const PageItem& i : items) {
    const int x = left_ + i.x, y = top_ + i.y;
    int element = -1;
    switch (i.kind) {
      case ItemKind::kButton:
        element = Add_Single_Button_to_PS_(x, y, i.activity, i.code, 0, i.picture, 0);
        break;
      case ItemKind::kSwitch:
        element = Add_Logical_Button_to_PS_(x, y, i.activity, i.code, i.int_value, 0, 0, &_SYMBOLIC_YES_RASTER,
                                            &_SYMBOLIC_NO_RASTER);
        break;
      case ItemKind::kChoice:
        element = Add_Alternativ_Button_to_PS_(x, y, i.activity, i.code, 1, i.value, 0, i.picture, i.int_value);
        Reset_Button_Frame_(element);
        break;
      case ItemKind::kNumber:
        element = Add_Float_to_PS_(x, y, i.width, i.text, i.activity, 0, i.double_value);
        break;
      case ItemKind::kSteps:
        // `this->` is needed because the local variable `element` hides the method of that name.
        // The number found is the target field's, so the step call below acts on that field.
        element = this->element(i.target);
        break;
      case ItemKind::kList:
        element = Add_Stringlist_to_PS_(x, y, i.activity, i.code, i.width, i.rows, i.capacity, i.int_value);
        for (const char* entry : i.entries) Fill_Stringlist_of_PS_(element, 0, entry);
        break;
      case ItemKind::kTextTable: {
        const int table = Add_Tabel_to_PS_(0, i.rows, 0);
        // The column's number is kept, not the table's, so element(index) of a text table can go
        // straight to calls that work on a column.
        element = Add_Text_Column_to_Tabel_(x, y, 1, table, i.width);
        if (i.text != nullptr) Refuse_Chars_in_Column_(element, i.text);
        break;
      }
      case ItemKind::kHelp:
        element = Add_Help_to_PS_(x, y, 1, 0, 0, i.text);
        break;
      case ItemKind::kCopy:
        element = Add_Copy_Button_to_PS_(x, y, i.activity, i.code, i.value);
        break;
    }
    // A purpose belongs to a code, not to an element, so a row with code 0 has nothing to attach
    // it to.
    if (i.code != 0 && !i.purpose.empty()) Set_Purpose_of_Code_(i.code, i.purpose.c_str());
    if (i.has_steps) Add_SingleStep_to_Float_(element, i.lower, i.step, i.upper);
    // Tests the kind and not has_steps, since a kSteps row carries steps too but its `field` is
    // only the default; setting a range from it would give the target field the limits of a scale.
    if (i.kind == ItemKind::kNumber) {
      const FieldRange& range = field_range(i.field);
      Set_Range_of_Float_(element, range.lower, range.upper);
    }
    // Exactly one number is stored per row, whatever the kind. The enums that pages use as indices
    // depend on this.
    elements_.push_back(element);
  }
}

void Page::set_activity(int index, int active) const { Change_Activity_PS_(element(index), active); }
