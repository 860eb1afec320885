// command_line_quote_test.cpp — the command line a started Windows program
// splits back into our argument vector.
#include "command_line_quote.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using vorkagui::append_quoted_argument;
using vorkagui::build_command_line;

// The runtime's split of the arguments after the program name, written from
// its documented rules, so that every quoted form is also checked by reading
// it back.
std::vector<std::string> split_arguments(const std::string& line) {
  std::vector<std::string> args;
  size_t i = 0;
  for (;;) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    if (i >= line.size()) return args;
    std::string arg;
    bool quoted = false;
    while (i < line.size() && (quoted || (line[i] != ' ' && line[i] != '\t'))) {
      size_t backslashes = 0;
      while (i < line.size() && line[i] == '\\') ++backslashes, ++i;
      if (i < line.size() && line[i] == '"') {
        arg.append(backslashes / 2, '\\');
        if (backslashes % 2 == 1) {
          arg += '"';
        } else if (quoted && i + 1 < line.size() && line[i + 1] == '"') {
          arg += '"';  // "" inside quotes: a literal quote
          ++i;
        } else {
          quoted = !quoted;
        }
        ++i;
      } else {
        arg.append(backslashes, '\\');
        if (i < line.size() && (quoted || (line[i] != ' ' && line[i] != '\t'))) arg += line[i++];
      }
    }
    args.push_back(arg);
  }
}

TEST(CommandLineQuote, EachArgumentSurvivesTheRuntimesSplit) {
  struct Case {
    const char* arg;
    const char* quoted;
  };
  const Case cases[] = {
      {"POS1X", "POS1X"},
      {"-p", "-p"},
      {"", "\"\""},
      {"zwei Worte", "\"zwei Worte\""},
      {"tab\there", "\"tab\there\""},
      {"line\nbreak", "\"line\nbreak\""},
      {"C:\\Programme\\ZEB\\", "C:\\Programme\\ZEB\\"},          // no quotes: backslashes stay
      {"C:\\Program Files\\ZEB\\", "\"C:\\Program Files\\ZEB\\\\\""},  // trailing one doubled
      {"a\\\\b", "a\\\\b"},
      {"x\\\\ y\\\\", "\"x\\\\ y\\\\\\\\\""},
      {"say \"hi\"", "\"say \\\"hi\\\"\""},
      {"\"", "\"\\\"\""},
      {"a\\\"b", "\"a\\\\\\\"b\""},      // a\"b: backslash before a quote doubled, quote escaped
      {"\\\\\"", "\"\\\\\\\\\\\"\""},    // \\"
      {"\x94" "ffnen", "\x94" "ffnen"},  // CP850 bytes pass untouched
  };
  for (const Case& c : cases) {
    std::string line;
    append_quoted_argument(c.arg, &line);
    EXPECT_EQ(line, c.quoted) << "argument [" << c.arg << "]";
    EXPECT_EQ(split_arguments(line), std::vector<std::string>{c.arg}) << "argument [" << c.arg << "]";
  }
}

TEST(CommandLineQuote, TheWholeVectorComesBackInOrder) {
  const char* argv[] = {"C:\\Program Files\\ZEB\\KAPTOR.EXE", "Stra\xE1" "e 1", "", "-p", "end\\", "q\"", nullptr};
  std::string line;
  ASSERT_EQ(build_command_line(argv, &line), 0);
  EXPECT_EQ(line,
            "\"C:\\Program Files\\ZEB\\KAPTOR.EXE\" \"Stra\xE1" "e 1\" \"\" -p end\\ \"q\\\"\"");
  const std::string after_program = line.substr(line.find("EXE\" ") + 5);
  EXPECT_EQ(split_arguments(after_program),
            (std::vector<std::string>{"Stra\xE1" "e 1", "", "-p", "end\\", "q\""}));
}

// The program name is taken by another rule: between quotes nothing is an
// escape, so a trailing backslash there is left alone and a quote cannot be
// written at all.
TEST(CommandLineQuote, TheProgramNameHasARuleOfItsOwn) {
  struct Case {
    const char* program;
    int rc;
    const char* line;
  };
  const Case cases[] = {
      {"KAPTOR.EXE", 0, "KAPTOR.EXE"},
      {"C:\\Program Files\\x\\", 0, "\"C:\\Program Files\\x\\\""},
      {"", 0, "\"\""},
      {"bad\"name", -1, ""},
  };
  for (const Case& c : cases) {
    const char* argv[] = {c.program, nullptr};
    std::string line = "old";
    EXPECT_EQ(build_command_line(argv, &line), c.rc) << c.program;
    EXPECT_EQ(line, c.line) << c.program;
  }
  std::string line;
  EXPECT_EQ(build_command_line(nullptr, &line), -1);
  const char* empty[] = {nullptr};
  EXPECT_EQ(build_command_line(empty, &line), -1);
}

}  // namespace
