// plot_lexer_test.cpp — tokens, their lines and line starts.
#include "plot_lexer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// What the tests compare of a token. The initialisers below fill it by position, so the order of
// its fields matters.
struct Expected {
  PlotToken::Kind kind;
  std::string text;
  long line;
  bool line_start;
};

// Reads a whole text through the FILE* constructor. The end token or the unterminated string that
// stops the loop is kept in the result, so the vector holds at least one token. `text` is taken by
// value because fmemopen wants a writable buffer, which must live until fclose.
std::vector<PlotToken> tokens_of(std::string text) {
  FILE* in = fmemopen(&text[0], text.size(), "rb");
  PlotLexer lexer(in);
  std::vector<PlotToken> tokens;
  for (;;) {
    tokens.push_back(lexer.next());
    if (tokens.back().kind == PlotToken::kEnd || tokens.back().kind == PlotToken::kUnterminated) break;
  }
  fclose(in);
  return tokens;
}

// The literals are split after \xAE because a hex escape would take the hex digits "ab" that
// follow into itself.
TEST(PlotLexer, TokensCarryTheirLineAndWhetherTheyOpenIt) {
  // A ring segment: parentheses split off even without blanks, a string runs
  // over a line end, and the token after it does not open a line.
  std::string text =
      "-area / 0 3\r\n"
      "    3  0 ( / (@5 1.0 2.0) #6 7 0 1 0 )\n"
      "\xAE" "ab\ncd" "\xAF x\n"
      "\n"
      "*EOI";
  std::vector<Expected> expected = {
      {PlotToken::kWord, "-area", 1, true},  {PlotToken::kWord, "/", 1, false},
      {PlotToken::kWord, "0", 1, false},     {PlotToken::kWord, "3", 1, false},
      {PlotToken::kWord, "3", 2, true},      {PlotToken::kWord, "0", 2, false},
      {PlotToken::kOpen, "(", 2, false},     {PlotToken::kWord, "/", 2, false},
      {PlotToken::kOpen, "(", 2, false},     {PlotToken::kWord, "@5", 2, false},
      {PlotToken::kWord, "1.0", 2, false},   {PlotToken::kWord, "2.0", 2, false},
      {PlotToken::kClose, ")", 2, false},    {PlotToken::kWord, "#6", 2, false},
      {PlotToken::kWord, "7", 2, false},     {PlotToken::kWord, "0", 2, false},
      {PlotToken::kWord, "1", 2, false},     {PlotToken::kWord, "0", 2, false},
      {PlotToken::kClose, ")", 2, false},    {PlotToken::kQuoted, "ab\ncd", 3, true},
      {PlotToken::kWord, "x", 4, false},     {PlotToken::kWord, "*EOI", 6, true},
      {PlotToken::kEnd, "", 6, false},
  };
  std::vector<PlotToken> tokens = tokens_of(text);
  // Stops the test on a differing count, as the loop below indexes both vectors.
  ASSERT_EQ(tokens.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE("token " + std::to_string(i));
    EXPECT_EQ(tokens[i].kind, expected[i].kind);
    EXPECT_EQ(tokens[i].text, expected[i].text);
    EXPECT_EQ(tokens[i].line, expected[i].line);
    EXPECT_EQ(tokens[i].line_start, expected[i].line_start);
  }
}

// CR LF is one line end wherever it stands: the tokens of a CR LF file, its
// strings, lines and line starts are those of the LF file. A lone CR only
// separates tokens.
TEST(PlotLexer, CrLfGivesTheTokensOfLf) {
  const struct {
    const char* name;
    std::string crlf;
    std::string lf;
  } kCases[] = {
      {"statements", "-opengroup\r\n-closegroup\r\n\r\n*EOI\r\n", "-opengroup\n-closegroup\n\n*EOI\n"},
      {"string over lines", " \xAE" "ab\r\ncd\r\n\xAF x\r\ny", " \xAE" "ab\ncd\n\xAF x\ny"},
      {"CR before CR LF", "a\r\r\nb", "a \nb"},
      {"lone CR in a string", "\xAE" "a\rb\xAF\r\n", "\xAE" "a\rb\xAF\n"},
      {"CR at the end", "a\r", "a "},
      {"unterminated", "\xAE" "a\r\n\r\n", "\xAE" "a\n\n"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::vector<PlotToken> crlf = tokens_of(c.crlf);
    const std::vector<PlotToken> lf = tokens_of(c.lf);
    ASSERT_EQ(crlf.size(), lf.size());
    for (size_t i = 0; i < lf.size(); ++i) {
      SCOPED_TRACE("token " + std::to_string(i));
      EXPECT_EQ(crlf[i].kind, lf[i].kind);
      EXPECT_EQ(crlf[i].text, lf[i].text);
      EXPECT_EQ(crlf[i].line, lf[i].line);
      EXPECT_EQ(crlf[i].line_start, lf[i].line_start);
    }
  }
}

TEST(PlotLexer, AStringThatNeverClosesIsReportedWhereItOpens) {
  std::vector<PlotToken> tokens = tokens_of("-text / 1 5 0 0 1 1 0 0 0 1.3 0 0\n \xAE" "abc\n\n");
  ASSERT_FALSE(tokens.empty());
  EXPECT_EQ(tokens.back().kind, PlotToken::kUnterminated);
  EXPECT_EQ(tokens.back().line, 2);
}

TEST(PlotLexer, RawLinesThenTokens) {
  std::string text = "vorka-Linara (1.0)A\r\nTitel mit ( und \xAE\n10.0 8.0\n";
  FILE* in = fmemopen(&text[0], text.size(), "rb");
  PlotLexer lexer(in);
  std::string line;
  ASSERT_TRUE(lexer.read_line(&line));
  EXPECT_EQ(line, "vorka-Linara (1.0)A");
  // As tokens this line would split at the parenthesis and open a string; read raw, it comes back
  // whole.
  ASSERT_TRUE(lexer.read_line(&line));
  EXPECT_EQ(line, "Titel mit ( und \xAE");
  PlotToken width = lexer.next();
  EXPECT_EQ(width.text, "10.0");
  EXPECT_EQ(width.line, 3);
  EXPECT_TRUE(width.line_start);
  fclose(in);
}

}  // namespace
