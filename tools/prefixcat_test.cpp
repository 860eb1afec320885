// prefixcat_test.cpp — runs the prefixcat program on small files.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "test_support.h"

namespace {

using testing_support::run_program;
using testing_support::RunResult;
using testing_support::TempDir;
using testing_support::write_file;

// Runs prefixcat as a separate process and compares its output, error text and exit code with
// expected values. Each test makes a fresh TempDir and runs the program inside it, so files go by
// their bare names and the error messages can be compared word for word. Expected texts are
// written with LF, and as_written turns them into what arrives on Windows. The table kCases feeds
// one parameterised test; usage, folder and write errors have tests of their own.
const std::string kExe = PREFIXCAT_EXE;

// What prefixcat writes, as it reaches the caller: on Windows its standard
// streams are text streams, which end every line with CR LF.
std::string as_written(const std::string& text) {
#ifdef _WIN32
  std::string written;
  for (size_t i = 0; i < text.size(); ++i) {
    // An LF that already follows a CR gets no second one: "x\n" becomes "x\r\n", while "k\r\n"
    // stays as it is.
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) written += '\r';
    written += text[i];
  }
  return written;
#else
  return text;
#endif
}

// The program's name as it sees it: on Windows the caller hands the full path.
std::string invoked_name() {
#ifdef _WIN32
  return std::filesystem::absolute(kExe).string();
#else
  return kExe;
#endif
}

// A file argument: its name and content, or no content when it must not exist.
using FileArg = std::pair<std::string, std::optional<std::string>>;

struct PrefixCase {
  // Becomes the last part of the test's name, so it must be unique and hold only letters, digits
  // and underscores.
  const char* name;
  std::string prefix;
  std::vector<FileArg> files;
  std::string out;
  std::string err;
  int exit_code;
};

std::string repeat(char c, size_t n) { return std::string(n, c); }

// Lengths around the 255 characters that prefixcat reads at a time: exactly one piece, one
// character more, and 600 for pieces of 255, 255 and 90. Objects in one file are initialised from
// top to bottom, so these must stay above kCases, which copies them.
const std::string k255 = repeat('a', 200) + repeat('b', 55);
const std::string k256 = k255 + "c";
const std::string k600 = repeat('x', 255) + repeat('y', 255) + repeat('z', 90);

// In line_of_255 the newline no longer fits the first piece and gets a prefix of its own; in
// line_of_256 the second piece is "c\n". Strings with a NUL byte need their length spelled out, 4
// and 6, or they would end at the NUL. A missing file ends the run: what came before it is still
// written, what follows is not.
const PrefixCase kCases[] = {
    {"lines", "> ", {{"a.txt", "eins\nzwei\n"}}, "> eins\n> zwei\n", "", 0},
    {"blank_line", "p:", {{"a.txt", "\n\nx\n"}}, "p:\np:\np:x\n", "", 0},
    {"line_of_255", "P", {{"a.txt", k255 + "\n"}}, "P" + k255 + "P\n", "", 0},
    {"line_of_256", "P", {{"a.txt", k256 + "\nend\n"}}, "P" + k255 + "Pc\nPend\n", "", 0},
    {"line_of_600_without_newline", "P", {{"a.txt", k600}},
     "P" + repeat('x', 255) + "P" + repeat('y', 255) + "P" + repeat('z', 90), "", 0},
    {"last_line_runs_into_next_file", "p:", {{"a.txt", "x\ny"}, {"b.txt", "z\nw\n"}},
     "p:x\np:yp:z\np:w\n", "", 0},
    {"empty_prefix_copies_unchanged", "", {{"a.txt", "eins\n" + k600 + "\nzwei"}, {"b.txt", "drei\n"}},
     "eins\n" + k600 + "\nzweidrei\n", "", 0},
    {"empty_file_writes_nothing", "p:", {{"a.txt", ""}, {"b.txt", "q\n"}, {"c.txt", ""}}, "p:q\n", "",
     0},
    {"nul_byte_is_copied", "p:", {{"a.txt", std::string("a\0b\n", 4)}}, std::string("p:a\0b\n", 6),
     "", 0},
    {"cp850_and_crlf_pass_unchanged", "\xAE", {{"a.txt", "\xAEk\xAF\r\n"}}, "\xAE\xAEk\xAF\r\n", "", 0},
    {"missing_second_file", "p:", {{"a.txt", "one\n"}, {"b.txt", std::nullopt}, {"c.txt", "three\n"}},
     "p:one\n", "Datei b.txt kann nicht geoeffnet werden.\n", 2},
    {"missing_first_file", "p:", {{"nix.txt", std::nullopt}, {"a.txt", "one\n"}}, "",
     "Datei nix.txt kann nicht geoeffnet werden.\n", 2},
};

class PrefixcatCase : public ::testing::TestWithParam<PrefixCase> {};

TEST_P(PrefixcatCase, WritesPiecesBehindThePrefix) {
  const PrefixCase& c = GetParam();
  TempDir dir;
  std::vector<std::string> args{c.prefix};
  for (const auto& [name, content] : c.files) {
    if (content) write_file(dir.file(name), *content);
    // The name is passed even when no file was written; that is how a case gets its missing file.
    args.push_back(name);
  }
  const RunResult r = run_program(kExe, args, {}, dir.path());
  EXPECT_EQ(r.out, as_written(c.out));
  EXPECT_EQ(r.err, as_written(c.err));
  EXPECT_EQ(r.exit_code, c.exit_code);
}

// Names each case after its row, such as blank_line, instead of a running number.
INSTANTIATE_TEST_SUITE_P(Files, PrefixcatCase, ::testing::ValuesIn(kCases),
                         [](const auto& test_info) { return std::string(test_info.param.name); });

TEST(Prefixcat, TooFewArgumentsPrintUsageWithTheInvokedName) {
  TempDir dir;
  write_file(dir.file("a.txt"), "eins\n");
  // No argument at all, then a prefix without a file; both stay below the argc of 3 that prefixcat
  // needs.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{}, std::vector<std::string>{"a.txt"}}) {
    const RunResult r = run_program(kExe, args, {}, dir.path());
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, as_written("Aufruf: " + invoked_name() + " prefix datei1 [datei2 ...]\n"));
    EXPECT_EQ(r.exit_code, 1);
  }
}

TEST(Prefixcat, FolderInsteadOfFileIsAnOpenError) {
  TempDir dir;
  write_file(dir.file("a.txt"), "eins\n");
  // On Linux opening "." succeeds and the first read fails, so the code 2 comes from the ferror
  // check in copy_with_prefix.
  const RunResult r = run_program(kExe, {"p:", "a.txt", "."}, {}, dir.path());
  EXPECT_EQ(r.out, as_written("p:eins\n"));
  EXPECT_EQ(r.err, as_written("Datei . kann nicht geoeffnet werden.\n"));
  EXPECT_EQ(r.exit_code, 2);
}

TEST(Prefixcat, FailedWriteIsReportedNotSuccess) {
#ifdef _WIN32
  GTEST_SKIP() << "needs /dev/full, a device whose every write fails; Windows has none";
#endif
  TempDir dir;
  write_file(dir.file("a.txt"), "eins\n");
  // The shell takes the argument after the script as $0 and the rest as "$@", so no path needs
  // quoting inside the script. The few bytes wait in the buffer of stdout until the final fflush,
  // where the device refuses them.
  const RunResult r =
      run_program("/bin/sh", {"-c", "exec \"$0\" \"$@\" >/dev/full", kExe, "p:", "a.txt"}, {}, dir.path());
  EXPECT_EQ(r.err, "Schreibfehler auf der Standardausgabe.\n");
  EXPECT_EQ(r.exit_code, 3);
}

}  // namespace
