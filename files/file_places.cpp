// file_places.cpp — what the file layer says alike on every platform.
//
// The calls that touch the file system are in file_places_posix.cpp and
// file_places_win.cpp; here are only the table that hands them on and the
// one message the layer prints itself.
#include "file_places.h"

#include <string>

#include "console.h"

const AsideWriter kAsideOnDisk = {aside_open, aside_close, aside_put_in_place, aside_discard};

void say_not_a_file(const char* path) {
  const std::string message = std::string("Keine gew\x94hnliche Datei, \x81" "bergangen: ") + path;
  print_cp850_line(message);
}
