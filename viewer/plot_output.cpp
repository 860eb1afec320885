// plot_output.cpp — a plot file read onto a canvas, and the output file
// written so that it appears whole or not at all.
//
// Both names are looked at before the plot is read: a converter that read a
// FIFO would wait for a writer that never comes, and one that wrote to a
// device or over its own input would lose the user's data. The output goes
// through the file layer's writing aside like every file the system writes,
// so it is synced, keeps the replaced file's mode and follows links; this
// file has no file-system code of its own.
//
// Messages are German CP850 like every message of the system and leave
// through the console layer. File names come from the command line (native
// text) and are turned into CP850 here, where the line is put together; the
// reader's and the canvases' texts are CP850 already.
#include "plot_output.h"

#include <cstdio>
#include <string>

#include "console.h"
#include "plot_reader.h"
#include "program_args.h"

namespace {

// How a name that is no regular file is called in a message.
struct KindName {
  FileKind kind;
  const char* name;  // CP850
};

const KindName kKindNames[] = {
    {kFileFolder, "ein Ordner"},
    {kFileFifo, "eine FIFO (benannte Pipe)"},
    {kFileDevice, "ein Ger\x84t"},
    {kFileOther, "weder Datei noch Ordner"},
};

const char* kind_name(FileKind kind) {
  for (const KindName& k : kKindNames) {
    if (k.kind == kind) return k.name;
  }
  return nullptr;
}

// A name as a message shows it: "-" is the standard stream it stands for.
std::string shown(const std::string& name, const char* stream) {
  return name == "-" ? std::string(stream) : native_to_cp850(name);
}

void say(const char* program, const std::string& text) {
  write_cp850(stderr, std::string(program) + ": " + text + "\n");
}

void report_plot_fault(const char* program, const std::string& input, const PlotError& error) {
  std::string where = shown(input, "Standardeingabe");
  if (error.line > 0) where += ":" + std::to_string(error.line);
  say(program, where + ": " + error.message);
}

// Why `input` could not be opened as a plot file, to follow its name.
std::string why_not_read(const std::string& input) {
  const FileKind kind = file_kind(input.c_str());
  if (const char* name = kind_name(kind)) return std::string(" ist ") + name + ", keine Plotdatei";
  switch (kind) {
    case kFileMissing:
      return ": Datei nicht gefunden";
    case kFileUnreachable:
      return ": nicht erreichbar (keine Berechtigung f\x81r einen Ordner davor, oder Verweise im Kreis)";
    default:
      return ": kann nicht ge\x94" "ffnet werden";
  }
}

// Why `output` is refused before the plot is read; "" when it may be written.
std::string why_not_written(const std::string& input, const std::string& output) {
  if (output == "-") return "";
  if (const char* name = kind_name(file_kind(output.c_str()))) {
    return std::string("ist ") + name + ", keine Datei: nicht geschrieben";
  }
  if (input != "-" && same_file(input.c_str(), output.c_str())) {
    return "ist die Eingabe selbst: nicht geschrieben (die Plotdatei bleibt, wie sie ist)";
  }
  return "";
}

const char kOlderStays[] = "; eine \x84ltere Datei dieses Namens bleibt, wie sie war";

}  // namespace

int convert_plot_file(const char* program, const std::string& input, const std::string& output, PlotCanvas* canvas,
                      const AsideWriter& files) {
  const bool from_stdin = input == "-";
  FILE* in = from_stdin ? stdin : open_regular_file(input.c_str(), nullptr);
  if (in == nullptr) {
    say(program, shown(input, "Standardeingabe") + why_not_read(input));
    return 1;
  }
  const std::string refused = why_not_written(input, output);
  if (!refused.empty()) {
    if (!from_stdin) std::fclose(in);
    say(program, shown(output, "Standardausgabe") + " " + refused);
    return 1;
  }
  PlotError error;
  const int rc = convert_plot(in, canvas, &error);
  if (!from_stdin) std::fclose(in);
  if (rc != 0) {
    report_plot_fault(program, input, error);
    return 1;
  }
  const std::string why = canvas->cannot_write();
  if (!why.empty()) {
    say(program, shown(output, "Standardausgabe") + " kann nicht geschrieben werden: " + why);
    return 1;
  }
  if (output == "-") {
    // Nothing reaches standard output before the whole plot file was read.
    bool ok = canvas->write(stdout);
    ok = std::fflush(stdout) == 0 && ok;
    if (!ok) {
      say(program, "Schreibfehler auf der Standardausgabe");
      return 1;
    }
    return 0;
  }
  return write_plot_output(*canvas, output, program, files);
}

int write_plot_output(const PlotCanvas& canvas, const std::string& target, const char* program,
                      const AsideWriter& files) {
  const std::string name = native_to_cp850(target);
  AsideFile file;
  switch (files.open(target.c_str(), &file)) {
    case kAsideOpened:
      break;
    case kAsideNotRegular:
      say(program, name + " ist keine gew\x94hnliche Datei: nicht geschrieben");
      return 1;
    case kAsideNotWritable:
      say(program, name + " ist schreibgesch\x81tzt: nicht geschrieben");
      return 1;
    default:
      say(program, "im Ordner von " + name + " kann keine neue Datei angelegt werden: nicht geschrieben");
      return 1;
  }
  const bool written = canvas.write(file.out);
  if (files.close(&file) != 0 || !written) {
    files.discard(&file);
    say(program, "Schreibfehler in " + name + kOlderStays);
    return 1;
  }
  const int put = files.put_in_place(&file);
  if (put == kAsideInUse) {
    say(program, name + " wird von einem anderen Programm benutzt: nicht geschrieben" + kOlderStays);
    return 1;
  }
  if (put != kAsideInPlace) {
    say(program, name + " kann nicht an seinen Platz gebracht werden" + kOlderStays);
    return 1;
  }
  return 0;
}
