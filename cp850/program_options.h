// program_options.h — the options every program of the system answers alike.
//
// -h / --help prints the program's help on standard output, -V / --version
// the line "<program> <version>" with the project version; both end the
// program with exit code 0. Any other argument that begins with '-' is a
// usage error: one line on standard error, exit code 2. "-" alone is no
// option (it stands for standard input or output by custom).
//
// plotgen, plotprops and plotsvg answer this way. prefixcat and spawnstub
// take no options at all: a prefix may begin with '-', and the stub's
// command line belongs to the program it starts.
//
// Help texts are CP850 like every text of the programs; they are converted
// for the console here. This sits in the code page library because that is
// the one library every program already links.
#pragma once

/// What one command-line argument is.
enum OptionKind {
  kPlainArgument,  // a name, a number, "-" alone
  kHelpOption,     // -h, --help
  kVersionOption,  // -V, --version
  kUnknownOption,  // anything else that begins with '-'
};

/// A program's own words for the answers.
struct ProgramHelp {
  const char* name;   // as in the version line and the messages: "plotgen"
  const char* usage;  // the whole help text, CP850, ending with a line end
};

// A help text names environment variables and paths as a person on this
// platform types them: %TEMP%\MAKEPLOT.JOB on Windows, $TEMP/MAKEPLOT.JOB
// elsewhere. String literals, so that each help stays one text.
#ifdef _WIN32
#define HELP_VARIABLE(name) "%" name "%"
#define HELP_SEPARATOR "\\"
#else
#define HELP_VARIABLE(name) "$" name
#define HELP_SEPARATOR "/"
#endif

/// The answer that lets the program run on: no option was given.
constexpr int kRunOn = -1;

OptionKind option_kind(const char* argument);

/// Answers one argument: help or version on standard output (0), an unknown
/// option on standard error (2); a plain argument gives kRunOn.
int answer_option(const ProgramHelp& program, const char* argument);

/// Looks at every argument behind the program name and answers the first
/// option among them; kRunOn when there is none.
int answer_options(const ProgramHelp& program, int argc, char** argv);

/// The project version, as CMake's project() gives it ("0.1.0").
const char* program_version();
