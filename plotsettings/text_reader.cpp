// text_reader.cpp — C stdio implementation of the job and settings reader.
#include "text_reader.h"

#include <sys/stat.h>

#include <cctype>
#include <cstdio>
#include <cstring>

struct TextReader {
  FILE* file;
};

TextReader* text_reader_open(const char* path) {
  if (path == nullptr) return nullptr;
  FILE* file = std::fopen(path, "r");
  if (file == nullptr) return nullptr;
  // A device or a folder is no job or settings file: /dev/zero would feed
  // the keyword search forever.
  struct stat st;
  if (fstat(fileno(file), &st) != 0 || S_ISDIR(st.st_mode) || S_ISCHR(st.st_mode) ||
      S_ISBLK(st.st_mode)) {
    std::fclose(file);
    return nullptr;
  }
  return new TextReader{file};
}

TextReader* text_reader_open_memory(const char* data, size_t size) {
  // A temporary file rather than fmemopen: fmemopen cannot hold NUL bytes
  // reliably in read mode and treats a zero size as an error.
  FILE* file = std::tmpfile();
  if (file == nullptr) return nullptr;
  if ((size > 0 && std::fwrite(data, 1, size, file) != size) || std::fseek(file, 0, SEEK_SET) != 0) {
    std::fclose(file);
    return nullptr;
  }
  return new TextReader{file};
}

void text_reader_close(TextReader* reader) {
  if (reader == nullptr) return;
  std::fclose(reader->file);
  delete reader;
}

int text_getc(TextReader* reader) { return std::fgetc(reader->file); }

void text_rewind(TextReader* reader) { std::rewind(reader->file); }

char* text_read_line(TextReader* reader, char* buf, int size) {
  return std::fgets(buf, size, reader->file);
}

int text_scan_int(TextReader* reader, int* value) { return std::fscanf(reader->file, "%d", value); }

int text_scan_int_any(TextReader* reader, int* value) {
  return std::fscanf(reader->file, "%i", value);
}

int text_scan_float(TextReader* reader, float* value) {
  return std::fscanf(reader->file, "%f", value);
}

int text_scan_floats(TextReader* reader, float* values, int count) {
  for (int i = 0; i < count; ++i) {
    int rc = std::fscanf(reader->file, "%f", &values[i]);
    if (rc != 1) return (i == 0 && rc == EOF) ? EOF : i;
  }
  return count;
}

int text_scan_char(TextReader* reader, int* c) {
  char ch = 0;
  int rc = std::fscanf(reader->file, " %c", &ch);
  if (rc == 1) *c = static_cast<unsigned char>(ch);
  return rc;
}

int text_scan_token(TextReader* reader, char* buf, size_t size, size_t* length) {
  if (size > 0) buf[0] = '\0';
  int c;
  do {
    c = std::fgetc(reader->file);
  } while (c != EOF && std::isspace(c));
  if (c == EOF) {
    if (length != nullptr) *length = 0;
    return EOF;
  }
  size_t n = 0;
  while (c != EOF && !std::isspace(c)) {
    if (n + 1 < size) buf[n] = static_cast<char>(c);
    ++n;
    c = std::fgetc(reader->file);
  }
  // %s leaves the white space that ended the token unread.
  if (c != EOF) std::ungetc(c, reader->file);
  if (size > 0) buf[n < size ? n : size - 1] = '\0';
  if (length != nullptr) *length = n;
  return 1;
}
