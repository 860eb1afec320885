// page.h — the page pattern every editor page follows.
//
// A page is defined (a modal sheet above the others), gets its drawings and
// its elements from two tables, is activated, answers the codes its elements
// report until one of them ends it, and is removed whatever the way out.
// Positions in the tables are offsets from the page's top left corner; the
// GUI layer takes window pixels, so the page adds its corner.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "vorkagui.h"

/// The editor's pages by the name a person sees on them. Each page is
/// defined with its name, and a button that opens it says so where buttons
/// are listed in words (the terminal). The standard sheet sizes page has no
/// title bar; its name is its heading.
constexpr char kMainPageTitle[] = "Q5-ORVA PLAN-EIGENSCHAFTEN";
constexpr char kSavePageTitle[] = "SPEICHERN";
constexpr char kCompanyPageTitle[] = "FIRMENBEZEICHNUNG";
constexpr char kSystemPlotsTitle[] = "SYSTEM-PLOTS";
constexpr char kNumberPlotsTitle[] = "ZAHLENPLOTS";
constexpr char kContourPlotsTitle[] = "KONTURENPLOTS";
constexpr char kErfasPlotsTitle[] = "ERF.AS-PLOTS";
constexpr char kPlanPropertiesTitle[] = "PLANEIGENSCHAFTEN";
constexpr char kStandardSizesName[] = "NORMIERTE BLATTGR\x99SSEN";

/// What the OK and cancel buttons of a page do, unless the page says
/// otherwise (CP850).
extern const char kOkPurpose[];
extern const char kCancelPurpose[];
/// The purpose of a button that opens the page named `name` (CP850).
std::string opens_page(const char* name);

/// The screen centre, where most pages are placed (window pixels).
int centre_x();
int centre_y();

struct PageFrame {
  int left, top, right, bottom;  // window pixels
  const char* title;             // CP850
  int capacity;                  // usable elements the page holds
  int movable = 1;               // 0 only for the standard sheet sizes page
};

enum class DrawingKind { kLabel, kLine, kArea };

/// Something drawn that cannot be used: a label, a line or a framed area.
struct Drawing {
  DrawingKind kind;
  int x, y;                  // label base line start; line start; area top left
  int x2 = 0, y2 = 0;        // line end; area bottom right
  const char* text = nullptr;
  int style = 0;             // label style (0 or 2)
};

Drawing label(int x, int y, const char* text, int style = 0);
Drawing line(int x1, int y1, int x2, int y2);
Drawing framed_area(int left, int top, int right, int bottom);

/// What a number field holds; each kind has one range of values that a
/// person may type (kFieldRanges), the same on every page and backend.
enum class FieldKind { kScale, kSheetSize, kFontSize, kDecimals, kReinforcement };

struct FieldRange {
  FieldKind kind;
  double lower, upper;
};

/// The ranges, one row per kind.
extern const FieldRange kFieldRanges[5];
const FieldRange& field_range(FieldKind kind);

/// Characters the settings file cannot hold in a text: they delimit its
/// strings, so a company line holding one would be cut on reading (CP850).
extern const char kUnstorableChars[];

enum class ItemKind { kButton, kSwitch, kChoice, kNumber, kSteps, kList, kTextTable, kHelp, kCopy };

/// An element a person can use, as a row of a page's table.
struct PageItem {
  ItemKind kind;
  int x = 0, y = 0;
  int activity = 1;                   // 1 active, -1 inactive
  int code = 0;                       // reported when used; 0 = none
  VorkaRaster* picture = nullptr;     // button or choice face
  int* int_value = nullptr;           // switch, choice group, list selection
  double* double_value = nullptr;     // number field
  int value = 0;                      // choice value; copy key
  const char* text = nullptr;         // number format; help key; characters a table row refuses
  FieldKind field = FieldKind::kScale;  // number field: its range
  int width = 0;                      // characters
  int rows = 0;                       // list rows shown; table rows
  int capacity = 0;                   // list entries
  std::vector<const char*> entries;   // list entries, in order
  bool has_steps = false;             // number field: step buttons follow it
  double lower = 0, step = 0, upper = 0;
  int target = -1;                    // kSteps: index of the number field in the table
  std::string purpose;                // what using it does, in words for a person (CP850)

  /// Step buttons right after this number field.
  PageItem with_steps(double lower_limit, double step_size, double upper_limit) const;
};

/// 1 for active, -1 for inactive.
int activity(bool active);

PageItem ok_button(int x, int y, int code, const char* purpose = kOkPurpose);
PageItem cancel_button(int x, int y, int code, const char* purpose = kCancelPurpose);
/// A button that opens the page named `opens`.
PageItem more_button(int x, int y, int code, const char* opens, int active = 1);
PageItem switch_button(int x, int y, int code, int* value);
PageItem choice_button(int x, int y, int value, VorkaRaster* picture, int* group);
PageItem number_field(int x, int y, int width, const char* format, FieldKind kind, double* value,
                      int active = 1);
/// Step buttons for the number field at `field` (its index in the table).
PageItem steps_on(int field, double lower, double step, double upper);
PageItem string_list(int x, int y, int code, int width, int rows, int capacity, int* selected,
                     std::vector<const char*> entries, int active = 1);
/// A table of `rows` rows with one text column; its element is the column.
/// Typed rows holding one of `refused` (CP850) are refused.
PageItem text_table(int x, int y, int rows, int width, const char* refused);
PageItem help(int x, int y, const char* key);
PageItem copy_button(int x, int y, int code, int key);

class Page {
 public:
  explicit Page(const PageFrame& frame);  // Define_Prop_Sheet_
  ~Page();                                // Undefine_Prop_Sheet_
  Page(const Page&) = delete;
  Page& operator=(const Page&) = delete;

  int left() const { return left_; }
  int top() const { return top_; }

  void draw(const std::vector<Drawing>& drawings);
  /// Adds the items in order; their element numbers are kept by index.
  void add(const std::vector<PageItem>& items);
  /// Element number of the index-th item added.
  int element(int index) const { return elements_[static_cast<size_t>(index)]; }
  /// Change_Activity_PS_ for the index-th item.
  void set_activity(int index, int active) const;

  void activate() const { Activate_Prop_Sheet_(); }
  /// Activates the page and answers codes until `on_code` returns true;
  /// returns the code that ended the page. Codes the page does not know are
  /// simply passed to `on_code`, which ignores them.
  template <typename OnCode>
  int run(OnCode on_code) const {
    activate();
    for (;;) {
      const int code = Edit_Prop_Sheet_();
      if (on_code(code)) return code;
    }
  }

 private:
  int left_, top_;
  std::vector<int> elements_;
};
