// typed_values_test.cpp — what a person types into the pages is judged
// before it can reach the settings file: numbers must be finite and within
// their field's range, company lines must not hold the file's delimiters.
// Each case runs the real program under a script and at a terminal.
#include <cstdio>
#include <string>

#include "editor_test_fixture.h"
#ifndef _WIN32
#include "pty_run.h"
#endif

namespace {

struct TypedCase {
  const char* name;
  const char* lines;    // script lines from the main page up to and including the page's OK
  const char* message;  // a line of the message box (UTF-8); nullptr: the value is taken
  float (*saved)(const PlotSettings&);
  float expected;
};

float system_scale(const PlotSettings& s) { return s.sysplo.scale; }
float sheet_height(const PlotSettings& s) { return s.numplo.group.height; }
float plan_scale(const PlotSettings& s) { return s.numplo.group.scale; }
float font_size(const PlotSettings& s) { return s.numplo.group.font_size; }
float number_decimals(const PlotSettings& s) { return static_cast<float>(s.numplo.decimals); }
float erfas_decimals(const PlotSettings& s) { return static_cast<float>(s.erfas.decimals); }
float erfas_top1(const PlotSettings& s) { return s.erfas.top_dir1; }

// Pages: system plots (code 1, its field 1 the scale); number plots
// (code 2, field 1 decimals; its code 1 opens the plan properties page:
// fields height, width, scale, font size); erf.As plots (code 6, field 1
// decimals, field 2 top direction 1).
#define PLAN "press 2\npress 1\nswitch 2 off\n"
#define PLAN_OK "press 2\npress 4\n"
const TypedCase kTyped[] = {
    {"scale nan", "code 1\nfield 1 nan\npress 1\n", "Ungültige Eingabe \"nan\": keine Zahl.", system_scale, 50},
    {"scale inf", "code 1\nfield 1 inf\npress 1\n", "Ungültige Eingabe \"inf\": keine Zahl.", system_scale, 50},
    {"scale 1e308", "code 1\nfield 1 1e308\npress 1\n", "erlaubt sind Werte von 1 bis 1000000.", system_scale, 50},
    {"scale 0", PLAN "field 3 0\n" PLAN_OK, "erlaubt sind Werte von 1 bis 1000000.", plan_scale, 50},
    {"scale 1e6", PLAN "field 3 1e6\n" PLAN_OK, nullptr, plan_scale, 1e6f},
    {"scale 1", "code 1\nfield 1 1\npress 1\n", nullptr, system_scale, 1},
    {"height 4x44", PLAN "field 1 4x44\n" PLAN_OK, "Ungültige Eingabe \"4x44\": keine Zahl.", sheet_height, 50},
    {"height 1e308", PLAN "field 1 1e308\n" PLAN_OK, "erlaubt sind Werte von 10 bis 500.", sheet_height, 50},
    {"height 500", PLAN "field 1 500\n" PLAN_OK, nullptr, sheet_height, 500},
    {"height 10", PLAN "field 1 10\n" PLAN_OK, nullptr, sheet_height, 10},
    {"font size nan", PLAN "field 4 nan\n" PLAN_OK, "Ungültige Eingabe \"nan\": keine Zahl.", font_size, 3},
    {"font size 0", PLAN "field 4 0\n" PLAN_OK, "erlaubt sind Werte von 0.5 bis 20.", font_size, 3},
    {"font size 0.5", PLAN "field 4 0.5\n" PLAN_OK, nullptr, font_size, 0.5f},
    {"decimals 1e300", "press 2\nfield 1 1e300\npress 4\n", "erlaubt sind Werte von 0 bis 9.", number_decimals, 1},
    {"decimals -1", "press 2\nfield 1 -1\npress 4\n", "erlaubt sind Werte von 0 bis 9.", number_decimals, 1},
    {"decimals 9", "press 2\nfield 1 9\npress 4\n", nullptr, number_decimals, 9},
    {"erfas decimals 1e300", "press 6\nfield 1 1e300\npress 5\n", "erlaubt sind Werte von 0 bis 9.", erfas_decimals, 1},
    {"erfas base nan", "press 6\nfield 2 nan\npress 5\n", "Ungültige Eingabe \"nan\": keine Zahl.", erfas_top1, 0},
    {"erfas base 1e308", "press 6\nfield 2 1e308\npress 5\n", "erlaubt sind Werte von 0 bis 1000.", erfas_top1, 0},
    {"erfas base 0.75", "press 6\nfield 2 0.75\npress 5\n", nullptr, erfas_top1, 0.75f},
};
#undef PLAN
#undef PLAN_OK

const char kKeeps[] = "Der bisherige Wert bleibt.";

// Windows has no pseudo terminal to type at: there the cases run under the
// script only.
#ifdef _WIN32
const bool kAtTerminal[] = {false};
#else
const bool kAtTerminal[] = {false, true};
#endif

class TypedValues : public EditorRun {
 protected:
  /// What the run showed: standard error under the script, or the pseudo
  /// terminal when the backend is the terminal's, `script` typed there.
  std::string shown_by(bool terminal, const std::string& script) {
#ifdef _WIN32
    static_cast<void>(terminal);  // always false there
#else
    if (terminal) return run_on_pty(work, dram, prog, as_typed(script));
#endif
    return run(script).err;
  }

  /// The script lines as typed at the terminal: a question is answered "n".
  static std::string as_typed(const std::string& script) {
    std::string typed;
    for (const std::string& line : testing_support::split_lines(script)) typed += (line == "answer no" ? "n" : line) + "\n";
    return typed;
  }
};

TEST_F(TypedValues, NumbersOutOfTheFieldsRangeAreRefusedAndTheOldValueIsSaved) {
  for (const bool terminal : kAtTerminal) {
    for (const TypedCase& c : kTyped) {
      const std::string where = std::string(c.name) + (terminal ? " (terminal)" : " (script)");
      forget_saved_files();
      const std::string script = std::string(c.lines) + kSaveComponent;
      const std::string shown = shown_by(terminal, script);
      if (c.message != nullptr) {
        EXPECT_NE(shown.find(c.message), std::string::npos) << where << "\n" << shown;
        EXPECT_NE(shown.find(kKeeps), std::string::npos) << where << "\n" << shown;
      } else {
        EXPECT_EQ(shown.find(kKeeps), std::string::npos) << where << "\n" << shown;
      }
      ASSERT_TRUE(testing_support::file_exists(component_file)) << where << "\n" << shown;
      EXPECT_EQ(c.saved(read_back(component_file)), c.expected) << where;
    }
  }
}

TEST_F(TypedValues, CompanyLinesRefuseTheFilesDelimiters) {
  const char* const lines[] = {
      "row 1 0 \"Firma \xC2\xABM\xC3\xBCller\xC2\xBB\"\n",  // « » around a name
      "row 1 0 \"B\xC3\xBCro \xC2\xBB\"\n",                 // a closing » alone cuts the line on reading
  };
  for (const bool terminal : kAtTerminal) {
    for (const char* line : lines) {
      const std::string where = std::string(line) + (terminal ? " (terminal)" : " (script)");
      forget_saved_files();
      PlotSettings settings = default_plot_settings();
      std::snprintf(settings.company[0], sizeof settings.company[0], "Alt 1");
      std::snprintf(settings.company[1], sizeof settings.company[1], "Alt 2");
      write_settings_file(component_file, settings);
      const std::string script = "press 8\n" + std::string(line) + "row 1 2 \"Neu 3\"\npress 4\n" + kSaveComponent;
      const std::string shown = shown_by(terminal, script);
      EXPECT_NE(shown.find("Die Zeichen « und » können nicht gespeichert werden."), std::string::npos)
          << where << "\n" << shown;
      const PlotSettings s = read_back(component_file);
      EXPECT_STREQ(s.company[0], "Alt 1") << where;
      EXPECT_STREQ(s.company[1], "Alt 2") << where << ": the line after the refused one is kept";
      EXPECT_EQ(std::string(s.company[2]), "Neu 3" + std::string(47, ' ')) << where;  // typed: padded
    }
  }
}

// A character that code page 850 lacks would be stored as '?': the row is
// refused instead, naming the character by its Unicode number (the message
// itself is CP850), and the line keeps its text, as for « and ».
TEST_F(TypedValues, CompanyLinesRefuseCharactersTheCodePageLacks) {
  struct Case {
    const char* line;
    const char* message;
  };
  const Case cases[] = {
      {"row 1 0 \"Preise in \xE2\x82\xAC\"\n",
       "Das Zeichen U+20AC kann nicht gespeichert werden (nicht in Codepage 850)."},
      {"row 1 0 \"\xC5\x81\xC3\xB3\x64\xC5\xBA \xC5\x81\xC3\xB3\x64\xC5\xBA\"\n",  // Łódź Łódź: ó is in CP850
       "Die Zeichen U+0141 und U+017A k\xC3\xB6nnen nicht gespeichert werden (nicht in Codepage 850)."},
  };
  for (const bool terminal : kAtTerminal) {
    for (const Case& c : cases) {
      const std::string where = std::string(c.line) + (terminal ? " (terminal)" : " (script)");
      forget_saved_files();
      PlotSettings settings = default_plot_settings();
      std::snprintf(settings.company[0], sizeof settings.company[0], "Alt 1");
      write_settings_file(component_file, settings);
      const std::string script = "press 8\n" + std::string(c.line) + "row 1 2 \"Neu 3\"\npress 4\n" + kSaveComponent;
      const std::string shown = shown_by(terminal, script);
      EXPECT_NE(shown.find(c.message), std::string::npos) << where << "\n" << shown;
      EXPECT_NE(shown.find("Die Zeile beh\xC3\xA4lt ihren bisherigen Text."), std::string::npos) << where;
      const PlotSettings s = read_back(component_file);
      EXPECT_STREQ(s.company[0], "Alt 1") << where;
      EXPECT_EQ(std::string(s.company[2]), "Neu 3" + std::string(47, ' ')) << where;
    }
  }
}

}  // namespace
