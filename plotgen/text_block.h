// text_block.h — values the job loop computes for the plot drivers.
#pragma once

/// Height in cm of the company name lines at the foot of every sheet:
/// 0.7 for company line 1, 0.5 each for lines 2 and 3, when not empty
/// (the lines' trailing blanks are removed when the run starts).
float company_block_height(const char (*company)[53]);
/// Height in cm reserved at the bottom of the sheet for a job's text block
/// and the company lines; computed for every job before its plot is made.
float text_block_height(float company_height, const char* text_block);
