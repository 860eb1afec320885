#include "text_reader.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "test_support.h"
#include "text_reader_internal.h"

namespace {

TextReaderPtr reader(const std::string& text) {
  return TextReaderPtr(text_reader_open_memory(text.data(), text.size()));
}

// The rest of the input after a read, to see what a conversion consumed.
std::string rest(TextReader* r) {
  std::string s;
  for (int c = text_getc(r); c != EOF; c = text_getc(r)) s += static_cast<char>(c);
  return s;
}

TEST(TextReader, IntConversionLikeFscanf) {
  struct Case {
    const char* input;
    int rc;
    int value;
    const char* rest;
  } cases[] = {
      {"  42 x", 1, 42, " x"},
      {"\n\t-7abc", 1, -7, "abc"},
      {"-x", 0, 0, "x"},     // the sign is consumed by the failed conversion
      {"abc", 0, 0, "abc"},  // nothing consumed but white space
      {"   ", EOF, 0, ""},
      {"3.9", 1, 3, ".9"},
  };
  for (const auto& c : cases) {
    auto r = reader(c.input);
    int value = 0;
    EXPECT_EQ(text_scan_int(r.get(), &value), c.rc) << c.input;
    EXPECT_EQ(value, c.value) << c.input;
    EXPECT_EQ(rest(r.get()), c.rest) << c.input;
  }
}

TEST(TextReader, IntAnyReadsHexAndOctal) {
  struct Case {
    const char* input;
    int value;
  } cases[] = {{"0x1001", 4097}, {"010", 8}, {"4099", 4099}, {"-0x10", -16}};
  for (const auto& c : cases) {
    auto r = reader(c.input);
    int value = 0;
    EXPECT_EQ(text_scan_int_any(r.get(), &value), 1) << c.input;
    EXPECT_EQ(value, c.value) << c.input;
  }
}

TEST(TextReader, FloatsStopAtTheFirstFailure) {
  auto r = reader("1.5 -2e1 x 4");
  float values[4] = {9, 9, 9, 9};
  EXPECT_EQ(text_scan_floats(r.get(), values, 4), 2);
  EXPECT_FLOAT_EQ(values[0], 1.5f);
  EXPECT_FLOAT_EQ(values[1], -20.0f);
  EXPECT_FLOAT_EQ(values[2], 9.0f);
  EXPECT_EQ(rest(r.get()), "x 4");

  auto empty = reader("  \n");
  EXPECT_EQ(text_scan_floats(empty.get(), values, 2), EOF);
}

TEST(TextReader, FiniteFloatsRefuseWhatAPlotCannotUse) {
  struct Case {
    const char* input;
    int count;
    int result;
  } cases[] = {
      {"1 2.5 -3e2", 3, 3},
      {"1 nan 3", 3, kScanNotFinite},
      {"1 2 -NAN", 3, kScanNotFinite},
      {"inf 2 3", 3, kScanNotFinite},
      {"1 -infinity 3", 3, kScanNotFinite},
      {"1 2 1e39", 3, kScanNotFinite},   // beyond float range: inf
      {"-1e39 x", 3, kScanNotFinite},    // the faulty number counts before the short row
      {"1 1e-50 3", 3, 3},               // below float range is 0, a number
      {"1 2 x", 3, 2},
      {"  \n", 3, EOF},
      {"nan", 1, kScanNotFinite},
      {"3.4e38", 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    float values[3] = {0, 0, 0};
    auto r = reader(c.input);
    EXPECT_EQ(c.count == 1 ? text_scan_finite_float(r.get(), values)
                           : text_scan_finite_floats(r.get(), values, c.count),
              c.result);
  }
}

TEST(TextReader, TokenIsBoundedAndConsumedWhole) {
  std::string longname(300, 'n');
  auto r = reader("  " + longname + " next");
  char buffer[8];
  size_t length = 0;
  EXPECT_EQ(text_scan_token(r.get(), buffer, sizeof buffer, &length), 1);
  EXPECT_STREQ(buffer, "nnnnnnn");
  EXPECT_EQ(length, 300u);
  EXPECT_EQ(text_scan_token(r.get(), buffer, sizeof buffer, &length), 1);
  EXPECT_STREQ(buffer, "next");
  EXPECT_EQ(text_scan_token(r.get(), buffer, sizeof buffer, &length), EOF);
}

TEST(TextReader, TokenLeavesTheEndingWhiteSpace) {
  auto r = reader("a.plt\n#");
  char buffer[16];
  EXPECT_EQ(text_scan_token(r.get(), buffer, sizeof buffer, nullptr), 1);
  EXPECT_EQ(rest(r.get()), "\n#");
}

TEST(TextReader, CharSkipsWhiteSpaceFirst) {
  auto r = reader(" \n\xAEx");
  int c = 0;
  EXPECT_EQ(text_scan_char(r.get(), &c), 1);
  EXPECT_EQ(c, 0xAE);
  EXPECT_EQ(text_scan_char(r.get(), &c), 1);
  EXPECT_EQ(c, 'x');
  EXPECT_EQ(text_scan_char(r.get(), &c), EOF);
}

TEST(TextReader, LinePiecesOfLongLines) {
  auto r = reader(std::string(100, 'a') + "\nb\n");
  char piece[80];
  ASSERT_NE(text_read_line(r.get(), piece, sizeof piece), nullptr);
  EXPECT_EQ(std::string(piece), std::string(79, 'a'));
  ASSERT_NE(text_read_line(r.get(), piece, sizeof piece), nullptr);
  EXPECT_EQ(std::string(piece), std::string(21, 'a') + "\n");
  text_rewind(r.get());
  EXPECT_EQ(text_getc(r.get()), 'a');
}

// Nothing is consumed by asking; a rewind starts again.
TEST(TextReader, AtEndWhenNoByteIsLeft) {
  auto r = reader("7 8 ");
  int value = 0;
  EXPECT_EQ(text_at_end(r.get()), 0);
  EXPECT_EQ(text_scan_int(r.get(), &value), 1);
  EXPECT_EQ(text_scan_int(r.get(), &value), 1);
  EXPECT_EQ(text_at_end(r.get()), 0);  // the blank behind the 8
  EXPECT_EQ(text_getc(r.get()), ' ');
  EXPECT_NE(text_at_end(r.get()), 0);
  EXPECT_EQ(text_getc(r.get()), EOF);
  text_rewind(r.get());
  EXPECT_EQ(text_at_end(r.get()), 0);
  EXPECT_EQ(rest(r.get()), "7 8 ");
  EXPECT_NE(text_at_end(reader("").get()), 0);
}

// Looking ahead consumes nothing, also across block ends and line ends.
TEST(TextReader, ContinuesWithLooksAheadWithoutReading) {
  for (size_t block : {size_t{1}, size_t{2}, size_t{0}}) {
    SCOPED_TRACE(block);
    text_reader_set_block_size(block);
    auto r = reader("\xEF\xBB\xBFx\r\ny");
    EXPECT_NE(text_continues_with(r.get(), "\xEF\xBB\xBF"), 0);
    EXPECT_EQ(text_continues_with(r.get(), "\xEF\xBB\xBE"), 0);
    EXPECT_NE(text_continues_with(r.get(), ""), 0);
    EXPECT_EQ(text_getc(r.get()), 0xEF);
    EXPECT_NE(text_continues_with(r.get(), "\xBB\xBFx\ny"), 0);  // CR LF is read as LF
    EXPECT_EQ(text_continues_with(r.get(), "\xBB\xBFx\nyz"), 0);  // past the end
    EXPECT_EQ(rest(r.get()), "\xBB\xBFx\ny");
    EXPECT_EQ(text_continues_with(r.get(), "y"), 0);
  }
  text_reader_set_block_size(0);
}

// CR LF reads as LF wherever it stands, also when a block ends between the
// CR and the LF; a lone CR and byte 0x1A are bytes of the text.
TEST(TextReader, CrLfReadsAsLf) {
  struct Case {
    const char* name;
    std::string text;
    std::string read;  // every byte, read one at a time
  };
  const Case kCases[] = {
      {"line end", "#JOB\r\n1 A.PLT\r\n", "#JOB\n1 A.PLT\n"},
      {"empty lines", "\r\n\r\n#TITLE\r\n", "\n\n#TITLE\n"},
      {"inside a string", "\xAE" "a\r\nb\xAF", "\xAE" "a\nb\xAF"},
      {"lone CR stays", "a\rb\r", "a\rb\r"},
      {"CR before CR LF", "a\r\r\n", "a\r\n"},
      {"CR LF CR LF", "\r\n\r\n", "\n\n"},
      {"LF CR", "\n\r", "\n\r"},
      {"0x1A is no end", "1\x1A\r\n2\r\n", "1\x1A\n2\n"},
      {"CR alone", "\r", "\r"},
  };
  for (size_t block : {size_t{1}, size_t{2}, size_t{3}, size_t{0}}) {
    text_reader_set_block_size(block);
    for (const Case& c : kCases) {
      EXPECT_EQ(rest(reader(c.text).get()), c.read) << c.name << ", block " << block;
    }
  }
  text_reader_set_block_size(0);
}

// Each call reads a CR LF file as it reads the LF file: a line piece ends
// with LF only, a token or a number stops before the line end, and the
// next call goes on behind it.
TEST(TextReader, CallsReadCrLfAsTheyReadLf) {
  const std::string crlf = "12\r\n3.5\r\nNAME\r\n\xAE" "T\xAF\r\nline\r\n";
  for (size_t block : {size_t{1}, size_t{2}, size_t{0}}) {
    text_reader_set_block_size(block);
    auto r = reader(crlf);
    int i = 0;
    float f = 0;
    char token[16];
    size_t length = 0;
    int c = 0;
    char line[16];
    ASSERT_EQ(text_scan_int(r.get(), &i), 1);
    EXPECT_EQ(i, 12);
    ASSERT_EQ(text_scan_float(r.get(), &f), 1);
    EXPECT_EQ(f, 3.5f);
    ASSERT_EQ(text_scan_token(r.get(), token, sizeof token, &length), 1);
    EXPECT_STREQ(token, "NAME") << "block " << block;
    ASSERT_EQ(text_scan_char(r.get(), &c), 1);
    EXPECT_EQ(c, 0xAE);
    ASSERT_NE(text_read_line(r.get(), line, sizeof line), nullptr);
    EXPECT_STREQ(line, "T\xAF\n") << "block " << block;
    ASSERT_NE(text_read_line(r.get(), line, 6), nullptr);
    EXPECT_STREQ(line, "line\n") << "block " << block;
    EXPECT_EQ(text_at_end(r.get()), 1);
    text_rewind(r.get());
    ASSERT_EQ(text_scan_int(r.get(), &i), 1);
    EXPECT_EQ(i, 12);
  }
  text_reader_set_block_size(0);
}

TEST(TextReader, MissingFileGivesNull) {
  EXPECT_EQ(text_reader_open("/nonexistent/dir/file"), nullptr);
  EXPECT_EQ(text_reader_open(nullptr), nullptr);
}

TEST(TextReader, FoldersAndDevicesAreRefused) {
#ifdef _WIN32
  EXPECT_EQ(text_reader_open("NUL"), nullptr);
#else
  EXPECT_EQ(text_reader_open("/dev/zero"), nullptr);  // would never end
#endif
  testing_support::TempDir folder;
  EXPECT_EQ(text_reader_open(folder.path().c_str()), nullptr);
}

}  // namespace

// ---- The reader against the C library ------------------------------------
//
// Every call is replayed on a stdio stream over the same bytes with the C
// conversion it stands for; results, stored values (bit for bit) and what is
// left unread must agree, on generated well-formed and malformed inputs, with
// blocks so small that every token straddles a block end.

namespace {

// The reference is the GNU C library, whose conversions the job and settings
// files follow; Windows' C runtime reads some numbers and lines differently.
[[maybe_unused]] constexpr char kReferenceIsGlibc[] = "the reference reader is the GNU C library's";

// `text` as a text-mode stream of the system's Windows programs hands it
// to the C library: every CR LF as LF.
std::string as_text_mode_reads_it(const std::string& text) { return testing_support::without_crlf(text); }

// The C library side of each reader call.
struct StdioReader {
  testing_support::InputFile input;
  FILE* file;
  explicit StdioReader(const std::string& text) : input(as_text_mode_reads_it(text)), file(input.stream()) {}
  int token(char* buf, size_t size, size_t* length) {
    if (size > 0) buf[0] = '\0';
    int c;
    do {
      c = std::fgetc(file);
    } while (c != EOF && std::isspace(c));
    if (c == EOF) {
      *length = 0;
      return EOF;
    }
    size_t n = 0;
    while (c != EOF && !std::isspace(c)) {
      if (n + 1 < size) buf[n] = static_cast<char>(c);
      ++n;
      c = std::fgetc(file);
    }
    if (c != EOF) std::ungetc(c, file);
    if (size > 0) buf[n < size ? n : size - 1] = '\0';
    *length = n;
    return 1;
  }
};

// One call on both readers; a description of the first difference, or "".
std::string compare_call(int op, TextReader* mine, StdioReader& ref, std::mt19937& rng) {
  auto bits = [](float f) {
    uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
  };
  char text[64];
  switch (op) {
    case 0:
    case 1: {
      int a = 12345, b = 12345;
      int ra = op == 0 ? text_scan_int(mine, &a) : text_scan_int_any(mine, &a);
      int rb = std::fscanf(ref.file, op == 0 ? "%d" : "%i", &b);
      std::snprintf(text, sizeof text, "%s: %d/%d value %d/%d", op == 0 ? "%d" : "%i", ra, rb, a,
                    b);
      return (ra != rb || a != b) ? text : "";
    }
    case 2: {
      float a = 7.0f, b = 7.0f;
      int ra = text_scan_float(mine, &a);
      int rb = std::fscanf(ref.file, "%f", &b);
      std::snprintf(text, sizeof text, "%%f: %d/%d value %.9g/%.9g", ra, rb, a, b);
      return (ra != rb || bits(a) != bits(b)) ? text : "";
    }
    case 3: {
      float a[3] = {1, 2, 3}, b[3] = {1, 2, 3};
      int ra = text_scan_floats(mine, a, 3);
      int rb = 0;
      for (int i = 0; i < 3; ++i) {
        int rc = std::fscanf(ref.file, "%f", &b[i]);
        if (rc != 1) {
          rb = (i == 0 && rc == EOF) ? EOF : i;
          break;
        }
        rb = i + 1;
      }
      std::snprintf(text, sizeof text, "floats: %d/%d", ra, rb);
      bool same = ra == rb;
      for (int i = 0; i < 3; ++i) same = same && bits(a[i]) == bits(b[i]);
      return same ? "" : text;
    }
    case 4: {
      int a = 0;
      char b = 0;
      int ra = text_scan_char(mine, &a);
      int rb = std::fscanf(ref.file, " %c", &b);
      std::snprintf(text, sizeof text, "char: %d/%d", ra, rb);
      return (ra != rb || (ra == 1 && a != static_cast<unsigned char>(b))) ? text : "";
    }
    case 5: {
      int a = text_getc(mine);
      int b = std::fgetc(ref.file);
      std::snprintf(text, sizeof text, "getc: %d/%d", a, b);
      return a != b ? text : "";
    }
    case 6: {
      const int size = 1 + static_cast<int>(rng() % 12);
      char a[16], b[16];
      std::memset(a, 'A', sizeof a);
      std::memset(b, 'A', sizeof b);
      char* ra = text_read_line(mine, a, size);
      char* rb = std::fgets(b, size, ref.file);
      std::snprintf(text, sizeof text, "line(%d): %s/%s", size, ra ? "text" : "null",
                    rb ? "text" : "null");
      if ((ra == nullptr) != (rb == nullptr)) return text;
      return (ra && std::memcmp(a, b, sizeof a) != 0) ? text : "";
    }
    default: {
      const size_t size = rng() % 6;
      char a[8] = {}, b[8] = {};
      size_t la = 0, lb = 0;
      int ra = text_scan_token(mine, a, size, &la);
      int rb = ref.token(b, size, &lb);
      std::snprintf(text, sizeof text, "token: %d/%d length %zu/%zu", ra, rb, la, lb);
      return (ra != rb || la != lb || std::memcmp(a, b, sizeof a) != 0) ? text : "";
    }
  }
}

// Pieces that numbers are made of, and the ways they go wrong.
const char* const kPieces[] = {
    "0", "1", "7", "42", "-", "+", ".", "e", "E", "x", "X", "p", "P", "0x", "0X1p3", "0x1.8p-2",
    "0x.", "0xg", "-0x", "08", "019", "nan", "NaN", "nan(12)", "inf", "INF", "infinity", "infin",
    "inx", "na", "i", "n", "(", ")", "1e", "1e+", "1e-5", "2E+07", "3.25", "-0", "0.1", "7.", ".5",
    ".e1", "5e", "1.5.3", "1e5e2", "1e5.2", "2147483647", "2147483648", "-2147483649",
    "9223372036854775807", "9223372036854775808", "-9223372036854775809", "0x7fffffffffffffff",
    "0x8000000000000000", "-0x8000000000000001", "0777777777777777777777", "01000000000000000000000",
    "123456789012345678901234567890", "0.000000000000000000000000000000000000000000001",
    "1e39", "1e-46", "3.4028235e38", "3.4028236e38", "1.17549435e-38", "1.4e-45",
    "16777217", "1.000000059604644775390625", "0.30000001192092896", "33554435",
    "1.0000000596046448", "9007199254740993", "12345678.5", "a", "b", "f", "g", "#", ",",
    " ", "  ", "\t", "\n", "\v", "\f", "\r", "\r\n", "\xAE", "\xAF", "" /* a NUL byte */,
};

std::string random_text(std::mt19937& rng) {
  std::string text;
  const int pieces = 1 + static_cast<int>(rng() % 14);
  for (int i = 0; i < pieces; ++i) {
    switch (rng() % 5) {
      case 0: {  // a random decimal
        char number[48];
        const double v = std::ldexp(static_cast<double>(rng()) / 4294967296.0 - 0.5,
                                    static_cast<int>(rng() % 60) - 30);
        std::snprintf(number, sizeof number, rng() % 2 ? "%.*g" : "%.*f",
                      static_cast<int>(rng() % 20), v);
        text += number;
        break;
      }
      case 1:
        text += ' ';
        break;
      default: {
        const size_t k = rng() % (sizeof kPieces / sizeof kPieces[0]);
        if (kPieces[k][0] == '\0') {
          text += '\0';
        } else {
          text += kPieces[k];
        }
      }
    }
  }
  return text;
}

TEST(TextReader, AgreesWithTheCLibraryOnGeneratedInput) {
#ifdef _WIN32
  GTEST_SKIP() << kReferenceIsGlibc;
#endif
  std::mt19937 rng(20240611);
  for (size_t block : {size_t{1}, size_t{3}, size_t{7}, size_t{100}, size_t{0}}) {
    text_reader_set_block_size(block);
    for (int round = 0; round < 2500; ++round) {
      const std::string text = random_text(rng);
      auto mine = reader(text);
      StdioReader ref(text);
      for (int call = 0; call < 12; ++call) {
        const int op = static_cast<int>(rng() % 8);
        const std::string difference = compare_call(op, mine.get(), ref, rng);
        ASSERT_EQ(difference, "") << "input \"" << text << "\" block " << block << " call " << call;
      }
      std::string ref_rest;
      for (int c = std::fgetc(ref.file); c != EOF; c = std::fgetc(ref.file)) ref_rest += char(c);
      ASSERT_EQ(rest(mine.get()), ref_rest) << "input \"" << text << "\" block " << block;
    }
  }
  text_reader_set_block_size(0);
}

// Every float of a long job file, read from disk across many block ends.
TEST(TextReader, ReadsAFileLikeTheCLibrary) {
#ifdef _WIN32
  GTEST_SKIP() << kReferenceIsGlibc;
#endif
  std::mt19937 rng(7);
  std::string text;
  for (int i = 0; i < 20000; ++i) text += random_text(rng) + "\n";
  testing_support::TempDir dir;
  const std::string path = dir.file("job.txt");
  testing_support::write_file(path, text);
  text_reader_set_block_size(4093);
  TextReaderPtr mine(text_reader_open(path.c_str()));
  text_reader_set_block_size(0);
  ASSERT_NE(mine, nullptr);
  StdioReader ref(text);
  for (int pass = 0; pass < 2; ++pass) {
    for (long call = 0;; ++call) {
      const int op = static_cast<int>(rng() % 8);
      ASSERT_EQ(compare_call(op, mine.get(), ref, rng), "") << "call " << call;
      if (std::feof(ref.file)) break;
    }
    text_rewind(mine.get());
    std::rewind(ref.file);
  }
}

// Reads `numbers` one by one from `text` (the same numbers, separated by
// white space) and expects strtof's float, bit for bit, for each.
void expect_read_as_strtof(const std::string& text, const std::vector<std::string>& numbers) {
  auto mine = reader(text);
  for (const std::string& number : numbers) {
    float got = 0.0f;
    ASSERT_EQ(text_scan_float(mine.get(), &got), 1) << number;
    const float expected = std::strtof(number.c_str(), nullptr);
    ASSERT_EQ(std::memcmp(&got, &expected, sizeof got), 0) << number;
  }
}

// Decimals next to the midpoint between two neighbouring floats, where a
// conversion that rounds twice or multiplies by an inexact inverse power of
// ten would pick the wrong neighbour: short and long, in fixed and
// exponent notation, at every magnitude a job file uses.
TEST(TextReader, FloatsNextToTheMidpointOfTwoFloatsAsStrtof) {
  std::mt19937 rng(31);
  std::string text;
  std::vector<std::string> numbers;
  for (int i = 0; i < 40000; ++i) {
    const float f = std::ldexp(1.0f + static_cast<float>(rng() % 8388608) / 8388608.0f,
                               static_cast<int>(rng() % 40) - 30);
    const double midpoint = (static_cast<double>(f) + std::nextafter(f, 1e30f)) / 2.0;
    const double nudge[] = {0.0, 1e-17, -1e-17, 1e-12, -1e-12};
    const double v = midpoint * (1.0 + nudge[rng() % 5]);
    char number[64];
    const int digits = 6 + static_cast<int>(rng() % 13);
    if (rng() % 2) {
      std::snprintf(number, sizeof number, "%.*e", digits, v);
    } else {
      std::snprintf(number, sizeof number, "%.*f", digits, v);
    }
    numbers.push_back(number);
    text += number;
    text += ' ';
  }
  expect_read_as_strtof(text, numbers);
}

// Short decimals, the bulk of a job file: up to eight digits and up to
// eleven after the point, mantissas on both sides of 2^24 (where a float
// stops holding every integer), with leading zeros and signs.
TEST(TextReader, ShortDecimalsAsStrtof) {
  std::mt19937 rng(2024);
  std::vector<uint32_t> mantissas = {0, 1, 5, 9999999, 16777215, 16777216, 16777217, 16777219,
                                     33554431, 99999999};
  for (int i = 0; i < 120000; ++i) mantissas.push_back(rng() % (i % 3 == 0 ? 100000000u : 20000000u));
  std::string text;
  std::vector<std::string> numbers;
  for (size_t i = 0; i < mantissas.size(); ++i) {
    std::string digits = std::to_string(mantissas[i]);
    if (i % 7 == 0) digits = "00" + digits;
    const size_t fraction = rng() % 12;
    std::string number = i % 5 == 0 ? "-" : (i % 11 == 0 ? "+" : "");
    if (fraction >= digits.size()) {
      number += "0." + std::string(fraction - digits.size(), '0') + digits;
    } else if (fraction == 0) {
      number += digits;
    } else {
      number += digits.substr(0, digits.size() - fraction) + "." + digits.substr(digits.size() - fraction);
    }
    numbers.push_back(number);
    text += number;
    text += i % 4 == 0 ? '\n' : ' ';
  }
  expect_read_as_strtof(text, numbers);
}

// A fraction's first digits may be taken four at a time: every byte that
// can end them (those next to the digits in the code page among them, and
// the end of the text) must stop them just where the C library stops.
TEST(TextReader, FractionDigitsEndWhereTheCLibraryEndsThem) {
  const std::string enders[] = {"/", ":", ";", "<", "=", ">", "?", " ", "\n", ".", "e", "E",
                                "e+1", "x", "\xAE", "\xF9", "\xFA", "\xFF", "", "5"};
  for (size_t length = 0; length <= 6; ++length) {
    for (const std::string& ender : enders) {
      const std::string digits = std::string("918273").substr(0, length);
      for (const std::string& tail : {std::string("61 7.0625"), std::string()}) {
        const std::string text = "-2." + digits + ender + tail;
        for (size_t block : {size_t{1}, size_t{5}, size_t{0}}) {
          text_reader_set_block_size(block);
          auto mine = reader(text);
          StdioReader ref(text);
          std::mt19937 rng(1);
          for (int call = 0; call < 3; ++call) {
            ASSERT_EQ(compare_call(2, mine.get(), ref, rng), "")
                << "input \"" << text << "\" block " << block << " call " << call;
          }
          std::string ref_rest;
          for (int c = std::fgetc(ref.file); c != EOF; c = std::fgetc(ref.file)) ref_rest += char(c);
          ASSERT_EQ(rest(mine.get()), ref_rest) << "input \"" << text << "\" block " << block;
        }
      }
    }
  }
  text_reader_set_block_size(0);
}

}  // namespace

// A block that cannot be had ends the reading as the end of the file would,
// and the reader says so, so that the jobs after it are not lost in silence;
// rewound with memory to spare, the file reads whole again.
TEST(TextReader, NoMemoryForTheNextBlockReadsAsTheEndAndSaysSo) {
  if (testing_support::kAddressSanitizer) {
    GTEST_SKIP() << "AddressSanitizer stops at an allocation of this size instead of failing it";
  }
  testing_support::TempDir dir;
  const std::string path = dir.file("job.txt");
  testing_support::write_file(path, "#JOB\n5 a.plt\n");
  TextReaderPtr r(text_reader_open(path.c_str()));
  ASSERT_NE(r, nullptr);
  text_reader_set_block_size(size_t{1} << 60);
  EXPECT_EQ(text_getc(r.get()), EOF);
  EXPECT_EQ(text_out_of_memory(r.get()), 1);
  text_reader_set_block_size(0);
  text_rewind(r.get());
  EXPECT_EQ(text_out_of_memory(r.get()), 0);
  EXPECT_EQ(rest(r.get()), "#JOB\n5 a.plt\n");
}
