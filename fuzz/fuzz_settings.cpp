// fuzz_settings.cpp — the settings reader on any input, and the writer on
// whatever it read.
//
// Besides surviving every input, the two must agree the way the editor uses
// them (read, mend, align the group scales, write): once a record has been
// written, reading that text and writing it again gives the same bytes. The one
// exception is a company line holding a line end: its text may then start a
// line with a section keyword, which the reader takes for the section (the
// file format has no escape for it).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "plot_settings.h"

namespace {

std::string written(const PlotSettings& settings) {
  FILE* file = std::tmpfile();
  if (file == nullptr) std::abort();
  if (write_settings(file, &settings) != 0) std::abort();
  std::string text;
  std::rewind(file);
  for (int c = std::fgetc(file); c != EOF; c = std::fgetc(file)) text += static_cast<char>(c);
  std::fclose(file);
  return text;
}

PlotSettings read_back(const std::string& text) {
  PlotSettings settings = default_plot_settings();
  TextReaderPtr reader(text_reader_open_memory(text.data(), text.size()));
  if (!reader) std::abort();
  read_settings(reader.get(), &settings);
  sanitize_settings(&settings, "fuzz", nullptr);
  align_group_scales(&settings);
  return settings;
}

bool company_has_line_end(const PlotSettings& settings) {
  for (const auto& line : settings.company) {
    if (std::strpbrk(line, "\r\n") != nullptr) return true;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const PlotSettings settings = read_back(std::string(reinterpret_cast<const char*>(data), size));
  const std::string first = written(settings);
  const std::string second = written(read_back(first));
  if (!company_has_line_end(settings) && second != first) {
    std::fprintf(stderr, "settings text changed on a second round:\n%s\n---\n%s\n", first.c_str(), second.c_str());
    std::abort();
  }
  return 0;
}
