// plot_settings.h — the plot settings record and its file PLOTPROP.PPS.
//
// One record per program holds the three company name lines and, per plot
// kind, its options, its scale and its plot size group (sheet and scale
// rules). plotgen loads it once; plotprops loads, edits and saves it. The
// section's scale and the scale of its group are kept equal.
//
// Results: 0 for success and non-zero for failure, as in the whole settings
// library. One function keeps the values it has always had, which its
// callers test for: read_plot_size_group returns 1 when it read a whole
// group line and 0 otherwise. sanitize_settings returns a count.
#pragma once

#include <cstdio>
#include <functional>
#include <string>

#include "text_reader.h"

/// Sheet flag bits of a plot size group.
constexpr int kSheetFixed = 1;      // sheet is height × width; else it follows the drawing
constexpr int kSheetAutoScale = 2;  // scale is computed to fit the sheet
/// Section flag bit meaning "a plot size group line follows" in the file.
constexpr int kGroupLineFollows = 4096;
/// Option bits of the sections.
constexpr int kErfasShowDifference = 1;  // #ERFAS: show the difference reinforcement
constexpr int kConploBordersOnly = 1;    // #CONPLO: draw contour boundaries only
constexpr int kConploExtremes = 2;       // #CONPLO: draw extreme values

constexpr int kCompanyLineMax = 52;  // characters of a company name line
constexpr int kPathMax = 259;        // characters of a file path

struct PlotSizeGroup {
  float scale;      // N of the drawing scale 1:N
  float height;     // sheet height, cm
  float width;      // sheet width, cm
  float font_size;  // base text height on paper, mm
  int sheet_flags;  // kSheetFixed | kSheetAutoScale
};

struct ErfasSection {  // required-reinforcement plots
  int decimals;        // decimals of the printed values
  float scale;         // N of 1:N
  float bottom_dir2;   // base reinforcement, cm²/m
  float bottom_dir1;
  float top_dir2;
  float top_dir1;
  int flags;           // kErfasShowDifference, kGroupLineFollows
  PlotSizeGroup group;
};

struct ConploSection {  // contour plots
  int density;          // hatch density: 0 fine, 1 medium, 2 coarse
  float scale;
  int flags;            // kConploBordersOnly, kConploExtremes, kGroupLineFollows
  PlotSizeGroup group;
};

struct NumploSection {  // number plots
  int decimals;
  float scale;
  int flags;            // kGroupLineFollows only
  PlotSizeGroup group;
};

struct SysploSection {  // system plots, made outside this system
  int value;            // kept and written back unchanged
  float scale;
  int flags;
  PlotSizeGroup group;
};

struct PlotSettings {
  char company[3][kCompanyLineMax + 1];  // company name lines, CP850
  ErfasSection erfas;
  ConploSection conplo;
  NumploSection numplo;
  SysploSection sysplo;
};

/// The built-in values, before anything is read.
PlotSettings default_plot_settings();

/// The settings record of this program: one per run, read at start-up,
/// changed by the editor pages and by plots that compute a scale.
extern PlotSettings g_settings;

/// Component settings file name: the component name with ".PPS" written over
/// it from its fifth character on. Returns 0, or non-zero when it does not
/// fit into `size` bytes.
int component_settings_path(const char* component, char* path, size_t size);
/// Desktop settings file name: $DRAM + "/PLOTPROP.PPS" as native text
/// (program_args.h), of any length. Returns 0, or non-zero when DRAM is not
/// set.
int desktop_settings_path(std::string* path);

/// Fills g_settings from the component file, else the desktop file, and
/// mends what no plot can use (sanitize_settings), saying so on standard
/// output. With no readable file the record keeps its values (company lines
/// become blanks).
void load_settings(const char* component);
/// Reads one settings file into `settings` (the part of load_settings after
/// the file is chosen).
void read_settings(TextReader* file, PlotSettings* settings);
/// Receives one message for the person: CP850, without a line end.
using SettingsReport = std::function<void(const std::string& message)>;
/// Replaces every float of `settings` that is not finite (nan, ±inf, or a
/// number beyond float range, which the reading turns into inf) by its
/// built-in value, reporting each replaced field once, named with
/// `file_name`. A section's scale and its group's scale count as one field.
/// Finite values are left alone, however odd. Returns the number of fields
/// replaced.
int sanitize_settings(PlotSettings* settings, const char* file_name, const SettingsReport& report);
/// Gives every section's plot size group the section's own scale. Reading a
/// section whose group line is missing or unreadable leaves the group at its
/// fallback scale while the section keeps the scale it read; the editor
/// keeps the two equal, and saving such a record unaligned would write the
/// fallback as the group's scale, which the next reading takes for the
/// section's.
void align_group_scales(PlotSettings* settings);
/// Writes the whole file content for `settings`. Returns 0 when every write
/// succeeded (the stream's error flag is clear afterwards).
int write_settings(FILE* file, const PlotSettings* settings);

/// A company line as the editor shows it for typing: without its trailing
/// blanks, so that typing starts where the text ends. The built-in line of
/// 52 blanks (no company line) is shown empty. Trailing blanks never reach a
/// plot: plotgen removes them.
std::string company_line_shown(const char* line);
/// Puts an edited row back into `line` (kCompanyLineMax + 1 bytes). A row
/// that still reads as company_line_shown(line) leaves the line as it was,
/// trailing blanks and all, so a file saved without changes keeps its bytes.
/// A changed row is cut to kCompanyLineMax characters and padded with blanks
/// to that width, the width of the built-in lines.
void store_company_line(char* line, const char* row);

/// " %f%f%f%f%d": 1 and the group stored when all five were read; otherwise
/// the group becomes 50, 50, 50, 3.5, 0 and 0 is returned. With no file or no
/// group nothing is stored and 0 is returned. (1 is success here, unlike the
/// rest of the library: see the top of this file.)
int read_plot_size_group(TextReader* file, PlotSizeGroup* group);
/// One group line ("%f %f %f %f %d\n"). Returns 0 when both are given and the
/// write did not fail, else non-zero.
int write_plot_size_group(FILE* file, const PlotSizeGroup* group);
