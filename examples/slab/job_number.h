// job_number.h — a number as the example's job files print it.
//
// "%.2f" keeps the sign of a value that rounds to zero ("-0.00"), and plotgen
// copies that sign into its plots ("-0.0" in a number plot), where it looks
// like a value of its own. The job files therefore print zero unsigned.
#pragma once

#include <string>

/// The value with the given decimals, as "%.*f" prints it, except that a value
/// that rounds to zero at that precision prints without a minus sign.
std::string job_number(double value, int decimals);
