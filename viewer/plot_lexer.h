// plot_lexer.h — splits a plot file into tokens and counts its lines.
//
// Statements of a plot file begin on a line of their own, but an area's rings
// and a text's «»-strings run on over the following lines. So the lexer reads
// the file as one stream of tokens and tags each token with the line it
// starts on and whether it is the first token of that line; the reader above
// decides where line structure matters. The file is read byte by byte, never
// held whole: memory grows only with the longest token. A file may end its
// lines with LF or CR LF; CR LF reads as LF everywhere, strings included.
#pragma once

#include <cstdio>
#include <string>

struct PlotToken {
  enum Kind {
    kEnd,           // end of the file
    kWord,          // a run of bytes up to the next blank, parenthesis or «
    kQuoted,        // the bytes between « and » (CP850, without the delimiters)
    kOpen,          // (
    kClose,         // )
    kUnterminated,  // a « whose » never came: the file ended inside a string
  };
  Kind kind = kEnd;
  std::string text;         // word or string contents
  long line = 0;            // line the token starts on, from 1
  bool line_start = false;  // first token on its line
};

/// A token stream over an open file (from its current position; the file
/// stays owned by the caller) or over a plot file held in memory (which must
/// outlive the lexer).
class PlotLexer {
 public:
  explicit PlotLexer(FILE* in) : in_(in) {}
  explicit PlotLexer(const std::string& text) : text_(&text) {}

  /// Reads the rest of the current line raw, without its line end (a CR
  /// before the LF is dropped too). False at the end of the file. Only for
  /// the header lines that are not tokens (the magic line and the title);
  /// must not be mixed with a pending peek().
  bool read_line(std::string* line);

  const PlotToken& peek();
  PlotToken next();

  /// Line of the next unread byte, from 1.
  long line() const { return line_; }

 private:
  int read_byte();
  int get();
  void unget(int c);
  PlotToken scan();

  FILE* in_ = nullptr;                // the file read, or nullptr for text_
  const std::string* text_ = nullptr;  // the plot file in memory
  size_t text_at_ = 0;                 // next unread byte of text_
  long line_ = 1;
  bool at_line_start_ = true;  // no token seen yet on the current line
  int pushed_ = EOF - 1;       // one byte of look-back, or EOF - 1 for none
  int ahead_ = EOF - 1;        // the byte read after a CR that was no CR LF, or EOF - 1
  bool has_peeked_ = false;
  PlotToken peeked_;
};

