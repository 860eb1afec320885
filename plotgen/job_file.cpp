// job_file.cpp — locating the job file and reading the frame of a record.
//
// The file is CP850, whose « and » are the single bytes 0xAE and 0xAF. An
// editor that saves UTF-8 writes them as C2 AB and C2 BB: the title reader
// then takes C2 for a missing « and every later string and number of the
// record goes astray. The lead byte C2 followed by AB is the one thing such a
// record cannot hide, so it is named where the title or the text block is
// read, before anything is made of the rest.
#include "job_file.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "console.h"
#include "cp850.h"
#include "file_places.h"
#include "line_helpers.h"
#include "program_args.h"
#include "vorkagui.h"

namespace {

// The places of the job file, in the order they are tried.
struct JobFilePlace {
  const char* variable;  // environment variable holding the folder
  const char* tail;      // the rest of the path behind its value
  const char* unless;    // tried only when this variable is not set, or nullptr
  bool quiet;            // left out of the message of places when its variable is not set
};
#ifdef _WIN32
// Windows sets no HOME of its own; the analysis program writes into the
// user's profile folder then, and an unset HOME is nothing to report.
const JobFilePlace kJobFilePlaces[] = {{"TEMP", "\\MAKEPLOT.JOB", nullptr, false},
                                       {"HOME", "\\KOVE\\MAKEPLOT.JOB", nullptr, true},
                                       {"USERPROFILE", "\\KOVE\\MAKEPLOT.JOB", "HOME", false}};

std::string variable_shown(const char* variable) { return std::string("%") + variable + "%"; }
#else
const JobFilePlace kJobFilePlaces[] = {{"TEMP", "/MAKEPLOT.JOB", nullptr, false},
                                       {"HOME", "/KOVE/MAKEPLOT.JOB", nullptr, false}};

std::string variable_shown(const char* variable) { return std::string("$") + variable; }
#endif

bool is_set(const char* variable) {
  std::string value;
  return program_env(variable, &value);
}

// The first message only says the file was not found; this one names the
// places, so that the user sees where it was expected.
void say_job_file_places() {
  Init_Message_();
  for (const JobFilePlace& place : kJobFilePlaces) {
    if (place.unless != nullptr && is_set(place.unless)) continue;
    std::string folder;
    std::string line;
    if (program_env(place.variable, &folder)) {
      // The folder comes from the environment; messages are CP850.
      line = "Gesucht: " + native_to_cp850(folder) + place.tail;
    } else if (place.quiet) {
      continue;
    } else {
      const std::string variable = variable_shown(place.variable);
      line = "Nicht gesucht: " + variable + place.tail + " (" + variable + " ist nicht gesetzt)";
    }
    Fill_Message_(line.c_str());
  }
  Draw_Message_();
}

TextReader* open_in(const JobFilePlace& place) {
  if (place.unless != nullptr && is_set(place.unless)) return nullptr;
  std::string dir;
  if (!program_env(place.variable, &dir)) return nullptr;
  std::string path = dir + place.tail;
  // A FIFO or device of that name is passed over like a missing file, but
  // named: the program would otherwise wait on it or read it forever.
  bool not_a_file = false;
  TextReader* file = text_reader_open(path.c_str(), &not_a_file);
  if (not_a_file) say_not_a_file(path.c_str());
  return file;
}

}  // namespace

TextReader* open_job_file() {
  TextReader* file = nullptr;
  for (const JobFilePlace& place : kJobFilePlaces) {
    file = open_in(place);
    if (file != nullptr) break;
  }
  if (file == nullptr) {
    Init_Message_();
    Fill_Message_("Sorry,");
    Fill_Message_("kann die Ploterstellungs-");
    Fill_Message_("auftragsdatei nicht \x94" "ffnen.");
    Draw_Message_();
    say_job_file_places();
  }
  return file;
}

namespace {

const char kByteOrderMark[] = "\xEF\xBB\xBF";
const int kUtf8OpenQuoteLead = 0xC2;   // « in UTF-8 is C2 AB
const char kUtf8OpenQuoteTail[] = "\xAB";

// The byte taken in place of « was the first of « in UTF-8.
bool opened_in_utf8(TextReader* job, int first) {
  return first == kUtf8OpenQuoteLead && text_continues_with(job, kUtf8OpenQuoteTail) != 0;
}

void say_utf8_job_file() {
  print_cp850_line("Formatfehler: JOB -> Text in UTF-8 statt CP850 gespeichert; umwandeln mit: "
                   "iconv -f UTF-8 -t CP850 alt.job > MAKEPLOT.JOB");
}

// Title-block lines: the first ten are kept (23 characters, trailing blanks
// removed), further lines are read and dropped. Once the file has ended every
// further line would be empty, so the reading stops there: a count of two
// thousand million at the end of a file costs nothing.
void read_title_block_lines(TextReader* job, int count, JobFrame* frame) {
  for (int i = 0; i < count && !text_at_end(job); ++i) {
    char line[256];
    read_quoted(job, line);
    if (i < kTitleBlockLines) {
      line[kTitleBlockLineMax] = '\0';
      std::strcpy(frame->title_lines[i], line);
      trim_trailing_blanks(frame->title_lines[i]);
    }
  }
  frame->line_count = count < kTitleBlockLines ? count : kTitleBlockLines;
}

}  // namespace

int skip_byte_order_mark(TextReader* job) {
  if (text_continues_with(job, kByteOrderMark) == 0) return 0;
  for (size_t i = 0; i < sizeof kByteOrderMark - 1; ++i) text_getc(job);
  print_cp850_line("Formatfehler: JOB -> UTF-8-Kennung (BOM) am Anfang der Auftragsdatei \x81" "bergangen; "
                   "die Datei muss CP850 sein");
  return 1;
}

int read_kind_and_name(TextReader* job, JobFrame* frame) {
  if (text_scan_int(job, &frame->kind) != 1) {
    print_cp850("Formatfehler: JOB -> Typ\n");
    return 1;
  }
  size_t length = 0;
  if (text_scan_token(job, frame->output, sizeof frame->output, &length) != 1) {
    print_cp850("Formatfehler: JOB -> Dateiname\n");
    return 1;
  }
  if (length > static_cast<size_t>(kPathMax)) {
    char head[80];
    std::snprintf(head, sizeof head, "Formatfehler: JOB -> Dateiname zu lang (%zu Zeichen): ", length);
    print_cp850_line(std::string(head) + std::string(frame->output, 40) + "...");
    return 1;
  }
  return 0;
}

int read_record_frame(TextReader* job, JobFrame* frame) {
  int first = 0;  // the byte each string read in place of its «
  read_delimited(job, frame->title, sizeof frame->title, kOpenQuote, kCloseQuote, &first);
  bool utf8 = opened_in_utf8(job, first);
  if (!utf8) {
    read_delimited(job, frame->text_block, sizeof frame->text_block, kOpenQuote, kCloseQuote, &first);
    utf8 = opened_in_utf8(job, first);
  }
  if (utf8) {
    say_utf8_job_file();
    return kFrameUtf8;
  }
  int count = 0;
  if (text_scan_int(job, &count) != 1) {
    print_cp850_line("Formatfehler: JOB -> Anzahl Schriftfeldzeilen");
    return kFrameNoLineCount;
  }
  if (count < 0) count = 0;
  read_title_block_lines(job, count, frame);
  return kFrameRead;
}

int read_delimited(TextReader* file, char* buffer, int size, int open, int close, int* first) {
  if (file == nullptr || buffer == nullptr || size <= 0) return -1;
  buffer[0] = '\0';
  int c = EOF;
  const int got = text_scan_char(file, &c);
  if (first != nullptr) *first = got == 1 ? c : EOF;
  if (got != 1 || c != open) return 0;
  int n = 0;
  for (;;) {
    c = text_getc(file);
    if (c == EOF || c == close) break;
    if (n < size - 1) buffer[n++] = static_cast<char>(c);
  }
  buffer[n] = '\0';
  return n;
}

void trim_trailing_blanks(char* text) {
  size_t n = std::strlen(text);
  while (n > 0 && text[n - 1] == ' ') text[--n] = '\0';
}
