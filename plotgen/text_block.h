// text_block.h — the text block at the foot of every sheet: how high its
// lines stand, and how much room a job reserves for it.
//
// The room is worked out before the plot is made (the drawing stands above
// it), the lines are written after the drawing (write_text_block in
// sheet_layout.h); both take their steps from here. The room is not the sum
// of the written steps: a job's text takes one large step and a small one per
// separator, while its lines are written a small step apart.
#pragma once

/// Steps in cm, added in double to a single-precision position or height.
constexpr double kTextLineStep = 0.5;       // a line of the job's text; company lines 2 and 3
constexpr double kTextLargeLineStep = 0.7;  // company line 1 (larger font); room of a job's first line
/// The step of company line i (0 to 2) above what lies below it.
constexpr double kCompanyLineStep[3] = {kTextLargeLineStep, kTextLineStep, kTextLineStep};

/// What separates the lines of a job's text block: the two characters
/// backslash and n.
constexpr char kTextLineSeparator[] = "\\n";
/// The separators in `text`, the search going on behind each one found.
int text_line_separators(const char* text);

/// Height in cm of the company name lines at the foot of every sheet: the
/// step of each line that is not empty, added from line 1 to line 3 (the
/// lines' trailing blanks are removed when the run starts).
float company_block_height(const char (*company)[53]);
/// Height in cm reserved at the bottom of the sheet for a job's text block
/// and the company lines; computed for every job before its plot is made.
float text_block_height(float company_height, const char* text_block);
