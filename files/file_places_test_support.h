// file_places_test_support.h — the steps of a whole write aside, and the
// names in a folder, for the file layer's tests on every platform.
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "file_places.h"

/// Writes `text` aside to `path` and puts it in place: 0, the
/// AsideOpenResult that stopped it, or 11 (closing) or 12 (putting in place)
/// for the step that failed.
inline int write_aside(const std::string& path, const std::string& text) {
  AsideFile file;
  const int opened = aside_open(path.c_str(), &file);
  if (opened != kAsideOpened) return opened;
  std::fwrite(text.data(), 1, text.size(), file.out);
  if (aside_close(&file) != 0) {
    aside_discard(&file);
    return 11;
  }
  return aside_put_in_place(&file) == 0 ? 0 : 12;
}

/// The names in a folder, to see that no temporary is left behind.
inline std::vector<std::string> names_in(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  return names;
}
