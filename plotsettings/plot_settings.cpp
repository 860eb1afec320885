// plot_settings.cpp — reader and writer of PLOTPROP.PPS.
//
// The reader is deliberately forgiving in the way the file has always been
// read: a section line with fewer numbers keeps the values not read, and the
// flags of #ERFAS and #CONPLO come from the rest of their line with a fallback.
// What it reads is judged only afterwards: a number no plot can use (nan, inf)
// is replaced by its built-in value, so a file saved by an older editor still
// gives plots, and the next save mends it.
#include "plot_settings.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "console.h"
#include "file_places.h"
#include "line_end.h"
#include "line_helpers.h"
#include "program_args.h"

PlotSettings g_settings = default_plot_settings();

namespace {

PlotSizeGroup builtin_group(float font_size) { return PlotSizeGroup{50.0f, 50.0f, 50.0f, font_size, 0}; }

void blank_company_lines(PlotSettings* settings) {
  for (auto& line : settings->company) {
    std::memset(line, ' ', kCompanyLineMax);
    line[kCompanyLineMax] = '\0';
  }
}

// The flags of #ERFAS and #CONPLO: an integer (" %i") from the rest of the
// section line, or the fallback when the line holds none.
int read_rest_of_line_flags(TextReader* file, int fallback) {
  char rest[100];
  if (text_read_line(file, rest, sizeof rest) == nullptr) return fallback;
  int flags = 0;
  if (std::sscanf(rest, " %i", &flags) != 1) return fallback;
  return flags;
}

void read_group_if_flagged(TextReader* file, int flags, PlotSizeGroup* group, float* scale) {
  if ((flags & kGroupLineFollows) == 0) return;
  if (read_plot_size_group(file, group) == 1) *scale = group->scale;
}

// "%d" followed by `count` "%f" conversions, stopping at the first failure.
void read_int_and_floats(TextReader* file, int* first, float* floats, int count) {
  if (text_scan_int(file, first) != 1) return;
  text_scan_floats(file, floats, count);
}

// The floats of a plot size group other than its scale, as the plan
// properties page names them (CP850).
struct GroupFloat {
  const char* name;
  float PlotSizeGroup::*field;
};
const GroupFloat kGroupFloats[] = {
    {"Planh\x94he", &PlotSizeGroup::height},
    {"Planbreite", &PlotSizeGroup::width},
    {"Basisschriftgr\x94\xE1" "e", &PlotSizeGroup::font_size},
};

// The base reinforcement of #ERFAS, as its page names it.
struct ErfasFloat {
  const char* name;
  float ErfasSection::*field;
};
const ErfasFloat kErfasFloats[] = {
    {"Grundbewehrung unten -2-", &ErfasSection::bottom_dir2},
    {"Grundbewehrung unten -1-", &ErfasSection::bottom_dir1},
    {"Grundbewehrung oben -2-", &ErfasSection::top_dir2},
    {"Grundbewehrung oben -1-", &ErfasSection::top_dir1},
};

// Judges the floats of one record against the built-in values and tells
// the person about each one replaced.
struct FloatJudge {
  const char* file_name;
  const SettingsReport& report;
  int replaced;  // fields replaced so far

  // `value` and, when given, `twin` hold one setting; either one not finite
  // is replaced, and the setting is reported once.
  void check(const char* field, const char* kind, float* value, float* twin, float builtin) {
    const bool value_bad = !std::isfinite(*value);
    const bool twin_bad = twin != nullptr && !std::isfinite(*twin);
    if (!value_bad && !twin_bad) return;
    const float shown = value_bad ? *value : *twin;
    const char* text = std::isnan(shown) ? "nan" : shown < 0.0f ? "-inf" : "inf";
    char number[32];
    std::snprintf(number, sizeof number, "%g", static_cast<double>(builtin));
    if (report) {
      report(std::string("Einstellungen ") + file_name + ": " + field + " der " + kind +
             " ung\x81ltig (" + text + "), Standardwert " + number + " genommen");
    }
    if (value_bad) *value = builtin;
    if (twin_bad) *twin = builtin;
    ++replaced;
  }

  // A section's scale and its group, which always stand together.
  void check_section(const char* kind, float* scale, PlotSizeGroup* group, float builtin_scale,
                     const PlotSizeGroup& builtin) {
    check("Ma\xE1stab", kind, scale, &group->scale, builtin_scale);
    for (const GroupFloat& f : kGroupFloats) {
      check(f.name, kind, &(group->*f.field), nullptr, builtin.*f.field);
    }
  }
};

}  // namespace

PlotSettings default_plot_settings() {
  PlotSettings s{};
  blank_company_lines(&s);
  s.erfas = ErfasSection{1, 50.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1, builtin_group(3.0f)};
  s.conplo = ConploSection{1, 50.0f, 0, builtin_group(2.5f)};
  s.numplo = NumploSection{1, 50.0f, 0, builtin_group(3.0f)};
  s.sysplo = SysploSection{1, 50.0f, 0, builtin_group(3.0f)};
  return s;
}

namespace {

// The bytes of the first `count` characters of `text`, or std::string::npos
// when it has fewer. The name is native text: on Windows UTF-8, whose
// characters take one to four bytes; on Linux its bytes, as always.
size_t leading_characters(const char* text, size_t count) {
  size_t at = 0;
  for (size_t n = 0; n < count; ++n) {
    if (text[at] == '\0') return std::string::npos;
    ++at;
#ifdef _WIN32
    while ((static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) ++at;  // the rest of a UTF-8 character
#endif
  }
  return at;
}

}  // namespace

int component_settings_path(const char* component, char* path, size_t size) {
  const size_t length = std::strlen(component);
  const size_t kept = leading_characters(component, 4);
  const size_t needed = kept == std::string::npos ? length : kept + 4;
  if (needed + 1 > size || needed > static_cast<size_t>(kPathMax)) return 1;
  if (kept == std::string::npos) {
    std::memcpy(path, component, length + 1);
  } else {
    std::memcpy(path, component, kept);
    std::memcpy(path + kept, ".PPS", 5);
  }
  return 0;
}

// The desktop folder is the user's to choose and may be deep: its path is
// not held to kPathMax (the file layer opens long names on Windows too).
int desktop_settings_path(std::string* path) {
  std::string dram;
  if (!program_env("DRAM", &dram)) return 1;
#ifdef _WIN32
  *path = dram + "\\PLOTPROP.PPS";
#else
  *path = dram + "/PLOTPROP.PPS";
#endif
  return 0;
}

int read_plot_size_group(TextReader* file, PlotSizeGroup* group) {
  if (file == nullptr || group == nullptr) return 0;
  float values[4];
  int flags = 0;
  if (text_scan_floats(file, values, 4) == 4 && text_scan_int(file, &flags) == 1) {
    *group = PlotSizeGroup{values[0], values[1], values[2], values[3], flags};
    return 1;
  }
  *group = PlotSizeGroup{50.0f, 50.0f, 50.0f, 3.5f, 0};
  return 0;
}

int write_plot_size_group(FILE* file, const PlotSizeGroup* group) {
  if (file == nullptr || group == nullptr) return 1;
  return print_lines(file, "%f %f %f %f %d\n", static_cast<double>(group->scale),
                     static_cast<double>(group->height), static_cast<double>(group->width),
                     static_cast<double>(group->font_size), group->sheet_flags);
}

void read_settings(TextReader* file, PlotSettings* s) {
  if (find_keyword(file, "#TITLE", 1)) {
    for (auto& line : s->company) {
      char buffer[100];
      read_quoted(file, buffer);
      buffer[kCompanyLineMax] = '\0';
      std::strcpy(line, buffer);
    }
  }
  if (find_keyword(file, "#ERFAS", 1)) {
    ErfasSection& e = s->erfas;
    float values[5] = {e.scale, e.bottom_dir2, e.bottom_dir1, e.top_dir2, e.top_dir1};
    int stored = 0;
    if (text_scan_int(file, &e.decimals) == 1) stored = text_scan_floats(file, values, 5);
    float* targets[5] = {&e.scale, &e.bottom_dir2, &e.bottom_dir1, &e.top_dir2, &e.top_dir1};
    for (int i = 0; i < stored; ++i) *targets[i] = values[i];
    e.flags = read_rest_of_line_flags(file, 1);
    read_group_if_flagged(file, e.flags, &e.group, &e.scale);
  }
  if (find_keyword(file, "#CONPLO", 1)) {
    ConploSection& c = s->conplo;
    read_int_and_floats(file, &c.density, &c.scale, 1);
    c.flags = read_rest_of_line_flags(file, 0);
    read_group_if_flagged(file, c.flags, &c.group, &c.scale);
  }
  if (find_keyword(file, "#NUMPLO", 1)) {
    NumploSection& n = s->numplo;
    if (text_scan_int(file, &n.decimals) == 1 && text_scan_float(file, &n.scale) == 1) {
      text_scan_int_any(file, &n.flags);
    }
    read_group_if_flagged(file, n.flags, &n.group, &n.scale);
  }
  if (find_keyword(file, "#SYSPLO", 1)) {
    SysploSection& y = s->sysplo;
    if (text_scan_int(file, &y.value) == 1 && text_scan_float(file, &y.scale) == 1) {
      text_scan_int_any(file, &y.flags);
    }
    read_group_if_flagged(file, y.flags, &y.group, &y.scale);
  }
}

int sanitize_settings(PlotSettings* s, const char* file_name, const SettingsReport& report) {
  const PlotSettings b = default_plot_settings();
  FloatJudge judge{file_name, report, 0};
  judge.check_section("erf.As-Plots", &s->erfas.scale, &s->erfas.group, b.erfas.scale,
                      b.erfas.group);
  for (const ErfasFloat& f : kErfasFloats) {
    judge.check(f.name, "erf.As-Plots", &(s->erfas.*f.field), nullptr, b.erfas.*f.field);
  }
  judge.check_section("Konturenplots", &s->conplo.scale, &s->conplo.group, b.conplo.scale,
                      b.conplo.group);
  judge.check_section("Zahlenplots", &s->numplo.scale, &s->numplo.group, b.numplo.scale,
                      b.numplo.group);
  judge.check_section("Systemplots", &s->sysplo.scale, &s->sysplo.group, b.sysplo.scale,
                      b.sysplo.group);
  return judge.replaced;
}

namespace {

// One place the settings may come from. A name that is no regular file (a
// FIFO would keep the program waiting) is named and passed over as if the
// file were missing.
TextReader* open_settings_source(const char* path) {
  bool not_a_file = false;
  TextReader* file = text_reader_open(path, &not_a_file);
  if (not_a_file) say_not_a_file(path);
  return file;
}

}  // namespace

void load_settings(const char* component) {
  blank_company_lines(&g_settings);
  char component_path[kPathMax + 1];
  std::string path;
  TextReaderPtr file;
  if (component != nullptr && component_settings_path(component, component_path, sizeof component_path) == 0) {
    path = component_path;
    file.reset(open_settings_source(path.c_str()));
  }
  if (!file && desktop_settings_path(&path) == 0) file.reset(open_settings_source(path.c_str()));
  if (!file) return;
  read_settings(file.get(), &g_settings);
  // The messages are CP850; the path is native text.
  sanitize_settings(&g_settings, native_to_gui(path).c_str(), [](const std::string& message) {
    print_cp850_line(message);
  });
}

void align_group_scales(PlotSettings* s) {
  s->erfas.group.scale = s->erfas.scale;
  s->conplo.group.scale = s->conplo.scale;
  s->numplo.group.scale = s->numplo.scale;
  s->sysplo.group.scale = s->sysplo.scale;
}

std::string company_line_shown(const char* line) {
  std::string shown = line;
  shown.erase(shown.find_last_not_of(' ') + 1);  // npos + 1 == 0: all blanks
  return shown;
}

void store_company_line(char* line, const char* row) {
  if (company_line_shown(line) == row) return;
  const size_t length = std::min(std::strlen(row), static_cast<size_t>(kCompanyLineMax));
  std::memcpy(line, row, length);
  std::memset(line + length, ' ', kCompanyLineMax - length);
  line[kCompanyLineMax] = '\0';
}

int write_settings(FILE* file, const PlotSettings* s) {
  auto d = [](float v) { return static_cast<double>(v); };
  print_lines(file, "\n#TITLE\n");
  for (const auto& line : s->company) print_lines(file, "\xAE%s\xAF\n", line);
  const ErfasSection& e = s->erfas;
  print_lines(file, "\n#ERFAS\n");
  print_lines(file, "%d %f %f %f %f %f %d\n", e.decimals, d(e.scale), d(e.bottom_dir2),
              d(e.bottom_dir1), d(e.top_dir2), d(e.top_dir1), e.flags | kGroupLineFollows);
  write_plot_size_group(file, &e.group);
  print_lines(file, "\n#CONPLO\n");
  print_lines(file, "%d %f %d\n", s->conplo.density, d(s->conplo.scale),
              s->conplo.flags | kGroupLineFollows);
  write_plot_size_group(file, &s->conplo.group);
  print_lines(file, "\n#NUMPLO\n");
  print_lines(file, "%d %f %d\n", s->numplo.decimals, d(s->numplo.scale),
              s->numplo.flags | kGroupLineFollows);
  write_plot_size_group(file, &s->numplo.group);
  print_lines(file, "\n#SYSPLO\n");
  print_lines(file, "%d %f %d\n", s->sysplo.value, d(s->sysplo.scale),
              s->sysplo.flags | kGroupLineFollows);
  write_plot_size_group(file, &s->sysplo.group);
  return std::ferror(file) ? 1 : 0;
}
