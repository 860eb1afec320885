// prefixcat.cpp — copies text files to standard output, every line behind a prefix.
//
//   prefixcat prefix file1 [file2 ...]
//
// Files are read in pieces of at most 255 characters (a 256-byte line
// buffer), each ending at a newline or where the buffer is full, and every
// piece is written behind the prefix. A line longer than the buffer thus
// shows the prefix again inside the output line; a last line without a
// newline runs on into the first line of the next file. Pieces are written
// by their length, so a NUL byte in a file is copied, not cut off.
//
// Standard library only. On Windows the code page library hands over the
// arguments from the wide command line: the file names as the system's own
// text, the prefix converted to CP850 like the lines it stands before.
#include <cstdio>
#include <cstring>
#include <memory>

#ifdef _WIN32
#include "program_args.h"
#endif

namespace {

constexpr size_t kLineBuffer = 256;  // bytes: up to 255 characters and the terminating NUL

enum ExitCode {
  kExitDone = 0,        // every file copied
  kExitUsage = 1,       // too few arguments
  kExitFileError = 2,   // a file could not be opened or read
  kExitWriteError = 3,  // standard output could not be written
};

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// The next piece of `in`: at most kLineBuffer - 1 characters, up to and
// including the next newline. Its length; 0 at end of file or on a read error.
size_t read_piece(std::FILE* in, char (&piece)[kLineBuffer]) {
  size_t length = 0;
  while (length < kLineBuffer - 1) {
    const int c = std::getc(in);
    if (c == EOF) break;
    piece[length++] = static_cast<char>(c);
    if (c == '\n') break;
  }
  return length;
}

// Copies `in` to standard output behind `prefix`; non-zero on a read error.
int copy_with_prefix(std::FILE* in, const char* prefix) {
  const size_t prefix_length = std::strlen(prefix);
  char piece[kLineBuffer];
  size_t length;
  while ((length = read_piece(in, piece)) > 0) {
    std::fwrite(prefix, 1, prefix_length, stdout);
    std::fwrite(piece, 1, length, stdout);
  }
  return std::ferror(in) ? 1 : 0;
}

}  // namespace

int main(int main_argc, char** main_argv) {
#ifdef _WIN32
  ProgramArgs args;
  program_args(main_argc, main_argv, &args);
  const int argc = args.argc();
  char** argv = args.argv.data();
#else
  const int argc = main_argc;
  char** argv = main_argv;
#endif
  if (argc < 3) {
    std::fprintf(stderr, "Aufruf: %s prefix datei1 [datei2 ...]\n",
                 argc > 0 && argv[0] != nullptr ? argv[0] : "prefixcat");
    return kExitUsage;
  }
#ifdef _WIN32
  // The prefix goes out among the files' CP850 lines; the file names stay
  // the system's own text, so that every name opens.
  const std::string prefix_text = native_to_gui(argv[1]);
  const char* prefix = prefix_text.c_str();
#else
  const char* prefix = argv[1];
#endif
  for (int i = 2; i < argc; ++i) {
    // A folder opens on Linux and only fails when read; either way the file
    // cannot be had, which is the open error.
#ifdef _WIN32
    File in(open_file(argv[i], "r"));
#else
    File in(std::fopen(argv[i], "r"));
#endif
    if (in == nullptr || copy_with_prefix(in.get(), prefix) != 0) {
#ifdef _WIN32
      std::fprintf(stderr, "Datei %s kann nicht geoeffnet werden.\n", native_to_gui(argv[i]).c_str());
#else
      std::fprintf(stderr, "Datei %s kann nicht geoeffnet werden.\n", argv[i]);
#endif
      return kExitFileError;
    }
  }
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    std::fprintf(stderr, "Schreibfehler auf der Standardausgabe.\n");
    return kExitWriteError;
  }
  return kExitDone;
}
