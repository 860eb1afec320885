// test_support.cpp — temporary folders, files and program runs for the tests:
// what is the same on every platform (test_support_posix.cpp and
// test_support_win.cpp start the programs and make the folders).
#include "test_support.h"

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "cp850.h"

namespace testing_support {

TempDir::~TempDir() {
  // The error_code overload keeps a failed removal from throwing, since an exception leaving a
  // destructor would end the test program. The error is dropped, so a folder that cannot be
  // removed simply stays.
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

std::string TempDir::file(const std::string& name) const { return path_ + "/" + name; }

std::string with_crlf(const std::string& text) {
  std::string crlf;
  for (char c : text) {
    // A CR is added even where one already stands: "a\r\n" becomes "a\r\r\n". written_as_lf relies
    // on this exact expansion for its comparison.
    if (c == '\n') crlf += '\r';
    crlf += c;
  }
  return crlf;
}

void write_file(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // A failed open also lands here, because write does nothing on a stream that is already bad.
  if (!out) throw std::runtime_error("cannot write " + path);
}

std::optional<std::string> read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  // An empty file sets failbit on `text`, not on `in`, and str() still gives "", so empty stays
  // distinct from std::nullopt.
  text << in.rdbuf();
  return text.str();
}

bool file_exists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

CaptureFile::CaptureFile() : stream_(std::fopen(dir_.file("capture").c_str(), "w+b")) {
  if (stream_ == nullptr) throw std::runtime_error("cannot open " + dir_.file("capture"));
}

CaptureFile::~CaptureFile() {
  // Closed here, before the member dir_ is destroyed and deletes the folder; Windows will not
  // delete a file that is still open.
  if (stream_ != nullptr) std::fclose(stream_);
}

std::string CaptureFile::contents() {
  std::string bytes;
  // stdio requires a flush or a seek between writing and reading the same stream.
  std::fflush(stream_);
  std::rewind(stream_);
  char buffer[4096];
  size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, stream_)) > 0) bytes.append(buffer, got);
  // A read must be followed by a seek before the next write.
  std::fseek(stream_, 0, SEEK_END);
  return bytes;
}

void CaptureFile::clear() {
  std::fclose(stream_);
  // Mode "w+b" truncates the file. The FILE* is a new one, so callers must fetch stream() again
  // after clear().
  stream_ = std::fopen(dir_.file("capture").c_str(), "w+b");
  if (stream_ == nullptr) throw std::runtime_error("cannot open " + dir_.file("capture"));
}

InputFile::InputFile(const std::string& bytes) {
  write_file(dir_.file("input"), bytes);
  stream_ = std::fopen(dir_.file("input").c_str(), "rb");
  if (stream_ == nullptr) throw std::runtime_error("cannot open " + dir_.file("input"));
}

InputFile::~InputFile() {
  if (stream_ != nullptr) std::fclose(stream_);
}

std::string without_crlf(const std::string& text) {
  std::string lf;
  for (size_t i = 0; i < text.size(); ++i) {
    // Only a CR directly before an LF goes: "a\rb\r\n" becomes "a\rb\n".
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    lf += text[i];
  }
  return lf;
}

std::string console_as_utf8(const std::string& text) {
#ifdef _WIN32
  return cp850_to_utf8(without_crlf(text));
#else
  return text;
#endif
}

std::string written_as_lf(const std::string& bytes) {
#ifdef _WIN32
  std::string lf = without_crlf(bytes);
  // With mixed line ends the round trip differs: "a\r\nb\n" folds to "a\nb\n", which expands to
  // "a\r\nb\r\n", so the bytes are returned unfolded.
  if (with_crlf(lf) == bytes) return lf;
#endif
  return bytes;
}

std::optional<std::string> read_written_file(const std::string& path) {
  std::optional<std::string> text = read_file(path);
  if (text) *text = written_as_lf(*text);
  return text;
}

std::string native_path(const std::string& folder, const std::string& name) {
#ifdef _WIN32
  return folder + "\\" + name;
#else
  return folder + "/" + name;
#endif
}

std::vector<std::string> split_lines(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  // getline adds no empty line after a final LF: "a\n\nb\n" gives "a", "", "b", and an empty text
  // gives no lines.
  std::istringstream in(text);
  while (std::getline(in, line)) lines.push_back(line);
  return lines;
}

std::vector<std::string> file_lines(const std::string& path) {
  std::vector<std::string> lines = split_lines(read_file(path).value_or(""));
  for (std::string& line : lines) {
    // split_lines cuts at LF only, so the CR of a CR LF is still at the end of the line.
    if (!line.empty() && line.back() == '\r') line.pop_back();
  }
  return lines;
}

}  // namespace testing_support
