// job_file.cpp — locating the job file and reading the strings of a record.
#include "job_file.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "file_places.h"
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

int read_delimited(TextReader* file, char* buffer, int size, int open, int close) {
  if (file == nullptr || buffer == nullptr || size <= 0) return -1;
  buffer[0] = '\0';
  int c = 0;
  if (text_scan_char(file, &c) != 1 || c != open) return 0;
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
