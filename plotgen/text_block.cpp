// text_block.cpp — company block and text block heights.
#include "text_block.h"

#include <cstring>

float company_block_height(const char (*company)[53]) {
  float height = 0.0f;
  if (company[0][0] != '\0') height = height + 0.7;
  if (company[1][0] != '\0') height = height + 0.5;
  if (company[2][0] != '\0') height = height + 0.5;
  return height;
}

float text_block_height(float company_height, const char* text_block) {
  float height = company_height;
  if (text_block[0] != '\0') {
    for (const char* p = std::strstr(text_block, "\\n"); p != nullptr; p = std::strstr(p + 2, "\\n")) {
      height = height + 0.5;
    }
    height = height + 0.7;
  }
  if (height <= 0.0f) return 1.0f;
  return height + 1.0;
}
