// program_options_test.cpp — which arguments are options.
#include "program_options.h"

#include <gtest/gtest.h>

namespace {

struct Case {
  const char* argument;
  OptionKind kind;
};

// The near misses matter: each of them must not be taken for help or version.
const Case kCases[] = {
    {"-h", kHelpOption},           {"--help", kHelpOption},
    {"-V", kVersionOption},        {"--version", kVersionOption},
    {"-", kPlainArgument},         {"", kPlainArgument},
    {"DECKE1", kPlainArgument},    {"a-h", kPlainArgument},
    {"-v", kUnknownOption},        {"-H", kUnknownOption},
    {"-hV", kUnknownOption},       {"--help=1", kUnknownOption},
    {"---help", kUnknownOption},   {"--", kUnknownOption},
    {"-help", kUnknownOption},     {"--Version", kUnknownOption},
};

TEST(ProgramOptions, KindOfEachArgument) {
  for (const Case& c : kCases) EXPECT_EQ(option_kind(c.argument), c.kind) << '"' << c.argument << '"';
  EXPECT_EQ(option_kind(nullptr), kPlainArgument);
}

}  // namespace
