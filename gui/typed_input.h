// typed_input.h — judging what a person typed before it reaches a variable.
//
// Every backend (window, script, terminal) hands what was typed into a
// number field or a table row to these functions, so one text is judged the
// same way whichever backend took it. A refused input changes nothing: the
// field keeps its value, the row its former text, and the person gets the
// lines of a message box saying why.
#pragma once

#include <string>
#include <vector>

#include "gui_state.h"

namespace vorkagui {

/// Reads a whole typed number (UTF-8; a decimal comma counts as a point,
/// blanks around it are allowed). False when the text is not one finite
/// number in full ("4x44", "nan", "inf", "1e999"); `value` is then untouched.
bool parse_number(const std::string& typed, double* value);

/// Judges `typed` (UTF-8) for the number field `field`: a finite number in
/// full, within the field's range when it has one (Set_Range_of_Float_).
/// True with `value` set when accepted; false with the message lines (CP850)
/// in `refusal` otherwise.
bool accept_number(const Element& field, const std::string& typed, double* value,
                   std::vector<std::string>* refusal);

/// Judges a row (CP850, already cut to the column's width) for `column`: it
/// must hold none of the column's refused characters (Refuse_Chars_in_Column_).
/// False with the message lines (CP850) in `refusal` otherwise.
bool accept_row(const Element& column, const std::string& row, std::vector<std::string>* refusal);

/// Judges a typed row (UTF-8) for `column`: cut to the column's width, it
/// must hold only characters that CP850 has (stored, any other would become
/// '?') and pass accept_row. True with the CP850 row in `row`; false with the
/// message lines (CP850) in `refusal`, and `row` untouched, otherwise.
bool accept_typed_row(const Element& column, const std::string& typed, std::string* row,
                      std::vector<std::string>* refusal);

}  // namespace vorkagui
