// file_places.cpp — what the file layer says alike on every platform.
//
// The calls that touch the file system are in file_places_posix.cpp and
// file_places_win.cpp; here are the steps of writing aside that follow the
// opening alike on both, the table that hands them on, and the one message
// the layer prints itself.
#include "file_places.h"

#include <cstdio>
#include <string>

#include "console.h"
#include "file_places_platform.h"
#include "program_args.h"

int in_place_close(FILE* out) {
  bool ok = std::fflush(out) == 0 && std::ferror(out) == 0;
  ok = sync_stream(out) == 0 && ok;
  ok = std::fclose(out) == 0 && ok;
  return ok ? 0 : 1;
}

int aside_close(AsideFile* file) {
  if (file->out == nullptr) return 1;
  const int rc = in_place_close(file->out);
  file->out = nullptr;
  return rc;
}

FILE* in_place_open(const char* path) { return open_file(path, "wb"); }

int aside_put_in_place(AsideFile* file) {
  if (file->out != nullptr || file->temp.empty()) return kAsideNotMoved;
  const int moved = move_over(file->temp, file->target);
  if (moved != kAsideInPlace) remove_file(file->temp);
  file->temp.clear();
  return moved;
}

void aside_discard(AsideFile* file) {
  if (file->out != nullptr) std::fclose(file->out);
  file->out = nullptr;
  if (!file->temp.empty()) remove_file(file->temp);
  file->temp.clear();
}

const AsideWriter kAsideOnDisk = {aside_open, aside_close, aside_put_in_place, aside_discard};

void say_not_a_file(const char* path) {
  const std::string message = std::string("Keine gew\x94hnliche Datei, \x81" "bergangen: ") + native_to_gui(path);
  print_cp850_line(message);
}
