// plot_lexer.cpp — tokens of a plot file with their line numbers.
#include "plot_lexer.h"

#include "cp850.h"

#include <utility>

#ifdef _WIN32
#define getc_unlocked _getc_nolock  // the CRT's name for the same thing
#endif

namespace {

bool is_blank(int c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

bool ends_word(int c) { return c == EOF || is_blank(c) || c == '(' || c == ')' || c == kOpenQuote; }

}  // namespace

int PlotLexer::read_byte() {
  if (ahead_ != EOF - 1) {
    const int c = ahead_;
    ahead_ = EOF - 1;
    return c;
  }
  if (in_ == nullptr) return text_at_ < text_->size() ? static_cast<unsigned char>((*text_)[text_at_++]) : EOF;
  return getc_unlocked(in_);  // one reader per file, no locking needed
}

int PlotLexer::get() {
  int c;
  if (pushed_ != EOF - 1) {
    c = pushed_;
    pushed_ = EOF - 1;
  } else {
    c = read_byte();
    // CR LF is one line end, also inside a string: a plot written on
    // Windows holds the same texts as one written here.
    if (c == '\r') {
      const int next = read_byte();
      if (next == '\n') {
        c = '\n';
      } else {
        ahead_ = next;
      }
    }
  }
  if (c == '\n') {
    ++line_;
    at_line_start_ = true;
  }
  return c;
}

void PlotLexer::unget(int c) {
  if (c == EOF) return;
  if (c == '\n') --line_;  // counted again when it is read again
  pushed_ = c;
}

bool PlotLexer::read_line(std::string* line) {
  line->clear();
  int c = get();
  if (c == EOF) return false;
  while (c != EOF && c != '\n') {
    *line += static_cast<char>(c);
    c = get();
  }
  if (!line->empty() && line->back() == '\r') line->pop_back();
  return true;
}

PlotToken PlotLexer::scan() {
  int c = get();
  while (is_blank(c)) c = get();
  PlotToken token;
  token.line = line_;
  token.line_start = at_line_start_;
  at_line_start_ = false;
  if (c == EOF) return token;
  if (c == '(' || c == ')') {
    token.kind = c == '(' ? PlotToken::kOpen : PlotToken::kClose;
    token.text = static_cast<char>(c);
    return token;
  }
  if (c == kOpenQuote) {
    // A string may hold any byte but » itself, line ends included.
    for (c = get(); c != EOF && c != kCloseQuote; c = get()) token.text += static_cast<char>(c);
    if (c == EOF) {
      token.kind = PlotToken::kUnterminated;
      return token;
    }
    // A line end inside the string must not make the next token a line start.
    at_line_start_ = false;
    token.kind = PlotToken::kQuoted;
    return token;
  }
  token.kind = PlotToken::kWord;
  while (!ends_word(c)) {
    token.text += static_cast<char>(c);
    c = get();
  }
  unget(c);
  return token;
}

const PlotToken& PlotLexer::peek() {
  if (!has_peeked_) {
    peeked_ = scan();
    has_peeked_ = true;
  }
  return peeked_;
}

PlotToken PlotLexer::next() {
  if (has_peeked_) {
    has_peeked_ = false;
    return std::move(peeked_);
  }
  return scan();
}
