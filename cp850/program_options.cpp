// program_options.cpp — help, version and usage errors of every program.
#include "program_options.h"

#include <cstdio>
#include <cstring>

#include <string>

#include "console.h"
#include "program_args.h"

namespace {

constexpr int kExitDone = 0;
constexpr int kExitUsage = 2;

}  // namespace

OptionKind option_kind(const char* argument) {
  if (argument == nullptr || argument[0] != '-' || argument[1] == '\0') return kPlainArgument;
  if (std::strcmp(argument, "-h") == 0 || std::strcmp(argument, "--help") == 0) return kHelpOption;
  if (std::strcmp(argument, "-V") == 0 || std::strcmp(argument, "--version") == 0) return kVersionOption;
  return kUnknownOption;
}

int answer_option(const ProgramHelp& program, const char* argument) {
  switch (option_kind(argument)) {
    case kPlainArgument:
      return kRunOn;
    case kHelpOption:
      print_cp850(program.usage);
      return kExitDone;
    case kVersionOption:
      std::printf("%s %s\n", program.name, program_version());
      return kExitDone;
    case kUnknownOption:
      break;
  }
#ifdef _WIN32
  // There the argument is native text (program_args), the message CP850.
  write_cp850(stderr, std::string(program.name) + ": unbekannte Option \"" + native_to_cp850(argument) + "\" (Hilfe: " +
                          program.name + " --help)\n");
#else
  // The argument came from the console, not from a CP850 file: as it is.
  std::fprintf(stderr, "%s: unbekannte Option \"%s\" (Hilfe: %s --help)\n", program.name, argument,
               program.name);
#endif
  return kExitUsage;
}

int answer_options(const ProgramHelp& program, int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const int rc = answer_option(program, argv[i]);
    if (rc != kRunOn) return rc;
  }
  return kRunOn;
}

const char* program_version() { return Q5_VERSION; }
