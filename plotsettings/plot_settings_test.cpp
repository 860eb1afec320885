#include "plot_settings.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "line_end.h"
#include "test_support.h"

namespace {

using testing_support::with_crlf;

// The texts these tests expect end their lines in LF; CrLfFiles tests the
// other line end on its own.
struct LfFiles : ::testing::Environment {
  void SetUp() override { set_file_line_end("\n"); }
};
::testing::Environment* const kLfFiles = ::testing::AddGlobalTestEnvironment(new LfFiles);

using testing_support::TempDir;
using testing_support::write_file;

PlotSettings read_from(const std::string& text) {
  PlotSettings s = default_plot_settings();
  TextReaderPtr r(text_reader_open_memory(text.data(), text.size()));
  read_settings(r.get(), &s);
  return s;
}

std::string written(const PlotSettings& s) {
  testing_support::CaptureFile capture;
  EXPECT_EQ(write_settings(capture.stream(), &s), 0);
  return capture.contents();
}

void expect_group(const PlotSizeGroup& g, float scale, float height, float width, float font,
                  int flags) {
  EXPECT_FLOAT_EQ(g.scale, scale);
  EXPECT_FLOAT_EQ(g.height, height);
  EXPECT_FLOAT_EQ(g.width, width);
  EXPECT_FLOAT_EQ(g.font_size, font);
  EXPECT_EQ(g.sheet_flags, flags);
}

TEST(PlotSettings, BuiltInValues) {
  PlotSettings s = default_plot_settings();
  EXPECT_EQ(std::string(s.company[0]), std::string(52, ' '));
  EXPECT_EQ(s.erfas.decimals, 1);
  EXPECT_EQ(s.erfas.flags, 1);
  expect_group(s.erfas.group, 50, 50, 50, 3.0f, 0);
  expect_group(s.conplo.group, 50, 50, 50, 2.5f, 0);
  EXPECT_EQ(s.conplo.density, 1);
  EXPECT_EQ(s.sysplo.value, 1);
}

TEST(PlotSettings, WrittenFileHasTheExactLayout) {
  PlotSettings s = default_plot_settings();
  std::snprintf(s.company[0], sizeof s.company[0], "Ingenieurb\x81ro");
  s.company[1][0] = '\0';
  std::snprintf(s.company[2], sizeof s.company[2], "Hamburg");
  const std::string expected =
      "\n#TITLE\n\xAEIngenieurb\x81ro\xAF\n\xAE\xAF\n\xAEHamburg\xAF\n"
      "\n#ERFAS\n1 50.000000 0.000000 0.000000 0.000000 0.000000 4097\n"
      "50.000000 50.000000 50.000000 3.000000 0\n"
      "\n#CONPLO\n1 50.000000 4096\n50.000000 50.000000 50.000000 2.500000 0\n"
      "\n#NUMPLO\n1 50.000000 4096\n50.000000 50.000000 50.000000 3.000000 0\n"
      "\n#SYSPLO\n1 50.000000 4096\n50.000000 50.000000 50.000000 3.000000 0\n";
  EXPECT_EQ(written(s), expected);
}

TEST(PlotSettings, RoundTripRestoresEveryValue) {
  PlotSettings s = default_plot_settings();
  std::snprintf(s.company[0], sizeof s.company[0], "%s", "Firma");
  std::snprintf(s.company[1], sizeof s.company[1], "%s", "  ");
  std::snprintf(s.company[2], sizeof s.company[2], "%s", "Ort");
  s.erfas = ErfasSection{2, 75.0f, 1.5f, 2.5f, 3.5f, 4.5f, 0, {75.0f, 42.0f, 59.4f, 3.5f, 3}};
  s.conplo = ConploSection{2, 25.0f, 3, {25.0f, 59.4f, 84.1f, 2.5f, 1}};
  s.numplo = NumploSection{3, 100.0f, 0, {100.0f, 29.7f, 42.0f, 2.0f, 2}};
  s.sysplo = SysploSection{7, 33.0f, 0, {33.0f, 21.0f, 29.7f, 1.5f, 0}};
  PlotSettings back = read_from(written(s));
  for (int i = 0; i < 3; ++i) EXPECT_STREQ(back.company[i], s.company[i]);
  EXPECT_EQ(back.erfas.decimals, 2);
  EXPECT_FLOAT_EQ(back.erfas.scale, 75.0f);
  EXPECT_FLOAT_EQ(back.erfas.bottom_dir2, 1.5f);
  EXPECT_FLOAT_EQ(back.erfas.bottom_dir1, 2.5f);
  EXPECT_FLOAT_EQ(back.erfas.top_dir2, 3.5f);
  EXPECT_FLOAT_EQ(back.erfas.top_dir1, 4.5f);
  EXPECT_EQ(back.erfas.flags, kGroupLineFollows);  // the writer sets bit 12
  expect_group(back.erfas.group, 75, 42.0f, 59.4f, 3.5f, 3);
  EXPECT_EQ(back.conplo.density, 2);
  EXPECT_EQ(back.conplo.flags, 3 | kGroupLineFollows);
  expect_group(back.conplo.group, 25, 59.4f, 84.1f, 2.5f, 1);
  EXPECT_EQ(back.numplo.decimals, 3);
  expect_group(back.numplo.group, 100, 29.7f, 42.0f, 2.0f, 2);
  EXPECT_EQ(back.sysplo.value, 7);
  EXPECT_FLOAT_EQ(back.sysplo.scale, 33.0f);
  expect_group(back.sysplo.group, 33, 21.0f, 29.7f, 1.5f, 0);
}

// Files are written with CR LF for as long as it lives.
struct CrLfFiles {
  const char* old = file_line_end();
  CrLfFiles() { set_file_line_end("\r\n"); }
  ~CrLfFiles() { set_file_line_end(old); }
};

// A settings file from Windows gives the record the LF file gives, on every
// path of the reader: strings, the rest of a line, numbers on the next line.
TEST(PlotSettings, CrLfFileReadsAsTheLfFile) {
  const char* const kFiles[] = {
      "\n#TITLE\n\xAE" "Firma\xAF\n\xAE\xAF\n\xAE" "Ort\xAF\n",
      "#TITLE\n\xAE" "Zeile\n\xAF\n\xAE" "a\nb\xAF\n",
      "#ERFAS\n2 60 1 2 3 4\n10 20 30 4 1\n",
      "#ERFAS\n2 60 1 2 3 4 4097\n10 20 30 4 1\n",
      "#CONPLO\n1 50 0x1003\n25 59.4 84.1 2.5 1\n",
      "#CONPLO\n2 75\n",
      "#NUMPLO\n3 100\n4096 junk\n",
      "#SYSPLO\n7 33 4096\n33 21 29.7 1.5\n",
  };
  for (const char* file : kFiles) {
    SCOPED_TRACE(file);
    EXPECT_EQ(written(read_from(with_crlf(file))), written(read_from(file)));
  }
}

// On Windows the file is written with CR LF: the LF file with a CR before
// every LF, which reads back to the same record.
TEST(PlotSettings, CrLfFileIsTheLfFileWithCrBeforeEachLf) {
  PlotSettings s = default_plot_settings();
  std::snprintf(s.company[0], sizeof s.company[0], "%s", "Ingenieurb\x81ro");
  s.conplo = ConploSection{2, 25.0f, 3, {25.0f, 59.4f, 84.1f, 2.5f, 1}};
  const std::string lf = written(s);
  std::string crlf;
  {
    CrLfFiles windows;
    crlf = written(s);
  }
  EXPECT_EQ(crlf, with_crlf(lf));
  EXPECT_EQ(written(read_from(crlf)), lf);
}

TEST(PlotSettings, ErfasLineWithoutFlagsMeansDifferenceShown) {
  PlotSettings s = read_from("#ERFAS\n2 60 1 2 3 4\n10 20 30 4 1\n");
  EXPECT_EQ(s.erfas.flags, 1);
  EXPECT_FLOAT_EQ(s.erfas.top_dir1, 4.0f);
  expect_group(s.erfas.group, 50, 50, 50, 3.0f, 0);  // no bit 12: group line not read
  EXPECT_FLOAT_EQ(s.erfas.scale, 60.0f);
}

TEST(PlotSettings, ShortErfasLineKeepsTheValuesNotRead) {
  PlotSettings s = read_from("#ERFAS\n2 60 1.5 x\n");
  EXPECT_EQ(s.erfas.decimals, 2);
  EXPECT_FLOAT_EQ(s.erfas.scale, 60.0f);
  EXPECT_FLOAT_EQ(s.erfas.bottom_dir2, 1.5f);
  EXPECT_FLOAT_EQ(s.erfas.bottom_dir1, 0.0f);
  EXPECT_EQ(s.erfas.flags, 1);  // the rest of the line holds no integer
}

TEST(PlotSettings, ConploOptionsWithoutGroupLine) {
  PlotSettings s = read_from("#CONPLO\n2 75 3\n10 10 10 1 1\n");
  EXPECT_EQ(s.conplo.density, 2);
  EXPECT_FLOAT_EQ(s.conplo.scale, 75.0f);
  EXPECT_EQ(s.conplo.flags & (kConploBordersOnly | kConploExtremes), 3);
  expect_group(s.conplo.group, 50, 50, 50, 2.5f, 0);
}

TEST(PlotSettings, ConploFixedSheetFromGroupLine) {
  PlotSettings s = read_from("#CONPLO\n1 50 4099\n25 59.4 84.1 2.5 1\n");
  EXPECT_FLOAT_EQ(s.conplo.scale, 25.0f);
  expect_group(s.conplo.group, 25, 59.4f, 84.1f, 2.5f, kSheetFixed);
}

// A file without group lines (or with one that cannot be read), loaded,
// aligned and saved, keeps every section's scale when read again.
TEST(PlotSettings, AlignedRecordKeepsTheSectionScalesThroughASave) {
  PlotSettings s = read_from(
      "#ERFAS\n2 60 1 2 3 4 1\n#CONPLO\n2 75 3\n#NUMPLO\n2 40 4096\n30 40 50 2\n#SYSPLO\n1 5 0\n");
  align_group_scales(&s);
  expect_group(s.conplo.group, 75, 50, 50, 2.5f, 0);  // only the scale changes
  const PlotSettings back = read_from(written(s));
  EXPECT_FLOAT_EQ(back.erfas.scale, 60.0f);
  EXPECT_FLOAT_EQ(back.conplo.scale, 75.0f);
  EXPECT_FLOAT_EQ(back.numplo.scale, 40.0f);
  EXPECT_FLOAT_EQ(back.sysplo.scale, 5.0f);
}

TEST(PlotSettings, ConploFlagsFallBackToZero) {
  PlotSettings s = read_from("#CONPLO\n2 75\n");
  EXPECT_EQ(s.conplo.flags, 0);
}

TEST(PlotSettings, GroupLineWithFourNumbersBecomesTheFallbackGroup) {
  PlotSettings s = read_from("#NUMPLO\n2 40 4096\n30 40 50 2\n");
  expect_group(s.numplo.group, 50, 50, 50, 3.5f, 0);
  EXPECT_FLOAT_EQ(s.numplo.scale, 40.0f);  // the section keeps the scale it read
}

// The group writer follows the library's convention (0 written, non-zero
// not), like write_settings, which its callers check the same way.
TEST(PlotSettings, GroupLineWriteResult) {
  const PlotSizeGroup group{25.0f, 60.0f, 84.0f, 2.5f, kSheetFixed};
  struct Case {
    const char* name;
    bool file;          // a file is given
    bool writable;      // ... and open for writing
    bool group;         // a group is given
    bool written;       // the result says the line was written
  };
  const Case cases[] = {
      {"written", true, true, true, true},
      {"no_file", false, false, true, false},
      {"no_group", true, true, false, false},
      {"write_fails", true, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing_support::CaptureFile capture;
    FILE* f = nullptr;
    if (c.file) f = c.writable ? capture.stream() : std::fopen(testing_support::kNullDevice, "r");
    const int rc = write_plot_size_group(f, c.group ? &group : nullptr);
    EXPECT_EQ(rc == 0, c.written) << rc;
    if (c.written) {
      EXPECT_EQ(capture.contents(), "25.000000 60.000000 84.000000 2.500000 1\n");
    }
    if (f != nullptr && f != capture.stream()) std::fclose(f);
  }
}

TEST(PlotSettings, NumploFlagsComeFromTheNextLine) {
  PlotSettings s = read_from("#NUMPLO\n2 40\n4096.7 1 2 3\n");
  EXPECT_EQ(s.numplo.flags, 4096);
  // Bit 12: the group is read from what follows the integer part (".7 1 2 3"
  // gives four numbers, then no integer), so it falls back.
  expect_group(s.numplo.group, 50, 50, 50, 3.5f, 0);
}

TEST(PlotSettings, SectionsInAnyOrderAndMissingOnesUnchanged) {
  PlotSettings s = read_from("#SYSPLO\n5 80 0\n#NUMPLO\n4 30 0\n");
  EXPECT_EQ(s.sysplo.value, 5);
  EXPECT_EQ(s.numplo.decimals, 4);
  EXPECT_EQ(s.erfas.decimals, 1);
  EXPECT_EQ(s.conplo.density, 1);
}

// The text with the first '@' replaced by `value`.
std::string with_value(std::string text, const std::string& value) {
  const size_t at = text.find('@');
  if (at != std::string::npos) text.replace(at, 1, value);
  return text;
}

// A number no plot can use, in each kind of float field, is replaced by the
// field's built-in value and reported once; everything else is read as if
// the file had held the built-in value there.
TEST(SanitizeSettings, NumbersThatAreNotFiniteBecomeTheBuiltInValue) {
  struct Case {
    const char* field;
    const char* text;     // '@' stands for the number
    const char* builtin;  // as the file would hold it
    const char* message;  // with %s for the number shown
  } cases[] = {
      {"section scale", "#CONPLO\n2 @ 3\n", "50",
       "Einstellungen PLOTPROP.PPS: Ma\xE1stab der Konturenplots ung\x81ltig (%s), "
       "Standardwert 50 genommen"},
      {"section scale, group line unreadable", "#CONPLO\n1 @ 4096\n30 40 50 2\n", "50",
       "Einstellungen PLOTPROP.PPS: Ma\xE1stab der Konturenplots ung\x81ltig (%s), "
       "Standardwert 50 genommen"},
      {"group scale, taken by the section", "#NUMPLO\n2 40 4096\n@ 30 40 2 1\n", "50",
       "Einstellungen PLOTPROP.PPS: Ma\xE1stab der Zahlenplots ung\x81ltig (%s), "
       "Standardwert 50 genommen"},
      {"sheet height", "#ERFAS\n2 60 1 2 3 4 4096\n60 @ 40 2 1\n", "50",
       "Einstellungen PLOTPROP.PPS: Planh\x94he der erf.As-Plots ung\x81ltig (%s), "
       "Standardwert 50 genommen"},
      {"sheet width", "#SYSPLO\n4 60 4096\n60 30 @ 2 1\n", "50",
       "Einstellungen PLOTPROP.PPS: Planbreite der Systemplots ung\x81ltig (%s), "
       "Standardwert 50 genommen"},
      {"font size", "#CONPLO\n1 60 4097\n60 30 40 @ 3\n", "2.5",
       "Einstellungen PLOTPROP.PPS: Basisschriftgr\x94\xE1" "e der Konturenplots ung\x81ltig "
       "(%s), Standardwert 2.5 genommen"},
      {"base reinforcement", "#ERFAS\n2 60 1 @ 3 4 1\n", "0",
       "Einstellungen PLOTPROP.PPS: Grundbewehrung unten -1- der erf.As-Plots ung\x81ltig "
       "(%s), Standardwert 0 genommen"},
  };
  const struct {
    const char* in_file;
    const char* shown;
  } numbers[] = {{"nan", "nan"}, {"inf", "inf"}, {"-inf", "-inf"}, {"1e39", "inf"}};
  for (const Case& c : cases) {
    for (const auto& number : numbers) {
      SCOPED_TRACE(std::string(c.field) + " " + number.in_file);
      PlotSettings s = read_from(with_value(c.text, number.in_file));
      std::vector<std::string> messages;
      const int replaced = sanitize_settings(&s, "PLOTPROP.PPS", [&](const std::string& m) {
        messages.push_back(m);
      });
      EXPECT_EQ(replaced, 1);
      char expected[300];
      std::snprintf(expected, sizeof expected, c.message, number.shown);
      EXPECT_EQ(messages, std::vector<std::string>{expected});
      EXPECT_EQ(written(s), written(read_from(with_value(c.text, c.builtin))));
    }
  }
}

TEST(PlotSettings, CompanyLines) {
  std::string seventy(70, 'F');
  PlotSettings s = read_from("#TITLE\n\xAE" + seventy + "\xAF\nkein\xAF\n\xAE\xAF\n");
  EXPECT_EQ(std::string(s.company[0]), std::string(52, 'F'));
  EXPECT_STREQ(s.company[1], "");  // no opening «
  EXPECT_STREQ(s.company[2], "");

  PlotSettings untouched = read_from("#ERFAS\n1 50 0 0 0 0 1\n");
  EXPECT_EQ(std::string(untouched.company[0]), std::string(52, ' '));
}

// The editor shows a company line without its trailing blanks and pads a
// changed row again; an unchanged row keeps the line's own bytes.
TEST(PlotSettings, CompanyLineShownAndStored) {
  const std::string blanks(52, ' ');
  struct Case {
    const char* name;
    std::string line;   // as read from the file
    std::string shown;  // what the row starts with
    std::string row;    // what the person leaves in the row
    std::string stored;
  };
  const Case cases[] = {
      {"built-in line untouched", blanks, "", "", blanks},
      {"short line untouched", "Alt 1", "Alt 1", "Alt 1", "Alt 1"},
      {"trailing blanks untouched", "Firma   ", "Firma", "Firma", "Firma   "},
      {"empty line untouched", "", "", "", ""},
      {"leading blanks are text", "  B\x81ro  X  ", "  B\x81ro  X", "  B\x81ro  X", "  B\x81ro  X  "},
      {"typed shorter line", blanks, "", "Neu", "Neu" + std::string(49, ' ')},
      {"line emptied", "Alt 1", "Alt 1", "", blanks},
      {"typed with trailing blank", "Alt 1", "Alt 1", "Alt 1 ", "Alt 1" + std::string(47, ' ')},
      {"full width typed", "", "", std::string(52, 'x'), std::string(52, 'x')},
      {"too long is cut", "", "", std::string(60, 'y'), std::string(52, 'y')},
  };
  for (const Case& c : cases) {
    char line[kCompanyLineMax + 1];
    std::snprintf(line, sizeof line, "%s", c.line.c_str());
    EXPECT_EQ(company_line_shown(line), c.shown) << c.name;
    store_company_line(line, c.row.c_str());
    EXPECT_EQ(std::string(line), c.stored) << c.name;
  }
}

TEST(PlotSettings, ComponentFileName) {
  struct Case {
    const char* component;
    const char* path;
  } cases[] = {
    {"POS1X", "POS1.PPS"}, {"DECKE1", "DECK.PPS"}, {"ABCD", "ABCD.PPS"}, {"AB", "AB"},
#ifdef _WIN32
    // Names are UTF-8 there: four characters are kept, whatever their bytes.
    {u8"Łź€図面1", u8"Łź€図.PPS"}, {u8"Łź€図", u8"Łź€図.PPS"}, {u8"Łź€", u8"Łź€"},
#endif
  };
  for (const auto& c : cases) {
    char path[kPathMax + 1];
    ASSERT_EQ(component_settings_path(c.component, path, sizeof path), 0);
    EXPECT_STREQ(path, c.path);
  }
}

class LoadSettings : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(getcwd(old_cwd_, sizeof old_cwd_), nullptr);
    ASSERT_EQ(chdir(dir_.path().c_str()), 0);
    const char* dram = std::getenv("DRAM");
    if (dram != nullptr) old_dram_ = dram;
    had_dram_ = dram != nullptr;
    g_settings = default_plot_settings();
  }
  void TearDown() override {
    ASSERT_EQ(chdir(old_cwd_), 0);
    if (had_dram_) {
      testing_support::set_env("DRAM", old_dram_.c_str());
    } else {
      testing_support::unset_env("DRAM");
    }
    g_settings = default_plot_settings();
  }
  TempDir dir_;
  char old_cwd_[4096];
  std::string old_dram_;
  bool had_dram_ = false;
};

TEST_F(LoadSettings, ComponentFileFirstThenDesktop) {
  write_file(dir_.file("PLOTPROP.PPS"), "#NUMPLO\n7 10 0\n");
  write_file(dir_.file("DECK.PPS"), "#NUMPLO\n3 20 0\n");
  testing_support::set_env("DRAM", dir_.path().c_str());
  load_settings("DECKE1");
  EXPECT_EQ(g_settings.numplo.decimals, 3);
  load_settings("OTHER");  // OTHE.PPS is missing
  EXPECT_EQ(g_settings.numplo.decimals, 7);
  load_settings(nullptr);
  EXPECT_EQ(g_settings.numplo.decimals, 7);
}

// Both programs load through here: what no plot can use is mended and each
// field is named once on standard output, in UTF-8, with the file it came
// from.
TEST_F(LoadSettings, NumbersThatAreNotFiniteAreMendedAndReported) {
  write_file(dir_.file("DECK.PPS"), "#CONPLO\n1 75 4096\nnan 30 40 inf 1\n");
  testing_support::set_env("DRAM", dir_.path().c_str());
  ::testing::internal::CaptureStdout();
  load_settings("DECKE1");
  EXPECT_EQ(testing_support::console_as_utf8(::testing::internal::GetCapturedStdout()),
            "Einstellungen DECK.PPS: Maßstab der Konturenplots ungültig (nan), "
            "Standardwert 50 genommen\n"
            "Einstellungen DECK.PPS: Basisschriftgröße der Konturenplots ungültig (inf), "
            "Standardwert 2.5 genommen\n");
  expect_group(g_settings.conplo.group, 50, 30, 40, 2.5f, kSheetFixed);
  EXPECT_FLOAT_EQ(g_settings.conplo.scale, 50.0f);
}

TEST_F(LoadSettings, NoFileKeepsValuesAndBlanksTheCompanyLines) {
  testing_support::unset_env("DRAM");
  std::snprintf(g_settings.company[0], sizeof g_settings.company[0], "alt");
  g_settings.numplo.decimals = 5;
  load_settings("NONE1");
  EXPECT_EQ(std::string(g_settings.company[0]), std::string(52, ' '));
  EXPECT_EQ(g_settings.numplo.decimals, 5);
}

}  // namespace
