// text_block.cpp — company block and text block heights.
//
// Each step is added in double and the sum stored in single precision, one
// addition at a time: the heights reach the plot through the drawing's
// origin, whose printed digits show any other order.
#include "text_block.h"

#include <cstring>

int text_line_separators(const char* text) {
  int count = 0;
  for (const char* p = std::strstr(text, kTextLineSeparator); p != nullptr;
       p = std::strstr(p + 2, kTextLineSeparator)) {
    ++count;
  }
  return count;
}

float company_block_height(const char (*company)[53]) {
  float height = 0.0f;
  for (int i = 0; i < 3; ++i) {
    if (company[i][0] != '\0') height = height + kCompanyLineStep[i];
  }
  return height;
}

float text_block_height(float company_height, const char* text_block) {
  float height = company_height;
  if (text_block[0] != '\0') {
    const int separators = text_line_separators(text_block);
    for (int i = 0; i < separators; ++i) height = height + kTextLineStep;
    height = height + kTextLargeLineStep;
  }
  if (height <= 0.0f) return 1.0f;
  return height + 1.0;
}
