// docs_formats_test.cpp — the examples of docs/formats.md, run against the
// programs, so the reference cannot drift from what they do.
//
// The document is UTF-8 Markdown; job, settings and plot files are CP850.
// Every fenced block whose info string is `job NAME` is written as a job file
// and run by the real plotgen with the `settings` block as PLOTPROP.PPS; the
// plot it makes must match the block `plot NAME`. A plot block may leave out
// its middle at a line "...": then its head must begin the file and its tail
// end it. The settings block must be exactly what the writer makes of what the
// reader takes from it, and the field tables of the settings sections must
// give the built-in values of the code and the values of that example.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "cp850.h"
#include "plot_settings.h"
#include "run_folder.h"
#include "test_support.h"
#include "text_reader.h"

namespace {

using namespace testing_support;

struct DocBlock {
  std::string info;  // the fence's info string, e.g. "job kind2"
  std::string text;  // the lines between the fences, each with its LF
  int line = 0;      // line of the opening fence, from 1
};

std::string document() {
  return read_file(DOCS_FORMATS_MD).value_or("");
}

std::vector<DocBlock> fenced_blocks(const std::string& doc) {
  std::vector<DocBlock> blocks;
  const std::vector<std::string> lines = split_lines(doc);
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].rfind("```", 0) != 0) continue;
    DocBlock block;
    block.info = lines[i].substr(3);
    block.line = static_cast<int>(i) + 1;
    for (++i; i < lines.size() && lines[i] != "```"; ++i) block.text += lines[i] + "\n";
    blocks.push_back(block);
  }
  return blocks;
}

// The blocks whose info string is `kind` followed by a name, by name.
std::map<std::string, DocBlock> blocks_of(const std::vector<DocBlock>& blocks, const std::string& kind) {
  std::map<std::string, DocBlock> found;
  for (const DocBlock& b : blocks) {
    if (b.info.rfind(kind + " ", 0) == 0) found[b.info.substr(kind.size() + 1)] = b;
  }
  return found;
}

std::string settings_example(const std::vector<DocBlock>& blocks) {
  for (const DocBlock& b : blocks) {
    if (b.info == "settings") return b.text;
  }
  return "";
}

// The output file a job names: the word after the kind on the line after #JOB.
std::string output_name(const std::string& job) {
  std::istringstream in(job.substr(job.find('\n') + 1));
  int kind = 0;
  std::string name;
  in >> kind >> name;
  return name;
}

struct PlotRun {
  RunResult run;
  std::string plot;  // UTF-8, or empty when no file was made
  bool made = false;
};

PlotRun run_job(const std::string& job_utf8, const std::string& settings_utf8) {
  RunFolder dir;
  dir.write("MAKEPLOT.JOB", utf8_to_cp850(job_utf8));
  dir.write("PLOTPROP.PPS", utf8_to_cp850(settings_utf8));
  PlotRun result;
  result.run = dir.run(PLOTGEN_EXE, {}, dir.environment(kTitleBlockNames));
  const auto plot = dir.written(output_name(job_utf8));
  result.made = plot.has_value();
  if (plot) result.plot = cp850_to_utf8(*plot);
  return result;
}

// Compares a plot with its block; a line "..." in the block stands for any
// middle part.
void expect_plot_matches(const std::string& plot, const std::string& block) {
  const std::string cut = "\n...\n";
  const size_t at = block.find(cut);
  if (at == std::string::npos) {
    EXPECT_EQ(plot, block);
    return;
  }
  const std::string head = block.substr(0, at + 1);
  const std::string tail = block.substr(at + cut.size());
  ASSERT_GE(plot.size(), head.size() + tail.size()) << plot;
  EXPECT_EQ(plot.substr(0, head.size()), head) << "head of the plot differs";
  EXPECT_EQ(plot.substr(plot.size() - tail.size()), tail) << "tail of the plot differs";
}

TEST(DocsFormats, EveryJobExampleMakesThePlotShownForIt) {
  const std::vector<DocBlock> blocks = fenced_blocks(document());
  const std::string settings = settings_example(blocks);
  ASSERT_NE(settings, "") << "no settings block in " << DOCS_FORMATS_MD;
  const auto jobs = blocks_of(blocks, "job");
  const auto plots = blocks_of(blocks, "plot");
  // One example at least for each driver of the kind table.
  for (const char* kind : {"kind1", "kind2", "kind3", "kind5"}) {
    EXPECT_EQ(jobs.count(kind), 1u) << "no job example " << kind;
  }
  for (const auto& [name, plot] : plots) {
    EXPECT_EQ(jobs.count(name), 1u) << "plot block " << name << " has no job block";
  }
  for (const auto& [name, job] : jobs) {
    SCOPED_TRACE("job " + name + " at line " + std::to_string(job.line));
    ASSERT_EQ(plots.count(name), 1u) << "no plot block for job " << name;
    const PlotRun r = run_job(job.text, settings);
    EXPECT_EQ(r.run.exit_code, 0);
    EXPECT_EQ(r.run.out, "") << "plotgen complained";
    ASSERT_TRUE(r.made) << "no plot file " << output_name(job.text);
    expect_plot_matches(r.plot, plots.at(name).text);
  }
}

PlotSettings read_settings_text(const std::string& utf8) {
  const std::string bytes = utf8_to_cp850(utf8);
  PlotSettings settings = default_plot_settings();
  TextReaderPtr reader(text_reader_open_memory(bytes.data(), bytes.size()));
  read_settings(reader.get(), &settings);
  return settings;
}

std::string written_settings(const PlotSettings& settings) {
  testing_support::CaptureFile file;
  write_settings(file.stream(), &settings);
  return cp850_to_utf8(testing_support::written_as_lf(file.contents()));
}

// Read and written again, the example comes back byte for byte: it is in the
// form the editor writes, and the reader took every value as it stands.
TEST(DocsFormats, SettingsExampleIsWhatTheWriterMakesOfIt) {
  const std::string example = settings_example(fenced_blocks(document()));
  ASSERT_NE(example, "");
  EXPECT_EQ(written_settings(read_settings_text(example)), example);
}

// ---- the field tables of the settings sections ----

using Field = std::function<double(const PlotSettings&)>;

using GroupOf = std::function<const PlotSizeGroup&(const PlotSettings&)>;

// The five fields of a section's plot size group.
std::map<std::string, Field> group_fields(const std::string& section, const GroupOf& group) {
  return {
      {section + "/group scale", [group](const PlotSettings& s) { return group(s).scale; }},
      {section + "/sheet height", [group](const PlotSettings& s) { return group(s).height; }},
      {section + "/sheet width", [group](const PlotSettings& s) { return group(s).width; }},
      {section + "/font size", [group](const PlotSettings& s) { return group(s).font_size; }},
      {section + "/sheet flags", [group](const PlotSettings& s) { return group(s).sheet_flags; }},
  };
}

// Every field of the settings record by section and the name the document
// gives it.
std::map<std::string, Field> known_fields() {
  std::map<std::string, Field> f = {
      {"#ERFAS/decimals", [](const PlotSettings& s) { return s.erfas.decimals; }},
      {"#ERFAS/scale", [](const PlotSettings& s) { return s.erfas.scale; }},
      {"#ERFAS/base bottom 2", [](const PlotSettings& s) { return s.erfas.bottom_dir2; }},
      {"#ERFAS/base bottom 1", [](const PlotSettings& s) { return s.erfas.bottom_dir1; }},
      {"#ERFAS/base top 2", [](const PlotSettings& s) { return s.erfas.top_dir2; }},
      {"#ERFAS/base top 1", [](const PlotSettings& s) { return s.erfas.top_dir1; }},
      {"#ERFAS/flags", [](const PlotSettings& s) { return s.erfas.flags; }},
      {"#CONPLO/hatch density", [](const PlotSettings& s) { return s.conplo.density; }},
      {"#CONPLO/scale", [](const PlotSettings& s) { return s.conplo.scale; }},
      {"#CONPLO/flags", [](const PlotSettings& s) { return s.conplo.flags; }},
      {"#NUMPLO/decimals", [](const PlotSettings& s) { return s.numplo.decimals; }},
      {"#NUMPLO/scale", [](const PlotSettings& s) { return s.numplo.scale; }},
      {"#NUMPLO/flags", [](const PlotSettings& s) { return s.numplo.flags; }},
      {"#SYSPLO/value", [](const PlotSettings& s) { return s.sysplo.value; }},
      {"#SYSPLO/scale", [](const PlotSettings& s) { return s.sysplo.scale; }},
      {"#SYSPLO/flags", [](const PlotSettings& s) { return s.sysplo.flags; }},
  };
  f.merge(group_fields("#ERFAS", [](const PlotSettings& s) -> const PlotSizeGroup& { return s.erfas.group; }));
  f.merge(group_fields("#CONPLO", [](const PlotSettings& s) -> const PlotSizeGroup& { return s.conplo.group; }));
  f.merge(group_fields("#NUMPLO", [](const PlotSettings& s) -> const PlotSizeGroup& { return s.numplo.group; }));
  f.merge(group_fields("#SYSPLO", [](const PlotSettings& s) -> const PlotSizeGroup& { return s.sysplo.group; }));
  return f;
}

struct TableRow {
  std::string key;       // section/field
  std::string builtin;   // the Built-in cell
  std::string example;   // the Example cell
  int line = 0;
};

std::vector<std::string> cells(const std::string& row) {
  std::vector<std::string> out;
  std::string cell;
  for (size_t i = 1; i < row.size(); ++i) {
    if (row[i] == '|') {
      const size_t b = cell.find_first_not_of(' ');
      const size_t e = cell.find_last_not_of(' ');
      out.push_back(b == std::string::npos ? "" : cell.substr(b, e - b + 1));
      cell.clear();
    } else {
      cell += row[i];
    }
  }
  return out;
}

// The rows of every field table, each under the section its heading names.
std::vector<TableRow> field_table_rows(const std::string& doc) {
  const std::string header = "| Field | Meaning | Unit | Built-in | Example |";
  std::vector<TableRow> rows;
  std::string section;
  const std::vector<std::string> lines = split_lines(doc);
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].rfind("### `#", 0) == 0) {
      section = lines[i].substr(5, lines[i].find('`', 5) - 5);
    }
    if (lines[i] != header) continue;
    for (i += 2; i < lines.size() && lines[i].rfind("|", 0) == 0; ++i) {
      const std::vector<std::string> c = cells(lines[i]);
      if (c.size() != 5) {
        rows.push_back({"(malformed row)", "", "", static_cast<int>(i) + 1});
        continue;
      }
      rows.push_back({section + "/" + c[0], c[3], c[4], static_cast<int>(i) + 1});
    }
  }
  return rows;
}

// A table cell as a number; a cell that is no number never matches.
double cell_number(const std::string& cell) {
  char* end = nullptr;
  const double v = std::strtod(cell.c_str(), &end);
  return (end == cell.c_str() || *end != '\0') ? -1e30 : v;
}

TEST(DocsFormats, SettingsTablesGiveTheBuiltInAndTheExampleValues) {
  const std::string doc = document();
  const PlotSettings builtin = default_plot_settings();
  const PlotSettings example = read_settings_text(settings_example(fenced_blocks(doc)));
  std::map<std::string, Field> fields = known_fields();
  std::set<std::string> documented;
  for (const TableRow& row : field_table_rows(doc)) {
    SCOPED_TRACE("formats.md line " + std::to_string(row.line) + ": " + row.key);
    const auto field = fields.find(row.key);
    if (field == fields.end()) {
      ADD_FAILURE() << "the document lists a field the settings record does not have";
      continue;
    }
    EXPECT_TRUE(documented.insert(row.key).second) << "listed twice";
    // Single precision on both sides: 59.4 in the table is the float 59.4.
    EXPECT_EQ(static_cast<float>(cell_number(row.builtin)), static_cast<float>(field->second(builtin)))
        << "built-in value";
    EXPECT_EQ(static_cast<float>(cell_number(row.example)), static_cast<float>(field->second(example)))
        << "value of the settings example";
  }
  for (const auto& [key, field] : fields) {
    EXPECT_EQ(documented.count(key), 1u) << "field " << key << " is missing from the tables";
  }
}

}  // namespace
