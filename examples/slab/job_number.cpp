// job_number.cpp — numbers of the example's job files, zero never signed.
#include "job_number.h"

#include <cstdio>

std::string job_number(double value, int decimals) {
  char buffer[512];  // the widest double "%.*f" prints with a few decimals
  std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
  std::string text = buffer;
  if (text[0] == '-' && text.find_first_not_of("0.", 1) == std::string::npos) text.erase(0, 1);
  return text;
}
