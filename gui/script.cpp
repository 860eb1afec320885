// script.cpp — parsing script lines and applying them to a sheet.
//
// Applying an action is what a person's click or typing does: it changes the
// variable whose address the element holds and, when the element carries a
// non-zero code, makes the sheet report that code. Inactive elements cannot
// be used.
#include "script.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "cp850.h"
#include "help_texts.h"
#include "typed_input.h"

namespace vorkagui {
namespace {

// Splits a line into words; a word in double quotes may hold blanks and the
// escapes \" \\ and \n. Returns false on an unterminated quote.
bool split_words(const std::string& line, std::vector<std::string>* words, std::vector<bool>* quoted) {
  // Both vectors grow together, so quoted[k] tells whether words[k] stood in quotes. Callers need
  // this to tell the quoted text "#" from a comment and a quoted row text from a bare word.
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
    if (i >= line.size()) break;
    std::string word;
    // A quote opens a text only at the start of a word; inside a bare word it is an ordinary
    // character. The closing quote ends the word at once, so "a"b gives the two words a and b, and
    // "" gives an empty word.
    if (line[i] == '"') {
      ++i;
      bool closed = false;
      while (i < line.size()) {
        char c = line[i++];
        if (c == '"') {
          closed = true;
          break;
        }
        // Apart from n, an escaped character stands for itself, which covers the quote and the
        // backslash. A backslash that ends the line has nothing to escape and is kept, but the
        // text is then unclosed and the line fails.
        if (c == '\\' && i < line.size()) {
          char e = line[i++];
          word += e == 'n' ? '\n' : e;
        } else {
          word += c;
        }
      }
      if (!closed) return false;
      words->push_back(word);
      quoted->push_back(true);
    } else {
      while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') word += line[i++];
      words->push_back(word);
      quoted->push_back(false);
    }
  }
  return true;
}

bool to_int(const std::string& word, int* value) {
  // Without this test an empty quoted word would pass as 0, since strtol stops at the terminator
  // at once.
  if (word.empty()) return false;
  char* end = nullptr;
  errno = 0;
  long v = std::strtol(word.c_str(), &end, 10);
  // The whole word must be a number, so 12x is refused. The bound of a thousand million fits a
  // 32-bit int, which keeps the cast below exact; errno catches what does not even fit a long.
  if (*end != '\0' || errno != 0 || v < -1000000000L || v > 1000000000L) return false;
  *value = static_cast<int>(v);
  return true;
}

bool to_ref(const std::string& word, Ref* ref) {
  // "@3" is the element at index 3 of the sheet, counted from 0 over all kinds; "3" is the third
  // element of the kind the verb asks for, counted from 1. Hence the two lower limits below.
  ref->by_number = !word.empty() && word[0] == '@';
  int n = 0;
  if (!to_int(ref->by_number ? word.substr(1) : word, &n)) return false;
  if (ref->by_number ? n < 0 : n < 1) return false;
  ref->n = n;
  return true;
}

bool to_choice(const std::string& word, const char* yes, const char* no, int* value) {
  if (word == yes) {
    *value = 1;
  } else if (word == no) {
    *value = 0;
  } else {
    return false;
  }
  return true;
}

struct Syntax {
  const char* verb;
  Op op;
  // The fixed words of a verb count too: "cancel before poll 2" has three.
  size_t words;       // words after the verb
  const char* usage;
};

const Syntax kSyntax[] = {
    {"press", Op::kPress, 1, "press CODE | press @N"},
    {"code", Op::kCode, 1, "code CODE"},
    {"switch", Op::kSwitch, 2, "switch REF on|off"},
    {"field", Op::kField, 2, "field REF VALUE"},
    {"list", Op::kList, 2, "list REF INDEX"},
    {"row", Op::kRow, 3, "row REF ROW \"TEXT\""},
    {"choose", Op::kChoose, 1, "choose REF"},
    {"move", Op::kMove, 2, "move DX DY"},
    {"answer", Op::kAnswer, 1, "answer yes|no"},
    {"cancel", Op::kCancelBefore, 3, "cancel before poll N"},
};

// Reads the words after the verb into `action`; false when they do not fit.
bool read_operands(Op op, const std::vector<std::string>& w, const std::vector<bool>& quoted,
                   Action* action) {
  // w[0] is the verb. The indices below rely on parse_action having compared the word count with
  // kSyntax first, so a verb that gains an operand needs both places changed.
  switch (op) {
    case Op::kPress:
      // The two forms of press are told apart later by ref.by_number: "press @4" fills ref, "press
      // 4" fills a and leaves by_number false. Code 0 is refused because it means that an element
      // reports nothing.
      if (!w[1].empty() && w[1][0] == '@') return to_ref(w[1], &action->ref);
      return to_int(w[1], &action->a) && action->a != 0;
    case Op::kCode:
      return to_int(w[1], &action->a) && action->a != 0;
    case Op::kSwitch:
      return to_ref(w[1], &action->ref) && to_choice(w[2], "on", "off", &action->a);
    case Op::kField:
      // Judged when typed, by the field, as the window judges it.
      action->text = w[2];
      return to_ref(w[1], &action->ref);
    case Op::kList:
      return to_ref(w[1], &action->ref) && to_int(w[2], &action->a) && action->a >= 0;
    case Op::kRow:
      // Judged when typed, by the column, as the window judges it.
      action->text = w[3];
      // The row text must stand in quotes, even when it is a single word.
      return to_ref(w[1], &action->ref) && to_int(w[2], &action->a) && action->a >= 0 && quoted[3];
    case Op::kChoose:
      return to_ref(w[1], &action->ref);
    case Op::kMove:
      return to_int(w[1], &action->a) && to_int(w[2], &action->b);
    case Op::kAnswer:
      return to_choice(w[1], "yes", "no", &action->a);
    case Op::kCancelBefore:
      return w[1] == "before" && w[2] == "poll" && to_int(w[3], &action->a) && action->a >= 1;
  }
  return false;
}

// Gives the kind that find_element looks for. The default is never used by apply_action, which
// returns for the remaining verbs before it looks up an element.
Kind kind_of(Op op) {
  switch (op) {
    case Op::kSwitch: return Kind::kSwitch;
    case Op::kField: return Kind::kFloat;
    case Op::kList: return Kind::kList;
    case Op::kRow: return Kind::kColumn;
    case Op::kChoose: return Kind::kChoice;
    default: return Kind::kButton;
  }
}

std::string quoted_title(const Sheet& sheet) { return "\"" + cp850_to_utf8(sheet.title) + "\""; }

// The element an action names, or nullptr with `error` set.
Element* find_element(Sheet& sheet, const Ref& ref, Kind kind, int* number, std::string* error) {
  if (ref.by_number) {
    // ref.n cannot be negative here, since to_ref refuses that, so the upper end is all that needs
    // a test.
    if (ref.n >= static_cast<int>(sheet.elements.size())) {
      *error = "sheet " + quoted_title(sheet) + " has no element @" + std::to_string(ref.n);
      return nullptr;
    }
    Element& e = sheet.elements[static_cast<size_t>(ref.n)];
    if (e.kind != kind) {
      *error = "element @" + std::to_string(ref.n) + " of sheet " + quoted_title(sheet) + " is a " +
               kind_name(e.kind) + ", not a " + kind_name(kind);
      return nullptr;
    }
    *number = ref.n;
    return &e;
  }
  int seen = 0;
  for (size_t i = 0; i < sheet.elements.size(); ++i) {
    Element& e = sheet.elements[i];
    // The count goes up only on elements of the wanted kind, because && stops at the first false
    // test. With button, switch, text, switch, "switch 2" finds index 3. When nothing matches,
    // seen holds the total for the message.
    if (e.kind == kind && ++seen == ref.n) {
      *number = static_cast<int>(i);
      return &e;
    }
  }
  *error = "sheet " + quoted_title(sheet) + " has " + std::to_string(seen) + " element(s) of kind " +
           kind_name(kind) + ", not " + std::to_string(ref.n);
  return nullptr;
}

// Marks the action done; reports the element's code when it carries one.
Applied used(const Element& e) {
  Applied result;
  result.ok = true;
  result.code = e.code;
  return result;
}

Applied failed(const std::string& error) {
  Applied result;
  result.error = error;
  return result;
}

Applied press_element(Sheet& sheet, int number);

// Whether moving `sheet` by (dx, dy) keeps its corners and its displacement
// within int: scripts may write any move, and the sums must not overflow.
bool move_fits(const Sheet& sheet, int dx, int dy) {
  // The sum is formed in long long, as an int sum would already have overflowed before it could be
  // compared.
  const auto fits = [](int value, int by) {
    const long long sum = static_cast<long long>(value) + by;
    return sum >= INT_MIN && sum <= INT_MAX;
  };
  return fits(sheet.left, dx) && fits(sheet.right, dx) && fits(sheet.moved_x, dx) && fits(sheet.top, dy) &&
         fits(sheet.bottom, dy) && fits(sheet.moved_y, dy);
}

// Several elements may share a code: the first active one is pressed, and an inactive one is
// passed over but remembered, so that the message can say why nothing was pressed. Texts, lines
// and areas are skipped because press_element refuses them.
Applied press_code(Sheet& sheet, int code) {
  bool inactive = false;
  for (size_t i = 0; i < sheet.elements.size(); ++i) {
    const Element& e = sheet.elements[i];
    if (e.code != code || e.kind == Kind::kText || e.kind == Kind::kLine || e.kind == Kind::kArea) continue;
    if (e.activity < 0) {
      inactive = true;
      continue;
    }
    return press_element(sheet, static_cast<int>(i));
  }
  if (inactive) return failed("the element with code " + std::to_string(code) + " is inactive");
  return failed("no element of sheet " + quoted_title(sheet) + " carries code " + std::to_string(code) +
                " (write \"code " + std::to_string(code) + "\" to report it anyway)");
}

// A press on any element: buttons report their code, a switch toggles, a
// choice button selects its value, a help button shows its help.
Applied press_element(Sheet& sheet, int number) {
  if (number >= static_cast<int>(sheet.elements.size())) {
    return failed("sheet " + quoted_title(sheet) + " has no element @" + std::to_string(number));
  }
  Element& e = sheet.elements[static_cast<size_t>(number)];
  if (e.kind == Kind::kText || e.kind == Kind::kLine || e.kind == Kind::kArea) {
    return failed("element @" + std::to_string(number) + " is a " + kind_name(e.kind) + " and cannot be pressed");
  }
  if (e.activity < 0) return failed("element @" + std::to_string(number) + " is inactive");
  // Any value other than 0 counts as on, so a variable holding 5 goes to 0 and with the next press
  // to 1.
  if (e.kind == Kind::kSwitch && e.int_value != nullptr) *e.int_value = *e.int_value == 0 ? 1 : 0;
  if (e.kind == Kind::kChoice && e.int_value != nullptr) *e.int_value = e.choice_value;
  // The kinds without a case of their own, such as a list or a number field, change no variable
  // when pressed; they just report their code.
  Applied result = used(e);
  if (e.kind == Kind::kHelp) result.help = help_box(e.text, sheet.title);
  return result;
}

}  // namespace

// Returns 1 when `action` is filled, 0 for a line with nothing to do (blank or comment) and -1
// with `error` set.
int parse_action(const std::string& line, Action* action, std::string* error) {
  std::vector<std::string> words;
  std::vector<bool> quoted;
  if (!split_words(line, &words, &quoted)) {
    *error = "a quoted text is not closed";
    return -1;
  }
  // An empty first word can only come from quotes, so the test of quoted[0] also keeps words[0][0]
  // from looking into an empty word.
  if (words.empty() || (!quoted[0] && words[0][0] == '#')) return 0;
  for (const Syntax& s : kSyntax) {
    if (quoted[0] || words[0] != s.verb) continue;
    *action = Action{};
    action->op = s.op;
    // The count is tested first because read_operands indexes the words unchecked; the 1 is the
    // verb itself.
    if (words.size() != s.words + 1 || !read_operands(s.op, words, quoted, action)) {
      *error = std::string("expected ") + s.usage;
      return -1;
    }
    return 1;
  }
  *error = "unknown action \"" + words[0] + "\"";
  return -1;
}

// Verbs that need no looked-up element return from the first switch. The others share the lookup
// and the test for inactivity, and then the second switch changes the value.
Applied apply_action(const Action& action, Sheet& sheet) {
  switch (action.op) {
    case Op::kPress:
      return action.ref.by_number ? press_element(sheet, action.ref.n) : press_code(sheet, action.a);
    case Op::kCode: {
      Applied result;
      result.ok = true;
      result.code = action.a;
      return result;
    }
    case Op::kMove: {
      // Tested before the first sum, so that a refused move leaves all corners and the
      // displacement as they were.
      if (!move_fits(sheet, action.a, action.b)) {
        return failed("move " + std::to_string(action.a) + " " + std::to_string(action.b) + " takes sheet " +
                      quoted_title(sheet) + " beyond the pixel range");
      }
      sheet.left += action.a;
      sheet.right += action.a;
      sheet.top += action.b;
      sheet.bottom += action.b;
      sheet.moved_x += action.a;
      sheet.moved_y += action.b;
      // The program's variables receive the total displacement, not the last step: starting from
      // 0, moves of 5 and 3 leave 8.
      if (sheet.displacement_x != nullptr) *sheet.displacement_x = sheet.moved_x;
      if (sheet.displacement_y != nullptr) *sheet.displacement_y = sheet.moved_y;
      Applied result;
      result.ok = true;
      return result;
    }
    case Op::kAnswer:
    case Op::kCancelBefore:
      return failed("this line answers a question or a poll, not the sheet " + quoted_title(sheet));
    default:
      break;
  }
  std::string error;
  int number = 0;
  Element* e = find_element(sheet, action.ref, kind_of(action.op), &number, &error);
  if (e == nullptr) return failed(error);
  const std::string name = std::string(kind_name(e->kind)) + " @" + std::to_string(number);
  if (e->activity < 0) return failed(name + " is inactive");
  switch (action.op) {
    case Op::kSwitch:
      if (e->int_value != nullptr) *e->int_value = action.a;
      break;
    case Op::kField: {
      double value = 0;
      // Filled before the text is judged: a refused number still returns ok and the element's
      // code, along with the refusal, while the program's variable keeps its old value.
      Applied result = used(*e);
      if (!accept_number(*e, action.text, &value, &result.refusal)) return result;
      if (e->double_value != nullptr) *e->double_value = value;
      break;
    }
    case Op::kList:
      // Indices count from 0, so three entries allow 0 to 2 and an empty list allows none.
      if (action.a >= static_cast<int>(e->entries.size())) {
        return failed(name + " has " + std::to_string(e->entries.size()) + " entries; no index " +
                      std::to_string(action.a));
      }
      if (e->int_value != nullptr) *e->int_value = action.a;
      break;
    case Op::kRow: {
      if (action.a >= static_cast<int>(e->entries.size())) {
        return failed(name + " has " + std::to_string(e->entries.size()) + " rows; no row " +
                      std::to_string(action.a));
      }
      // The width counts characters, so the text is measured in CP850, where each takes one byte;
      // an umlaut takes two in UTF-8. This step only reports: the full text still goes to
      // accept_typed_row. A width of 0 or less sets no limit here.
      if (e->width > 0 && utf8_to_cp850(action.text).size() > static_cast<size_t>(e->width)) {
        complain(name + ": text cut to its width of " + std::to_string(e->width) + " characters");
      }
      Applied result = used(*e);
      std::string row;
      if (!accept_typed_row(*e, action.text, &row, &result.refusal)) return result;
      // Reached only when the row was accepted. Unlike the other verbs, this one writes into the
      // sheet's own entries, not through a pointer to a variable.
      e->entries[static_cast<size_t>(action.a)] = row;
      break;
    }
    case Op::kChoose:
      if (e->int_value != nullptr) *e->int_value = e->choice_value;
      break;
    default:
      break;
  }
  return used(*e);
}

// Returns false only when the file cannot be opened. Faulty lines do not stop the reading: each
// adds a message to `errors`, and the good ones are still appended to `lines`.
bool load_script(const std::string& path, std::vector<ScriptLine>* lines, std::vector<std::string>* errors) {
  // Binary mode keeps Windows from translating line ends, so the CR is handled below in the same
  // way on each platform.
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::string text;
  int number = 0;
  while (std::getline(in, text)) {
    // A script written on Windows ends its lines with CR LF; the CR is no
    // part of the line, nor of the message that quotes it.
    if (!text.empty() && text.back() == '\r') text.pop_back();
    // Blank lines and comments count too, so that the number in a message is the one an editor
    // shows.
    ++number;
    ScriptLine line;
    line.number = number;
    line.source = text;
    std::string error;
    int rc = parse_action(text, &line.action, &error);
    if (rc > 0) lines->push_back(line);
    if (rc < 0) {
      errors->push_back("script line " + std::to_string(number) + " (" + text + "): " + error + "; line ignored");
    }
  }
  return true;
}

}  // namespace vorkagui
